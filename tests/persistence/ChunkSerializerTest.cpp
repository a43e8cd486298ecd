#include <gtest/gtest.h>

#include "core/io/FileRead.h"
#include "engine/base/Log.h"
#include "native/StoreCoder.h"
#include "persistence/FullDisk.h"
#include "persistence/SaveManager.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "world/WorldFixture.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vm::test {
namespace {

namespace fs = std::filesystem;

BlockData Ground(int, int y, int) {
    return y < 40 ? Stone() : BlockDatas::AirBlock;
}

class ChunkSerializerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("vellmark-chunks-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::SetLogSink(
            [this](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    }
    void TearDown() override {
        engine::SetLogSink(nullptr);
        fs::remove_all(folder);
    }

    /// A fresh pooled chunk at the position, as the streamer hands one to the loader.
    Chunk& Fresh(WorldFixture& w, const Chunk2i& pos) { return w.world.TakeChunk(pos); }

    fs::path folder;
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
    chunk.SetBlock(0, 0, 0, BlockDatas::AirBlock, true);
    chunk.SetBiome(2, 9, 7);
    chunk.SetWaterHeight(33);
    chunk.SetBiomeInitedCounter(5);
    chunk.SetHasVillage(1);
    w.Settle();

    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(chunk, 1234));
    ASSERT_TRUE(serializer.IsChunkSaved(chunk.WorldPos()));
    EXPECT_LE(fs::file_size(serializer.StorePath(chunk.WorldPos())), store::kMaxStoreBytes);

    WorldFixture other(Ground, 3);  // a second world, so the loaded chunk is a different object
    Chunk& loaded = Fresh(other, Chunk2i(0, 0, DimensionType::Upper));
    ASSERT_TRUE(serializer.Deserialize(loaded));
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
    other.world.ReturnChunk(loaded);
}

TEST_F(ChunkSerializerTest, StoreFilesAreNamedByOriginAndWorld) {
    ChunkSerializer serializer(folder);
    EXPECT_EQ(serializer.StorePath(Chunk2i(16, -32, DimensionType::Nether)), folder / "cn.16.-32.rcs");
    EXPECT_EQ(serializer.StorePath(Chunk2i(-16, 48, DimensionType::Upper)), folder / "c.-16.48.rcs");
    EXPECT_FALSE(serializer.IsChunkSaved(Chunk2i(0, 0, DimensionType::Upper)));
}

TEST_F(ChunkSerializerTest, ADamagedStoreIsLoggedKeptAsideAndNotLoaded) {
    WorldFixture w(Ground, 0);
    Chunk& chunk = w.At(0, 0);
    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(chunk, 1));
    const fs::path path = serializer.StorePath(chunk.WorldPos());
    auto bytes = *ReadFileBytes(path, store::kMaxStoreBytes);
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

TEST_F(ChunkSerializerTest, AStoreOfAnotherColumnIsRefused) {
    WorldFixture w(Ground, 1);
    ChunkSerializer serializer(folder);
    ASSERT_TRUE(serializer.Serialize(w.At(16, 0), 1));
    fs::rename(serializer.StorePath(Chunk2i(16, 0, DimensionType::Upper)),
               serializer.StorePath(Chunk2i(32, 0, DimensionType::Upper)));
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
    for (const auto& step : failures) {
        SCOPED_TRACE(step ? static_cast<int>(*step) : -1);
        fs::remove_all(folder);
        log.clear();
        WorldFixture w(Ground, 0);
        Chunk& chunk = w.At(0, 0);
        ChunkSerializer serializer(folder);
        ASSERT_TRUE(serializer.Serialize(chunk, 1));
        chunk.SetBlock(1, 60, 1, Stone(), true);

        FileWriteResult failed;
        if (step) {
            SetFileWriteFault([&](FileWriteStep at, const fs::path&) { return at == *step; });
            failed = serializer.Serialize(chunk, 2);
            SetFileWriteFault(nullptr);
        } else {
            FullDisk full;
            failed = serializer.Serialize(chunk, 2);
        }

        EXPECT_FALSE(failed);
        EXPECT_NE(log.find("saving [0,0"), std::string::npos) << log;
        Chunk& before = Fresh(w, Chunk2i(0, 0, DimensionType::Upper));
        ASSERT_TRUE(serializer.Deserialize(before));
        EXPECT_EQ(before.GetBlock(1, 60, 1).GetItemId(), ItemId::Air);
        w.world.ReturnChunk(before);

        ASSERT_TRUE(serializer.Serialize(chunk, 3));
        Chunk& after = Fresh(w, Chunk2i(0, 0, DimensionType::Upper));
        ASSERT_TRUE(serializer.Deserialize(after));
        EXPECT_EQ(after.GetBlock(1, 60, 1).GetItemId(), ItemId::Stone);
        w.world.ReturnChunk(after);
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().extension(), ".rcs") << "left behind: " << entry.path();
    }
}

TEST_F(ChunkSerializerTest, APeriodicPassSavesChangedColumnsAndRetriesFailedOnes) {
    WorldFixture w(Ground, 1);
    SaveManager saves(folder);
    w.Write(3, 50, 3, Stone());
    w.Write(20, 50, 3, Stone());
    {
        FullDisk full;
        EXPECT_EQ(saves.SaveChangedChunks(w.world), 2);
    }
    EXPECT_TRUE(w.At(3, 3).IsChanged());  // still owed to the disk
    EXPECT_FALSE(saves.IsChunkSaved(Chunk2i(0, 0, DimensionType::Upper)));

    EXPECT_EQ(saves.SaveChangedChunks(w.world), 0);
    EXPECT_FALSE(w.At(3, 3).IsChanged());
    EXPECT_TRUE(saves.IsChunkSaved(Chunk2i(0, 0, DimensionType::Upper)));
    EXPECT_TRUE(saves.IsChunkSaved(Chunk2i(16, 0, DimensionType::Upper)));
    EXPECT_FALSE(saves.IsChunkSaved(Chunk2i(-16, 0, DimensionType::Upper)));  // untouched: regenerates
}

}  // namespace
}  // namespace vm::test
