#pragma once
#include <array>
#include <cstdint>

namespace vm::gen {

class BiomeGeneratorManager;
class PopulationChunk;

/// Fills an upper-world chunk's water: the sea at level 52 over every lower column, and the rivers of the
/// world map smoothed so that no water hangs in the air, with raised banks and sand and clay shores.
/// Shared by every biome; used only under the population lock.
class WaterGenerator {
  public:
    static constexpr int kSeaLevel = 52;

    explicit WaterGenerator(BiomeGeneratorManager& manager) : _manager(manager) {}

    void GenerateWaterBlocks(PopulationChunk& chunk, bool snowy);

    struct Water {
        float height = 0, waterHeight = 0;
        int heightInt = 0, waterHeightInt = 0;
        bool IsWet() const { return heightInt < waterHeightInt; }
    };
    using Grid = std::array<std::array<Water, 32>, 32>;

  private:
    void GenerateDeepWater(PopulationChunk& chunk, int level);
    void GenerateRiverWater(PopulationChunk& chunk, Grid& grid);
    void DecorateRiverCoastLineUnder(PopulationChunk& chunk, const Grid& grid);
    void DecorateBySandInternal(PopulationChunk& chunk, int i, int j, int wh);
    void SetSandBlock(PopulationChunk& chunk, int dist, int x, int y, int z, bool clay);

    BiomeGeneratorManager& _manager;
    Grid _grid;
};

}  // namespace vm::gen
