#pragma once
#include <array>
#include <memory>
#include <vector>

#include "generation/population/PopulationChunk.h"

namespace vm {
class Chunk;
class RandomManager;
class TileEntityManager;
}  // namespace vm

namespace vm::gen {

/// The game's services that population hands its furniture to; both may be null.
struct PopulationServices {
    TileEntityManager* tileEntities = nullptr;
    RandomManager* random = nullptr;
};

/// Population's view of a world chunk: cells and heights go straight to the chunk (no player change),
/// block kinds answer from the block tables. Lives for one population call on the population worker.
class ChunkPopulationTarget final : public PopulationChunk {
  public:
    explicit ChunkPopulationTarget(Chunk& chunk, PopulationServices services = {})
        : _chunk(chunk), _services(services) {}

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
    void MarkChanged() override;
    TileEntityManager* TileEntities() const override { return _services.tileEntities; }
    RandomManager* Random() const override { return _services.random; }
    Chunk* LiveChunk() const override { return &_chunk; }
    /// The live side neighbour, for trees that grow across the border.
    PopulationChunk* Neighbour(int dx, int dz) const override;
    /// The side columns this population wrote into, each once.
    std::vector<Chunk*> WrittenSides() const;

  private:
    Chunk& _chunk;
    PopulationServices _services;
    bool _written = false;  // a neighbour's population wrote into this column
    mutable std::array<std::unique_ptr<ChunkPopulationTarget>, 4> _sides;
};

}  // namespace vm::gen
