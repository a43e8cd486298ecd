#pragma once
#include <array>
#include <memory>
#include <mutex>

#include "core/math/Chunk2i.h"
#include "generation/population/BiomeKinds.h"
#include "generation/population/BiomeSet.h"

namespace vm::gen {

class NoiseGenManager;
class PopulationChunk;
class WaterGenerator;
class CaveGenerator;
class LavaGenerator;
class LavaGeneratorNether;
class ResourcesGenerator;
class FeatureGeneratorManager;
class Biome;
class VillageGenerator;

/// The population services of one open world: the biome table, the shared water, cave, lava and ore
/// generators and one `Biome` per pair of biome and sub-biome. Made after the noise layers when a world
/// opens and kept while it is played; the feature generators are made after it by the same owner and
/// joined with `SetFeatures` before the first chunk is populated. `Biome::Generate` serialises all
/// population with one lock, so the generators may keep per-call scratch state.
class BiomeGeneratorManager {
  public:
    BiomeGeneratorManager(const NoiseGenManager& noise, GenerationWorldType worldType, int64_t worldSeed,
                          int32_t dataVersion = 3);
    ~BiomeGeneratorManager();

    const NoiseGenManager& Noise() const { return _noise; }
    BiomeSet& Biomes() { return _biomeSet; }
    const BiomeSet& Biomes() const { return _biomeSet; }
    GenerationWorldType WorldType() const { return _worldType; }
    int32_t DataVersion() const { return _dataVersion; }

    WaterGenerator& GetWaterGenerator() { return *_water; }
    CaveGenerator& GetCaveGenerator() { return *_cave; }
    LavaGenerator& GetLavaGenerator() { return *_lava; }
    LavaGeneratorNether& GetNetherLavaGenerator() { return *_lavaNether; }
    ResourcesGenerator& GetResourcesGenerator() { return *_resources; }
    /// The trees and plants; set once, before population starts.
    const FeatureGeneratorManager& Features() const { return *_features; }
    void SetFeatures(const FeatureGeneratorManager& features) { _features = &features; }
    /// The village builder of an endless world; set once before population starts, either owned here
    /// or lent by an owner that outlives this manager.
    VillageGenerator* Villages() { return _village; }
    void SetVillages(std::unique_ptr<VillageGenerator> village);
    void SetVillages(VillageGenerator* village) { _village = village; }

    /// The population driver of a biome pair, made on first use.
    Biome& GetBiome(BiomeId biome, SubBiomeId subBiome);

    /// This world's generator of a biome and of a sub-biome, made on first use and kept; an id outside
    /// the enumerations throws std::out_of_range. Any thread.
    const BiomeGeneratorBase& GetBiomeGenerator(BiomeId id) const;
    const SubBiomeGeneratorBase& GetSubBiomeGenerator(SubBiomeId id) const;

    /// The decoration chance at a chunk-local cell, tabled once: it depends on the seed alone.
    float LocalDecorationChance(int x, int y, int z) const { return _localChance[(y * 16 + x) * 16 + z]; }

    /// The generator whose top and main cells a column of the given climate takes.
    const BiomeGeneratorBase& GetBlockIdByHeight(DimensionType dimension, int temperature,
                                                 int humidity) const;

    /// Chooses a chunk's biome and sub-biome from its maps, as new chunks get them.
    struct ChunkBiomes {
        BiomeId biome;
        SubBiomeId subBiome;
        std::array<BiomeId, 256> columns;  // index x * 16 + z
    };
    ChunkBiomes ChooseBiomes(Chunk2i chunk, const std::array<std::array<int32_t, 16>, 16>& height,
                             const std::array<std::array<int32_t, 16>, 16>& temperature,
                             const std::array<std::array<int32_t, 16>, 16>& humidity) const;

  private:
    const NoiseGenManager& _noise;
    GenerationWorldType _worldType;
    int32_t _dataVersion;
    BiomeSet _biomeSet;
    std::unique_ptr<WaterGenerator> _water;
    std::unique_ptr<CaveGenerator> _cave;
    std::unique_ptr<LavaGenerator> _lava;
    std::unique_ptr<LavaGeneratorNether> _lavaNether;
    std::unique_ptr<ResourcesGenerator> _resources;
    const FeatureGeneratorManager* _features = nullptr;
    std::unique_ptr<VillageGenerator> _ownedVillage;
    VillageGenerator* _village = nullptr;
    std::vector<float> _localChance;
    mutable std::mutex _generatorsLock;
    mutable std::array<std::unique_ptr<BiomeGeneratorBase>, kBiomeIdCount> _generators;
    mutable std::array<std::unique_ptr<SubBiomeGeneratorBase>, kSubBiomeIdCount> _subGenerators;
    std::mutex _biomesLock;
    std::array<std::unique_ptr<Biome>, kBiomeIdCount * kSubBiomeIdCount> _biomes;
};

}  // namespace vm::gen
