/*
 * Lets a player eat a placed cake slice by slice. Every check comes before the first change, so a
 * refused tap leaves both the hunger and the cell as they were.
 */
#include "blocks/kinds/BlockCake.h"

#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "players/model/PlayerStats.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/IWorld.h"

namespace vm {

bool BlockCake::Eat(IWorld& world, const Vector3i& pos, PlayerStats& stats, bool creative) const {
    if (creative || stats.Hunger() >= PlayerStats::MaxHunger) return false;
    if (pos.y < 0 || pos.y >= Chunk::SIZE_Y) return false;
    Chunk* chunk = world.GetChunk(pos.x, pos.z);
    if (chunk == nullptr || chunk->IsCached()) return false;
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(pos);
    const BlockData old = chunk->GetBlock(local);
    if (old.GetItemId() != ItemId::Cake_Block) return false;
    stats.SetHunger(stats.Hunger() + _foodProperties.FoodPoints);
    // Counts the slices eaten after this tap. Variant 5 becomes 6 and the cake stays; variant 6
    // becomes 7, above `kMaxDecorId`, so the cell turns to air.
    const int slices = static_cast<std::uint8_t>(old.DecorId() + 1);
    const BlockData cell = slices <= kMaxDecorId
                               ? BlockData(ItemId::Cake_Block, static_cast<std::uint8_t>(slices),
                                           Direction::East, 7, 14, Direction::East, 0)
                               : BlockDatas::AirBlock;
    chunk->SetBlockInPlay(local, cell);
    world.RiseOnBlockChanged(*chunk, {pos}, {old}, {cell});
    return true;
}

}  // namespace vm
