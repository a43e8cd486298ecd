/*
 * Checks what digging a block or killing a creature yields under different game types, held items
 * and burning states. LootFixture ties a RandomManager seeded with 7 to a DropSet that asks a
 * callback for the game type, so a test can change mode between two digs. Its Dig sums the stacks
 * per kind and variant for a single comparison, while tests that care about separate stacks or
 * creatures call the DropSet directly. Random counts are checked by repeating the draw and looking
 * at the extremes or the rate.
 */
#include "gameplay/drops/DropSet.h"
#include "support/PlayerParts.h"

#include "../crafting/CraftingTestSupport.h"
#include "core/RandomManager.h"
#include "gameplay/items/ItemSet.h"
#include "players/IPlayer.h"

#include <gtest/gtest.h>

#include <map>

namespace vm {
namespace {

/// A digger holding one item, enchanted or not.
struct HoldingPlayer final : vm::test::PlayerParts {
    // Null until a test assigns it. The other answers are fixed, so the held item is the one thing
    // that varies between players here.
    ItemPtr held;
    glm::vec3 Position() const override { return {}; }
    Vector3i CurrentPosWorld() const override { return {}; }
    glm::vec3 HeadPosition() const override { return {}; }
    Box BodyBox() const override { return Box::Around({}, {0.6f, 1.8f, 0.6f}); }
    bool IsCanWrite() const override { return true; }
    bool IsCreative() const override { return false; }
    const ItemPtr& ItemInHand() const override { return held; }
};

// Builds one iron-material tool of the given type. The level comes before the kind in an
// enchantment entry, and None leaves the list empty, which is how the plain shears are made.
ItemPtr Enchanted(ItemId id, ToolType tool, EnchantmentType kind, int level) {
    auto item = std::make_shared<Item>(
        1, id, 0, false, ItemProperties::WithTool(ToolProperties(tool, ItemMaterial::Iron, 1, 1, 100, 100)));
    if (kind != EnchantmentType::None)
        item->ItemProperties().Enchantment().Enchantments.push_back({level, kind});
    return item;
}

// Member order matters: drops keeps a pointer to random and a callback reading gameType, so both
// are declared earlier and are destroyed later. The callback captures this, so a copied or moved
// fixture would still read the original.
struct LootFixture {
    LootFixture() { test::GameRecipes(); }
    RandomManager random = RandomManager::WithSeed(7);
    GameType gameType = GameType::Survival;
    DropSet drops{&random, [this] { return gameType; }};

    /// Units per (kind, variant) of one dig.
    std::map<std::pair<ItemId, int>, int> Dig(ItemId id, std::uint8_t decor = 0,
                                              const IPlayer* player = nullptr, bool silk = false) {
        // Indexing starts an unseen key at zero, so several stacks of one kind and variant add up
        // to a single entry.
        std::map<std::pair<ItemId, int>, int> units;
        for (const ItemPtr& stack : drops.GetDrop(id, decor, true, silk, player, 0))
            units[{stack->ItemId(), stack->DecorId()}] += stack->StackCount();
        return units;
    }
};

using Units = std::map<std::pair<ItemId, int>, int>;

TEST(DropSetTest, SurvivalDigsYieldTheirLootAndCreativeDigsYieldNothing) {
    LootFixture f;
    EXPECT_EQ(f.Dig(ItemId::Stone), (Units{{{ItemId::Cobblestone, 0}, 1}}));
    // Only the plain variant of stone turns into cobblestone; variant 1 drops as itself.
    EXPECT_EQ(f.Dig(ItemId::Stone, 1), (Units{{{ItemId::Stone, 1}, 1}}));
    EXPECT_EQ(f.Dig(ItemId::Clay_Block), (Units{{{ItemId::Clay, 0}, 4}}));
    EXPECT_TRUE(f.Dig(ItemId::Glass).empty());
    // Chest variant 1 comes back as variant 0, while variant 3 keeps its own.
    EXPECT_EQ(f.Dig(ItemId::Chest, 1), (Units{{{ItemId::Chest, 0}, 1}}));
    EXPECT_EQ(f.Dig(ItemId::Chest, 3), (Units{{{ItemId::Chest, 3}, 1}}));
    EXPECT_EQ(f.Dig(ItemId::Grass_Block), (Units{{{ItemId::Dirt, 0}, 1}}));
    // The same DropSet sees the change because it calls the fixture's callback instead of holding
    // a copy of the mode.
    f.gameType = GameType::Creative;
    EXPECT_TRUE(f.Dig(ItemId::Stone).empty());
    EXPECT_TRUE(f.Dig(ItemId::Diamond_Ore).empty());
}

TEST(DropSetTest, DiamondOreGivesOneDiamondAndThreeToSevenSeparateOrbs) {
    LootFixture f;
    std::map<int, int> orbCounts;
    for (int i = 0; i < 400; ++i) {
        // Silk touch is allowed by the fourth argument, but with no player there is no enchantment
        // to use it, so the ordinary loot appears.
        const auto stacks = f.drops.GetDrop(ItemId::Diamond_Ore, 0, true, true, nullptr, 0);
        ASSERT_FALSE(stacks.empty());
        EXPECT_EQ(stacks[0]->ItemId(), ItemId::Diamond);
        EXPECT_EQ(stacks[0]->StackCount(), 1);
        int orbs = 0;
        // Starts at 1 because the diamond comes first; everything after it must be an orb.
        for (std::size_t k = 1; k < stacks.size(); ++k) {
            EXPECT_EQ(stacks[k]->ItemId(), ItemId::XpOrb);
            EXPECT_EQ(stacks[k]->StackCount(), 1);
            EXPECT_EQ(stacks[k]->ExperienceCount(), 1);
            // Each orb is its own object: picking one up must not empty another.
            EXPECT_NE(stacks[k], stacks[k - 1]);
            ++orbs;
        }
        ++orbCounts[orbs];
    }
    // The map is sorted by orb count, so its ends are the smallest and largest seen. Five distinct
    // counts between 3 and 7 mean that each of 3, 4, 5, 6 and 7 came up.
    EXPECT_EQ(orbCounts.begin()->first, 3);
    EXPECT_EQ(orbCounts.rbegin()->first, 7);
    EXPECT_EQ(orbCounts.size(), 5u);
}

TEST(DropSetTest, SilkTouchShearsAndFortuneFollowTheHeldItem) {
    LootFixture f;
    HoldingPlayer silk;
    silk.held = Enchanted(ItemId::Iron_Pickaxe, ToolType::Pickaxe, EnchantmentType::SilkTouch, 1);
    // Silk touch needs both halves: the enchantment on the held tool and the flag saying that the
    // block allows it.
    EXPECT_EQ(f.Dig(ItemId::Diamond_Ore, 0, &silk, true), (Units{{{ItemId::Diamond_Ore, 0}, 1}}));
    EXPECT_EQ(f.Dig(ItemId::Glass, 0, &silk, true), (Units{{{ItemId::Glass, 0}, 1}}));
    // A kind that does not allow silk touch drops as usual.
    EXPECT_EQ(f.Dig(ItemId::Diamond_Ore, 0, &silk, false).at({ItemId::Diamond, 0}), 1);

    HoldingPlayer shears;
    shears.held = Enchanted(ItemId::Shears, ToolType::Shears, EnchantmentType::None, 0);
    // The shears work without the silk flag, which Dig leaves false by default.
    EXPECT_EQ(f.Dig(ItemId::Leaves, 0, &shears), (Units{{{ItemId::Leaves, 0}, 1}}));
    EXPECT_EQ(f.Dig(ItemId::Vines, 0, &shears), (Units{{{ItemId::Vines, 0}, 1}}));
    EXPECT_TRUE(f.Dig(ItemId::Vines).empty());
    EXPECT_EQ(f.Dig(ItemId::Leaves, 6), (Units{{{ItemId::Leaves, 6}, 1}}));

    HoldingPlayer fortune;
    fortune.held = Enchanted(ItemId::Iron_Pickaxe, ToolType::Pickaxe, EnchantmentType::Fortune, 3);
    // Tracks the largest diamond yield over 200 digs; the orbs are left out by asking for the
    // diamond key alone.
    int most = 0;
    for (int i = 0; i < 200; ++i)
        most = std::max(most, f.Dig(ItemId::Diamond_Ore, 0, &fortune)[{ItemId::Diamond, 0}]);
    // Equality checks both sides: a yield of 4 has to be reached at level 3, and no dig may exceed
    // it.
    EXPECT_EQ(most, 4);
}

TEST(DropSetTest, LootingNeverMultipliesBlocksEvenWhereItsRangeWouldBeEmpty) {
    LootFixture f;
    HoldingPlayer looting;
    looting.held = Enchanted(ItemId::Iron_Sword, ToolType::None, EnchantmentType::Looting, 2);
    for (int i = 0; i < 50; ++i) {
        // Clay gives a fixed 4, so a looting range from 4 up to level 2 would contain no number.
        // The count must stay as it is, with no draw from such a range.
        EXPECT_EQ(f.Dig(ItemId::Clay_Block, 0, &looting), (Units{{{ItemId::Clay, 0}, 4}}));
        EXPECT_EQ(f.Dig(ItemId::Chest, 0, &looting), (Units{{{ItemId::Chest, 0}, 1}}));
        EXPECT_EQ(f.Dig(ItemId::Bookshelf, 0, &looting), (Units{{{ItemId::Book, 0}, 3}}));
    }
    // On a creature table the level adds a second count from MinCount to the level.
    LootData oneToThree;
    // A hand-made table with one entry of 1 to 3 bones and a chance of 1, so every call yields a
    // stack and just its size varies.
    oneToThree.LootItems.push_back({LootType::Common, FortuneType::None, false,
                                    std::make_shared<Item>(1, ItemId::Bone, 0), 1, 3, 1.0f, 0, 0});
    // Both start outside the possible range, so the first draw replaces them.
    int low = 100, high = 0;
    for (int i = 0; i < 300; ++i) {
        const int n = f.drops.GetLoot(oneToThree, &looting, true).at(0)->StackCount();
        low = std::min(low, n);
        high = std::max(high, n);
    }
    // The base count is 1 to 3 and looting level 2 adds 1 to 2, giving 1 + 1 = 2 at least and 3 +
    // 2 = 5 at most.
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 5);
}

TEST(DropSetTest, CreaturesDropTheirTablesAndBurningOnesCookedMeat) {
    LootFixture f;
    // Adds up sixty deaths, because a single one may leave out a drop that depends on chance.
    auto kinds = [&](EntityId id, bool burning, std::uint8_t decor = 0) {
        std::map<ItemId, int> units;
        for (int i = 0; i < 60; ++i) {
            for (const ItemPtr& s : f.drops.GetDrop(id, nullptr, decor, burning))
                units[s->ItemId()] += s->StackCount();
        }
        return units;
    };
    EXPECT_TRUE(kinds(EntityId::Cow, true).contains(ItemId::Steak));
    // Burning must replace the raw meat, not add cooked meat beside it.
    EXPECT_FALSE(kinds(EntityId::Cow, true).contains(ItemId::Raw_Beef));
    EXPECT_TRUE(kinds(EntityId::Pig, false).contains(ItemId::Raw_Porkchop));
    EXPECT_TRUE(kinds(EntityId::Horse, false).empty());
    EXPECT_TRUE(kinds(EntityId::PeacefulFish, false).empty());
    // The third argument is the creature's variant, which for a sheep carries over to the wool.
    const auto wool = f.drops.GetDrop(EntityId::Sheep, nullptr, 14, false);
    ASSERT_EQ(wool.size(), 1u);
    EXPECT_EQ(wool[0]->ItemId(), ItemId::Wool);
    EXPECT_EQ(wool[0]->DecorId(), 14);
    // The spider's eye stores 0-1 but a hit gives exactly one, in about a third of deaths.
    int eyes = 0;
    for (int i = 0; i < 600; ++i) {
        for (const ItemPtr& s : f.drops.GetDrop(EntityId::Spider, nullptr, 0, false)) {
            if (s->ItemId() == ItemId::Spider_Eye) {
                EXPECT_EQ(s->StackCount(), 1);
                ++eyes;
            }
        }
    }
    // The tolerance allows 0.27 to 0.39, that is 162 to 234 eyes in 600 deaths.
    EXPECT_NEAR(eyes / 600.0, 0.33, 0.06);
}

}  // namespace
}  // namespace vm
