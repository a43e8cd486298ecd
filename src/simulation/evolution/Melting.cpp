#include "simulation/evolution/Melting.h"

#include "blocks/BlockDatas.h"
#include "gameplay/building/BuildManagerBase.h"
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

Evolved Melting::MeltingIce(Chunk& chunk, const Vector3i& position, const BlockData& block) {
    return Melt(
        chunk, position, block,
        chunk.WorldPos().Dimension == DimensionType::Nether ? BlockDatas::AirBlock : BlockDatas::WaterBlock);
}

Evolved Melting::Melt(Chunk& chunk, const Vector3i& position, const BlockData& block,
                      const BlockData& melted) {
    const Vector3i wp{chunk.Origin().x + position.x, position.y, chunk.Origin().z + position.z};
    if (GetMaxAdjacentLight(GetWorld(), wp) < MeltingLightLevel) return std::nullopt;
    Evolved batch;
    WriteAndRecord(batch, wp, block, melted);
    // What rested on the melted cell may fall now; the rules that decide it run on the main thread.
    auto building = _context.building;
    World* world = &GetWorld();
    OnMainThread([building, world, wp] {
        BuildManagerBase* rules = building ? building() : nullptr;
        Chunk* at = world->GetChunk(wp.x, wp.z);
        if (rules != nullptr && at != nullptr)
            rules->CheckFallingBlock(*at, {wp.x & 15, wp.y + 1, wp.z & 15}, true);
    });
    return batch;
}

}  // namespace vm
