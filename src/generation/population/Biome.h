#pragma once
#include <array>
#include <mutex>

#include "generation/population/BiomeIds.h"

namespace vm::gen {

class BiomeGeneratorManager;
class PopulationChunk;
struct BiomeKind;
struct SubBiomeKind;

/// Populates chunks of one pair of biome and sub-biome: base blocks, water, caves, lava, ores and surface
/// decoration, one after another. One per pair in a world, shared by all its chunks; `Generate` runs on
/// the population worker and takes one lock for all population in the process.
class Biome {
  public:
    Biome(BiomeGeneratorManager& manager, BiomeId biome, SubBiomeId subBiome);

    BiomeId Id() const { return _biome; }
    SubBiomeId SubId() const { return _subBiome; }
    const BiomeKind& Kind() const { return *_kind; }
    bool IsSnowy() const { return _isSnowy; }

    /// Fills a new chunk whose height, climate and biome maps are set. Returns false when the chunk was
    /// given back before the steps ended (it then stays unpopulated).
    bool Generate(PopulationChunk& chunk);

    // The steps, exposed for tools and tests.
    void GenerateBaseBlocks(PopulationChunk& chunk);
    void GenerateBaseBlocksReverse(PopulationChunk& chunk);
    void Decorate(PopulationChunk& chunk);

    static std::mutex& PopulationLock();

  private:
    void DecorateWater(PopulationChunk& chunk, int x, int z);
    void DecorateBySnowCover(PopulationChunk& chunk);

    BiomeGeneratorManager& _manager;
    BiomeId _biome;
    SubBiomeId _subBiome;
    const BiomeKind* _kind;
    bool _isSnowy;
    std::array<float, 28> _lower{}, _upper{};
};

}  // namespace vm::gen
