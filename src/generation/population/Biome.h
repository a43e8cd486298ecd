#pragma once
#include <array>
#include <memory>
#include <mutex>

#include "blocks/BlockData.h"
#include "core/pool/ObjectPool.h"
#include "generation/population/BiomeIds.h"

namespace vm::gen {

class BiomeGeneratorManager;
class PopulationChunk;
class BiomeGeneratorBase;
class SubBiomeGeneratorBase;
class BaseFeatureGenerator;
class WaterGenerator;
class CaveGenerator;
class LavaGenerator;
class LavaGeneratorNether;
class ResourcesGenerator;
class VillageGenerator;

/// Puts the surface features on a new chunk for one pair of biome and sub-biome, recolours shallow
/// swamp water and, in snowy biomes, lays snow and freezes still water. The sub-biome's counts replace
/// the biome's; the expected counts per chunk become one interval per feature in [0, 1), and one noise
/// value per column selects at most one of them. A tree selected where it does not fit is carried on to
/// the next columns of the chunk until one takes it. Used under the population lock.
class BiomeDecorator {
  public:
    BiomeDecorator(const BiomeGeneratorManager& manager, const BiomeGeneratorBase& biomeGenerator,
                   const SubBiomeGeneratorBase& subBiomeGenerator);

    bool IsSnowy() const { return _isSnowy; }
    void Decorate(PopulationChunk& chunk);
    /// Offers one feature to a column; a guaranteed kind owes a missed hit to the next columns.
    void GenerateItems(SurfaceDecorativeItems item, PopulationChunk& chunk, int x, int y, int z, float rnd,
                       bool guarantee);
    void DecorateWater(PopulationChunk& chunk, int x, int z);
    void DecorateBySnowCover(PopulationChunk& chunk);
    /// The highest non-air cell above the recorded height with gaps of fewer than 30 air cells.
    static int GetHeightForSnow(const PopulationChunk& chunk, int x, int z);
    static bool IsBlockValidForSnowCover(const PopulationChunk& chunk, BlockData b);
    static bool IsDeepWater(const PopulationChunk& chunk, int x, int h, int z);
    void ResetDecorator() { _surfaceGuarantee.fill(false); }

  private:
    const BiomeGeneratorManager& _manager;
    const BiomeGeneratorBase& _biomeGenerator;
    const SubBiomeGeneratorBase& _subBiomeGenerator;
    bool _isSnowy;
    // Per feature: the chance per column, and the lower and upper bound of its interval.
    std::array<std::array<float, 28>, 3> _surfaceItemsChance{};
    std::array<bool, 28> _surfaceGuarantee{};
    // The feature generator of each kind, taken from the manager's shared ones at the first decoration
    // (the manager gets them only once population is set up).
    std::array<const BaseFeatureGenerator*, 28> _surfaceItemsGenerators{};
};

/// Populates chunks of one pair of biome and sub-biome: base blocks, water, caves, lava, ores and surface
/// decoration, one after another. One per pair in a world, shared by all its chunks: the world's manager
/// takes it from the pool service (or makes it) for the first chunk of its pair and sets it up for that
/// pair (`Init`); the pool's own are made bare and joined to a world's manager first. `Generate` runs on
/// the population worker and takes one lock for all population in the process.
class Biome final : public IPoolable {
  public:
    Biome() = default;
    explicit Biome(BiomeGeneratorManager& manager) : _manager(&manager) {}
    ~Biome() override;

    /// The world whose generators the next `Init` takes.
    void SetManager(BiomeGeneratorManager& manager) { _manager = &manager; }
    /// Takes the pair's two generators and makes the pair's own decorator.
    void Init(gen::BiomeId biome, gen::SubBiomeId subBiome);
    /// Back in the pool: lets go of the world it served.
    void OnPutToPool() override;

    gen::BiomeId BiomeId() const { return _biome; }
    gen::SubBiomeId SubBiomeId() const { return _subBiome; }
    const BiomeGeneratorBase& MainBiomeGenerator() const { return *_mainBiomeGenerator; }
    const SubBiomeGeneratorBase& SubBiomeGenerator() const { return *_subBiomeGenerator; }
    bool IsSnowy() const { return _decorator->IsSnowy(); }
    // The generators every biome shares, the manager's.
    WaterGenerator& Water() const;
    CaveGenerator& Cave() const;
    LavaGenerator& Lava() const;
    LavaGeneratorNether& NetherLava() const;
    ResourcesGenerator& Resources() const;
    /// The village builder the world was made with, if any.
    VillageGenerator* Village() const;
    /// This pair's own decorator.
    BiomeDecorator& Decorator() { return *_decorator; }

    /// Fills a new chunk whose height, climate and biome maps are set. Returns false when the chunk was
    /// given back before the steps ended (it then stays unpopulated).
    bool Generate(PopulationChunk& chunk);

    /// The decoration step, exposed for tools and tests (the base terrain is the biome generator's).
    void Decorate(PopulationChunk& chunk);

    /// One lock for all population in the process.
    static std::mutex& Lock();

  private:
    BiomeGeneratorManager* _manager = nullptr;
    gen::BiomeId _biome = gen::BiomeId::Default;
    gen::SubBiomeId _subBiome = gen::SubBiomeId::Default;
    const BiomeGeneratorBase* _mainBiomeGenerator = nullptr;
    const SubBiomeGeneratorBase* _subBiomeGenerator = nullptr;
    std::unique_ptr<BiomeDecorator> _decorator;
};

}  // namespace vm::gen
