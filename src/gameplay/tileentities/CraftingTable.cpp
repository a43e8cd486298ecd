/*
 * Builds a crafting table for a position and registers it there.
 */
#include "gameplay/tileentities/CraftingTable.h"

namespace vm {

bool CraftingTableManager::RegisterEntity(const Vector3i& worldPos) {
    return RegisterEntity(std::make_shared<CraftingTable>(worldPos), worldPos);
}

}  // namespace vm
