#include <gtest/gtest.h>

#include "core/io/ByteReader.h"
#include "core/io/FileRead.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "persistence/FullDisk.h"
#include "persistence/GZipHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/StorageSwitches.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "world/WorldFixture.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vm::test {
namespace SavePassFaultCases {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<std::uint8_t>>;

BlockData Ground(int, int y, int) {
    return y < 40 ? Stone() : BlockDatas::AirBlock;
}

Files Snapshot(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = *ReadFileBytes(entry.path(), 1 << 26);
    return files;
}

void Restore(const fs::path& folder, const Files& files) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files) ASSERT_TRUE(WriteFileAtomically(folder / name, bytes));
}

/// A world of nine columns whose saves are made as the game makes them: the changed columns with one
/// flush, then the header with its backup.
class SavePassFaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SetLogSink([this](engine::LogLevel level, std::string_view line) {
            std::lock_guard lock(errorsLock);
            if (level == engine::LogLevel::Error) errors += std::string(line) + "\n";
        });
    }
    void TearDown() override {
        SetFileWriteFault(nullptr);
        engine::SetLogSink(nullptr);
    }

    /// Writes a pass of the world with the edits of `round` (a cell in two columns, and the header's
    /// tick); returns whether the pass reported no failure.
    bool Pass(int round) {
        SaveManager saves(folder);
        saves.OpenWorld("World", 77);
        w.Write(3, 50 + round, 3, Stone());
        w.Write(20, 50 + round, 3, Stone());
        saves.Game().WorldData.Time = 1000 * round;
        const int failed = saves.SaveChangedChunks(w.world);
        const bool header = static_cast<bool>(saves.SerializeWorld(std::nullopt));
        return failed == 0 && header;
    }

    /// What a new session finds: the header's tick and the highest edit of the two columns.
    std::pair<std::int64_t, std::vector<int>> Open() {
        SaveManager saves(folder);
        EXPECT_EQ(saves.OpenWorld("World", 77).status, HeaderRead::Status::Read);
        std::vector<int> rounds;
        for (int x : {0, 16}) {
            Chunk& chunk = w.world.TakeChunk(Chunk2i(x, 0, DimensionType::Upper));
            int round = -1;
            if (saves.DeserializeChunk(chunk)) {
                for (int r = 0; r < 10; ++r) {
                    if (chunk.GetBlock(x == 0 ? 3 : 4, 50 + r, 3).GetItemId() == ItemId::Stone) round = r;
                }
            }
            w.world.ReturnChunk(chunk);
            rounds.push_back(round);
        }
        return {saves.Game().WorldData.Time, rounds};
    }

    void FailEachOperationInTurn();
    /// Whether an error holding the text was logged, from any thread.
    bool Logged(const std::string& text) {
        std::lock_guard lock(errorsLock);
        return errors.find(text) != std::string::npos;
    }

    TempFolder temp{"vellmark-pass"};
    const fs::path folder = temp.Path() / "World";
    WorldFixture w{Ground, 1};
    std::mutex errorsLock;
    std::string errors;  // under errorsLock while a saver runs
};

TEST_F(SavePassFaultTest, AFailureAtAnyWriteFlushOrRenameOfAPassKeepsEveryOldFileWhole) {
    for (const Storage& storage : kStorages) {
        SCOPED_TRACE(storage.name);
        StorageSwitches switches(storage);
        fs::remove_all(folder);
        ASSERT_NO_FATAL_FAILURE(FailEachOperationInTurn());
    }
}

void SavePassFaultTest::FailEachOperationInTurn() {
    for (int y = 50; y < 60; ++y) {
        w.At(3, 3).SetBlock(3, y, 3, BlockDatas::AirBlock, false);
        w.At(20, 3).SetBlock(4, y, 3, BlockDatas::AirBlock, false);
    }
    for (Chunk* chunk : w.world.GetAllChunks()) chunk->TakeChanged();
    ASSERT_TRUE(Pass(1));
    const Files saved = Snapshot(folder);

    // The operations of the next pass, in the order they happen.
    std::vector<std::pair<FileWriteStep, std::string>> operations;
    SetFileWriteFault([&](FileWriteStep step, const fs::path& path) {
        if (step == FileWriteStep::Write || step == FileWriteStep::Flush || step == FileWriteStep::Rename)
            operations.emplace_back(step, path.filename().string());
        return false;
    });
    ASSERT_TRUE(Pass(2));
    SetFileWriteFault(nullptr);
    const Files next = Snapshot(folder);
    ASSERT_GE(operations.size(), 9u);  // two columns and two header files

    for (std::size_t failing = 0; failing <= operations.size(); ++failing) {
        const bool fullDisk = failing == operations.size();
        SCOPED_TRACE(fullDisk ? std::string("full disk")
                              : std::to_string(static_cast<int>(operations[failing].first)) + " of " +
                                    operations[failing].second);
        ASSERT_NO_FATAL_FAILURE(Restore(folder, saved));
        errors.clear();
        bool reported = false;
        if (fullDisk) {
            FullDisk full;
            reported = !Pass(2);
        } else {
            std::size_t seen = 0;
            SetFileWriteFault([&](FileWriteStep step, const fs::path&) {
                if (step != FileWriteStep::Write && step != FileWriteStep::Flush &&
                    step != FileWriteStep::Rename)
                    return false;
                return seen++ == failing;
            });
            reported = !Pass(2);
            SetFileWriteFault(nullptr);
        }
        // The failure is told: by the pass, or, for the backup header, in the log.
        EXPECT_TRUE(reported || errors.find("Cant save secondary") != std::string::npos) << errors;
        EXPECT_FALSE(errors.empty());
        // Every file is the one saved before or the one this pass meant to write, whole (a region, which
        // takes its columns one by one, may hold some of each); nothing else is left, and only a backup
        // header that could not be renewed is gone.
        for (const auto& [name, bytes] : Snapshot(folder)) {
            const bool old = saved.contains(name) && saved.at(name) == bytes;
            const bool renewed = next.contains(name) && next.at(name) == bytes;
            bool region = false;
            if (name.starts_with("r.") && next.contains(name)) {
                try {
                    region = !nbt::Read(GZipHelper::Uncompressed(bytes, 1 << 26))
                                  .root.AsCompound()
                                  ->entries.empty();
                } catch (const DataError&) {
                }
            }
            EXPECT_TRUE(old || renewed || region) << name;
        }
        for (const auto& [name, bytes] : saved) {
            if (name != "level_buff" && name != "level_buff.sha256") {
                EXPECT_TRUE(fs::exists(folder / name)) << name;
            }
        }
        // The world opens as saved: each column and the header as the last write that reached the disk.
        const auto [tick, rounds] = Open();
        EXPECT_TRUE(tick == 1000 || tick == 2000) << tick;
        for (int round : rounds) EXPECT_TRUE(round == 1 || round == 2) << round;
        if (fullDisk) {
            EXPECT_EQ(Snapshot(folder), saved);
            EXPECT_EQ(tick, 1000);
        }
    }
}

/// The renames of a save, in the order they happen, from whichever thread makes them.
class PassRenames {
  public:
    PassRenames() {
        SetFileWriteFault([this](FileWriteStep step, const fs::path& path) {
            std::lock_guard lock(_lock);
            const std::string name = path.filename().string();
            if (step == FileWriteStep::Rename) _names.push_back(name);
            return _failColumns && step == FileWriteStep::Rename && !name.starts_with("level");
        });
    }
    ~PassRenames() { SetFileWriteFault(nullptr); }
    std::vector<std::string> Names() {
        std::lock_guard lock(_lock);
        return _names;
    }
    void FailColumns(bool fail = true) {
        std::lock_guard lock(_lock);
        _names.clear();
        _failColumns = fail;
    }

  private:
    std::mutex _lock;
    std::vector<std::string> _names;
    bool _failColumns = false;
};

TEST_F(SavePassFaultTest, APeriodicPassPutsItsHeaderInPlaceOnlyOnceEveryColumnOfItIsOnDisk) {
    for (const Storage& storage : kStorages) {
        SCOPED_TRACE(storage.name);
        StorageSwitches switches(storage);
        fs::remove_all(folder);
        errors.clear();
        SaveManager saves(folder);
        saves.OpenWorld("World", 77);
        w.Write(3, 50, 3, Stone());
        w.Write(20, 50, 3, Stone());
        PassRenames renames;
        saves.SavePeriodically(w.world, SaveManager::kSavePeriodTicks);
        ASSERT_TRUE(WaitFor([&] {
            const auto names = renames.Names();
            return std::count(names.begin(), names.end(), "level.sha256") == 1;
        }));
        const auto names = renames.Names();
        const auto firstHeader = std::find_if(names.begin(), names.end(),
                                              [](const std::string& n) { return n.starts_with("level"); });
        const auto lastColumn = std::find_if(names.rbegin(), names.rend(), [](const std::string& n) {
                                    return !n.starts_with("level");
                                }).base();
        ASSERT_NE(lastColumn, names.begin()) << "no column was written";
        EXPECT_LE(lastColumn - names.begin(), firstHeader - names.begin())
            << "a header file went in place before a column of its pass";

        // A column that cannot be written keeps the header back with the land it was saved with.
        renames.FailColumns();
        w.Write(3, 51, 3, Stone());
        saves.Game().WorldData.RandomSeed = 78;
        saves.SaveNow(w.world, 2 * SaveManager::kSavePeriodTicks);
        ASSERT_TRUE(WaitFor([&] { return Logged("the header waits"); }));
        saves.StopSaving();
        const auto failedPass = renames.Names();
        EXPECT_EQ(std::count_if(failedPass.begin(), failedPass.end(),
                                [](const std::string& n) { return n.starts_with("level"); }),
                  0);
        GameData stored;
        WorldSerializer reader;
        ASSERT_EQ(reader.Deserialize(folder, "World", stored).status, HeaderRead::Status::Read);
        EXPECT_EQ(stored.WorldData.Time, SaveManager::kSavePeriodTicks);
        EXPECT_EQ(stored.WorldData.RandomSeed, 77);
    }
}

TEST_F(SavePassFaultTest, LeavingPutsTheHeaderInPlaceAfterItsColumnsAndHoldsItBackWhileOneIsNotOnDisk) {
    auto storedSeed = [&] {
        GameData game;
        WorldSerializer reader;
        return reader.Deserialize(folder, "World", game).status == HeaderRead::Status::Read
                   ? game.WorldData.RandomSeed
                   : std::int64_t{-1};
    };
    auto headerFiles = [](const std::vector<std::string>& names) {
        return std::count_if(names.begin(), names.end(),
                             [](const std::string& n) { return n.starts_with("level"); });
    };
    for (const Storage& storage : kStorages) {
        SCOPED_TRACE(storage.name);
        StorageSwitches switches(storage);
        fs::remove_all(folder);
        SaveManager saves(folder);
        saves.OpenWorld("World", 77);
        w.Write(3, 50, 3, Stone());
        w.Write(20, 50, 3, Stone());
        saves.Game().WorldData.RandomSeed = 78;
        PassRenames renames;

        // The columns cannot be written: the header stays with the land it was saved with.
        renames.FailColumns();
        const SaveManager::LeavingSave held = saves.SaveOnLeaving(w.world);
        EXPECT_GT(held.unsavedColumns, 0);
        EXPECT_FALSE(held.headerSaved);
        EXPECT_EQ(headerFiles(renames.Names()), 0);
        EXPECT_EQ(storedSeed(), 77);

        // Once the disk takes them, leaving writes them and then the header.
        renames.FailColumns(false);
        const SaveManager::LeavingSave whole = saves.SaveOnLeaving(w.world);
        EXPECT_EQ(whole.unsavedColumns, 0);
        EXPECT_TRUE(whole.headerSaved);
        const auto names = renames.Names();
        ASSERT_GE(headerFiles(names), 2);
        const auto firstHeader = std::find_if(names.begin(), names.end(),
                                              [](const std::string& n) { return n.starts_with("level"); });
        EXPECT_GE(firstHeader - names.begin(), 1) << "no column went before the header";
        EXPECT_TRUE(std::none_of(firstHeader, names.end(), [](const std::string& n) {
            return !n.starts_with("level");
        })) << "a column went in place after the header that speaks for it";
        EXPECT_EQ(storedSeed(), 78);
    }
}

TEST_F(SavePassFaultTest, AColumnSavedOnItsOwnWhoseWriteFailedKeepsTheHeaderBackUntilItIsOnDisk) {
    SaveManager saves(folder);
    saves.OpenWorld("World", 77);
    for (Chunk* chunk : w.world.GetAllChunks()) chunk->TakeChanged();
    auto stored = [&] {
        GameData game;
        WorldSerializer reader;
        return reader.Deserialize(folder, "World", game).status == HeaderRead::Status::Read
                   ? game.WorldData.Time
                   : std::int64_t{-1};
    };
    // A column leaves the window and is saved on its way out; its write fails, and it is gone.
    SetFileWriteFault([](FileWriteStep step, const fs::path& path) {
        return step == FileWriteStep::Rename && !path.filename().string().starts_with("level");
    });
    Chunk& leaving = w.At(3, 3);
    w.Write(3, 50, 3, Stone());
    saves.SaveIfChanged(leaving, 100);
    w.world.Unregister(leaving);
    w.world.ReturnChunk(leaving);

    saves.SaveNow(w.world, SaveManager::kSavePeriodTicks);
    ASSERT_TRUE(WaitFor([&] { return Logged("the header waits for them"); }));
    EXPECT_EQ(stored(), SaveManager::kNewWorldTime);

    // Once the disk takes it again, the next pass writes the column and then the header.
    SetFileWriteFault(nullptr);
    saves.SaveNow(w.world, 2 * SaveManager::kSavePeriodTicks);
    ASSERT_TRUE(WaitFor([&] { return stored() == 2 * SaveManager::kSavePeriodTicks; }));
    saves.StopSaving();
    ChunkSerializer reader(folder);
    EXPECT_TRUE(reader.IsSaved(Chunk2i(0, 0, DimensionType::Upper)));
}

TEST_F(SavePassFaultTest, AskedSavesAnswerOnTheMainThreadOnceTheirPassIsOverEvenWhenOneTakesAnothersPlace) {
    ThreadProcessor::Instance().StarPool();  // the main thread's queue takes the answers
    SaveManager saves(folder);
    saves.OpenWorld("World", 77);
    // The first pass is held at its first write while two more are asked for: the third takes the
    // second's place and answers for both.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    SetFileWriteFault([&](FileWriteStep, const fs::path&) {
        held = true;
        release.wait(false);
        return false;
    });
    std::vector<int> answered;
    w.Write(3, 50, 3, Stone());
    saves.SaveNow(w.world, 200, [&] { answered.push_back(1); });
    ASSERT_TRUE(WaitFor([&] { return held.load(); }));
    saves.SaveNow(w.world, 400, [&] { answered.push_back(2); });
    saves.SaveNow(w.world, 600, [&] { answered.push_back(3); });
    ThreadProcessor::Instance().RunMainThreadQueue(0);
    EXPECT_TRUE(answered.empty()) << "answered before the pass was over";
    release = true;
    release.notify_all();
    ASSERT_TRUE(WaitFor([&] {
        ThreadProcessor::Instance().RunMainThreadQueue(0);
        return answered.size() == 3;
    }));
    EXPECT_EQ(answered, (std::vector<int>{1, 2, 3}));
    saves.StopSaving();
    GameData stored;
    WorldSerializer reader;
    ASSERT_EQ(reader.Deserialize(folder, "World", stored).status, HeaderRead::Status::Read);
    EXPECT_EQ(stored.WorldData.Time, 600) << "the pass that answered last wrote its header";
    ThreadProcessor::Instance().StopPool();
}

}  // namespace
}  // namespace SavePassFaultCases
}  // namespace vm::test
