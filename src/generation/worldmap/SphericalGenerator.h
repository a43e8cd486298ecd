#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "generation/SeededRandom.h"
#include "generation/noise/Module.h"
#include "generation/worldmap/TerrainImage.h"
#include "generation/worldmap/Tile.h"

namespace vm::gen {

/// Switches for developer tools; the game leaves every one off.
struct MapDebugInfo {
    bool debugMode = false;
    bool useWhiteNoise = false;
    bool useTerrainMap = false;
    TerrainType terrainMapType = TerrainType::None;
    bool generateHeatMap = false;
    bool generateMoistureMap = false;
    bool generateRivers = false;
};

/// Makes a world map from a seed: height, heat and moisture fields sampled on a torus, shaped by a
/// terrain picture, classified into tiles, then rivers, wetter river banks, land and water groups and
/// one village site. Runs on one thread; the grid it fills is handed over once complete.
class SphericalGenerator {
  public:
    /// Supplies the terrain picture of a name; by default the built-in painter.
    using TerrainSource = std::function<RgbImage(const std::string& name)>;

    SphericalGenerator(int32_t seed, MapDebugInfo debug = {}, std::optional<int32_t> calibrationSeed = {});

    void SetTerrainSource(TerrainSource source) { _terrainSource = std::move(source); }

    /// Every step of generation at once, into `Tiles()`.
    void Generate();

    /// One frame's share of generation, after `Initialize`: the loading-screen steps it stands for and
    /// the interface text naming the work that follows (none in debug mode, which reports nothing).
    struct FrameStep {
        int steps = 0;
        const char* caption = "";
    };
    static constexpr int kFrameSteps = 6;
    /// Runs share `index` of `kFrameSteps`, in order: the height field, the heat field, the moisture
    /// field, the tiles and their rivers, wetter river banks, then levelled rivers, land and water
    /// groups and the village.
    FrameStep RunFrameStep(int index);

    // The steps, in order, for callers that spread the work over frames.
    void Initialize();
    void BuildHeightField();
    void BuildHeatField();
    void BuildMoistureField();
    void LoadTiles();
    void TraceAndDigRivers();
    void AdjustMoistureMap();
    void UpdateHeightAfterRiver();
    void FloodFill();
    void BuildVillage(int32_t id);

    TileGrid& Tiles() { return *_tiles; }
    const std::vector<River*>& AcceptedRivers() const { return _rivers; }
    int32_t Seed() const { return _seed; }
    size_t LandGroupCount() const { return _landGroups; }
    size_t WaterGroupCount() const { return _waterGroups; }

    MapData heightData, heatData, moistureData;

  private:
    noise::ModulePtr MakeHeatNoise();
    noise::ModulePtr MakeMoistureNoise();
    noise::ModulePtr Corrected(noise::ModulePtr source, double low, double high);
    void SampleTorus(noise::ImplicitModuleBase& module, MapData& into);

    void GenerateRivers();
    void FindPathToWater(Tile* tile, SDirection direction, River* river);
    void BuildRiverGroups();
    void DigRiverGroups();
    void DigRiver(River* river);
    void DigRiver(River* river, River* parent);
    void DigTile(Tile* tile, River* river, int width);
    void AddMoisture(Tile& tile, float amount);

    int32_t _seed;
    int32_t _terrainOctaves;
    MapDebugInfo _debug;
    std::optional<int32_t> _calibrationSeed;
    std::unique_ptr<SeededRandom> _random;
    std::unique_ptr<TileGrid> _tiles;
    noise::ModulePtr _heightMap, _heatMap, _moistureMap;
    TerrainSource _terrainSource;
    std::vector<std::unique_ptr<River>> _candidates;  // owns every traced river, rejected ones too
    std::vector<River*> _rivers;                      // accepted rivers, in order of acceptance
    std::vector<std::vector<River*>> _riverGroups;
    std::vector<uint8_t> _onAcceptedPath;
    size_t _landGroups = 0, _waterGroups = 0;
};

}  // namespace vm::gen
