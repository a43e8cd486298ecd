#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "entities/pathfinding/Pathfinder.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace LeePathfinderCases {
namespace {

constexpr int kGround = 10;  // the first cell above the stone

/// Flat stone with whatever a test builds on it.
struct Ground {
    WorldFixture fixture{[](int, int y, int) { return y < kGround ? Stone() : BlockDatas::AirBlock; }, 1};
    void Put(int x, int y, int z, const BlockData& cell) { fixture.Write(x, y, z, cell); }
    void Wall(int x, int z0, int z1, int height) {
        for (int z = z0; z <= z1; ++z)
            for (int y = kGround; y < kGround + height; ++y) Put(x, y, z, Stone());
    }
};

PathfindingSettings Walker(Vector3i start, Vector3i end, int stepUp = 1, float maxPenalty = 0) {
    PathfindingSettings s;
    s.Start = start;
    s.End = end;
    s.Height = 2;
    s.Width = 1;
    s.StepUp = stepUp;
    s.MaxAllowedPenalty = maxPenalty;
    return s;
}

/// Each entry one column from the last, never diagonal.
void ExpectSteps(const std::vector<Vector3i>& path) {
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_EQ(std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].z - path[i - 1].z), 1) << i;
}

TEST(LeePathfinderTest, AWalkerGoesStraightWhenItCanAndAroundAWallWhenItCannot) {
    Ground g;
    const Vector3i start{0, kGround, 0}, end{8, kGround, 0};
    EXPECT_EQ(LeePathfinder::GetPath(g.fixture.world, Walker(start, end)),
              (std::vector<Vector3i>{start, end}));

    g.Wall(4, -3, 3, 2);
    const auto path = LeePathfinder::GetPath(g.fixture.world, Walker(start, end));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), start);
    EXPECT_EQ(path.back(), end);
    ExpectSteps(path);
    // Around the wall's end at z = +-4, both ways equally long: 8 across and 4 out and back.
    EXPECT_EQ(path.size(), 8u + 8u + 1u);
    for (const Vector3i& p : path) EXPECT_FALSE(p.x == 4 && std::abs(p.z) <= 3) << p.x << "," << p.z;

    // Walled in all round: nothing.
    g.Wall(7, -1, 1, 2);
    g.Wall(9, -1, 1, 2);
    g.Put(8, kGround, 1, Stone()), g.Put(8, kGround + 1, 1, Stone());
    g.Put(8, kGround, -1, Stone()), g.Put(8, kGround + 1, -1, Stone());
    EXPECT_TRUE(LeePathfinder::GetPath(g.fixture.world, Walker(start, end)).empty());
}

TEST(LeePathfinderTest, ClimbingIsOneCellAStepAndFallsCostBeyondTheSafeHeight) {
    Ground g;
    // One step up onto a block, then a two-cell ledge.
    g.Put(2, kGround, 0, Stone());
    Vector3i onto;
    EXPECT_TRUE(LeePathfinder::IsPassable(g.fixture.world, PathPoint{}, {2, kGround, 0}, 2, 1, 1, false,
                                          false, onto));
    EXPECT_EQ(onto, Vector3i(2, kGround + 1, 0));
    EXPECT_FALSE(LeePathfinder::IsPassable(g.fixture.world, PathPoint{}, {2, kGround, 0}, 2, 1, 0, false,
                                           false, onto));
    g.Put(2, kGround + 1, 0, Stone());
    EXPECT_FALSE(LeePathfinder::IsPassable(g.fixture.world, PathPoint{}, {2, kGround, 0}, 2, 1, 100, false,
                                           false, onto));

    // Drops of 3 are free, of 4 cost 1, of 5 cost 2 (safe height 3).
    struct Case {
        int drop;
        float penalty;
    };
    for (const Case c : {Case{3, 0}, Case{4, 1}, Case{5, -1}})
        EXPECT_EQ(LeePathfinder::GetPenalty(kGround + c.drop, kGround, 0, 3, 1), c.penalty) << c.drop;
    EXPECT_EQ(LeePathfinder::GetPenalty(kGround + 4, kGround, 1, 3, 1), -1) << "a second paid drop";
}

TEST(LeePathfinderTest, TheGroundSearchStopsAtTheFloorOrAtTheBottomOfTheWorld) {
    Ground g;
    EXPECT_EQ(LeePathfinder::GetGround(g.fixture.world, {3, kGround + 6, 3}, false), Vector3i(3, kGround, 3));
    // A trapdoor below is a floor to a walker, not to water.
    g.Put(3, kGround + 2, 3, BlockData(ItemId::Wooden_Trapdoor, 0, Direction::South, 1));
    EXPECT_EQ(LeePathfinder::GetGround(g.fixture.world, {3, kGround + 6, 3}, false).y, kGround + 3);
    // A column dug to the bottom, and one that is not loaded: the body comes to rest at y 0.
    for (int y = 0; y < kGround; ++y) g.Put(5, y, 5, BlockDatas::AirBlock);
    EXPECT_EQ(LeePathfinder::GetGround(g.fixture.world, {5, kGround, 5}, false).y, 0);
    EXPECT_EQ(LeePathfinder::GetGround(g.fixture.world, {500, kGround, 5}, false).y, 0);
}

std::vector<Vector3i> WaterWays(Ground& g, Vector3i from, int radius = 5) {
    PathfindingSettings s;
    s.Start = from;
    return Pathfinder::GetWaterDirections(
        g.fixture.world, s, {{from.x - radius, from.z - radius}, {from.x + radius, from.z + radius}});
}

TEST(LeePathfinderTest, WaterTurnsTowardTheNearestDropsAlongEveryShortestWay) {
    Ground g;
    const Vector3i source{0, kGround, 0};
    EXPECT_TRUE(WaterWays(g, source).empty()) << "flat ground: nowhere lower";

    // A hole next to the source: that side alone, at the hole's depth.
    g.Put(0, kGround - 1, 1, BlockDatas::AirBlock);
    EXPECT_EQ(WaterWays(g, source), (std::vector<Vector3i>{{0, kGround - 1, 1}}));
    g.Put(0, kGround - 1, 1, Stone());

    // Holes three away east and west: both first steps, in the holes' scan order (west first).
    g.Put(3, kGround - 1, 0, BlockDatas::AirBlock);
    g.Put(-3, kGround - 1, 0, BlockDatas::AirBlock);
    EXPECT_EQ(WaterWays(g, source), (std::vector<Vector3i>{{-1, kGround, 0}, {1, kGround, 0}}));
    g.Put(-3, kGround - 1, 0, Stone());

    // A full water cell blocks its side; the way round it goes by both of its neighbours.
    g.Put(1, kGround, 0, BlockData(ItemId::Flowing_Water, 0));
    EXPECT_EQ(WaterWays(g, source), (std::vector<Vector3i>{{0, kGround, 1}, {0, kGround, -1}}));
    // Shallow water does not block.
    g.Put(1, kGround, 0, BlockData(ItemId::Flowing_Water, 0, 9, 0));
    EXPECT_EQ(WaterWays(g, source), (std::vector<Vector3i>{{1, kGround, 0}}));
}

}  // namespace
}  // namespace LeePathfinderCases
}  // namespace vm::test
