/*
 * Holds the crafting table's recipes as constant rows and unfolds them into the shared registry.
 * CraftingRecipe::AddRecipe walks kRows from top to bottom and makes one Register call for each
 * wood and colour a row stands for. Register fills in the variants, drops unused array entries and
 * passes pattern, components and an output from MakeOutput to CraftManager::AddRecipe. An id is a
 * registration position, so the row order, the loop nesting and the two variant counts together
 * fix the ids. Changing one of them can shift the ids of later recipes, and peers without the same
 * change would then disagree.
 */
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/crafting/RecipeSets.h"

#include <array>

// The recipes of the crafting table, in the order every peer registers them. A run repeats its rows
// for each wood (w 0-5) or colour (c 0-15); a run of consecutive wood rows repeats as a whole for
// each wood. What an output is besides its kind (block, stack size, fuel, parts) is in kOutputs.

namespace vm {

namespace {

using I = ItemId;

// Negative, so it cannot be confused with a real variant, which starts at 0. Resolve must replace
// it before the value reaches MakeOutput, whose cast to std::uint8_t would turn -1 into 255.
constexpr int kW = -1;  // the run's wood variant
// Distinct from kW so that one row can carry both: in the Bed row '#' is Wool with kC and 'x' is
// Wooden_Planks with kW, and each is filled from its own loop counter.
constexpr int kC = -2;  // the run's colour variant

// How often a row is registered: Once gives 1 recipe, Wood 6, Colour 16 and ColourWood 16 * 6 =
// 96. Wood differs from the others in that neighbouring Wood rows are expanded together, so what
// stands next to such a row affects the ids.
enum class Run { Once, Wood, Colour, ColourWood };

// One line of the table in plain values; Register turns it into strings, components and items. The
// arrays have fixed sizes, and entries a row leaves out are zero-initialised, which is how
// Register tells used entries from unused ones.
struct Row {
    Run Repeat;
    I Output;
    // Variant of the output: a number, or kW or kC when it follows the run. Wooden_Planks uses kW,
    // so its six recipes give variants 0 to 5, while Chest has 0 and gives the same chest from
    // each wood.
    int Variant;
    // Units handed out per craft, as one stack that Give adds or drops whole, so keep it within
    // the kind's stack size. The largest count here is 16, for Iron_Bars and Glass_Pane, and the
    // kinds that kOutputs limits to a stack of 1 have a count of 1.
    int Count;
    // Grid rows; a pattern of one or two rows leaves the remaining pointers null. Blanks are part
    // of the pattern, because the length of the last row sets the width: Shears ends in "# " and
    // is therefore two cells wide, not one.
    std::array<const char*, 3> Pattern;
    // What the symbols in Pattern mean. Unused places have a Symbol of 0, and blank cells are
    // spaces with no entry here. Rabbit_Stew fills all five places, so a recipe with six different
    // components would need a larger array.
    std::array<RecipeComponent, 5> Legend;
    // When false, Craft counts and spends components by kind alone, so the Stick recipe made for
    // wood 3 can be paid with planks of other woods. When true the variant must match, and each
    // accepted variant needs its own row, as with the four rows that make Stone_Slab 5 from
    // Stone_Bricks 0 to 3.
    bool ConsiderDecor;
};

// clang-format off
const Row kRows[] = {
    {Run::Wood, I::Stick, 0, 4, {" #", " #"}, {{{'#', I::Wooden_Planks, kW}}}, false},
    {Run::Wood, I::Bowl, 0, 4, {"   ", "# #", " # "}, {{{'#', I::Wooden_Planks, kW}}}, false},
    {Run::Wood, I::Wooden_Planks, kW, 4, {"#"}, {{{'#', I::Wood, kW}}}, true},
    {Run::Wood, I::Bookshelf, 0, 1, {"xxx", "###", "xxx"}, {{{'#', I::Book, 0}, {'x', I::Wooden_Planks, kW}}}, true},
    {Run::Wood, I::Wood_Slab, kW, 6, {"   ", "###", "   "}, {{{'#', I::Wooden_Planks, kW}}}, true},
    {Run::Wood, I::Chest, 0, 1, {"###", "# #", "###"}, {{{'#', I::Wooden_Planks, kW}}}, false},
    {Run::Wood, I::Crafting_Table, 0, 1, {"##", "##"}, {{{'#', I::Wooden_Planks, kW}}}, false},
    {Run::Wood, I::Sign_item, 0, 3, {"###", "###", " z "}, {{{'#', I::Wooden_Planks, kW}, {'z', I::Stick, 0}}}, false},
    {Run::Colour, I::Painting, 0, 1, {"###", "#x#", "###"}, {{{'#', I::Stick, 0}, {'x', I::Wool, kC}}}, false},
    {Run::ColourWood, I::Bed, 0, 1, {"   ", "###", "xxx"}, {{{'#', I::Wool, kC}, {'x', I::Wooden_Planks, kW}}}, false},
    {Run::Once, I::Bow, 0, 1, {" #x", "# x", " #x"}, {{{'#', I::Stick, 0}, {'x', I::String, 0}}}, true},
    {Run::Once, I::Arrow, 0, 4, {" # ", " x ", " y "}, {{{'#', I::Flint, 0}, {'x', I::Stick, 0}, {'y', I::Feather, 0}}}, true},
    {Run::Once, I::Flint_and_Steel, 0, 1, {"   ", "#x ", "   "}, {{{'#', I::Iron_Ingot, 0}, {'x', I::Flint, 0}}}, true},
    {Run::Once, I::TNT, 0, 1, {"#x#", "x#x", "#x#"}, {{{'#', I::Gunpowder, 0}, {'x', I::Sand, 0}}}, true},
    {Run::Once, I::Furnace, 0, 1, {"###", "# #", "###"}, {{{'#', I::Cobblestone, 0}}}, true},
    {Run::Once, I::Stone, 5, 2, {"#x", "  "}, {{{'#', I::Stone, 3}, {'x', I::Cobblestone, 0}}}, true},
    {Run::Once, I::Stone, 6, 4, {"##", "##"}, {{{'#', I::Stone, 5}}}, true},
    {Run::Once, I::Block_of_Coal, 0, 1, {"###", "###", "###"}, {{{'#', I::Coal, 0}}}, true},
    {Run::Once, I::Block_of_Iron, 0, 1, {"###", "###", "###"}, {{{'#', I::Iron_Ingot, 0}}}, true},
    {Run::Once, I::Clay_Block, 0, 1, {"##", "##"}, {{{'#', I::Clay, 0}}}, true},
    {Run::Once, I::Cobblestone_Wall, 0, 6, {"   ", "###", "###"}, {{{'#', I::Cobblestone, 0}}}, true},
    {Run::Once, I::Cobblestone_Wall, 1, 6, {"   ", "###", "###"}, {{{'#', I::Moss_Stone, 0}}}, true},
    {Run::Once, I::Stone, 3, 2, {"x#", "#x"}, {{{'#', I::Nether_Quartz, 0}, {'x', I::Cobblestone, 0}}}, true},
    {Run::Once, I::Stone, 4, 4, {"##", "##"}, {{{'#', I::Stone, 3}}}, true},
    {Run::Once, I::Moss_Stone, 0, 1, {"#x", "  "}, {{{'#', I::Cobblestone, 0}, {'x', I::Vines, 0}}}, true},
    {Run::Once, I::Oak_Wood_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Wooden_Planks, 0}}}, true},
    {Run::Once, I::Spruce_Wood_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Wooden_Planks, 1}}}, true},
    {Run::Once, I::Birch_Wood_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Wooden_Planks, 2}}}, true},
    {Run::Once, I::Jungle_Wood_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Wooden_Planks, 3}}}, true},
    {Run::Once, I::Acacia_Wood_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Wooden_Planks, 4}}}, true},
    {Run::Once, I::Dark_Oak_Wood_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Wooden_Planks, 5}}}, true},
    {Run::Once, I::Cobblestone_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Cobblestone, 0}}}, true},
    {Run::Once, I::Brick_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Bricks, 0}}}, true},
    {Run::Once, I::Stone_Brick_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Stone_Bricks, 0}}}, true},
    {Run::Once, I::Nether_Brick_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Nether_Brick, 0}}}, true},
    {Run::Once, I::Sandstone_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Sandstone, 0}}}, true},
    {Run::Once, I::Quartz_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Block_of_Quartz, 0}}}, true},
    {Run::Once, I::Quartz_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Block_of_Quartz, 1}}}, true},
    {Run::Once, I::Quartz_Stairs, 0, 4, {"  #", " ##", "###"}, {{{'#', I::Block_of_Quartz, 2}}}, true},
    {Run::Once, I::Snow_Block, 0, 1, {"##", "##"}, {{{'#', I::Snowball, 0}}}, true},
    {Run::Once, I::Block_of_Quartz, 0, 1, {"##", "##"}, {{{'#', I::Nether_Quartz, 0}}}, true},
    {Run::Once, I::Block_of_Quartz, 1, 1, {"# ", "# "}, {{{'#', I::Stone_Slab, 7}}}, true},
    {Run::Once, I::Block_of_Quartz, 2, 2, {"   ", " # ", " # "}, {{{'#', I::Block_of_Quartz, 0}}}, true},
    {Run::Once, I::Glowstone, 0, 1, {"##", "##"}, {{{'#', I::Glowstone_Dust, 0}}}, true},
    {Run::Once, I::Stone, 1, 1, {"x#", "  "}, {{{'#', I::Stone, 3}, {'x', I::Nether_Quartz, 0}}}, true},
    {Run::Once, I::Stone, 2, 1, {"##", "##"}, {{{'#', I::Stone, 1}}}, true},
    {Run::Once, I::Hay_Bale, 0, 1, {"###", "###", "###"}, {{{'#', I::Wheat, 0}}}, true},
    {Run::Once, I::Melon_block, 0, 1, {"###", "###", "###"}, {{{'#', I::Melon, 0}}}, true},
    {Run::Once, I::Stained_Clay, 14, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 1}}}, true},
    {Run::Once, I::Stained_Clay, 1, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 14}}}, true},
    {Run::Once, I::Stained_Clay, 4, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 11}}}, true},
    {Run::Once, I::Stained_Clay, 13, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 2}}}, true},
    {Run::Once, I::Stained_Clay, 11, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 4}}}, true},
    {Run::Once, I::Stained_Clay, 3, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 12}}}, true},
    {Run::Once, I::Stained_Clay, 2, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 13}}}, true},
    {Run::Once, I::Stained_Clay, 6, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 9}}}, true},
    {Run::Once, I::Stained_Clay, 0, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 15}}}, true},
    {Run::Once, I::Stained_Clay, 8, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 7}}}, true},
    {Run::Once, I::Stained_Clay, 15, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 0}}}, true},
    {Run::Once, I::Stained_Clay, 12, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 3}}}, true},
    {Run::Once, I::Stained_Clay, 9, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 6}}}, true},
    {Run::Once, I::Stained_Clay, 10, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 5}}}, true},
    {Run::Once, I::Stained_Clay, 7, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 8}}}, true},
    {Run::Once, I::Stained_Clay, 5, 8, {"###", "#x#", "###"}, {{{'#', I::Hardened_Clay, 0}, {'x', I::Dye, 10}}}, true},
    {Run::Once, I::Block_of_Gold, 0, 1, {"###", "###", "###"}, {{{'#', I::Gold_Ingot, 0}}}, true},
    {Run::Once, I::Wool, 0, 1, {"##", "##"}, {{{'#', I::String, 0}}}, true},
    {Run::Once, I::Wool, 14, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 1}}}, true},
    {Run::Once, I::Wool, 1, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 14}}}, true},
    {Run::Once, I::Wool, 4, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 11}}}, true},
    {Run::Once, I::Wool, 13, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 2}}}, true},
    {Run::Once, I::Wool, 11, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 4}}}, true},
    {Run::Once, I::Wool, 3, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 12}}}, true},
    {Run::Once, I::Wool, 2, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 13}}}, true},
    {Run::Once, I::Wool, 6, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 9}}}, true},
    {Run::Once, I::Wool, 8, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 7}}}, true},
    {Run::Once, I::Wool, 15, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 0}}}, true},
    {Run::Once, I::Wool, 12, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 3}}}, true},
    {Run::Once, I::Wool, 9, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 6}}}, true},
    {Run::Once, I::Wool, 10, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 5}}}, true},
    {Run::Once, I::Wool, 7, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 8}}}, true},
    {Run::Once, I::Wool, 5, 1, {"#x", "  "}, {{{'#', I::Wool, 0}, {'x', I::Dye, 10}}}, true},
    {Run::Once, I::Block_of_Emerald, 0, 1, {"###", "###", "###"}, {{{'#', I::Emerald, 0}}}, true},
    {Run::Once, I::Nether_Brick, 0, 1, {"##", "##"}, {{{'#', I::Nether_Brick_item, 0}}}, true},
    {Run::Once, I::Red_Nether_Brick, 0, 1, {"#x", "x#"}, {{{'#', I::Nether_Brick, 0}, {'x', I::Nether_Wart_Item, 0}}}, true},
    {Run::Once, I::Stone_Bricks, 0, 4, {"##", "##"}, {{{'#', I::Stone, 0}}}, true},
    {Run::Once, I::Stone_Bricks, 1, 1, {"#x", "  "}, {{{'#', I::Stone_Bricks, 0}, {'x', I::Vines, 0}}}, true},
    {Run::Once, I::Stone_Bricks, 3, 1, {"# ", "# "}, {{{'#', I::Stone_Slab, 5}}}, true},
    {Run::Once, I::Bricks, 0, 1, {"##", "##"}, {{{'#', I::Brick, 0}}}, true},
    {Run::Once, I::Lapis_Lazuli_Block, 0, 1, {"###", "###", "###"}, {{{'#', I::Dye, 4}}}, true},
    {Run::Once, I::Sandstone, 0, 1, {"##", "##"}, {{{'#', I::Sand, 0}}}, true},
    {Run::Once, I::Sandstone, 2, 4, {"##", "##"}, {{{'#', I::Sandstone, 0}}}, true},
    {Run::Once, I::Sandstone, 1, 1, {"# ", "# "}, {{{'#', I::Stone_Slab, 1}}}, true},
    {Run::Once, I::Stone_Slab, 0, 6, {"   ", "###", "   "}, {{{'#', I::Stone, 0}}}, true},
    {Run::Once, I::Stone_Slab, 3, 6, {"   ", "###", "   "}, {{{'#', I::Cobblestone, 0}}}, true},
    {Run::Once, I::Stone_Slab, 4, 6, {"   ", "###", "   "}, {{{'#', I::Bricks, 0}}}, true},
    {Run::Once, I::Stone_Slab, 5, 6, {"   ", "###", "   "}, {{{'#', I::Stone_Bricks, 0}}}, true},
    {Run::Once, I::Stone_Slab, 5, 6, {"   ", "###", "   "}, {{{'#', I::Stone_Bricks, 1}}}, true},
    {Run::Once, I::Stone_Slab, 5, 6, {"   ", "###", "   "}, {{{'#', I::Stone_Bricks, 2}}}, true},
    {Run::Once, I::Stone_Slab, 5, 6, {"   ", "###", "   "}, {{{'#', I::Stone_Bricks, 3}}}, true},
    {Run::Once, I::Stone_Slab, 6, 6, {"   ", "###", "   "}, {{{'#', I::Nether_Brick, 0}}}, true},
    {Run::Once, I::Stone_Slab, 7, 6, {"   ", "###", "   "}, {{{'#', I::Block_of_Quartz, 0}}}, true},
    {Run::Once, I::Stone_Slab, 7, 6, {"   ", "###", "   "}, {{{'#', I::Block_of_Quartz, 1}}}, true},
    {Run::Once, I::Stone_Slab, 7, 6, {"   ", "###", "   "}, {{{'#', I::Block_of_Quartz, 2}}}, true},
    {Run::Once, I::Block_of_Diamond, 0, 1, {"###", "###", "###"}, {{{'#', I::Diamond, 0}}}, true},
    {Run::Once, I::Dirt, 1, 4, {"x#", "#x"}, {{{'#', I::Gravel, 0}, {'x', I::Dirt, 0}}}, true},
    {Run::Once, I::Nether_Wart_Block, 0, 1, {"###", "###", "###"}, {{{'#', I::Nether_Wart_Item, 0}}}, true},
    {Run::Once, I::Bucket, 0, 1, {"   ", "# #", " # "}, {{{'#', I::Iron_Ingot, 0}}}, true},
    {Run::Once, I::Paper, 0, 3, {"   ", "###", "   "}, {{{'#', I::Sugar_Canes, 0}}}, true},
    {Run::Once, I::Book, 0, 1, {"##", "#x"}, {{{'#', I::Paper, 0}, {'x', I::Leather, 0}}}, true},
    {Run::Once, I::Gold_Ingot, 0, 9, {"#"}, {{{'#', I::Block_of_Gold, 0}}}, true},
    {Run::Once, I::Gold_Ingot, 0, 1, {"###", "###", "###"}, {{{'#', I::Gold_Nugget, 0}}}, true},
    {Run::Once, I::Dye, 14, 1, {" # ", "   "}, {{{'#', I::Flower, 5}}}, true},
    {Run::Once, I::Dye, 14, 2, {"#x ", "   "}, {{{'#', I::Dye, 1}, {'x', I::Dye, 11}}}, true},
    {Run::Once, I::Dye, 4, 9, {"# ", "  "}, {{{'#', I::Lapis_Lazuli_Block, 0}}}, true},
    {Run::Once, I::Dye, 8, 2, {"#x", "  "}, {{{'#', I::Dye, 0}, {'x', I::Dye, 15}}}, true},
    {Run::Once, I::Dye, 10, 2, {"#x", "  "}, {{{'#', I::Dye, 2}, {'x', I::Dye, 15}}}, true},
    {Run::Once, I::Dye, 5, 2, {"#x", "  "}, {{{'#', I::Dye, 4}, {'x', I::Dye, 1}}}, true},
    {Run::Once, I::Dye, 15, 3, {"# ", "  "}, {{{'#', I::Bone, 0}}}, true},
    {Run::Once, I::Dye, 13, 1, {"# ", "  "}, {{{'#', I::Flower, 2}}}, true},
    {Run::Once, I::Dye, 13, 2, {"# ", "  "}, {{{'#', I::Sunflower, 1}}}, true},
    {Run::Once, I::Dye, 13, 2, {"#x", "  "}, {{{'#', I::Dye, 5}, {'x', I::Dye, 9}}}, true},
    {Run::Once, I::Dye, 13, 4, {"#x", "zz"}, {{{'#', I::Dye, 4}, {'x', I::Dye, 15}, {'z', I::Dye, 1}}}, true},
    {Run::Once, I::Dye, 13, 3, {"#x", "z "}, {{{'#', I::Dye, 9}, {'x', I::Dye, 1}, {'z', I::Dye, 4}}}, true},
    {Run::Once, I::Dye, 7, 1, {" #", "  "}, {{{'#', I::Flower, 3}}}, true},
    {Run::Once, I::Dye, 7, 1, {" #", "  "}, {{{'#', I::Flower, 8}}}, true},
    {Run::Once, I::Dye, 7, 1, {" #", "  "}, {{{'#', I::Flower, 6}}}, true},
    {Run::Once, I::Dye, 7, 3, {"#x", "x "}, {{{'#', I::Dye, 0}, {'x', I::Dye, 15}}}, true},
    {Run::Once, I::Dye, 7, 2, {"#x", "  "}, {{{'#', I::Dye, 8}, {'x', I::Dye, 15}}}, true},
    {Run::Once, I::Dye, 6, 2, {"#x", "  "}, {{{'#', I::Dye, 4}, {'x', I::Dye, 2}}}, true},
    {Run::Once, I::Dye, 1, 1, {" #", "  "}, {{{'#', I::Flower, 0}}}, true},
    {Run::Once, I::Dye, 1, 1, {" #", "  "}, {{{'#', I::Flower, 4}}}, true},
    {Run::Once, I::Dye, 1, 1, {" #", "  "}, {{{'#', I::Sunflower, 4}}}, true},
    {Run::Once, I::Dye, 1, 1, {" #", "  "}, {{{'#', I::Beetroot_item, 0}}}, true},
    {Run::Once, I::Dye, 3, 1, {"#x", "z "}, {{{'#', I::Dye, 1}, {'x', I::Dye, 11}, {'z', I::Dye, 0}}}, true},
    {Run::Once, I::Dye, 11, 1, {" #", "  "}, {{{'#', I::Dandelion, 0}}}, true},
    {Run::Once, I::Dye, 11, 2, {" #", "  "}, {{{'#', I::Sunflower, 0}}}, true},
    {Run::Once, I::Dye, 9, 1, {" #", "  "}, {{{'#', I::Flower, 7}}}, true},
    {Run::Once, I::Dye, 9, 2, {" #", "  "}, {{{'#', I::Sunflower, 5}}}, true},
    {Run::Once, I::Dye, 9, 2, {"#x", "  "}, {{{'#', I::Dye, 1}, {'x', I::Dye, 15}}}, true},
    {Run::Once, I::Dye, 12, 1, {" #", "  "}, {{{'#', I::Flower, 1}}}, true},
    {Run::Once, I::Dye, 12, 2, {"#x", "  "}, {{{'#', I::Dye, 4}, {'x', I::Dye, 15}}}, true},
    {Run::Once, I::Emerald, 0, 9, {" #", "  "}, {{{'#', I::Block_of_Emerald, 0}}}, true},
    {Run::Once, I::Coal, 0, 9, {" #", "  "}, {{{'#', I::Block_of_Coal, 0}}}, true},
    {Run::Once, I::Melon_Seeds, 0, 1, {" #", "  "}, {{{'#', I::Melon, 0}}}, true},
    {Run::Once, I::Pumpkin_Seeds, 0, 4, {" #", "  "}, {{{'#', I::Pumpkin, 0}}}, true},
    {Run::Once, I::Wheat, 0, 9, {" #", "  "}, {{{'#', I::Hay_Bale, 0}}}, true},
    {Run::Once, I::Diamond, 0, 9, {" #", "  "}, {{{'#', I::Block_of_Diamond, 0}}}, true},
    {Run::Once, I::Gold_Nugget, 0, 9, {" #", "  "}, {{{'#', I::Gold_Ingot, 0}}}, true},
    {Run::Once, I::Iron_Ingot, 0, 9, {" #", "  "}, {{{'#', I::Block_of_Iron, 0}}}, true},
    {Run::Once, I::Leather, 0, 1, {"##", "##"}, {{{'#', I::Rabbit_Hide, 0}}}, true},
    {Run::Once, I::Sugar, 0, 1, {" #", "  "}, {{{'#', I::Sugar_Canes, 0}}}, true},
    {Run::Once, I::Glistering_Melon, 0, 1, {"###", "#x#", "###"}, {{{'#', I::Gold_Nugget, 0}, {'x', I::Melon, 0}}}, true},
    {Run::Once, I::Fermented_Spider_Eye, 0, 1, {"#x", "z "}, {{{'#', I::Brown_Mushroom, 0}, {'x', I::Sugar, 0}, {'z', I::Spider_Eye, 0}}}, true},
    {Run::Once, I::Shears, 0, 1, {" #", "# "}, {{{'#', I::Iron_Ingot, 0}}}, true},
    {Run::Once, I::Golden_Carrot, 0, 1, {"###", "#x#", "###"}, {{{'#', I::Gold_Nugget, 0}, {'x', I::Carrot_Item, 0}}}, true},
    {Run::Once, I::Rabbit_Stew, 0, 1, {" # ", "qaz", " x "}, {{{'#', I::Cooked_Rabbit, 0}, {'q', I::Carrot_Item, 0}, {'a', I::Baked_Potato, 0}, {'z', I::Brown_Mushroom, 0}, {'x', I::Bowl, 0}}}, true},
    {Run::Once, I::Rabbit_Stew, 0, 1, {" # ", "qaz", " x "}, {{{'#', I::Cooked_Rabbit, 0}, {'q', I::Carrot_Item, 0}, {'a', I::Baked_Potato, 0}, {'z', I::Red_Mushroom, 0}, {'x', I::Bowl, 0}}}, true},
    {Run::Once, I::Cake_Block, 0, 1, {"www", "xzx", "yyy"}, {{{'w', I::Milk_Bucket, 0}, {'x', I::Sugar, 0}, {'z', I::Egg, 0}, {'y', I::Wheat, 0}}}, true},
    {Run::Once, I::Pumpkin_Pie, 0, 1, {"#x", " z"}, {{{'#', I::Pumpkin, 0}, {'x', I::Sugar, 0}, {'z', I::Egg, 0}}}, true},
    {Run::Once, I::Golden_Apple, 0, 1, {"###", "#x#", "###"}, {{{'#', I::Gold_Nugget, 0}, {'x', I::Apple, 0}}}, true},
    {Run::Once, I::Golden_Apple, 1, 1, {"###", "#x#", "###"}, {{{'#', I::Block_of_Gold, 0}, {'x', I::Apple, 0}}}, true},
    {Run::Once, I::Cookie, 0, 8, {"   ", "#x#", "   "}, {{{'#', I::Wheat, 0}, {'x', I::Dye, 3}}}, true},
    {Run::Once, I::Mushroom_Stew, 0, 1, {"#x", " z"}, {{{'#', I::Red_Mushroom, 0}, {'x', I::Brown_Mushroom, 0}, {'z', I::Bowl, 0}}}, true},
    {Run::Once, I::Bread, 0, 1, {"   ", "###", "   "}, {{{'#', I::Wheat, 0}}}, true},
    {Run::Wood, I::Wooden_door, 0, 3, {"## ", "## ", "## "}, {{{'#', I::Wooden_Planks, kW}}}, true},
    {Run::Once, I::Iron_Door, 0, 3, {"## ", "## ", "## "}, {{{'#', I::Iron_Ingot, 0}}}, true},
    {Run::Wood, I::Wooden_Trapdoor, 0, 2, {"   ", "###", "###"}, {{{'#', I::Wooden_Planks, kW}}}, true},
    {Run::Once, I::Iron_Trapdoor, 0, 1, {"   ", "## ", "## "}, {{{'#', I::Iron_Ingot, 0}}}, true},
    {Run::Colour, I::Carpet, kC, 3, {"  ", "##"}, {{{'#', I::Wool, kC}}}, true},
    {Run::Once, I::Flower_Pot_Block, 0, 1, {"   ", "# #", " # "}, {{{'#', I::Brick, 0}}}, true},
    {Run::Once, I::Torch, 0, 4, {" #", " x"}, {{{'#', I::Coal, 0}, {'x', I::Stick, 0}}}, false},
    {Run::Once, I::Torch, 0, 4, {" #", " x"}, {{{'#', I::Coal, 1}, {'x', I::Stick, 0}}}, false},
    {Run::Once, I::Ladder, 0, 3, {"# #", "###", "# #"}, {{{'#', I::Stick, 0}}}, true},
    {Run::Once, I::Oak_Fence, 0, 3, {"   ", "#x#", "#x#"}, {{{'#', I::Wooden_Planks, 0}, {'x', I::Stick, 0}}}, true},
    {Run::Once, I::Oak_Fence, 1, 3, {"   ", "#x#", "#x#"}, {{{'#', I::Wooden_Planks, 1}, {'x', I::Stick, 0}}}, true},
    {Run::Once, I::Oak_Fence, 2, 3, {"   ", "#x#", "#x#"}, {{{'#', I::Wooden_Planks, 2}, {'x', I::Stick, 0}}}, true},
    {Run::Once, I::Oak_Fence, 3, 3, {"   ", "#x#", "#x#"}, {{{'#', I::Wooden_Planks, 3}, {'x', I::Stick, 0}}}, true},
    {Run::Once, I::Oak_Fence, 4, 3, {"   ", "#x#", "#x#"}, {{{'#', I::Wooden_Planks, 4}, {'x', I::Stick, 0}}}, true},
    {Run::Once, I::Oak_Fence, 5, 3, {"   ", "#x#", "#x#"}, {{{'#', I::Wooden_Planks, 5}, {'x', I::Stick, 0}}}, true},
    {Run::Once, I::Oak_fence_gate, 0, 1, {"   ", "#z#", "#z#"}, {{{'#', I::Stick, 0}, {'z', I::Wooden_Planks, 0}}}, true},
    {Run::Once, I::Spruce_fence_gate, 0, 1, {"   ", "#z#", "#z#"}, {{{'#', I::Stick, 0}, {'z', I::Wooden_Planks, 1}}}, true},
    {Run::Once, I::Birch_fence_gate, 0, 1, {"   ", "#z#", "#z#"}, {{{'#', I::Stick, 0}, {'z', I::Wooden_Planks, 2}}}, true},
    {Run::Once, I::Jungle_fence_gate, 0, 1, {"   ", "#z#", "#z#"}, {{{'#', I::Stick, 0}, {'z', I::Wooden_Planks, 3}}}, true},
    {Run::Once, I::Acacia_fence_gate, 0, 1, {"   ", "#z#", "#z#"}, {{{'#', I::Stick, 0}, {'z', I::Wooden_Planks, 4}}}, true},
    {Run::Once, I::Dark_Oak_fence_gate, 0, 1, {"   ", "#z#", "#z#"}, {{{'#', I::Stick, 0}, {'z', I::Wooden_Planks, 5}}}, true},
    {Run::Once, I::Nether_Brick_Fence, 0, 6, {"   ", "###", "###"}, {{{'#', I::Nether_Brick, 0}}}, true},
    {Run::Once, I::Iron_Bars, 0, 16, {"   ", "###", "###"}, {{{'#', I::Iron_Ingot, 0}}}, true},
    {Run::Once, I::Item_Frame, 0, 1, {"###", "#*#", "###"}, {{{'#', I::Stick, 0}, {'*', I::Leather, 0}}}, true},
    {Run::Once, I::Glass_Pane, 0, 16, {"   ", "###", "###"}, {{{'#', I::Glass, 0}}}, true},
    {Run::Once, I::Enchantment_Table, 0, 1, {" * ", "x#x", "###"}, {{{'*', I::Book, 0}, {'#', I::Obsidian, 0}, {'x', I::Diamond, 0}}}, true},
    {Run::Once, I::Anvil, 0, 1, {"***", " # ", "###"}, {{{'*', I::Block_of_Iron, 0}, {'#', I::Iron_Ingot, 0}}}, true},
};
// clang-format on

struct OutputValues {
    I Id;
    int MaxStack;
    int BurningTime;
    // Above 0 it gives the output a food part through OutputProperties; 0 gives none.
    int FoodPoints;
};

// Lists the kinds that differ from the defaults in MakeOutput, so Torch, with a stack of 64 and
// neither fuel nor food value, has no line. The match is by kind without the variant: both
// Golden_Apple rows, variants 0 and 1, get 4 food points. A line replaces the defaults as a whole,
// so a new one must state all three values, including a stack size of 64.
constexpr OutputValues kOutputs[] = {
    {I::Bed, 1, 0, 0},
    {I::Bow, 1, 0, 0},
    {I::Flint_and_Steel, 1, 0, 0},
    {I::Shears, 1, 0, 0},
    {I::Cake_Block, 1, 0, 0},
    {I::Stick, 64, 100, 0},
    {I::Coal, 64, 1600, 0},
    {I::Golden_Carrot, 64, 0, 6},
    {I::Rabbit_Stew, 64, 0, 10},
    {I::Pumpkin_Pie, 64, 0, 8},
    {I::Golden_Apple, 64, 0, 4},
    {I::Cookie, 64, 0, 2},
    {I::Mushroom_Stew, 64, 0, 6},
    {I::Bread, 64, 0, 5},
};

// Builds the one special part an output can have here: weapon, tool or food. The three kinds named
// in the switch return before foodPoints is looked at. Other kinds get a food part when the points
// are above 0, such as Cookie with 2, and null otherwise, such as Torch. The caller owns the
// result.
std::unique_ptr<ItemProperties> OutputProperties(I id, int foodPoints) {
    switch (id) {
        case I::Bow:
            return ItemProperties::WithWeapon(
                WeaponProperties(385, 385, 1, 1, WeaponType::Bow, ItemMaterial::Bow));
        case I::Flint_and_Steel:
            return ItemProperties::WithTool(
                ToolProperties(ToolType::FlintAndSteel, ItemMaterial::None, 1, 1, 65, 65));
        case I::Shears:
            return ItemProperties::WithTool(
                ToolProperties(ToolType::Shears, ItemMaterial::None, 1, 1, 238, 238));
        default:
            return foodPoints > 0 ? ItemProperties::WithFood(foodPoints) : nullptr;
    }
}

// Builds the output item that a recipe keeps. Craft reads just its kind, variant and count and
// clones the handed-out item from the catalogue, so changing the stack size, fuel or food values
// here does not change what Craft gives the player. The variant must already be resolved.
ConstItemPtr MakeOutput(I id, int variant, int count) {
    // Defaults for a kind without a line in kOutputs. A Torch output keeps them, while Stick ends
    // with a stack size of 64 and a burning time of 100, and Bed with a stack size of 1.
    OutputValues values{id, 64, 0, 0};
    // The scan does not stop at a match, so if a kind were listed twice the later line would win.
    for (const auto& row : kOutputs) {
        if (row.Id == id) values = row;
    }
    // Sign_item is an item number that places a block.
    const bool isBlock = IsBlockId(id) || id == I::Sign_item;
    // The cast keeps the low 8 bits. The output variants of this table lie between 0 and 15 once
    // resolved, so they pass through unchanged.
    return std::make_shared<const Item>(count, id, static_cast<std::uint8_t>(variant), isBlock,
                                        OutputProperties(id, values.FoodPoints), values.BurningTime,
                                        values.MaxStack);
}

// Turns a variant from the table into a real one. With wood 3 and colour 7, kW gives 3, kC gives 7
// and a plain 5 stays 5. Runs that do not vary the wood or the colour pass 0 for it, so a marker
// in a row whose Repeat does not cover it yields variant 0 without any error.
int Resolve(int variant, int wood, int colour) {
    if (variant == kW) return wood;
    if (variant == kC) return colour;
    return variant;
}

// Registers one recipe from one row and one choice of wood and colour. Carpet with colour 4, for
// example, becomes 3 units of Carpet variant 4 made from Wool variant 4. An exception from
// AddRecipe over a malformed list is not caught here, so it would end the walk with the earlier
// recipes already registered.
void Register(CraftManager& manager, const Row& row, int wood, int colour) {
    std::vector<std::string> pattern;
    for (const char* line : row.Pattern) {
        // A null pointer is a grid row the pattern does not use; building a std::string from it
        // would be undefined behaviour.
        if (line) pattern.emplace_back(line);
    }
    std::vector<RecipeComponent> legend;
    for (const auto& entry : row.Legend) {
        // A Symbol of 0 marks an unused place, which must not reach AddRecipe as a component.
        // Torch passes on two entries and Rabbit_Stew all five.
        if (entry.Symbol) legend.push_back({entry.Symbol, entry.Id, Resolve(entry.Variant, wood, colour)});
    }
    // Stays empty for outputs other than Cake_Block, which means that crafting them gives nothing
    // back.
    std::vector<ConstItemPtr> refuse;
    // The top row of the cake pattern has three Milk_Bucket cells, and three units of Bucket are
    // given back for them; a change to one number calls for the same change to the other. Craft
    // hands these out after the cake through the same Give, so they too need room for the whole
    // stack.
    if (row.Output == I::Cake_Block) refuse.push_back(std::make_shared<const Item>(3, I::Bucket, 0));
    // The output's variant goes through Resolve with the same wood and colour as the components,
    // which keeps both sides of the recipe in step.
    manager.AddRecipe(MakeOutput(row.Output, Resolve(row.Variant, wood, colour), row.Count), pattern, legend,
                      row.ConsiderDecor, std::move(refuse));
}

// Wood variants run from 0 to 5. The count is part of the id layout: with 7, the block of eight
// Wood rows at the top would grow from 48 to 56 recipes and Bed from 96 to 112, moving Bow from
// position 160 to 184 within this set.
constexpr int kWoods = 6;
// Colour variants run from 0 to 15. This count drives the Painting, Bed and Carpet rows; the
// Stained_Clay rows and the dyed Wool rows are written out one by one and do not depend on it.
constexpr int kColours = 16;

}  // namespace

// Registers the whole table into the shared registry and keeps nothing in this object, hence
// const. It does not check whether the recipes are already there, so a second run would register
// them again; that check belongs to CraftManager::AddAllRecipes.
void CraftingRecipe::AddRecipe() const {
    CraftManager& manager = CraftManager::Instance();
    const std::size_t rowCount = std::size(kRows);
    // The loop header has no increment because one pass may cover several rows, so each case moves
    // i itself. A new Run value needs a case that does the same, or the loop would stay on that
    // row forever.
    for (std::size_t i = 0; i < rowCount;) {
        const Row& row = kRows[i];
        switch (row.Repeat) {
            case Run::Once:
                // Such a row states its variants as numbers, so the two zeros are not used.
                Register(manager, row, 0, 0);
                ++i;
                break;
            case Run::Colour:
                // One recipe per colour in ascending order. Painting follows the 48 recipes of the
                // first Wood block and so takes positions 48 to 63 of this set.
                for (int c = 0; c < kColours; ++c) Register(manager, row, 0, c);
                ++i;
                break;
            case Run::ColourWood:
                // Colour is the outer loop, so the six woods of one colour sit next to each other.
                // Bed starts at position 64 of this set, and colour 2 with wood 3 lands on 64 + 2
                // * 6 + 3 = 79. With the loops swapped it would land on 64 + 3 * 16 + 2 = 114.
                for (int c = 0; c < kColours; ++c)
                    for (int w = 0; w < kWoods; ++w) Register(manager, row, w, c);
                ++i;
                break;
            case Run::Wood: {
                // Becomes the index just past the block of neighbouring Wood rows. Row i is a Wood
                // row itself, so end moves on by at least one and the outer loop makes progress.
                // The bound is tested before the row is read, so a block that closes the table
                // would not be read past its end.
                std::size_t end = i;
                while (end < rowCount && kRows[end].Repeat == Run::Wood) ++end;
                // Wood is the outer loop: the whole block is registered for wood 0, then for wood
                // 1, and so on. In the eight-row block at the top, Stick gets positions 0, 8, 16
                // and Bowl 1, 9, 17. Wooden_door and Wooden_Trapdoor are parted by Iron_Door, so
                // each forms a block of its own; side by side, their recipes would alternate and
                // their ids would change.
                for (int w = 0; w < kWoods; ++w)
                    for (std::size_t k = i; k < end; ++k) Register(manager, kRows[k], w, 0);
                // Skips the whole block, as its rows are done for all woods. Stepping by one would
                // start a shorter block at the next row and register the remaining rows again.
                i = end;
                break;
            }
        }
    }
}

}  // namespace vm
