#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "blocks/BlockData.h"
#include "core/math/Chunk2i.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "world/ChunkMap.h"

namespace vm {

class Chunk;

/// The loaded columns of the world being played: the dictionary of live chunks, the chunk objects
/// themselves (pooled, freed only with the world), cell reads by world position and chunk creation and
/// removal.
///
/// One per world scene, created by the service registry; it outlives every thread that touches chunks.
/// `GetChunk` and `GetBlock` may be called from any thread and take no lock. Creation and removal run on
/// the "hi" worker under the dictionary lock, which is taken before any chunk's own lock and before the
/// native lock, never after them.
class World {
  public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    /// The live chunk of the column holding (x, z), in blocks; null when it is not loaded.
    Chunk* GetChunk(int x, int z) const { return _chunks.Find(x & ~15, z & ~15); }
    Chunk* GetChunk(const Vector2i& pos) const { return GetChunk(pos.x, pos.z); }
    /// The live chunks, taken under the dictionary lock.
    std::vector<Chunk*> GetAllChunks() const;

    /// The cell at a world position; the solid void cell outside y 0..127 or in a column not loaded.
    BlockData GetBlock(const Vector3i& worldPos) const;

    /// Takes a chunk object from the pool, initialised as an empty column at `pos`, not yet registered.
    Chunk& TakeChunk(const Chunk2i& pos);
    /// Returns a chunk object that was never registered, or whose disposal has finished, to the pool.
    void ReturnChunk(Chunk& chunk);
    /// Makes a filled chunk live: it joins the dictionary. False (and the chunk stays out) when the column
    /// is loaded already.
    bool Register(Chunk& chunk);
    /// Removes a chunk from the dictionary (its disposal follows).
    void Unregister(Chunk& chunk);

    /// The lock held while columns are created or removed.
    std::recursive_mutex& DictionaryLock() const { return _dictionaryLock; }

    /// Asks the mesher for a chunklet's mesh.
    void RequestChunkletMesh(Chunk& chunk, int chunkletIndex, bool onlyLight);

    size_t ChunkObjectCount() const;

  private:
    mutable std::recursive_mutex _dictionaryLock;
    ChunkMap _chunks;
    std::vector<Chunk*> _live;  // guarded by _dictionaryLock

    mutable std::mutex _poolLock;
    std::vector<std::unique_ptr<Chunk>> _chunkObjects;
    std::vector<Chunk*> _freeChunks;
};

}  // namespace vm
