/*
 * Gives the strategies their shared access to the world: tests for water and light, and a quiet
 * write plus a record for changing a cell. The light and write helpers find the chunk from world
 * coordinates, then the cell inside it; outside the height range or without a chunk, light reads 0
 * and changes are dropped.
 */
#include "simulation/evolution/EvolutionStrategy.h"

#include <algorithm>

#include "world/Chunk.h"

namespace vm {

bool EvolutionStrategy::CheckFarmHydration(const World& world, const Vector3i& p) {
    for (int dx = -4; dx <= 4; ++dx) {
        for (int dz = -4; dz <= 4; ++dz) {
            for (int dy = -1; dy <= 0; ++dy) {
                if (world.GetBlock(p + Vector3i(dx, dy, dz)).GetItemId() == ItemId::Flowing_Water)
                    return true;
            }
        }
    }
    return false;
}

int EvolutionStrategy::GetLight(const World& world, const Vector3i& p) {
    if (p.y < 0 || p.y >= Chunk::SIZE_Y) return 0;
    const Chunk* chunk = world.GetChunk(p.x, p.z);
    if (chunk == nullptr || chunk->IsCached()) return 0;
    // Masking with 15 also holds for negative coordinates: x = -1 gives local x 15, where % would
    // give -1.
    return chunk->GetLightData(p.x & 15, p.y, p.z & 15).BlockLight();
}

int EvolutionStrategy::GetMaxAdjacentLight(const World& world, const Vector3i& p) {
    int best = 0;
    for (const Vector3i& d : Vector3i::Directions6) best = std::max(best, GetLight(world, p + d));
    return best;
}

void EvolutionStrategy::QuietWrite(const Vector3i& p, const BlockData& cell) const {
    if (p.y < 0 || p.y >= Chunk::SIZE_Y) return;
    if (Chunk* chunk = _context.world.GetChunk(p.x, p.z))
        chunk->SetBlock(p.x & 15, p.y, p.z & 15, cell, false);
}

void EvolutionStrategy::Record(Evolved& batch, const Vector3i& p, const BlockData& oldBlock,
                               const BlockData& newBlock) const {
    if (p.y < 0 || p.y >= Chunk::SIZE_Y) return;
    if (Chunk* chunk = _context.world.GetChunk(p.x, p.z))
        World::AddUpdatedBlock(batch, *chunk, p, oldBlock, newBlock);
}

void EvolutionStrategy::OnMainThread(std::function<void()> action) const {
    // Without a main-thread runner the action is dropped, not run on the calling thread.
    if (_context.onMainThread) _context.onMainThread(std::move(action));
}

}  // namespace vm
