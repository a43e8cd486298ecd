/*
 * Checks the rules on which enchantments an item can have and at what level: the record of each
 * kind, an item's enchantability, the kinds offered at a level, compatibility, and how levels
 * combine when one enchantment or a whole item is added. The functions take items and return
 * values or lists, so the tests build an item, ask once and compare. Lists are compared as text,
 * which makes their order part of the rule being checked.
 */
#include "gameplay/enchanting/EnchantSet.h"

#include "EnchantingTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace {

using test::Enchanted;
using test::MakeItem;
using E = EnchantmentType;

// Writes each element as its name and level followed by a space, so expected texts end with a
// space and an empty list gives an empty text.
std::string Show(const std::vector<EnchantElement>& list) {
    std::string text;
    for (const EnchantElement& e : list)
        text += std::string(ToString(e.EnchantmentType)) + std::to_string(e.Level) + " ";
    return text;
}

// The macro is applied to the whole list of kinds, so a new kind is checked without touching this
// test's body. For each row it calls the accessor of that name and compares the record's type with
// the enumerator of the same name.
TEST(EnchantSetTest, EachKindsRecordIsReachedByItsName) {
    int kinds = 0;
#define VM_EXPECT_RECORD(name, value) \
    ++kinds;                          \
    EXPECT_EQ(EnchantSet::name().EnchantmentType, E::name) << #name;
    VM_ENCHANTMENT_TYPES(VM_EXPECT_RECORD)
#undef VM_EXPECT_RECORD
    EXPECT_EQ(kinds, 30);  // the 29 kinds and none
    EXPECT_EQ(EnchantSet::Mending().MaxLevel, 1);
    EXPECT_EQ(EnchantSet::ToolTypes().size(), 4u);
}

// Material matters as much as the part: a wooden sword gets 15 where a stone one gets 5. A value
// of -1 marks an item with no enchantability, and shears get it although IsEnchantmentSource
// accepts them.
TEST(EnchantSetTest, EnchantabilityFollowsPartAndMaterial) {
    const std::pair<ItemId, int> cases[] = {
        {ItemId::Stone_Sword, 5},
        {ItemId::Wooden_Sword, 15},
        {ItemId::Golden_Helmet, 25},
        {ItemId::Leather_Boots, 15},
        {ItemId::Diamon_Pickaxe, 10},
        {ItemId::Book, 1},
        {ItemId::Bow, 1},
        {ItemId::Fishing_Rod, 1},
        {ItemId::Shears, -1},
        {ItemId::Enchanted_Book, -1},
        {ItemId::Stone, -1},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(EnchantSet::GetEnchantability(*MakeItem(id)), expected) << ToString(id);
}

// Each kind has its own range of levels, so a higher level widens the list and raises the levels
// in it: at 1 a sword is offered Sharpness 1 alone, at 30 six kinds. At 0 the list is empty.
TEST(EnchantSetTest, TheTableOffersKindsByLevelWindowInTableOrder) {
    const auto sword = MakeItem(ItemId::Diamond_Sword);
    EXPECT_EQ(Show(EnchantSet::GetPosibleEnchants(*sword, 1)), "Sharpness1 ");
    EXPECT_EQ(Show(EnchantSet::GetPosibleEnchants(*sword, 30)),
              "Sharpness3 Smite4 BaneOfArthropods4 Knockback2 FireAspect2 Looting2 ");
    EXPECT_EQ(Show(EnchantSet::GetPosibleEnchants(*MakeItem(ItemId::Iron_Pickaxe), 20)),
              "Efficiency2 SilkTouch1 Fortune1 Unbreaking2 ");
    EXPECT_EQ(Show(EnchantSet::GetPosibleEnchants(*MakeItem(ItemId::Book), 50)),
              "Efficiency5 SilkTouch1 Fortune3 Unbreaking3 ");
    EXPECT_TRUE(EnchantSet::GetPosibleEnchants(*sword, 0).empty());
    // No item is ever offered a treasure kind.
    for (const ConstItemPtr& item : ItemSet::AllDefinitions()) {
        // Samples 21 levels from 0 to 100 for each item definition, which covers far more than the
        // few items named above.
        for (int mol = 0; mol <= 100; mol += 5) {
            for (const EnchantElement& e : EnchantSet::GetPosibleEnchants(*item, mol)) {
                EXPECT_NE(e.EnchantmentType, E::Mending);
                EXPECT_NE(e.EnchantmentType, E::FrostWalker);
                EXPECT_NE(e.EnchantmentType, E::BindingCurse);
                EXPECT_NE(e.EnchantmentType, E::VanishingCurse);
            }
        }
    }
}

// Asking again for a kind already held is allowed, since its level may rise. Books are looser than
// gear: a book with Sharpness takes Protection although it holds nothing of that group, but still
// refuses Smite, which excludes Sharpness.
TEST(EnchantSetTest, CompatibilityByKindAndExclusionGroup) {
    struct Case {
        ItemId item;
        std::vector<EnchantElement> held;
        E asked;
        bool accepted;
    };
    const Case cases[] = {
        {ItemId::Iron_Chestplate, {}, E::Protection, true},
        {ItemId::Iron_Chestplate, {{2, E::Protection}}, E::Protection, true},
        {ItemId::Iron_Chestplate, {{2, E::Protection}}, E::FireProtection, false},
        // An enchanted item holding no member of its group refuses every member, and nothing else.
        {ItemId::Iron_Chestplate, {{1, E::Unbreaking}}, E::Protection, false},
        {ItemId::Iron_Chestplate, {{1, E::Unbreaking}}, E::Thorns, true},
        {ItemId::Iron_Sword, {{1, E::Looting}}, E::Sharpness, false},
        {ItemId::Iron_Sword, {{1, E::Looting}}, E::Knockback, true},
        {ItemId::Iron_Boots, {{1, E::FeatherFalling}}, E::DepthStrider, false},
        {ItemId::Iron_Sword, {{1, E::Smite}}, E::Sharpness, false},
        {ItemId::Iron_Boots, {{1, E::DepthStrider}}, E::FrostWalker, false},
        {ItemId::Fishing_Rod, {}, E::Lure, true},
        {ItemId::Fishing_Rod, {}, E::LuckOfTheSea, true},
        {ItemId::Book, {}, E::Lure, false},
        {ItemId::Enchanted_Book, {{1, E::Sharpness}}, E::Smite, false},
        {ItemId::Enchanted_Book, {{1, E::Sharpness}}, E::Protection, true},
        {ItemId::Enchanted_Book, {}, E::SilkTouch, true},
        {ItemId::Stone, {}, E::Unbreaking, false},
    };
    for (const Case& c : cases) {
        // The held list is written straight into the item, so a case can start from any mix
        // without passing the rules under test.
        const auto item = Enchanted(c.item, c.held);
        EXPECT_EQ(EnchantSet::IsCompatible(*item, c.asked), c.accepted)
            << ToString(c.item) << " " << ToString(c.asked);
    }
}

// Equal levels give one more, unequal ones the higher, and the kind's maximum caps both: 2 and 2
// give 3, 2 and 4 give 4, 5 and 5 stay 5. A held level above the maximum is brought down, so 7 and
// 7 give 5.
TEST(EnchantSetTest, AddingAnEnchantmentRaisesKeepsOrCapsItsLevel) {
    struct Case {
        E kind;
        int held, added, expected;
    };
    const Case cases[] = {
        {E::Sharpness, 2, 2, 3}, {E::Sharpness, 5, 5, 5}, {E::Sharpness, 3, 1, 3},
        {E::Sharpness, 2, 4, 4}, {E::Sharpness, 7, 7, 5}, {E::Mending, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const auto sword = Enchanted(ItemId::Iron_Sword, {{1, E::Unbreaking}, {c.held, c.kind}});
        const auto result = EnchantSet::EnchantItem(*sword, c.kind, c.added);
        ASSERT_EQ(result.size(), 2u);
        EXPECT_EQ(result[0].EnchantmentType, E::Unbreaking);  // the others keep their order
        EXPECT_EQ(result[1].Level, c.expected) << ToString(c.kind) << " " << c.held << "+" << c.added;
    }
    // A kind the item may not take is left out.
    EXPECT_EQ(Show(EnchantSet::EnchantItem(*Enchanted(ItemId::Iron_Sword, {{1, E::Smite}}), E::Sharpness, 1)),
              "Smite1 ");
}

// The target's own kinds come first, then the sacrifice's in their order. Sharpness is in both, so
// it moves behind Unbreaking and rises from 1 to 2. A sacrifice without enchantments leaves the
// target's list and order alone.
TEST(EnchantSetTest, MergingTakesOverTheSacrificesEnchantments) {
    const auto target = Enchanted(ItemId::Iron_Sword, {{1, E::Sharpness}, {1, E::Unbreaking}});
    const auto sacrifice = Enchanted(ItemId::Iron_Sword, {{1, E::Sharpness}, {1, E::Looting}});
    EXPECT_EQ(Show(EnchantSet::EnchantItem(*target, *sacrifice)), "Unbreaking1 Sharpness2 Looting1 ");
    EXPECT_EQ(Show(EnchantSet::EnchantItem(*target, *MakeItem(ItemId::Iron_Sword))),
              "Sharpness1 Unbreaking1 ");
}

// Fuel depends on the decor value as well as the id: dye with decor 4 counts, dye with decor 3
// does not.
TEST(EnchantSetTest, SourcesAndFuel) {
    EXPECT_TRUE(EnchantSet::IsEnchantmentSource(*MakeItem(ItemId::Shears)));
    EXPECT_TRUE(EnchantSet::IsEnchantmentSource(*MakeItem(ItemId::Book)));
    EXPECT_TRUE(EnchantSet::IsEnchantmentSource(*MakeItem(ItemId::Leather_Cap)));
    EXPECT_FALSE(EnchantSet::IsEnchantmentSource(*MakeItem(ItemId::Stone)));
    EXPECT_TRUE(EnchantSet::IsEnchantmentFuel(*MakeItem(ItemId::Dye, 1, 4)));
    EXPECT_FALSE(EnchantSet::IsEnchantmentFuel(*MakeItem(ItemId::Dye, 1, 3)));
}

}  // namespace
}  // namespace vm
