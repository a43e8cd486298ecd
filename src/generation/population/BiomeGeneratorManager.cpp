/*
 * Owns what populates one world and hands it out: step generators made with the manager, biome and
 * sub-biome generators made on first use, and one `Biome` driver per pair. `GetBiome` fills a slot
 * from the pool service or makes a bare driver, and the driver's `Init` comes back here for the
 * pair's two generators. `ChooseBiomes` turns a chunk's height and climate maps into the ids that
 * `GetBiome` takes.
 */
#include "generation/population/BiomeGeneratorManager.h"

#include <stdexcept>

#include "core/pool/IPoolManager.h"
#include "core/services/ServiceLocator.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/Biome.h"
#include "generation/population/CaveGenerator.h"
#include "generation/population/LavaGenerator.h"
#include "generation/population/ResourcesGenerator.h"
#include "generation/population/WaterGenerator.h"
#include "generation/population/features/FeatureGenerators.h"
#include "generation/villages/VillageGenerator.h"

namespace vm::gen {

// The step generators receive a manager still under construction: members declared after them,
// such as the feature pointer and the chance table, are not set up yet, so their constructors must
// not read these. The noise is kept by reference and must outlive the manager.
BiomeGeneratorManager::BiomeGeneratorManager(const NoiseGenManager& noise, GenerationWorldType worldType,
                                             int64_t worldSeed, int32_t dataVersion)
    : _noise(noise),
      _worldType(worldType),
      _dataVersion(dataVersion),
      _biomeSet(worldType, &noise),
      _water(std::make_unique<WaterGenerator>(*this)),
      _cave(std::make_unique<CaveGenerator>(*this)),
      _lava(std::make_unique<LavaGenerator>(*this, worldSeed)),
      _lavaNether(std::make_unique<LavaGeneratorNether>(*this)),
      _resources(std::make_unique<ResourcesGenerator>(*this)),
      _localChance(16 * 128 * 16) {
    _biomeSet.BuildFromMap();
    // The chunk-local decoration chance repeats in every chunk, so it is worked out once per world.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                _localChance[(y * 16 + x) * 16 + z] = noise.Decoration().GetDecorationChance(x, y, z);
}

namespace {
IPoolManager* Pools() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->PoolManager() : nullptr;
}
}  // namespace

BiomeGeneratorManager::~BiomeGeneratorManager() {
    // The world's drivers go back to the pool service for the next world.
    IPoolManager* pools = Pools();
    // Without a pool service the drivers are destroyed with their array, which is declared last
    // and so goes before the generators they refer to.
    for (auto& biome : _biomes)
        if (biome && pools) pools->Put(std::move(biome));
}

void BiomeGeneratorManager::SetVillages(std::unique_ptr<VillageGenerator> village) {
    _ownedVillage = std::move(village);
    _village = _ownedVillage.get();
}

Biome& BiomeGeneratorManager::GetBiome(BiomeId biome, SubBiomeId subBiome) {
    // Taiga (3) with SnowyTaiga (2) has key 3 * 5 + 2 = 17. `_biomesLock` is held while `Init`
    // takes `_generatorsLock`, so code holding the second must not ask for the first.
    const int key = static_cast<int>(biome) * kSubBiomeIdCount + static_cast<int>(subBiome);
    std::lock_guard lock(_biomesLock);
    auto& slot = _biomes.at(static_cast<size_t>(key));
    if (!slot) {
        IPoolManager* pools = Pools();
        std::unique_ptr<Biome> made = pools ? pools->GetBiome() : nullptr;
        if (!made) made = std::make_unique<Biome>();
        made->SetManager(*this);
        made->Init(biome, subBiome);
        // Stored after `Init` has succeeded, so an exception leaves the slot empty for the next
        // call.
        slot = std::move(made);
    }
    return *slot;
}

namespace {
// The slot of `id` in `slots`, filled by `make` on first use under `lock`.
template <typename Generator, std::size_t N, typename Id, typename Make>
const Generator& MadeOnFirstUse(std::mutex& lock, std::array<std::unique_ptr<Generator>, N>& slots, Id id,
                                Make make, const char* name) {
    const int i = static_cast<int>(id);
    if (i < 0 || i >= static_cast<int>(N)) throw std::out_of_range(name);
    std::lock_guard hold(lock);
    auto& slot = slots[static_cast<size_t>(i)];
    // Made while the lock is held, so two threads cannot both make it; the slot owns the object by
    // pointer, and the reference stays good for the manager's life.
    if (!slot) slot = make(id);
    return *slot;
}
}  // namespace

const BiomeGeneratorBase& BiomeGeneratorManager::GetBiomeGenerator(BiomeId id) const {
    return MadeOnFirstUse(_generatorsLock, _generators, id, MakeBiomeGenerator, "biomeId");
}

const SubBiomeGeneratorBase& BiomeGeneratorManager::GetSubBiomeGenerator(SubBiomeId id) const {
    return MadeOnFirstUse(_generatorsLock, _subGenerators, id, MakeSubBiomeGenerator, "subBiomeId");
}

// Returns a generator, not a block id. Height and elevation are passed as 0, so the dimension and
// climate alone decide.
const BiomeGeneratorBase& BiomeGeneratorManager::GetBlockIdByHeight(DimensionType dimension, int temperature,
                                                                    int humidity) const {
    return GetBiomeGenerator(_biomeSet.GetBiomeId(dimension, temperature, humidity, 0, 0));
}

BiomeGeneratorManager::ChunkBiomes BiomeGeneratorManager::ChooseBiomes(
    Chunk2i chunk, const std::array<std::array<int32_t, 16>, 16>& height,
    const std::array<std::array<int32_t, 16>, 16>& temperature,
    const std::array<std::array<int32_t, 16>, 16>& humidity) const {
    int avgHeight, elevation, avgTemperature, avgHumidity, unused;
    BiomeSet::GetHeightMapParameters(height, avgHeight, elevation);
    BiomeSet::GetHeightMapParameters(temperature, avgTemperature, unused);
    BiomeSet::GetHeightMapParameters(humidity, avgHumidity, unused);
    ChunkBiomes result{};
    result.biome = _biomeSet.GetBiomeId(chunk.Dimension, avgTemperature, avgHumidity, avgHeight, elevation);
    result.subBiome =
        _biomeSet.GetSubBiomeId(result.biome, avgTemperature, avgHumidity, avgHeight, elevation, chunk);
    // Columns are judged by their own height and climate but share the chunk's elevation. In the
    // Nether they are Hell regardless, while the chunk's biome above still comes from the table.
    // Column (2, 5) is at index 37.
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z)
            result.columns[x * 16 + z] = chunk.Dimension == DimensionType::Nether
                                             ? BiomeId::Hell
                                             : _biomeSet.GetBiomeId(chunk.Dimension, temperature[x][z],
                                                                    humidity[x][z], height[x][z], elevation);
    return result;
}

}  // namespace vm::gen
