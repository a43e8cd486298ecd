/*
 * Maps a column origin to one grid cell and scans its slots for a chunk whose own origin matches.
 * The release store of a pointer pairs with the acquire load in the lookup, so a reader that sees
 * a chunk also sees what was written to it before insertion.
 */
#include "world/ChunkMap.h"

#include "world/Chunk.h"

namespace vm {

ChunkMap::ChunkMap()
    : _slots(std::make_unique<std::atomic<Chunk*>[]>(static_cast<size_t>(SlotsPerCell) << (2 * GridBits))) {}

// The mask wraps negative coordinates too: origin (-16, 32) gives -1 & 63 = 63 and 2, hence cell
// 63 * 64 + 2 = 4034.
int ChunkMap::CellOf(int originX, int originZ) {
    constexpr int mask = (1 << GridBits) - 1;
    return (((originX >> 4) & mask) << GridBits) | ((originZ >> 4) & mask);
}

Chunk* ChunkMap::Find(int originX, int originZ) const {
    const std::atomic<Chunk*>* cell = &_slots[static_cast<size_t>(CellOf(originX, originZ)) * SlotsPerCell];
    for (int i = 0; i < SlotsPerCell; ++i) {
        Chunk* chunk = cell[i].load(std::memory_order_acquire);
        if (chunk == nullptr) continue;
        const Vector2i o = chunk->Origin();
        if (o.x == originX && o.z == originZ) return chunk;
    }
    return nullptr;
}

bool ChunkMap::Insert(Chunk& chunk) {
    const Vector2i o = chunk.Origin();
    std::atomic<Chunk*>* cell = &_slots[static_cast<size_t>(CellOf(o.x, o.z)) * SlotsPerCell];
    for (int i = 0; i < SlotsPerCell; ++i) {
        if (cell[i].load(std::memory_order_relaxed) == nullptr) {
            cell[i].store(&chunk, std::memory_order_release);
            return true;
        }
    }
    return false;
}

// The cell is derived from the chunk's present origin, so removal must come before the chunk takes
// another column.
void ChunkMap::Remove(const Chunk& chunk) {
    const Vector2i o = chunk.Origin();
    std::atomic<Chunk*>* cell = &_slots[static_cast<size_t>(CellOf(o.x, o.z)) * SlotsPerCell];
    for (int i = 0; i < SlotsPerCell; ++i) {
        if (cell[i].load(std::memory_order_relaxed) == &chunk)
            cell[i].store(nullptr, std::memory_order_release);
    }
}

}  // namespace vm
