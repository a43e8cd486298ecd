#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "world/WorldFixture.h"
#include "world/light/LightController.h"

namespace vm::test {
namespace {

/// Chooses a performance setting for one test and restores the default afterwards.
class PerformanceScope {
  public:
    explicit PerformanceScope(int performance) { LightController::SetPerformance(performance); }
    ~PerformanceScope() { LightController::SetPerformance(LightController::PerformanceHigh); }
};

BlockData FlatGround(int /*x*/, int y, int /*z*/) {
    return y < 64 ? Stone() : BlockDatas::AirBlock;
}

TEST(LightTest, TorchGivesFourteenLessOnePerStepAcrossChunkBorders) {
    for (int performance : {LightController::PerformanceMedium, LightController::PerformanceHigh}) {
        PerformanceScope scope(performance);
        WorldFixture w(FlatGround);
        w.LightAll();
        w.Write(14, 70, 8, Torch());
        w.Settle();
        for (int n = 0; n <= 13; ++n) {
            EXPECT_EQ(w.Light(14 + n, 70, 8).BlockLight(), 14 - n) << "east, step " << n;
            EXPECT_EQ(w.Light(14 - n, 70, 8).BlockLight(), 14 - n) << "west, step " << n;
            EXPECT_EQ(w.Light(14, 70 - std::min(n, 5), 8 + n - std::min(n, 5)).BlockLight(), 14 - n)
                << "down and north, step " << n;
        }
        EXPECT_EQ(w.Light(14 + 14, 70, 8).BlockLight(), 0);
    }
}

TEST(LightTest, DiggingATorchOutTakesItsLightAwayBeyondTheRecomputedBorder) {
    WorldFixture w(FlatGround);
    w.LightAll();
    w.Write(14, 70, 8, Torch());
    w.Settle();
    ASSERT_EQ(w.Light(27, 70, 8).BlockLight(), 1);  // 12 columns beyond the chunk: past its light border
    w.Write(14, 70, 8, BlockDatas::AirBlock);
    w.Settle();
    for (int x = -16; x < 32; ++x) EXPECT_EQ(w.Light(x, 70, 8).BlockLight(), 0) << "x " << x;
}

TEST(LightTest, ARequestSupersededBeforeItRanStillClearsTheLightItTookAway) {
    WorldFixture w(FlatGround);
    w.LightAll();
    w.Write(14, 70, 8, Torch());
    w.Settle();
    w.Write(14, 70, 8, BlockDatas::AirBlock);  // never runs on its own:
    w.Write(2, 90, 2, Stone());                // this newer request supersedes it
    w.Settle();
    EXPECT_EQ(w.Light(26, 70, 8).BlockLight(), 0);
    EXPECT_EQ(w.Light(14, 70, 8).BlockLight(), 0);
}

TEST(LightTest, AnEditKeepsTheLightOfATorchBeyondTheRecomputedBorder) {
    WorldFixture w(FlatGround);
    w.LightAll();
    w.Write(-10, 70, 8, Torch());  // ten columns west of the centre chunk
    w.Settle();
    ASSERT_EQ(w.Light(2, 70, 8).BlockLight(), 2);
    w.Write(8, 100, 8, Stone());  // a run of the centre chunk clears and rebuilds its border columns
    w.Settle();
    EXPECT_EQ(w.Light(-4, 70, 8).BlockLight(), 8);
    EXPECT_EQ(w.Light(2, 70, 8).BlockLight(), 2);
}

TEST(LightTest, SkyLightUnderAnOverhangFallsBySkyStepPerCell) {
    struct Case {
        int performance;
        std::vector<int> expected;  // sky light at z = 8, 9, ... under the roof
    };
    const Case cases[] = {
        {LightController::PerformanceHigh, {13, 11, 9, 7, 5, 3, 1, 0}},
        {LightController::PerformanceMedium, {11, 7, 3, 0}},
    };
    for (const Case& c : cases) {
        PerformanceScope scope(c.performance);
        // Open sky for z < 8; a stone roof at y 70 over everything north of it.
        WorldFixture w(
            [](int, int y, int z) { return y < 64 || (y == 70 && z >= 8) ? Stone() : BlockDatas::AirBlock; });
        w.LightAll();
        EXPECT_EQ(w.Light(8, 66, 7).SkyLight(), 15);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(w.Light(8, 66, 8 + static_cast<int>(i)).SkyLight(), c.expected[i])
                << "performance " << c.performance << ", " << i + 1 << " cells in";
        }
        EXPECT_EQ(w.Light(8, 71, 20).SkyLight(), 15);  // the roof's top is open
        EXPECT_EQ(w.Light(8, 63, 4).SkyLight(), 0);    // no sky light enters the ground
    }
}

TEST(LightTest, SkyLightFallsThroughWhatItPassesAndATopCellShadesNothing) {
    struct Case {
        const char* what;
        BlockData shaft;            // fills the column at (8, 8) from y 90 to 99, walled by stone
        std::vector<int> expected;  // sky light at y 99, 98, ... down the shaft
    };
    const Case cases[] = {
        {"water", BlockDatas::WaterBlock, {13, 11, 9, 7, 5, 3, 1, 0, 0, 0}},
        {"leaves", BlockData(ItemId::Leaves, 0), {14, 13, 12, 11, 10, 9, 8, 7, 6, 5}},
        {"air", BlockDatas::AirBlock, {15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
    };
    for (const Case& c : cases) {
        WorldFixture w([&](int x, int y, int z) {
            if (x == 8 && z == 8 && y >= 90 && y < 100) return c.shaft;
            return y < 100 ? Stone() : BlockDatas::AirBlock;
        });
        w.LightAll();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const int y = 99 - static_cast<int>(i);
            EXPECT_EQ(w.Light(8, y, 8).SkyLight(), c.expected[i]) << c.what << " at y " << y;
        }
        EXPECT_EQ(w.Light(8, 89, 8).SkyLight(), 0) << c.what;  // the stone under the shaft
    }
    // An opaque block in the top layer leaves the open column under it in full sky; one lower down closes
    // the column, and only light from the sides reaches under it.
    WorldFixture w([](int x, int y, int z) {
        if (x == 8 && z == 8 && (y == 127 || y == 110)) return Stone();
        return y < 64 ? Stone() : BlockDatas::AirBlock;
    });
    w.LightAll();
    EXPECT_EQ(w.Light(8, 127, 8).SkyLight(), 0);
    EXPECT_EQ(w.Light(8, 126, 8).SkyLight(), 15);
    EXPECT_EQ(w.Light(8, 111, 8).SkyLight(), 15);
    EXPECT_EQ(w.Light(8, 109, 8).SkyLight(), 15 - LightController::SkyStep());
}

TEST(LightTest, ACellDugIntoAWallInDaylightIsLitFromTheOpenSideWhereverItLies) {
    struct Case {
        const char* what;
        int faceX;  // the wall fills x >= faceX (or x < faceX when `westWall`), up to y 79
        bool westWall;
        bool roofed;  // a stone roof at y 72 over the open ground in front of the wall
        int z;        // the hole's row
    };
    const Case cases[] = {
        {"a wall inside a column", 8, false, false, 8},
        {"a wall whose face is a column's first row", 16, false, false, 8},
        {"a wall whose face is a column's last row", 16, true, false, 8},
        {"a face on a column's border, at its corner row", 16, false, false, 0},
        {"a face on a column's border, at its far corner", 16, true, false, 15},
        {"a wall inside a column, under an overhang", 8, false, true, 8},
        {"a face on a column's border, under an overhang", 16, false, true, 8},
        {"a face on a column's last row, under an overhang", 16, true, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto wall = [c](int x, int y, int /*z*/) {
            const bool inWall = c.westWall ? x < c.faceX : x >= c.faceX;
            if (y < 64 || (inWall && y < 80)) return Stone();
            const bool inFront =
                c.westWall ? x >= c.faceX && x < c.faceX + 2 : x < c.faceX && x >= c.faceX - 2;
            if (c.roofed && y == 72 && inFront) return Stone();
            return BlockDatas::AirBlock;
        };
        WorldFixture w(wall);
        w.LightAll();
        const int front = c.westWall ? c.faceX : c.faceX - 1;  // open air against the face
        const int first = c.westWall ? c.faceX - 1 : c.faceX;  // the hole's cells, into the wall
        const int second = c.westWall ? c.faceX - 2 : c.faceX + 1;
        const int open = w.Light(front, 64, c.z).SkyLight();
        ASSERT_GT(open, 2 * LightController::SkyStep());
        // The player digs two cells high and two deep, one after the other.
        for (const int x : {first, second}) {
            w.Write(x, 64, c.z, BlockDatas::AirBlock);
            w.Settle();
            w.Write(x, 65, c.z, BlockDatas::AirBlock);
            w.Settle();
        }
        for (const int y : {64, 65}) {
            const int openHere = w.Light(front, y, c.z).SkyLight();
            EXPECT_EQ(w.Light(first, y, c.z).SkyLight(), openHere - LightController::SkyStep()) << "y " << y;
            EXPECT_EQ(w.Light(second, y, c.z).SkyLight(), openHere - 2 * LightController::SkyStep())
                << "y " << y;
        }
    }
}

TEST(LightTest, AnyBytesAsCellsCanBeLit) {
    std::mt19937_64 random(1234);
    WorldFixture w([&](int, int, int) { return BlockData::FromWord(random() & 0xFFFFFFFFFFFFull); });
    w.LightAll();
    for (int i = 0; i < 50; ++i) {
        const auto v = random();
        w.Write(static_cast<int>(v % 48) - 16, static_cast<int>((v >> 8) % 128),
                static_cast<int>((v >> 16) % 48) - 16, BlockData::FromWord(v >> 16));
    }
    w.Settle();
    for (Chunk* chunk : w.world.GetAllChunks()) EXPECT_TRUE(chunk->LightProcessor().IsReady());
}

TEST(LightTest, AChangedCellMarksItsChunkletsAndTheNeighboursFacingIt) {
    WorldFixture w(FlatGround);
    w.LightAll();
    Chunk& centre = w.At(0, 0);
    Chunk& east = w.At(16, 0);
    // Clear the marks the first light left behind.
    for (Chunk* c : w.world.GetAllChunks()) {
        for (int k = 0; k < 8; ++k) c->GetChunklet(k).TakeLightDirty();
    }
    w.Write(15, 80, 8, Torch());
    w.Settle();
    EXPECT_TRUE(centre.GetChunklet(5).IsLightDirty());
    EXPECT_TRUE(east.GetChunklet(5).IsLightDirty());
    EXPECT_TRUE(centre.GetChunklet(4).IsLightDirty());  // the light reaches down into chunklet 4
}

TEST(LightTest, AChangedCellMarksEveryChunkletWhoseMeshReadsItAcrossColumnAndChunkletBorders) {
    // One raised block on flat ground, its bottom on the first layer of chunklet 5: digging it lights
    // that one cell and nothing else. The ground's top faces around it, in chunklet 4 of whichever
    // columns they stand in, take their corners' light from it.
    struct Case {
        const char* what;
        int x, z;                      // the raised block, at y 80
        std::vector<Vector2i> marked;  // the columns whose chunklets 4 and 5 must refresh
    };
    const Case cases[] = {
        {"inside a column", 8, 8, {{0, 0}}},
        {"on a column's east face", 15, 8, {{0, 0}, {16, 0}}},
        {"on a column's west face", 0, 8, {{0, 0}, {-16, 0}}},
        {"in a column's north-east corner", 15, 15, {{0, 0}, {16, 0}, {0, 16}, {16, 16}}},
        {"in a column's south-west corner", 0, 0, {{0, 0}, {-16, 0}, {0, -16}, {-16, -16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldFixture w([&](int x, int y, int z) {
            return y < 80 || (y == 80 && x == c.x && z == c.z) ? Stone() : BlockDatas::AirBlock;
        });
        w.LightAll();
        for (Chunk* chunk : w.world.GetAllChunks()) {
            for (int k = 0; k < 8; ++k) chunk->GetChunklet(k).TakeLightDirty();
        }
        w.Write(c.x, 80, c.z, BlockDatas::AirBlock);
        w.Settle();
        ASSERT_EQ(w.Light(c.x, 80, c.z).SkyLight(), 15);
        for (Chunk* chunk : w.world.GetAllChunks()) {
            const Vector2i o = chunk->Origin();
            const bool reads = std::ranges::find(c.marked, o) != c.marked.end();
            for (int k = 0; k < 8; ++k) {
                EXPECT_EQ(chunk->GetChunklet(k).IsLightDirty(), reads && (k == 4 || k == 5))
                    << "column " << o.x << "," << o.z << " chunklet " << k;
            }
        }
    }
}

TEST(LightTest, AReusedChunkForgetsItsStoredLightAndStopsOldRuns) {
    WorldFixture w(FlatGround, 0);
    Chunk& c = w.At(0, 0);
    c.LightProcessor().SetIsLightPopulated(true);
    c.LightProcessor().SetDirty({1, 70, 1}, 0);
    const int32_t before = c.LightProcessor().Increment();
    w.world.Unregister(c);
    c.Dispose();
    EXPECT_FALSE(c.LightProcessor().IsLightPopulated());
    EXPECT_FALSE(c.LightProcessor().HasQueuedRequests());
    EXPECT_GT(c.LightProcessor().Increment(), before);  // a run numbered before it stops at its next check
    Chunk& again = w.world.TakeChunk(Chunk2i(64, 0, DimensionType::Upper));
    ASSERT_EQ(&again, &c);
    again.LightProcessor().UpdateSkyLight();
    EXPECT_TRUE(again.LightProcessor().HasQueuedRequests());  // the new column is lit, not taken as stored
}

TEST(LightTest, OnAHostLightRunsOnTheLightWorker) {
    WorldFixture w(FlatGround, 0);
    w.threads.StarPool();
    w.world.SetIsHost(true);
    Chunk& c = w.At(0, 0);
    c.LightProcessor().UpdateSkyLight();
    while (!w.threads.AllThreadsIsClear()) std::this_thread::yield();
    EXPECT_TRUE(c.LightProcessor().IsReady());
    EXPECT_EQ(c.GetLightData(3, 70, 3).SkyLight(), 15);
    EXPECT_EQ(c.GetLightData(3, 50, 3).SkyLight(), 0);
    w.threads.AbortPool();
}

TEST(LightTest, OnAHostTheMesherRunsNoLightOfItsOwn) {
    WorldFixture w(FlatGround, 0);
    w.world.SetIsHost(true);
    Chunk& c = w.At(0, 0);
    c.LightProcessor().UpdateSkyLight();  // the workers are stopped: the request waits in the queue
    c.LightProcessor().DoLight();         // as the mesher asks before it meshes a chunklet
    EXPECT_FALSE(c.LightProcessor().IsReady());
    EXPECT_TRUE(c.LightProcessor().HasQueuedRequests());
    w.world.SetIsHost(false);
    c.LightProcessor().DoLight();
    EXPECT_TRUE(c.LightProcessor().IsReady());
    EXPECT_EQ(c.GetLightData(3, 70, 3).SkyLight(), 15);
}

TEST(LightIntensityTest, FollowsTheCurveOfEachWorld) {
    const auto up = LightController::Intensity(15, 0, Direction::Up, DimensionType::Upper);
    EXPECT_EQ(up.Sky, 255);
    EXPECT_EQ(up.Block, 10);
    EXPECT_EQ(LightController::Intensity(0, 0, Direction::Down, DimensionType::Upper).Sky, 10);
    EXPECT_EQ(LightController::Intensity(0, 0, Direction::Down, DimensionType::Nether).Sky, 80);
    EXPECT_EQ(LightController::Intensity(15, 15, Direction::East, DimensionType::Upper).Sky, 190);
    EXPECT_EQ((LightController::RR{40, 255}.Actual(3.0f)), 51);
    EXPECT_EQ((LightController::RR{40, 255}.Actual(15.0f)), 255);
    EXPECT_EQ(LightData(0xF5).ToString(), "5-240");
}

TEST(LightIntensityTest, LowPerformanceShadesFacesFlat) {
    PerformanceScope scope(LightController::PerformanceLow);
    WorldFixture w(FlatGround, 0);
    const auto rr = LightController::GetLightIntensity(LightData(0x0F), Direction::North, {3, 64, 3},
                                                       &w.At(0, 0), {1, 0, 0}, {0, 0, 1});
    EXPECT_EQ(rr.Block, 0);
    EXPECT_EQ(rr.Sky, 220);
}

TEST(LightIntensityTest, StepsAndReachesFollowThePerformanceOfTheWorldBeingPlayed) {
    struct Case {
        int performance, skyStep, blockStep, skyRuby, blockRuby;
    };
    // The reach of a light is worked out with its step, so both follow a setting changed between worlds.
    for (const Case& c : {Case{LightController::PerformanceHigh, 2, 1, 8, 15},
                          Case{LightController::PerformanceMedium, 4, 1, 4, 15},
                          Case{LightController::PerformanceLow, 4, 2, 4, 8}}) {
        PerformanceScope scope(c.performance);
        EXPECT_EQ(LightController::SkyStep(), c.skyStep) << c.performance;
        EXPECT_EQ(LightController::BlockStep(), c.blockStep) << c.performance;
        EXPECT_EQ(LightController::SkyRuby(), c.skyRuby) << c.performance;
        EXPECT_EQ(LightController::BlockRuby(), c.blockRuby) << c.performance;
    }
}

}  // namespace
}  // namespace vm::test
