/*
 * Round-trips chunks through ChunkSerializer on a real temporary folder and checks what reaches
 * the disk, what loads back and what the log says. A typical test builds a WorldFixture,
 * serializes one of its columns, then takes a pooled chunk at some position, deserializes into it,
 * compares, and hands it back to the world. Damage is made by rewriting or renaming the stored
 * files, and write failures by FullDisk or an injected fault. A serializer also remembers copies
 * it has not yet written, so tests that must see only the disk construct a second serializer on
 * the same folder.
 */
#include <gtest/gtest.h>

#include "core/io/FileRead.h"
#include "engine/base/Log.h"
#include "entities/core/EntityData.h"
#include "environment/weather/WeatherController.h"
#include "native/StoreCoder.h"
#include "persistence/FullDisk.h"
#include "persistence/SaveManager.h"
#include "persistence/StorageSwitches.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "support/TempFolder.h"
#include "world/WorldFixture.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vm::test {
namespace ChunkSerializerCases {
namespace {

namespace fs = std::filesystem;

// Fills y 0 to 39 with stone and leaves air from 40 up, so an edit at y 40 lands in the first air
// layer and one at y 60 stands clear of the terrain.
BlockData Ground(int, int y, int) {
    return y < 40 ? Stone() : BlockDatas::AirBlock;
}

// Gives each test its own folder and a captured log. Refusals are checked through the return value
// and through text found in that log.
class ChunkSerializerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sink captures this, so TearDown has to remove it before the fixture dies; a later
        // log line would otherwise write into a destroyed string.
        engine::SetLogSink(
            [this](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    }
    void TearDown() override { engine::SetLogSink(nullptr); }

    /// A fresh pooled chunk at the position, as the streamer hands one to the loader.
    Chunk& Fresh(WorldFixture& w, const Chunk2i& pos) { return w.world.TakeChunk(pos); }

    // Declared before folder because members initialise in declaration order and folder is taken
    // from temp.Path().
    TempFolder temp{"vellmark-chunks"};
    const fs::path folder = temp.Path();
    // Grows by one newline-ended line per message. Tests that care only about a later step clear
    // it first.
    std::string log;
};

TEST_F(ChunkSerializerTest, AnEditedColumnComesBackWhole) {
    WorldFixture w(Ground, 0);
    w.LightAll();
    Chunk& chunk = w.At(0, 0);
    BlockData ghost = Stone();
    ghost.SetIsBlueprint(true);
    chunk.SetBlock(3, 40, 5, Torch(), true);
    chunk.SetBlock(4, 41, 5, ghost, true);
    // Opening a cell at the very bottom covers index edges as well as the surface edits above.
    chunk.SetBlock(0, 0, 0, BlockDatas::AirBlock, true);
    chunk.SetBiomes(2, 9, 7);
    chunk.SetWaterHeight(33);
    chunk.SetBiomeInitedCounter(5);
    chunk.SetHasVillage(1);
    w.Settle();

    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(chunk, 1234));
    ASSERT_TRUE(serializer.IsSaved(chunk.WorldPos()));
    // The same limit is passed to ReadFileBytes when these tests read a store back, so a written
    // store has to fit in it.
    EXPECT_LE(fs::file_size(serializer.RCSChunkPath(chunk.WorldPos())), store::kMaxStoreBytes);

    WorldFixture other(Ground, 3);  // a second world, so the loaded chunk is a different object
    Chunk& loaded = Fresh(other, Chunk2i(0, 0, DimensionType::Upper));
    ASSERT_TRUE(serializer.Deserialize(loaded));
    // Compares the raw cell words, not just item ids, so a lost flag such as the ghost block's
    // blueprint mark shows up too. ASSERT stops at the first differing cell instead of reporting
    // thousands.
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
        ASSERT_EQ(loaded.GetCellWord(i), chunk.GetCellWord(i)) << "cell " << i;
        ASSERT_EQ(loaded.GetLightDataUnsafe(i).value, chunk.GetLightDataUnsafe(i).value) << "light " << i;
    }
    EXPECT_EQ(loaded.GetBlock(3, 40, 5).GetItemId(), ItemId::Torch);
    EXPECT_EQ(loaded.GetBiome(2, 9), 7);
    EXPECT_EQ(loaded.GetHeight(0, 0), chunk.GetHeight(0, 0));
    EXPECT_EQ(loaded.WaterHeight(), 33);
    EXPECT_EQ(loaded.BiomeInitedCounter(), 5);
    EXPECT_TRUE(loaded.HasVillage());
    // Saved with its light settled, the column keeps that light instead of lighting itself again.
    ASSERT_TRUE(chunk.LightProcessor().IsReady());
    EXPECT_TRUE(loaded.LightProcessor().IsLightPopulated());
    other.world.ReturnChunk(loaded);
}

// A stored creature record of no kind that keeps one is left out of the loaded column without a word;
// a known kind whose block cannot be read still comes back from its header.
TEST_F(ChunkSerializerTest, StoredCreatureRecordsOfNoKeptKindAreLeftOutOnLoad) {
    WorldFixture w(Ground, 0);
    Chunk& chunk = w.At(0, 0);
    EntityData bear;
    bear.SetId(EntityId::PolarBear);
    bear.SetPos(Vector3i(2, 41, 3));
    bear.SetRotation(45.0f);
    // Encodes one valid record to serve as the template; the variants below differ from it in a
    // single byte.
    const auto bearRecord = *EntityRecordCodec::SaveEntity_U(bear);
    auto horse = bearRecord, none = bearRecord, shortSheep = bearRecord;
    // Byte 1 of a record holds the kind, so overwriting it turns the bear into another creature
    // while the position and rotation in the header stay as they were.
    horse[1] = static_cast<std::uint8_t>(EntityId::Horse);
    none[1] = static_cast<std::uint8_t>(EntityId::NotSet);
    shortSheep[1] = static_cast<std::uint8_t>(EntityId::Sheep);  // a header with no sheep block after it
    // Kept and dropped records alternate, so the load must close the gaps and keep the order:
    // positions 1 and 3 here come back as 0 and 1.
    chunk.ReplaceEntityRecords({horse, bearRecord, none, shortSheep});

    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(chunk, 1));
    ASSERT_TRUE(fs::exists(serializer.RCSChunkPath(chunk.WorldPos())));
    WorldFixture other(Ground, 3);
    Chunk& loaded = Fresh(other, Chunk2i(0, 0, DimensionType::Upper));
    // Drops whatever saving logged, so the check for silence below covers the load alone.
    log.clear();
    ASSERT_TRUE(serializer.Deserialize(loaded));
    const auto records = loaded.EntityRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], bearRecord);
    EXPECT_EQ(records[1], shortSheep);
    EXPECT_EQ(log.find("kind 21"), std::string::npos) << log;

    EntityData read;
    // The position read here is the bear's, which shows that it comes from the shared header and
    // not from the absent sheep block.
    ASSERT_TRUE(ChunkSerializer::LoadEntity_U(shortSheep, read));
    EXPECT_EQ(read.Id(), EntityId::Sheep);
    EXPECT_EQ(read.Pos(), Vector3i(2, 41, 3));
    EXPECT_FALSE(ChunkSerializer::LoadEntity_U(horse, read));
    other.world.ReturnChunk(loaded);
}

TEST_F(ChunkSerializerTest, StoreFilesAreNamedByOriginAndWorld) {
    ChunkSerializer serializer(folder);
    // The name is a prefix for the world, then the column's origin in blocks as x and z, with
    // negative values written with their sign.
    EXPECT_EQ(serializer.RCSChunkPath(Chunk2i(16, -32, DimensionType::Nether)), folder / "cn.16.-32.rcs");
    EXPECT_EQ(serializer.RCSChunkPath(Chunk2i(-16, 48, DimensionType::Upper)), folder / "c.-16.48.rcs");
    EXPECT_FALSE(serializer.IsSaved(Chunk2i(0, 0, DimensionType::Upper)));
}

TEST_F(ChunkSerializerTest, ADamagedStoreIsLoggedKeptAsideAndNotLoaded) {
    WorldFixture w(Ground, 0);
    Chunk& chunk = w.At(0, 0);
    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(chunk, 1));
    const fs::path path = serializer.RCSChunkPath(chunk.WorldPos());
    auto bytes = *ReadFileBytes(path, store::kMaxStoreBytes);
    // Half a file is a truncated store. The shortened bytes are kept in the variable so the
    // set-aside copy can be compared with them at the end.
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));

    Chunk& fresh = Fresh(w, Chunk2i(0, 0, DimensionType::Upper));
    EXPECT_FALSE(serializer.Deserialize(fresh));
    w.world.ReturnChunk(fresh);
    EXPECT_NE(log.find("c.0.0.rcs is damaged"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(path));  // the column regenerates and saves afresh...
    const fs::path aside = fs::path(path.string() + ".damaged");
    ASSERT_TRUE(fs::exists(aside));  // ...while the damaged bytes are kept as they were
    EXPECT_EQ(*ReadFileBytes(aside, store::kMaxStoreBytes), bytes);
}

TEST_F(ChunkSerializerTest, AStoreWithoutItsCellsIsRefusedAndSaysSo) {
    // A well-framed store whose header, biomes and heights read, but whose cells are missing.
    store::StoreEncoder encoder;
    // Zero-filled blobs of the lengths the loader reads first, so that it gets past them and fails
    // at the cells, not earlier.
    const std::vector<std::uint8_t> population(8, 0), header(25, 0);
    encoder.CodeBlob(population, 101);
    encoder.CodeBlob(header, 0);
    // The parts must be encoded in the order in which the loader reads them. After the reset the
    // loop starts at 1, so it codes COLUMNS_COUNT - 1 shorts.
    encoder.ResetShortCoder(0, 1);
    for (int i = 1; i < Chunk::COLUMNS_COUNT; ++i) encoder.CodeShort(0);
    encoder.CompleteShortCoder();
    encoder.Code16x16Int(std::array<std::int32_t, 256>{}, 2);
    ChunkSerializer serializer(folder);
    ASSERT_TRUE(WriteFileAtomically(serializer.RCSChunkPath(Chunk2i(0, 0, DimensionType::Upper)),
                                    encoder.CloseStore()));

    WorldFixture w(Ground, 0);
    Chunk& fresh = Fresh(w, Chunk2i(0, 0, DimensionType::Upper));
    EXPECT_FALSE(serializer.Deserialize(fresh));
    w.world.ReturnChunk(fresh);
    // The second search starts where the first message was found, so the test also fixes the
    // order: the specific cause is logged before the general damage line.
    const std::size_t cells = log.find("block data fuckup");
    ASSERT_NE(cells, std::string::npos) << log;
    EXPECT_NE(log.find("c.0.0.rcs is damaged", cells), std::string::npos) << log;
}

TEST_F(ChunkSerializerTest, ADamagedRegionIsSetAsideWholeAndTheLogNamesTheColumnsItTook) {
    for (const Storage& storage : kStorages) {
        // Storages without regions are skipped, and an unset option counts as none.
        if (!storage.regions.value_or(false)) continue;
        SCOPED_TRACE(storage.name);
        StorageSwitches switches(storage);
        fs::remove_all(folder);
        log.clear();
        WorldFixture w(Ground, 1);  // columns -16, 0 and 16 on each axis: regions -1 and 0
        {
            // The block ends the writing serializer before the region file is read and cut, so the
            // later load goes through a new one that has only the disk to rely on.
            ChunkSerializer serializer(folder);
            for (Chunk* chunk : w.world.GetAllChunks()) ASSERT_TRUE(serializer.Serialize(*chunk, 1));
        }
        const fs::path region = ChunkSerializer(folder).RegionPath(Chunk2i(0, 0, DimensionType::Upper));
        ASSERT_TRUE(fs::exists(region));
        // Reads up to 64 MiB, since a region holds several columns.
        auto bytes = *ReadFileBytes(region, 1 << 26);
        bytes.resize(bytes.size() * 3 / 4);  // cut short: the last of its columns goes with the cut
        ASSERT_TRUE(WriteFileAtomically(region, bytes));

        ChunkSerializer serializer(folder);
        // Column 16,16 shares region 0 with column 0,0, whose path was used to find the file, so
        // asking for one column condemns the whole region.
        Chunk& fresh = Fresh(w, Chunk2i(16, 16, DimensionType::Upper));
        EXPECT_FALSE(serializer.Deserialize(fresh));
        w.world.ReturnChunk(fresh);
        EXPECT_TRUE(fs::exists(region.string() + ".damaged"));
        // The format keeps a region's columns together, so all of them go; the log says which.
        const std::size_t line = log.find("is damaged");
        ASSERT_NE(line, std::string::npos) << log;
        // Cuts out the rest of that one log line, so the checks below cannot match text from other
        // messages. The sink ends each message with a newline, so there is one to find.
        const std::string said = log.substr(line, log.find('\n', line) - line);
        EXPECT_NE(said.find("columns lost: c."), std::string::npos) << said;
        EXPECT_NE(said.find("x 0 to 48, z 0 to 48"), std::string::npos) << said;
        EXPECT_EQ(said.find("c.-16."), std::string::npos) << said;  // region -1 is whole
        // Its x of -16 falls in region -1, a separate file that was not cut, so it must still
        // load.
        Chunk& other = Fresh(w, Chunk2i(-16, 0, DimensionType::Upper));
        EXPECT_TRUE(serializer.Deserialize(other));
        w.world.ReturnChunk(other);
    }
}

TEST_F(ChunkSerializerTest, AChunkBackInThePoolIsNeitherWrittenNorLoaded) {
    WorldFixture w(Ground, 0);
    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(w.At(0, 0), 1));
    Chunk& pooled = Fresh(w, Chunk2i(0, 0, DimensionType::Upper));
    // Returning the chunk marks it as cached, while the reference stays usable for the checks
    // below.
    w.world.ReturnChunk(pooled);
    ASSERT_TRUE(pooled.IsCached());
    EXPECT_FALSE(serializer.Deserialize(pooled));
    EXPECT_NE(log.find("No deserialize True"), std::string::npos) << log;
    // Taken before the skipped save, so the comparison at the end proves that the file was not
    // rewritten.
    const auto before = *ReadFileBytes(serializer.RCSChunkPath(Chunk2i(0, 0, DimensionType::Upper)), 1 << 20);
    EXPECT_TRUE(serializer.Serialize(pooled, 2));  // skipped, and reported as written
    EXPECT_EQ(*ReadFileBytes(serializer.RCSChunkPath(Chunk2i(0, 0, DimensionType::Upper)), 1 << 20), before);
}

TEST_F(ChunkSerializerTest, AStoreOfAnotherColumnIsRefused) {
    WorldFixture w(Ground, 1);
    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(w.At(16, 0), 1));
    // Puts the store of column 16,0 under the file name of column 32,0. The bytes are undamaged,
    // so only the position kept inside the store can reveal the mismatch.
    fs::rename(serializer.RCSChunkPath(Chunk2i(16, 0, DimensionType::Upper)),
               serializer.RCSChunkPath(Chunk2i(32, 0, DimensionType::Upper)));
    Chunk& fresh = Fresh(w, Chunk2i(32, 0, DimensionType::Upper));
    EXPECT_FALSE(serializer.Deserialize(fresh));
    w.world.ReturnChunk(fresh);
    EXPECT_NE(log.find("instead of 32,0"), std::string::npos) << log;
}

TEST_F(ChunkSerializerTest, AFailingWriteAtAnyStepKeepsTheOldStoreAndTheNextSaveSucceeds) {
    // A full disk, then a failure injected at each step of the write in turn.
    const std::vector<std::optional<FileWriteStep>> failures = {std::nullopt,         FileWriteStep::Create,
                                                                FileWriteStep::Write, FileWriteStep::Flush,
                                                                FileWriteStep::Close, FileWriteStep::Rename};
    // An empty step stands for the full disk and is traced as -1; the others name the step at
    // which the write is made to fail.
    for (const auto& step : failures) {
        SCOPED_TRACE(step ? static_cast<int>(*step) : -1);
        fs::remove_all(folder);
        log.clear();
        WorldFixture w(Ground, 0);
        Chunk& chunk = w.At(0, 0);
        ChunkSerializer serializer(folder);
        // Puts a good store on disk without the edit. The cell at y 60 then tells the copies
        // apart: air means the old store, stone means the new one.
        ASSERT_TRUE(serializer.Serialize(chunk, 1));
        chunk.SetBlock(1, 60, 1, Stone(), true);

        FileWriteResult failed;
        if (step) {
            // The hook is global to file writes and must be cleared after the attempt, or the
            // retry further down would fail as well.
            SetFileWriteFault([&](FileWriteStep at, const fs::path&) { return at == *step; });
            failed = serializer.Serialize(chunk, 2);
            SetFileWriteFault(nullptr);
        } else {
            // Scoped to this block so that the disk has room again before the retry.
            FullDisk full;
            failed = serializer.Serialize(chunk, 2);
        }

        // The failure is the caller's to tell (a pass says it once for all its columns), naming the file.
        EXPECT_FALSE(failed);
        EXPECT_NE(failed.error.find("c.0.0"), std::string::npos) << failed.error;
        // The file on disk is the previous one, whole...
        ChunkSerializer fromDisk(folder);
        // Read through a new serializer, which does not know of the unsaved copy and therefore
        // shows what is really in the file.
        Chunk& before = Fresh(w, Chunk2i(0, 0, DimensionType::Upper));
        ASSERT_TRUE(fromDisk.Deserialize(before));
        EXPECT_EQ(before.GetBlock(1, 60, 1).GetItemId(), ItemId::Air);
        w.world.ReturnChunk(before);
        // ...while the game, should the column leave and come back before a write succeeds, loads the
        // edit it could not write.
        Chunk& unsaved = Fresh(w, Chunk2i(0, 0, DimensionType::Upper));
        ASSERT_TRUE(serializer.Deserialize(unsaved));
        EXPECT_EQ(unsaved.GetBlock(1, 60, 1).GetItemId(), ItemId::Stone);
        // The chunk must come back marked as changed, or a later pass would not see that its edit
        // still has to be written.
        EXPECT_TRUE(unsaved.IsChanged());
        w.world.ReturnChunk(unsaved);
        EXPECT_EQ(serializer.OwedColumns(), 1u);

        ASSERT_TRUE(serializer.Serialize(chunk, 3));
        EXPECT_EQ(serializer.OwedColumns(), 0u);
        Chunk& after = Fresh(w, Chunk2i(0, 0, DimensionType::Upper));
        ASSERT_TRUE(ChunkSerializer(folder).Deserialize(after));
        EXPECT_EQ(after.GetBlock(1, 60, 1).GetItemId(), ItemId::Stone);
        w.world.ReturnChunk(after);
        // A failed attempt must not leave a partly written file beside the store, so anything with
        // another extension fails the test.
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().extension(), ".rcs") << "left behind: " << entry.path();
    }
}

TEST_F(ChunkSerializerTest, APeriodicPassSavesChangedColumnsAndRetriesFailedOnes) {
    // The pass writes all its columns with one flush: a full disk, then a failure at each step.
    const std::vector<std::optional<FileWriteStep>> failures = {std::nullopt,         FileWriteStep::Create,
                                                                FileWriteStep::Write, FileWriteStep::Flush,
                                                                FileWriteStep::Close, FileWriteStep::Rename};
    for (const auto& step : failures) {
        SCOPED_TRACE(step ? static_cast<int>(*step) : -1);
        fs::remove_all(folder);
        WorldFixture w(Ground, 1);
        SaveManager saves(folder);
        // World coordinates: x 3 lies in column 0 and x 20 in column 16, so exactly two of the
        // columns are changed.
        w.Write(3, 50, 3, Stone());
        w.Write(20, 50, 3, Stone());
        if (step) {
            SetFileWriteFault([&](FileWriteStep at, const fs::path&) { return at == *step; });
            // The pass returns the number of columns it failed to save, here both of them; the
            // clean pass below returns 0.
            EXPECT_EQ(saves.SaveChangedChunks(w.world), 2);
            SetFileWriteFault(nullptr);
        } else {
            FullDisk full;
            EXPECT_EQ(saves.SaveChangedChunks(w.world), 2);
        }
        EXPECT_TRUE(w.At(3, 3).IsChanged());  // still owed to the disk
        EXPECT_FALSE(fs::exists(saves.Chunks().RCSChunkPath(Chunk2i(0, 0, DimensionType::Upper))));

        // Nothing is edited in between, so this pass finds the two columns only because the failed
        // one left them marked as changed.
        EXPECT_EQ(saves.SaveChangedChunks(w.world), 0);
        EXPECT_FALSE(w.At(3, 3).IsChanged());
        EXPECT_EQ(saves.Chunks().OwedColumns(), 0u);
        ChunkSerializer fromDisk(folder);
        EXPECT_TRUE(fromDisk.IsSaved(Chunk2i(0, 0, DimensionType::Upper)));
        EXPECT_TRUE(fromDisk.IsSaved(Chunk2i(16, 0, DimensionType::Upper)));
        EXPECT_FALSE(fromDisk.IsSaved(Chunk2i(-16, 0, DimensionType::Upper)));  // untouched: regenerates
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().extension(), ".rcs") << "left behind: " << entry.path();
    }
}

TEST_F(ChunkSerializerTest, AnOlderCopyOfAColumnReachingTheDiskLateNeverReplacesANewerOne) {
    WorldFixture w(Ground, 0);
    Chunk& chunk = w.At(0, 0);
    ChunkSerializer serializer(folder);
    chunk.SetBlock(1, 60, 1, Stone(), true);
    // Encode takes a copy without writing it, so edits made afterwards are not in it.
    const auto older = serializer.Encode(chunk, 1);  // a periodic pass copies the column...
    ASSERT_TRUE(older);
    chunk.SetBlock(2, 60, 1, Stone(), true);
    ASSERT_TRUE(serializer.Serialize(chunk, 2));  // ...which leaves the window, saved at once...
    // ...and while it is away, loading it gives the newer copy, whatever the pass still holds.
    ASSERT_TRUE(serializer.CommitAll({*older})[0]);  // the pass's write comes last

    Chunk& loaded = Fresh(w, Chunk2i(0, 0, DimensionType::Upper));
    ASSERT_TRUE(ChunkSerializer(folder).Deserialize(loaded));
    EXPECT_EQ(loaded.GetBlock(2, 60, 1).GetItemId(), ItemId::Stone);
    w.world.ReturnChunk(loaded);
}

TEST_F(ChunkSerializerTest, AColumnLoadedAgainBeforeItsQueuedWriteComesBackWithItsEdits) {
    WorldFixture w(Ground, 0);
    Chunk& chunk = w.At(0, 0);
    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(chunk, 1));
    chunk.SetBlock(1, 60, 1, Stone(), true);
    // From this point the serializer holds the edit in memory while the file still has the column
    // without it.
    const auto queued = serializer.Encode(chunk, 2);  // copied by the pass, not yet written
    ASSERT_TRUE(queued);

    Chunk& loaded = Fresh(w, Chunk2i(0, 0, DimensionType::Upper));
    // The same serializer is used on purpose: it must prefer the queued copy to the older file, or
    // the player's edit would vanish on a quick return.
    ASSERT_TRUE(serializer.Deserialize(loaded));
    EXPECT_EQ(loaded.GetBlock(1, 60, 1).GetItemId(), ItemId::Stone);
    w.world.ReturnChunk(loaded);
    // Writing the queued copy settles the debt, even though the column was loaded in the meantime.
    ASSERT_TRUE(serializer.CommitAll({*queued})[0]);
    EXPECT_EQ(serializer.OwedColumns(), 0u);
}

/// The fires the weather is told of.
class FireList final : public IFireExtinguisher {
  public:
    // Keeps a reference to the caller's vector, which must outlive this object. The test needs
    // that because it gives the object away and can no longer ask it for the results.
    explicit FireList(std::vector<Vector3i>& seen) : _seen(seen) {}
    void Init() override {}
    void UnInit() override {}
    void AddFireToProcess(const Vector3i&) override {}
    void RemoveFireFromProcess(const Vector3i&) override {}
    // The only call that is recorded, so a fire reported through AddFireToProcess would not count
    // as handed over by a load.
    void DeserializeFireToProcess(const Vector3i& at) override { _seen.push_back(at); }

  private:
    std::vector<Vector3i>& _seen;
};

TEST_F(ChunkSerializerTest, FiresOfALoadedColumnAreHandedToTheWeatherSoRainCanPutThemOut) {
    WorldFixture w(Ground, 1);
    Chunk& chunk = w.At(16, -16);
    chunk.SetBlock(3, 40, 5, BlockData(ItemId::Fire, 0), true);
    chunk.SetBlock(15, 41, 0, BlockData(ItemId::Fire, 0), true);
    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(chunk, 1));

    // Declared before the weather controller, so it is destroyed after the FireList that refers to
    // it.
    std::vector<Vector3i> seen;
    WeatherController weather(WeatherController::Context{});
    weather.SetFireExtinguisher(std::make_unique<FireList>(seen));
    serializer.SetWeather(&weather);
    Chunk& loaded = Fresh(w, chunk.WorldPos());
    ASSERT_TRUE(serializer.Deserialize(loaded));
    w.world.ReturnChunk(loaded);
    // The controller is declared after the serializer and so destroyed first; clearing the pointer
    // keeps the serializer from holding a dead one.
    serializer.SetWeather(nullptr);
    // Cells are local to the column while the weather gets world positions: with origin 16,-16,
    // cell 3,40,5 becomes 19,40,-11 and cell 15,41,0 becomes 31,41,-16. The comparison also fixes
    // the order of the two.
    EXPECT_EQ(seen, (std::vector<Vector3i>{{19, 40, -11}, {31, 41, -16}}));
}

}  // namespace
}  // namespace ChunkSerializerCases
}  // namespace vm::test
