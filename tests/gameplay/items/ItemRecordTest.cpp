/*
 * Round-trips items through ItemSerializer and pins down the byte layout of a record. Items come
 * from ItemSet as clones, go through Record into a byte vector and come back through ReadBack, so
 * most checks compare the item before and after. Other tests look at single bytes, cut a record
 * short or overwrite one byte and expect a DataError. The last test needs no items and works on
 * the integer helpers alone.
 */
#include "gameplay/items/ItemSerializer.h"

#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "gameplay/crafting/CraftingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vm {
namespace {

class ItemRecordTest : public ::testing::Test {
  protected:
    // Runs before each TEST_F body, ahead of its first ItemSet lookup. The byte order test is a
    // plain TEST, because it touches no item.
    void SetUp() override { test::GameRecipes(); }
};

std::vector<std::uint8_t> Record(const Item& item, std::size_t* length = nullptr) {
    ByteWriter out;
    const std::size_t written = ItemSerializer::Serialize_U(out, item);
    if (length) *length = written;
    return out.Take();
}

ItemPtr ReadBack(const std::vector<std::uint8_t>& bytes) {
    ByteReader in(bytes);
    auto item = ItemSerializer::Deserialize_U(in);
    // Reading must use up the whole vector, padding included; a reader that stopped at the last
    // useful byte would fail here even with a correct item.
    EXPECT_TRUE(in.AtEnd());
    return item;
}

ItemPtr NamedEnchantedSword() {
    auto sword = ItemSet::GetItemClone(ItemId::Iron_Sword, 0);
    sword->SetItemName(std::string("Ädel"));  // five UTF-8 bytes
    sword->ItemProperties().Enchantment().Enchantments = {{3, EnchantmentType::Sharpness},
                                                          {1, EnchantmentType::Unbreaking}};
    sword->ItemProperties().Enchantment().WorkPenalty = 3;
    // The fraction shows that durability is kept as a float: a whole-number field would bring back
    // 12.
    sword->ItemProperties().SetDurability(12.7f);
    return sword;
}

TEST_F(ItemRecordTest, EveryDefinedItemSurvivesTheRecord) {
    for (const auto& definition : ItemSet::AllDefinitions()) {
        auto stack = definition->Clone();
        // The count is 7 even for kinds that stack to 1, such as the enchanted book, so neither
        // the setter nor the record may clamp it to MaxStackCount.
        stack->SetStackCount(7);
        stack->SetBackpackId(3);
        const auto back = ReadBack(Record(*stack));
        const std::string what(ToString(stack->ItemId()));
        EXPECT_EQ(back->ItemId(), stack->ItemId()) << what;
        EXPECT_EQ(back->DecorId(), stack->DecorId()) << what;
        EXPECT_EQ(back->StackCount(), 7) << what;
        EXPECT_EQ(back->BackpackId(), 3) << what;
        EXPECT_EQ(back->IsBlock(), stack->IsBlock()) << what;
        EXPECT_EQ(back->MaxStackCount(), stack->MaxStackCount()) << what;
        EXPECT_EQ(back->BurningTime(), stack->BurningTime()) << what;
        EXPECT_EQ(back->ItemProperties().Durability(), stack->ItemProperties().Durability()) << what;
        EXPECT_EQ(back->ItemProperties().Damage(), stack->ItemProperties().Damage()) << what;
        EXPECT_EQ(back->ItemProperties().Armor().DefensePoints, stack->ItemProperties().Armor().DefensePoints)
            << what;
        EXPECT_EQ(back->ItemProperties().Food().FoodPoints, stack->ItemProperties().Food().FoodPoints)
            << what;
    }
}

TEST_F(ItemRecordTest, LengthsNamesAndEnchantmentsAreKept) {
    std::size_t length = 0;
    const auto stone = Record(*ItemSet::GetItemClone(ItemId::Cobblestone, 0), &length);
    EXPECT_EQ(length, 36u);
    // Four bytes hold the value 1 with the highest byte first, which fixes the byte order inside a
    // whole record.
    EXPECT_EQ(std::vector<std::uint8_t>(stone.begin() + 8, stone.begin() + 12),
              (std::vector<std::uint8_t>{0, 0, 0, 1}));
    const auto pickaxe = Record(*ItemSet::GetItemClone(ItemId::Iron_Pickaxe, 0), &length);
    EXPECT_EQ(length, 40u);
    EXPECT_EQ(pickaxe[28], 0x82);

    const auto sword = NamedEnchantedSword();
    const auto bytes = Record(*sword, &length);
    // The name section takes 4 length bytes and 5 text bytes, 40 to 48, so the enchantment section
    // starts at the odd offset 49. Sections are packed; the zero padding comes at the end of the
    // record.
    EXPECT_EQ(length, 72u);
    EXPECT_EQ(bytes.back(), 0);  // padding is zeroed, never old buffer bytes
    const auto back = ReadBack(bytes);
    EXPECT_EQ(back->ItemName(), "Ädel");
    EXPECT_EQ(back->ItemProperties().Durability(), 12.7f);
    EXPECT_EQ(back->ItemProperties().Enchantment().WorkPenalty, 3);
    EXPECT_TRUE(
        back->ItemProperties().Enchantment().IsSame(&sword->ItemProperties().Enchantment().Enchantments));

    // A renamed block keeps its paid name.
    auto planks = ItemSet::GetItemClone(ItemId::Wooden_Planks, 2);
    planks->SetItemName(std::string("Deck"));
    EXPECT_EQ(ReadBack(Record(*planks))->ItemName(), "Deck");

    // Records follow one another with nothing between them.
    ByteWriter out;
    ItemSerializer::Serialize_U(out, *sword);
    ItemSerializer::Serialize_U(out, *planks);
    ByteReader in(out.Data());
    ItemSerializer::Record first;
    // The returned count has to include the padding, or the next read would start inside it and
    // take zeros for the planks' header.
    EXPECT_EQ(ItemSerializer::Deserialize_U(in, first), 72u);  // the whole padded record
    EXPECT_EQ(static_cast<ItemId>(first.i_cfg.id), ItemId::Iron_Sword);
    EXPECT_EQ(first.name, "Ädel");
    EXPECT_EQ(ItemSerializer::Deserialize_U(in)->ItemId(), ItemId::Wooden_Planks);
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(ItemRecordTest, ACutOrLyingRecordIsRefused) {
    const auto bytes = Record(*NamedEnchantedSword());
    // The cuts fall in the leading 36 bytes (20, 35), in the name's length word (41), in the
    // enchantment length word (50) and two bytes before the end (70). Empty input throws too,
    // rather than giving null. 36 bytes are a complete record for cobblestone, but not here, where
    // the record announces more sections.
    for (std::size_t cut : {0u, 20u, 35u, 36u, 41u, 50u, 70u}) {
        std::vector<std::uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        ByteReader in(shorter);
        EXPECT_THROW(ItemSerializer::Deserialize_U(in), DataError) << cut;
    }
    struct Lie {
        std::size_t Offset;
        std::uint8_t Value;
        const char* What;
    };
    // The name section starts at 40 (length word), the enchantment section at 49.
    const Lie lies[] = {
        {40, 0x7F, "name longer than the record"},
        {52, 9, "enchantment section longer than its entries"},
        {60, 0x7F, "more enchantments than the section holds"},
        {39, 0xFF, "flags naming sections that are not there"},
    };
    for (const auto& lie : lies) {
        // A fresh copy for each case leaves exactly one wrong byte, so one lie can't hide behind
        // another. Offset 40 is the highest byte of the name length: 0x7F turns 5 into 0x7F000005.
        auto damaged = bytes;
        damaged[lie.Offset] = lie.Value;
        ByteReader in(damaged);
        EXPECT_THROW(ItemSerializer::Deserialize_U(in), DataError) << lie.What;
    }
}

TEST(ItemSerializerByteOrder, StoresBigEndianAtAnyOffset) {
    // Seven bytes put the int at 1 to 4 and the short at 5 to 6, both at odd offsets, so the
    // helpers can't rely on alignment. Byte 0 must stay 0, showing that nothing is written before
    // the given address.
    std::uint8_t bytes[7] = {};
    ItemSerializer::SerializeInt(bytes + 1, -2);
    ItemSerializer::SerializeShort(bytes + 5, 0x1ABCD);  // only the low 16 bits are kept
    const std::uint8_t expected[7] = {0, 0xFF, 0xFF, 0xFF, 0xFE, 0xAB, 0xCD};
    EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), std::begin(expected)));
    EXPECT_EQ(ItemSerializer::DeserializeInt(bytes + 1), -2);
    // Read as a signed short, 0xABCD would be -21555 instead of 43981.
    EXPECT_EQ(ItemSerializer::DeserializeShort(bytes + 5), 0xABCD);  // unsigned, not narrowed
}

}  // namespace
}  // namespace vm
