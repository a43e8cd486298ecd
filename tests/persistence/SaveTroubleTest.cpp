/*
 * Checks what the save code reports when disk writes fail: for a queued header, for the record
 * that turns write errors into one cause, and for whole save passes over a small world. Failures
 * come from an injected write fault, or from a path below a plain file. SaveTroubleWorldTest holds
 * the world, the save folder and the captured error lines, and FailThenWriteAgain takes one
 * storage through failing passes, recovery and a fresh read.
 */
#include <gtest/gtest.h>

#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveTrouble.h"
#include "persistence/StorageSwitches.h"
#include "support/TempFolder.h"
#include "world/WorldFixture.h"

#include <cerrno>
#include <filesystem>
#include <string>

namespace vm::test {
namespace {

namespace fs = std::filesystem;
using Cause = SaveTrouble::Cause;
using Writes = SaveTrouble::Writes;

TEST(SaveManagerQueuedHeaderTest, AQueuedHeaderIsWrittenLaterAndCallsBackOnlyWhenItWasWritten) {
    const TempFolder folder("vellmark-queued-header");
    ThreadProcessor::Instance().StarPool();
    SaveManager saves(folder.Path() / "Queued");
    GameData game;
    game.WorldData.WorldName = "Queued";
    bool called = false;
    // The final `true` queues the write instead of doing it here, so `game` and `called` must stay
    // alive until the queue is drained.
    saves.SerializeWorld(
        game, [&] { called = true; }, true);
    EXPECT_FALSE(fs::exists(folder.Path() / "Queued" / WorldSerializer::PRIMARY))
        << "written on a later drain";
    game.WorldData.RandomSeed = 99;  // the object itself is written, as it stands then
    ThreadProcessor::Instance().RunMainThreadQueue(1000);
    EXPECT_TRUE(called);
    ASSERT_TRUE(fs::exists(folder.Path() / "Queued" / WorldSerializer::PRIMARY));
    GameData back;
    ASSERT_EQ(WorldSerializer().Deserialize(folder.Path() / "Queued", "Queued", back).status,
              HeaderRead::Status::Read);
    EXPECT_EQ(back.WorldData.RandomSeed, 99);

    // A folder that cannot be made: the write fails, and nothing is called.
    ASSERT_TRUE(WriteFileAtomically(folder.Path() / "file", std::string_view("x")));
    // A directory cannot be made below a regular file, so this write fails whatever rights the
    // test runs with.
    SaveManager blocked(folder.Path() / "file" / "Blocked");
    bool calledAfterFailure = false;
    blocked.SerializeWorld(
        game, [&] { calledAfterFailure = true; }, true);
    ThreadProcessor::Instance().RunMainThreadQueue(1000);
    EXPECT_FALSE(calledAfterFailure);
    EXPECT_TRUE(blocked.Trouble().Now());
    ThreadProcessor::Instance().StopPool();
}

TEST(SaveTroubleTest, AFailedWriteIsNamedByItsCauseAndClearsOnlyOnceBothKindsOfWriteSucceed) {
    struct Case {
        int code;
        Cause cause;
    };
    // Running out of quota counts as a full disk and refused access as a read-only one; the codes
    // outside those two groups fall to Other.
    const Case cases[] = {
        {ENOSPC, Cause::DiskFull}, {EDQUOT, Cause::DiskFull}, {EROFS, Cause::ReadOnly},
        {EACCES, Cause::ReadOnly}, {EIO, Cause::Other},       {ENAMETOOLONG, Cause::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SaveTrouble trouble;
        const FileWriteResult failure{"cannot write c.0.0.rcs", c.code};
        // Report answers whether the state has changed, not whether the write worked. The first
        // failure gives true; the calls after it give false until the last pending kind of write
        // succeeds, which gives true again.
        EXPECT_TRUE(trouble.Report(Writes::Columns, failure));
        EXPECT_EQ(trouble.Now().cause, c.cause);
        EXPECT_EQ(trouble.Now().detail, failure.error);
        const std::uint64_t version = trouble.Version();
        // The header written does not mean the columns are; the same failure again is no news.
        EXPECT_FALSE(trouble.Report(Writes::Header, {}));
        EXPECT_FALSE(trouble.Report(Writes::Columns, failure));
        EXPECT_EQ(trouble.Version(), version);
        EXPECT_EQ(trouble.Now().cause, c.cause);
        // A header that fails while the columns are written keeps the world unsaved.
        EXPECT_FALSE(trouble.Report(Writes::Header, failure));
        // The columns are written now, but the header failure just before is still pending, so
        // this success is no news and the cause stays.
        EXPECT_FALSE(trouble.Report(Writes::Columns, {}));
        EXPECT_EQ(trouble.Now().cause, c.cause);
        EXPECT_TRUE(trouble.Report(Writes::Header, {}));
        EXPECT_FALSE(trouble.Now());
        EXPECT_NE(trouble.Version(), version);
    }
}

// Solid below y 40 and air from 40 up, so the cells edited at y 61 to 63 start as air.
BlockData Ground(int, int y, int) {
    return y < 40 ? Stone() : BlockDatas::AirBlock;
}

/// A world of nine columns saved as the game saves it, on a disk that fails every write while asked.
class SaveTroubleWorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SetLogSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.push_back(std::string(line));
        });
    }
    void TearDown() override {
        // Cleared here too, because a failed ASSERT can leave a test before it removes its own
        // fault.
        SetFileWriteFault(nullptr);
        engine::SetLogSink(nullptr);
    }
    /// A cell of `round` in every column.
    void Edit(int round) {
        for (Chunk* chunk : w.world.GetAllChunks()) chunk->SetBlock(5, 60 + round, 7, Stone(), true);
    }
    int Lines(std::string_view text) const {
        int count = 0;
        for (const std::string& line : errors) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    void FailThenWriteAgain(int code, Cause cause);

    TempFolder temp{"vellmark-trouble"};
    const fs::path folder = temp.Path() / "World";
    WorldFixture w{Ground, 1};
    std::vector<std::string> errors;
};

TEST_F(SaveTroubleWorldTest, AFullOrReadOnlyDiskIsLoggedOnceAPassAndTheWorldIsSavedWholeOnceItWritesAgain) {
    for (const Storage& storage : kStorages) {
        SCOPED_TRACE(storage.name);
        StorageSwitches switches(storage);
        for (const auto& [code, cause] :
             {std::pair{ENOSPC, Cause::DiskFull}, std::pair{EROFS, Cause::ReadOnly}}) {
            SCOPED_TRACE(code);
            // Without this, the second error code would open the world saved under the first one.
            fs::remove_all(folder);
            // A fatal failure inside the helper returns from the helper alone; this wrapper ends
            // the test as well.
            ASSERT_NO_FATAL_FAILURE(FailThenWriteAgain(code, cause));
        }
    }
}

TEST_F(SaveTroubleWorldTest, AChunkWriteOrReadCallsItsCompletionOnlyWhenItSucceeded) {
    SaveManager saves(folder);
    saves.OpenWorld("World", 77);
    Chunk& chunk = *w.world.GetAllChunks().front();
    int completed = 0;
    SetFileWriteFault([](FileWriteStep, const fs::path&) { return true; }, ENOSPC);
    EXPECT_FALSE(saves.SerializeChunk(chunk, 1, [&] { ++completed; }));
    EXPECT_EQ(completed, 0);
    SetFileWriteFault(nullptr);
    EXPECT_TRUE(saves.SerializeChunk(chunk, 1, [&] { ++completed; }));
    EXPECT_EQ(completed, 1);

    Chunk& stored = w.world.TakeChunk(chunk.WorldPos());
    EXPECT_TRUE(saves.DeserializeChunk(stored, [&] { ++completed; }));
    EXPECT_EQ(completed, 2);
    w.world.ReturnChunk(stored);
    // Column 160, 160 lies outside the nine around the origin, so storage has nothing for it.
    Chunk& never = w.world.TakeChunk(Chunk2i(160, 160, DimensionType::Upper));
    EXPECT_FALSE(saves.DeserializeChunk(never, [&] { ++completed; }));
    EXPECT_FALSE(saves.DeserializeChunk(never, std::vector<std::uint8_t>{1, 2}, [&] { ++completed; }));
    EXPECT_EQ(completed, 2);
    w.world.ReturnChunk(never);
}

void SaveTroubleWorldTest::FailThenWriteAgain(int code, Cause cause) {
    // One world serves all the runs of a test, so the cells set by an earlier run go back to air
    // first; otherwise the new edits would put stone over stone.
    for (Chunk* chunk : w.world.GetAllChunks()) {
        for (int round = 1; round <= 3; ++round)
            chunk->SetBlock(5, 60 + round, 7, BlockDatas::AirBlock, false);
        chunk->TakeChanged();
    }
    SaveManager saves(folder);
    saves.OpenWorld("World", 77);
    ASSERT_FALSE(saves.Trouble().Now());
    SetFileWriteFault([](FileWriteStep, const fs::path&) { return true; }, code);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        Edit(round);
        errors.clear();
        // SaveChangedChunks returns the number of columns that failed, so 9 here and 0 once the
        // disk works.
        EXPECT_EQ(saves.SaveChangedChunks(w.world), 9);
        EXPECT_FALSE(saves.SerializeWorld(std::nullopt));
        EXPECT_EQ(saves.Trouble().Now().cause, cause);
        // Nine columns failed: one line for the pass, the header's own lines, and the news that the
        // world is not saved when it first happens; never a line a column.
        EXPECT_EQ(Lines("9 of 9 columns could not be saved"), 1);
        // The state turns to trouble in round 1; rounds 2 and 3 repeat the same cause and are not
        // announced again.
        EXPECT_EQ(Lines("the world is not being saved"), round == 1 ? 1 : 0);
        EXPECT_LE(errors.size(), 4u);
    }
    SetFileWriteFault(nullptr);
    errors.clear();
    // Nothing is edited between the last failed pass and this one, so the cells reach the disk
    // here because columns that failed to save still count as changed.
    EXPECT_EQ(saves.SaveChangedChunks(w.world), 0);
    EXPECT_TRUE(saves.SerializeWorld(std::nullopt));
    EXPECT_FALSE(saves.Trouble().Now()) << saves.Trouble().Now().detail;
    // errors.front() is evaluated when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    // A new session finds every column with the cells of all three rounds.
    SaveManager again(folder);
    ASSERT_EQ(again.OpenWorld("World", 77).status, HeaderRead::Status::Read);
    for (int x = -16; x <= 16; x += 16) {
        for (int z = -16; z <= 16; z += 16) {
            Chunk& chunk = w.world.TakeChunk(Chunk2i(x, z, DimensionType::Upper));
            EXPECT_TRUE(again.DeserializeChunk(chunk)) << x << " " << z;
            for (int round = 1; round <= 3; ++round)
                EXPECT_EQ(chunk.GetBlock(5, 60 + round, 7).GetItemId(), ItemId::Stone) << x << " " << z;
            w.world.ReturnChunk(chunk);
        }
    }
}

}  // namespace
}  // namespace vm::test
