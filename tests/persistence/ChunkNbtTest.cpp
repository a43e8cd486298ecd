/*
 * Tests how a column becomes an NBT compound or file, which file it is kept in, and how it is
 * found and loaded again. The usual path is to fill a WorldFixture from a generator, write through
 * chunk_nbt or a ChunkSerializer into the temporary folder, then read into a fresh chunk and
 * compare cell words. Where the bytes must come from the disk and not from cached regions, a
 * second ChunkSerializer is opened on the same folder. StorageSwitches selects the file form and
 * has to be in place before the serializer that should follow it is used. A chunk taken from a
 * world's pool goes back to that same world.
 */
#include <gtest/gtest.h>

#include "core/io/ByteReader.h"
#include "core/io/FileRead.h"
#include "engine/base/Log.h"
#include "persistence/GZipHelper.h"
#include "persistence/StorageSwitches.h"
#include "persistence/chunks/ChunkNbt.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "support/TempFolder.h"
#include "world/WorldFixture.h"

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

namespace vm::test {
namespace ChunkNbtCases {
namespace {

namespace fs = std::filesystem;
using nbt::Compound;
using nbt::Tag;

// Stone for y 0 to 39 and air from 40 up: chunklets 0 and 1 are solid, chunklet 2 (y 32 to 47) is
// half filled and the others are empty. A column this regular fits its store, so under the native
// setting it is saved as an .rcs file.
BlockData Ground(int, int y, int) {
    return y < 40 ? Stone() : BlockDatas::AirBlock;
}

/// Cells too varied for any compressor: their store would not fit, so they take the NBT form.
BlockData Noise(int x, int y, int z) {
    // Widening to unsigned 64 bits before multiplying makes negative coordinates wrap in a defined
    // way, so a cell gets the same word on each call and the tests can compare columns cell by
    // cell.
    std::uint64_t h = static_cast<std::uint64_t>(x) * 73856093u ^ static_cast<std::uint64_t>(y) * 19349663u ^
                      static_cast<std::uint64_t>(z) * 83492791u;
    // Multiplying carries differences between neighbouring cells upward only; the two shifts fold
    // the high bits back down, so the low bytes kept by the mask vary as well.
    h = (h ^ (h >> 29)) * 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 32;
    // Every value the NBT form keeps: any kind, height and width, four-bit variants and data, both
    // directions; no blueprint state or falling flag.
    return BlockData::FromWord(h & 0x0F'3F'FF'0F'00'FFULL);
}

/// Light as varied as the cells, so that the column's store cannot fit.
void NoisyLight(Chunk& chunk) {
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
        // The top four bits give the first light value and the next four the second, so both stay
        // within 0 to 15. For i = 1 the product is 0x9E3779B1, which gives 9 and 14.
        const auto h = static_cast<std::uint32_t>(i) * 2654435761u;
        chunk.SetLight(i, static_cast<int>(h >> 28), static_cast<int>((h >> 24) & 15));
    }
}

// Gives each test a folder of its own and gathers what the code logs in `log`, which the tests
// print when a load fails and search where a refusal has to name its reason.
class ChunkNbtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SetLogSink(
            [this](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    }
    // The sink holds a pointer to this fixture, so it has to be removed before the fixture is
    // destroyed; a later log line would otherwise write into a dead string.
    void TearDown() override { engine::SetLogSink(nullptr); }
    /// The column read back into a fresh chunk of another world, or null when it did not load.
    Chunk* Load(WorldFixture& into, ChunkSerializer& serializer, const Chunk2i& pos) {
        // On success the caller owns the chunk and must return it to `into.world`; on failure it
        // goes back to the pool here, so a null result leaves nothing to clean up.
        Chunk& fresh = into.world.TakeChunk(pos);
        if (serializer.Deserialize(fresh)) return &fresh;
        into.world.ReturnChunk(fresh);
        return nullptr;
    }

    // Declared ahead of `folder`, which is initialised from it: members are built in the order of
    // their declaration.
    TempFolder temp{"vellmark-nbt"};
    const fs::path folder = temp.Path();
    std::string log;
};

// Pins the layout that readers of the format depend on: the order of the tags, eight chunklets
// even where a column is mostly air, one byte a cell for kinds and half a byte for light.
TEST_F(ChunkNbtTest, TheCompoundHoldsEightFullChunkletsWithEvenCellsInTheHighNibble) {
    WorldFixture w(Ground, 0);
    Chunk& chunk = w.At(0, 0);
    chunk.SetBlock(0, 0, 0, BlockData(ItemId::Stone, 3), false);
    chunk.SetBlock(1, 0, 0, BlockData(ItemId::Stone, 5), false);  // index 256: z runs fastest
    chunk.SetBlock(0, 0, 1, BlockData(ItemId::Stone, 5), false);
    // A cell that is only planned must not reach the file as a real block; its kind is expected to
    // be written as 0.
    BlockData ghost = Stone();
    ghost.SetIsBlueprint(true);
    chunk.SetBlock(0, 50, 0, ghost, false);

    const Tag tag = chunk_nbt::Write(chunk, 77);
    const Compound& c = *tag.AsCompound();
    const std::vector<std::string> names = {
        "xPos",        "zPos",          "LastUpdate",   "LightPopulated", "TerrainPopulated",
        "V",           "InhabitedTime", "Biomes",       "HeightMap",      "HeightMapReverse",
        "WaterHeight", "Chunklets",     "TileEntities", "Entities"};
    // The count is asserted before the loop, since the loop indexes both sequences by the same
    // position and would run past the end of a shorter compound.
    ASSERT_EQ(c.entries.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(c.entries[i].first, names[i]);
    const auto& chunklets = std::get<std::shared_ptr<nbt::List>>(c.Find("Chunklets")->value)->items;
    ASSERT_EQ(chunklets.size(), 8u);
    for (int y = 0; y < 8; ++y) {
        const Compound& s = *chunklets[static_cast<std::size_t>(y)].AsCompound();
        EXPECT_EQ(std::get<std::int8_t>(s.Find("Y")->value), y);
        EXPECT_EQ(s.entries.size(), 10u);
        EXPECT_EQ(s.Find("Blocks")->AsByteArray()->size(), 4096u);
        EXPECT_EQ(s.Find("SkyLight")->AsByteArray()->size(), 2048u);
    }
    const Compound& lowest = *chunklets[0].AsCompound();
    // Cell 0 has data 3 and the cell at index 1 has data 5. Two cells share a byte with the even
    // one on top, so the first byte is 3 << 4 | 5 = 0x35.
    EXPECT_EQ(static_cast<std::uint8_t>((*lowest.Find("Data")->AsByteArray())[0]), 0x35);
    // Height 50 falls in chunklet 50 / 16 = 3, which starts at 48. A layer takes 256 cells, so the
    // planned block is at index (50 - 48) * 256 = 512.
    const Compound& ghostChunklet = *chunklets[3].AsCompound();  // y = 50
    EXPECT_EQ((*ghostChunklet.Find("Blocks")->AsByteArray())[(50 - 48) * 256], 0);
}

TEST_F(ChunkNbtTest, AnEnchantingTableKeepsItsCompoundAmongTheTileEntities) {
    WorldFixture w(Ground, 0);
    Chunk& chunk = w.At(0, 0);
    chunk.SetBlock(3, 10, 5, BlockData(ItemId::Enchantment_Table, 0), false);
    BlockData ghost(ItemId::Enchantment_Table, 0);
    ghost.SetIsBlueprint(true);
    chunk.SetBlock(4, 10, 5, ghost, false);  // a site's table is no table yet

    // Write is given nothing but the chunk and a time, so the table's compound has to be derived
    // from the column's cells; no tile entity has been registered anywhere.
    const Tag tag = chunk_nbt::Write(chunk, 1);
    const auto& list = std::get<std::shared_ptr<nbt::List>>(tag.AsCompound()->Find("TileEntities")->value);
    ASSERT_EQ(list->items.size(), 1u);
    const Compound& table = *list->items[0].AsCompound();
    const auto text = [&table](const char* name) { return std::get<std::string>(table.Find(name)->value); };
    EXPECT_EQ(text("Id"), "Enchantment_Table");
    EXPECT_EQ(*table.Find("X")->AsInt(), 3);
    EXPECT_EQ(*table.Find("Y")->AsInt(), 10);
    EXPECT_EQ(*table.Find("Z")->AsInt(), 5);
    // These two tags hold their own names as fixed texts, so a writer that leaves them out or puts
    // a state there changes the format.
    EXPECT_EQ(text("EnchantmentTable"), "EnchantmentTable");
    EXPECT_EQ(text("Lock"), "Lock");
}

// Covers the fallback from the native form: a store that does not fit sends the column to its
// region file. Origin (16, -32) belongs to region (0, -1), because -32 / 64 is rounded down.
TEST_F(ChunkNbtTest, AColumnTooVariedForAStoreGoesToItsRegionAndComesBackWhole) {
    WorldFixture w(Noise, 0);
    w.Load(16, -32, Noise);
    Chunk& chunk = w.At(16, -32);
    w.LightAll();  // light is kept in the NBT form only once it is ready
    NoisyLight(chunk);
    ASSERT_TRUE(chunk.LightProcessor().IsReady());
    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(chunk, 5));
    const Chunk2i pos = chunk.WorldPos();
    EXPECT_FALSE(fs::exists(serializer.RCSChunkPath(pos)));
    EXPECT_TRUE(fs::exists(folder / "r.0.-1"));
    EXPECT_TRUE(serializer.IsSaved(pos));
    EXPECT_FALSE(serializer.IsSaved(Chunk2i(0, -32, DimensionType::Upper)));  // same region, not in it

    WorldFixture other(Ground, 0);
    ChunkSerializer reopened(folder);  // read from the file, not the cache
    Chunk* loaded = Load(other, reopened, pos);
    ASSERT_NE(loaded, nullptr) << log;
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
        ASSERT_EQ(loaded->GetCellWord(i), chunk.GetCellWord(i)) << i;
        ASSERT_EQ(loaded->GetLightDataUnsafe(i).value, chunk.GetLightDataUnsafe(i).value) << i;
    }
    // It was read from a form other than the one the current setting wants, so it counts as
    // changed and a later save will write it out again.
    EXPECT_TRUE(loaded->IsChanged());  // owed to its own store
    other.world.ReturnChunk(*loaded);

    // A joined player is sent the column as a one-column NBT file, and loads the same cells from it.
    const auto sent = reopened.StoredBytes(pos);
    ASSERT_TRUE(sent);
    Chunk& received = other.world.TakeChunk(pos);
    // The client's serializer works on a folder nothing has been saved to, so the cells can only
    // have come from the bytes passed in.
    ASSERT_TRUE(ChunkSerializer(temp.Path() / "client").Deserialize(received, &*sent)) << log;
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i)
        ASSERT_EQ(received.GetCellWord(i), chunk.GetCellWord(i)) << i;
    other.world.ReturnChunk(received);
}

// A column leaves its region once its own .rcs file is written, and the region file is deleted
// only when its last column has gone. Deleting it sooner would lose the columns not yet saved.
TEST_F(ChunkNbtTest, AColumnMovesFromItsRegionIntoAStoreAndTheRegionGoesWithItsLastColumn) {
    WorldFixture w(Ground, 1);
    ChunkSerializer serializer(folder);
    // An older world's region holding two columns of the upper world and one of the lower.
    nbt::File region;
    region.rootName = "Root";
    region.root.AsCompound()->Set("DataVersion", Tag{std::int32_t{3}});
    region.root.AsCompound()->Set("c.0.0", chunk_nbt::Write(w.At(0, 0), 1));
    region.root.AsCompound()->Set("c.16.16", chunk_nbt::Write(w.At(16, 16), 1));
    Chunk& lower = w.Load(0, 16, Ground);
    // The compound holds a position but no world, so the name alone, "cn." against "c.", says
    // which world the column belongs to. That is why a column written from this fixture can stand
    // for one of the lower world.
    Tag lowerTag = chunk_nbt::Write(lower, 1);
    region.root.AsCompound()->Set("cn.0.16", lowerTag);
    ASSERT_TRUE(WriteFileAtomically(folder / "r.0.0", nbt::Write(region)));

    WorldFixture other(Ground, 0);
    for (const Chunk2i pos : {Chunk2i(0, 0, DimensionType::Upper), Chunk2i(16, 16, DimensionType::Upper),
                              Chunk2i(0, 16, DimensionType::Nether)}) {
        ASSERT_TRUE(serializer.IsSaved(pos)) << pos.ToString();
        Chunk* loaded = Load(other, serializer, pos);
        ASSERT_NE(loaded, nullptr) << pos.ToString() << log;
        // Loading alone leaves the region whole: the column has no other file yet.
        EXPECT_TRUE(fs::exists(folder / "r.0.0"));
        ASSERT_TRUE(serializer.Serialize(*loaded, 2));
        EXPECT_TRUE(fs::exists(serializer.RCSChunkPath(pos)));
        other.world.ReturnChunk(*loaded);
    }
    EXPECT_FALSE(fs::exists(folder / "r.0.0"));
}

TEST_F(ChunkNbtTest, RegionsFollowTheirRuleAndTheCacheKeepsFiveByFiveAroundThePlayer) {
    struct Case {
        int origin;
        int region;
    };
    // Regions span 64 cells a side and the division rounds down: -80 / 64 = -1.25 gives -2.
    // Truncation toward zero would put -16 into region 0, together with the columns on the other
    // side of the origin.
    for (const Case c :
         {Case{0, 0}, Case{48, 0}, Case{64, 1}, Case{112, 1}, Case{-16, -1}, Case{-64, -1}, Case{-80, -2}}) {
        EXPECT_EQ(ChunkSerializer::Region(Chunk2i(c.origin, 0, DimensionType::Upper)).x, c.region)
            << c.origin;
    }
    EXPECT_TRUE(ChunkSerializer::IsRegionFileName("r.-1.20"));
    EXPECT_FALSE(ChunkSerializer::IsRegionFileName("r.1.2.gz"));
    EXPECT_TRUE(ChunkSerializer::IsChunkName("cn.16.-32"));
    EXPECT_FALSE(ChunkSerializer::IsChunkName("c.0.0.rcs"));
    EXPECT_EQ(ChunkSerializer::ChunkName(Chunk2i(0, 0, DimensionType::Upper)), "c.0.0");
    EXPECT_EQ(ChunkSerializer::ChunkName(Chunk2i(-16, 32, DimensionType::Nether)), "cn.-16.32");
    // A column of neither world has no name, so it is never written over one of the other two.
    EXPECT_THROW(ChunkSerializer::ChunkName(Chunk2i(0, 0, static_cast<DimensionType>(2))),
                 std::invalid_argument);

    WorldFixture w(Noise, 0);
    ChunkSerializer serializer(folder);
    // One column in each of four regions. Seen from region (0, 0), the region (2, -2) is just
    // inside a square reaching two regions each way, while (3, 0) and (0, -3) are just outside it.
    for (const Vector2i region : {Vector2i(0, 0), Vector2i(2, -2), Vector2i(3, 0), Vector2i(0, -3)}) {
        Chunk& chunk = w.Load(region.x * 64, region.z * 64, Noise);
        ASSERT_TRUE(serializer.Serialize(chunk, 1));
    }
    EXPECT_EQ(serializer.CachedRegions(), 4u);
    // The position (16, 16) lies in region (0, 0), so two of the four regions stay cached. The
    // dropped ones are still on disk, which the lookup at x = 192, region 3, relies on.
    serializer.UnloadRegions(Vector2i(16, 16));
    EXPECT_EQ(serializer.CachedRegions(), 2u);
    EXPECT_TRUE(serializer.IsSaved(Chunk2i(192, 0, DimensionType::Upper)));  // read again from its file
}

// Each case breaks one thing in a copy of a good compound, and Read must throw a DataError that
// names it. The chunk must be left as it was, so all checks have to come before the first cell is
// written.
TEST_F(ChunkNbtTest, DamagedCompoundsAreRefusedWithAReasonAndNothingIsWritten) {
    WorldFixture w(Ground, 0);
    const Tag good = chunk_nbt::Write(w.At(0, 0), 1);
    // Returns a reference into the list the compound points to, so a change made through it is
    // seen by every compound sharing that list.
    auto chunklet = [](Compound& c, int i) -> Compound& {
        return *std::get<std::shared_ptr<nbt::List>>(c.Find("Chunklets")->value)
                    ->items[static_cast<std::size_t>(i)]
                    .AsCompound();
    };
    struct Case {
        const char* name;
        std::function<void(Compound&)> damage;
        const char* reason;
    };
    // Each damage gets past the checks before the one it aims at. The unknown biome fills all 256
    // entries, so the length is right and only the id is wrong; Y = 9 is beyond the last chunklet,
    // 7; Y = 2 on the last chunklet repeats that of chunklet 2.
    const std::vector<Case> cases = {
        {"missing tag", [](Compound& c) { c.Erase("Biomes"); }, "without \"Biomes\""},
        {"wrong type", [](Compound& c) { c.Set("WaterHeight", Tag{std::int32_t{1}}); }, "wrong type"},
        {"other column", [](Compound& c) { c.Set("xPos", Tag{std::int32_t{16}}); }, "instead of"},
        {"short biomes", [](Compound& c) { c.Set("Biomes", Tag{std::vector<std::int8_t>(10)}); },
         "biome ids"},
        {"unknown biome", [](Compound& c) { c.Set("Biomes", Tag{std::vector<std::int8_t>(256, 40)}); },
         "not known"},
        {"chunklet out of the column", [&](Compound& c) { chunklet(c, 7).Set("Y", Tag{std::int8_t{9}}); },
         "outside the column"},
        {"chunklet twice", [&](Compound& c) { chunklet(c, 7).Set("Y", Tag{std::int8_t{2}}); }, "twice"},
        {"short array",
         [&](Compound& c) { chunklet(c, 2).Set("Height", Tag{std::vector<std::int8_t>(100)}); },
         "wanted 2048"},
        {"empty lowest chunklet",
         [&](Compound& c) { chunklet(c, 0).Set("Blocks", Tag{std::vector<std::int8_t>{}}); }, "broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tag damaged = Tag::MakeCompound();
        *damaged.AsCompound() = *good.AsCompound();
        // Deep enough: the list of chunklets is shared, so it is copied before a chunklet changes.
        auto list = std::make_shared<nbt::List>(
            *std::get<std::shared_ptr<nbt::List>>(good.AsCompound()->Find("Chunklets")->value));
        for (Tag& item : list->items) {
            Tag copy = Tag::MakeCompound();
            *copy.AsCompound() = *item.AsCompound();
            item = copy;
        }
        damaged.AsCompound()->Set("Chunklets", Tag{list});
        c.damage(*damaged.AsCompound());
        Chunk& fresh = w.world.TakeChunk(Chunk2i(0, 0, DimensionType::Upper));
        // One word stands for the whole chunk, which relies on a chunk from the pool having the
        // same word in every cell sampled below.
        const std::uint64_t untouched = fresh.GetCellWord(0);
        try {
            chunk_nbt::Read(*damaged.AsCompound(), 3, fresh);
            ADD_FAILURE() << "read without complaint";
        } catch (const DataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        // Sampling every 997th cell keeps the test quick. The step shares no factor with the
        // 16-cell rows or 256-cell layers, so the samples fall on differing places in them.
        for (int i = 0; i < Chunk::BLOCKS_COUNT; i += 997)
            ASSERT_EQ(fresh.GetCellWord(i), untouched) << "written";
        w.world.ReturnChunk(fresh);
    }
}

// Works on a bare array of cell words, where adding 256 to an index gives the cell directly above.
// Ice over flowing water moves down into the water's cell and leaves air behind, while each cell
// keeps its own state byte, bits 8 to 15.
TEST_F(ChunkNbtTest, ThinIceSettlesOntoFlowingWaterAndLeavesAir) {
    std::vector<std::uint64_t> cells(Chunk::BLOCKS_COUNT, 0);
    // The two state bytes differ, 2 for the water and 1 for the ice, so the checks can tell
    // whether a state stayed with its cell or moved along with the ice.
    const std::uint64_t water = BlockData(ItemId::Flowing_Water, 0).ToWord() | (std::uint64_t{2} << 8);
    const std::uint64_t ice = BlockData(ItemId::Ice, 4, Direction::East, 0, 15, Direction::None, 9).ToWord() |
                              (std::uint64_t{1} << 8);
    cells[256 + 7] = ice;
    cells[7] = water;
    cells[3] = ice;                                          // lowest layer: nothing below to settle on
    // Has flowing water right below it, as the first ice cell does, so the height code is what
    // keeps it in place.
    cells[512 + 8] = BlockData(ItemId::Ice, 0, 5).ToWord();  // height code 5: left alone
    cells[256 + 8] = water;
    chunk_nbt::SettleThinIce(cells);
    const BlockData settled = BlockData::FromWord(cells[7]);
    EXPECT_EQ(settled.InnerItemId(), ItemId::Ice);
    EXPECT_EQ((cells[7] >> 24) & 0xFF, 0xFFu);
    EXPECT_EQ((cells[7] >> 8) & 0xFF, 2u);  // the water cell's state stays
    EXPECT_EQ(settled.DecorId(), 4);
    EXPECT_EQ((cells[7] >> 40) & 0xFF, 9u);
    // Both ice cells end as air: the one that moved down, and the one in the lowest layer, which
    // has no cell to move to and simply disappears.
    for (const std::size_t air : {std::size_t{256 + 7}, std::size_t{3}}) {
        EXPECT_EQ(cells[air] & 0xFF, 0u);
        EXPECT_EQ((cells[air] >> 24) & 0xFF, 255u);
        EXPECT_EQ((cells[air] >> 8) & 0xFF, 1u);  // the ice cell's state stays
    }
    EXPECT_EQ(BlockData::FromWord(cells[512 + 8]).InnerItemId(), ItemId::Ice);
}

// Rebuilding turns each column of a region into a file of its own, across all world folders below
// the one given. A region that cannot be read is kept and must not stop the others.
TEST_F(ChunkNbtTest, RebuildingRegionsWritesLoadableFilesForBothWorldsAndDeletesTheRegionLast) {
    WorldFixture w(Ground, 0);
    const fs::path world = folder / "Old";
    nbt::File region;
    region.rootName = "Root";
    region.root.AsCompound()->Set("DataVersion", Tag{std::int32_t{3}});
    region.root.AsCompound()->Set("c.0.0", chunk_nbt::Write(w.At(0, 0), 1));
    Chunk& lower = w.Load(16, 0, Ground);
    region.root.AsCompound()->Set("cn.16.0", chunk_nbt::Write(lower, 1));
    ASSERT_TRUE(WriteFileAtomically(world / "r.0.0", nbt::Write(region)));
    ASSERT_TRUE(WriteFileAtomically(world / "r.1.2.gz", nbt::Write(region)));  // not a region name
    // A region without a "DataVersion" tag, which stands for a damaged file in a second world.
    nbt::File versionless;
    versionless.rootName = "Root";
    versionless.root.AsCompound()->Set("Note", Tag{std::int32_t{1}});
    ASSERT_TRUE(WriteFileAtomically(folder / "Broken" / "r.0.0", nbt::Write(versionless)));

    EXPECT_EQ(ChunkSerializer::GetWorldsCount(folder), 2);
    int progress = 0;
    EXPECT_EQ(ChunkSerializer::RebuildRegions(folder, [&] { ++progress; }), 2);
    EXPECT_EQ(progress, 2) << "one step of progress a column written";
    EXPECT_FALSE(fs::exists(world / "r.0.0"));
    EXPECT_TRUE(fs::exists(world / "r.1.2.gz"));
    EXPECT_TRUE(fs::exists(folder / "Broken" / "r.0.0"));  // damaged: kept, and the other worlds go on
    // The count drops to 0 although the damaged region is still on disk, so that file is not
    // counted as work left to do.
    EXPECT_EQ(ChunkSerializer::GetWorldsCount(folder), 0);

    ChunkSerializer serializer(world);
    WorldFixture other(Ground, 0);
    for (const Chunk2i pos : {Chunk2i(0, 0, DimensionType::Upper), Chunk2i(16, 0, DimensionType::Nether)}) {
        Chunk* loaded = Load(other, serializer, pos);
        ASSERT_NE(loaded, nullptr) << pos.ToString() << log;
        EXPECT_EQ(loaded->GetBlock(3, 10, 3).GetItemId(), ItemId::Stone);
        other.world.ReturnChunk(*loaded);
    }
}

// Bytes that are passed in are the only source: the folder holds a good file for the same column,
// so a fallback to it would make the 8-byte case succeed.
TEST_F(ChunkNbtTest, ReceivedBytesAreAStoreOrAnNbtFileAndShortOnesAreRefused) {
    WorldFixture w(Ground, 0);
    Chunk& chunk = w.At(0, 0);
    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(chunk, 1));  // the client's own file must never be read instead
    const Chunk2i pos = chunk.WorldPos();
    const std::vector<std::uint8_t> nbtFile = nbt::Write(chunk_nbt::WriteFile(chunk, 1, 3, "c.0.0"));
    const std::vector<std::uint8_t> store = serializer.EncodeStore(chunk, 1);
    const std::vector<std::uint8_t> shortBytes(8, 0);
    for (const auto* bytes : {&store, &nbtFile}) {
        Chunk& fresh = w.world.TakeChunk(pos);
        EXPECT_TRUE(serializer.Deserialize(fresh, bytes)) << log;
        w.world.ReturnChunk(fresh);
    }
    Chunk& fresh = w.world.TakeChunk(pos);
    EXPECT_FALSE(serializer.Deserialize(fresh, &shortBytes));
    w.world.ReturnChunk(fresh);
    EXPECT_NE(log.find("of 8 bytes is refused"), std::string::npos) << log;
}

}  // namespace
}  // namespace ChunkNbtCases
}  // namespace vm::test

namespace vm::test {
namespace ChunkNbtCases {
namespace {

/// The names of the files in a folder.
std::set<std::string> FileNames(const fs::path& folder) {
    // Takes in everything directly in the folder, so comparing it with an expected set also
    // catches a file of an older form left behind. The set makes the order of the directory
    // listing irrelevant.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Runs all 25 pairs of the five settings: columns are saved under the first and opened and saved
// again under the second, after which only the second's files may remain.
TEST_F(ChunkNbtTest, EveryStorageSettingWritesItsOwnFilesAndOpensTheWorldsOfEveryOther) {
    struct Case {
        Storage storage;
        std::set<std::string> files;  // of columns (0, 0) and (16, 0) in the upper world, (0, 0) in the lower
        bool gzipped;
    };
    const Case cases[] = {
        {kStorages[0], {"c.0.0.rcs", "c.16.0.rcs", "cn.0.0.rcs"}, false},
        {kStorages[1], {"c.0.0.gz", "c.16.0.gz", "cn.0.0.gz"}, true},
        {kStorages[2], {"c.0.0", "c.16.0", "cn.0.0"}, false},
        {kStorages[3], {"r.0.0"}, false},
        {kStorages[4], {"r.0.0.gz"}, true},
    };
    WorldFixture w(Ground, 1);
    // Taken straight from the pool and not built by the fixture's generator, so its cells and its
    // biome flag are set by hand.
    Chunk& lower = w.world.TakeChunk(Chunk2i(0, 0, DimensionType::Nether));
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z)
            for (int y = 0; y < 50; ++y) lower.SetBlock(x, y, z, y < 45 ? Stone() : Torch(), false);
    lower.SetIsBiomeInited(true);
    // Makes column (0, 0) differ from (16, 0); without it the two would hold the same cells and a
    // mix-up between them would go unnoticed.
    w.Write(3, 60, 3, Stone());
    const Chunk2i positions[] = {Chunk2i(0, 0, DimensionType::Upper), Chunk2i(16, 0, DimensionType::Upper),
                                 Chunk2i(0, 0, DimensionType::Nether)};
    auto chunkAt = [&](const Chunk2i& pos) -> Chunk& {
        return pos.Dimension == DimensionType::Nether ? lower : w.At(pos.Pos.x, pos.Pos.z);
    };

    auto isRegion = [](const Case& c) { return !c.storage.native && c.storage.regions.value_or(false); };
    for (const Case& from : cases) {
        for (const Case& to : cases) {
            SCOPED_TRACE(std::string(from.storage.name) + " then " + to.storage.name);
            fs::remove_all(folder);
            fs::create_directories(folder);
            {
                // The inner scope ends these switches and their serializer before the second
                // setting is made, so nothing cached under the first can answer for the files.
                StorageSwitches switches(from.storage);
                ChunkSerializer serializer(folder);
                for (const Chunk2i& pos : positions)
                    ASSERT_TRUE(serializer.Serialize(chunkAt(pos), 7)) << log;
                EXPECT_EQ(FileNames(folder), from.files);
                for (const std::string& name : from.files) {
                    const auto bytes = *ReadFileBytes(folder / name, 1 << 24);
                    if (from.storage.native) continue;
                    EXPECT_EQ(bytes[0] == 0x1f && bytes[1] == 0x8b, from.gzipped) << name;
                    // Plain files go through here too, so Uncompressed has to hand back input that
                    // is not gzipped as it is. The second argument limits the result to 64 MiB.
                    const nbt::File file = nbt::Read(GZipHelper::Uncompressed(bytes, 1 << 26));
                    EXPECT_EQ(file.rootName, "Root");
                    EXPECT_EQ(file.root.AsCompound()->entries.front().first, "DataVersion");
                }
            }
            // Opened under the other setting, every column comes back; one kept in another form is owed
            // to its new one, and after its save the files are those of the new setting alone.
            StorageSwitches switches(to.storage);
            ChunkSerializer serializer(folder);
            WorldFixture other(Ground, 0);
            for (const Chunk2i& pos : positions) {
                ASSERT_TRUE(serializer.IsSaved(pos)) << pos.ToString();
                Chunk* loaded = Load(other, serializer, pos);
                ASSERT_NE(loaded, nullptr) << pos.ToString() << log;
                for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i)
                    ASSERT_EQ(loaded->GetCellWord(i), chunkAt(pos).GetCellWord(i)) << pos.ToString() << i;
                // A region moves whole with its first column.
                const bool moved = &pos != &positions[0] && isRegion(from) && isRegion(to);
                const bool sameForm = (&from == &to && !to.storage.native) || moved;
                if (!to.storage.native) {
                    EXPECT_EQ(loaded->IsChanged(), !sameForm) << pos.ToString();
                }
                ASSERT_TRUE(serializer.Serialize(*loaded, 8));
                other.world.ReturnChunk(*loaded);
            }
            EXPECT_EQ(FileNames(folder), to.files);
        }
    }
    w.world.ReturnChunk(lower);
}

}  // namespace
}  // namespace ChunkNbtCases
}  // namespace vm::test

namespace vm::test {
namespace ChunkNbtCases {
namespace {

// Saving column by column would rewrite a shared region once for each of its columns; CommitAll
// has to group them. Each file write ends in a rename, so counting renames by file name counts the
// writes.
TEST_F(ChunkNbtTest, APeriodicPassWritesEachRegionOnceWithAllItsColumns) {
    StorageSwitches switches(kStorages[3]);  // NBT regions
    WorldFixture w(Ground, 1);
    ChunkSerializer serializer(folder);
    std::vector<EncodedColumn> columns;
    for (Chunk* chunk : w.world.GetAllChunks()) columns.push_back(*serializer.Encode(*chunk, 3));
    std::map<std::string, int> renames;
    // The hook only observes: returning false lets the step go ahead, as the results checked below
    // confirm.
    SetFileWriteFault([&](FileWriteStep step, const fs::path& path) {
        if (step == FileWriteStep::Rename) ++renames[path.filename().string()];
        return false;
    });
    const auto results = serializer.CommitAll(columns);
    // The hook refers to the local `renames`, so it is removed before that goes out of scope.
    SetFileWriteFault(nullptr);
    // Origins -16, 0 and 16 on each axis fall into regions -1, 0 and 0, so r.0.0 holds four
    // columns, r.-1.0 and r.0.-1 two each and r.-1.-1 one.
    for (const auto& result : results) EXPECT_TRUE(result) << result.error;
    // Nine columns around the origin lie in four regions.
    EXPECT_EQ(renames,
              (std::map<std::string, int>{{"r.-1.-1", 1}, {"r.-1.0", 1}, {"r.0.-1", 1}, {"r.0.0", 1}}));
    WorldFixture other(Ground, 0);
    ChunkSerializer reopened(folder);
    for (Chunk* chunk : w.world.GetAllChunks()) {
        Chunk* loaded = Load(other, reopened, chunk->WorldPos());
        ASSERT_NE(loaded, nullptr) << chunk->WorldPos().ToString();
        other.world.ReturnChunk(*loaded);
    }
}

}  // namespace
}  // namespace ChunkNbtCases
}  // namespace vm::test
