/*
 * Drives an anvil as a player would and checks the result, its price and what becomes of the items
 * put in. Most tests use a bench that owns a world, an anvil and a player holding the anvil's
 * lock: items enter the backpack, move to the target or sacrifice slot, and then a result is asked
 * for by name, which also sets the price and whether it can be used. Use comes last and settles
 * the slots for the result built before it. The wear test works instead on an anvil registered
 * with a manager over a placed block.
 */
#include "gameplay/enchanting/Anvil.h"

#include "EnchantingTestSupport.h"
#include "core/RandomManager.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Enchanted;
using test::MakeItem;

// Members are built in the order they are declared: the anvil and the player need the fixture's
// world, and the anvil the random source, so those two must stay above them.
struct AnvilBench {
    test::WorldFixture fixture{
        [](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; }};
    RandomManager random = RandomManager::WithSeed(3);
    Anvil anvil{{0, 11, 6}, &fixture.world, &random};
    test::EnchantingPlayer player{fixture.world};
    // Starts at a price no test expects, so reading 0 proves that GetResult wrote it.
    int cost = -1;
    bool canUse = false;

    AnvilBench() { anvil.Lock(&player); }
    // The item passes through the backpack first, because a slot takes no more than the player
    // holds.
    void Target(const ItemPtr& item) {
        player.Backpack().AddItem(item, -1, false);
        anvil.AddTarget(*item, item->StackCount());
    }
    void Sacrifice(const ItemPtr& item) {
        player.Backpack().AddItem(item, -1, false);
        anvil.AddSacrifice(*item, item->StackCount());
    }
    ItemPtr Result(const std::string& name) { return anvil.GetResult(name, cost, canUse); }
};

ItemPtr Worn(ItemId id, float durability) {
    ItemPtr item = MakeItem(id);
    item->ItemProperties().SetDurability(durability);
    return item;
}

// Asking for the name the sword already has, with no sacrifice, is no work at all: null and a
// price of 0. A new name costs 1 and leaves the enchantments and the work penalty as they were.
TEST(AnvilTest, ANameAloneRenamesForOneLevelAndAnUnchangedNameGivesNothing) {
    AnvilBench b;
    b.Target(Enchanted(ItemId::Iron_Sword, {{2, EnchantmentType::Smite}}));
    EXPECT_EQ(b.Result("Iron Sword"), nullptr);
    EXPECT_EQ(b.cost, 0);
    EXPECT_FALSE(b.canUse);
    const ItemPtr named = b.Result("Edge");
    ASSERT_TRUE(named);
    EXPECT_EQ(b.cost, 1);
    EXPECT_TRUE(b.canUse);
    EXPECT_EQ(named->ItemName(), "Edge");
    EXPECT_EQ(named->ItemProperties().Enchantment().Enchantments.size(), 1u);
    EXPECT_EQ(named->ItemProperties().Enchantment().WorkPenalty, 0);
}

TEST(AnvilTest, RepairMergeAndBookPricesAndPenalties) {
    {
        AnvilBench b;  // a tool at 50 of 200 and two units of its material
        ItemPtr sword = Worn(ItemId::Iron_Sword, 50);
        sword->ItemProperties().Weapon().MaxDurability = 200;
        b.Target(sword);
        b.Sacrifice(MakeItem(ItemId::Iron_Ingot, 2));
        const ItemPtr r = b.Result("Iron Sword");
        ASSERT_TRUE(r);
        // Each ingot restores a quarter of the maximum, 200 / 4 = 50, so 50 + 2 * 50 = 150, at one
        // level a unit.
        EXPECT_FLOAT_EQ(r->ItemProperties().Durability(), 150);
        EXPECT_EQ(b.cost, 2);
        EXPECT_EQ(r->ItemProperties().Enchantment().WorkPenalty, 1);
        EXPECT_TRUE(b.canUse);
        // The slot now holds four ingots: 50 + 4 * 50 = 250 stops at 200. All four are charged,
        // though three would fill the sword.
        b.Sacrifice(MakeItem(ItemId::Iron_Ingot, 2));
        EXPECT_FLOAT_EQ(b.Result("Iron Sword")->ItemProperties().Durability(), 200);
        EXPECT_EQ(b.cost, 4);
    }
    {
        AnvilBench b;  // two iron swords at 100
        b.Target(Worn(ItemId::Iron_Sword, 100));
        b.Sacrifice(Worn(ItemId::Iron_Sword, 100));
        const ItemPtr r = b.Result("Iron Sword");
        ASSERT_TRUE(r);
        // The two durabilities add up, 100 + 100, and the merge gives 12 on top.
        EXPECT_FLOAT_EQ(r->ItemProperties().Durability(), 212);
        EXPECT_EQ(b.cost, 2);
        EXPECT_EQ(r->ItemProperties().Enchantment().WorkPenalty, 1);
    }
    {
        AnvilBench b;  // a full sword and a book of Sharpness III
        b.Target(MakeItem(ItemId::Iron_Sword));
        b.Sacrifice(Enchanted(ItemId::Enchanted_Book, {{3, EnchantmentType::Sharpness}}));
        const ItemPtr r = b.Result("Iron Sword");
        ASSERT_TRUE(r);
        // The sword is undamaged, so the price of 3 comes from the book's level 3 Sharpness alone.
        EXPECT_EQ(b.cost, 3);
        EXPECT_EQ(r->ItemProperties().Enchantment().WorkPenalty, 1);
        ASSERT_EQ(r->ItemProperties().Enchantment().Enchantments.size(), 1u);
        EXPECT_EQ(r->ItemProperties().Enchantment().Enchantments[0].Level, 3);
    }
    {
        AnvilBench b;  // a book cannot take a sword
        b.Target(Enchanted(ItemId::Enchanted_Book, {{1, EnchantmentType::Smite}}));
        b.Sacrifice(MakeItem(ItemId::Iron_Sword));
        EXPECT_EQ(b.Result("Enchanted Book"), nullptr);
        EXPECT_EQ(b.cost, 0);
    }
}

TEST(AnvilTest, TakingAResultSpendsTheSacrificeOnlyWhenItTookPart) {
    AnvilBench b;
    b.Target(Worn(ItemId::Iron_Sword, 100));
    b.Sacrifice(MakeItem(ItemId::Stone, 5));  // neither gear nor the sword's material
    ASSERT_TRUE(b.Result("Keeper"));
    EXPECT_EQ(b.cost, 1);
    // Use acts on the result built by the last Result call. That one was a plain renaming, so all
    // 5 stones go back to the player.
    b.anvil.Use();
    EXPECT_EQ(b.player.Held(ItemId::Stone), 5);
    EXPECT_EQ(b.player.Held(ItemId::Iron_Sword), 1);

    AnvilBench repair;
    repair.Target(Worn(ItemId::Iron_Sword, 100));
    repair.Sacrifice(MakeItem(ItemId::Iron_Ingot, 3));
    ASSERT_TRUE(repair.Result("Keeper"));
    // Here the ingots repaired the sword as well as the name being changed, so they are spent and
    // all three slots end up empty.
    repair.anvil.Use();
    EXPECT_EQ(repair.player.Held(ItemId::Iron_Ingot), 0);
    EXPECT_FALSE(repair.anvil.TargetItem() || repair.anvil.SacrificeItem() || repair.anvil.ResultItem());
}

TEST(AnvilTest, SlotsTakeOnlyLikeUnitsAndOnlyWhatIsHeld) {
    AnvilBench b;
    const ItemPtr ingots = b.player.Give(ItemId::Iron_Ingot, 3);
    // Ten are asked for and three are held, so three move.
    b.anvil.AddSacrifice(*ingots, 10);
    ASSERT_TRUE(b.anvil.SacrificeItem());
    EXPECT_EQ(b.anvil.SacrificeItem()->StackCount(), 3);
    const ItemPtr gold = b.player.Give(ItemId::Gold_Ingot, 2);
    // The slot already holds iron, so gold is refused and both gold ingots stay in the backpack.
    b.anvil.AddSacrifice(*gold, 1);
    EXPECT_EQ(b.player.Held(ItemId::Gold_Ingot), 2);
    b.anvil.TakeSacrifice();
    EXPECT_EQ(b.player.Held(ItemId::Iron_Ingot), 3);
}

TEST(AnvilTest, WearTurnsThePlacedAnvilIntoItsStagesThenAir) {
    test::WorldFixture fixture{
        [](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; }};
    const Vector3i at{2, 11, 2};
    fixture.Write(at.x, at.y, at.z, BlockData(ItemId::Anvil, 0, Direction::East));
    AnvilManager manager(&fixture.world);
    ASSERT_TRUE(manager.RegisterEntity(at));
    auto anvil = std::dynamic_pointer_cast<Anvil>(manager.GetEntity(at));
    ASSERT_TRUE(anvil);
    // Each fall moves the block on by one stage, stored in its decor id, and the facing must
    // survive the rewrite.
    for (std::uint8_t stage : {1, 2}) {
        anvil->ApplyFalling(100, at);
        EXPECT_EQ(fixture.world.GetBlock(at).DecorId(), stage);
        EXPECT_EQ(fixture.world.GetBlock(at).FaceDirection(), Direction::East);
    }
    // Past stage 2 the block becomes air. The shared pointer keeps the anvil object alive without
    // its block, which is what lets the fourth call be made.
    anvil->ApplyFalling(100, at);
    EXPECT_EQ(fixture.world.GetBlock(at).GetItemId(), ItemId::Air);
    anvil->ApplyFalling(100, at);  // no anvil there any more: nothing changes
    EXPECT_EQ(fixture.world.GetBlock(at).GetItemId(), ItemId::Air);
    manager.UnregisterEntity(at);
}

}  // namespace
}  // namespace vm
