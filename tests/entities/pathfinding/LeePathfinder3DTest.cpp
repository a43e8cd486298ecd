#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "entities/pathfinding/Pathfinder.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace LeePathfinder3DCases {
namespace {

constexpr int kGround = 10;  // the first cell above the stone
constexpr int kDeck = 13;    // where a body stands on the bridge

/// Flat stone and a bridge along z = 0: a deck of one stone at y 12 over x = 3..8, with room for a body to
/// walk under it, and a ramp up to it from the far end (x = 10 one cell high, x = 9 two), which blocks the
/// way underneath there.
struct Bridge {
    WorldFixture fixture{[](int, int y, int) { return y < kGround ? Stone() : BlockDatas::AirBlock; }, 1};
    Bridge() {
        for (int x = 3; x <= 8; ++x) fixture.Write(x, kDeck - 1, 0, Stone());
        fixture.Write(9, kGround, 0, Stone()), fixture.Write(9, kGround + 1, 0, Stone());
        fixture.Write(10, kGround, 0, Stone());
    }
};

PathfindingSettings Walker(Vector3i start, Vector3i end, float maxPenalty = 0) {
    PathfindingSettings s;
    s.Start = start;
    s.End = end;
    s.Height = 2;
    s.Width = 1;
    s.StepUp = 1;
    s.MaxAllowedPenalty = maxPenalty;
    return s;
}

/// Each entry one column from the last, never diagonal.
void ExpectSteps(const std::vector<Vector3i>& path) {
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_EQ(std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].z - path[i - 1].z), 1) << i;
}

bool Holds(const std::vector<Vector3i>& path, const Vector3i& cell) {
    return std::find(path.begin(), path.end(), cell) != path.end();
}

TEST(LeePathfinder3DTest, AGoalOnABridgeIsReachedByItsRampWhereTheColumnSearchArrivesUnderneath) {
    Bridge b;
    const Vector3i start{0, kGround, 0}, onDeck{3, kDeck, 0};
    // The column search keeps one height a column: it reaches the goal's column under the deck first.
    const auto flat = LeePathfinder::GetPath(b.fixture.world, Walker(start, onDeck));
    ASSERT_FALSE(flat.empty());
    EXPECT_EQ(flat.back(), Vector3i(3, kGround, 0));

    const auto path = Pathfinder3D::GetPath(b.fixture.world, Walker(start, onDeck));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), start);
    EXPECT_EQ(path.back(), onDeck);
    ExpectSteps(path);
    // Under the deck, round the foot of the ramp, up it one cell a step and back along the top.
    EXPECT_TRUE(Holds(path, {10, kGround + 1, 0}));
    EXPECT_TRUE(Holds(path, {9, kGround + 2, 0}));
    for (int x = 4; x <= 8; ++x) EXPECT_TRUE(Holds(path, {x, kDeck, 0})) << x;
    // The deck's stretch is crossed twice: along the ground out, along the top back.
    EXPECT_TRUE(
        std::any_of(path.begin(), path.end(), [](const Vector3i& p) { return p.x == 5 && p.y == kGround; }));

    // A place where no body can stand (in the air over the deck), and a deck walled off: no route.
    EXPECT_TRUE(Pathfinder3D::GetPath(b.fixture.world, Walker(start, {3, kDeck + 2, 0})).empty());
    b.fixture.Write(9, kGround + 2, 0, Stone()), b.fixture.Write(9, kGround + 3, 0, Stone());
    EXPECT_TRUE(Pathfinder3D::GetPath(b.fixture.world, Walker(start, onDeck)).empty());
}

TEST(LeePathfinder3DTest, OneColumnKeepsEveryHeightTheWaveReachedAndLowPlacesGoToTheBottomSlot) {
    Bridge b;
    const PathfindingSettings s = Walker({0, kGround, 0}, {3, kDeck, 0});
    const Borders3D borders = LeePathfinder3D::GetBorders(s);
    EXPECT_EQ(borders.Min, Vector3i(-7, kGround - 7, -7));
    EXPECT_EQ(borders.Max, Vector3i(10, kDeck + 7, 7));
    const PathGrid3D grid =
        LeePathfinder3D::Expansion(b.fixture.world, s.Start, s.End, 2, 1, 1, 3, 0, borders, false, false);
    const int i = 5 - borders.Min.x, k = 0 - borders.Min.z;
    const PathPoint& under = grid.At(i, LeePathfinder3D::GetYCoord(borders, kGround), k);
    const PathPoint& over = grid.At(i, LeePathfinder3D::GetYCoord(borders, kDeck), k);
    ASSERT_TRUE(under.Checked);
    ASSERT_TRUE(over.Checked);
    EXPECT_EQ(under.Coord, Vector3i(5, kGround, 0));
    EXPECT_EQ(over.Coord, Vector3i(5, kDeck, 0));
    EXPECT_LT(under.Weight, over.Weight);

    // Height slots clamp into the box; a body that drops below it is kept in the bottom slot at its true
    // height. From a start high in the air every first step falls to the ground, far below the box.
    EXPECT_EQ(LeePathfinder3D::GetYCoord(borders, borders.Min.y - 5), 0);
    EXPECT_EQ(LeePathfinder3D::GetYCoord(borders, borders.Max.y + 5), borders.Max.y - borders.Min.y);
    const PathfindingSettings high = Walker({0, 40, 0}, {2, 40, 0}, 100);
    const Borders3D box = LeePathfinder3D::GetBorders(high);
    const PathGrid3D fallen =
        LeePathfinder3D::Expansion(b.fixture.world, high.Start, high.End, 2, 1, 1, 3, 100, box, false, false);
    const PathPoint& landed = fallen.At(1 - box.Min.x, 0, 0 - box.Min.z);
    ASSERT_TRUE(landed.Checked);
    EXPECT_EQ(landed.Coord, Vector3i(1, kGround, 0));
    EXPECT_EQ(landed.Penalty, 40 - kGround - 3);
    // Falls cost past the safe height: with no allowance that drop is not taken at all.
    EXPECT_TRUE(Pathfinder3D::GetPath(b.fixture.world, Walker({0, 40, 0}, {1, kGround, 0})).empty());
}

TEST(LeePathfinder3DTest, TheBodyNeedsItsWholeWindowAndWaterStopsItOnlyWhenAskedTo) {
    Bridge b;
    Vector3i at;
    // Under the deck a body of two fits, one of three does not and cannot climb into it either.
    EXPECT_TRUE(
        LeePathfinder3D::IsPassable(b.fixture.world, PathPoint{}, {4, kGround, 0}, 2, 1, 1, false, at));
    EXPECT_EQ(at, Vector3i(4, kGround, 0));
    EXPECT_FALSE(
        LeePathfinder3D::IsPassable(b.fixture.world, PathPoint{}, {4, kGround, 0}, 3, 1, 1, false, at));
    // A body three wide touches the deck's column from the one beside it.
    EXPECT_FALSE(
        LeePathfinder3D::IsPassable(b.fixture.world, PathPoint{}, {4, kGround + 2, 1}, 1, 3, 0, false, at));
    EXPECT_TRUE(
        LeePathfinder3D::IsPassable(b.fixture.world, PathPoint{}, {4, kGround + 2, 2}, 1, 3, 0, false, at));
    EXPECT_EQ(at, Vector3i(4, kGround, 2));

    const BlockData still(ItemId::Flowing_Water, 0);
    EXPECT_FALSE(LeePathfinder3D::IsObstacle(b.fixture.world, {0, kGround, 5}, still, false));
    EXPECT_TRUE(LeePathfinder3D::IsObstacle(b.fixture.world, {0, kGround, 5}, still, true));
    EXPECT_FALSE(LeePathfinder3D::IsObstacle(b.fixture.world, {0, kGround, 5},
                                             BlockData(ItemId::Flowing_Water, 0, 9, 0), true));
    // The ground search stops on the first floor, and at the bottom of the world where there is none.
    EXPECT_EQ(LeePathfinder3D::GetGround(b.fixture.world, {5, kDeck + 4, 0}, false), Vector3i(5, kDeck, 0));
    EXPECT_EQ(LeePathfinder3D::GetGround(b.fixture.world, {500, kGround, 5}, false).y, 0);
}

}  // namespace
}  // namespace LeePathfinder3DCases
}  // namespace vm::test
