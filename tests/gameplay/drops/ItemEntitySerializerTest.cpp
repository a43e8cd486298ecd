/*
 * Checks that dropped items keep their own state and survive storage as a packed byte record, as
 * an nbt compound and inside a chunk store. Dropped makes the sample items, while Packed and
 * Unpacked wrap the byte form. The two forms treat bad input differently: the packed reader
 * reports an unknown kind through its return value and throws DataError for a wrong length,
 * whereas the compound reader fills in some absent fields and throws for others.
 */
#include "gameplay/drops/ItemEntitySerializer.h"

#include "../crafting/CraftingTestSupport.h"
#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "engine/base/Log.h"
#include "gameplay/items/ItemSerializer.h"
#include "gameplay/items/ItemSet.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

namespace vm {
namespace {

// The two rotations are fixed at (1, 2, 3) and (4, 5, 6), and the round-trip test expects exactly
// these. The defaults describe an unnamed stack lying on the ground at age 300.
DropableItemPtr Dropped(ItemId id, int count, glm::vec3 pos, std::optional<std::string> name = std::nullopt,
                        bool onGround = true, std::int16_t age = 300) {
    test::GameRecipes();
    Item stack(count, id, 0, IsBlockId(id), nullptr, 0, 64, 0, 15, 15, std::move(name));
    return std::make_shared<DropableItem>(pos, glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), onGround, stack, age);
}

std::vector<std::uint8_t> Packed(const DropableItem& item) {
    ByteWriter out;
    ItemEntitySerializer::Serialize_U(out, item);
    return out.Take();
}

/// The item a packed record reads into, or null when its kind is unknown (the item is then untouched).
DropableItemPtr Unpacked(std::span<const std::uint8_t> bytes) {
    auto item = std::make_shared<DropableItem>();
    const glm::vec3 before = item->ItemPosition();
    // A result of 1 means the record was read; any other value has to leave the item as it was. A
    // DataError from a damaged record passes straight through to the test.
    if (ItemEntitySerializer::Deserialize_U(bytes, *item) == 1) return item;
    EXPECT_EQ(item->ItemPosition(), before);
    return nullptr;
}

TEST(DropableItemTest, ADroppedStackKeepsItsOwnCopyOfTheSourcesWearAndEnchantments) {
    test::GameRecipes();
    ItemPtr pick = ItemSet::GetItemClone(ItemId::Iron_Pickaxe, 0);
    pick->ItemProperties().SetDurability(90);
    pick->ItemProperties().Enchantment().Enchantments = {{3, EnchantmentType::Efficiency}};
    // The constructor receives the stack by reference, so the separate wear and enchantment list
    // checked below have to come from a deep copy.
    DropableItem dropped(glm::vec3(1.5f, 11, 1.5f), *pick, 0);
    EXPECT_EQ(dropped.ItemProperties().Durability(), 90);
    ASSERT_EQ(dropped.ItemProperties().Enchantment().Enchantments.size(), 1u);
    EXPECT_EQ(dropped.ItemProperties().Enchantment().Enchantments[0].Level, 3);

    // The source goes on changing in its owner's hands; the drop does not follow, nor the other way.
    int sourceTold = 0;
    auto told = pick->ItemProperties().DurabilityChanged.Subscribe([&] { ++sourceTold; });
    pick->ItemProperties().SetDurability(12);
    pick->ItemProperties().Enchantment().Enchantments.clear();
    EXPECT_EQ(dropped.ItemProperties().Durability(), 90);
    EXPECT_EQ(dropped.ItemProperties().Enchantment().Enchantments.size(), 1u);
    // The counter already includes the change to 12, so it is noted here; after this point only
    // the drop's own wear could raise it.
    const int toldBefore = sourceTold;
    dropped.ItemProperties().SetDurability(40);
    EXPECT_EQ(pick->ItemProperties().Durability(), 12);
    EXPECT_EQ(sourceTold, toldBefore) << "wearing the drop tells the source nothing";
}

TEST(ItemEntitySerializerTest, ThePackedBlockFollowsTheItemRecordAtItsNextMultipleOfFour) {
    // The block is 39 bytes: nine floats take 36, the age 2 and the ground flag 1. Thus 36 + 39 =
    // 75 without a name and 52 + 39 = 91 with one. A longer item record moves the block but does
    // not change its layout.
    struct Case {
        std::optional<std::string> name;
        std::size_t length;
        std::size_t block;
    } cases[] = {{std::nullopt, 75, 36}, {std::string("Pouch"), 91, 52}};
    for (const Case& c : cases) {
        const auto item = Dropped(ItemId::Stone, 12, {10.5f, 70.0f, -3.25f}, c.name);
        const auto bytes = Packed(*item);
        // Has to stop the test on a mismatch, because the checks below index into the bytes by
        // fixed offsets.
        ASSERT_EQ(bytes.size(), c.length);
        ByteReader block(std::span<const std::uint8_t>(bytes).subspan(c.block));
        EXPECT_EQ(block.F32(), 10.5f);
        EXPECT_EQ(block.F32(), 70.0f);
        EXPECT_EQ(block.F32(), -3.25f);
        // An age of 300 is the two bytes 1 and 44, high first, after the nine floats.
        EXPECT_EQ(bytes[c.block + 36], 1);
        EXPECT_EQ(bytes[c.block + 37], 44);
        // The ground flag is the record's final byte, which the next test relies on when it
        // overwrites the last one.
        EXPECT_EQ(bytes[c.block + 38], 1);
    }
}

TEST(ItemEntitySerializerTest, PackedRecordsComeBackAndBadOnesAreRefused) {
    const auto arrow = Dropped(ItemId::Arrow, 1, {1, 2, 3}, std::string("Fletch"), false, 5999);
    auto bytes = Packed(*arrow);
    const auto back = Unpacked(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ItemId(), ItemId::Arrow);
    EXPECT_EQ(back->ItemName(), std::optional<std::string>("Fletch"));
    EXPECT_EQ(back->ItemPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(back->ItemRotation(), glm::vec3(1, 2, 3));
    EXPECT_EQ(back->ItemMeshRotation(), glm::vec3(4, 5, 6));
    // This age needs both of its bytes: 23 * 256 + 111 = 5999.
    EXPECT_EQ(back->Age(), 5999);
    EXPECT_FALSE(back->OnGround());

    // Any non-zero ground byte rests on the ground.
    bytes.back() = 2;
    EXPECT_TRUE(Unpacked(bytes)->OnGround());
    // A kind this game does not know is left out, not an error.
    auto unknown = Packed(*Dropped(ItemId::Stone, 1, {}));
    // In this record the item's kind occupies the two bytes from offset 24. The value written must
    // remain one that no item uses, otherwise the record would simply load.
    unknown[24] = 0x7F;
    unknown[25] = 0x00;
    EXPECT_EQ(Unpacked(unknown), nullptr);
    // Cut short, or with bytes to spare: damaged.
    EXPECT_THROW(Unpacked(std::span<const std::uint8_t>(bytes).first(bytes.size() - 1)), DataError);
    // One byte too many is refused just like one too few, so the length has to match the content
    // exactly.
    bytes.push_back(0);
    EXPECT_THROW(Unpacked(bytes), DataError);
    // However long a stack's name and enchantment list, its record fits the store's blobs and reads
    // back; a blob longer than that is refused unread.
    const auto huge = Dropped(ItemId::Stone, 1, {}, std::string(5000, 'x'));
    // The name alone is longer than the 4097-byte blob refused below, so the writer cannot store
    // everything. The test therefore asks just for a record within the limit that still gives the
    // right kind.
    for (int i = 0; i < 80; ++i)
        huge->ItemProperties().Enchantment().Enchantments.push_back({1, EnchantmentType::Sharpness});
    const auto hugeBytes = Packed(*huge);
    EXPECT_LE(hugeBytes.size(), ItemEntitySerializer::kMaxRecordBytes);
    EXPECT_EQ(Unpacked(hugeBytes)->ItemId(), ItemId::Stone);
    EXPECT_THROW(Unpacked(std::vector<std::uint8_t>(4097)), DataError);
}

TEST(ItemEntitySerializerTest, TheCompoundKeepsEveryFieldAndReadsItsDefaults) {
    // Neither 0.1 nor 64.7 has an exact binary form, so a store that rounded the position would be
    // noticed.
    const auto item = Dropped(ItemId::Diamond, 3, {0.1f, 64.7f, -1e-3f}, std::nullopt, false, 42);
    const nbt::Tag tag = ItemEntitySerializer{}.Serialize(*item);
    const auto back = ItemEntitySerializer::Deserialize(tag);
    // Floats widened to double and narrowed back are the same floats.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back->ItemPosition().x), std::bit_cast<std::uint32_t>(0.1f));
    EXPECT_EQ(back->ItemPosition(), item->ItemPosition());
    EXPECT_EQ(back->StackCount(), 3);
    EXPECT_EQ(back->Age(), 42);
    EXPECT_FALSE(back->OnGround());

    nbt::Tag bare = ItemEntitySerializer{}.Serialize(*item);
    bare.AsCompound()->Erase("Pos");
    bare.AsCompound()->Erase("OnGround");
    // The item was saved as not on the ground, so the true read here can come only from the
    // default for the erased field. An absent position becomes the origin.
    const auto defaults = ItemEntitySerializer::Deserialize(bare);
    EXPECT_EQ(defaults->ItemPosition(), glm::vec3(0));
    EXPECT_TRUE(defaults->OnGround());
    bare.AsCompound()->Set("OnGround", nbt::Tag{std::int8_t{2}});
    // A 2 counts as not on the ground here, unlike in the packed form, where any non-zero byte
    // means that it is.
    EXPECT_FALSE(ItemEntitySerializer::Deserialize(bare)->OnGround());
    // The stack's own kind counts, not the "Id" beside it.
    bare.AsCompound()->Set("Id", nbt::Tag{std::string("Stone")});
    EXPECT_EQ(ItemEntitySerializer::Deserialize(bare)->ItemId(), ItemId::Diamond);

    // These three have no default. Leaving one out is treated as damage, in contrast to the
    // position and the ground flag.
    for (const char* missing : {"Id", "Age", "Item"}) {
        nbt::Tag broken = ItemEntitySerializer{}.Serialize(*item);
        broken.AsCompound()->Erase(missing);
        EXPECT_THROW(ItemEntitySerializer::Deserialize(broken), DataError) << missing;
    }
    // Although the stack decides the kind, the name beside it must still be a known item: "Stone"
    // passed above on a diamond, but this one is refused.
    nbt::Tag wrongName = ItemEntitySerializer{}.Serialize(*item);
    wrongName.AsCompound()->Set("Id", nbt::Tag{std::string("Zombie")});
    EXPECT_THROW(ItemEntitySerializer::Deserialize(wrongName), DataError);
}

TEST(ItemEntitySerializerTest, AChunkStoreKeepsItsItemsButNotItsEmptiedStacks) {
    std::string log;
    engine::SetLogSink([&](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    test::WorldFixture w([](int, int y, int) { return y < 40 ? test::Stone() : BlockDatas::AirBlock; }, 0);
    Chunk& chunk = w.At(0, 0);
    chunk.AddItem(Dropped(ItemId::Stone, 5, {3, 40, 4}));
    chunk.AddItem(Dropped(ItemId::Arrow, 1, {6.4f, 41.2f, 2}, std::nullopt, false));
    chunk.AddItem(Dropped(ItemId::Dirt, 0, {1, 40, 1}));  // an emptied stack is not kept
    ChunkSerializer serializer(std::filesystem::temp_directory_path());
    // The store stays in memory: these bytes go directly to LoadChunkData further down.
    const auto bytes = serializer.EncodeStore(chunk, 10);

    // The second world is all air and has had no items added, so what the loaded chunk holds must
    // come from the bytes.
    test::WorldFixture other([](int, int, int) { return BlockDatas::AirBlock; }, 2);
    // Taken for the length of the test and handed back with ReturnChunk, after the last use of the
    // reference.
    Chunk& loaded = other.world.TakeChunk(Chunk2i(0, 0, DimensionType::Upper));
    serializer.LoadChunkData(bytes, loaded);
    const auto items = loaded.ChunkItems();
    // Three stacks went in and two come out, in the order they were added; the indexes below
    // depend on that order.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->ItemId(), ItemId::Stone);
    EXPECT_EQ(items[0]->StackCount(), 5);
    EXPECT_EQ(items[1]->ItemPosition(), glm::vec3(6.4f, 41.2f, 2));
    EXPECT_FALSE(items[1]->OnGround());
    other.world.ReturnChunk(loaded);
    // The sink refers to the local log string, so it has to be removed before that string goes out
    // of scope.
    engine::SetLogSink(nullptr);
}

}  // namespace
}  // namespace vm
