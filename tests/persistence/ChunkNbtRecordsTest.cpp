#include <gtest/gtest.h>

#include "core/io/ByteReader.h"
#include "core/io/FileWrite.h"
#include "engine/base/Log.h"
#include "entities/core/EntityData.h"
#include "entities/core/EntityNbt.h"
#include "gameplay/drops/DropableItem.h"
#include "gameplay/tileentities/TileEntityNbt.h"
#include "persistence/StorageSwitches.h"
#include "persistence/chunks/ChunkNbt.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "support/TempFolder.h"

#include "../gameplay/tileentities/TileEntityTestSupport.h"

#include <filesystem>
#include <map>

namespace vm::test {
namespace ChunkNbtRecordsCases {
namespace {

namespace fs = std::filesystem;
using nbt::Compound;
using nbt::Tag;

/// Cells too varied for any compressor, so that the column's store cannot fit and the column takes
/// the NBT form on its way to the disk.
BlockData Noise(int x, int y, int z) {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 73856093u ^ static_cast<std::uint64_t>(y) * 19349663u ^
                      static_cast<std::uint64_t>(z) * 83492791u;
    h = (h ^ (h >> 29)) * 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 32;
    return BlockData::FromWord(h & 0x0F'3F'FF'0F'00'FFULL);
}

EntityData Creature(EntityId id, Vector3i pos, std::vector<std::int32_t> words = {}, std::string text = "") {
    EntityData record;
    record.SetId(id);
    record.SetPos(pos);
    record.SetRotation(90.0f);
    if (!words.empty()) record.SetAdditionalData(std::make_shared<std::vector<std::int32_t>>(words));
    if (!text.empty()) record.SetStrData(std::make_shared<std::string>(text));
    return record;
}

ItemPtr NamedSword() {
    auto sword = ItemSet::GetItemClone(ItemId::Iron_Sword, 0);
    sword->SetItemName("Grimsbane ✦");
    sword->ItemProperties().Enchantment().Enchantments.push_back({3, EnchantmentType::Sharpness});
    return sword;
}

/// The kinds of a column's creature records, with their extra values.
std::map<EntityId, std::vector<std::int32_t>> CreaturesOf(const Chunk& chunk) {
    std::map<EntityId, std::vector<std::int32_t>> out;
    for (const auto& blob : chunk.EntityRecords()) {
        const auto record = EntityRecordCodec::LoadEntity_U(blob);
        if (!record) continue;
        out[record->Id()] =
            record->AdditionalData() ? *record->AdditionalData() : std::vector<std::int32_t>{};
    }
    return out;
}

/// The stored column at `pos` read into a fresh chunk from the pool, as streaming loads it, by a
/// serializer of its own; its tile entities are registered once the queued work has run.
Chunk& LoadAgain(TileWorld& w, const Chunk2i& pos, const fs::path& folder) {
    ChunkSerializer reader(folder);
    reader.SetTileEntities(&w.tiles);
    Chunk& fresh = w.fixture.world.TakeChunk(pos);
    EXPECT_TRUE(reader.Deserialize(fresh));
    w.RunQueue();
    return fresh;
}

// One column holding every kind of thing a column keeps, saved through the real save path in the NBT
// form (its store would not fit) and read back from the file by a serializer of its own.
TEST(ChunkNbtRecordsTest, AColumnInTheNbtFormKeepsItsTileEntitiesCreaturesAndDrops) {
    TempFolder temp{"vellmark-nbt-records"};
    TileWorld w;
    Chunk& chunk = w.fixture.At(0, 0);
    for (int y = kGround + 6; y < Chunk::SIZE_Y; ++y)
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z) chunk.SetBlock(x, y, z, Noise(x, y, z), false);
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
        const auto h = static_cast<std::uint32_t>(i) * 2654435761u;
        chunk.SetLight(i, static_cast<int>(h >> 28), static_cast<int>((h >> 24) & 15));
    }

    const int y = kGround + 1;
    const auto [furnacePos, chestA, chestB, signPos, framePos, spawnerPos] =
        PlaceStatefulTiles(w, ItemId::Furnace, ItemId::Standing_Sign, EntityId::Zombie);
    // A half-done smelt: ore in, coal burning, some product out already.
    w.tiles.GetFurnace(furnacePos)
        ->Init(ItemSet::GetItemClone(ItemId::Iron_Ore, 0), ItemSet::GetItemClone(ItemId::Coal, 0), nullptr,
               ItemSet::GetItemClone(ItemId::Iron_Ingot, 0), 900, 120, 4321);
    w.tiles.GetChest(chestB)->AddItem(NamedSword(), -1, false);
    w.tiles.GetSign(signPos)->Init("Zwölf Äpfel → 東");
    w.tiles.GetItemFrame(framePos)->SetItem(ItemSet::GetItemClone(ItemId::Torch, 0));
    for (int i = 0; i < 3; ++i) w.tiles.GetItemFrame(framePos)->IncreaseRotation();
    w.tiles.GetMobSpawner(spawnerPos)->SetStored(EntityId::Zombie, 345);

    std::vector<std::vector<std::uint8_t>> creatures;
    for (const EntityData& record :
         {Creature(EntityId::Sheep, {3, y, 3}, {1, 14, 1200}), Creature(EntityId::Mummy, {4, y, 4}),
          Creature(EntityId::BlackSkeleton, {4, y, 6}), Creature(EntityId::Mantis, {6, y, 4}),
          Creature(EntityId::Creeper, {7, y, 7}, {30, 1}), Creature(EntityId::Chicken, {1, y, 9}, {4000}),
          Creature(EntityId::PolarBear, {10, y, 1})})
        creatures.push_back(*EntityRecordCodec::SaveEntity_U(record));
    chunk.ReplaceEntityRecords(creatures);
    auto stack = ItemSet::GetItemClone(ItemId::Cobblestone, 0);
    stack->SetStackCount(23);
    auto arrow = ItemSet::GetItemClone(ItemId::Arrow, 0);
    chunk.RestoreItems({std::make_shared<DropableItem>(glm::vec3(3.5f, y + 0.2f, 12.5f), glm::vec3(0),
                                                       glm::vec3(0, 45, 0), true, *stack, std::int16_t{17}),
                        std::make_shared<DropableItem>(glm::vec3(11.5f, y + 0.5f, 13.5f), glm::vec3(0, 0, 80),
                                                       glm::vec3(0), true, *arrow, std::int16_t{3})});

    ChunkSerializer writer(temp.Path());
    writer.SetTileEntities(&w.tiles);
    ASSERT_TRUE(writer.Serialize(chunk, 77));
    ASSERT_FALSE(fs::exists(writer.RCSChunkPath(chunk.WorldPos())));
    ASSERT_TRUE(fs::exists(writer.RegionPath(chunk.WorldPos())));

    // The column goes: its entities, creatures and drops with it.
    w.tiles.UnregisterTileEntitiesOnChunk(chunk.WorldPos());
    ASSERT_EQ(w.tiles.Count(), 0u);

    // It comes back into a fresh chunk from the pool, as streaming loads it.
    Chunk& fresh = LoadAgain(w, chunk.WorldPos(), temp.Path());
    EXPECT_EQ(w.tiles.Count(), 6u);

    auto furnace = w.tiles.GetFurnace(furnacePos);
    ASSERT_TRUE(furnace && furnace->Ingredient() && furnace->Fuel() && furnace->Product());
    EXPECT_EQ(furnace->Ingredient()->ItemId(), ItemId::Iron_Ore);
    EXPECT_EQ(furnace->Fuel()->ItemId(), ItemId::Coal);
    EXPECT_EQ(furnace->Product()->ItemId(), ItemId::Iron_Ingot);
    EXPECT_FALSE(furnace->AdditionalFuel());
    EXPECT_EQ(furnace->BurningTick(), 900);
    EXPECT_EQ(furnace->CookingTick(), 120);
    auto a = w.tiles.GetChest(chestA), b = w.tiles.GetChest(chestB);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->IsDuple() && b->IsDuple());
    ASSERT_EQ(b->GetItems().size(), 1u);
    const ItemPtr& sword = b->GetItems()[0];
    EXPECT_EQ(sword->ItemId(), ItemId::Iron_Sword);
    EXPECT_EQ(sword->ItemName(), std::optional<std::string>("Grimsbane ✦"));
    ASSERT_EQ(sword->ItemProperties().Enchantment().Enchantments.size(), 1u);
    EXPECT_EQ(sword->ItemProperties().Enchantment().Enchantments[0].Level, 3);
    EXPECT_EQ(w.tiles.GetSign(signPos)->Text(), "Zwölf Äpfel → 東");
    auto frame = w.tiles.GetItemFrame(framePos);
    ASSERT_TRUE(frame && frame->GetItem());
    EXPECT_EQ(frame->GetItem()->ItemId(), ItemId::Torch);
    EXPECT_EQ(frame->ItemRotation(), 3);
    EXPECT_EQ(w.tiles.GetMobSpawner(spawnerPos)->Kind(), EntityId::Zombie);
    EXPECT_EQ(w.tiles.GetMobSpawner(spawnerPos)->TicksLeft(), 345);

    const auto back = CreaturesOf(fresh);
    const std::map<EntityId, std::vector<std::int32_t>> expected = {
        {EntityId::Sheep, {1, 14, 1200}}, {EntityId::Mummy, {}},        {EntityId::BlackSkeleton, {}},
        {EntityId::Mantis, {}},           {EntityId::Creeper, {30, 1}}, {EntityId::Chicken, {4000}},
        {EntityId::PolarBear, {}}};
    EXPECT_EQ(back, expected);
    const auto records = fresh.EntityRecords();
    ASSERT_FALSE(records.empty());
    const auto sheep = EntityRecordCodec::LoadEntity_U(records[0]);
    ASSERT_TRUE(sheep);
    EXPECT_EQ(sheep->Pos(), Vector3i(3, y, 3));
    EXPECT_FLOAT_EQ(sheep->Rotation(), 90.0f);

    const auto items = fresh.ChunkItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->ItemId(), ItemId::Cobblestone);
    EXPECT_EQ(items[0]->StackCount(), 23);
    EXPECT_EQ(items[0]->Age(), 17);
    EXPECT_EQ(items[1]->ItemId(), ItemId::Arrow);
    EXPECT_FLOAT_EQ(items[1]->ItemRotation().z, 80.0f);
    EXPECT_EQ(fresh.GetBlock(signPos.x, signPos.y, signPos.z).GetItemId(), ItemId::Standing_Sign);
    w.fixture.world.ReturnChunk(fresh);
}

// A column keeps the tile entities its cells hold, in every storage: an entry left behind where the
// block has gone is not written, and the two cells of a double chest keep one record each.
TEST(ChunkNbtRecordsTest, AColumnKeepsTheTileEntitiesOfItsCellsAndNotAnEntryWhoseBlockHasGone) {
    for (const Storage& storage : kStorages) {
        SCOPED_TRACE(storage.name);
        StorageSwitches switches(storage);
        TempFolder temp{"vellmark-cell-tiles"};
        TileWorld w;
        Chunk& chunk = w.fixture.At(0, 0);
        const auto at = PlaceStatefulTiles(w, ItemId::Furnace, ItemId::Wall_Sign, EntityId::Spider);
        w.tiles.GetChest(at.chestB)->AddItem(NamedSword(), -1, false);
        w.Put(at.frame, Stone());  // the frame's entry stays registered, its block is gone
        ASSERT_EQ(w.tiles.Count(), 6u);

        ChunkSerializer writer(temp.Path());
        writer.SetTileEntities(&w.tiles);
        ASSERT_TRUE(writer.Serialize(chunk, 5));
        w.tiles.UnregisterTileEntitiesOnChunk(chunk.WorldPos());
        Chunk& fresh = LoadAgain(w, chunk.WorldPos(), temp.Path());
        EXPECT_EQ(w.tiles.Count(), 5u);
        EXPECT_FALSE(w.tiles.GetItemFrame(at.frame));
        auto b = w.tiles.GetChest(at.chestB);
        ASSERT_TRUE(b);
        ASSERT_EQ(b->GetItems().size(), 1u);
        EXPECT_EQ(b->GetItems()[0]->ItemName(), std::optional<std::string>("Grimsbane ✦"));
        w.fixture.world.ReturnChunk(fresh);
    }
}

/// One entity compound of the NBT form, as an outside reader sees it.
Tag EntityTag(const EntityData& record) {
    auto tag = EntityNbt::Serialize(record);
    EXPECT_TRUE(tag);
    return tag ? *tag : Tag::MakeCompound();
}

TEST(ChunkNbtRecordsTest, CreatureCompoundsCarryTheCommonTagsThenTheirKindsOwn) {
    struct Case {
        EntityData record;
        std::vector<std::string> extra;  // after Id, Pos, Rotation, HealF, InLove, Age, ForcedAge
        std::vector<std::int32_t> back;  // the extra values read back
    };
    const Case cases[] = {
        {Creature(EntityId::Sheep, {-5, 64, 1000}, {1, 14, 1200}),
         {"Sheared", "Color", "TimeToWool"},
         {1, 14, 1200}},
        {Creature(EntityId::Zombie, {0, 1, 2}),
         {"IsVilager", "IsBaby", "ConversionTime", "CanBreakDoors"},
         {}},
        {Creature(EntityId::Pig, {0, 1, 2}, {5}), {"Saddle"}, {}},
        {Creature(EntityId::Chicken, {0, 1, 2}, {4000}), {"IsJokey", "EggLayTime"}, {4000}},
        {Creature(EntityId::Rabbit, {0, 1, 2}, {2, 33}), {"RabbitType", "CarrotTick"}, {2, 33}},
        {Creature(EntityId::Skeleton, {0, 1, 2}), {"IsWither"}, {}},
        {Creature(EntityId::Creeper, {0, 1, 2}, {30, 1}), {"Fuse", "Ignited"}, {30, 1}},
        {Creature(EntityId::Spider, {0, 1, 2}, {3}, "owner"), {}, {}},
        {Creature(EntityId::GrizzlyBear, {0, 1, 2}), {}, {}},
        {Creature(EntityId::AggressiveFish, {0, 1, 2}, {1}), {"Saddle"}, {}},
        {Creature(EntityId::Mummy, {0, 1, 2}), {}, {}},
        {Creature(EntityId::BlackSkeleton, {0, 1, 2}), {}, {}},
        {Creature(EntityId::Mantis, {0, 1, 2}), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.record.Id()));
        const Tag tag = EntityTag(c.record);
        const Compound& compound = *tag.AsCompound();
        std::vector<std::string> names;
        for (const auto& [name, value] : compound.entries) names.push_back(name);
        std::vector<std::string> wanted = {"Id", "Pos", "Rotation", "HealF", "InLove", "Age", "ForcedAge"};
        wanted.insert(wanted.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(names, wanted);
        EXPECT_EQ(std::get<std::string>(compound.Find("Id")->value), ToString(c.record.Id()));

        const EntityData back = EntityNbt::Deserialize(compound);
        EXPECT_EQ(back.Id(), c.record.Id());
        EXPECT_EQ(back.Pos(), c.record.Pos());
        EXPECT_FLOAT_EQ(back.Rotation(), 90.0f);
        EXPECT_EQ(back.AdditionalData() ? *back.AdditionalData() : std::vector<std::int32_t>{}, c.back);
    }
    // Primed TNT and blueprints carry the entity tags and their own only.
    const Tag tnt = EntityTag(Creature(EntityId::PrimedTNT, {1, 2, 3}, {80}));
    EXPECT_EQ(tnt.AsCompound()->entries.size(), 4u);
    EXPECT_EQ(*EntityNbt::Deserialize(*tnt.AsCompound()).AdditionalData(), std::vector<std::int32_t>{80});
    const Tag blueprint = EntityTag(Creature(EntityId::Blueprint, {1, 2, 3}, {0x030405, 0x010203}));
    EXPECT_EQ(*blueprint.AsCompound()->Find("Blueprint")->AsIntArray(),
              (std::vector<std::int32_t>{0x030405, 0x010203}));
    // A horse has no NBT form, and its compound stands for no entity.
    EXPECT_FALSE(EntityNbt::Serialize(Creature(EntityId::Horse, {0, 0, 0})));
    Tag horse = EntityTag(Creature(EntityId::Cow, {0, 0, 0}));
    horse.AsCompound()->Set("Id", Tag{std::string("Horse")});
    EXPECT_TRUE(EntityNbt::Deserialize(*horse.AsCompound()).IsEmpty());
}

TEST(ChunkNbtRecordsTest, CreatureCompoundsThatCannotBeRightFailTheirRead) {
    const auto edited = [](EntityId id, std::vector<std::int32_t> words,
                           const std::function<void(Compound&)>& edit) {
        Tag tag = EntityTag(Creature(id, {0, 0, 0}, std::move(words)));
        edit(*tag.AsCompound());
        return tag;
    };
    // Positions are whole numbers, truncated toward zero.
    Tag pos = edited(EntityId::Cow, {}, [](Compound& c) {
        auto list = std::make_shared<nbt::List>();
        list->elementType = nbt::TagType::Double;
        list->items = {Tag{1.9}, Tag{-1.9}, Tag{64.0}};
        c.Set("Pos", Tag{list});
    });
    EXPECT_EQ(EntityNbt::Deserialize(*pos.AsCompound()).Pos(), Vector3i(1, -1, 64));
    // A sheep without "TimeToWool" grows its wool back as soon as it may.
    Tag wool = edited(EntityId::Sheep, {0, 3, 5}, [](Compound& c) { c.Erase("TimeToWool"); });
    EXPECT_EQ(*EntityNbt::Deserialize(*wool.AsCompound()).AdditionalData(),
              (std::vector<std::int32_t>{0, 3, -1}));

    const std::vector<Tag> broken = {
        edited(EntityId::Cow, {}, [](Compound& c) { c.Set("Id", Tag{std::string("cow")}); }),
        edited(EntityId::Cow, {}, [](Compound& c) { c.Erase("HealF"); }),
        edited(EntityId::Cow, {}, [](Compound& c) { c.Set("Pos", Tag{std::int32_t{3}}); }),
        edited(EntityId::Cow, {},
               [](Compound& c) {
                   auto far = std::make_shared<nbt::List>();
                   far->elementType = nbt::TagType::Double;
                   far->items = {Tag{1e12}, Tag{0.0}, Tag{0.0}};
                   c.Set("Pos", Tag{far});
               }),
        edited(EntityId::Sheep, {0, 3, 5}, [](Compound& c) { c.Set("TimeToWool", Tag{std::int16_t{5}}); }),
        edited(EntityId::Rabbit, {1, 2}, [](Compound& c) { c.Erase("CarrotTick"); }),
    };
    for (const Tag& tag : broken) EXPECT_THROW(EntityNbt::Deserialize(*tag.AsCompound()), DataError);
    // A fuse beyond a byte cannot be written as one.
    EXPECT_THROW(EntityNbt::Serialize(Creature(EntityId::Creeper, {0, 0, 0}, {300, 0})), DataError);

    // A creeper keeps what it could read, and says so.
    std::string log;
    engine::SetLogSink([&log](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    Tag creeper =
        edited(EntityId::Creeper, {30, 0}, [](Compound& c) { c.Set("Fuse", Tag{std::int32_t{30}}); });
    const EntityData record = EntityNbt::Deserialize(*creeper.AsCompound());
    engine::SetLogSink(nullptr);
    EXPECT_EQ(record.Id(), EntityId::Creeper);
    EXPECT_NE(log.find("Creeper deserialization failed"), std::string::npos);
}

TEST(ChunkNbtRecordsTest, PackedBlocksOfSpidersPigsAndBlueprintsReadUnderTheirVersions) {
    // The spider's block is written as version 0 and read under it and under the 64 of older saves.
    auto spider = *EntityRecordCodec::SaveEntity_U(Creature(EntityId::Spider, {0, 0, 0}, {3}, "ab"));
    EXPECT_EQ(spider[0], 0);
    for (const std::uint8_t version : {0, 64}) {
        spider[0] = version;
        const auto record = EntityRecordCodec::LoadEntity_U(spider);
        ASSERT_TRUE(record && record->AdditionalData() && record->StrData());
        EXPECT_EQ(*record->AdditionalData(), std::vector<std::int32_t>{3});
        EXPECT_EQ(*record->StrData(), "ab");
    }
    spider[0] = 7;
    EXPECT_FALSE(EntityRecordCodec::LoadEntity_U(spider)->AdditionalData());

    // An owner is a player id: six digits fill the block exactly, while a key or a character beyond
    // one byte comes back whole from behind it, the field holding its first characters.
    EXPECT_EQ(EntityRecordCodec::SaveEntity_U(Creature(EntityId::Spider, {0, 0, 0}, {2}, "123456"))->size(),
              28u);
    for (const std::string owner : {"MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE5x9q", "ǅwen"}) {
        const auto blob = *EntityRecordCodec::SaveEntity_U(Creature(EntityId::Spider, {0, 0, 0}, {2}, owner));
        EXPECT_EQ(blob.size(), 28u + 2 + owner.size()) << owner;
        const auto record = EntityRecordCodec::LoadEntity_U(blob);
        ASSERT_TRUE(record && record->StrData()) << owner;
        EXPECT_EQ(*record->StrData(), owner);
        EXPECT_EQ(*record->AdditionalData(), std::vector<std::int32_t>{2});
        auto cut = blob;
        cut.pop_back();
        EXPECT_FALSE(EntityRecordCodec::LoadEntity_U(cut)) << owner;
    }

    auto pig = *EntityRecordCodec::SaveEntity_U([] {
        EntityData r = Creature(EntityId::Pig, {0, 0, 0}, {5});
        r.SetAgeLove(300);
        return r;
    }());
    EXPECT_EQ(std::vector<std::uint8_t>(pig.begin() + 18, pig.end()),
              (std::vector<std::uint8_t>{0, 0, 0, 5, 0x01, 0x2C}));
    EXPECT_EQ(EntityRecordCodec::LoadEntity_U(pig)->AgeLove(), 300);
    pig[0] = 0;
    EXPECT_FALSE(EntityRecordCodec::LoadEntity_U(pig)->AdditionalData());

    const auto blueprint = *EntityRecordCodec::SaveEntity_U(
        Creature(EntityId::Blueprint, {0, 0, 0}, {3 << 16 | 4 << 8 | 5, 1 << 16 | 2 << 8 | 3}, "b1"));
    EXPECT_EQ(std::vector<std::uint8_t>(blueprint.begin() + 18, blueprint.end()),
              (std::vector<std::uint8_t>{5, 4, 3, 0, 3, 2, 1, 0, 0x62, 0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const auto back = EntityRecordCodec::LoadEntity_U(blueprint);
    ASSERT_TRUE(back && back->StrData());
    EXPECT_EQ(*back->AdditionalData(),
              (std::vector<std::int32_t>{3 << 16 | 4 << 8 | 5, 1 << 16 | 2 << 8 | 3}));
    EXPECT_EQ(*back->StrData(), "b1");
    // A site that has chosen no cell yet keeps that: it chooses again once loaded.
    const auto fresh = EntityRecordCodec::LoadEntity_U(*EntityRecordCodec::SaveEntity_U(
        Creature(EntityId::Blueprint, {0, 0, 0}, {3 << 16 | 4 << 8 | 5}, "b1")));
    EXPECT_EQ(*fresh->AdditionalData(), (std::vector<std::int32_t>{3 << 16 | 4 << 8 | 5, -1}));
    EXPECT_EQ(EntityRecordCodec::SaveEntity_U(Creature(EntityId::Rabbit, {0, 0, 0}))->size(), 19u);
}

/// The column's file in the NBT form, with its lists as given, written where loading looks first
/// after the store.
void WriteColumnFile(ChunkSerializer& serializer, Chunk& chunk, std::int32_t version,
                     const std::function<void(Compound&)>& edit) {
    nbt::File file = chunk_nbt::WriteFile(chunk, 1, version, ChunkSerializer::ChunkName(chunk.WorldPos()));
    edit(*file.root.AsCompound()->Find(ChunkSerializer::ChunkName(chunk.WorldPos()))->AsCompound());
    ASSERT_TRUE(WriteFileAtomically(serializer.NbtChunkPath(chunk.WorldPos()), nbt::Write(file)));
}

Tag List(std::vector<Tag> items) {
    auto list = std::make_shared<nbt::List>();
    list->elementType = nbt::TagType::Compound;
    list->items = std::move(items);
    return Tag{list};
}

Tag TileTag(const char* id, Vector3i pos) {
    Tag tag = Tag::MakeCompound();
    tag.AsCompound()->Set("Id", Tag{std::string(id)});
    tag.AsCompound()->Set("X", Tag{pos.x});
    tag.AsCompound()->Set("Y", Tag{pos.y});
    tag.AsCompound()->Set("Z", Tag{pos.z});
    return tag;
}

TEST(ChunkNbtRecordsTest, OlderColumnsRegisterTheirDoorsAndBedsAndADamagedRecordIsLeftOutAlone) {
    TempFolder temp{"vellmark-nbt-tiles"};
    TileWorld w;
    Chunk& chunk = w.fixture.At(0, 0);
    const int y = kGround + 1;
    const Vector3i door{4, y, 4}, table{7, y, 7}, furnace{9, y, 9};
    w.Put(door, BlockData(ItemId::Wooden_door, 0, Direction::South));
    w.Put(door + Vector3i(0, 1, 0), BlockData(ItemId::Wooden_door, 1, Direction::South));
    w.Put(table, BlockData(ItemId::Crafting_Table, 0, Direction::South));
    w.Put(furnace, BlockData(ItemId::Burning_Furnace, 0, Direction::South));
    ChunkSerializer serializer(temp.Path());
    serializer.SetTileEntities(&w.tiles);

    // A version-2 column kept no door records; a crafting table has none in NBT; a burning furnace's
    // compound restores a furnace.
    WriteColumnFile(serializer, chunk, 2, [&](Compound& c) {
        Tag burning = TileTag("Burning_Furnace", furnace);
        burning.AsCompound()->Set("BurnTime", Tag{std::int16_t{40}});
        burning.AsCompound()->Set("CookTime", Tag{std::int16_t{7}});
        burning.AsCompound()->Set("CookTimeTotal", Tag{std::int64_t{99}});
        c.Set("TileEntities", List({TileTag("Crafting_Table", table), burning}));
    });
    ASSERT_TRUE(serializer.Deserialize(chunk));
    w.RunQueue();
    EXPECT_EQ(w.tiles.GetDoorManager().Count(), 1u);
    EXPECT_EQ(w.tiles.GetCraftingTableManager().Count(), 0u);
    ASSERT_EQ(w.tiles.GetFurnaceManager().Count(), 1u);
    EXPECT_EQ(w.tiles.GetFurnace(furnace)->BurningTick(), 40);
    w.tiles.UnregisterTileEntitiesOnChunk(chunk.WorldPos());

    // Records that cannot be read are left out one by one, each with a line: the column loads with the
    // rest, and a copy of the file keeps what was left out.
    const Vector3i chest{2, y, 2};
    w.Put(chest, BlockData(ItemId::Chest, 0, Direction::South));
    WriteColumnFile(serializer, chunk, 3, [&](Compound& c) {
        Tag badFurnace = TileTag("Furnace", furnace);  // no ticks
        c.Set("TileEntities", List({TileTag("Chset", table), badFurnace, TileTag("Chest", chest)}));
        Tag noPos = EntityTag(Creature(EntityId::Cow, {1, y, 1}));
        noPos.AsCompound()->Erase("Pos");
        Tag noId = Tag::MakeCompound();
        c.Set("Entities", List({noPos, noId, EntityTag(Creature(EntityId::Pig, {3, y, 3}))}));
    });
    std::string log;
    engine::SetLogSink([&log](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    EXPECT_TRUE(serializer.Deserialize(chunk));
    engine::SetLogSink(nullptr);
    w.RunQueue();
    EXPECT_EQ(w.tiles.Count(), 1u);
    EXPECT_TRUE(w.tiles.GetChest(chest));
    const auto creatures = CreaturesOf(chunk);
    EXPECT_EQ(creatures.size(), 1u);
    EXPECT_TRUE(creatures.contains(EntityId::Pig));
    EXPECT_EQ(chunk.GetBlock(chest.x, chest.y, chest.z).GetItemId(), ItemId::Chest);
    std::size_t lines = 0;
    for (std::size_t at = log.find("left out"); at != std::string::npos; at = log.find("left out", at + 1))
        ++lines;
    EXPECT_EQ(lines, 4u);
    EXPECT_TRUE(fs::exists(serializer.NbtChunkPath(chunk.WorldPos())));
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(temp.Path()))
        keptAside = keptAside || entry.path().filename().string().find(".damaged") != std::string::npos;
    EXPECT_TRUE(keptAside);
}

}  // namespace
}  // namespace ChunkNbtRecordsCases
}  // namespace vm::test
