#include "generation/population/BiomeKinds.h"

#include <memory>
#include <stdexcept>

#include "blocks/BlockDatas.h"

namespace vm::gen {

namespace {

using S = SurfaceDecorativeItems;

template <typename Id>
struct ItemCount {
    Id Kind;
    S Item;
    float PerChunk;
};

// The surface features each biome scatters, per chunk on average; features not listed have none.
constexpr ItemCount<BiomeId> kBiomeItems[] = {
    {BiomeId::Desert, S::Cactus, 1},
    {BiomeId::Desert, S::DeadBush, 0.2f},
    {BiomeId::Taiga, S::NormalSpruceTree, 5},
    {BiomeId::Taiga, S::Fern, 12},
    {BiomeId::Taiga, S::DoubleFern, 5},
    {BiomeId::Taiga, S::TallGrass, 5},
    {BiomeId::Taiga, S::MossStones, 1},
    {BiomeId::Taiga, S::DeadBush, 0.5f},
    {BiomeId::Taiga, S::Mushroom, 10},
    {BiomeId::Savanna, S::TallGrassWarm, 50},
    {BiomeId::Savanna, S::SavannaTree, 0.3f},
    {BiomeId::Savanna, S::Pumpkins, 0.1f},
    {BiomeId::RainForest, S::TallGrass, 60},
    {BiomeId::RainForest, S::JungleTree, 10},
    {BiomeId::RainForest, S::SmallJungleTree, 10},
    {BiomeId::RainForest, S::SugarCanes, 30},
    {BiomeId::RainForest, S::Melons, 0.4f},
    {BiomeId::RainForest, S::Mushroom, 10},
    {BiomeId::GrassDesert, S::TallGrass, 5},
    {BiomeId::GrassDesert, S::Sunflower, 5},
    {BiomeId::GrassDesert, S::Flowers, 6},
    {BiomeId::GrassDesert, S::ExtendedFlowers, 3},
    {BiomeId::HotGrassDesert, S::TallGrassWarm, 30},
    {BiomeId::HotGrassDesert, S::Sunflower, 2},
    {BiomeId::HotGrassDesert, S::Flowers, 2.6f},
    {BiomeId::HotGrassDesert, S::ExtendedFlowers, 1},
    {BiomeId::Forest, S::StandardTree, 3},
    {BiomeId::Forest, S::BirchTree, 1},
    {BiomeId::Forest, S::DarkOakTree, 0.5f},
    {BiomeId::Forest, S::TallGrass, 4},
    {BiomeId::Forest, S::Sunflower, 0.6f},
    {BiomeId::Forest, S::Flowers, 0.6f},
    {BiomeId::Forest, S::ExtendedFlowers, 0.6f},
    {BiomeId::Swamp, S::TallGrass, 10},
    {BiomeId::Swamp, S::JungleTree, 5},
    {BiomeId::Swamp, S::SmallJungleTree, 15},
    {BiomeId::Swamp, S::DeadBush, 0.1f},
    {BiomeId::Swamp, S::SugarCanes, 30},
    {BiomeId::Swamp, S::Melons, 0.4f},
    {BiomeId::Swamp, S::Mushroom, 10},
    {BiomeId::Flat, S::TallGrass, 1},
    {BiomeId::Flat, S::Sunflower, 1},
    {BiomeId::Flat, S::Flowers, 0.2f},
    {BiomeId::Flat, S::ExtendedFlowers, 0.1f},
    {BiomeId::Hell, S::Mushroom, 1},
    {BiomeId::Hell, S::Fire, 2},
};

// What a sub-biome sets over its biome's counts; features not listed keep the biome's.
constexpr ItemCount<SubBiomeId> kSubBiomeItems[] = {
    {SubBiomeId::Flowers, S::Flowers, 7},
    {SubBiomeId::Flowers, S::ExtendedFlowers, 4},
    {SubBiomeId::SnowyTaiga, S::NormalSpruceTree, 1},
    {SubBiomeId::SnowyTaiga, S::Fern, 0},
    {SubBiomeId::SnowyTaiga, S::DoubleFern, 0},
    {SubBiomeId::SnowyTaiga, S::TallGrass, 0},
    {SubBiomeId::SnowyTaiga, S::MossStones, 0},
    {SubBiomeId::SnowyTaiga, S::Mushroom, 10},
    {SubBiomeId::Woods, S::StandardTree, 2},
    {SubBiomeId::Woods, S::BirchTree, 0.5f},
    {SubBiomeId::Woods, S::DarkOakTree, 0},
    {SubBiomeId::Woods, S::TallGrass, 4},
    {SubBiomeId::Woods, S::Sunflower, 3},
    {SubBiomeId::Woods, S::Flowers, 2},
    {SubBiomeId::Woods, S::ExtendedFlowers, 1},
    {SubBiomeId::SparseWoods, S::StandardTree, 0},
    {SubBiomeId::SparseWoods, S::BirchTree, 0},
    {SubBiomeId::SparseWoods, S::DarkOakTree, 0.5f},
    {SubBiomeId::SparseWoods, S::SavannaTree, 0.2f},
    {SubBiomeId::SparseWoods, S::TallGrass, 8},
    {SubBiomeId::SparseWoods, S::Sunflower, 0.2f},
    {SubBiomeId::SparseWoods, S::Flowers, 0.2f},
    {SubBiomeId::SparseWoods, S::ExtendedFlowers, 0.1f},
};

/// Every count of `counts` at `unset`, then the table's rows for `kind`.
template <typename Id, std::size_t N>
void FillItems(std::array<float, kSurfaceItemCount>& counts, float unset, const ItemCount<Id> (&rows)[N],
               Id kind) {
    counts.fill(unset);
    for (const ItemCount<Id>& row : rows) {
        if (row.Kind == kind) counts[static_cast<size_t>(row.Item)] = row.PerChunk;
    }
}

}  // namespace

BiomeGeneratorBase::BiomeGeneratorBase(BiomeId biomeId, BlockData topBlock, BlockData mainBlock)
    : TopBlock(topBlock), MainBlock(mainBlock), _biomeId(biomeId) {
    FillItems(SurfaceItemsPerChunk, 0, kBiomeItems, biomeId);
}

SubBiomeGeneratorBase::SubBiomeGeneratorBase(SubBiomeId subBiomeId) : _subBiomeId(subBiomeId) {
    FillItems(SurfaceItemsPerChunk, -1, kSubBiomeItems, subBiomeId);
}

BiomeGeneratorDefault::BiomeGeneratorDefault()
    : BiomeGeneratorBase(BiomeId::Default, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorTundra::BiomeGeneratorTundra()
    : BiomeGeneratorBase(BiomeId::Tundra, BlockData(ItemId::Snow_Block, 0),
                         BlockData(ItemId::Snow_Block, 0)) {
    IsSnowy = true;
}

BiomeGeneratorDesert::BiomeGeneratorDesert()
    : BiomeGeneratorBase(BiomeId::Desert, BlockDatas::SandBlock, BlockDatas::SandBlock) {}

BiomeGeneratorTaiga::BiomeGeneratorTaiga()
    : BiomeGeneratorBase(BiomeId::Taiga, BlockDatas::PodzolBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorSavanna::BiomeGeneratorSavanna()
    : BiomeGeneratorBase(BiomeId::Savanna, BlockDatas::GrassBlockWarm, BlockDatas::DirtBlock) {}

BiomeGeneratorRainforest::BiomeGeneratorRainforest()
    : BiomeGeneratorBase(BiomeId::RainForest, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorGrassDesert::BiomeGeneratorGrassDesert()
    : BiomeGeneratorBase(BiomeId::GrassDesert, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorHotGrassDesert::BiomeGeneratorHotGrassDesert()
    : BiomeGeneratorBase(BiomeId::HotGrassDesert, BlockDatas::GrassBlockWarm, BlockDatas::DirtBlock) {}

BiomeGeneratorForest::BiomeGeneratorForest()
    : BiomeGeneratorBase(BiomeId::Forest, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorSwamp::BiomeGeneratorSwamp()
    : BiomeGeneratorBase(BiomeId::Swamp, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorFlat::BiomeGeneratorFlat()
    : BiomeGeneratorBase(BiomeId::Flat, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorHell::BiomeGeneratorHell()
    : BiomeGeneratorBase(BiomeId::Hell, BlockDatas::Netherrack, BlockDatas::Netherrack) {}

BiomeGeneratorEditor::BiomeGeneratorEditor()
    : BiomeGeneratorBase(BiomeId::Editor, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

SubBiomeGeneratorDefault::SubBiomeGeneratorDefault() : SubBiomeGeneratorBase(SubBiomeId::Default) {}

SubBiomeGeneratorFlowers::SubBiomeGeneratorFlowers() : SubBiomeGeneratorBase(SubBiomeId::Flowers) {}

SubBiomeGeneratorSnowyTaiga::SubBiomeGeneratorSnowyTaiga() : SubBiomeGeneratorBase(SubBiomeId::SnowyTaiga) {
    IsSnowy = true;
}

SubBiomeGeneratorWoods::SubBiomeGeneratorWoods() : SubBiomeGeneratorBase(SubBiomeId::Woods) {}

SubBiomeGeneratorSparseWoods::SubBiomeGeneratorSparseWoods()
    : SubBiomeGeneratorBase(SubBiomeId::SparseWoods) {}

namespace {

// Every kind is made once, in id order, the first time any is asked for; afterwards only read.
std::unique_ptr<BiomeGeneratorBase> MakeBiomeGenerator(BiomeId id) {
    switch (id) {
        case BiomeId::Default:
            return std::make_unique<BiomeGeneratorDefault>();
        case BiomeId::Tundra:
            return std::make_unique<BiomeGeneratorTundra>();
        case BiomeId::Desert:
            return std::make_unique<BiomeGeneratorDesert>();
        case BiomeId::Taiga:
            return std::make_unique<BiomeGeneratorTaiga>();
        case BiomeId::Savanna:
            return std::make_unique<BiomeGeneratorSavanna>();
        case BiomeId::RainForest:
            return std::make_unique<BiomeGeneratorRainforest>();
        case BiomeId::GrassDesert:
            return std::make_unique<BiomeGeneratorGrassDesert>();
        case BiomeId::HotGrassDesert:
            return std::make_unique<BiomeGeneratorHotGrassDesert>();
        case BiomeId::Forest:
            return std::make_unique<BiomeGeneratorForest>();
        case BiomeId::Swamp:
            return std::make_unique<BiomeGeneratorSwamp>();
        case BiomeId::Flat:
            return std::make_unique<BiomeGeneratorFlat>();
        case BiomeId::Hell:
            return std::make_unique<BiomeGeneratorHell>();
        case BiomeId::Editor:
            return std::make_unique<BiomeGeneratorEditor>();
    }
    throw std::out_of_range("biomeId");
}

std::unique_ptr<SubBiomeGeneratorBase> MakeSubBiomeGenerator(SubBiomeId id) {
    switch (id) {
        case SubBiomeId::Default:
            return std::make_unique<SubBiomeGeneratorDefault>();
        case SubBiomeId::Flowers:
            return std::make_unique<SubBiomeGeneratorFlowers>();
        case SubBiomeId::SnowyTaiga:
            return std::make_unique<SubBiomeGeneratorSnowyTaiga>();
        case SubBiomeId::Woods:
            return std::make_unique<SubBiomeGeneratorWoods>();
        case SubBiomeId::SparseWoods:
            return std::make_unique<SubBiomeGeneratorSparseWoods>();
    }
    throw std::out_of_range("subBiomeId");
}

}  // namespace

// The generators of the biomes and sub-biomes, made once for the process: they keep nothing that a
// chunk changes, so every world and thread shares them.
const BiomeGeneratorBase& GetBiomeGenerator(BiomeId id) {
    static const auto _generators = [] {
        std::array<std::unique_ptr<BiomeGeneratorBase>, kBiomeIdCount> all;
        for (int i = 0; i < kBiomeIdCount; ++i) all[i] = MakeBiomeGenerator(static_cast<BiomeId>(i));
        return all;
    }();
    const int i = static_cast<int>(id);
    if (i < 0 || i >= kBiomeIdCount) throw std::out_of_range("biomeId");
    return *_generators[i];
}

const SubBiomeGeneratorBase& GetSubBiomeGenerator(SubBiomeId id) {
    static const auto _subGenerators = [] {
        std::array<std::unique_ptr<SubBiomeGeneratorBase>, kSubBiomeIdCount> all;
        for (int i = 0; i < kSubBiomeIdCount; ++i) all[i] = MakeSubBiomeGenerator(static_cast<SubBiomeId>(i));
        return all;
    }();
    const int i = static_cast<int>(id);
    if (i < 0 || i >= kSubBiomeIdCount) throw std::out_of_range("subBiomeId");
    return *_subGenerators[i];
}

}  // namespace vm::gen
