/*
 * Moves farmland moisture by one step per pick and removes leaves that no trunk supports. Both
 * strategies read the picked cell again, answer nullopt when it is not the block they handle, turn
 * the in-chunk position into world coordinates and report changes through the base class's write
 * and record helpers. The trunk search is a depth-first walk that changes nothing.
 */
#include "simulation/evolution/FarmlandUpdating.h"

#include "blocks/BlockDatas.h"
#include "core/events/EventManager.h"
#include "gameplay/building/BuildManagerBase.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"

namespace vm {

namespace {

bool NeedsFarmland(ItemId id) {
    return id == ItemId::Crops || id == ItemId::Carrot_Block || id == ItemId::Potato_Block ||
           id == ItemId::Beetroot_Block || id == ItemId::Melon_Stem || id == ItemId::Pumpkin_Stem;
}

}  // namespace

Evolved FarmlandUpdating::Evolve(Chunk& chunk, const Vector3i& position) {
    const BlockData block = chunk.GetBlock(position);
    if (block.GetItemId() != ItemId::Farmland) return std::nullopt;
    return UpdateHydration(chunk, position, block);
}

// Moisture 3 becomes 4 with water near and 2 without. At 7 with water nothing changes and the
// answer is nullopt; at 0 without water the cell becomes dirt.
Evolved FarmlandUpdating::UpdateHydration(Chunk& chunk, const Vector3i& position, const BlockData& block) {
    const Vector3i wp{chunk.Origin().x + position.x, position.y, chunk.Origin().z + position.z};
    const int m = block.DecorId();
    Evolved batch;
    if (CheckFarmHydration(GetWorld(), wp)) {
        if (m > 6) return std::nullopt;
        WriteAndRecord(batch, wp, block, BlockData(ItemId::Farmland, static_cast<std::uint8_t>(m + 1)));
        return batch;
    }
    if (m > 0) {
        WriteAndRecord(batch, wp, block, BlockData(ItemId::Farmland, static_cast<std::uint8_t>(m - 1)));
        return batch;
    }
    WriteAndRecord(batch, wp, block, BlockDatas::DirtBlock);
    const Vector3i above = wp + Vector3i(0, 1, 0);
    const BlockData crop = chunk.GetBlock(position + Vector3i(0, 1, 0));
    if (NeedsFarmland(crop.GetItemId())) {
        // The batch writes the air; the destroy rules drop the crop's loot on the main thread.
        Record(batch, above, crop, BlockDatas::AirBlock);
        // Copied out of the context and captured by value, so the action needs neither this
        // strategy nor its context when it runs.
        auto building = _context.building;
        OnMainThread([building, above, crop] {
            BuildManagerBase* rules = building ? building() : nullptr;
            if (rules == nullptr) return;
            std::optional<EvolvedBlocks> thrown;  // the batch announces the cell
            rules->ProcessDestroy(BlockHelper::GetBlockDataPosition(rules->GameWorld(), above), crop, above,
                                  nullptr, false, thrown, true);
        });
    }
    return batch;
}

Evolved Decay::Evolve(Chunk& chunk, const Vector3i& position) {
    const BlockData block = chunk.GetBlock(position);
    if (block.GetItemId() != ItemId::Leaves) return std::nullopt;
    return DecayLeaves(chunk, position, block);
}

Evolved Decay::DecayLeaves(Chunk& chunk, const Vector3i& position, const BlockData& block) {
    const Vector3i wp{chunk.Origin().x + position.x, position.y, chunk.Origin().z + position.z};
    std::array<Vector3i, 6> path;
    path.fill(Vector3i::Undefined);
    if (DecayLeavesRecursive(0, wp, path)) return std::nullopt;
    Evolved batch;
    QuietWrite(wp, BlockDatas::AirBlock);
    // The cell is already air when the event is raised, so the old leaves are passed along with
    // it.
    if (EventManager* events = GetWorld().Events())
        events->RaiseNonSolidBlockDestroyedByWater(wp, block, true);
    Record(batch, wp, block, BlockDatas::AirBlock);
    return batch;
}

// Wood is tested before the depth limit, so a trunk exactly seven steps away (deep 7) still
// counts, while leaves at deep 7 end the route. An unloaded or cached chunk ends it too.
bool Decay::DecayLeavesRecursive(int deep, const Vector3i& cell, const std::array<Vector3i, 6>& path) const {
    if (cell.y < 0 || cell.y >= Chunk::SIZE_Y) return false;
    const Chunk* chunk = GetWorld().GetChunk(cell.x, cell.z);
    if (chunk == nullptr || chunk->IsCached()) return false;
    const ItemId id = chunk->GetBlock(cell.x & 15, cell.y, cell.z & 15).GetItemId();
    if (id == ItemId::Wood) return true;
    if (deep > 6 || id != ItemId::Leaves) return false;
    // The newest cell goes in front and the oldest drops out. Six slots cover the whole route: at
    // deep 6, path holds the cells of depths 5 to 0.
    const std::array<Vector3i, 6> next = {cell, path[0], path[1], path[2], path[3], path[4]};
    for (const Vector3i& d : Vector3i::Directions6) {
        const Vector3i n = cell + d;
        bool walked = false;
        for (const Vector3i& p : path) walked = walked || p == n;
        if (!walked && DecayLeavesRecursive(deep + 1, n, next)) return true;
    }
    return false;
}

}  // namespace vm
