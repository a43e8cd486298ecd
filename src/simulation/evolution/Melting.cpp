#include "simulation/evolution/Melting.h"

#include "blocks/BlockDatas.h"
#include "gameplay/building/BuildManagerBase.h"
#include "world/Chunk.h"

namespace vm {

Evolved Melting::Evolve(Chunk& chunk, const Vector3i& position) {
    const BlockData block = chunk.GetBlock(position);
    const ItemId id = block.GetItemId();
    if (id != ItemId::Snow && id != ItemId::Ice) return std::nullopt;
    const Vector3i wp{chunk.Origin().x + position.x, position.y, chunk.Origin().z + position.z};
    if (GetMaxAdjacentLight(GetWorld(), wp) < MeltingLightLevel) return std::nullopt;
    const BlockData melted = id == ItemId::Snow || chunk.WorldPos().Dimension == DimensionType::Nether
                                 ? BlockDatas::AirBlock
                                 : BlockDatas::WaterBlock;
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
