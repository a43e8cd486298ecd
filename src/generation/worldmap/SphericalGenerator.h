#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/math/Vector2i.h"
#include "generation/SeededRandom.h"
#include "generation/noise/Module.h"
#include "generation/worldmap/TerrainImage.h"
#include "generation/worldmap/Tile.h"

namespace vm::gen {

/// Switches for developer tools; the game leaves every one off.
struct DebugInfo {
    bool DebugMode = false;
    bool UseWhiteNoise = false;
    bool UseTerrainMap = false;
    TerrainType TerrainMapType = TerrainType::None;
    bool GenerateHeatMap = false;
    bool GenerateMoistureMap = false;
    bool GenerateRivers = false;
};

/// Makes a world map from a seed: height, heat and moisture fields sampled on a torus, shaped by a
/// terrain picture, classified into tiles, then rivers, wetter river banks, land and water groups and
/// one village site. Runs on one thread; the grid it fills is handed over once complete.
class SphericalGenerator {
  public:
    static constexpr int Width = 256, Height = 256;
    static constexpr double TerrainFrequency = 1.75;
    static constexpr int HeatOctaves = 4;
    static constexpr double HeatFrequency = 3.0;
    static constexpr int MoistureOctaves = 4;
    static constexpr double MoistureFrequency = 3.0;
    // Upper bounds of the height, heat and moisture classes.
    static constexpr float DeepWater = 0.1f, ShallowWater = 0.2f, Sand = 0.3f, Grass = 0.55f, Forest = 0.8f,
                           Rock = 0.9f;
    static constexpr float ColdestValue = 0.05f, ColderValue = 0.18f, ColdValue = 0.4f, WarmValue = 0.6f,
                           WarmerValue = 0.8f;
    static constexpr float DryerValue = 0.27f, DryValue = 0.4f, WetValue = 0.6f, WetterValue = 0.8f,
                           WettestValue = 0.9f;
    static constexpr int RiverCount = 40;
    static constexpr float MinRiverHeight = 0.6f;
    static constexpr int MaxRiverAttempts = 5000, MinRiverTurns = 18, MinRiverLength = 20,
                         MaxRiverIntersections = 2;

    /// Supplies the terrain picture of a name; by default the built-in painter.
    using TerrainSource = std::function<RgbImage(const std::string& name)>;

    SphericalGenerator(int32_t seed, DebugInfo debug = {}, std::optional<int32_t> calibrationSeed = {});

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
    void GetHeightData();
    void BuildHeatField();
    void BuildMoistureField();
    void LoadTiles();
    void TraceAndDigRivers();
    void AdjustMoistureMap();
    void UpdateHeightAfterRiver();
    void FloodFill();
    void BuildVillage(int32_t id);

    /// The consecutive village-fit tiles along +x and +y from each tile (at most the largest village
    /// area), indexed x * 256 + y; (0, 0) for tiles that cannot hold a village.
    using ProcessedArray = std::vector<Vector2i>;
    ProcessedArray GetProcessedArray() const;
    static bool IsTileHeightTypeSuitable(HeightType type, float targetHeight, float height);
    bool IsTilesSuitable(float targetHeight, Vector2i start, Vector2i end) const;
    void SetVillageToTile(Vector2i start, Vector2i end, int32_t villageIndex, int32_t villageId);

    // The rivers' steps and the tests they make of a tile's four neighbours.
    void GenerateRivers();
    void BuildRiverGroups();
    void DigRiverGroups();
    void FindPathToWater(Tile* tile, SDirection direction, River* river);
    void DigRiver(River* river);
    void DigRiver(River* river, River* parent);
    /// On the path of any accepted river.
    bool IsMainRiver(const Tile& tile) const;
    /// The least height of the land neighbours; the largest float when there is none.
    float GetMinNeightbourGroundHeight(const Tile& tile);
    /// The least height of the neighbours on no river path, water included; the largest float when
    /// there is none.
    float GetMinNeightbourGroundHeightFromNotMainRiver(const Tile& tile);
    /// The least water height of the settled water neighbours; 1000 when there is none.
    float GetMinNeightbourUpdatedRiverHeight(const Tile& tile);
    /// Wets the tiles within `radius` of a river tile, less with distance.
    void AddMoisture(Tile& tile, int radius);
    void AddMoisture(Tile& tile, float amount);

    TileGrid& Tiles() { return *_tiles; }
    TileGrid& GetTiles() { return *_tiles; }
    /// Takes a loaded or uniform map in place of the grid it holds.
    void SetTiles(std::shared_ptr<TileGrid> tiles) { _tiles = std::move(tiles); }
    /// The tile at [x, z], 0 to 255 each; no wrapping.
    Tile& GetTile(int x, int z) { return _tiles->At(x, z); }
    const Tile& GetTile(int x, int z) const { return _tiles->At(x, z); }
    /// The wrapped grid neighbours of a tile; they read the grid, not the links.
    Tile& GetLeft(const Tile& t) { return _tiles->GetLeft(t); }
    Tile& GetRight(const Tile& t) { return _tiles->GetRight(t); }
    Tile& GetTop(const Tile& t) { return _tiles->GetTop(t); }
    Tile& GetBottom(const Tile& t) { return _tiles->GetBottom(t); }
    /// Links every tile to its wrapped neighbours; a generated map is linked before rivers are traced.
    void UpdateNeighbors() { _tiles->UpdateNeighbors(); }
    void UpdateBitmasks() { _tiles->UpdateBitmasks(); }
    int32_t Seed() const { return _seed; }
    /// Octaves of the terrain fractal: 16, or 6 in debug mode.
    const int32_t TerrainOctaves;

    /// Samples a module over the torus that the map wraps on.
    static MapData GetData(Quarnwick::Velmoral::ImplicitModuleBase& module);
    /// Shapes one height value by one pixel of the terrain picture: red raises it, blue lowers it,
    /// green replaces the noise by the colour.
    static void SetCorrection(MapData& map, const RgbImage& data, int x, int y);
    /// Replaces the grid by the uniform map of flat and editor worlds: dry, warm grass at height 0.01,
    /// each tile copied into the native mirror as it is stored.
    void LoadTilesFlat();

    /// One tile as the native chunk code reads it: 24 bytes, in the platform's byte order.
    struct nTile {
        int32_t HeightType = 0;
        float HeightValue = 0;
        float WaterHeightValue = 0;
        float HeatValue = 0;
        float MoistureValue = 0;
        int32_t VillagePatternIndex = 0;
    };
    static_assert(sizeof(nTile) == 24);
    /// Writes mirror record [x, y] from the tile. Only building tiles does (a generated map's first
    /// classification, the flat map); a loaded map leaves the mirror zeroed.
    void CopyTilesToNative(const Tile& tile, int x, int y);
    /// The native mirror of the map, record [x, y] at x * 256 + y; zeroed when the generator is made.
    const std::vector<nTile>& NativeTiles() const { return nTiles; }

    MapData HeightData, HeatData, MoistureData;
    /// The land and water groups of the last flood fill.
    std::vector<TileGroup> Waters, Lands;
    /// Accepted rivers, in the order of acceptance, and the groups of rivers that share tiles.
    std::vector<River*> Rivers;
    std::vector<RiverGroup> RiverGroups;
    Quarnwick::Velmoral::ModulePtr HeightMap, HeatMap, MoistureMap;

  private:
    Quarnwick::Velmoral::ModulePtr GetHeatNoise();
    Quarnwick::Velmoral::ModulePtr GetMoistureNoise();
    Quarnwick::Velmoral::ModulePtr Corrected(Quarnwick::Velmoral::ModulePtr source, double low, double high);

    void FloodFill(Tile* tile, TileGroup& group, std::vector<Tile*>& stack);

    int32_t _seed;
    DebugInfo _debugInfo;
    std::optional<int32_t> _calibrationSeed;
    std::unique_ptr<SeededRandom> _random;
    std::shared_ptr<TileGrid> _tiles;
    TerrainSource _terrainSource;
    std::vector<std::unique_ptr<River>> _candidates;  // owns every traced river, rejected ones too
    std::vector<uint8_t> _onAcceptedPath;
    std::vector<nTile> nTiles;
    /// The largest village area, in tiles, that the site search measures.
    Vector2i _maxVillageSize{10, 10};
};

}  // namespace vm::gen
