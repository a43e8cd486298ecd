#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "core/threading/ThreadProcessor.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"

namespace vm::test {
namespace {

using Columns = std::set<std::pair<int, int>>;

Columns Square(Vector2i centre, int size) {
    Columns columns;
    const int s = 16 * ((size - 1) / 2);
    for (int x = centre.x - s; x <= centre.x + s; x += 16)
        for (int z = centre.z - s; z <= centre.z + s; z += 16) columns.insert({x, z});
    return columns;
}

Columns Union(Columns a, const Columns& b) {
    a.insert(b.begin(), b.end());
    return a;
}

/// A host's streamer over a flat world with nothing stored, followed by hand a tick at a time.
class GeneratorServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        threads.StarPool();
        generator.Init();
        generator.SetDropNotice([this](const std::string& id, const Vector2i& pos) {
            drops[id].insert({pos.x, pos.z});
            ++dropCount[id];
        });
        generator.OnWorldPreGenerationFinished({});
    }
    void TearDown() override { threads.AbortPool(); }

    void Settle() {
        while (!threads.AllThreadsIsClear()) {
            threads.RunMainThreadQueue(0.0);
            std::this_thread::yield();
        }
    }
    /// Follows the players, then ticks until every request and removal is served.
    void Follow(const std::vector<StreamingView>& players) {
        generator.FollowPlayers(players);
        Settle();
        while (generator.PendingBuilds() + generator.PendingRemovals() > 0) {
            generator.FollowPlayers(players);
            generator.OnTick(++tick);
            Settle();
        }
    }
    Columns Loaded() const {
        Columns columns;
        for (const Chunk* chunk : world.GetAllChunks())
            columns.insert({chunk->Origin().x, chunk->Origin().z});
        return columns;
    }
    static StreamingView Player(const std::string& id, Vector2i at, int size = 5) {
        StreamingView view{at, size, DimensionType::Upper};
        view.PlayerId = id;
        return view;
    }

    ThreadProcessor threads;
    World world{threads};
    GeneratorServer generator{world, threads};
    std::map<std::string, Columns> drops;
    std::map<std::string, int> dropCount;
    int64_t tick = 0;
};

TEST_F(GeneratorServerTest, AHostWithNoPlayerLoadsNothingAndEachPlayerGetsItsWindow) {
    Follow({});
    EXPECT_TRUE(Loaded().empty());
    StreamingView a = Player("a", {0, 0}), b = Player("b", {64, 0});
    Follow({a, b});
    EXPECT_EQ(Loaded(), Union(Square({0, 0}, 5), Square({64, 0}, 5)));  // 45: one line is shared
    EXPECT_TRUE(drops.empty());
    ASSERT_EQ(generator.FollowedWindows().size(), 2u);
    EXPECT_EQ(generator.FollowedWindows()[0].PlayerId, "a");
}

TEST_F(GeneratorServerTest, AColumnAnotherPlayerHoldsStaysWhileTheOneWhoLeftItIsToldToDropIt) {
    StreamingView a = Player("a", {0, 0}), b = Player("b", {64, 0});
    Follow({a, b});
    // b steps east: its trailing line x = 32 lies in a's window and stays; b is told to drop it.
    b.CurrentPosChunk = {80, 0};
    Follow({a, b});
    EXPECT_EQ(Loaded(), Union(Square({0, 0}, 5), Square({80, 0}, 5)));
    EXPECT_EQ(drops["b"], (Columns{{32, -32}, {32, -16}, {32, 0}, {32, 16}, {32, 32}}));
    EXPECT_TRUE(drops["a"].empty());
    // a steps west: its line x = 32 is no one's now and goes.
    a.CurrentPosChunk = {-16, 0};
    Follow({a, b});
    EXPECT_EQ(Loaded(), Union(Square({-16, 0}, 5), Square({80, 0}, 5)));
    EXPECT_EQ(drops["a"].size(), 5u);
}

TEST_F(GeneratorServerTest, ALeavingPlayersColumnsGoUnlessAnotherHoldsThem) {
    StreamingView a = Player("a", {0, 0}), b = Player("b", {64, 0});
    Follow({a, b});
    Follow({b});
    EXPECT_EQ(Loaded(), Square({64, 0}, 5));
    EXPECT_TRUE(drops["a"].empty());  // nobody is left to tell
    Follow({});
    EXPECT_TRUE(Loaded().empty());
}

TEST_F(GeneratorServerTest, AJumpOrANewViewDistanceRebuildsTheWindow) {
    StreamingView a = Player("a", {0, 0});
    Follow({a});
    a.WorldSize = 3;
    Follow({a});
    EXPECT_EQ(Loaded(), Square({0, 0}, 3));
    a.WorldSize = 7;
    Follow({a});
    EXPECT_EQ(Loaded(), Square({0, 0}, 7));
    // A respawn far away: the old window goes whole and the new one comes.
    a.CurrentPosChunk = {800, -800};
    Follow({a});
    EXPECT_EQ(Loaded(), Square({800, -800}, 7));
    EXPECT_EQ(dropCount["a"], 16 + 49);  // the ring left at size 3, then the whole window of 7
}

}  // namespace
}  // namespace vm::test
