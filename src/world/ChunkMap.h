#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "core/math/Vector2i.h"

namespace vm {

class Chunk;

/// The world's dictionary of live chunks by column origin. Lookups take no lock and allocate nothing: slots
/// are atomic pointers in a grid of column residues, and a lookup checks the position the chunk itself holds.
/// Inserting and removing are for one thread at a time (the world's dictionary lock).
class ChunkMap {
  public:
    static constexpr int GridBits = 6;  // 64 x 64 residues of chunk coordinates
    static constexpr int SlotsPerCell = 8;

    ChunkMap();

    /// The live chunk at a column origin (block units, multiples of 16), or null.
    Chunk* Find(int originX, int originZ) const;
    /// False when the residue cell is full (columns 1024 blocks apart on both axes crowd one cell).
    bool Insert(Chunk& chunk);
    void Remove(const Chunk& chunk);

  private:
    static int CellOf(int originX, int originZ);

    std::unique_ptr<std::atomic<Chunk*>[]> _slots;
};

}  // namespace vm
