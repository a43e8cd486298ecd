/*
 * Holds the definition of each item kind and the layout of the four creative tabs. Build runs
 * once: it creates definitions from the constant tables, takes tools, weapons and armour from the
 * crafting recipes, and files them by id in a Catalogue while placing them in tabs. The finished
 * catalogue is then published through one global pointer and not changed again. Lookups and tab
 * getters reach it through Built, which throws if the build has not succeeded. Definitions are
 * shared and const, so a caller who needs its own stack takes a clone.
 */
#include "gameplay/items/ItemSet.h"

#include "engine/base/Log.h"
#include "gameplay/crafting/CraftManager.h"

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

namespace vm {

namespace {

using I = ItemId;

// The numeric value indexes kTabLengths, so the two must be kept in the same order.
enum class Tab { None, Building, Normal, Tools, Decorative };

// Slot counts by Tab value: Normal is 2 and has 1301 slots, positions 0 to 1300. A table position
// past the end makes the build fail in Place.
constexpr int kTabLengths[] = {0, 1200, 1301, 1100, 1200};

// A food row yields one definition with its points, placed in the Normal tab alone.
struct Food {
    I Id;
    int FoodPoints;
    int NormalPosition;  // -1: in no tab
};

// Golden apples feed as their recipe says.
constexpr Food kFoods[] = {
    {I::Apple, 4, 120},        {I::Mushroom_Stew, 6, 619},    {I::Bread, 5, 282},
    {I::Raw_Porkchop, 3, 380}, {I::Cooked_Porkchop, 8, 400},  {I::Cookie, 2, 320},
    {I::Melon, 2, 280},        {I::Raw_Beef, 3, 420},         {I::Steak, 8, 440},
    {I::Raw_Chicken, 2, 460},  {I::Cooked_Chicken, 6, 480},   {I::Rotten_Flesh, 4, 360},
    {I::Spider_Eye, 2, 1056},  {I::Carrot_Item, 2, 200},      {I::Potato_Item, 1, 140},
    {I::Baked_Potato, 5, 160}, {I::Poisonous_Potato, 2, 180}, {I::Golden_Carrot, 6, 220},
    {I::Pumpkin_Pie, 8, 300},  {I::Raw_Rabbit, 3, 580},       {I::Cooked_Rabbit, 5, 600},
    {I::Rabbit_Stew, 10, 620}, {I::Beetroot_item, 1, 240},    {I::Beetroot_Soup, 6, 640},
    {I::Raw_Bear, 2, 500},     {I::Raw_Lion, 3, 520},         {I::Cooked_Bear, 8, 540},
    {I::Cooked_Lion, 6, -1},   {I::Golden_Apple, 4, 121},
};

// An item whose definition is the output of a recipe and not a row of values here. Each row
// therefore needs a recipe that makes it, or the build fails.
struct FromRecipe {
    I Id;
    int ToolPosition;
};

constexpr FromRecipe kFromRecipes[] = {
    {I::Bow, 140},
    {I::Flint_and_Steel, 100},
    {I::Shears, 120},
    {I::Wooden_Sword, 160},
    {I::Wooden_Axe, 180},
    {I::Wooden_Pickaxe, 200},
    {I::Wooden_Shovel, 220},
    {I::Wooden_Hoe, 240},
    {I::Stone_Sword, 260},
    {I::Stone_Axe, 280},
    {I::Stone_Pickaxe, 300},
    {I::Stone_Shovel, 320},
    {I::Stone_Hoe, 340},
    {I::Iron_Sword, 360},
    {I::Iron_Axe, 380},
    {I::Iron_Pickaxe, 400},
    {I::Iron_Shovel, 420},
    {I::Iron_Hoe, 440},
    {I::Golden_Sword, 460},
    {I::Golden_Axe, 480},
    {I::Golden_Pickaxe, 500},
    {I::Golden_Shovel, 520},
    {I::Golden_Hoe, 540},
    {I::Diamond_Sword, 560},
    {I::Diamon_Axe, 580},
    {I::Diamon_Pickaxe, 600},
    {I::Diamond_Shovel, 620},
    {I::Diamond_Hoe, 640},
    {I::Leather_Cap, 660},
    {I::Leather_Tunic, 680},
    {I::Leather_Pants, 700},
    {I::Leather_Boots, 720},
    {I::Iron_Helmet, 740},
    {I::Iron_Chestplate, 760},
    {I::Iron_Leggings, 780},
    {I::Iron_Boots, 800},
    {I::Diamond_Helmet, 820},
    {I::Diamond_Chestplate, 840},
    {I::Diamond_Leggings, 860},
    {I::Diamond_Boots, 880},
    {I::Golden_Helmet, 900},
    {I::Golden_Chestplate, 920},
    {I::Golden_Leggings, 940},
    {I::Golden_Boots, 960},
};

// A kind with several variants under one id. Variant v is found by decor id v and shown at
// FirstPosition + v, except for stone slabs, which have their own list.
struct Family {
    I Id;
    int Length;
    bool IsBlock;
    int BurningTime;  // for items; blocks burn as their block does
    int Height;
    int Width;
    Tab InTab;
    int FirstPosition;
};

constexpr Family kFamilies[] = {
    {I::Coal, ItemSet::CoalCount, false, 1600, 15, 15, Tab::Normal, 776},
    {I::Spawn_Egg, ItemSet::SpawnEggCount, false, 0, 15, 15, Tab::Normal, 677},
    {I::Wood, ItemSet::WoodCount, true, 0, 15, 15, Tab::Building, 240},
    {I::Stone, ItemSet::StoneCount, true, 0, 15, 15, Tab::Building, 21},
    {I::Dirt, ItemSet::DirtCount, true, 0, 15, 15, Tab::Building, 160},
    {I::Wooden_Planks, ItemSet::Wooden_PlanksCount, true, 0, 15, 15, Tab::Building, 260},
    {I::Sapling, ItemSet::SaplingCount, true, 0, 15, 15, Tab::Decorative, 540},
    {I::Sand, ItemSet::SandCount, true, 0, 15, 15, Tab::Building, 200},
    {I::Leaves, ItemSet::LeavesCount, true, 0, 15, 15, Tab::Decorative, 560},
    {I::Sandstone, ItemSet::SandstoneCount, true, 0, 15, 15, Tab::Building, 220},
    {I::Shrub, ItemSet::ShrubCount, true, 0, 15, 15, Tab::Decorative, 487},
    {I::Wool, ItemSet::WoolCount, true, 0, 15, 15, Tab::Decorative, 600},
    {I::Flower, ItemSet::FlowerCount, true, 0, 15, 15, Tab::Decorative, 440},
    {I::Stone_Slab, ItemSet::Stone_SlabCount, true, 0, 9, 15, Tab::Building, 320},
    {I::Oak_Fence, ItemSet::Oak_FenceCount, true, 0, 15, 15, Tab::Decorative, 280},
    {I::Pumpkin, ItemSet::PumpkinCount, true, 0, 15, 15, Tab::Decorative, 400},
    {I::Stone_Bricks, ItemSet::Stone_BricksCount, true, 0, 15, 15, Tab::Building, 80},
    {I::Cobblestone_Wall, ItemSet::Cobblestone_WallCount, true, 0, 15, 15, Tab::Decorative, 260},
    {I::Wood_Slab, ItemSet::Wood_SlabCount, true, 0, 9, 15, Tab::Building, 300},
    {I::Stained_Clay, ItemSet::Stained_ClayCount, true, 0, 15, 15, Tab::Building, 660},
    {I::Carpet, ItemSet::CarpetCount, true, 0, 1, 15, Tab::Decorative, 620},
    {I::Sunflower, ItemSet::SunflowerCount, true, 0, 15, 15, Tab::Decorative, 480},
    {I::Dye, ItemSet::DyeCount, false, 0, 15, 15, Tab::Normal, 660},
};

// The stone slabs shown, in this order from the family's first position; the others are in no tab.
constexpr int kShownStoneSlabs[] = {0, 1, 3, 4, 5, 6, 7};

// A kind with one definition, whatever decor id is asked for. Tab::None with position -1 defines
// the item without showing it in a tab.
struct Single {
    I Id;
    Tab InTab;
    int Position;
};

// In id order. The enchanting table and the anvil are crafted, so they need definitions too.
// clang-format off
constexpr Single kSingles[] = {
    {I::Grass_Block, Tab::None, -1},
    {I::Cobblestone, Tab::Building, 20},
    {I::Gravel, Tab::Building, 60},
    {I::Gold_Ore, Tab::Building, 582},
    {I::Iron_Ore, Tab::Building, 581},
    {I::Coal_Ore, Tab::Building, 580},
    {I::Glass, Tab::Decorative, 300},
    {I::Lapis_Lazuli_Ore, Tab::Building, 585},
    {I::Lapis_Lazuli_Block, Tab::Decorative, 585},
    {I::Bed, Tab::Decorative, 10},
    {I::Dead_Bush, Tab::Decorative, 520},
    {I::Dandelion, Tab::Decorative, 500},
    {I::Brown_Mushroom, Tab::Decorative, 435},
    {I::Red_Mushroom, Tab::Decorative, 436},
    {I::Block_of_Gold, Tab::Decorative, 582},
    {I::Block_of_Iron, Tab::Decorative, 581},
    {I::Bricks, Tab::Building, 100},
    {I::TNT, Tab::Tools, 10},
    {I::Bookshelf, Tab::Decorative, 350},
    {I::Moss_Stone, Tab::Building, 120},
    {I::Obsidian, Tab::Building, 140},
    {I::Torch, Tab::Tools, 20},
    {I::Monster_Spawner, Tab::Normal, 689},
    {I::Oak_Wood_Stairs, Tab::Building, 340},
    {I::Chest, Tab::Decorative, 340},
    {I::Diamond_Ore, Tab::Building, 583},
    {I::Block_of_Diamond, Tab::Decorative, 583},
    {I::Crafting_Table, Tab::Decorative, 320},
    {I::Furnace, Tab::Decorative, 360},
    {I::Wooden_door, Tab::Decorative, 60},
    {I::Ladder, Tab::Decorative, 40},
    {I::Cobblestone_Stairs, Tab::Building, 360},
    {I::Iron_Door, Tab::Decorative, 80},
    {I::Snow, Tab::Decorative, 301},
    {I::Ice, Tab::Building, 620},
    {I::Snow_Block, Tab::Building, 600},
    {I::Cactus, Tab::Decorative, 380},
    {I::Clay_Block, Tab::Building, 204},
    {I::Sugar_Canes, Tab::Decorative, 421},
    {I::Netherrack, Tab::Building, 205},
    {I::Soul_Sand_Block, Tab::Building, 206},
    {I::Glowstone, Tab::Building, 209},
    {I::Portal, Tab::None, -1},
    {I::Cake_Block, Tab::Normal, 315},
    {I::Wooden_Trapdoor, Tab::Decorative, 100},
    {I::Iron_Bars, Tab::Decorative, 121},
    {I::Glass_Pane, Tab::Decorative, 290},
    {I::Melon_block, Tab::Decorative, 399},
    {I::Vines, Tab::Decorative, 20},
    {I::Oak_fence_gate, Tab::Decorative, 140},
    {I::Brick_Stairs, Tab::Building, 361},
    {I::Stone_Brick_Stairs, Tab::Building, 380},
    {I::Lily_Pad, Tab::Decorative, 11},
    {I::Nether_Brick, Tab::Building, 210},
    {I::Nether_Brick_Fence, Tab::Decorative, 273},
    {I::Nether_Brick_Stairs, Tab::Building, 352},
    {I::Sandstone_Stairs, Tab::Building, 400},
    {I::Emerald_Ore, Tab::Building, 584},
    {I::Block_of_Emerald, Tab::Decorative, 584},
    {I::Spruce_Wood_Stairs, Tab::Building, 347},
    {I::Birch_Wood_Stairs, Tab::Building, 348},
    {I::Jungle_Wood_Stairs, Tab::Building, 349},
    {I::Flower_Pot_Block, Tab::Decorative, 434},
    {I::Nether_Quartz_Ore, Tab::Building, 208},
    {I::Quartz_Stairs, Tab::Building, 353},
    {I::Acacia_Wood_Stairs, Tab::Building, 350},
    {I::Dark_Oak_Wood_Stairs, Tab::Building, 351},
    {I::Iron_Trapdoor, Tab::Decorative, 120},
    {I::Hay_Bale, Tab::Decorative, 420},
    {I::Hardened_Clay, Tab::Building, 203},
    {I::Block_of_Coal, Tab::Decorative, 580},
    {I::Packed_Ice, Tab::Building, 640},
    {I::Spruce_fence_gate, Tab::Decorative, 160},
    {I::Birch_fence_gate, Tab::Decorative, 180},
    {I::Jungle_fence_gate, Tab::Decorative, 200},
    {I::Dark_Oak_fence_gate, Tab::Decorative, 240},
    {I::Acacia_fence_gate, Tab::Decorative, 220},
    {I::Grass_Path, Tab::Building, 180},
    {I::Item_Frame, Tab::Decorative, 51},
    {I::Magma_Block, Tab::Building, 207},
    {I::Nether_Wart_Block, Tab::Building, 211},
    {I::Red_Nether_Brick, Tab::Building, 212},
    {I::Painting, Tab::Decorative, 50},
    {I::Arrow, Tab::Normal, 896},
    {I::Diamond, Tab::Normal, 757},
    {I::Iron_Ingot, Tab::Normal, 697},
    {I::Gold_Ingot, Tab::Normal, 737},
    {I::Stick, Tab::Normal, 895},
    {I::Bowl, Tab::Normal, 877},
    {I::String, Tab::Normal, 1157},
    {I::Feather, Tab::Normal, 1137},
    {I::Gunpowder, Tab::Normal, 781},
    {I::Seeds, Tab::Normal, 20},
    {I::Wheat, Tab::Normal, 100},
    {I::Flint, Tab::Normal, 778},
    {I::Sign_item, Tab::Decorative, 45},
    {I::Bucket, Tab::Tools, 40},
    {I::Water_Bucket, Tab::Tools, 60},
    {I::Lava_Bucket, Tab::Tools, 80},
    {I::Minecart, Tab::Tools, 980},
    {I::Snowball, Tab::Tools, 1000},
    {I::Leather, Tab::Normal, 837},
    {I::Milk_Bucket, Tab::Tools, 66},
    {I::Brick, Tab::Normal, 696},
    {I::Clay, Tab::Normal, 780},
    {I::Paper, Tab::Normal, 919},
    {I::Book, Tab::None, -1},
    {I::Slimeball, Tab::Normal, 977},
    {I::Egg, Tab::Normal, 80},
    {I::Glowstone_Dust, Tab::Normal, 782},
    {I::Bone, Tab::Normal, 897},
    {I::Sugar, Tab::Normal, 676},
    {I::Pumpkin_Seeds, Tab::Normal, 10},
    {I::Melon_Seeds, Tab::Normal, 40},
    {I::Ghast_Tear, Tab::Normal, 959},
    {I::Gold_Nugget, Tab::Normal, 957},
    {I::Nether_Wart_Item, Tab::Normal, 786},
    {I::Uncraftable_Potion, Tab::Normal, 1077},
    {I::Glass_Bottle, Tab::Normal, 1058},
    {I::Fermented_Spider_Eye, Tab::Normal, 1057},
    {I::Blaze_Powder, Tab::Normal, 1037},
    {I::Magma_Cream, Tab::Normal, 1036},
    {I::Glistering_Melon, Tab::Normal, 281},
    {I::Bottle_o_Enchanting, Tab::Normal, 1097},
    {I::Emerald, Tab::Normal, 775},
    {I::Enchanted_Book, Tab::None, -1},
    {I::Nether_Brick_item, Tab::Normal, 694},
    {I::Nether_Quartz, Tab::Normal, 987},
    {I::Prismarine_Shard, Tab::Normal, 997},
    {I::Prismarine_Crystals, Tab::Normal, 998},
    {I::Rabbit_s_Foot, Tab::Normal, 958},
    {I::Rabbit_Hide, Tab::Normal, 857},
    {I::Beetroot_Seeds, Tab::Normal, 60},
    {I::Fishing_Rod, Tab::None, -1},
    {I::XpOrb, Tab::None, -1},
    {I::Enchantment_Table, Tab::None, -1},
    {I::Anvil, Tab::None, -1},
};
// clang-format on

// The three looks of a block of quartz, by variant.
enum class CatalogueQuartzVariant : std::uint8_t { BlockOfQuartz, ChiseledQuartzBlock, PillarQuartzBlock };

// Quartz has its own table because its variants stand under one id like a family but are built
// with MakeDefinition.
struct Quartz {
    CatalogueQuartzVariant Variant;
    int BuildingPosition;
};

// Rows must stay in variant order starting at 0: they are appended to a vector that GetItem later
// indexes by decor id.
constexpr Quartz kQuartz[] = {{CatalogueQuartzVariant::BlockOfQuartz, 213},
                              {CatalogueQuartzVariant::ChiseledQuartzBlock, 214},
                              {CatalogueQuartzVariant::PillarQuartzBlock, 215}};

// Overrides for definitions that depart from the defaults of stack 64, burning time 0 and size 15
// by 15. A row replaces all four values, so those that don't differ must be repeated.
struct Differing {
    I Id;
    int MaxStack;
    int BurningTime;
    int Height;
    int Width;
};

// Consulted by MakeDefinition alone, so a row for a family or a recipe-made item would have no
// effect.
constexpr Differing kDiffering[] = {
    {I::Bed, 1, 0, 15, 15},
    {I::Cake_Block, 1, 0, 15, 15},
    {I::Water_Bucket, 1, 0, 15, 15},
    {I::Lava_Bucket, 1, 20000, 15, 15},
    {I::Milk_Bucket, 1, 0, 15, 15},
    {I::Enchanted_Book, 1, 0, 15, 15},
    {I::Sign_item, 16, 0, 15, 15},
    {I::Egg, 16, 0, 15, 15},
    {I::Stick, 64, 100, 15, 15},
    {I::Snow, 64, 0, 1, 15},
    {I::Oak_fence_gate, 64, 0, 15, 1},
    {I::Spruce_fence_gate, 64, 0, 15, 1},
    {I::Birch_fence_gate, 64, 0, 15, 1},
    {I::Jungle_fence_gate, 64, 0, 15, 1},
    {I::Dark_Oak_fence_gate, 64, 0, 15, 1},
    {I::Acacia_fence_gate, 64, 0, 15, 1},
};

// Known kinds that have no definition: asking for them is no fault and is not logged.
constexpr I kSilentlyUndefined[] = {I::Void,        I::Chain_Helmet, I::Chain_Chestplate, I::Chain_Leggings,
                                    I::Chain_Boots, I::Raw_Fish,     I::Bobber,           I::Blaze_Rod};

constexpr int kIdSlots = 1002;  // ids run up to Blaze_Rod (1001)

// The slot for one id. Kind tells GetItem which of the other two members to read and whether a
// failed lookup is logged.
struct Entry {
    // NotFound is the default, so an id that no table mentions is reported when asked for; Silent
    // gives the same empty answer without the log line.
    enum class Kind : std::uint8_t { NotFound, Silent, Single, Family, Quartz } Kind = Kind::NotFound;
    // Set for foods, recipe outputs and single kinds; null for the others.
    ConstItemPtr Single;
    // Filled for families and quartz, with the position in the vector equal to the decor id.
    std::vector<ConstItemPtr> Variants;
};

// Both views share the same item objects: a definition shown in a tab is the very one its id leads
// to.
struct Catalogue {
    std::array<Entry, kIdSlots> ById;
    // The creative tabs, position order being display order.
    std::vector<ConstItemPtr> _building;
    std::vector<ConstItemPtr> _normal;
    std::vector<ConstItemPtr> _tools;
    std::vector<ConstItemPtr> _decorative;

    // Returns null for Tab::None, which Place takes to mean that the item is not shown.
    std::vector<ConstItemPtr>* TabOf(Tab tab) {
        switch (tab) {
            case Tab::Building:
                return &_building;
            case Tab::Normal:
                return &_normal;
            case Tab::Tools:
                return &_tools;
            case Tab::Decorative:
                return &_decorative;
            default:
                return nullptr;
        }
    }
};

// Null until a build has succeeded. It is set once and read without a lock, so Build has to finish
// before other threads start looking items up.
Catalogue* gCatalogue = nullptr;
std::once_flag gBuildOnce;
// Message of the last failed build, which Built adds to its own error so that later callers learn
// the cause.
std::string gBuildError;
// GetItem returns references, so "no such item" needs an object that outlives the call.
const ConstItemPtr kNone;

// The sign item is treated as a block in its definition whether or not its id falls among the
// block ids.
bool IsDefinitionBlock(I id) {
    return IsBlockId(id) || id == I::Sign_item;
}

// Starts from the defaults and lets a matching kDiffering row replace them. The lava bucket thus
// gets stack 1 and burning time 20000, while a diamond, which has no row, keeps 64 and 0.
ConstItemPtr MakeDefinition(I id, int variant, std::unique_ptr<ItemProperties> properties) {
    Differing values{id, 64, 0, 15, 15};
    for (const auto& row : kDiffering) {
        if (row.Id == id) values = row;
    }
    // The leading 1 is the stack count and the 0 after the maximum stack is the experience. Height
    // comes before width, as in the table.
    return std::make_shared<const Item>(1, id, static_cast<std::uint8_t>(variant), IsDefinitionBlock(id),
                                        std::move(properties), values.BurningTime, values.MaxStack, 0,
                                        values.Height, values.Width);
}

// Writes the item into its fixed slot. If two rows name the same tab and position, the later one
// replaces the earlier without notice.
void Place(Catalogue& catalogue, Tab tab, int position, const ConstItemPtr& item) {
    std::vector<ConstItemPtr>* items = catalogue.TabOf(tab);
    if (items == nullptr || position < 0) return;
    // The checked access turns a wrong position into an exception, which stops the build.
    items->at(static_cast<std::size_t>(position)) = item;
}

// Throws for an id outside the table, so a new id above 1001 needs a larger kIdSlots before it can
// be defined.
Entry& EntryOf(Catalogue& catalogue, I id) {
    return catalogue.ById.at(static_cast<std::size_t>(id));
}

// Files the item under its own id. A second definition for the same id would replace the first.
void AddSingle(Catalogue& catalogue, const ConstItemPtr& item) {
    auto& entry = EntryOf(catalogue, item->ItemId());
    entry.Kind = Entry::Kind::Single;
    entry.Single = item;
}

// Foods keep variant 0, and a position of -1, as for the cooked lion, still leaves them reachable
// by id.
void BuildFoods(Catalogue& catalogue) {
    for (const auto& food : kFoods) {
        auto item = MakeDefinition(food.Id, 0, ItemSet::GetFood(food.FoodPoints));
        AddSingle(catalogue, item);
        Place(catalogue, Tab::Normal, food.NormalPosition, item);
    }
}

// Searches the recipes for each wanted id and shares the output item itself, so the values of a
// tool, weapon or armour piece are stated in its recipe alone.
void TakeFromRecipes(Catalogue& catalogue, const CraftManager& recipes) {
    const auto& all = recipes.GetCraftRecipes();
    for (const auto& wanted : kFromRecipes) {
        ConstItemPtr found;
        for (const auto& recipe : all) {
            if (recipe->GetOutputItem()->ItemId() == wanted.Id) {
                found = recipe->GetOutputItem();
                // The first recipe that makes the item decides its definition; further recipes for
                // the same output are ignored.
                break;
            }
        }
        // A missing recipe ends the whole build, so no catalogue is published with such an item
        // lacking.
        if (!found) throw std::runtime_error("no recipe makes " + std::string(ToString(wanted.Id)));
        AddSingle(catalogue, found);
        Place(catalogue, Tab::Tools, wanted.ToolPosition, found);
    }
}

// Creates every variant of a family before placing any, because the stone slab list picks variants
// by number and not in sequence.
void BuildFamilies(Catalogue& catalogue) {
    for (const auto& family : kFamilies) {
        auto& entry = EntryOf(catalogue, family.Id);
        entry.Kind = Entry::Kind::Family;
        for (int variant = 0; variant < family.Length; ++variant) {
            // Families take no properties and always stack to 64; burning time and size come from
            // the family's row and are the same for all its variants.
            entry.Variants.push_back(std::make_shared<const Item>(
                1, family.Id, static_cast<std::uint8_t>(variant), family.IsBlock, nullptr, family.BurningTime,
                64, 0, family.Height, family.Width));
        }
        // Shown slabs are packed without a gap: variant 2 is left out, so variant 3 stands at 320
        // + 2 = 322. It is still defined and can be found by id. The listed numbers index the
        // vector unchecked, so the family must have at least 8 variants.
        if (family.Id == I::Stone_Slab) {
            for (std::size_t k = 0; k < std::size(kShownStoneSlabs); ++k) {
                Place(catalogue, family.InTab, family.FirstPosition + static_cast<int>(k),
                      entry.Variants[static_cast<std::size_t>(kShownStoneSlabs[k])]);
            }
        } else {
            for (int variant = 0; variant < family.Length; ++variant) {
                Place(catalogue, family.InTab, family.FirstPosition + variant,
                      entry.Variants[static_cast<std::size_t>(variant)]);
            }
        }
    }
}

// Adds the single kinds, then quartz, then the marks for kinds known to be undefined.
void BuildSingles(Catalogue& catalogue) {
    for (const auto& single : kSingles) {
        auto item = MakeDefinition(single.Id, 0, nullptr);
        AddSingle(catalogue, item);
        Place(catalogue, single.InTab, single.Position, item);
    }
    auto& quartz = EntryOf(catalogue, I::Block_of_Quartz);
    quartz.Kind = Entry::Kind::Quartz;
    for (const auto& variant : kQuartz) {
        auto item = MakeDefinition(I::Block_of_Quartz, static_cast<int>(variant.Variant), nullptr);
        // Appending gives decor ids 0, 1 and 2, shown at positions 213, 214 and 215 of the
        // Building tab.
        quartz.Variants.push_back(item);
        Place(catalogue, Tab::Building, variant.BuildingPosition, item);
    }
    // Runs last and overwrites Kind, so an id in this list is answered as undefined even if a
    // table above defined it.
    for (I id : kSilentlyUndefined) EntryOf(catalogue, id).Kind = Entry::Kind::Silent;
}

// The common gate for access to the finished catalogue. It separates a call made too early from
// one made after a failed build, whose stored message it passes on.
const Catalogue& Built() {
    if (!gCatalogue) {
        throw std::logic_error(gBuildError.empty() ? "the item catalogue is used before it is built"
                                                   : "the item catalogue could not be built: " + gBuildError);
    }
    return *gCatalogue;
}

// Falls back to the number when the id has no name, so ids outside the enumeration can still be
// told apart in the log.
void LogNotFound(I id, std::uint8_t decorId) {
    const auto name = ToString(id);
    const std::string idText = name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name);
    engine::LogError("Cant find item with id - {} and decorId - {}", idText, static_cast<int>(decorId));
}

}  // namespace

// Builds the catalogue on the first successful call; later calls leave it as it is and ignore
// their recipes. A failure reaches the caller as an exception.
void ItemSet::Build(const CraftManager& recipes) {
    // If the lambda throws, call_once does not count the run as done, so the next call tries again
    // with a fresh catalogue and no leftovers from the failed one.
    std::call_once(gBuildOnce, [&recipes] {
        auto catalogue = std::make_unique<Catalogue>();
        // Every tab gets its full length up front, because Place writes to slots by position and
        // does not grow the vector. Slots that are never filled stay null.
        for (const Tab tab : {Tab::Building, Tab::Normal, Tab::Tools, Tab::Decorative})
            catalogue->TabOf(tab)->resize(
                static_cast<std::size_t>(kTabLengths[static_cast<std::size_t>(tab)]));
        try {
            BuildFoods(*catalogue);
            TakeFromRecipes(*catalogue, recipes);
            BuildFamilies(*catalogue);
            BuildSingles(*catalogue);
        } catch (const std::exception& error) {
            // Keeps the text for later callers of Built, then rethrows so that this caller sees
            // the original error.
            gBuildError = error.what();
            throw;
        }
        gCatalogue = catalogue.release();  // lives for the whole run: recipes and stacks share its items
    });
    Built();
}

// Also false after a failed build, since the pointer is set as the last step.
bool ItemSet::IsBuilt() {
    return gCatalogue != nullptr;
}

// Finds the definition by id, then by decor id where the kind has variants. The reference stays
// valid for the whole run; it refers to an empty pointer when there is no such item, so callers
// must test it.
const ConstItemPtr& ItemSet::GetItem(ItemId itemId, std::uint8_t decorId) {
    const auto& catalogue = Built();
    const int index = static_cast<int>(itemId);
    // Ids may come from stored data and be negative or too large; these skip the table and are
    // logged as not found.
    if (index >= 0 && index < kIdSlots) {
        const Entry& entry = catalogue.ById[static_cast<std::size_t>(index)];
        switch (entry.Kind) {
            case Entry::Kind::Single:
                // The decor id is ignored, so any value gives the one definition.
                return entry.Single;
            case Entry::Kind::Silent:
                return kNone;
            case Entry::Kind::Family:
                // A variant past the family's end comes from a damaged record or a peer: no such item.
                return decorId < entry.Variants.size() ? entry.Variants[decorId] : kNone;
            case Entry::Kind::Quartz:
                // Unlike a family, quartz with a decor id of 3 or more goes on to the log line
                // below.
                if (decorId < entry.Variants.size()) return entry.Variants[decorId];
                break;
            case Entry::Kind::NotFound:
                break;
        }
    }
    LogNotFound(itemId, decorId);
    return kNone;
}

// Gives the caller a stack of its own to change, leaving the shared definition untouched. Returns
// null where GetItem finds nothing.
ItemPtr ItemSet::GetItemClone(ItemId itemId, std::uint8_t decorId) {
    const auto& definition = GetItem(itemId, decorId);
    return definition ? definition->Clone() : nullptr;
}

// The vector has the tab's full length, with null in unused slots, so callers must skip those. The
// same holds for the other three tabs.
const std::vector<ConstItemPtr>& ItemSet::GetBuildingItems() {
    return Built()._building;
}
const std::vector<ConstItemPtr>& ItemSet::GetNormalItems() {
    return Built()._normal;
}
const std::vector<ConstItemPtr>& ItemSet::GetToolItems() {
    return Built()._tools;
}
const std::vector<ConstItemPtr>& ItemSet::GetDecorativeItems() {
    return Built()._decorative;
}

// Lists definitions in id order and, within an id, in variant order. Items shown in no tab are
// included, while silent and unknown ids add nothing.
std::vector<ConstItemPtr> ItemSet::AllDefinitions() {
    std::vector<ConstItemPtr> all;
    for (const auto& entry : Built().ById) {
        // An empty Variants vector adds nothing, so one pass serves single kinds and families
        // without looking at Kind.
        if (entry.Single) all.push_back(entry.Single);
        all.insert(all.end(), entry.Variants.begin(), entry.Variants.end());
    }
    return all;
}

// Family accessors return the variant vector itself, so its index is the decor id. The accessors
// for one item, further down, go through GetItem and so share its handling of missing items.
#define VM_ITEMSET_FAMILY_SLOT(name, id)                                    \
    const std::vector<ConstItemPtr>& ItemSet::name() {                      \
        return Built().ById[static_cast<std::size_t>(ItemId::id)].Variants; \
    }
VM_ITEMSET_FAMILIES(VM_ITEMSET_FAMILY_SLOT)
#undef VM_ITEMSET_FAMILY_SLOT

#define VM_ITEMSET_SINGLE_SLOT(name, id, variant) \
    const ConstItemPtr& ItemSet::name() {         \
        return GetItem(ItemId::id, variant);      \
    }
VM_ITEMSET_SINGLES(VM_ITEMSET_SINGLE_SLOT)
#undef VM_ITEMSET_SINGLE_SLOT

std::unique_ptr<ItemProperties> ItemSet::GetFood(int foodPoints) {
    return ItemProperties::WithFood(foodPoints);
}

// Durability is given in whole numbers and widened to float, the type in which the properties
// store it.
std::unique_ptr<ItemProperties> ItemSet::GetTool(ToolType type, ItemMaterial itemMaterial, float damage,
                                                 float maxDamage, int durability, int maxDurability) {
    // ToolProperties expects the maximum damage first, the opposite of this function's own
    // parameters; both are floats, so the compiler would not notice a swap.
    return ItemProperties::WithTool(ToolProperties(type, itemMaterial, maxDamage, damage,
                                                   static_cast<float>(durability),
                                                   static_cast<float>(maxDurability)));
}

std::unique_ptr<ItemProperties> ItemSet::GetArmor(ArmorType armorType, ItemMaterial itemMaterial,
                                                  int durability, int maxDurability, int defense) {
    // The order changes here as well: the two durabilities lead, and armour type and material go
    // last.
    return ItemProperties::WithArmor(ArmorProperties(
        static_cast<float>(durability), static_cast<float>(maxDurability), defense, armorType, itemMaterial));
}

std::unique_ptr<ItemProperties> ItemSet::GetWeapon(WeaponType weaponType, ItemMaterial itemMaterial,
                                                   float damage, float maxDamage, int durability,
                                                   int maxDurability) {
    // Takes damage before maximum damage, unlike the tool constructor above, so the two calls
    // can't be copied from one another.
    return ItemProperties::WithWeapon(WeaponProperties(static_cast<float>(durability),
                                                       static_cast<float>(maxDurability), damage, maxDamage,
                                                       weaponType, itemMaterial));
}

}  // namespace vm
