/*
 * Checks the table of item names against the numeric ids in both directions, and pins spellings
 * and numbers that must not drift.
 */
#include "core/ItemId.h"

#include <gtest/gtest.h>

#include <set>

namespace vm {
namespace {

TEST(ItemIdTest, NamesAndNumbersMapBothWays) {
    int blocks = 0;
    int items = 0;
    std::set<int> numbers;
    for (const auto& row : AllValues<ItemId>()) {
        ItemId parsed{};
        ASSERT_TRUE(ParseName(row.name, parsed)) << row.name;
        EXPECT_EQ(parsed, row.value);
        EXPECT_EQ(ToString(row.value), row.name);
        // Two names for one number would make the way back from number to name ambiguous.
        EXPECT_TRUE(numbers.insert(static_cast<int>(row.value)).second) << row.name;
        (IsBlockId(row.value) ? blocks : items)++;
    }
    // A new id must be added to one of these totals.
    EXPECT_EQ(blocks, 126);
    EXPECT_EQ(items, 138);
}

TEST(ItemIdTest, StoredNamesKeepTheirSpelling) {
    EXPECT_EQ(ToString(static_cast<ItemId>(278)), "Diamon_Pickaxe");
    EXPECT_EQ(ToString(static_cast<ItemId>(279)), "Diamon_Axe");
    EXPECT_EQ(static_cast<int>(ItemId::Void), 232);
    EXPECT_EQ(static_cast<int>(ItemId::Flowing_Water), 8);
    EXPECT_EQ(static_cast<int>(ItemId::Flowing_Lava), 10);
    EXPECT_FALSE(IsKnownItemId(static_cast<ItemId>(9)));
    EXPECT_FALSE(IsKnownItemId(static_cast<ItemId>(11)));
    ItemId parsed{};
    // Lookup is by exact spelling, so the corrected name is unknown; renaming an entry would break
    // text that uses the stored one.
    EXPECT_FALSE(ParseName("Diamond_Pickaxe", parsed));
}

}  // namespace
}  // namespace vm
