#include "generation/WorldGeneration.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "core/log/Profiler.h"
#include "engine/base/Log.h"
#include "generation/ChunkPopulation.h"
#include "generation/ColumnBuffer.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/Biome.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/features/FeatureGenerators.h"
#include "generation/villages/VillageGenerator.h"
#include "generation/worldmap/SphericalGenerator.h"
#include "generation/worldmap/Tile.h"
#include "generation/worldmap/WorldMapFile.h"
#include "persistence/SaveManager.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm::gen {

std::unique_ptr<NoiseGenManager> WorldGeneration::MakeNoise(const Settings& settings) {
    return std::make_unique<NoiseGenManager>(settings.dataVersion, settings.seed,
                                             settings.worldType != GenerationWorldType::Endless);
}

std::unique_ptr<BiomeGeneratorManager> WorldGeneration::MakeBiomes(const Settings& settings,
                                                                   const NoiseGenManager& noise,
                                                                   VillageGenerator* villages) {
    auto biomes = std::make_unique<BiomeGeneratorManager>(noise, settings.worldType, settings.seed,
                                                          settings.dataVersion);
    biomes->Biomes().Init(settings.saveRoot, settings.biomeMapVersion, settings.dataVersion,
                          settings.assetsFolder);
    if (settings.worldType != GenerationWorldType::Endless) return biomes;
    if (villages != nullptr)
        biomes->SetVillages(villages);
    else
        biomes->SetVillages(std::make_unique<VillageGenerator>(settings.assetsFolder));
    return biomes;
}

std::unique_ptr<FeatureGeneratorManager> WorldGeneration::MakeFeatures(const NoiseGenManager& noise,
                                                                       BiomeGeneratorManager& biomes) {
    auto features = std::make_unique<FeatureGeneratorManager>(noise);
    biomes.SetFeatures(*features);
    return features;
}

WorldGeneration::WorldGeneration(Settings settings, NoiseGenManager& noise, BiomeGeneratorManager& biomes)
    : _settings(std::move(settings)), _noise(&noise), _biomes(&biomes) {}

WorldGeneration::WorldGeneration(Settings settings, Managers owned)
    : _settings(std::move(settings)),
      _owned(std::move(owned)),
      _noise(_owned.noise.get()),
      _biomes(_owned.biomes.get()) {}

WorldGeneration::WorldGeneration(Settings settings)
    : WorldGeneration(settings, [&settings] {
          Managers made;
          made.noise = MakeNoise(settings);
          made.biomes = MakeBiomes(settings, *made.noise);
          made.features = MakeFeatures(*made.noise, *made.biomes);
          return made;
      }()) {}

WorldGeneration::~WorldGeneration() = default;

bool WorldGeneration::HasMap() const {
    return _noise->HasMap();
}

std::string WorldGeneration::LoadMap() {
    if (_settings.worldType != GenerationWorldType::Endless) {
        _noise->SphericalGenerator().LoadTilesFlat();
        _noise->SetMap(nullptr);  // the generator's own tiles
        return "World map: uniform map of a flat world";
    }
    LoadedWorldMap map =
        LoadWorldMap({_settings.worldFolder, _settings.assetsFolder}, _settings.seed, _settings.dataVersion);
    _noise->SetMap(map.tiles);
    static constexpr const char* kFrom[] = {"the world's stored map", "the built-in map",
                                            "a newly generated map"};
    return std::string("World map: ") + kFrom[static_cast<int>(map.from)] +
           (map.note.empty() ? "" : " (" + map.note + ")");
}

void WorldGeneration::StartMapLoad(MapLoadHooks hooks) {
    // The load keeps its own copies and hands its results to the main thread, where they are taken only
    // while this generation still stands.
    struct Load {
        MapLoadHooks hooks;
        std::weak_ptr<bool> alive;
        WorldMapSource source;
        int64_t seed = 0;
        int32_t dataVersion = 3;
        bool endless = true;
        NoiseGenManager* noise = nullptr;
        // The world's map generator, kept while the load works on it: the world may close meanwhile.
        std::shared_ptr<SphericalGenerator> generator;
        int nextStep = 0;
    };
    auto load = std::make_shared<Load>();
    load->hooks = std::move(hooks);
    load->alive = _alive;
    load->source = {_settings.worldFolder, _settings.assetsFolder};
    load->seed = _settings.seed;
    load->dataVersion = _settings.dataVersion;
    load->endless = _settings.worldType == GenerationWorldType::Endless;
    load->noise = _noise;
    load->generator = _noise->SphericalGeneratorPtr();
    auto install = [load](std::shared_ptr<TileGrid> tiles, int steps, const std::string& caption,
                          const std::string& line) {
        if (load->alive.expired()) return;
        load->noise->SetMap(std::move(tiles));
        if (steps > 0) load->hooks.progress(steps, caption);
        load->hooks.ready(line);
    };
    auto fail = [load](const std::string& error) {
        load->hooks.onMain([load, error] {
            if (!load->alive.expired()) load->hooks.failed(error);
        });
    };
    load->hooks.onWorker([load, install, fail] {
        try {
            if (!load->endless) {
                // Filled on this worker; nothing reads the generator's tiles before the map is ready.
                load->generator->LoadTilesFlat();
                load->hooks.onMain([install] {
                    install(nullptr, 30, "LoadingBuild", "World map: uniform map of a flat world");
                });
                return;
            }
            LoadedWorldMap read = SaveManager::DeserializeSphericalWorld(load->source, load->seed);
            // A stored map that cannot be read, or a missing built-in one, is worth more than a note.
            if (!read.note.empty()) engine::LogWarning("World map: {}", read.note);
            const std::string skipped = read.note.empty() ? "" : " (" + read.note + ")";
            if (read.tiles) {
                const std::string line = std::string("World map: ") +
                                         (read.from == LoadedWorldMap::From::Stored ? "the world's stored map"
                                                                                    : "the built-in map") +
                                         skipped;
                load->hooks.onMain(
                    [install, tiles = std::move(read.tiles), line] { install(tiles, 30, "", line); });
                return;
            }
            // Neither can be read: the world's map generator makes the map from the seed. Its modules
            // are built here; the sampling runs a share a frame on the main thread, so the loading
            // screen keeps moving. Nothing reads the generator's tiles before the map is ready.
            load->generator->SetTerrainSource([assets = load->source.assetsFolder](const std::string& name) {
                return LoadTerrainImage(assets, name);
            });
            load->generator->Initialize();
            load->hooks.onMain([load, install, fail, skipped] {
                if (load->alive.expired()) return;
                load->hooks.everyFrame([load, install, fail, skipped] {
                    if (load->alive.expired()) return true;
                    try {
                        const SphericalGenerator::FrameStep done =
                            load->generator->RunFrameStep(load->nextStep++);
                        if (load->nextStep < SphericalGenerator::kFrameSteps) {
                            load->hooks.progress(done.steps, done.caption);
                            return false;
                        }
                        SaveManager::SerializeSphericalWorld(load->source, load->generator->Tiles(),
                                                             load->dataVersion);
                        load->generator.reset();
                        // The tiles are the generator's own already.
                        install(nullptr, done.steps, done.caption,
                                "World map: a newly generated map" + skipped);
                    } catch (const std::exception& e) {
                        load->hooks.failed(e.what());
                    }
                    return true;
                });
            });
        } catch (const std::exception& e) {
            fail(e.what());
        }
    });
}

WorldGeneration::ChunkMaps WorldGeneration::CreateChunkMaps(Chunk2i chunk) const {
    ChunkMaps maps;
    const int x = chunk.Pos.x, z = chunk.Pos.z;
    if (_settings.worldType != GenerationWorldType::Endless) {
        for (auto* m : {&maps.height, &maps.temperature, &maps.humidity})
            for (auto& row : *m) row.fill(6);
        return maps;
    }
    _noise->Terrain().GetHeightMap<16>(x, z, maps.height);
    if (chunk.Dimension == DimensionType::Nether) {
        _noise->Terrain().GetHeightMapReverse(x, z, maps.ceiling);
        maps.hasCeiling = true;
    }
    _noise->Temperature().GetTemperatureMap<16>(x, z, maps.temperature);
    _noise->Humidity().GetHumidityMap<16>(x, z, maps.humidity);
    return maps;
}

GeneratedMaps WorldGeneration::MapsFor(Chunk2i chunk) const {
    const ChunkMaps maps = CreateChunkMaps(chunk);
    GeneratedMaps out;
    out.HeightMap = maps.height;
    out.Temperature = maps.temperature;
    out.Humidity = maps.humidity;
    if (maps.hasCeiling) out.HeightMapReverse = maps.ceiling;
    return out;
}

std::vector<Chunk*> WorldGeneration::Populate(Chunk& chunk) {
    // One column at a time: the profiler's samples are shared, and each column is timed alone.
    static std::mutex populating;
    std::lock_guard lock(populating);
    if (chunk.IsCached() || chunk.IsChunkInProcessing()) return {};
    chunk.SetIsChunkInProcessing(true);
    CustomProfiler& profiler = CustomProfiler::I();
    profiler.ResetAllSamples();
    profiler.BeginSample("Generate");
    const Chunk2i pos = chunk.WorldPos();
    Map height{}, temperature{}, humidity{};
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            height[x][z] = chunk.GetHeight(x, z);
            temperature[x][z] = chunk.Temperature(x, z);
            humidity[x][z] = chunk.Humidity(x, z);
        }
    const auto choice = _biomes->ChooseBiomes(pos, height, temperature, humidity);
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) chunk.SetBiomes(x, z, static_cast<uint8_t>(choice.columns[x * 16 + z]));
    ChunkPopulationTarget target(chunk, {_tileEntities.load(), _random.load()});
    Biome& biome = _biomes->GetBiome(choice.biome, choice.subBiome);
    if (!biome.Generate(target)) {
        profiler.EndSample("Generate");  // no line for a column left unpopulated
        return target.WrittenSides();
    }
    chunk.SetBiome(&biome);
    chunk.SetBiomeInitedCounter(15);
    chunk.SetIsBiomeInited(true);
    profiler.EndSample("Generate");
    engine::LogInfo("{0}: time = {1}, biome = {2}", "Generate", profiler.PrintSample("Generate"),
                    ToString(choice.biome));
    // A new column is kept from the next save on, so the world never depends on generating it again.
    chunk.MarkAsChanged(true);
    return target.WrittenSides();
}

std::unique_ptr<ColumnBuffer> WorldGeneration::GenerateColumn(Chunk2i pos) const {
    const ChunkMaps maps = CreateChunkMaps(pos);
    const auto choice = _biomes->ChooseBiomes(pos, maps.height, maps.temperature, maps.humidity);
    auto column = std::make_unique<ColumnBuffer>(pos, maps.height, maps.temperature, maps.humidity,
                                                 choice.columns, maps.hasCeiling ? &maps.ceiling : nullptr);
    _biomes->GetBiome(choice.biome, choice.subBiome).Generate(*column);
    return column;
}

Vector3i WorldGeneration::FindSpawnColumn() const {
    const NoiseTerrainGen& terrain = _noise->Terrain();
    // Start beside the village when the map has one, else in the middle of the first period.
    int startX = 1024, startZ = 1024;
    const SphericalGenerator& map = _noise->SphericalGenerator();
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y)
            if (map.GetTile(x, y).VillageId == 0 && map.GetTile(x, y).PositionInVillage.x == 0 &&
                map.GetTile(x, y).PositionInVillage.z == 0) {
                startX = x * 8 - 12;
                startZ = y * 8 + 20;
                x = y = 256;
            }
    auto dry = [&](int bx, int bz) {
        if (bx < 1 || bz < 1) return false;
        if (terrain.IsWater({bx, bz}) || terrain.IsVillage({bx, bz})) return false;
        for (int dx = -2; dx <= 2; dx += 2)
            for (int dz = -2; dz <= 2; dz += 2)
                if (terrain.IsWater({bx + dx, bz + dz}) || terrain.GetHeight(bx + dx, bz + dz) <= 53)
                    return false;
        return true;
    };
    // The map alone does not show trees: a dry column is populated as its chunk will be (population is
    // the same for a seed wherever it runs, and a tree stays inside its own chunk) and its ground looked
    // at. The chunks populated are kept for the search and bounded in number.
    std::map<std::pair<int, int>, std::unique_ptr<ColumnBuffer>> populated;
    constexpr std::size_t kMostPopulated = 48;
    constexpr int kVillageClearance = 16;
    auto surface = [&](int bx, int bz) -> std::optional<int> {
        const std::pair key{bx & ~15, bz & ~15};
        auto& column = populated[key];
        if (!column) column = GenerateColumn({{key.first, key.second}, DimensionType::Upper});
        const int x = bx & 15, z = bz & 15;
        const int h = column->GetHeight(x, z);
        if (h <= 0 || h >= 125) return std::nullopt;
        switch (column->GetBlockId(x, h, z)) {
            case ItemId::Grass_Block:
            case ItemId::Dirt:
            case ItemId::Sand:
            case ItemId::Gravel:
            case ItemId::Stone:
            case ItemId::Snow_Block:
            case ItemId::Sandstone:
            case ItemId::Clay_Block:
            case ItemId::Hardened_Clay:
            case ItemId::Stained_Clay:
                break;
            default:
                return std::nullopt;  // a canopy, a trunk, a cactus, ice or anything built
        }
        // Open sky over it: grass, a flower or a snow cover at the feet, and nothing else, wet or dry.
        for (int y = h + 1; y < 128; ++y) {
            const BlockData cell = column->GetBlock(x, y, z);
            const ItemId id = cell.GetItemId();
            if (id == ItemId::Air) continue;
            if (y == h + 1 && !column->IsCollider(cell) && id != ItemId::Flowing_Water &&
                id != ItemId::Flowing_Lava && id != ItemId::Vines)
                continue;
            return std::nullopt;
        }
        return h;
    };
    auto open = [&](int bx, int bz) {
        // The village's houses go up once their columns are in the world, over the ground round them
        // too: the spawn keeps clear of every village column within a house's breadth.
        for (int dx = -kVillageClearance; dx <= kVillageClearance; dx += 4)
            for (int dz = -kVillageClearance; dz <= kVillageClearance; dz += 4)
                if (terrain.IsVillage({bx + dx, bz + dz})) return false;
        const std::optional<int> ground = surface(bx, bz);
        if (!ground) return false;
        for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const std::optional<int> side = surface(bx + dx, bz + dz);
            if (!side || std::abs(*side - *ground) > 1) return false;
        }
        return true;
    };
    // A square spiral of 4-block steps outward from the start: the first dry column on open ground wins,
    // and when too many chunks have been populated for it, the first dry column from then on.
    std::optional<Vector3i> firstDry;
    for (int ring = 0; ring < 400; ++ring)
        for (int i = -ring; i <= ring; ++i)
            for (const auto& [dx, dz] :
                 {std::pair{i, -ring}, std::pair{ring, i}, std::pair{-i, ring}, std::pair{-ring, -i}}) {
                const int bx = startX + dx * 4, bz = startZ + dz * 4;
                if (!dry(bx, bz)) continue;
                if (populated.size() >= kMostPopulated) return firstDry.value_or(Vector3i{bx, 126, bz});
                if (open(bx, bz)) return {bx, 126, bz};
                if (!firstDry) firstDry = Vector3i{bx, 126, bz};
            }
    if (firstDry) return *firstDry;
    return {startX > 0 ? startX : 1024, 126, startZ > 0 ? startZ : 1024};
}

}  // namespace vm::gen
