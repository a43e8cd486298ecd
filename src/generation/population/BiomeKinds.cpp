#include "generation/population/BiomeKinds.h"

#include <stdexcept>

#include "blocks/BlockDatas.h"

namespace vm::gen {

namespace {

using S = SurfaceDecorativeItems;

struct Count {
    S item;
    float perChunk;
};

std::array<float, kSurfaceItemCount> Counts(std::initializer_list<Count> counts, float fill) {
    std::array<float, kSurfaceItemCount> a;
    a.fill(fill);
    for (const Count& c : counts) a[static_cast<int>(c.item)] = c.perChunk;
    return a;
}

const std::array<BiomeKind, kBiomeIdCount>& Kinds() {
    using namespace BlockDatas;
    static const std::array<BiomeKind, kBiomeIdCount> kinds = {{
        {BiomeId::Default, GrassBlock, DirtBlock, false, Counts({}, 0)},
        {BiomeId::Tundra, BlockData(ItemId::Snow_Block, 0), BlockData(ItemId::Snow_Block, 0), true,
         Counts({}, 0)},
        {BiomeId::Desert, SandBlock, SandBlock, false, Counts({{S::Cactus, 1}, {S::DeadBush, 0.2f}}, 0)},
        {BiomeId::Taiga, PodzolBlock, DirtBlock, false,
         Counts({{S::NormalSpruceTree, 5},
                 {S::Fern, 12},
                 {S::DoubleFern, 5},
                 {S::TallGrass, 5},
                 {S::MossStones, 1},
                 {S::DeadBush, 0.5f},
                 {S::Mushroom, 10}},
                0)},
        {BiomeId::Savanna, GrassBlockWarm, DirtBlock, false,
         Counts({{S::TallGrassWarm, 50}, {S::SavannaTree, 0.3f}, {S::Pumpkins, 0.1f}}, 0)},
        {BiomeId::RainForest, GrassBlock, DirtBlock, false,
         Counts({{S::TallGrass, 60},
                 {S::JungleTree, 10},
                 {S::SmallJungleTree, 10},
                 {S::SugarCanes, 30},
                 {S::Melons, 0.4f},
                 {S::Mushroom, 10}},
                0)},
        {BiomeId::GrassDesert, GrassBlock, DirtBlock, false,
         Counts({{S::TallGrass, 5}, {S::Sunflower, 5}, {S::Flowers, 6}, {S::ExtendedFlowers, 3}}, 0)},
        {BiomeId::HotGrassDesert, GrassBlockWarm, DirtBlock, false,
         Counts({{S::TallGrassWarm, 30}, {S::Sunflower, 2}, {S::Flowers, 2.6f}, {S::ExtendedFlowers, 1}}, 0)},
        {BiomeId::Forest, GrassBlock, DirtBlock, false,
         Counts({{S::StandardTree, 3},
                 {S::BirchTree, 1},
                 {S::DarkOakTree, 0.5f},
                 {S::TallGrass, 4},
                 {S::Sunflower, 0.6f},
                 {S::Flowers, 0.6f},
                 {S::ExtendedFlowers, 0.6f}},
                0)},
        {BiomeId::Swamp, GrassBlock, DirtBlock, false,
         Counts({{S::TallGrass, 10},
                 {S::JungleTree, 5},
                 {S::SmallJungleTree, 15},
                 {S::DeadBush, 0.1f},
                 {S::SugarCanes, 30},
                 {S::Melons, 0.4f},
                 {S::Mushroom, 10}},
                0)},
        {BiomeId::Flat, GrassBlock, DirtBlock, false,
         Counts({{S::TallGrass, 1}, {S::Sunflower, 1}, {S::Flowers, 0.2f}, {S::ExtendedFlowers, 0.1f}}, 0)},
        {BiomeId::Hell, Netherrack, Netherrack, false, Counts({{S::Mushroom, 1}, {S::Fire, 2}}, 0)},
        {BiomeId::Editor, GrassBlock, DirtBlock, false, Counts({}, 0)},
    }};
    return kinds;
}

const std::array<SubBiomeKind, kSubBiomeIdCount>& SubKinds() {
    static const std::array<SubBiomeKind, kSubBiomeIdCount> kinds = {{
        {SubBiomeId::Default, -1, Counts({}, -1)},
        {SubBiomeId::Flowers, -1, Counts({{S::Flowers, 7}, {S::ExtendedFlowers, 4}}, -1)},
        {SubBiomeId::SnowyTaiga, 1,
         Counts({{S::NormalSpruceTree, 1},
                 {S::Fern, 0},
                 {S::DoubleFern, 0},
                 {S::TallGrass, 0},
                 {S::MossStones, 0},
                 {S::Mushroom, 10}},
                -1)},
        {SubBiomeId::Woods, -1,
         Counts({{S::StandardTree, 2},
                 {S::BirchTree, 0.5f},
                 {S::DarkOakTree, 0},
                 {S::TallGrass, 4},
                 {S::Sunflower, 3},
                 {S::Flowers, 2},
                 {S::ExtendedFlowers, 1}},
                -1)},
        {SubBiomeId::SparseWoods, -1,
         Counts({{S::StandardTree, 0},
                 {S::BirchTree, 0},
                 {S::DarkOakTree, 0.5f},
                 {S::SavannaTree, 0.2f},
                 {S::TallGrass, 8},
                 {S::Sunflower, 0.2f},
                 {S::Flowers, 0.2f},
                 {S::ExtendedFlowers, 0.1f}},
                -1)},
    }};
    return kinds;
}

}  // namespace

const BiomeKind& GetBiomeKind(BiomeId id) {
    const int i = static_cast<int>(id);
    if (i < 0 || i >= kBiomeIdCount) throw std::out_of_range("biomeId");
    return Kinds()[i];
}

const SubBiomeKind& GetSubBiomeKind(SubBiomeId id) {
    const int i = static_cast<int>(id);
    if (i < 0 || i >= kSubBiomeIdCount) throw std::out_of_range("subBiomeId");
    return SubKinds()[i];
}

}  // namespace vm::gen
