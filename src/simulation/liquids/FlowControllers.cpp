#include "simulation/liquids/FlowControllers.h"

#include "blocks/Block.h"

namespace vm {

bool WaterFlowController::IsInfoCollider(const BlockData& cell) const {
    if (BaseLiquid::IsInfoCollider(cell)) return true;
    return cell.GetItemId() == ItemId::Flowing_Lava && cell.Depth() == 3;
}

bool LavaFlowController::IsInfoCollider(const BlockData& cell) const {
    return BaseLiquid::IsInfoCollider(cell) ||
           (cell.GetItemId() == ItemId::Cocoa && cell.GetBlock().IsCollider());
}

}  // namespace vm
