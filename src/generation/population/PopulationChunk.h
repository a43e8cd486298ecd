#pragma once
#include <cstdint>

#include "blocks/BlockData.h"
#include "core/math/Chunk2i.h"
#include "generation/population/BiomeIds.h"

namespace vm {
class Chunk;
class RandomManager;
class TileEntityManager;
}  // namespace vm

namespace vm::gen {

/// What population needs of one chunk column of 16 x 128 x 16 cells: cells, heights, climate and
/// biome per column, and the side neighbours that growing trees may reach into. Population writes
/// through it on the population worker; the implementation keeps the height map current as cells
/// are written (a column's height is its highest collider, -1 when none).
class PopulationChunk {
  public:
    virtual ~PopulationChunk() = default;

    virtual Chunk2i WorldPos() const = 0;
    /// The cell, or the solid void cell outside x, z 0 to 15 and y 0 to 127.
    virtual BlockData GetBlock(int x, int y, int z) const = 0;
    /// Writes without a player change; `isReverse` keeps the ceiling's height map instead.
    virtual void SetBlock(int x, int y, int z, BlockData cell, bool isReverse = false) = 0;
    virtual int GetHeight(int x, int z, bool isReverse = false) const = 0;
    virtual void SetHeight(int x, int z, int height) = 0;
    virtual int Temperature(int x, int z) const = 0;
    virtual int Humidity(int x, int z) const = 0;
    virtual BiomeId ColumnBiome(int x, int z) const = 0;
    virtual int WaterHeight() const { return 0; }
    /// Whether the block of the cell stops bodies.
    virtual bool IsCollider(BlockData cell) const = 0;
    /// Whether the block is a full cube of the regular kind (snow may lie on it).
    virtual bool IsRegularCube(BlockData cell) const = 0;
    /// The loaded side neighbour one chunk along x or z, or null.
    virtual PopulationChunk* Neighbour(int dx, int dz) const {
        (void)dx, (void)dz;
        return nullptr;
    }

    /// The world's chunk this column is, when it is one; null for a column of a tool or a picture.
    virtual Chunk* LiveChunk() const { return nullptr; }

    /// A neighbour's population wrote into this column (a fence joined across the border): the column
    /// is to be saved again.
    virtual void MarkChanged() {}

    /// The world's tile entities, which take what population places that keeps a state of its own
    /// (chests, spawners, doors, beds); null away from a world (tools, pictures, benchmarks).
    virtual TileEntityManager* TileEntities() const { return nullptr; }
    /// The game's shared chance, for what need not repeat (loot, spawner kinds); null with the above.
    virtual RandomManager* Random() const { return nullptr; }

    /// True once the chunk has gone back to its pool: the remaining steps are skipped.
    virtual bool IsGivenBack() const { return false; }

    ItemId GetBlockId(int x, int y, int z) const { return GetBlock(x, y, z).GetItemId(); }
    DimensionType Dimension() const { return WorldPos().Dimension; }
};

inline bool InChunk(int x, int y, int z) {
    return x >= 0 && x < 16 && z >= 0 && z < 16 && y >= 0 && y < 128;
}

/// Whether a population write to a cell is refused: any cell outside the chunk is. One whose cell
/// index lies outside the chunk's cells too (a plant reaching above the top) is logged as the chunk
/// logs it.
bool RefusesWrite(int x, int y, int z);

}  // namespace vm::gen
