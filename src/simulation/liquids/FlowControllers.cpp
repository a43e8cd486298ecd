/*
 * Adds what each liquid does differently to the shared flow: which cells its snapshots count as
 * solid and, for water, the side effects of taking a cell. The three-argument SetChunkForUpdate
 * runs the shared record first, then the fire, cocoa and source checks, before the caller writes
 * the cell. The four-argument overload only records a change for the next batch, so the checks can
 * use it without setting off further side effects.
 */
#include "simulation/liquids/FlowControllers.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/events/EventManager.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

namespace {
constexpr std::uint8_t kCocoaBeans = 3;  // the dye variant of cocoa beans
}  // namespace

bool WaterFlowController::IsInfoCollider(const BlockData& cell) const {
    if (BaseLiquid::IsInfoCollider(cell)) return true;
    // Lava has levels 0 to 3, so level 3 is its thinnest; thicker lava is left to the shared test.
    return cell.GetItemId() == ItemId::Flowing_Lava && cell.Depth() == 3;
}

void WaterFlowController::SetChunkForUpdate(Chunk& chunk, const Vector3i& chunkPos,
                                            const BlockData& newBlock) {
    BaseLiquid::SetChunkForUpdate(chunk, chunkPos, newBlock);
    const Vector2i column = chunk.Origin();
    const Vector3i wp(column.x + chunkPos.x, chunkPos.y, column.z + chunkPos.z);
    CheckFire(wp, newBlock);
    // Must run before CheckNeighborSource, which may put water in the cell and so hide the cocoa.
    CheckCocoa(chunk, chunkPos, wp, newBlock);
    CheckNeighborSource(chunk, wp, newBlock);
}

void WaterFlowController::CheckFire(const Vector3i& wp, const BlockData& newBlock) {
    if (newBlock.GetItemId() != ItemId::Flowing_Water) return;
    // Around and diagonally above, never diagonally below.
    static constexpr Vector3i kAround[] = {{0, 1, 0},  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}, {1, 0, 0},
                                           {-1, 0, 0}, {1, 1, 0},  {-1, 1, 0}, {0, 1, -1}, {0, 1, 1}};
    for (const Vector3i& o : kAround) CheckFireAndUpdate(wp + o);
}

void WaterFlowController::CheckFireAndUpdate(const Vector3i& p) {
    // The cell above y 127 or below y 0 lies outside the column.
    if (p.y < 0 || p.y >= Chunk::SIZE_Y) return;
    Chunk* chunk = GetWorld().GetChunk(p.x, p.z);
    if (chunk == nullptr) return;
    if (chunk->GetBlock(p.x & 15, p.y, p.z & 15).GetItemId() != ItemId::Fire) return;
    chunk->SetBlock(p.x & 15, p.y, p.z & 15, BlockDatas::AirBlock, false);
    // The cell is already air here, so the old block is passed as fire rather than read back.
    SetChunkForUpdate(*chunk, Vector3i(p.x & 15, p.y, p.z & 15), BlockDatas::FireBlock, BlockDatas::AirBlock);
}

void WaterFlowController::CheckCocoa(Chunk& chunk, const Vector3i& chunkPos, const Vector3i& wp,
                                     const BlockData& newBlock) {
    if (newBlock.GetItemId() != ItemId::Flowing_Water) return;
    // Still reads the block being replaced, as the caller has not written the water yet.
    const BlockData cell = GetWorld().GetBlock(wp);
    if (cell.GetItemId() != ItemId::Cocoa) return;
    SetChunkForUpdate(chunk, chunkPos, cell, newBlock);
    // Washed off, a pod of any age leaves one bean behind.
    DropOne(wp, ItemId::Dye, kCocoaBeans);
}

void WaterFlowController::CheckNeighborSource(Chunk& chunk, const Vector3i& wp, const BlockData& newBlock) {
    if (newBlock.GetItemId() != ItemId::Flowing_Water || newBlock.Depth() == 0) return;
    // Only the four sides count, and an unloaded column adds nothing: sources to the east and west
    // give 2 and meet the minimum.
    int sources = 0;
    static constexpr Vector3i kSides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const Vector3i& o : kSides) {
        const Vector3i p = wp + o;
        if (GetWorld().GetChunk(p.x, p.z) == nullptr) continue;
        const BlockData n = GetWorld().GetBlock(p);
        if (n.GetItemId() == ItemId::Flowing_Water && n.Depth() == 0) ++sources;
    }
    // The flowing cell is written right after; the lasting source is the queue's own two-sources rule.
    if (sources >= MIN_WATER_SOURCES_AROUND)
        chunk.SetBlock(wp.x & 15, wp.y, wp.z & 15, BlockDatas::WaterBlock, true);
}

bool LavaFlowController::IsInfoCollider(const BlockData& cell) const {
    // Water's test has no cocoa clause of its own.
    return BaseLiquid::IsInfoCollider(cell) ||
           (cell.GetItemId() == ItemId::Cocoa && cell.GetBlock().IsCollider());
}

}  // namespace vm
