#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "gameplay/interaction/BlockUse.h"
#include "players/IPlayer.h"
#include "players/PlayerBase.h"
#include "simulation/explosions/ExplosionManager.h"

namespace vm {

bool BlockUse::UseTnt(const BlockUseContext& c, const Vector3i& pos) {
    if (c.HeldId != ItemId::Flint_and_Steel) return false;
    if (c.Model != nullptr) c.Model->UseItemInHand(false, ItemAction::Using, &BlockDatas::AirBlock);
    IgniteTnt(c, pos);
    return true;
}

void BlockUse::IgniteTnt(const BlockUseContext& c, const Vector3i& pos) {
    // One way to prime TNT, whoever lights it: flint and steel, a flaming arrow, fire, lava or a bolt.
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (ExplosionManager* explosions = services ? services->ExplosionManager() : nullptr)
        explosions->IgniteTNT(pos, &c.Player);
}

}  // namespace vm
