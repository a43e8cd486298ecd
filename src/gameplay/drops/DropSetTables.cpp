#include "gameplay/drops/DropSetTables.h"

#include "core/RandomManager.h"
#include "gameplay/items/ItemSet.h"

#include <span>

namespace vm {

namespace {

using LT = LootType;
using FT = FortuneType;
using T = LootTable;

/// How an entry's template stack is made.
enum class Make : std::uint8_t {
    Plain,      // one unit, default parts
    Block,      // a block item, burning as its block does
    Food,       // a food part of `extra` points
    Burning,    // burning time `extra`
    Orb,        // one experience point, one per stack
    Catalogue,  // the catalogue's own definition
    BookSilk,   // the bookshelf's book, the one entry marked for silk touch
    BedBlock,   // a block item of one per stack
    Bow,        // a worn bow, its durability drawn once per drop set
};

struct Row {
    T table;
    ItemId id;
    std::uint8_t variant;
    LT type;
    FT fortune;
    std::int32_t min, max;
    float chance;
    std::int32_t expMin, expMax;
    Make make;
    int extra;
};

// Rows in the order each table rolls them; tables in the order they are built.
constexpr Row kOwnRows[] = {
    {T::RedMushroom, ItemId::Red_Mushroom, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Plain, 0},
    {T::BrownMushroom, ItemId::Brown_Mushroom, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Plain, 0},
    {T::SignItem, ItemId::Sign_item, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::Vines, ItemId::Vines, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::OakLeaves, ItemId::Apple, 0, LT::Common, FT::Additional, 1, 1, 0.005f, 0, 0, Make::Food, 4},
    {T::OakLeaves, ItemId::Sapling, 0, LT::Common, FT::Additional, 1, 1, 0.05f, 0, 0, Make::Block, 0},
    {T::SpruceLeaves, ItemId::Sapling, 1, LT::Common, FT::Additional, 1, 1, 0.05f, 0, 0, Make::Block, 0},
    {T::BirchLeaves, ItemId::Sapling, 2, LT::Common, FT::Additional, 1, 1, 0.05f, 0, 0, Make::Block, 0},
    {T::JungleLeaves, ItemId::Sapling, 3, LT::Common, FT::Additional, 1, 1, 0.05f, 0, 0, Make::Block, 0},
    {T::AcaciaLeaves, ItemId::Sapling, 4, LT::Common, FT::Additional, 1, 1, 0.05f, 0, 0, Make::Block, 0},
    {T::DarkOakLeaves, ItemId::Apple, 0, LT::Common, FT::Additional, 1, 1, 0.005f, 0, 0, Make::Food, 4},
    {T::DarkOakLeaves, ItemId::Sapling, 5, LT::Common, FT::None, 1, 1, 0.05f, 0, 0, Make::Block, 0},
    {T::Gravel, ItemId::Flint, 0, LT::Common, FT::Additional, 1, 1, 0.1f, 0, 0, Make::Plain, 0},
    {T::Gravel, ItemId::Gravel, 0, LT::Common, FT::None, 1, 1, 0.9f, 0, 0, Make::Block, 0},
    {T::Cobweb, ItemId::String, 0, LT::Common, FT::None, 1, 1, 0.042f, 0, 0, Make::Plain, 0},
    {T::Bookshelf, ItemId::Book, 0, LT::Common, FT::None, 3, 3, 1.0f, 0, 0, Make::BookSilk, 0},
    {T::Clay, ItemId::Clay, 0, LT::Common, FT::None, 4, 4, 1.0f, 0, 0, Make::Plain, 0},
    {T::Farmland, ItemId::Dirt, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::Glowstone, ItemId::Glowstone_Dust, 0, LT::Common, FT::None, 2, 4, 1.0f, 0, 0, Make::Plain, 0},
    {T::SeaLantern, ItemId::Prismarine_Crystals, 0, LT::Common, FT::None, 2, 3, 1.0f, 0, 0, Make::Plain, 0},
    {T::Dirt, ItemId::Dirt, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::SnowBlock, ItemId::Snowball, 0, LT::Common, FT::None, 4, 4, 1.0f, 0, 0, Make::Plain, 0},
    {T::CoalOre, ItemId::Coal, 0, LT::Common, FT::Multiplayer, 1, 1, 1.0f, 0, 0, Make::Burning, 1600},
    {T::CoalOre, ItemId::XpOrb, 0, LT::Experience, FT::None, 1, 1, 1.0f, 0, 2, Make::Orb, 0},
    {T::DiamondOre, ItemId::Diamond, 0, LT::Common, FT::Multiplayer, 1, 1, 1.0f, 0, 0, Make::Plain, 0},
    {T::DiamondOre, ItemId::XpOrb, 0, LT::Experience, FT::None, 1, 1, 1.0f, 3, 7, Make::Orb, 0},
    {T::EmeraldOre, ItemId::Emerald, 0, LT::Common, FT::Multiplayer, 1, 1, 1.0f, 0, 0, Make::Plain, 0},
    {T::EmeraldOre, ItemId::XpOrb, 0, LT::Experience, FT::None, 1, 1, 1.0f, 3, 7, Make::Orb, 0},
    {T::LapisLazuliOre, ItemId::Dye, 4, LT::Common, FT::Multiplayer, 4, 8, 1.0f, 0, 0, Make::Plain, 0},
    {T::LapisLazuliOre, ItemId::XpOrb, 0, LT::Experience, FT::None, 1, 1, 1.0f, 2, 5, Make::Orb, 0},
    {T::NetherQuartzOre, ItemId::Nether_Quartz, 0, LT::Common, FT::Multiplayer, 1, 1, 1.0f, 0, 0,
     Make::Catalogue, 0},
    {T::NetherQuartzOre, ItemId::XpOrb, 0, LT::Experience, FT::None, 1, 1, 1.0f, 2, 5, Make::Orb, 0},
    {T::MonsterSpawner, ItemId::XpOrb, 0, LT::Experience, FT::None, 1, 1, 1.0f, 15, 43, Make::Orb, 0},
    {T::Painting, ItemId::Painting, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::Furnace, ItemId::Furnace, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::DeadBush, ItemId::Stick, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Plain, 0},
    {T::Chest, ItemId::Chest, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::WoodenDoor, ItemId::Wooden_door, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::IronDoor, ItemId::Iron_Door, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::Bed, ItemId::Bed, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::BedBlock, 0},
    {T::Torch, ItemId::Torch, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::OakFence, ItemId::Oak_Fence, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::SpruceFence, ItemId::Oak_Fence, 1, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::BirchFence, ItemId::Oak_Fence, 2, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::JungleFence, ItemId::Oak_Fence, 3, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::AcaciaFence, ItemId::Oak_Fence, 4, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::DarkOakFence, ItemId::Oak_Fence, 5, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::Chicken, ItemId::Feather, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Plain, 0},
    {T::Chicken, ItemId::Raw_Chicken, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Food, 2},
    {T::BurningChicken, ItemId::Feather, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Plain, 0},
    {T::BurningChicken, ItemId::Cooked_Chicken, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Food, 6},
    {T::Pig, ItemId::Raw_Porkchop, 0, LT::Common, FT::None, 1, 3, 1.0f, 0, 0, Make::Food, 3},
    {T::BurningPig, ItemId::Cooked_Porkchop, 0, LT::Common, FT::None, 1, 3, 1.0f, 0, 0, Make::Food, 8},
    {T::Rabbit, ItemId::Raw_Rabbit, 0, LT::Common, FT::None, 0, 1, 1.0f, 0, 0, Make::Food, 3},
    {T::Rabbit, ItemId::Rabbit_Hide, 0, LT::Common, FT::None, 0, 1, 1.0f, 0, 0, Make::Plain, 0},
    {T::BurningRabbit, ItemId::Cooked_Rabbit, 0, LT::Common, FT::None, 0, 1, 1.0f, 0, 0, Make::Food, 5},
    {T::BurningRabbit, ItemId::Rabbit_Hide, 0, LT::Common, FT::None, 0, 1, 1.0f, 0, 0, Make::Plain, 0},
    {T::Cow, ItemId::Leather, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Plain, 0},
    {T::Cow, ItemId::Raw_Beef, 0, LT::Common, FT::None, 1, 3, 1.0f, 0, 0, Make::Food, 3},
    {T::BurningCow, ItemId::Leather, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Plain, 0},
    {T::BurningCow, ItemId::Steak, 0, LT::Common, FT::None, 1, 3, 1.0f, 0, 0, Make::Food, 8},
    {T::Sheep, ItemId::Wool, 0, LT::Common, FT::None, 1, 2, 1.0f, 0, 0, Make::Block, 0},
    {T::Spider, ItemId::String, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Plain, 0},
    {T::Spider, ItemId::Spider_Eye, 0, LT::Uncommon, FT::None, 0, 1, 0.33f, 0, 0, Make::Plain, 0},
    {T::Skeleton, ItemId::Bone, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Plain, 0},
    {T::Skeleton, ItemId::Arrow, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Plain, 0},
    {T::Skeleton, ItemId::Bow, 0, LT::Equiped, FT::None, 0, 1, 0.1f, 0, 0, Make::Bow, 0},
    {T::Creeper, ItemId::Gunpowder, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Plain, 0},
    {T::Lion, ItemId::Leather, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::Lion, ItemId::Raw_Lion, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::BurningLion, ItemId::Leather, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::BurningLion, ItemId::Cooked_Lion, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::Scorpion, ItemId::Dye, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::PolarBear, ItemId::Leather, 0, LT::Common, FT::None, 0, 4, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::PolarBear, ItemId::Raw_Bear, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::GrizzlyBear, ItemId::Leather, 0, LT::Common, FT::None, 0, 4, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::GrizzlyBear, ItemId::Raw_Bear, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::BurningBear, ItemId::Leather, 0, LT::Common, FT::None, 0, 4, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::BurningBear, ItemId::Cooked_Bear, 0, LT::Common, FT::None, 0, 3, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::Zombie, ItemId::Rotten_Flesh, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Food, 4},
    {T::Zombie, ItemId::Iron_Ingot, 0, LT::Common, FT::None, 1, 1, 0.05f, 0, 0, Make::Plain, 0},
    {T::Zombie, ItemId::Carrot_Item, 0, LT::Rare, FT::None, 1, 1, 0.05f, 0, 0, Make::Food, 3},
    {T::Zombie, ItemId::Potato_Item, 0, LT::Rare, FT::None, 1, 1, 0.05f, 0, 0, Make::Food, 1},
    {T::Zombie, ItemId::Beetroot_Seeds, 0, LT::Rare, FT::None, 1, 1, 0.05f, 0, 0, Make::Plain, 0},
    {T::ETable, ItemId::Enchantment_Table, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::ItemFrame, ItemId::Item_Frame, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::IronBars, ItemId::Iron_Bars, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::Mummy, ItemId::Rotten_Flesh, 0, LT::Common, FT::None, 0, 1, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::Mummy, ItemId::Gold_Nugget, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::Mummy, ItemId::Gold_Ingot, 0, LT::Common, FT::None, 0, 1, 0.025f, 0, 0, Make::Catalogue, 0},
    {T::Mummy, ItemId::Golden_Hoe, 0, LT::Common, FT::None, 1, 1, 0.085f, 0, 0, Make::Catalogue, 0},
    {T::BlackSkeleton, ItemId::Coal, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::BlackSkeleton, ItemId::Dye, 15, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::Mantis, ItemId::Gold_Nugget, 0, LT::Common, FT::None, 0, 1, 1.0f, 0, 0, Make::Catalogue, 0},
    {T::Mantis, ItemId::Golden_Sword, 0, LT::Common, FT::None, 1, 1, 0.085f, 0, 0, Make::Catalogue, 0},
    {T::Horse, ItemId::Leather, 0, LT::Common, FT::None, 0, 2, 1.0f, 0, 0, Make::Plain, 0},
};

constexpr Row kSharedRows[] = {
    {T::PumpkinStemDrop, ItemId::Pumpkin_Seeds, 0, LT::Common, FT::None, 0, 3, 1.0f, 0, 0, Make::Plain, 0},
    {T::PumpkinStemDropImmature, ItemId::Pumpkin_Seeds, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0,
     Make::Plain, 0},
    {T::PumpkinDrop, ItemId::Pumpkin, 0, LT::Common, FT::Additional, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::MelonStemDrop, ItemId::Melon_Seeds, 0, LT::Common, FT::None, 0, 3, 1.0f, 0, 0, Make::Plain, 0},
    {T::MelonStemDropImmature, ItemId::Melon_Seeds, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Plain,
     0},
    {T::MelonBlock, ItemId::Melon, 0, LT::Common, FT::Additional, 3, 7, 1.0f, 0, 0, Make::Food, 2},
    {T::Melon, ItemId::Melon, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Food, 2},
    {T::GoldenCarrot, ItemId::Golden_Carrot, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Food, 6},
    {T::ShrubSeeds, ItemId::Seeds, 0, LT::Common, FT::None, 0, 1, 0.125f, 0, 0, Make::Plain, 0},
    {T::CropsImmature, ItemId::Seeds, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Plain, 0},
    {T::CropsFullyGrown, ItemId::Wheat, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Plain, 0},
    {T::CropsFullyGrown, ItemId::Seeds, 0, LT::Common, FT::Additional, 0, 3, 1.0f, 0, 0, Make::Plain, 0},
    {T::LilyPad, ItemId::Lily_Pad, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::CocoaImmature, ItemId::Dye, 3, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Plain, 0},
    {T::CocoaFullyGrown, ItemId::Dye, 3, LT::Common, FT::None, 3, 3, 1.0f, 0, 0, Make::Plain, 0},
    {T::CarrotsImmature, ItemId::Carrot_Item, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Food, 3},
    {T::CarrotsFullyGrown, ItemId::Carrot_Item, 0, LT::Common, FT::Additional, 1, 4, 1.0f, 0, 0, Make::Food,
     3},
    {T::PotatoesImmature, ItemId::Potato_Item, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Food, 1},
    {T::PotatoesFullyGrown, ItemId::Potato_Item, 0, LT::Common, FT::Additional, 1, 4, 1.0f, 0, 0, Make::Food,
     1},
    {T::PotatoesFullyGrown, ItemId::Poisonous_Potato, 0, LT::Common, FT::None, 1, 1, 0.02f, 0, 0, Make::Food,
     2},
    {T::BeetrootImmature, ItemId::Beetroot_Seeds, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Plain, 0},
    {T::BeetrootFullyGrown, ItemId::Beetroot_item, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Food, 1},
    {T::BeetrootFullyGrown, ItemId::Beetroot_Seeds, 0, LT::Common, FT::Additional, 0, 3, 1.0f, 0, 0,
     Make::Plain, 0},
    {T::Stone, ItemId::Cobblestone, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Block, 0},
    {T::NetherWartImmature, ItemId::Nether_Wart_Item, 0, LT::Common, FT::None, 1, 1, 1.0f, 0, 0, Make::Plain,
     0},
    {T::NetherWartFullyGrown, ItemId::Nether_Wart_Item, 0, LT::Common, FT::Additional, 2, 4, 1.0f, 0, 0,
     Make::Plain, 0},
};

ConstItemPtr MakeTemplate(const Row& row, const ConstItemPtr& bow) {
    switch (row.make) {
        case Make::Plain:
            return std::make_shared<Item>(1, row.id, row.variant);
        case Make::Block:
            return std::make_shared<Item>(1, row.id, row.variant, true);
        case Make::Food:
            return std::make_shared<Item>(1, row.id, row.variant, false, ItemProperties::WithFood(row.extra));
        case Make::Burning:
            return std::make_shared<Item>(1, row.id, row.variant, false, nullptr, row.extra);
        case Make::Orb:
            return std::make_shared<Item>(1, row.id, row.variant, false, nullptr, 0, 1, 1);
        case Make::Catalogue:
            return ItemSet::IsBuilt() ? ItemSet::GetItem(row.id, row.variant) : nullptr;
        case Make::BookSilk:
            return std::make_shared<Item>(1, row.id, row.variant);
        case Make::BedBlock:
            return std::make_shared<Item>(1, row.id, row.variant, true, nullptr, 0, 1);
        case Make::Bow:
            return bow;
    }
    return nullptr;
}

template <std::size_t M>
void Fill(std::span<LootData> into, std::size_t first, const Row (&rows)[M], const ConstItemPtr& bow) {
    for (const Row& row : rows) {
        LootItem entry;
        entry.LootType = row.type;
        entry.FortuneType = row.fortune;
        entry.SilkTouch = row.make == Make::BookSilk;
        entry.Item = MakeTemplate(row, bow);
        entry.MinCount = row.min;
        entry.MaxCount = row.max;
        entry.Probability = row.chance;
        entry.ExpMinCount = row.expMin;
        entry.ExpMaxCount = row.expMax;
        into[static_cast<std::size_t>(row.table) - first].LootItems.push_back(std::move(entry));
    }
}

}  // namespace

void BuildOwnLootTables(std::span<LootData> tables, RandomManager& random) {
    // Every bow a skeleton drops in this game is a copy of this one, worn by one draw.
    const auto durability = static_cast<float>(random.Next(0, 385));
    auto bow =
        std::make_shared<Item>(1, ItemId::Bow, 0, false,
                               ItemProperties::WithWeapon(WeaponProperties(
                                   durability, 385.0f, 1.0f, 1.0f, WeaponType::Bow, ItemMaterial::Wooden)));
    Fill(tables, 0, kOwnRows, bow);
    // The fish table is one empty entry: fish drop nothing.
    tables[static_cast<std::size_t>(LootTable::Fish)].LootItems.assign(1, LootItem{});
}

const std::vector<LootData>& SharedLootTables() {
    static const std::vector<LootData> tables = [] {
        constexpr auto first = static_cast<std::size_t>(LootTable::PumpkinStemDrop);
        std::vector<LootData> built(static_cast<std::size_t>(LootTable::Count) - first);
        Fill(built, first, kSharedRows, nullptr);
        return built;
    }();
    return tables;
}

}  // namespace vm
