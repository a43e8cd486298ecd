/*
 * Advances a crop cell by a random number of stages and announces the change. The random source is
 * drawn from only once the chunk, dimension, crop and stage have passed.
 */
#include "blocks/kinds/BoneMeal.h"

#include "blocks/BlockData.h"
#include "core/RandomManager.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/IWorld.h"

#include <algorithm>

namespace vm::BoneMeal {

bool GrowCrops(IWorld& world, const Vector3i& pos, RandomManager& random) {
    if (pos.y < 0 || pos.y >= Chunk::SIZE_Y) return false;
    Chunk* chunk = world.GetChunk(pos.x, pos.z);
    if (chunk == nullptr || chunk->IsCached() || chunk->WorldPos().Dimension == DimensionType::Nether)
        return false;
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(pos);
    const BlockData old = chunk->GetBlock(local);
    const ItemId id = old.GetItemId();
    if (id != ItemId::Crops && id != ItemId::Carrot_Block && id != ItemId::Potato_Block &&
        id != ItemId::Beetroot_Block)
        return false;
    const int stage = old.DecorId();
    if (stage > kRipeStage - 1) return false;
    int growth;
    if (id == ItemId::Beetroot_Block) {
        // A failed roll returns false with the cell untouched, so the caller does not take the
        // bone meal.
        if (random.NextFloat() > 0.75f) return false;
        growth = 1;
    } else {
        growth = random.Next(2, 6);
    }
    // The cap keeps growth from passing the ripe stage: stage 5 plus 4 would be 9 and is stored as
    // 7.
    const BlockData cell(id, static_cast<std::uint8_t>(std::min(stage + growth, kRipeStage)),
                         Direction::South, 15, 15, Direction::None, 0);
    chunk->SetBlockInPlay(local, cell);
    world.RiseOnBlockChanged(*chunk, {pos}, {old}, {cell});
    return true;
}

}  // namespace vm::BoneMeal
