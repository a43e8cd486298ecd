/*
 * Checks that item stacks survive being turned into an NBT compound and back, and that damaged
 * compounds are refused. The round trips also pass through the written bytes, while the refusal
 * test edits compounds in memory and hands them straight to Deserialize.
 */
#include "gameplay/items/ItemSerializer.h"

#include "core/io/ByteReader.h"
#include "gameplay/crafting/CraftingTestSupport.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

class ItemNbtTest : public ::testing::Test {
  protected:
    void SetUp() override { test::GameRecipes(); }
};

// Through the bytes of a file, as a save would take it.
ItemPtr ThroughFile(const Item& stack) {
    nbt::File file;
    file.root.AsCompound()->Set("Item", ItemSerializer::Serialize(stack));
    const auto read = nbt::Read(nbt::Write(file));
    return ItemSerializer::Deserialize(*read.root.AsCompound()->Find("Item"));
}

TEST_F(ItemNbtTest, EveryDefinedItemSurvivesTheCompound) {
    for (const auto& definition : ItemSet::AllDefinitions()) {
        auto stack = definition->Clone();
        // Set whatever the item's own maximum is, so the count has to come back as written and not
        // cut to MaxStackCount.
        stack->SetStackCount(9);
        // 300 % 256 = 44 is the slot expected back.
        stack->SetBackpackId(300);  // only the low 8 bits are kept
        const auto back = ThroughFile(*stack);
        const std::string what(ToString(stack->ItemId()));
        ASSERT_NE(back, nullptr) << what;
        EXPECT_EQ(back->ItemId(), stack->ItemId()) << what;
        EXPECT_EQ(back->DecorId(), stack->DecorId()) << what;
        EXPECT_EQ(back->StackCount(), 9) << what;
        EXPECT_EQ(back->BackpackId(), 300 % 256) << what;
        EXPECT_EQ(back->IsBlock(), stack->IsBlock()) << what;
        EXPECT_EQ(back->MaxStackCount(), stack->MaxStackCount()) << what;
        EXPECT_EQ(back->BurningTime(), stack->BurningTime()) << what;
        EXPECT_EQ(back->ItemProperties().Durability(), stack->ItemProperties().Durability()) << what;
        EXPECT_EQ(back->ItemProperties().Armor().DefensePoints, stack->ItemProperties().Armor().DefensePoints)
            << what;
        EXPECT_EQ(back->ItemProperties().Food().FoodPoints, stack->ItemProperties().Food().FoodPoints)
            << what;
    }
}

TEST_F(ItemNbtTest, KeepsNamesEnchantmentsAndExperience) {
    auto sword = ItemSet::GetItemClone(ItemId::Diamond_Sword, 0);
    sword->SetItemName(std::string("Frost"));
    sword->ItemProperties().Enchantment().Enchantments = {{2, EnchantmentType::Sharpness}};
    // The fraction is dropped, not rounded: 12.7 comes back as 12.
    sword->ItemProperties().SetDurability(12.7f);
    const auto back = ThroughFile(*sword);
    EXPECT_EQ(back->ItemName(), "Frost");
    EXPECT_EQ(back->ItemProperties().Durability(), 12);
    EXPECT_TRUE(
        back->ItemProperties().Enchantment().IsSame(&sword->ItemProperties().Enchantment().Enchantments));

    // The last argument, 17, is the experience that has to survive the round trip.
    Item orb(1, ItemId::XpOrb, 0, false, nullptr, 0, 64, 17);
    EXPECT_EQ(ThroughFile(orb)->ExperienceCount(), 17);

    // Kinds the catalogue does not define, such as cooked fish, are still written.
    Item fish(2, ItemId::Cooked_Fish, 0, false, ItemProperties::WithFood(5));
    const auto fishBack = ThroughFile(fish);
    EXPECT_EQ(fishBack->ItemId(), ItemId::Cooked_Fish);
    EXPECT_EQ(fishBack->ItemProperties().Food().FoodPoints, 5);
}

TEST_F(ItemNbtTest, ADamagedCompoundIsRefused) {
    const auto good = ItemSerializer::Serialize(*ItemSet::GetItemClone(ItemId::Iron_Pickaxe, 0));
    // Copies every entry but the named one into a new compound. good stays whole, so each case
    // below starts from a sound item with a single entry damaged.
    auto without = [&](const std::string& name) {
        auto copy = nbt::Tag::MakeCompound();
        for (const auto& [key, value] : good.AsCompound()->entries) {
            if (key != name) copy.AsCompound()->Set(key, value);
        }
        return copy;
    };
    EXPECT_THROW(ItemSerializer::Deserialize(without("Count")), DataError);
    EXPECT_THROW(ItemSerializer::Deserialize(without("Id")), DataError);
    // A missing Properties entry gives null where a missing Count or Id throws, so a caller has to
    // be ready for both outcomes.
    EXPECT_EQ(ItemSerializer::Deserialize(without("Properties")), nullptr);

    auto badName = without("Id");
    // The tag has the right type but names no known item, which has to throw just as a missing Id
    // does.
    badName.AsCompound()->Set("Id", nbt::Tag{std::string("Unobtainium")});
    EXPECT_THROW(ItemSerializer::Deserialize(badName), DataError);
    auto badType = without("Count");
    // Here the entry is present but holds text instead of a number, so the type of the tag has to
    // be checked and not only its presence.
    badType.AsCompound()->Set("Count", nbt::Tag{std::string("many")});
    EXPECT_THROW(ItemSerializer::Deserialize(badType), DataError);
}

}  // namespace
}  // namespace vm
