/*
 * Melting swaps a snow or ice cell for its melted form once a neighbouring cell is bright enough,
 * and the freezing half holds the opposite rules for ice and snow cover. Each rule turns the
 * in-chunk position into a world cell, runs its refusals first, and only then writes through
 * `WriteAndRecord`, so a refused cell leaves the world untouched and returns no batch. Effects on
 * other systems, such as falling blocks and item drops, are queued for the main thread. Those
 * queued steps capture values and look their managers up when they run.
 */
#include "simulation/evolution/Melting.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/Item.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/layers/NoiseLayers.h"
#include "world/Chunk.h"

namespace vm {

Evolved Melting::Evolve(Chunk& chunk, const Vector3i& position) {
    const BlockData block = chunk.GetBlock(position);
    if (block.GetItemId() == ItemId::Snow) return MeltingSnow(chunk, position, block);
    if (block.GetItemId() == ItemId::Ice) return MeltingIce(chunk, position, block);
    return std::nullopt;
}

Evolved Melting::MeltingSnow(Chunk& chunk, const Vector3i& position, const BlockData& block) {
    return Melt(chunk, position, block, BlockDatas::AirBlock);
}

// The dimension is read from the chunk, so the same ice leaves water in one world and nothing in
// the Nether.
Evolved Melting::MeltingIce(Chunk& chunk, const Vector3i& position, const BlockData& block) {
    return Melt(
        chunk, position, block,
        chunk.WorldPos().Dimension == DimensionType::Nether ? BlockDatas::AirBlock : BlockDatas::WaterBlock);
}

Evolved Melting::Melt(Chunk& chunk, const Vector3i& position, const BlockData& block,
                      const BlockData& melted) {
    const Vector3i wp{chunk.Origin().x + position.x, position.y, chunk.Origin().z + position.z};
    // The light is taken from the cells around the block, and a level equal to `MeltingLightLevel`
    // already melts it.
    if (GetMaxAdjacentLight(GetWorld(), wp) < MeltingLightLevel) return std::nullopt;
    Evolved batch;
    WriteAndRecord(batch, wp, block, melted);
    // What rested on the melted cell may fall now; the rules that decide it run on the main thread.
    auto building = _context.building;
    World* world = &GetWorld();
    // The chunk is looked up again inside the task, because it may be unloaded between this tick
    // and the moment the task runs; the step is then skipped.
    OnMainThread([building, world, wp] {
        BuildManagerBase* rules = building ? building() : nullptr;
        Chunk* at = world->GetChunk(wp.x, wp.z);
        // Masking with 15 gives the in-chunk coordinate for negative cells too: world x -1 becomes
        // 15. The cell checked is the one above the melted block.
        if (rules != nullptr && at != nullptr)
            rules->CheckFallingBlock(*at, {wp.x & 15, wp.y + 1, wp.z & 15}, true);
    });
    return batch;
}

// The shape tests come first, then a list of kinds that are refused whatever lies above them. Just
// the blocks that pass both depend on `above`, which must be air.
bool Freezing::IsCoveredBySnow(const BlockData& current, const BlockData& above) {
    const Block& kind = current.GetBlock();
    if (!kind.IsCollider() || kind.GetBlockType() == BlockType::Stairs) return false;
    switch (current.GetItemId()) {
        case ItemId::Bed:
        case ItemId::Iron_Door:
        case ItemId::Wooden_door:
        case ItemId::Chest:
        case ItemId::Glass:
        case ItemId::Carpet:
        case ItemId::Cobblestone_Wall:
        case ItemId::Oak_Fence:
        case ItemId::Stone_Slab:
        case ItemId::Wood_Slab:
        case ItemId::Snow_Block:
        case ItemId::Ice:
        case ItemId::Lily_Pad:
        case ItemId::Flower_Pot_Block:
        case ItemId::Nether_Brick_Fence:
            return false;
        default:
            return above.GetItemId() == ItemId::Air;
    }
}

// Three refusals run before anything is written: no solid neighbour on the four sides, a river
// column, or adjacent light of 13 or more. Without a noise source the river test is skipped and
// the water counts as no river.
Evolved Freezing::FreezingWater(Chunk& chunk, const Vector3i& position, const BlockData& cell) {
    const World& world = GetWorld();
    const Vector3i wp{chunk.Origin().x + position.x, position.y, chunk.Origin().z + position.z};
    bool shore = false;
    for (const Vector3i step :
         {Vector3i(1, 0, 0), Vector3i(-1, 0, 0), Vector3i(0, 0, 1), Vector3i(0, 0, -1)}) {
        const BlockData side = world.GetBlock(wp + step);
        // One solid side is enough. Void is ruled out before the block's own properties are asked
        // for.
        if (side.GetItemId() != ItemId::Void && side.GetBlock().IsCollider()) shore = true;
    }
    if (!shore) return std::nullopt;
    if (_context.noise != nullptr && _context.noise->Terrain().IsRiver(wp.x, wp.z)) return std::nullopt;
    if (GetMaxAdjacentLight(world, wp) >= 13) return std::nullopt;
    Evolved batch;
    WriteAndRecord(batch, wp, cell, BlockDatas::IceBlock);
    const Vector3i up = wp + Vector3i(0, 1, 0);
    const BlockData top = world.GetBlock(up);
    if (top.GetItemId() == ItemId::Lily_Pad) {
        // The pad joins the same batch as the ice, so both changes are returned together. Its item
        // is spawned later, and if no drop manager exists by then the pad still goes but leaves no
        // item.
        WriteAndRecord(batch, up, top, BlockDatas::AirBlock);
        auto drops = _context.drops;
        OnMainThread([drops, up] {
            if (DropManagerBase* d = drops ? drops() : nullptr)
                d->DropItem(up, std::make_shared<Item>(1, ItemId::Lily_Pad, 0));
        });
    }
    return batch;
}

Evolved Freezing::CoveringBySnow(Chunk& chunk, const Vector3i& position, const BlockData&) {
    // The column's top cell alone qualifies, and the limit keeps the new layer at y 126 or lower:
    // a top at 125 may be covered, one at 126 may not.
    if (position.y != chunk.GetHeight(position.x, position.z) || position.y >= 126) return std::nullopt;
    const Vector3i up{chunk.Origin().x + position.x, position.y + 1, chunk.Origin().z + position.z};
    if (GetLight(GetWorld(), up) > CoveringBySnowLightLevel) return std::nullopt;
    Evolved batch;
    WriteAndRecord(batch, up, BlockDatas::AirBlock, BlockDatas::SnowBlockThin);
    return batch;
}

}  // namespace vm
