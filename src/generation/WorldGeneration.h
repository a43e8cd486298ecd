#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Chunk2i.h"
#include "core/math/Vector3i.h"
#include "generation/population/BiomeSet.h"

namespace vm {
class Chunk;
class RandomManager;
class TileEntityManager;
struct GeneratedMaps;
}  // namespace vm

namespace vm::gen {

class NoiseGenManager;
class BiomeGeneratorManager;
class FeatureGeneratorManager;
class VillageGenerator;
class ColumnBuffer;

/// Everything that makes the terrain of one open world: its noise layers, its world map and the
/// population services. Made when a world opens, before any chunk; `LoadMap` runs once on the "hi"
/// worker, and from then on `CreateChunkMaps` and `Populate` may run on the workers.
///
/// In a game the service registry holds the noise, biome and feature managers and this works over
/// them; made from its settings alone (tools, checks) it holds its own.
class WorldGeneration {
  public:
    struct Settings {
        int64_t seed = 0;
        int32_t dataVersion = 3;
        int32_t biomeMapVersion = 3;  // names the shared biome table file
        GenerationWorldType worldType = GenerationWorldType::Endless;
        std::filesystem::path worldFolder;   // the world's folder (its stored map); empty keeps nothing
        std::filesystem::path assetsFolder;  // the built-in maps
        std::filesystem::path saveRoot;      // the shared biome table; empty keeps it in memory
    };

    /// The three managers of a world's generation, made in their order from its settings: the noise
    /// layers, then the population services over them, then the feature generators they plant with.
    struct Managers {
        std::unique_ptr<NoiseGenManager> noise;
        std::unique_ptr<BiomeGeneratorManager> biomes;
        std::unique_ptr<FeatureGeneratorManager> features;
    };
    static std::unique_ptr<NoiseGenManager> MakeNoise(const Settings& settings);
    /// An endless world builds its villages with `villages` when one is lent (it must outlive the
    /// manager), else with one of its own.
    static std::unique_ptr<BiomeGeneratorManager> MakeBiomes(const Settings& settings,
                                                             const NoiseGenManager& noise,
                                                             VillageGenerator* villages = nullptr);
    static std::unique_ptr<FeatureGeneratorManager> MakeFeatures(const NoiseGenManager& noise,
                                                                 BiomeGeneratorManager& biomes);

    /// Works over managers someone else holds; they must outlive this.
    WorldGeneration(Settings settings, NoiseGenManager& noise, BiomeGeneratorManager& biomes);
    /// Makes and holds its own managers.
    explicit WorldGeneration(Settings settings);
    ~WorldGeneration();
    WorldGeneration(const WorldGeneration&) = delete;
    WorldGeneration& operator=(const WorldGeneration&) = delete;

    /// Loads the stored map, else the built-in map of the seed, else generates one; a flat or editor
    /// world gets the uniform map. Returns a line for the log saying where the map came from.
    std::string LoadMap();
    /// Whether the map is installed. Main thread, or any thread once `ready` has been called.
    bool HasMap() const;

    /// What a background map load runs on and reports to. `progress`, `ready` and `failed` are called
    /// on the main thread, and only while this generation lives.
    struct MapLoadHooks {
        std::function<void(std::function<void()>)> onWorker;  // queues work on the "hi" worker
        std::function<void(std::function<void()>)> onMain;    // queues work on the main thread
        /// Calls `step` once a frame, the first time at once, until it returns true.
        std::function<void(std::function<bool()> step)> everyFrame;
        /// Loading-screen steps done, with the interface text of the next caption ("" keeps it).
        std::function<void(int steps, const std::string& captionKey)> progress;
        /// The map is installed and columns may be made; with a line for the log.
        std::function<void(const std::string& logLine)> ready;
        /// No map could be had; the world cannot start.
        std::function<void(const std::string& error)> failed;
    };
    /// Loads the map as `LoadMap` does without holding the main thread: the files are read on the
    /// worker, and a map that must be generated is made on the main thread over six frames. Every way
    /// reports 30 loading-screen steps in all before `ready`. The map is installed on the main thread.
    void StartMapLoad(MapLoadHooks hooks);

    NoiseGenManager& Noise() { return *_noise; }
    BiomeGeneratorManager& Biomes() { return *_biomes; }

    /// The height, ceiling, temperature and humidity of a new chunk's columns, entry [x][z].
    using Map = std::array<std::array<int32_t, 16>, 16>;
    struct ChunkMaps {
        Map height{}, ceiling{}, temperature{}, humidity{};
        bool hasCeiling = false;
    };
    ChunkMaps CreateChunkMaps(Chunk2i chunk) const;
    /// The same, in the form the world's chunk streaming takes (its map source).
    GeneratedMaps MapsFor(Chunk2i chunk) const;

    /// The world's tile entities and the game's shared chance, which cave chests, spawners and the
    /// village's doors, beds and chests go to; without them those cells are written alone. Set before
    /// the first chunk is populated and cleared before either service goes.
    void SetServices(TileEntityManager* tileEntities, RandomManager* random) {
        _tileEntities.store(tileEntities);
        _random.store(random);
    }

    /// Fills a new chunk whose maps are set: chooses its biomes, then runs every population step under the
    /// population lock. Marks the chunk populated. On the "hi" worker. Answers the side columns it wrote
    /// into (a village fence that joins a post across the border), which are marked changed too.
    std::vector<Chunk*> Populate(Chunk& chunk);

    /// A whole chunk column generated and populated in memory, away from any world (tools, checks).
    std::unique_ptr<ColumnBuffer> GenerateColumn(Chunk2i chunk) const;

    /// A dry land column for a new world's spawn, at positive coordinates near trees and the village when
    /// the map allows, whose populated ground is open: natural solid ground with nothing over it, and
    /// its four neighbours within a step of it. y is left for the caller.
    Vector3i FindSpawnColumn() const;

  private:
    WorldGeneration(Settings settings, Managers owned);

    Settings _settings;
    Managers _owned;  // empty when the managers are held elsewhere
    NoiseGenManager* _noise;
    BiomeGeneratorManager* _biomes;
    std::atomic<TileEntityManager*> _tileEntities{nullptr};
    std::atomic<RandomManager*> _random{nullptr};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // what a load under way checks
};

}  // namespace vm::gen
