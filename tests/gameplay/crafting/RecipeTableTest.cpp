/*
 * Pins the crafting recipes, the smelting pairs and the items behind them to exact ids, outputs
 * and numbers. All tests but one read the shared manager from GameRecipes; the one for malformed
 * input builds its own CraftManager, so its trial recipes stay out of the shared table. A crafting
 * recipe's id equals its position in the table, so inserting or moving a recipe shifts the ids
 * that the other tests look up.
 */
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/crafting/CraftingTestSupport.h"
#include "gameplay/crafting/RecipeSets.h"
#include "gameplay/items/ItemSet.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vm {
namespace {

using test::GameRecipes;

// Counts grid cells, not units: a matching cell adds one whatever its stack size. The null check
// has to come first because blank cells hold no item.
int CountOfKind(const ShapedRecipes& recipe, ItemId id) {
    int count = 0;
    for (const auto& cell : recipe.GetInputItems()) count += cell && cell->ItemId() == id ? 1 : 0;
    return count;
}

TEST(RecipeTable, RegistersEveryRecipeInItsFixedOrder) {
    const auto& recipes = GameRecipes().GetCraftRecipes();
    ASSERT_EQ(recipes.size(), 407u);
    // Id and index must agree for every entry; the literal ids in the tests below rest on this.
    for (std::size_t i = 0; i < recipes.size(); ++i) EXPECT_EQ(recipes[i]->Id(), static_cast<int>(i));

    struct Case {
        int Id;
        ItemId Output;
        int Variant;
    };
    // Many rows sit on the edge between two groups, such as 19 and 20 or 88 and 89, so a recipe
    // gained or lost inside a group shows up as a wrong output at its end. Carpets fill 369 to
    // 384, one for each variant from 0 to 15.
    const Case cases[] = {
        {0, ItemId::Wooden_Pickaxe, 0},
        {19, ItemId::Diamond_Hoe, 0},
        {20, ItemId::Leather_Cap, 0},
        {35, ItemId::Diamond_Boots, 0},
        {37, ItemId::Golden_Sword, 0},
        {41, ItemId::Stick, 0},
        {43, ItemId::Wooden_Planks, 0},
        {88, ItemId::Sign_item, 0},
        {89, ItemId::Painting, 0},
        {105, ItemId::Bed, 0},
        {200, ItemId::Bed, 0},
        {201, ItemId::Bow, 0},
        {333, ItemId::Coal, 0},
        {348, ItemId::Cake_Block, 0},
        {369, ItemId::Carpet, 0},
        {384, ItemId::Carpet, 15},
        {405, ItemId::Enchantment_Table, 0},
        {406, ItemId::Anvil, 0},
    };
    for (const auto& c : cases) {
        // The null assertion guards the dereferences that follow, and the streamed id tells which
        // row failed.
        const auto* recipe = GameRecipes().GetRecipe(c.Id);
        ASSERT_NE(recipe, nullptr) << c.Id;
        EXPECT_EQ(recipe->GetOutputItem()->ItemId(), c.Output) << c.Id;
        EXPECT_EQ(recipe->GetOutputItem()->DecorId(), c.Variant) << c.Id;
    }
    // The bed runs colour by colour, each colour through every wood.
    const auto& lastBed = *GameRecipes().GetRecipe(200);
    // Sixteen colours times six woods make 96 beds, at id 105 + colour * 6 + wood. Id 200 is
    // therefore 105 + 15 * 6 + 5. Cells run row by row in threes, so 3 and 6 start the second and
    // third rows.
    EXPECT_EQ(lastBed.GetInputItems()[3]->DecorId(), 15);  // the wool row
    EXPECT_EQ(lastBed.GetInputItems()[6]->DecorId(), 5);   // the planks row
    // One past the last id and one below the first both answer null instead of throwing.
    EXPECT_EQ(GameRecipes().GetRecipe(407), nullptr);
    EXPECT_EQ(GameRecipes().GetRecipe(-1), nullptr);
}

// Looks up both kind and variant, so a recipe that names an existing item with an unlisted variant
// fails as well.
TEST(RecipeTable, EveryRecipeResolvesToCatalogueDefinitions) {
    for (const auto& recipe : GameRecipes().GetCraftRecipes()) {
        const auto& output = *recipe->GetOutputItem();
        EXPECT_NE(ItemSet::GetItem(output.ItemId(), output.DecorId()), nullptr)
            << "output of " << recipe->Id();
        for (const auto& cell : recipe->GetInputItems()) {
            if (!cell) continue;
            EXPECT_NE(ItemSet::GetItem(cell->ItemId(), cell->DecorId()), nullptr)
                << "input of " << recipe->Id();
        }
    }
}

TEST(RecipeTable, GeneratedEquipmentCarriesItsParts) {
    const auto& pickaxe = *GameRecipes().GetRecipe(0);
    EXPECT_EQ(CountOfKind(pickaxe, ItemId::Wooden_Planks), 3);
    EXPECT_EQ(CountOfKind(pickaxe, ItemId::Stick), 2);
    // With decor left out of the comparison, planks of any variant can fill the three cells.
    EXPECT_FALSE(pickaxe.ConsiderDecor());
    const auto& tool = *pickaxe.GetOutputItem();
    EXPECT_EQ(tool.MaxStackCount(), 1);
    // A freshly crafted tool starts unworn, with its durability equal to the maximum.
    EXPECT_EQ(tool.ItemProperties().Durability(), 60);
    EXPECT_EQ(tool.ItemProperties().MaxDurability(), 60);
    EXPECT_EQ(tool.ItemProperties().Damage(), 3);
    EXPECT_EQ(tool.BurningTime(), 200);

    // Armour occupies ids 20 to 35, material by material with four pieces each. The diamond helmet
    // is 20 + 3 * 4 = 32, and the leather boots are the fourth piece of the first material, 20 + 3
    // = 23.
    const auto& helmet = *GameRecipes().GetRecipe(32)->GetOutputItem();
    EXPECT_EQ(helmet.ItemId(), ItemId::Diamond_Helmet);
    EXPECT_EQ(helmet.ItemProperties().Durability(), 66);
    EXPECT_EQ(helmet.ItemProperties().Armor().DefensePoints, 3);
    const auto& boots = *GameRecipes().GetRecipe(23)->GetOutputItem();
    EXPECT_EQ(boots.ItemProperties().Durability(), 364);
    EXPECT_EQ(CountOfKind(*GameRecipes().GetRecipe(23), ItemId::Leather), 4);
    const auto& goldSword = *GameRecipes().GetRecipe(37)->GetOutputItem();
    EXPECT_EQ(goldSword.ItemProperties().Damage(), 5);
    EXPECT_EQ(goldSword.ItemProperties().Durability(), 33);
}

TEST(RecipeTable, GridSizeDecidesWhereARecipeIsOffered) {
    // Takes the number of grid cells, 4 for the small grid and 9 for the crafting table, and
    // searches the offered recipes for the id.
    auto offered = [](int cells, int id) {
        for (const auto* recipe : GameRecipes().GetRecipesForGrid(cells)) {
            if (recipe->Id() == id) return true;
        }
        return false;
    };
    EXPECT_TRUE(offered(4, 43));  // planks from wood
    EXPECT_TRUE(offered(4, 41));  // sticks
    EXPECT_FALSE(offered(4, 0));  // the wooden pickaxe needs the crafting table
    EXPECT_TRUE(offered(9, 0));
    // The blank row counts towards the size, so the helmet is too big for four cells although its
    // filled cells take up fewer rows.
    EXPECT_FALSE(offered(4, 20));  // a helmet keeps its blank row
    EXPECT_FALSE(offered(4, 42));  // the bowl
    // A size need not be 4 or 9, since it is the cell count of the pattern itself.
    EXPECT_EQ(GameRecipes().GetRecipe(302)->GetRecipeSize(), 6);
}

TEST(RecipeTable, MalformedComponentListsRegisterNothing) {
    CraftManager manager;
    auto result = std::make_shared<const Item>(1, ItemId::Stick, 0);
    // Three separate mistakes follow: one symbol defined twice, a variant of 256 that does not fit
    // in a byte, and rows of unequal length.
    EXPECT_THROW(manager.AddRecipe(result, {"##"}, {{'#', ItemId::Stone, 0}, {'#', ItemId::Dirt, 0}}),
                 std::invalid_argument);
    EXPECT_THROW(manager.AddRecipe(result, {"#"}, {{'#', ItemId::Stone, 256}}), std::invalid_argument);
    EXPECT_THROW(manager.AddRecipe(result, {"#", "##"}, {{'#', ItemId::Stone, 0}}), std::invalid_argument);
    // Each check has to throw before anything is stored. A half-registered recipe would also take
    // an id, and the valid recipe below expects to get 0.
    EXPECT_TRUE(manager.GetCraftRecipes().empty());

    const auto& recipe = manager.AddRecipe(result, {"XX ", "X# ", " # "},
                                           {{'#', ItemId::Stick, 0}, {'X', ItemId::Cobblestone, 0}});
    EXPECT_EQ(recipe.Id(), 0);
    EXPECT_EQ(recipe.GetRecipeSize(), 9);
    // The rows flatten in order: X lands in cells 0, 1 and 3, the stick in 4 and 7, and the blanks
    // in 2, 5, 6 and 8 are null. The size of 9 includes those four blanks.
    const auto& cells = recipe.GetInputItems();
    EXPECT_EQ(std::count(cells.begin(), cells.end(), nullptr), 4);
    // This compares pointers, not contents: cells with the same symbol share one item, so changing
    // it through one cell would change it for the others.
    EXPECT_EQ(cells[0], cells[3]);  // one cobblestone item for every X
    EXPECT_EQ(cells[4], cells[7]);
}

TEST(RecipeTable, BothKindsOfRecipeAnswerAsRecipesAndRefuseWhatTheyDoNotHave) {
    const auto& manager = GameRecipes();
    // Both kinds are used through IRecipe, where an accessor that does not apply throws
    // logic_error. Code that handles a mixed set must know the kind before asking for the single
    // input or the grid.
    const IRecipe& crafting = *manager.GetCraftRecipes().front();
    EXPECT_THROW(crafting.RecipeItem(), std::logic_error);
    const IRecipe& smelting = manager.GetFurnaceRecipes().front();
    // Furnace recipes are numbered from 0 on their own, so an id identifies a recipe only together
    // with its kind.
    EXPECT_EQ(smelting.Id(), 0);
    EXPECT_EQ(smelting.GetRecipeSize(), 1);
    EXPECT_FALSE(smelting.ConsiderDecor());
    EXPECT_TRUE(smelting.GetRefuseItems().empty());
    EXPECT_EQ(smelting.RecipeItem()->ItemId(), ItemId::Raw_Porkchop);
    EXPECT_EQ(smelting.GetOutputItem()->ItemId(), ItemId::Cooked_Porkchop);
    EXPECT_THROW(smelting.GetInputItems(), std::logic_error);

    // The generated sets show their tables: materials first, then a row of results per kind.
    const ToolsRecipe tools;
    EXPECT_EQ(tools.Items()[0][4], ItemId::Diamond);
    EXPECT_EQ(tools.Items()[3][1], ItemId::Stone_Axe);
    EXPECT_EQ(tools.Damage()[2][1], 5.0f);
    EXPECT_EQ(ArmorRecipe().Defense()[3][1], 8);
    EXPECT_EQ(WeaponRecipe().ItemMaterials()[1], ItemMaterial::Golden);
    // The table-only sets have no generator tables.
    const CraftingRecipe table;
    const BaseRecipe& set = table;
    // A set without generator tables throws on access instead of returning an empty table that a
    // generator could silently loop over.
    EXPECT_THROW(set.Pattern(), std::logic_error);
    EXPECT_THROW(set.Items(), std::logic_error);
    EXPECT_THROW(FurnaceRecipe().ItemMaterials(), std::logic_error);
}

TEST(SmeltingPairs, FurnacesMakeWhatTheTableSays) {
    const auto& manager = GameRecipes();
    EXPECT_EQ(manager.GetFurnaceRecipes().size(), 28u);
    for (int wood = 0; wood < ItemSet::WoodCount; ++wood) {
        auto input = ItemSet::GetItem(ItemId::Wood, static_cast<std::uint8_t>(wood));
        // The lookup takes the kind alone, so all wood variants lead to the same result.
        auto coal = manager.GetCookedItem(input->ItemId());
        ASSERT_NE(coal, nullptr);
        EXPECT_EQ(coal->ItemId(), ItemId::Coal);
        // The variant tells the two coals apart: wood gives 1 and coal ore gives 0, while both
        // burn for 1600.
        EXPECT_EQ(coal->DecorId(), 1);
        EXPECT_EQ(coal->StackCount(), 1);
        EXPECT_EQ(coal->BurningTime(), 1600);
    }
    EXPECT_EQ(manager.GetCookedItem(ItemId::Coal_Ore)->DecorId(), 0);
    EXPECT_EQ(manager.GetCookedItem(ItemId::Coal_Ore)->BurningTime(), 1600);
    EXPECT_EQ(manager.GetCookedItem(ItemId::Cactus)->ItemId(), ItemId::Dye);
    EXPECT_EQ(manager.GetCookedItem(ItemId::Cactus)->DecorId(), 2);
    EXPECT_EQ(manager.GetCookedItem(ItemId::Lapis_Lazuli_Ore)->DecorId(), 4);
    const auto steak = manager.GetCookedItem(ItemId::Raw_Beef);
    EXPECT_EQ(steak->ItemId(), ItemId::Steak);
    EXPECT_EQ(steak->ItemProperties().Food().FoodPoints, 8);
    EXPECT_EQ(manager.GetCookedItem(ItemId::Stone_Bricks)->DecorId(), 2);
    EXPECT_FALSE(manager.GetCookedItem(ItemId::Nether_Quartz_Ore)->IsBlock());
    // An item that cannot be smelted gives null, so callers must test the result before using it.
    EXPECT_EQ(manager.GetCookedItem(ItemId::Dirt), nullptr);
}

}  // namespace
}  // namespace vm
