/*
 * Fills a new chunk with ground, water, caves and surface features for one pair of biomes.
 * `Biome::Generate` holds the process-wide lock, lets the main biome lay the ground, runs the
 * middle steps in endless worlds and then hands the chunk to its `BiomeDecorator`. The decorator
 * turns feature counts into intervals once, when it is constructed, and tests one noise value per
 * column against them. `SetManager` must come before `Init`, and `Init` before `Generate`, because
 * the generators and the decorator all hang on the manager.
 */
#include "generation/population/Biome.h"

#include <cmath>
#include <stdexcept>

#include "blocks/BlockDatas.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/BiomeKinds.h"
#include "generation/population/CaveGenerator.h"
#include "generation/population/LavaGenerator.h"
#include "generation/population/PopulationChunk.h"
#include "generation/population/ResourcesGenerator.h"
#include "generation/population/WaterGenerator.h"
#include "generation/population/features/FeatureGenerators.h"
#include "generation/villages/VillageGenerator.h"

namespace vm::gen {

namespace {
using S = SurfaceDecorativeItems;

// The order in which features are offered to each column; guaranteed kinds carry a missed hit on.
struct DecorationStep {
    S item;
    bool guaranteed;
};
// Each of the 28 kinds appears once. The order has no bearing on which interval a value hits, as
// the intervals do not overlap, but it decides which feature tries first when several guaranteed
// kinds are owed at one column.
constexpr DecorationStep kDecorationOrder[] = {
    {S::Cactus, false},        {S::StandardTree, true},     {S::BirchTree, true},
    {S::DarkOakTree, true},    {S::NormalSpruceTree, true}, {S::SavannaTree, true},
    {S::JungleTree, true},     {S::SmallJungleTree, true},  {S::MossStones, false},
    {S::OakSapling, false},    {S::SpruceSapling, false},   {S::BirchSapling, false},
    {S::JungleSapling, false}, {S::AcaciaSapling, false},   {S::DarkOakSapling, false},
    {S::TallGrass, false},     {S::TallGrassWarm, false},   {S::Sunflower, false},
    {S::Flowers, false},       {S::ExtendedFlowers, false}, {S::Fern, false},
    {S::DoubleFern, false},    {S::DeadBush, false},        {S::SugarCanes, false},
    {S::Melons, false},        {S::Pumpkins, false},        {S::Mushroom, false},
    {S::Fire, true},
};
}  // namespace

std::mutex& Biome::Lock() {
    static std::mutex lock;
    return lock;
}

BiomeDecorator::BiomeDecorator(const BiomeGeneratorManager& manager, const BiomeGeneratorBase& biomeGenerator,
                               const SubBiomeGeneratorBase& subBiomeGenerator)
    : _manager(manager), _biomeGenerator(biomeGenerator), _subBiomeGenerator(subBiomeGenerator) {
    _isSnowy = _subBiomeGenerator.IsSnowy.value_or(_biomeGenerator.IsSnowy);
    auto& p = _surfaceItemsChance[0];
    float sum = 0;
    for (int i = 0; i < 28; ++i) {
        p[i] = _biomeGenerator.SurfaceItemsPerChunk[i] * (1.0f / 256);  // a chunk has 256 columns
        // A negative count means the sub-biome leaves the feature alone, so 0 is a real override:
        // SnowyTaiga's 0 for Fern removes the 12 that Taiga would scatter.
        if (_subBiomeGenerator.SurfaceItemsPerChunk[i] >= 0)
            p[i] = _subBiomeGenerator.SurfaceItemsPerChunk[i] * (1.0f / 256);
        sum += p[i];
    }
    // Chances that would exceed one hit per column are scaled down together.
    const float a = sum > 1 ? 1 / sum : 1;
    // The intervals are laid end to end in enum order. For Desert with the default sub-biome,
    // Cactus gets [0, 1/256) and DeadBush [1/256, 1.2/256); a kind with count 0 gets an empty
    // interval that no value hits.
    float total = 0;
    for (int i = 0; i < 28; ++i) {
        _surfaceItemsChance[1][i] = total;
        _surfaceItemsChance[2][i] = total + a * p[i];
        total = _surfaceItemsChance[2][i];
    }
}

Biome::~Biome() = default;

void Biome::Init(gen::BiomeId biome, gen::SubBiomeId subBiome) {
    if (_manager == nullptr) throw std::logic_error("a biome is set up only for a world");
    _biome = biome;
    _subBiome = subBiome;
    _mainBiomeGenerator = &_manager->GetBiomeGenerator(biome);
    _subBiomeGenerator = &_manager->GetSubBiomeGenerator(subBiome);
    // The decorator keeps references to the manager and both generators, so it is made after they
    // are looked up, and a repeated `Init` replaces it.
    _decorator = std::make_unique<BiomeDecorator>(*_manager, *_mainBiomeGenerator, *_subBiomeGenerator);
}

void Biome::OnPutToPool() {
    // The decorator goes first, since it refers to the world's generators; after this, `Init`
    // throws until `SetManager` names a world again.
    _decorator.reset();
    _mainBiomeGenerator = nullptr;
    _subBiomeGenerator = nullptr;
    _manager = nullptr;
    _biome = gen::BiomeId::Default;
    _subBiome = gen::SubBiomeId::Default;
}

WaterGenerator& Biome::Water() const {
    return _manager->GetWaterGenerator();
}
CaveGenerator& Biome::Cave() const {
    return _manager->GetCaveGenerator();
}
LavaGenerator& Biome::Lava() const {
    return _manager->GetLavaGenerator();
}
LavaGeneratorNether& Biome::NetherLava() const {
    return _manager->GetNetherLavaGenerator();
}
ResourcesGenerator& Biome::Resources() const {
    return _manager->GetResourcesGenerator();
}
VillageGenerator* Biome::Village() const {
    return _manager->Villages();
}

bool Biome::Generate(PopulationChunk& chunk) {
    std::lock_guard lock(Lock());
    // Every world is populated by these steps: there is no other population path to fall back on.
    _mainBiomeGenerator->Generate(*_manager, chunk);
    // Other world types go straight from the base blocks to decoration. The repeated checks let a
    // chunk that was given back stop at the next step boundary; blocks already written are not
    // undone here.
    if (_manager->WorldType() == GenerationWorldType::Endless) {
        const bool upper = chunk.Dimension() == DimensionType::Upper;
        if (chunk.IsGivenBack()) return false;
        // Shores follow the biome's own snow cover: a snowy sub-biome still gets its sand.
        if (upper) Water().GenerateWaterBlocks(chunk, _mainBiomeGenerator->IsSnowy);
        if (chunk.IsGivenBack()) return false;
        Cave().FillWorms(chunk);
        Cave().DigCaves(chunk);
        if (chunk.IsGivenBack()) return false;
        if (upper)
            Lava().GenerateLava(chunk);
        else
            NetherLava().GenerateLava(chunk);
        if (chunk.IsGivenBack()) return false;
        if (VillageGenerator* villages = Village())
            villages->GenerateVillage(chunk, *this, _manager->Noise());
        if (chunk.IsGivenBack()) return false;
        Resources().GenerateResources(chunk);
    }
    if (chunk.IsGivenBack()) return false;
    Decorate(chunk);
    return true;
}

void Biome::Decorate(PopulationChunk& chunk) {
    Decorator().Decorate(chunk);
}

void BiomeDecorator::Decorate(PopulationChunk& chunk) {
    const NoiseGenManager& noise = _manager.Noise();
    const Chunk2i pos = chunk.WorldPos();
    if (_surfaceItemsGenerators[0] == nullptr) {
        for (size_t i = 0; i < _surfaceItemsGenerators.size(); ++i)
            _surfaceItemsGenerators[i] =
                &_manager.Features().GetFeatureGenerator(static_cast<SurfaceDecorativeItems>(i));
    }
    // One decorator serves all chunks of its pair, so a tree still owed by the last chunk must be
    // forgotten here.
    ResetDecorator();
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            const int y = chunk.GetHeight(x, z) + 1;
            const float rnd = noise.Decoration().GetDecorationChance(pos.Pos.x + x, y, pos.Pos.z + z);
            for (const DecorationStep& step : kDecorationOrder)
                GenerateItems(step.item, chunk, x, y, z, rnd, step.guaranteed);
            DecorateWater(chunk, x, z);
        }
    }
    // Snow comes last so that it also settles on the features placed above the ground.
    if (_isSnowy) DecorateBySnowCover(chunk);
}

void BiomeDecorator::GenerateItems(SurfaceDecorativeItems item, PopulationChunk& chunk, int x, int y, int z,
                                   float rnd, bool guarantee) {
    const auto i = static_cast<size_t>(item);
    const bool hit = rnd >= _surfaceItemsChance[1][i] && rnd < _surfaceItemsChance[2][i];
    // A guaranteed kind that hit but did not fit is tried at each following column, whatever that
    // column's value, until it is placed. The debt is one flag, so two misses in a row still owe a
    // single feature.
    if (!hit && !(guarantee && _surfaceGuarantee[i])) return;
    const bool placed = _surfaceItemsGenerators[i]->GenerateFeature(chunk, {x, y, z});
    if (guarantee) _surfaceGuarantee[i] = !placed;
}

// The column's own biome counts here, not the pair the decorator was made for. With a water height
// of 62, ground at 60 gets swamp water and ground at 59 keeps its block.
void BiomeDecorator::DecorateWater(PopulationChunk& chunk, int x, int z) {
    const int w = chunk.WaterHeight();
    if (chunk.GetBlockId(x, w, z) == ItemId::Flowing_Water && chunk.ColumnBiome(x, z) == BiomeId::Swamp &&
        w - chunk.GetHeight(x, z) <= 2)
        chunk.SetBlock(x, w, z, BlockDatas::WaterBlockSwamp);
}

// Each non-air cell found restarts the search window. From ground at 60 the cells 61 to 89 are
// looked at; leaves at 65 move the end to 95, so the search goes on to 94. Water over the ground
// counts too, which is how the result can be a water surface.
int BiomeDecorator::GetHeightForSnow(const PopulationChunk& chunk, int x, int z) {
    int h = chunk.GetHeight(x, z);
    for (int i = h + 1, end = h + 30; i < end && i <= 127; ++i)
        if (chunk.GetBlockId(x, i, z) != ItemId::Air) {
            h = i;
            end = i + 30;
        }
    return h;
}

// Snow_Block is refused, so ground that is already snow gets no thin layer on top.
bool BiomeDecorator::IsBlockValidForSnowCover(const PopulationChunk& chunk, BlockData b) {
    const ItemId id = b.GetItemId();
    if (id == ItemId::Flowing_Water || id == ItemId::Flowing_Lava || id == ItemId::Air ||
        id == ItemId::Snow_Block)
        return false;
    return chunk.IsRegularCube(b) && chunk.IsCollider(b);
}

// The cell at `h` is not tested, as the caller already knows it is water. The result is therefore
// true for water at least four cells deep, which the snow step leaves unfrozen.
bool BiomeDecorator::IsDeepWater(const PopulationChunk& chunk, int x, int h, int z) {
    return chunk.GetBlockId(x, h - 1, z) == ItemId::Flowing_Water &&
           chunk.GetBlockId(x, h - 2, z) == ItemId::Flowing_Water &&
           chunk.GetBlockId(x, h - 3, z) == ItemId::Flowing_Water;
}

void BiomeDecorator::DecorateBySnowCover(PopulationChunk& chunk) {
    using namespace BlockDatas;
    const NoiseGenManager& noise = _manager.Noise();
    const Chunk2i pos = chunk.WorldPos();
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            const int h = GetHeightForSnow(chunk, x, z);
            const BlockData b = chunk.GetBlock(x, h, z);
            if (IsBlockValidForSnowCover(chunk, b)) {
                chunk.SetBlock(x, h + 1, z, SnowBlockThin);
                if (b.GetItemId() == ItemId::Grass_Block && b.DecorId() == 0)
                    chunk.SetBlock(x, h, z, GrassBlockSnow);
            } else if (b.GetItemId() == ItemId::Flowing_Water) {
                if (!IsDeepWater(chunk, x, h, z) && !noise.Terrain().IsRiver(pos.Pos.x + x, pos.Pos.z + z))
                    chunk.SetBlock(x, h, z, IceBlock);
            }
        }
    }
}

}  // namespace vm::gen
