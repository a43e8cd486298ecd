/*
 * Lights TNT with a held flint and steel, passing the item use to the model before the ignition;
 * any other held item returns false with nothing touched.
 */
#include "blocks/BlockDatas.h"
#include "gameplay/interaction/BlockUse.h"
#include "players/PlayerBase.h"
#include "simulation/explosions/ExplosionManager.h"

namespace vm {

bool BlockUse::UseTnt(const BlockUseContext& c, const Vector3i& pos) {
    if (c.HeldId != ItemId::Flint_and_Steel) return false;
    if (c.Model != nullptr) c.Model->UseItemInHand(false, ItemAction::Using, &BlockDatas::AirBlock);
    if (c.Explosions != nullptr) c.Explosions->IgniteTNT(pos, &c.Player);
    return true;
}

}  // namespace vm
