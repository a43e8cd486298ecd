#pragma once
#include <array>
#include <memory>

#include "generation/population/PopulationChunk.h"

namespace vm {
class Chunk;
}

namespace vm::gen {

/// Population's view of a world chunk: cells and heights go straight to the chunk (no player change),
/// block kinds answer from the block tables. Lives for one population call on the population worker.
class ChunkPopulationTarget final : public PopulationChunk {
  public:
    explicit ChunkPopulationTarget(Chunk& chunk) : _chunk(chunk) {}

    Chunk2i WorldPos() const override;
    BlockData GetBlock(int x, int y, int z) const override;
    void SetBlock(int x, int y, int z, BlockData cell, bool isReverse = false) override;
    int GetHeight(int x, int z, bool isReverse = false) const override;
    void SetHeight(int x, int z, int height) override;
    int Temperature(int x, int z) const override;
    int Humidity(int x, int z) const override;
    BiomeId ColumnBiome(int x, int z) const override;
    int WaterHeight() const override;
    bool IsCollider(BlockData cell) const override;
    bool IsRegularCube(BlockData cell) const override;
    bool IsGivenBack() const override;
    /// The live side neighbour, for trees that grow across the border.
    PopulationChunk* Neighbour(int dx, int dz) const override;

  private:
    Chunk& _chunk;
    mutable std::array<std::unique_ptr<ChunkPopulationTarget>, 4> _sides;
};

}  // namespace vm::gen
