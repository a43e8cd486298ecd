#pragma once
#include <array>
#include <cstdint>

namespace vm::gen {

class BiomeGeneratorManager;
class PopulationChunk;

/// A fraction of the terrain range 35..120 as a cell height: rounded to the nearest, halves to even,
/// and kept inside the range.
constexpr int TerrainLevel(float fraction) {
    const float h = fraction * 85.0f + 35.0f;
    int whole = static_cast<int>(h);
    const float rest = h - static_cast<float>(whole);
    if (rest > 0.5f || (rest == 0.5f && whole % 2 != 0)) ++whole;
    return whole < 35 ? 35 : (whole > 120 ? 120 : whole);
}

/// Fills an upper-world chunk's water: the sea at level 52 over every lower column, and the rivers of the
/// world map smoothed so that no water hangs in the air, with raised banks and sand and clay shores.
/// Shared by every biome; used only under the population lock.
class WaterGenerator {
  public:
    /// The sea level as a fraction of the terrain range.
    static constexpr float WH = 0.2f;
    static constexpr int kSeaLevel = TerrainLevel(WH);
    static_assert(kSeaLevel == 52, "the sea level every world was made with");

    explicit WaterGenerator(BiomeGeneratorManager& manager) : _manager(manager) {}

    void GenerateWaterBlocks(PopulationChunk& chunk, bool snowy);

    /// One column of the water grid: its ground and water surface from the world map, 0 to 1, and in
    /// cells. Wet while the water stands over the ground.
    struct Water {
        float Height = 0, WaterHeight = 0;
        int HeightInt = 0, WaterHeightInt = 0;
        bool IsWet() const { return HeightInt < WaterHeightInt; }
    };
    using Grid = std::array<std::array<Water, 32>, 32>;

  private:
    void GenerateDeepWater(PopulationChunk& chunk, int level);
    /// The world map's ground and water surface at a world column; the cell levels are left 0.
    Water GetWater(int x, int z) const;
    void GenerateRiverWater(PopulationChunk& chunk, Grid& grid);
    // The grid operations, on grid indices; the neighbours are left, right, forward and backward.
    /// No neighbour holds water at the record's level or higher.
    static bool IsSingleWater(int i, int j, const Grid& grid);
    static bool IsNeighborWater(const Water& water, const Water& neighbour);
    /// The water surface raised to the ground of a wet neighbour that stands over it.
    static int NewWaterHeight(int i, int j, const Grid& grid);
    static int GetNewHeight(const Water& water, const Water& neighbour);
    /// The lowest water surface among the wet neighbours, 0 when none is wet.
    static int GetMinNeighbourWaterHeight(int i, int j, const Grid& grid);
    void DecorateRiverCoastLineUnder(PopulationChunk& chunk, const Grid& grid);
    /// Sand along the sea: from every column under the sea level.
    void DecorateOceanCoastLineBySand(PopulationChunk& chunk, int waterHeight);
    /// Sand along the rivers: from every column of the grid with a water surface.
    void DecorateRiverCoastLineBySand(PopulationChunk& chunk, const Grid& grid);
    void DecorateBySandInternal(PopulationChunk& chunk, int i, int j, int wh);
    void SetSandBlock(PopulationChunk& chunk, int dist, int x, int y, int z, bool clay);

    BiomeGeneratorManager& _manager;
    Grid _grid;
};

}  // namespace vm::gen
