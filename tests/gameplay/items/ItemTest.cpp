/*
 * Tests Item and ItemProperties built by hand, without the item catalogue. An item owns its
 * properties, which hold tool, armour, weapon, food and enchantment parts; durability, damage and
 * material are answered from whichever part is filled in. Wear enters through
 * Item::ChangeDurability or through Use and is announced to subscribers, and the tests count those
 * calls as well as the resulting values. Block items additionally depend on BlockSet for their
 * burning time.
 */
#include "gameplay/items/Item.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "blocks/BlockSet.h"
#include "core/RandomManager.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Durability is the only value that varies, and it comes first in WeaponProperties, before its
// maximum of 251. The closing 0 and 1 are the burning time and the largest stack.
Item Sword(float durability) {
    return Item(1, ItemId::Iron_Sword, 0, false,
                ItemProperties::WithWeapon(
                    WeaponProperties(durability, 251, 7, 7, WeaponType::Sword, ItemMaterial::Iron)),
                0, 1);
}

TEST(Item, TheShopsMaterialIsTheArmoursThenTheWeaponsThenTheTools) {
    const ToolProperties pick(ToolType::Pickaxe, ItemMaterial::Stone, 2, 2, 131, 131);
    const WeaponProperties sword(251, 251, 7, 7, WeaponType::Sword, ItemMaterial::Iron);
    const ArmorProperties helmet(77, 77, 2, ArmorType::Helmet, ItemMaterial::Golden);
    // Passing {} for a part leaves it empty, so each check below drops one more part and the next
    // in line has to answer: Golden, then Iron, then Stone.
    auto made = [](ToolProperties t, ArmorProperties a, WeaponProperties w) {
        return Item(1, ItemId::Stick, 0, false,
                    std::make_unique<ItemProperties>(t, a, w, FoodProperties{}, EnchantProperties{}), 0, 1);
    };
    EXPECT_EQ(Utils::GetItemMaterial(made(pick, helmet, sword)), ItemMaterial::Golden);
    EXPECT_EQ(Utils::GetItemMaterial(made(pick, {}, sword)), ItemMaterial::Iron);
    EXPECT_EQ(Utils::GetItemMaterial(made(pick, {}, {})), ItemMaterial::Stone);
    EXPECT_EQ(Utils::GetItemMaterial(Item(3, ItemId::Feather, 0)), ItemMaterial::None);
    // The same item gives two answers, Golden from Utils and Stone from its properties. The two
    // functions can't be swapped for one another on an item with several parts filled.
    EXPECT_EQ(made(pick, helmet, sword).ItemProperties().ItemMaterial(), ItemMaterial::Stone)
        << "the properties' own material looks at the tool first";
}

TEST(Item, ABlockBurnsAsItsBlockWhateverItIsGiven) {
    // The 300 passed as burning time is ignored because the item is a block. Null properties are
    // accepted here.
    Item planks(1, ItemId::Wooden_Planks, 0, true, nullptr, 300);
    EXPECT_EQ(planks.BurningTime(), BlockSet::GetBlock(ItemId::Wooden_Planks, 0).BurningTicks());
    EXPECT_EQ(planks.Clone()->BurningTime(), planks.BurningTime());
    Item plain(3, ItemId::Feather, 0);
    EXPECT_EQ(plain.MaxStackCount(), 64);
    EXPECT_EQ(plain.Height(), 15);
    // An item with no tool, weapon or armour part reports durability 1, not 0, so it never looks
    // broken.
    EXPECT_EQ(plain.ItemProperties().Durability(), 1);
}

TEST(Item, BreakingIsReportedForEveryNotificationOfTheLastPoint) {
    Item sword(
        1, ItemId::Iron_Sword, 0, false,
        ItemProperties::WithWeapon(WeaponProperties(1, 251, 7, 7, WeaponType::Sword, ItemMaterial::Iron)), 0,
        1);
    int changes = 0;
    int broken = 0;
    auto a = sword.OnDurabilityChange.Subscribe([&](Item&) { ++changes; });
    auto b = sword.OnItemBroken.Subscribe([&](Item&) { ++broken; });
    sword.ChangeDurability(-1);
    EXPECT_EQ(sword.ItemProperties().Durability(), 0);
    // One change to an item with a durable part is announced twice. Both calls come with
    // durability already at 0, so the broken event fires twice as well, and its handlers must cope
    // with a second call for the same item.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(broken, 2);

    Item feather(1, ItemId::Feather, 0);
    int featherChanges = 0;
    auto c = feather.OnDurabilityChange.Subscribe([&](Item&) { ++featherChanges; });
    feather.ChangeDurability(-5);
    // Without a durable part there is one announcement, although the value stays at 1: a
    // notification doesn't prove that anything changed.
    EXPECT_EQ(featherChanges, 1);
    EXPECT_EQ(feather.ItemProperties().Durability(), 1);
}

TEST(Item, CloneKeepsValuesAndSlotButNotSubscribers) {
    Item sword(
        1, ItemId::Iron_Sword, 0, false,
        ItemProperties::WithWeapon(WeaponProperties(100, 251, 7, 7, WeaponType::Sword, ItemMaterial::Iron)),
        0, 1, 0, 15, 15, std::string("Edge"));
    sword.SetBackpackId(12);
    sword.ItemProperties().Weapon().UnbreakingChance = 0.5f;
    sword.ItemProperties().Enchantment().Enchantments.push_back({2, EnchantmentType::Sharpness});
    int heard = 0;
    auto connection = sword.OnDurabilityChange.Subscribe([&](Item&) { ++heard; });

    auto copy = sword.Clone();
    EXPECT_EQ(copy->BackpackId(), 12);
    EXPECT_EQ(copy->ItemName(), "Edge");
    EXPECT_EQ(copy->ItemProperties().Durability(), 100);
    // The chance is not carried over, even though the enchantments are. Code that relies on it has
    // to set it again on the clone.
    EXPECT_EQ(copy->ItemProperties().Weapon().UnbreakingChance, 0);
    EXPECT_TRUE(
        copy->ItemProperties().Enchantment().IsSame(&sword.ItemProperties().Enchantment().Enchantments));
    // Two things are shown at once: the clone has no subscribers of the original, and its
    // properties are its own, so the original stays at 100.
    copy->ChangeDurability(-1);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(sword.ItemProperties().Durability(), 100);
}

TEST(ItemProperties, WearFollowsTheActionAndTheWorld) {
    auto random = RandomManager::WithSeed(3);
    const BlockData wool(ItemId::Wool, 0);
    const BlockData stone(ItemId::Stone, 0);
    struct Case {
        ToolType Tool;
        ItemAction Action;
        const BlockData* Cell;
        float Wear;
    };
    // Wear depends on tool and action together, and for shears also on the block: wool costs 1,
    // stone nothing. The other actions are given no cell, so Use must accept null for them.
    const Case cases[] = {
        {ToolType::Shears, ItemAction::Breaking, &wool, 1},
        {ToolType::Shears, ItemAction::Breaking, &stone, 0},
        {ToolType::Axe, ItemAction::Hitting, nullptr, 2},
        {ToolType::Hoe, ItemAction::Tilling, nullptr, 1},
        {ToolType::FlintAndSteel, ItemAction::Using, nullptr, 1},
    };
    for (const auto& c : cases) {
        // New properties for each case start at 50, so wear doesn't add up across cases. The axe,
        // for example, ends at 48.
        auto properties = ItemProperties::WithTool(ToolProperties(c.Tool, ItemMaterial::Iron, 1, 1, 50, 50));
        int notified = 0;
        auto connection = properties->DurabilityChanged.Subscribe([&] { ++notified; });
        properties->Use(c.Action, c.Cell, GameType::Survival, random);
        EXPECT_EQ(properties->Durability(), 50 - c.Wear) << ToString(c.Action);
        // Holds for shears on stone too, where the wear is 0: a use in survival is announced once
        // whether or not it costs anything.
        EXPECT_EQ(notified, 1);
        properties->Use(c.Action, c.Cell, GameType::Creative, random);
        // Still the value left by the survival use, since creative play wears nothing.
        EXPECT_EQ(properties->Durability(), 50 - c.Wear);
    }
    Item sword = Sword(10);
    sword.Use(ItemAction::Breaking, &stone, GameType::Survival, random);
    // Breaking a block costs a sword 2 points, 10 down to 8.
    EXPECT_EQ(sword.ItemProperties().Durability(), 8);

    ItemProperties none;
    // With no part to store it the value is dropped, and durability goes on reading 1.
    none.SetDurability(5);
    EXPECT_EQ(none.Durability(), 1);
    EXPECT_EQ(none.Damage(), 1);
    EXPECT_EQ(none.ItemMaterial(), ItemMaterial::None);
}

TEST(ItemProperties, EnchantmentListsCompareRegardlessOfOrder) {
    EnchantProperties mine({{1, EnchantmentType::Sharpness}, {2, EnchantmentType::Unbreaking}});
    const std::vector<EnchantElement> same{{2, EnchantmentType::Unbreaking}, {1, EnchantmentType::Sharpness}};
    const std::vector<EnchantElement> other{{1, EnchantmentType::Sharpness},
                                            {3, EnchantmentType::Unbreaking}};
    // Contains both of the entries in mine plus one more, so finding each of them is not enough;
    // the sizes must match too. The list before it differs only in one number, 3 against 2.
    const std::vector<EnchantElement> longer{same[0], same[1], {1, EnchantmentType::Looting}};
    EXPECT_TRUE(mine.IsSame(&same));
    EXPECT_FALSE(mine.IsSame(&other));
    EXPECT_FALSE(mine.IsSame(&longer));
    EXPECT_FALSE(mine.IsSame(nullptr));
}

}  // namespace
}  // namespace vm
