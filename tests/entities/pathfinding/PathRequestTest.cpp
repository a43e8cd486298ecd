/*
 * Checks that path requests made from the main thread are worked out by pool threads and answered
 * later through the main-thread queue. Requests owns the world, the random source and the guard,
 * and hands them to each call as a context. A handler runs when the queue is pumped, which is why
 * tests look at their results after Deliver, and why some first assert that nothing has arrived
 * yet. The guard's alive flag decides whether an answer may still reach its owner. Some tests
 * compare an answer with the synchronous search on the same world.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "core/RandomManager.h"
#include "entities/pathfinding/LeePathfinder.h"
#include "entities/pathfinding/Pathfinder.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace PathRequestCases {
namespace {

constexpr int kGround = 10;  // the first cell above the stone

/// Flat stone with running workers, a random source and a guard, as the registry hands them out.
struct Requests {
    WorldFixture fixture{[](int, int y, int) { return y < kGround ? Stone() : BlockDatas::AirBlock; }, 1};
    // A fixed seed gives the same sequence of random numbers in each run.
    RandomManager random = RandomManager::WithSeed(7);
    std::shared_ptr<PathWorkGuard> guard = std::make_shared<PathWorkGuard>();

    // Height maps are rebuilt before the pool starts, so no worker is running while the chunks are
    // being changed.
    Requests() {
        for (Chunk* chunk : fixture.world.GetAllChunks()) chunk->RecalculateHeightMap();
        fixture.threads.StarPool();
    }
    // The body runs before the members are destroyed, so the pool is told to abort while the world
    // and the random source its tasks use still exist.
    ~Requests() { fixture.threads.AbortPool(); }
    PathContext Context() { return {&fixture.world, &random, guard}; }
    /// Until the workers and the main-thread queue are idle.
    void Deliver() {
        // A worker that finishes posts its answer to the main-thread queue, so one pump is not
        // enough: the loop pumps and yields until both sides are empty. Handlers run inside this
        // call, on the calling thread.
        while (!fixture.threads.AllThreadsIsClear()) {
            fixture.threads.RunMainThreadQueue(0);
            std::this_thread::yield();
        }
    }
};

// A walker is two cells high and climbs one cell a step; a fish is one cell high with a step of
// 100, so it can change height freely. Requests that pick their own goal pass an empty end.
PathfindingSettings Body(Vector3i start, Vector3i end, bool fish = false) {
    PathfindingSettings s;
    s.Start = start;
    s.End = end;
    s.Height = fish ? 1 : 2;
    s.Width = 1;
    s.StepUp = fish ? 100 : 1;
    s.MaxAllowedPenalty = 1;
    s.IsFish = fish;
    return s;
}

TEST(PathRequestTest, AnswersComeOnceEachOnTheMainThreadAndNeverInsideTheCall) {
    Requests r;
    std::vector<std::vector<Vector3i>> answers;
    std::vector<bool> onMain;
    // The handler writes to locals without a lock, which is sound only because it runs on the
    // thread that reads them; onMain records that for each answer.
    auto handler = [&](std::vector<Vector3i> path) {
        answers.push_back(std::move(path));
        onMain.push_back(r.fixture.threads.IsMainThread());
    };
    // A wall across the second route: it goes round it, one column a step; the first one is straight.
    for (int z = -3; z <= 3; ++z)
        r.fixture.Write(3, kGround, z, Stone()), r.fixture.Write(3, kGround + 1, z, Stone());
    // This goal at x = 2 lies before the wall at x = 3, so the answer is just the two end points.
    // The next goal, x = 6, lies behind it: 6 columns across plus 4 out to z = 4 or -4 and 4 back
    // make 15 entries at the shortest.
    Pathfinder::GetPathAsync(r.Context(), Body({0, kGround, 0}, {2, kGround, 0}), handler);
    Pathfinder::GetPathAsync(r.Context(), Body({0, kGround, 0}, {6, kGround, 0}), handler);
    EXPECT_TRUE(answers.empty());
    r.Deliver();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
    EXPECT_EQ(answers[0], (std::vector<Vector3i>{{0, kGround, 0}, {2, kGround, 0}}));  // in the order asked
    const auto& around = answers[1];
    // More than two entries rules out the straight answer, which would cut through the wall.
    ASSERT_GT(around.size(), 2u);
    EXPECT_EQ(around.front(), Vector3i(0, kGround, 0));
    EXPECT_EQ(around.back(), Vector3i(6, kGround, 0));
    for (std::size_t i = 1; i < around.size(); ++i)
        EXPECT_EQ(std::abs(around[i].x - around[i - 1].x) + std::abs(around[i].z - around[i - 1].z), 1);
}

TEST(PathRequestTest, RequestsAreRecordedForTheDebugSummaryOnlyWhileRecording) {
    Requests r;
    int answers = 0;
    auto handler = [&](std::vector<Vector3i>) { ++answers; };
    auto created = [&](Vector3i, std::vector<Vector3i>, bool) { ++answers; };
    // The count is shared by the whole process, so the test compares against its value at the
    // start instead of zero.
    const std::size_t before = LeePathfinder::DebugInfoCount();
    Pathfinder::GetPathAsync(r.Context(), Body({0, kGround, 0}, {4, kGround, 0}), handler);
    r.Deliver();
    EXPECT_EQ(LeePathfinder::DebugInfoCount(), before);

    LeePathfinder::SetDebugRecording(true);
    Pathfinder::GetPathAsync(r.Context(), Body({0, kGround, 0}, {4, kGround, 0}), handler);
    // Start and end are the same here because this request picks its goal itself. It is recorded
    // like a plain request, hence before + 2 below.
    Pathfinder::CreatePathAsync(r.Context(), Body({0, kGround, 0}, {0, kGround, 0}), created);
    r.Deliver();
    // Recording is static state, so it is switched off before the checks and does not leak into
    // later tests.
    LeePathfinder::SetDebugRecording(false);
    EXPECT_EQ(answers, 3);
    EXPECT_EQ(LeePathfinder::DebugInfoCount(), before + 2);
}

TEST(PathRequestTest, ASwimmersFreeStraightLineIsTakenByTheRequestButNotByTheSynchronousSearch) {
    Requests r;
    // A pool three cells deep.
    for (int x = -2; x <= 8; ++x)
        for (int z = -2; z <= 2; ++z)
            for (int y = kGround - 3; y < kGround; ++y)
                r.fixture.Write(x, y, z, BlockData(ItemId::Flowing_Water, 0));
    // The pool fills y 7 to 9, so the swimmer at y 8 has water above and below along the whole
    // line.
    const PathfindingSettings fish = Body({0, kGround - 2, 0}, {6, kGround - 2, 0}, true);
    std::vector<Vector3i> answer;
    Pathfinder::GetPathAsync(r.Context(), fish,
                             [&](std::vector<Vector3i> path) { answer = std::move(path); });
    r.Deliver();
    EXPECT_EQ(answer, (std::vector<Vector3i>{fish.Start, fish.End}));
    // Seven entries are x = 0 to 6, against the two end points in the answer above.
    EXPECT_EQ(Pathfinder::GetPath(r.fixture.world, fish).size(), 7u);  // one entry a step
}

TEST(PathRequestTest, PickedGoalsLieNearAndHaveARouteAndNoWaterGivesTheStartAndNothing) {
    Requests r;
    for (int i = 0; i < 5; ++i) {
        const Vector3i start{3, kGround, 4};
        Vector3i goal;
        std::vector<Vector3i> path;
        // Starts out as the opposite of the expected flag, so a handler that never ran would fail
        // the check.
        bool water = true;
        Pathfinder::CreatePathAsync(
            r.Context(), Body(start, {}),
            [&](Vector3i g, std::vector<Vector3i> p, bool f) { goal = g, path = std::move(p), water = f; });
        r.Deliver();
        EXPECT_FALSE(water);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front(), start);
        EXPECT_EQ(goal.y, kGround);
        const int dx = goal.x - start.x, dz = goal.z - start.z;
        // Squared distances from 1 to 49 mean a goal at most 7 columns away and never in the
        // start's own column.
        EXPECT_LE(dx * dx + dz * dz, 49);
        EXPECT_GE(dx * dx + dz * dz, 1);
    }
    // All three results begin with wrong values, so the checks pass only if the handler overwrote
    // them.
    Vector3i goal{1, 1, 1};
    std::vector<Vector3i> path{{9, 9, 9}};
    bool water = false;
    const Vector3i start{3, kGround, 4};
    Pathfinder::CreateWaterPathAsync(
        r.Context(), Body(start, {}, true),
        [&](Vector3i g, std::vector<Vector3i> p, bool f) { goal = g, path = std::move(p), water = f; });
    r.Deliver();
    EXPECT_EQ(goal, start);
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(water);
    EXPECT_EQ(Pathfinder::GetRandomNearFishTarget(r.fixture.world, r.random, start), start);
    // From a column that is not loaded nothing can be picked.
    EXPECT_EQ(Pathfinder::GetRandomNearTarget(r.fixture.world, r.random, {400, kGround, 0}),
              Vector3i(400, kGround, 0));
}

TEST(PathRequestTest, VolumetricRequestsAnswerOnTheMainThreadWithARouteAndANearGoal) {
    Requests r;
    // A wall across the way: the volumetric search has no straight shortcut and goes round it.
    for (int z = -3; z <= 3; ++z)
        r.fixture.Write(3, kGround, z, Stone()), r.fixture.Write(3, kGround + 1, z, Stone());
    const PathfindingSettings across = Body({0, kGround, 0}, {6, kGround, 0});
    std::vector<std::vector<Vector3i>> answers;
    Pathfinder3D::GetPathAsync(r.Context(), across, [&](std::vector<Vector3i> path) {
        EXPECT_TRUE(r.fixture.threads.IsMainThread());
        answers.push_back(std::move(path));
    });
    Vector3i goal;
    std::vector<Vector3i> toGoal;
    int created = 0;
    // At z = 5 the start is clear of the wall, which ends at z = 3.
    const Vector3i start{0, kGround, 5};
    Pathfinder3D::CreatePathAsync(r.Context(), Body(start, {}), [&](Vector3i g, std::vector<Vector3i> p) {
        goal = g, toGoal = std::move(p), ++created;
    });
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(created, 0);
    r.Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], Pathfinder3D::GetPath(r.fixture.world, across));
    // A straight walk from x = 0 to 6 has 7 entries, so a longer one proves the detour.
    ASSERT_GT(answers[0].size(), 7u);
    EXPECT_EQ(answers[0].back(), across.End);
    ASSERT_EQ(created, 1);
    ASSERT_FALSE(toGoal.empty());
    EXPECT_EQ(toGoal.front(), start);
    EXPECT_EQ(toGoal.back(), goal);
    const int dx = goal.x - start.x, dz = goal.z - start.z;
    EXPECT_LE(dx * dx + dz * dz, 49);
    EXPECT_GE(dx * dx + dz * dz, 1);
}

// Covers both moments the owner can go: the first answer is already queued but not yet run when
// the flag drops, and the second request is made afterwards. Deliver then pumps everything, and
// neither handler may run.
TEST(PathRequestTest, NoAnswerArrivesAfterTheOwnerOfTheRequestsHasGone) {
    Requests r;
    int answers = 0;
    Pathfinder::GetPathAsync(r.Context(), Body({0, kGround, 0}, {5, kGround, 0}),
                             [&](std::vector<Vector3i>) { ++answers; });
    while (r.fixture.threads.GetTaskCount(Priority::MainThread) == 0) std::this_thread::yield();
    {
        // The flag changes under the guard's own lock, and the block releases it before the next
        // request and before Deliver.
        std::lock_guard lock(r.guard->lock);
        r.guard->alive = false;
    }
    Pathfinder::GetPathAsync(r.Context(), Body({0, kGround, 0}, {5, kGround, 0}),
                             [&](std::vector<Vector3i>) { ++answers; });
    r.Deliver();
    EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace PathRequestCases
}  // namespace vm::test
