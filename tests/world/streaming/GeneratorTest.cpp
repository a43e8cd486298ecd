#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "core/threading/ThreadProcessor.h"
#include "generation/GenerationFixture.h"
#include "native/SpawnFinder.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"

namespace vm::test {
namespace {

class GeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        threads.StarPool();
        generator.Init();
    }
    void TearDown() override { threads.AbortPool(); }

    // Waits until no worker is busy and the main-thread queue is empty.
    void Settle() {
        while (!threads.AllThreadsIsClear()) {
            threads.RunMainThreadQueue(0.0);
            std::this_thread::yield();
        }
    }

    // Ticks until every request is served; the largest number of columns loaded at once.
    size_t TickUntilDone() {
        size_t most = world.GetAllChunks().size();
        Settle();
        while (generator.PendingBuilds() + generator.PendingRemovals() > 0) {
            generator.OnTick(++tick);
            Settle();
            most = std::max(most, world.GetAllChunks().size());
        }
        return most;
    }

    void Step(int dx, int dz) {
        const Vector2i old = view.CurrentPosChunk;
        view.CurrentPosChunk = {old.x + 16 * dx, old.z + 16 * dz};
        generator.OnPlayerChunkChanged(view, old);
    }

    ThreadProcessor threads;
    World world{threads};
    GeneratorClientLocal generator{world, threads};
    StreamingView view{{0, 0}, 7, DimensionType::Upper};
    int64_t tick = 0;
};

TEST_F(GeneratorTest, TheWindowLoadsOneColumnPerTick) {
    generator.OnWorldPreGenerationFinished({view});
    Settle();
    ASSERT_EQ(generator.PendingBuilds(), 49u);
    for (size_t n = 1; n <= 5; ++n) {
        generator.OnTick(++tick);
        Settle();
        EXPECT_EQ(world.GetAllChunks().size(), n);
    }
    TickUntilDone();
    EXPECT_EQ(world.GetAllChunks().size(), 49u);
    EXPECT_NE(world.GetChunk(-48, -48), nullptr);
    EXPECT_NE(world.GetChunk(48, 48), nullptr);
    EXPECT_EQ(world.GetChunk(64, 0), nullptr);
    EXPECT_EQ(world.GetChunk(0, 0)->GetHeight(3, 3), 6);  // a flat world without a map source
}

TEST_F(GeneratorTest, AnOvalTurnedToTheHeadingAsksOnlyForColumnsNotLoaded) {
    generator.OnWorldPreGenerationFinished({});
    Settle();
    view.Heading = 0;  // the oval runs along z
    generator.BuildOval(view, {0, 0, 0});
    Settle();
    EXPECT_EQ(generator.PendingBuilds(), 17u);
    TickUntilDone();
    EXPECT_NE(world.GetChunk(0, 48), nullptr);
    EXPECT_NE(world.GetChunk(16, -32), nullptr);
    EXPECT_EQ(world.GetChunk(32, 0), nullptr);
    // Turned a quarter, it runs along x; the nine columns both ovals share are loaded already.
    view.Heading = 1.5707964f;
    generator.BuildOval(view, {0, 0, 0});
    Settle();
    EXPECT_EQ(generator.PendingBuilds(), 8u);
    TickUntilDone();
    EXPECT_NE(world.GetChunk(48, 0), nullptr);
    EXPECT_EQ(world.GetChunk(32, 32), nullptr);
}

TEST_F(GeneratorTest, NoColumnIsMadeBeforeTheWorldMapIsIn) {
    int mapsAsked = 0;
    generator.SetMapSource([&](const Chunk2i&) {
        ++mapsAsked;
        return GeneratedMaps{};
    });
    // The player registers and walks two columns while the map is still loading.
    generator.OnPlayerRegistered(view);
    Step(1, 0);
    Step(1, 0);
    generator.BuildWorld(view);
    Settle();
    for (int i = 0; i < 3; ++i) generator.OnTick(++tick);
    Settle();
    EXPECT_EQ(mapsAsked, 0);
    EXPECT_EQ(generator.PendingBuilds(), 0u);
    EXPECT_TRUE(world.GetAllChunks().empty());
    // Once it is in, the window is built around where the player stands then.
    generator.OnWorldPreGenerationFinished({view});
    TickUntilDone();
    EXPECT_EQ(mapsAsked, 49);
    EXPECT_EQ(world.GetAllChunks().size(), 49u);
    EXPECT_NE(world.GetChunk(32 + 48, 48), nullptr);
    EXPECT_EQ(world.GetChunk(-48, 0), nullptr);
}

TEST_F(GeneratorTest, InSinglePlayerTheThirdLineBehindTheWindowIsDropped) {
    generator.OnWorldPreGenerationFinished({view});
    TickUntilDone();
    for (int i = 0; i < 3; ++i) Step(1, 0);
    TickUntilDone();
    // The window now starts at x = 0: the two lines behind it stay, the third is gone (x = nx - s - 48).
    EXPECT_NE(world.GetChunk(-16, -48), nullptr);
    EXPECT_NE(world.GetChunk(-32, 48), nullptr);
    EXPECT_EQ(world.GetChunk(-48, 0), nullptr);
    Step(1, 0);
    TickUntilDone();
    EXPECT_EQ(world.GetChunk(-32, 0), nullptr);
    EXPECT_NE(world.GetChunk(-16, 0), nullptr);
    EXPECT_NE(world.GetChunk(112, 48), nullptr);  // the new leading line
}

TEST_F(GeneratorTest, WalkingToAndFroOverABorderReloadsNothing) {
    generator.OnWorldPreGenerationFinished({view});
    TickUntilDone();
    Step(1, 0);
    TickUntilDone();
    const size_t loaded = world.GetAllChunks().size();
    const size_t objects = world.ChunkObjectCount();
    for (int i = 0; i < 4; ++i) {
        Step(-1, 0);
        TickUntilDone();
        Step(1, 0);
        TickUntilDone();
    }
    EXPECT_EQ(world.GetAllChunks().size(), loaded);
    EXPECT_EQ(world.ChunkObjectCount(), objects);
}

TEST_F(GeneratorTest, WalkingKeepsABoundedNumberOfColumns) {
    generator.OnWorldPreGenerationFinished({view});
    size_t most = TickUntilDone();
    // Straight walks: the window and the two lines kept behind it, on both axes after a turn.
    for (const auto& [dx, dz] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) {
        for (int i = 0; i < 5; ++i) {
            Step(dx, dz);
            most = std::max(most, TickUntilDone());
        }
    }
    RecordProperty("most_loaded_straight", static_cast<int>(most));
    EXPECT_LE(most, 9u * 9u + 9u);  // 83 measured: a new line lands before the old one is gone
    // Diagonal loops: whatever one loop leaves loaded, the next leaves the same.
    std::vector<size_t> after;
    for (int loop = 0; loop < 3; ++loop) {
        for (const auto& [dx, dz] : {std::pair{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}) {
            for (int i = 0; i < 5; ++i) {
                Step(dx, dz);
                most = std::max(most, TickUntilDone());
            }
        }
        after.push_back(world.GetAllChunks().size());
    }
    RecordProperty("most_loaded", static_cast<int>(most));
    EXPECT_EQ(after[1], after[0]);
    EXPECT_EQ(after[2], after[0]);
    EXPECT_LE(most, 13u * 13u);
}

TEST_F(GeneratorTest, WalkingOnWithoutPauseLeavesNoColumnsBehind) {
    generator.OnWorldPreGenerationFinished({view});
    TickUntilDone();
    // A step asks for 7 columns and names 11 for removal, 4 of which were never loaded: eight ticks a step
    // keep up only if those empty places take no tick of their own.
    for (int i = 0; i < 30; ++i) {
        Step(1, 0);
        for (int t = 0; t < 8; ++t) {
            Settle();
            generator.OnTick(++tick);
        }
    }
    Settle();
    EXPECT_LE(generator.PendingRemovals(), 11u);
    EXPECT_LE(world.GetAllChunks().size(), 7u * (7 + 2 + 2));
    EXPECT_EQ(world.GetChunk(30 * 16 - 6 * 16, 0), nullptr);  // six lines behind the player: gone
}

TEST_F(GeneratorTest, AStoredColumnThatFailsToLoadIsGeneratedBehindEveryEarlierRequest) {
    int loads = 0;
    generator.SetChunkStore([](const Chunk2i& pos) { return pos.Pos == Vector2i(0, 0); },
                            [&](Chunk&, const ChunkData& request) {
                                ++loads;
                                EXPECT_TRUE(request.Saved);
                                return false;  // the stored bytes do not decode
                            });
    view.WorldSize = 3;
    generator.OnWorldPreGenerationFinished({view});
    Settle();
    ASSERT_EQ(generator.PendingBuilds(), 9u);
    // The centre is the fifth request (x outer, z inner); it fails and joins the back of the queue.
    for (int t = 1; t <= 9; ++t) {
        generator.OnTick(++tick);
        Settle();
        EXPECT_EQ(world.GetChunk(0, 0), nullptr) << "tick " << t;
    }
    EXPECT_EQ(world.GetAllChunks().size(), 8u);
    generator.OnTick(++tick);
    Settle();
    ASSERT_NE(world.GetChunk(0, 0), nullptr);
    EXPECT_EQ(world.GetChunk(0, 0)->GetHeight(5, 5), 6);  // made from the (flat) maps
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(generator.PendingBuilds(), 0u);
}

TEST_F(GeneratorTest, ANewRenderDistanceLoadsWhatIsMissingAndAShorterOneDropsWhatLiesOutside) {
    generator.OnWorldPreGenerationFinished({view});
    TickUntilDone();
    ASSERT_EQ(world.GetAllChunks().size(), 49u);
    StreamingView smaller = view;
    smaller.WorldSize = 5;
    generator.RebuildWorld(smaller, false);
    Settle();
    EXPECT_EQ(generator.PendingBuilds(), 0u);  // every column of the smaller window is loaded already
    EXPECT_EQ(generator.PendingRemovals(), 24u);
    generator.OnTick(++tick);
    Settle();
    EXPECT_EQ(world.GetAllChunks().size(), 48u);  // one removal a tick
    TickUntilDone();
    EXPECT_EQ(world.GetAllChunks().size(), 25u);
    for (Chunk* chunk : world.GetAllChunks()) EXPECT_TRUE(smaller.Holds(chunk->Origin()));
    // Growing again asks for the missing ring and removes nothing.
    generator.RebuildWorld(view, true);
    Settle();
    EXPECT_EQ(generator.PendingRemovals(), 0u);
    EXPECT_EQ(generator.PendingBuilds(), 24u);
    TickUntilDone();
    EXPECT_EQ(world.GetAllChunks().size(), 49u);
}

TEST_F(GeneratorTest, GeneratedColumnsArePopulatedLitAndAroundASpawnOnLand) {
    const auto generation = gen::testing::MakeWorld(20240611);
    world.SetGeneration(generation.get());
    const Vector3i spawn = NewWorldSpawnPosition(*generation);
    EXPECT_EQ(spawn.y, 126);
    view.CurrentPosChunk = {spawn.x & ~15, spawn.z & ~15};
    view.WorldSize = 3;
    generator.OnWorldPreGenerationFinished({view});
    TickUntilDone();
    Chunk& centre = *world.GetChunk(spawn.x, spawn.z);
    EXPECT_TRUE(centre.IsBiomeInited());
    EXPECT_TRUE(centre.RenderMeshInProgress());  // its light and meshes were asked for
    const int ground = centre.GetHeight(spawn.x & 15, spawn.z & 15);
    EXPECT_GT(ground, 53);
    EXPECT_NE(centre.GetBlock(spawn.x & 15, ground, spawn.z & 15).GetItemId(), ItemId::Flowing_Water);
    centre.LightProcessor().DoLight();
    EXPECT_EQ(centre.GetLightData(spawn.x & 15, ground + 1, spawn.z & 15).SkyLight(), 15);
}

}  // namespace
}  // namespace vm::test
