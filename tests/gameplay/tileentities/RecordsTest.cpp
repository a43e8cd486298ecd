/*
 * Checks that tile entities keep their state when written as byte records and read back. Live
 * entities go out through WriteRecords, or SerializeTileEntity for one cell, and come in through
 * SetTileEntityData_U; most tests that expect entities back run the main-thread queue before
 * looking at them. The same records also go to NBT compounds and back through TileEntityNbt.
 * TileRecord and Stack build records by hand, which lets a test give counts, slots or positions
 * that do not fit the data. The last test covers lookups that register a missing entity, and
 * unloading by column.
 */
#include "TileEntityTestSupport.h"

#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "engine/base/Log.h"
#include "gameplay/items/ItemSerializer.h"
#include "gameplay/tileentities/TileEntityNbt.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vm {
namespace {

using test::TileWorld;

TEST(TileEntityRecordsTest, EveryKindComesBackFromItsColumnRecords) {
    TileWorld w;
    // The names bind by position to the fields of StatefulTiles, so a field moved or added there
    // has to be followed here.
    const auto [furnacePos, chestA, chestB, signPos, framePos, spawnerPos] =
        test::PlaceStatefulTiles(w, ItemId::Burning_Furnace, ItemId::Wall_Sign, EntityId::Skeleton);
    auto furnace = w.tiles.GetFurnace(furnacePos);
    // The tick values all differ, so two of them swapped on the way through the record would show
    // in the checks below.
    furnace->Init(ItemSet::GetItemClone(ItemId::Cobblestone, 0), ItemSet::GetItemClone(ItemId::Coal, 0),
                  nullptr, ItemSet::GetItemClone(ItemId::Stone, 0), 900, 120, 4321);
    // Slot -1 asks for no particular place. Adding to the second half rather than the first makes
    // the slot number below tell which half kept the stack.
    w.tiles.GetChest(chestB)->AddItem(ItemSet::GetItemClone(ItemId::Diamond, 0), -1, false);
    // The spaces at both ends are there to be trimmed: the text is expected back as "hello there".
    w.tiles.GetSign(signPos)->Init("  hello there ");
    w.tiles.GetItemFrame(framePos)->SetItem(ItemSet::GetItemClone(ItemId::Torch, 0));
    w.tiles.GetItemFrame(framePos)->IncreaseRotation();
    ASSERT_TRUE(w.tiles.GetMobSpawner(spawnerPos));
    EXPECT_EQ(w.tiles.GetMobSpawner(spawnerPos)->Kind(), EntityId::Skeleton);
    w.tiles.GetMobSpawner(spawnerPos)->SetStored(EntityId::Skeleton, 345);

    Chunk& chunk = w.fixture.At(0, 0);
    const auto records = w.tiles.WriteRecords(chunk);
    // A double chest gives two records, one for each half, so the five things placed make six
    // records.
    EXPECT_EQ(records.size(), 6u);

    // The column goes and comes back: the old objects are gone at once, the records rebuild them.
    w.tiles.UnregisterTileEntitiesOnChunk(chunk.WorldPos());
    EXPECT_EQ(w.tiles.Count(), 0u);
    for (const auto& record : records) w.tiles.SetTileEntityData_U(chunk, record);
    w.RunQueue();
    EXPECT_EQ(w.tiles.Count(), 6u);

    auto back = w.tiles.GetFurnace(furnacePos);
    // Being unequal to the furnace fetched before the unload shows that this object was rebuilt,
    // and is not the old one still registered.
    ASSERT_TRUE(back && back != furnace);
    EXPECT_EQ(back->BurningTick(), 900);
    EXPECT_EQ(back->CookingTick(), 120);
    EXPECT_EQ(back->Ingredient()->ItemId(), ItemId::Cobblestone);
    EXPECT_EQ(back->Product()->ItemId(), ItemId::Stone);
    EXPECT_TRUE(back->IsBurning());
    auto a = w.tiles.GetChest(chestA);
    auto b = w.tiles.GetChest(chestB);
    ASSERT_TRUE(a && b);
    // Each half came from a record of its own, so this checks that the two found each other again
    // after loading.
    EXPECT_TRUE(a->IsDuple() && b->IsDuple());
    ASSERT_EQ(b->GetItems().size(), 1u);
    // Slots are numbered across the whole double chest, so the first place of the second half is
    // 16 and not 0.
    EXPECT_EQ(b->GetItems()[0]->BackpackId(), 16);
    EXPECT_EQ(w.tiles.GetSign(signPos)->Text(), "hello there");
    EXPECT_EQ(w.tiles.GetItemFrame(framePos)->ItemRotation(), 1);
    EXPECT_EQ(w.tiles.GetItemFrame(framePos)->GetItem()->ItemId(), ItemId::Torch);
    auto spawner = w.tiles.GetMobSpawner(spawnerPos);
    ASSERT_TRUE(spawner);
    EXPECT_EQ(spawner->Kind(), EntityId::Skeleton);
    EXPECT_EQ(spawner->TicksLeft(), 345);
    // No cell was rewritten by the unload or the reload.
    EXPECT_EQ(w.Cell(chestA).DecorId(), 1);
    EXPECT_EQ(w.Cell(chestB).DecorId(), 2);
}

TEST(TileEntityRecordsTest, OneCellsRecordIsItsColumnRecord) {
    TileWorld w;
    const auto at = test::PlaceStatefulTiles(w, ItemId::Furnace, ItemId::Standing_Sign, EntityId::Zombie);
    w.tiles.GetChest(at.chestA)->AddItem(ItemSet::GetItemClone(ItemId::Diamond, 0), -1, false);
    w.tiles.GetSign(at.sign)->Init("north");
    const Vector3i tablePos = at.furnace + Vector3i(0, 1, 0);
    w.Put(tablePos, BlockData(ItemId::Enchantment_Table, 0, Direction::East));
    // The table is registered before the column is written, so the 0 expected for it below comes
    // from its kind having no state and not from a missing entity.
    ASSERT_TRUE(w.tiles.RegisterTileEntity(ItemId::Enchantment_Table, tablePos, w.Cell(tablePos)));
    const auto column = w.tiles.WriteRecords(w.fixture.At(0, 0));

    // One buffer serves all the calls. Only its first n bytes belong to the record just written,
    // and what follows may be left from a longer one, so the comparison uses a copy cut to n.
    std::vector<std::uint8_t> scratch(ChunkSerializer::kTileRecordBytes);
    for (const Vector3i& p : {at.furnace, at.chestA, at.chestB, at.sign, at.frame, at.spawner}) {
        const std::int32_t n =
            ChunkSerializer::SerializeTileEntity(&w.tiles, scratch, w.Cell(p).GetItemId(), p);
        ASSERT_GT(n, 0);
        const std::vector<std::uint8_t> one(scratch.begin(), scratch.begin() + n);
        // The record is searched for by its whole content, so the test does not depend on the
        // order in which the column lists its entities.
        EXPECT_NE(std::find(column.begin(), column.end(), one), column.end()) << p.ToString();
    }
    // A table keeps nothing; a cell with no kind, or none registered, gives no record.
    EXPECT_EQ(ChunkSerializer::SerializeTileEntity(&w.tiles, scratch, ItemId::Enchantment_Table, tablePos),
              0);
    // A chest is registered at this position, so the refusal comes from the kind passed in and not
    // from an empty cell.
    EXPECT_EQ(ChunkSerializer::SerializeTileEntity(&w.tiles, scratch, ItemId::Stone, at.chestA), -1);
    EXPECT_EQ(ChunkSerializer::SerializeTileEntity(&w.tiles, scratch, ItemId::Chest,
                                                   at.furnace + Vector3i(0, 3, 0)),
              -1);
    EXPECT_EQ(ChunkSerializer::SerializeTileEntity(nullptr, scratch, ItemId::Chest, at.chestA), -1);
    // A record longer than the buffer is refused, never cut short.
    std::vector<std::uint8_t> small(10, 0xAB);
    // The header alone takes 18 bytes: 2 for the id, 12 for the position and 4 for the count. Ten
    // bytes cannot hold it, and the 0xAB filling shows that nothing was written before the
    // refusal.
    EXPECT_EQ(ChunkSerializer::SerializeTileEntity(&w.tiles, small, ItemId::Chest, at.chestA), -1);
    EXPECT_EQ(small, std::vector<std::uint8_t>(10, 0xAB));
}

/// A binary record made by the column writer's own header code, with the payload the case gives.
std::vector<std::uint8_t> TileRecord(ItemId id, Vector3i pos, std::uint32_t count,
                                     const std::function<void(ByteWriter&)>& payload = {},
                                     bool littleEndianCount = false) {
    // The payload is written to a buffer of its own and handed over with the header values. The
    // count is taken as given and never worked out from the payload, so the caller must keep the
    // two in step.
    ByteWriter out;
    if (payload) payload(out);
    return TileEntityManager::Record(id, pos, count, out.Data(), littleEndianCount);
}

TEST(TileEntityRecordsTest, TheHeaderIsBigEndianAndOnlyAFramesCountIsLittleEndian) {
    using Bytes = std::vector<std::uint8_t>;
    // The id 54 takes two bytes and the other numbers four each: -2 is ff ff ff fe, and 300 is 1 *
    // 256 + 44, so it ends in 1, 44.
    EXPECT_EQ(TileRecord(ItemId::Chest, {1, -2, 300}, 5),
              (Bytes{0, 54, 0, 0, 0, 1, 0xff, 0xff, 0xff, 0xfe, 0, 0, 1, 44, 0, 0, 0, 5}));
    EXPECT_EQ(TileRecord(
                  ItemId::Item_Frame, {0, 0, 0}, 1, [](ByteWriter& out) { out.U8(7); }, true),
              (Bytes{0, 199, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 7}));
}

ItemPtr Stack(ItemId id, int count, int slot = 0) {
    auto stack = ItemSet::GetItemClone(id, 0);
    stack->SetStackCount(count);
    stack->SetBackpackId(slot);
    return stack;
}

// Every kind's binary record becomes its compound, with the tags in their order, and comes back as
// the same bytes, so a column moved between the two forms keeps all its tile entities' state.
TEST(TileEntityRecordsTest, EveryKindsCompoundCarriesItsTagsAndGivesBackTheSameRecord) {
    // The negative x checks that the sign survives both forms.
    const Vector3i at{-37, 70, 1029};
    auto sword = Stack(ItemId::Iron_Sword, 1, 3);
    sword->SetItemName("Grimsbane ✦");
    sword->ItemProperties().Enchantment().Enchantments.push_back({3, EnchantmentType::Sharpness});
    // The sign's count is the length in bytes, not in characters: in UTF-8 these 15 characters
    // take 21 bytes. A reader that counted characters would cut the text short.
    const std::string text = "Zwölf Äpfel → 東";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> record;
        // The names expected after the four base tags, in their order. The first is the marker, a
        // string tag whose value repeats its own name.
        std::vector<std::string> tags;
    };
    const std::vector<std::string> base = {"Id", "X", "Y", "Z"};
    const Case cases[] = {
        {"Bed", TileRecord(ItemId::Bed, at, 0), {"Bed"}},
        {"Wooden_door", TileRecord(ItemId::Wooden_door, at, 0), {"Door"}},
        {"Iron_Door", TileRecord(ItemId::Iron_Door, at, 0), {"Door"}},
        {"Chest", TileRecord(ItemId::Chest, at, 0), {"Chest", "Items"}},
        {"Chest",
         TileRecord(ItemId::Chest, at, 2,
                    [&](ByteWriter& out) {
                        ItemSerializer::Serialize_U(out, *sword);
                        ItemSerializer::Serialize_U(out, *Stack(ItemId::Cobblestone, 64, 5));
                    }),
         {"Chest", "Items"}},
        {"Furnace",
         TileRecord(ItemId::Furnace, at, 1 | 2 | 4,
                    [](ByteWriter& out) {
                        // A furnace's count is a mask of its filled slots: 1, 2 and 4 stand for
                        // slots 0, 1 and 2. Here 1 | 2 | 4 announces three stacks, which follow
                        // the tick values in slot order.
                        out.I32(900);
                        out.I32(120);
                        out.I64(4321);
                        ItemSerializer::Serialize_U(out, *Stack(ItemId::Iron_Ore, 5, 0));
                        ItemSerializer::Serialize_U(out, *Stack(ItemId::Coal, 2, 1));
                        ItemSerializer::Serialize_U(out, *Stack(ItemId::Iron_Ingot, 3, 2));
                    }),
         {"Furnace", "Lock", "Items", "BurnTime", "CookTime", "CookTimeTotal"}},
        {"Furnace",
         TileRecord(ItemId::Furnace, at, 4,
                    [](ByteWriter& out) {
                        // With a mask of 4 only the stack of slot 2 follows, so a reader that took
                        // the number as a count would look for four stacks.
                        out.I32(0);
                        out.I32(0);
                        out.I64(77);
                        ItemSerializer::Serialize_U(out, *Stack(ItemId::Stone, 9, 2));
                    }),
         {"Furnace", "Lock", "Items", "BurnTime", "CookTime", "CookTimeTotal"}},
        {"Monster_Spawner",
         TileRecord(ItemId::Monster_Spawner, at, 0,
                    [](ByteWriter& out) {
                        // The count stays 0 although eight bytes follow: the ticks, then the
                        // creature kind.
                        out.I32(345);
                        out.I32(static_cast<std::int32_t>(EntityId::Skeleton));
                    }),
         {"MobSpawner", "TicksCount", "Entities"}},
        {"Standing_Sign",
         TileRecord(ItemId::Standing_Sign, at, static_cast<std::uint32_t>(text.size()),
                    [&](ByteWriter& out) {
                        out.U32(0);
                        out.Text(text);
                    }),
         {"Sign", "SignText", "SignDirection", "SignId"}},
        {"Wall_Sign",
         TileRecord(ItemId::Wall_Sign, at, 0, [](ByteWriter& out) { out.U32(0); }),
         {"Sign", "SignText", "SignDirection", "SignId"}},
        {"Item_Frame",
         TileRecord(
             ItemId::Item_Frame, at, 0,
             [](ByteWriter& out) {
                 // An empty frame still carries these five bytes, but its compound has no
                 // ItemRotation tag, so the rotation written here is 0.
                 out.U32(0);
                 out.U8(0);
             },
             true),
         {"ItemFrame", "Lock"}},
        {"Item_Frame",
         TileRecord(
             ItemId::Item_Frame, at, 1,
             [&](ByteWriter& out) {
                 out.U32(0);
                 out.U8(5);
                 ItemSerializer::Serialize_U(out, *sword);
             },
             true),
         {"ItemFrame", "Lock", "ItemRotation", "Item"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tag = TileEntityNbt::FromRecord(c.record);
        ASSERT_TRUE(tag);
        const nbt::Compound& compound = *tag->AsCompound();
        std::vector<std::string> names;
        // The names are gathered in the order the compound holds them, so the comparison below
        // also fails when tags are right but out of order.
        for (const auto& [name, value] : compound.entries) names.push_back(name);
        std::vector<std::string> wanted = base;
        wanted.insert(wanted.end(), c.tags.begin(), c.tags.end());
        EXPECT_EQ(names, wanted);
        EXPECT_EQ(std::get<std::string>(compound.Find("Id")->value), c.name);
        EXPECT_EQ(std::get<std::int32_t>(compound.Find("X")->value), at.x);
        const std::string marker = c.tags[0];
        EXPECT_EQ(std::get<std::string>(compound.Find(marker)->value), marker);
        // Comparing with an optional makes a refused compound fail the check instead of being
        // dereferenced.
        EXPECT_EQ(TileEntityNbt::ToRecord(compound), std::optional(c.record));
    }

    // The values an outside reader sees.
    const auto furnace = TileEntityNbt::FromRecord(cases[5].record);
    // The cases are picked by index: 5 is the furnace with three stacks, 8 the standing sign, and
    // 4, used further down, the chest with two stacks. A case inserted ahead of them shifts these
    // numbers.
    EXPECT_EQ(std::get<std::int16_t>(furnace->AsCompound()->Find("BurnTime")->value), 900);
    EXPECT_EQ(std::get<std::int64_t>(furnace->AsCompound()->Find("CookTimeTotal")->value), 4321);
    const auto sign = TileEntityNbt::FromRecord(cases[8].record);
    EXPECT_EQ(std::get<std::string>(sign->AsCompound()->Find("SignText")->value), text);
    EXPECT_EQ(std::get<std::int32_t>(sign->AsCompound()->Find("SignId")->value), 63);

    // A burning furnace is kept as a furnace; ticks keep their low 16 bits; a crafting table keeps
    // nothing in this form.
    const auto burning =
        TileEntityNbt::FromRecord(TileRecord(ItemId::Burning_Furnace, at, 0, [](ByteWriter& out) {
            out.I32(0x12345);
            out.I32(7);
            out.I64(1);
        }));
    EXPECT_EQ(std::get<std::string>(burning->AsCompound()->Find("Id")->value), "Furnace");
    EXPECT_EQ(std::get<std::int16_t>(burning->AsCompound()->Find("BurnTime")->value), 0x2345);
    EXPECT_FALSE(TileEntityNbt::FromRecord(TileRecord(ItemId::Crafting_Table, at, 0)));
    // A stack that cannot be read is left out alone: the chest keeps its other stacks.
    auto chest = *TileEntityNbt::FromRecord(cases[4].record);
    auto& stacks = std::get<std::shared_ptr<nbt::List>>(chest.AsCompound()->Find("Items")->value)->items;
    // `stacks` refers to the list held inside `chest`, so this changes the compound itself. A
    // string where a number belongs makes the first stack, the sword, unreadable.
    stacks[0].AsCompound()->Set("Count", nbt::Tag{std::string("many")});
    engine::SetLogSink([](engine::LogLevel, std::string_view) {});
    const auto kept = TileEntityNbt::ToRecord(*chest.AsCompound());
    engine::SetLogSink(nullptr);
    ASSERT_TRUE(kept);
    ByteReader in(*kept);
    // Skips the id and the three coordinates, 2 + 3 * 4 bytes, to reach the count. It must have
    // dropped from 2 to 1, or a reader would look for a stack that is not there.
    in.Skip(14);
    EXPECT_EQ(in.U32(), 1u);
    EXPECT_EQ(ItemSerializer::Deserialize_U(in)->ItemId(), ItemId::Cobblestone);

    for (const char* id : {"Crafting_Table", "Enchantment_Table", "Stone"}) {
        auto compound = *TileEntityNbt::FromRecord(TileRecord(ItemId::Bed, at, 0));
        // Starting from a valid bed compound and changing only its Id leaves the Id as the sole
        // reason for the refusal.
        compound.AsCompound()->Set("Id", nbt::Tag{std::string(id)});
        EXPECT_FALSE(TileEntityNbt::ToRecord(*compound.AsCompound())) << id;
    }
}

TEST(TileEntityRecordsTest, DamagedOrStrayRecordsRegisterNothingFromThem) {
    TileWorld w;
    Chunk& chunk = w.fixture.At(0, 0);
    // Four bytes end in the middle of x, before the header is complete.
    const std::vector<std::uint8_t> cut{0, 54, 0, 0};
    w.tiles.SetTileEntityData_U(chunk, cut);
    // A chest record placed in another column, and one claiming items it does not carry.
    std::vector<std::uint8_t> stray{0, 54, 0, 0, 0, 40, 0, 0, 0, 11, 0, 0, 0, 3, 0, 0, 0, 0};
    w.tiles.SetTileEntityData_U(chunk, stray);
    std::vector<std::uint8_t> claims{0, 54, 0, 0, 0, 4, 0, 0, 0, 11, 0, 0, 0, 3, 0, 0, 0, 2};
    w.tiles.SetTileEntityData_U(chunk, claims);
    // A position at the far end of the number range, which no column arithmetic may overflow on.
    std::vector<std::uint8_t> far{0, 54, 0x7f, 0xff, 0xff, 0xf0, 0, 0, 0, 11, 0x80, 0, 0, 0, 0, 0, 0, 0};
    // Here x is 0x7ffffff0, so adding 16 to it already passes the largest 32-bit value, and z is
    // the smallest one.
    w.tiles.SetTileEntityData_U(chunk, far);
    EXPECT_EQ(w.tiles.Count(), 0u);
}

TEST(TileEntityRecordsTest, AChestWhoseRecordIsCutKeepsTheStacksBeforeTheCut) {
    TileWorld w;
    Chunk& chunk = w.fixture.At(0, 0);
    const Vector3i at{3, test::kGround + 1, 3};
    w.Put(at, BlockData(ItemId::Chest, 0, Direction::South));
    auto record = TileRecord(ItemId::Chest, at, 3, [](ByteWriter& out) {
        ItemSerializer::Serialize_U(out, *Stack(ItemId::Diamond, 3, 0));
        ItemSerializer::Serialize_U(out, *Stack(ItemId::Coal, 9, 1));
        ItemSerializer::Serialize_U(out, *Stack(ItemId::Dirt, 1, 2));
    });
    ASSERT_GT(record.size(), 10u);
    // The cut reaches only into the last stack, while the header still says 3, so the reader has
    // to notice the end of the data by itself. The check above keeps the erase within the record.
    record.erase(record.end() - 10, record.end());
    engine::SetLogSink([](engine::LogLevel, std::string_view) {});
    w.tiles.SetTileEntityData_U(chunk, record);
    engine::SetLogSink(nullptr);
    w.RunQueue();
    auto chest = w.tiles.GetChest(at);
    ASSERT_TRUE(chest);
    ASSERT_EQ(chest->GetItems().size(), 2u);
    EXPECT_EQ(chest->GetItems()[0]->ItemId(), ItemId::Diamond);
    EXPECT_EQ(chest->GetItems()[1]->ItemId(), ItemId::Coal);
}

TEST(TileEntityRecordsTest, AChestsStacksComeBackToTheirSlotsAndStraySlotsTakeFreeOnes) {
    TileWorld w;
    Chunk& chunk = w.fixture.At(0, 0);
    const Vector3i at{3, test::kGround + 1, 3};
    w.Put(at, BlockData(ItemId::Chest, 0, Direction::South));
    const auto record = TileRecord(ItemId::Chest, at, 4, [](ByteWriter& out) {
        // In record order: the diamonds take slot 7, the coal finds 7 taken and goes to 0, the
        // first free slot, the dirt cannot have 40 and takes 1, and the last two diamonds join the
        // three in slot 7, making 5, so slot 3 stays empty.
        ItemSerializer::Serialize_U(out, *Stack(ItemId::Diamond, 3, 7));
        ItemSerializer::Serialize_U(out, *Stack(ItemId::Coal, 9, 7));   // a slot already taken
        ItemSerializer::Serialize_U(out, *Stack(ItemId::Dirt, 1, 40));  // outside this chest
        ItemSerializer::Serialize_U(out, *Stack(ItemId::Diamond, 2, 3));
    });
    w.tiles.SetTileEntityData_U(chunk, record);
    w.RunQueue();
    auto chest = w.tiles.GetChest(at);
    ASSERT_TRUE(chest);
    std::vector<std::pair<ItemId, int>> slots;
    for (const ItemPtr& item : chest->GetItems()) slots.emplace_back(item->ItemId(), item->BackpackId());
    // Like stacks merge: the second diamonds join the first.
    const std::vector<std::pair<ItemId, int>> expected{
        {ItemId::Diamond, 7}, {ItemId::Coal, 0}, {ItemId::Dirt, 1}};
    EXPECT_EQ(slots, expected);
    EXPECT_EQ(chest->GetItems()[0]->StackCount(), 5);

    // The second half of a double chest read before the first keeps its stack in its own half.
    const Vector3i first{5, test::kGround + 1, 5}, second{6, test::kGround + 1, 5};
    w.Put(first, BlockData(ItemId::Chest, 1, Direction::South));
    w.Put(second, BlockData(ItemId::Chest, 2, Direction::South));
    // Both blocks stand already, but the first half has no entity yet when this record is read.
    // Slot 17 lies in the second half of the pair.
    w.tiles.SetTileEntityData_U(chunk, TileRecord(ItemId::Chest, second, 1, [](ByteWriter& out) {
                                    ItemSerializer::Serialize_U(out, *Stack(ItemId::Coal, 4, 17));
                                }));
    w.tiles.SetTileEntityData_U(chunk, TileRecord(ItemId::Chest, first, 1, [](ByteWriter& out) {
                                    ItemSerializer::Serialize_U(out, *Stack(ItemId::Dirt, 4, 2));
                                }));
    w.RunQueue();
    auto a = w.tiles.GetChest(first), b = w.tiles.GetChest(second);
    ASSERT_TRUE(a && b && b->IsDuple());
    ASSERT_EQ(b->GetItems().size(), 1u);
    // Only the half is checked here, not that the stack kept exactly slot 17.
    EXPECT_GE(b->GetItems()[0]->BackpackId(), Chest::_singleSize);
    EXPECT_EQ(a->GetItems()[0]->BackpackId(), 2);
}

TEST(TileEntityRegistryTest, LookupsRepairOnlyWhereTheBlockStandsAndUnloadIsImmediate) {
    TileWorld w;
    const Vector3i p{20, test::kGround + 1, 20};
    EXPECT_FALSE(w.tiles.GetChest(p));  // air: nothing to repair
    w.Put(p, BlockData(ItemId::Chest, 0));
    auto repaired = w.tiles.GetChest(p);
    ASSERT_TRUE(repaired);
    // The second lookup gives the same object, so the first one registered what it made instead of
    // building a new chest on each call.
    EXPECT_EQ(w.tiles.GetChest(p), repaired);
    const Vector3i other{12, test::kGround + 1, 20};
    w.Put(other, BlockData(ItemId::Crafting_Table, 0));
    ASSERT_TRUE(w.tiles.GetCraftingTable(other));
    w.tiles.UnregisterTileEntitiesOnChunk(Chunk2i(16, 16, DimensionType::Nether));
    // Asks the manager directly, because the chest block still stands and GetChest would register
    // a new entity for it, hiding the unload. The crafting table at x 12 lies outside the column
    // that starts at (16, 16), so it stays.
    EXPECT_FALSE(w.tiles.GetChestManager().GetEntity(p));
    EXPECT_TRUE(w.tiles.GetCraftingTableManager().GetEntity(other));
}

}  // namespace
}  // namespace vm
