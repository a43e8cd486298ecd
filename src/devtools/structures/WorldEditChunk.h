#pragma once

#include "generation/population/PopulationChunk.h"
#include "world/World.h"

#include <map>
#include <optional>

namespace vm {
class Chunk;
}

namespace vm::devtools {

/// A loaded chunk as the structure builders see it, for building into the running world: reads see
/// what was written so far, writes are gathered and go into the world in one batch on `Commit`, with
/// light, meshes and the world's block-change events, as a player's change would. Main thread.
class WorldEditChunk final : public gen::PopulationChunk {
  public:
    WorldEditChunk(World& world, Chunk& chunk, TileEntityManager* tiles = nullptr)
        : _world(world), _chunk(chunk), _tiles(tiles) {}

    Chunk2i WorldPos() const override;
    BlockData GetBlock(int x, int y, int z) const override;
    void SetBlock(int x, int y, int z, BlockData cell, bool isReverse = false) override;
    int GetHeight(int x, int z, bool isReverse = false) const override;
    void SetHeight(int x, int z, int height) override { (void)x, (void)z, (void)height; }
    int Temperature(int x, int z) const override;
    int Humidity(int x, int z) const override;
    gen::BiomeId ColumnBiome(int x, int z) const override;
    bool IsCollider(BlockData cell) const override;
    bool IsRegularCube(BlockData cell) const override;
    TileEntityManager* TileEntities() const override { return _tiles; }

    /// Writes the gathered cells; answers how many changed.
    size_t Commit();
    size_t Pending() const { return _pending.size(); }

  private:
    static int Key(int x, int y, int z) { return (y * 16 + z) * 16 + x; }
    World& _world;
    Chunk& _chunk;
    TileEntityManager* _tiles;
    std::map<int, BlockData> _pending;
};

}  // namespace vm::devtools
