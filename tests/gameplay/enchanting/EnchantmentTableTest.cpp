/*
 * Checks the enchanting table from counting shelves to paying for an offer, and the stored form of
 * its records. A player locks the table, lays down a source item and so gets up to three offers,
 * adds lapis, selects an offer and buys it. The offers and their seed are kept in the player's
 * record, which is why they can outlive the table object and are removed by a purchase. The
 * fixture bundles a world, a table and a player, and the last test works on the serializer
 * directly.
 */
#include "gameplay/enchanting/EnchantmentTable.h"

#include "EnchantingTestSupport.h"
#include "core/RandomManager.h"
#include "core/io/ByteReader.h"
#include "gameplay/enchanting/EnchantmentTableSerializer.h"
#include "persistence/world/PlayerSerializer.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::MakeItem;

constexpr int kFloor = 10;
// One above the floor, so the table and the cells around it start in open air.
const Vector3i kTable{0, kFloor + 1, 8};

// The world and the random source are declared before the table that points to them, and the world
// before the player built on it.
struct TableWorld {
    test::WorldFixture fixture{
        [](int, int y, int) { return y <= kFloor ? test::Stone() : BlockDatas::AirBlock; }};
    RandomManager random = RandomManager::WithSeed(42);
    EnchantmentTable table{kTable, &fixture.world, &random};
    test::EnchantingPlayer player{fixture.world};

    void Put(const Vector3i& p, ItemId id) { fixture.Write(p.x, p.y, p.z, BlockData(id, 0)); }
    // Fills the ring two blocks high, one shelf at the table's height and one above it.
    void ShelveRing() {
        for (const Vector3i& offset : EnchantmentTable::Neighbours) {
            Put(kTable + offset, ItemId::Bookshelf);
            Put(kTable + offset + Vector3i(0, 1, 0), ItemId::Bookshelf);
        }
    }
    ItemPtr Stack(ItemId id) {
        for (const ItemPtr& s : player.Backpack().GetItems()) {
            if (s->ItemId() == id) return s;
        }
        return nullptr;
    }
};

TEST(EnchantmentTableTest, BookshelvesCountWhereTheWayToThemIsOpen) {
    TableWorld w;
    EXPECT_EQ(w.table.UpdateBookshelfCount(), 0);
    w.Put(kTable + Vector3i(2, 0, 0), ItemId::Bookshelf);
    w.Put(kTable + Vector3i(2, 1, 0), ItemId::Bookshelf);
    EXPECT_EQ(w.table.UpdateBookshelfCount(), 2);
    // One torch at the upper height shuts off both shelves behind it, the lower one too, and the
    // count falls from 2 to 0.
    w.Put(kTable + Vector3i(1, 1, 0), ItemId::Torch);
    EXPECT_EQ(w.table.UpdateBookshelfCount(), 0);
    // Off the lines and diagonals nothing stands between table and shelf.
    w.Put(kTable + Vector3i(2, 0, 1), ItemId::Bookshelf);
    w.Put(kTable + Vector3i(1, 0, 1), ItemId::Stone);
    // The 1 is the new shelf alone: the torch still hides the first two, and the stone at (1, 0,
    // 1) does not hide a shelf at (2, 0, 1).
    EXPECT_EQ(w.table.UpdateBookshelfCount(), 1);
    TableWorld full;
    full.ShelveRing();
    EXPECT_EQ(full.table.UpdateBookshelfCount(), 15);  // 32 shelves count as 15
}

TEST(EnchantmentTableTest, FifteenShelvesMakeTheThirdOfferNeedLevelThirtyAndThreeLapis) {
    // The third level must not depend on the seed once there are 15 shelves, so many seeds are
    // tried.
    for (int seed = 0; seed < 200; ++seed)
        EXPECT_EQ(EnchantmentTable::EnchantmentLevelsFor(seed, 15)[2], 30) << seed;
    const auto none = EnchantmentTable::EnchantmentLevelsFor(5, 0);
    EXPECT_GE(none[0], 1);
    EXPECT_LE(none[2], 8);

    TableWorld w;
    w.ShelveRing();
    // The lock comes first, since it tells the table whose backpack and record to work with.
    ASSERT_TRUE(w.table.Lock(&w.player));
    w.table.AddSourceItem(*w.player.Give(ItemId::Diamond_Sword, 1));
    const auto& third = w.table.Enchants()[2];
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(third->EnchantmentRequiredLevel, 30);
    EXPECT_EQ(third->EnchantmentCost, 3);
    EXPECT_FALSE(third->Enchantments.empty());
    // The sword has moved from the backpack to the table and is not copied.
    EXPECT_EQ(w.player.Held(ItemId::Diamond_Sword), 0);
}

TEST(EnchantmentTableTest, TheSameOffersComeBackAfterARestartUntilOneIsBought) {
    TableWorld w;
    w.ShelveRing();
    w.table.Lock(&w.player);
    w.table.AddSourceItem(*w.player.Give(ItemId::Iron_Pickaxe, 1));
    // Taken as a copy, because the table's own offers change when the source item is taken back.
    const EnchantmentTable::Offers first = w.table.Enchants();
    const int seed = w.table.EnchantmentSeed();
    w.table.TakeSourceItem();
    EXPECT_EQ(w.player.Held(ItemId::Iron_Pickaxe), 1);
    ASSERT_EQ(w.player.PlayerData().EnchantmentTables.size(), 1u);

    // The player's record goes through its stored form, as a restart does.
    w.player.WritePlayerData();
    const PlayerData reread =
        PlayerSerializer::Deserialize(PlayerSerializer::Serialize(w.player.PlayerData()), false, "0");
    test::EnchantingPlayer back(w.fixture.world, reread);
    // Stands at the same place as the first table and shares its random source, so an equal seed
    // has to come from the player's record and not from a new draw.
    EnchantmentTable again(kTable, &w.fixture.world, &w.random);
    again.Lock(&back);
    again.AddSourceItem(*back.Give(ItemId::Iron_Pickaxe, 1));
    EXPECT_EQ(again.EnchantmentSeed(), seed);
    for (std::size_t i = 0; i < 3; ++i) {
        // Both sides must agree on which offers exist before either is opened, and an absent pair
        // is then skipped.
        ASSERT_EQ(again.Enchants()[i].has_value(), first[i].has_value());
        if (!first[i]) continue;
        EXPECT_EQ(again.Enchants()[i]->EnchantmentRequiredLevel, first[i]->EnchantmentRequiredLevel);
        // Compared with the place in the list, since the stored form does not bring the cost back:
        // the first offer costs 1 and the third 3.
        EXPECT_EQ(again.Enchants()[i]->EnchantmentCost, static_cast<int>(i) + 1);
        ASSERT_EQ(again.Enchants()[i]->Enchantments.size(), first[i]->Enchantments.size());
        for (std::size_t k = 0; k < first[i]->Enchantments.size(); ++k) {
            EXPECT_EQ(again.Enchants()[i]->Enchantments[k].EnchantmentType,
                      first[i]->Enchantments[k].EnchantmentType);
            EXPECT_EQ(again.Enchants()[i]->Enchantments[k].Level, first[i]->Enchantments[k].Level);
        }
    }

    // Buying the first offer: its level and lapis are paid, the rest comes back, the set is forgotten.
    back.PlayerStats().ChangeExperience(100000);
    const int level = back.PlayerStats().Level();
    again.AddSupply(*back.Give(ItemId::Dye, 5, 4), 5);
    EXPECT_EQ(back.Held(ItemId::Dye), 0);
    // Selecting builds the preview and Enchant then buys the selected offer, so the two must come
    // in this order.
    again.SelectEnchant(0);
    ASSERT_NE(again.GetEnchantedItem(), nullptr);
    again.Enchant();
    // The whole required level is paid, not just the lapis cost. One lapis of the five is spent
    // and four return.
    EXPECT_EQ(back.PlayerStats().Level(), level - first[0]->EnchantmentRequiredLevel);
    EXPECT_EQ(back.Held(ItemId::Dye, 4, true), 4);
    EXPECT_TRUE(back.PlayerData().EnchantmentTables.empty());
    EXPECT_FALSE(again.SourceItem() || again.SupplyItem() || again.EnchantedItem());
    // Two pickaxes are held by now, so the search goes by enchantments as well as by id.
    const ItemPtr pick = [&] {
        for (const ItemPtr& s : back.Backpack().GetItems()) {
            // The record brought back the pickaxe taken off the table, too.
            if (s->ItemId() == ItemId::Iron_Pickaxe &&
                !s->ItemProperties().Enchantment().Enchantments.empty())
                return s;
        }
        return ItemPtr();
    }();
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->ItemProperties().Enchantment().Enchantments.size(), first[0]->Enchantments.size());

    // The next pickaxe gets a fresh roll.
    again.AddSourceItem(*back.Give(ItemId::Iron_Pickaxe, 1));
    // Buying removed the stored set, so the table has nothing to restore for the same kind of item
    // and draws a new seed.
    EXPECT_NE(again.EnchantmentSeed(), seed);
}

TEST(EnchantmentTableTest, ABookBecomesAnEnchantedBookWithOneEnchantmentAnOffer) {
    TableWorld w;
    w.ShelveRing();
    w.table.Lock(&w.player);
    w.player.PlayerStats().ChangeExperience(100000);
    w.table.AddSourceItem(*w.player.Give(ItemId::Book, 1));
    for (const auto& offer : w.table.Enchants()) {
        // Offers may be missing, so only those present are held to one enchantment.
        if (offer) {
            EXPECT_EQ(offer->Enchantments.size(), 1u);
        }
    }
    w.table.AddSupply(*w.player.Give(ItemId::Dye, 3, 4), 3);
    w.table.SelectEnchant(2);
    ASSERT_TRUE(w.table.GetEnchantedItem());
    EXPECT_EQ(w.table.GetEnchantedItem()->ItemId(), ItemId::Book);  // the preview stays a book
    // The item turns into an enchanted book here, at the purchase.
    w.table.Enchant();
    EXPECT_EQ(w.player.Held(ItemId::Enchanted_Book), 1);
    EXPECT_EQ(w.player.Held(ItemId::Dye), 0);  // three lapis for the third offer, none back
}

// An offer can exist and still be empty. Selecting it leaves nothing selected, and Enchant then
// changes neither the player's level nor the source item.
TEST(EnchantmentTableTest, AnOfferWithNothingInItCannotBeBought) {
    TableWorld w;  // no shelves: a fishing rod's kinds need a higher level than the table reaches
    w.table.Lock(&w.player);
    w.player.PlayerStats().ChangeExperience(100000);
    w.table.AddSourceItem(*w.player.Give(ItemId::Fishing_Rod, 1));
    ASSERT_TRUE(w.table.Enchants()[0].has_value());
    EXPECT_TRUE(w.table.Enchants()[0]->Enchantments.empty());
    EXPECT_FALSE(w.table.Enchants()[1].has_value());
    EXPECT_FALSE(w.table.Enchants()[2].has_value());
    // The set is stored even though nothing in it can be bought, so taking the rod off and laying
    // it back is no way to a new roll.
    ASSERT_EQ(w.player.PlayerData().EnchantmentTables.size(), 1u);  // remembered in that state
    w.table.AddSupply(*w.player.Give(ItemId::Dye, 3, 4), 3);
    const int level = w.player.PlayerStats().Level();
    w.table.SelectEnchant(0);
    EXPECT_EQ(w.table.SelectedEnchant(), nullptr);
    w.table.Enchant();
    EXPECT_EQ(w.player.PlayerStats().Level(), level);
    EXPECT_TRUE(w.table.SourceItem());
    w.table.SelectEnchant(2);  // no offer there
    EXPECT_EQ(w.table.SelectedEnchant(), nullptr);
}

TEST(EnchantmentTableTest, SupplyTakesOnlyWhatTheTappedStackHoldsAndWhatFits) {
    TableWorld w;
    w.table.Lock(&w.player);
    const ItemPtr lapis = w.player.Give(ItemId::Dye, 2, 4);
    // Five are asked for and the stack has two, so two move and the backpack is left with none.
    w.table.AddSupply(*lapis, 5);
    ASSERT_TRUE(w.table.SupplyItem());
    EXPECT_EQ(w.table.SupplyItem()->StackCount(), 2);
    EXPECT_EQ(w.player.Held(ItemId::Dye), 0);
    // Another kind, or more than the stack's room, is not taken.
    w.table.AddSupply(*w.player.Give(ItemId::Dye, 1, 1), 1);
    EXPECT_EQ(w.player.Held(ItemId::Dye, 1, true), 1);
    w.table.TakeSupplyItem();
    EXPECT_EQ(w.player.Held(ItemId::Dye, 4, true), 2);
    // Closing drops what lies on the table; the player keeps nothing of it.
    w.table.AddSourceItem(*w.player.Give(ItemId::Bow, 1));
    w.table.DropItems();
    EXPECT_FALSE(w.table.SourceItem());
    EXPECT_EQ(w.player.Held(ItemId::Bow), 0);
}

// Takes a record through its stored form and back, then looks at the stored form of a table
// itself. The selector is kept as enumerator names, with a field that was never set written as
// None.
TEST(EnchantingRecordsTest, RecordsKeepTheirOffersInOrderAndTheirSelectorByName) {
    const EnchantmentTableSerializer serializer;
    EnchantmentTableRecords r;
    r.Seed = 123456;
    r.BookshelfCount = 7;
    r.ItemId = ItemId::Void;
    r.WeaponType = WeaponType::Sword;
    r.ItemMaterial = ItemMaterial::Iron;
    r.Enchants[0] = EnchantRecord{{{2, EnchantmentType::Sharpness}, {1, EnchantmentType::Looting}}, 9, 1};
    r.Enchants[2] = EnchantRecord{{{1, EnchantmentType::Knockback}}, 20, 3};
    const nbt::Tag tag = serializer.Serialize(r);
    // Refers into the tag and is not a copy, so the later change of ArmorType is seen by the
    // second reading.
    nbt::Compound& c = *tag.AsCompound();
    auto text = [&c](const char* name) { return std::get<std::string>(c.Find(name)->value); };
    EXPECT_EQ(text("ItemId"), "Void");
    EXPECT_EQ(text("ToolType"), "None");
    EXPECT_EQ(text("WeaponType"), "Sword");
    EXPECT_EQ(text("ItemMaterial"), "Iron");
    const EnchantmentTableRecords back = serializer.DeserializeEnchantmentTableRecords(tag);
    EXPECT_EQ(back.Seed, 123456);
    EXPECT_EQ(back.BookshelfCount, 7);
    EXPECT_EQ(back.WeaponType, WeaponType::Sword);
    // Offers were set at 0 and 2, and the list has no gap for the missing one, so the second comes
    // back at 1.
    ASSERT_TRUE(back.Enchants[0] && back.Enchants[1]);
    EXPECT_FALSE(back.Enchants[2]);  // offers close up: the missing one was in the middle
    EXPECT_EQ(back.Enchants[0]->Enchantments[1].EnchantmentType, EnchantmentType::Looting);
    EXPECT_EQ(back.Enchants[1]->EnchantmentRequiredLevel, 20);
    // The cost of 3 is not stored. It reads back as 0, and a table fills it in from the offer's
    // place.
    EXPECT_EQ(back.Enchants[1]->EnchantmentCost, 0);
    // An unknown name is refused rather than read as something else.
    c.Set("ArmorType", nbt::Tag{std::string("Hat")});
    EXPECT_THROW(serializer.DeserializeEnchantmentTableRecords(tag), DataError);

    test::WorldFixture fixture{[](int, int, int) { return BlockDatas::AirBlock; }};
    EnchantmentTable table({-5, 64, 1000}, &fixture.world);
    const nbt::Tag written = serializer.Serialize(table);
    const auto& entries = written.AsCompound()->entries;
    // The entries are checked by position, so their order is part of the format: the id comes
    // first, x second, z fourth and the lock last.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(std::get<std::string>(entries[0].second.value), "Enchantment_Table");
    EXPECT_EQ(*entries[1].second.AsInt(), -5);
    EXPECT_EQ(*entries[3].second.AsInt(), 1000);
    EXPECT_EQ(entries[5].first, "Lock");
}

}  // namespace
}  // namespace vm
