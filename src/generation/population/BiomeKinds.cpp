#include "generation/population/BiomeKinds.h"

#include <memory>
#include <stdexcept>

#include "blocks/BlockDatas.h"

namespace vm::gen {

using S = SurfaceDecorativeItems;

BiomeGeneratorBase::BiomeGeneratorBase(BiomeId biomeId)
    : TopBlock(BlockDatas::VoidBlock), MainBlock(BlockDatas::VoidBlock), _biomeId(biomeId) {
    SurfaceItemsPerChunk.fill(0);
}

void BiomeGeneratorBase::SetItems(std::initializer_list<std::pair<SurfaceDecorativeItems, float>> counts) {
    for (const auto& [item, perChunk] : counts) SurfaceItemsPerChunk[static_cast<size_t>(item)] = perChunk;
}

SubBiomeGeneratorBase::SubBiomeGeneratorBase(SubBiomeId subBiomeId) : _subBiomeId(subBiomeId) {
    SurfaceItemsPerChunk.fill(-1);
}

void SubBiomeGeneratorBase::SetItems(std::initializer_list<std::pair<SurfaceDecorativeItems, float>> counts) {
    for (const auto& [item, perChunk] : counts) SurfaceItemsPerChunk[static_cast<size_t>(item)] = perChunk;
}

BiomeGeneratorDefault::BiomeGeneratorDefault() : BiomeGeneratorBase(BiomeId::Default) {
    TopBlock = BlockDatas::GrassBlock;
    MainBlock = BlockDatas::DirtBlock;
}

BiomeGeneratorTundra::BiomeGeneratorTundra() : BiomeGeneratorBase(BiomeId::Tundra) {
    TopBlock = MainBlock = BlockData(ItemId::Snow_Block, 0);
    IsSnowy = true;
}

BiomeGeneratorDesert::BiomeGeneratorDesert() : BiomeGeneratorBase(BiomeId::Desert) {
    TopBlock = MainBlock = BlockDatas::SandBlock;
    SetItems({{S::Cactus, 1}, {S::DeadBush, 0.2f}});
}

BiomeGeneratorTaiga::BiomeGeneratorTaiga() : BiomeGeneratorBase(BiomeId::Taiga) {
    TopBlock = BlockDatas::PodzolBlock;
    MainBlock = BlockDatas::DirtBlock;
    SetItems({{S::NormalSpruceTree, 5},
              {S::Fern, 12},
              {S::DoubleFern, 5},
              {S::TallGrass, 5},
              {S::MossStones, 1},
              {S::DeadBush, 0.5f},
              {S::Mushroom, 10}});
}

BiomeGeneratorSavanna::BiomeGeneratorSavanna() : BiomeGeneratorBase(BiomeId::Savanna) {
    TopBlock = BlockDatas::GrassBlockWarm;
    MainBlock = BlockDatas::DirtBlock;
    SetItems({{S::TallGrassWarm, 50}, {S::SavannaTree, 0.3f}, {S::Pumpkins, 0.1f}});
}

BiomeGeneratorRainforest::BiomeGeneratorRainforest() : BiomeGeneratorBase(BiomeId::RainForest) {
    TopBlock = BlockDatas::GrassBlock;
    MainBlock = BlockDatas::DirtBlock;
    SetItems({{S::TallGrass, 60},
              {S::JungleTree, 10},
              {S::SmallJungleTree, 10},
              {S::SugarCanes, 30},
              {S::Melons, 0.4f},
              {S::Mushroom, 10}});
}

BiomeGeneratorGrassDesert::BiomeGeneratorGrassDesert() : BiomeGeneratorBase(BiomeId::GrassDesert) {
    TopBlock = BlockDatas::GrassBlock;
    MainBlock = BlockDatas::DirtBlock;
    SetItems({{S::TallGrass, 5}, {S::Sunflower, 5}, {S::Flowers, 6}, {S::ExtendedFlowers, 3}});
}

BiomeGeneratorHotGrassDesert::BiomeGeneratorHotGrassDesert() : BiomeGeneratorBase(BiomeId::HotGrassDesert) {
    TopBlock = BlockDatas::GrassBlockWarm;
    MainBlock = BlockDatas::DirtBlock;
    SetItems({{S::TallGrassWarm, 30}, {S::Sunflower, 2}, {S::Flowers, 2.6f}, {S::ExtendedFlowers, 1}});
}

BiomeGeneratorForest::BiomeGeneratorForest() : BiomeGeneratorBase(BiomeId::Forest) {
    TopBlock = BlockDatas::GrassBlock;
    MainBlock = BlockDatas::DirtBlock;
    SetItems({{S::StandardTree, 3},
              {S::BirchTree, 1},
              {S::DarkOakTree, 0.5f},
              {S::TallGrass, 4},
              {S::Sunflower, 0.6f},
              {S::Flowers, 0.6f},
              {S::ExtendedFlowers, 0.6f}});
}

BiomeGeneratorSwamp::BiomeGeneratorSwamp() : BiomeGeneratorBase(BiomeId::Swamp) {
    TopBlock = BlockDatas::GrassBlock;
    MainBlock = BlockDatas::DirtBlock;
    SetItems({{S::TallGrass, 10},
              {S::JungleTree, 5},
              {S::SmallJungleTree, 15},
              {S::DeadBush, 0.1f},
              {S::SugarCanes, 30},
              {S::Melons, 0.4f},
              {S::Mushroom, 10}});
}

BiomeGeneratorFlat::BiomeGeneratorFlat() : BiomeGeneratorBase(BiomeId::Flat) {
    TopBlock = BlockDatas::GrassBlock;
    MainBlock = BlockDatas::DirtBlock;
    SetItems({{S::TallGrass, 1}, {S::Sunflower, 1}, {S::Flowers, 0.2f}, {S::ExtendedFlowers, 0.1f}});
}

BiomeGeneratorHell::BiomeGeneratorHell() : BiomeGeneratorBase(BiomeId::Hell) {
    TopBlock = MainBlock = BlockDatas::Netherrack;
    SetItems({{S::Mushroom, 1}, {S::Fire, 2}});
}

BiomeGeneratorEditor::BiomeGeneratorEditor() : BiomeGeneratorBase(BiomeId::Editor) {
    TopBlock = BlockDatas::GrassBlock;
    MainBlock = BlockDatas::DirtBlock;
}

SubBiomeGeneratorDefault::SubBiomeGeneratorDefault() : SubBiomeGeneratorBase(SubBiomeId::Default) {}

SubBiomeGeneratorFlowers::SubBiomeGeneratorFlowers() : SubBiomeGeneratorBase(SubBiomeId::Flowers) {
    SetItems({{S::Flowers, 7}, {S::ExtendedFlowers, 4}});
}

SubBiomeGeneratorSnowyTaiga::SubBiomeGeneratorSnowyTaiga() : SubBiomeGeneratorBase(SubBiomeId::SnowyTaiga) {
    IsSnowy = true;
    SetItems({{S::NormalSpruceTree, 1},
              {S::Fern, 0},
              {S::DoubleFern, 0},
              {S::TallGrass, 0},
              {S::MossStones, 0},
              {S::Mushroom, 10}});
}

SubBiomeGeneratorWoods::SubBiomeGeneratorWoods() : SubBiomeGeneratorBase(SubBiomeId::Woods) {
    SetItems({{S::StandardTree, 2},
              {S::BirchTree, 0.5f},
              {S::DarkOakTree, 0},
              {S::TallGrass, 4},
              {S::Sunflower, 3},
              {S::Flowers, 2},
              {S::ExtendedFlowers, 1}});
}

SubBiomeGeneratorSparseWoods::SubBiomeGeneratorSparseWoods()
    : SubBiomeGeneratorBase(SubBiomeId::SparseWoods) {
    SetItems({{S::StandardTree, 0},
              {S::BirchTree, 0},
              {S::DarkOakTree, 0.5f},
              {S::SavannaTree, 0.2f},
              {S::TallGrass, 8},
              {S::Sunflower, 0.2f},
              {S::Flowers, 0.2f},
              {S::ExtendedFlowers, 0.1f}});
}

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

const BiomeGeneratorBase& GetBiomeGenerator(BiomeId id) {
    static const auto generators = [] {
        std::array<std::unique_ptr<BiomeGeneratorBase>, kBiomeIdCount> all;
        for (int i = 0; i < kBiomeIdCount; ++i) all[i] = MakeBiomeGenerator(static_cast<BiomeId>(i));
        return all;
    }();
    const int i = static_cast<int>(id);
    if (i < 0 || i >= kBiomeIdCount) throw std::out_of_range("biomeId");
    return *generators[i];
}

const SubBiomeGeneratorBase& GetSubBiomeGenerator(SubBiomeId id) {
    static const auto generators = [] {
        std::array<std::unique_ptr<SubBiomeGeneratorBase>, kSubBiomeIdCount> all;
        for (int i = 0; i < kSubBiomeIdCount; ++i) all[i] = MakeSubBiomeGenerator(static_cast<SubBiomeId>(i));
        return all;
    }();
    const int i = static_cast<int>(id);
    if (i < 0 || i >= kSubBiomeIdCount) throw std::out_of_range("subBiomeId");
    return *generators[i];
}

}  // namespace vm::gen
