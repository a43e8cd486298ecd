/*
 * Crafts recipes from the shared GameRecipes() set against small slot backpacks and checks what
 * was taken, made, dropped and announced. The usual path is to fill a SlotBackpack, look a recipe
 * up by id, pass both to Craft and count the stacks left over. Ids are written as plain numbers,
 * so renumbering the recipes breaks these tests. The last test goes on to wear out the tool it
 * crafted.
 */
#include "gameplay/crafting/CraftingTestSupport.h"

#include "blocks/BlockData.h"
#include "core/RandomManager.h"
#include "services/GameAnalyticsController.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::GameRecipes;
using test::SlotBackpack;

const ShapedRecipes* Recipe(int id) {
    return GameRecipes().GetRecipe(id);
}

TEST(Crafting, WoodBecomesPlanksAndPlanksBecomeSticks) {
    SlotBackpack backpack(8);
    // Put takes kind, variant and count: this is one wood of variant 2.
    backpack.Put(ItemId::Wood, 2, 1);
    std::vector<std::pair<int, bool>> raised;
    auto connection = GameRecipes().OnCraft.Subscribe([&](int id, bool ok) { raised.emplace_back(id, ok); });
    std::vector<std::string> reported;
    auto analytics = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& text) { reported.push_back(text); });

    // From id 41 on, each wood has a run of eight ids: offset 0 is sticks, 2 planks, 3 the
    // bookshelf. Here 41 + 8 * 2 + 2 = 59, the planks of wood 2.
    ASSERT_TRUE(GameRecipes().Craft(backpack, Recipe(41 + 8 * 2 + 2)));
    EXPECT_EQ(backpack.CountOf(ItemId::Wood, 0, false), 0);
    EXPECT_EQ(backpack.CountOf(ItemId::Wooden_Planks, 2, true), 4);

    // Sticks take planks of any wood, whichever wood the recipe names.
    ASSERT_TRUE(GameRecipes().Craft(backpack, Recipe(41 + 8 * 1)));
    // Recipe 49 belongs to wood 1, yet it took two of the four variant 2 planks.
    EXPECT_EQ(backpack.CountOf(ItemId::Wooden_Planks, 2, true), 2);
    EXPECT_EQ(backpack.CountOf(ItemId::Stick, 0, true), 4);
    EXPECT_EQ(ItemSet::GetItem(ItemId::Stick, 0)->BurningTime(), 100);

    // A bookshelf names its wood and takes no other.
    backpack.Put(ItemId::Book, 0, 3);
    // With the two left over this makes six planks, all of variant 2, while recipe 52 is for wood
    // 1.
    backpack.Put(ItemId::Wooden_Planks, 2, 4);
    EXPECT_FALSE(GameRecipes().Craft(backpack, Recipe(41 + 8 * 1 + 3)));
    EXPECT_EQ(backpack.CountOf(ItemId::Book, 0, true), 3);

    // A refused craft raises OnCraft too, with false, so listeners must check the flag.
    EXPECT_EQ(raised, (std::vector<std::pair<int, bool>>{{59, true}, {49, true}, {52, false}}));
    // Each craft that happened is reported with the kind and variant made; the failed one is not.
    EXPECT_EQ(reported,
              (std::vector<std::string>{"Crafted item : Wooden_Planks (2)", "Crafted item : Stick (0)"}));
}

TEST(Crafting, AnUnknownRecipeIdFailsWithoutChange) {
    SlotBackpack backpack(4);
    backpack.Put(ItemId::Wood, 0, 1);
    // The lookup result goes straight into Craft, which has to cope with whatever GetRecipe gives
    // for an id it does not know.
    EXPECT_FALSE(GameRecipes().Craft(backpack, GameRecipes().GetRecipe(5000)));
    EXPECT_EQ(backpack.CountOf(ItemId::Wood, 0, true), 1);
}

TEST(Crafting, CakeGivesTheBucketsBackAndTheTablesCanBeCrafted) {
    SlotBackpack backpack(8);
    backpack.Put(ItemId::Milk_Bucket, 0, 1);
    backpack.Put(ItemId::Milk_Bucket, 0, 1);
    backpack.Put(ItemId::Milk_Bucket, 0, 1);
    backpack.Put(ItemId::Sugar, 0, 2);
    backpack.Put(ItemId::Egg, 0, 1);
    backpack.Put(ItemId::Wheat, 0, 3);
    ASSERT_TRUE(GameRecipes().Craft(backpack, Recipe(348)));
    EXPECT_EQ(backpack.CountOf(ItemId::Cake_Block, 0, true), 1);
    EXPECT_EQ(backpack.CountOf(ItemId::Bucket, 0, true), 3);
    EXPECT_EQ(backpack.CountOf(ItemId::Milk_Bucket, 0, true), 0);

    SlotBackpack smith(8);
    smith.Put(ItemId::Block_of_Iron, 0, 3);
    smith.Put(ItemId::Iron_Ingot, 0, 4);
    ASSERT_TRUE(GameRecipes().Craft(smith, Recipe(406)));
    EXPECT_EQ(smith.CountOf(ItemId::Anvil, 0, true), 1);
}

TEST(Crafting, AResultThatDoesNotFitIsDroppedInSurvivalAndLostInCreative) {
    for (GameType gameType : {GameType::Survival, GameType::Creative}) {
        SlotBackpack backpack(1, gameType);
        // Two wood, not one: the craft uses one and the other keeps the only slot occupied, so the
        // four planks find no room. Craft still returns true.
        backpack.Put(ItemId::Wood, 0, 2);
        ASSERT_TRUE(GameRecipes().Craft(backpack, Recipe(43)));
        EXPECT_EQ(backpack.CountOf(ItemId::Wood, 0, true), 1);
        EXPECT_EQ(backpack.CountOf(ItemId::Wooden_Planks, 0, true), 0);
        EXPECT_EQ(backpack.Dropped.size(), gameType == GameType::Survival ? 1u : 0u);
        if (!backpack.Dropped.empty()) {
            EXPECT_EQ(backpack.Dropped[0]->StackCount(), 4);
        }
    }
}

TEST(Crafting, AWartBlockIsMadeOfTheWartsPlayersGather) {
    // The growing plant is no item anyone carries; its harvest is.
    SlotBackpack backpack(4);
    backpack.Put(ItemId::Nether_Wart_Item, 0, 9);
    const ShapedRecipes* block = Recipe(296);
    // Checked before crafting, so that a shifted recipe id shows up here and not as a puzzling
    // failed craft.
    ASSERT_EQ(block->GetOutputItem()->ItemId(), ItemId::Nether_Wart_Block);
    ASSERT_TRUE(GameRecipes().Craft(backpack, block));
    EXPECT_EQ(backpack.CountOf(ItemId::Nether_Wart_Item, 0, true), 0);
    EXPECT_EQ(backpack.CountOf(ItemId::Nether_Wart_Block, 0, true), 1);
}

TEST(Crafting, TheWoodenPickaxeBreaksOnTheSixtiethStone) {
    SlotBackpack backpack(8);
    backpack.Put(ItemId::Wooden_Planks, 4, 3);
    backpack.Put(ItemId::Stick, 0, 2);
    ASSERT_TRUE(GameRecipes().Craft(backpack, Recipe(0)));
    ASSERT_EQ(backpack.CountOf(ItemId::Wooden_Pickaxe, 0, true), 1);
    // Relies on the crafted pickaxe being the last stack in the backpack.
    Item& pickaxe = *backpack.Stacks.back();

    int brokenAt = 0;
    int stones = 0;
    auto connection = pickaxe.OnItemBroken.Subscribe([&](Item&) {
        if (!brokenAt) brokenAt = stones;
    });
    auto random = RandomManager::WithSeed(7);
    const BlockData stone(ItemId::Stone, 0);
    // The limit of 80 ends the loop if the pickaxe never breaks; brokenAt then stays 0 and the
    // test fails.
    while (stones < 80 && !brokenAt) {
        // Counted before Use, because the handler reads stones during the call: a break on the
        // sixtieth use records 60, not 59.
        ++stones;
        pickaxe.Use(ItemAction::Breaking, &stone, GameType::Survival, random);
    }
    EXPECT_EQ(brokenAt, 60);
}

}  // namespace
}  // namespace vm
