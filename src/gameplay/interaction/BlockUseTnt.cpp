#include "blocks/BlockDatas.h"
#include "core/helpers/BlockHelper.h"
#include "entities/core/EntityData.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/tnt/PrimedTNT.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/interaction/BlockUse.h"
#include "players/IPlayer.h"
#include "players/PlayerBase.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <memory>
#include <string>
#include <vector>

namespace vm {

bool BlockUse::UseTnt(const BlockUseContext& c, const Vector3i& pos) {
    if (c.HeldId != ItemId::Flint_and_Steel) return false;
    if (c.Model != nullptr) c.Model->UseItemInHand(false, ItemAction::Using, &BlockDatas::AirBlock);
    IgniteTnt(c, pos);
    return true;
}

void BlockUse::IgniteTnt(const BlockUseContext& c, const Vector3i& pos) {
    if (pos.y < 0 || pos.y >= Chunk::SIZE_Y) return;
    Chunk* chunk = c.GameWorld.GetChunk(pos.x, pos.z);
    if (chunk == nullptr || chunk->IsCached()) return;
    EntityData record;
    record.SetId(EntityId::PrimedTNT);
    record.SetPos(pos);
    record.SetAdditionalData(std::make_shared<std::vector<std::int32_t>>(1, PrimedTNT::MaxFuse));
    const std::string who = c.Player.PlayerId();
    if (!who.empty()) record.SetStrData(std::make_shared<std::string>(who));
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(pos);
    chunk->SetBlock(local, BlockDatas::AirBlock, true, false);
    c.GameWorld.RiseOnBlockChanged(*chunk, {pos}, {BlockDatas::TNTBlock}, {BlockDatas::AirBlock});
    if (c.Spawns != nullptr) c.Spawns->SpawnEntity(*chunk, record, MobType::None, false);
    if (c.Rules != nullptr) c.Rules->CheckFallingBlock(*chunk, local + Vector3i(0, 1, 0), true);
}

}  // namespace vm
