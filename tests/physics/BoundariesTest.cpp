/*
 * Pins the grid arithmetic of rectangles and the random picks made inside rectangular and circular
 * areas. The rectangle cases compare exact corners and cells. The area cases draw from one seeded
 * generator, so adding or reordering a draw can change the positions that later asserts see.
 */
#include "physics/Boundaries.h"

#include "core/RandomManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vm {
namespace {

TEST(RectiTest, AChunkRectangleItsCornersAndAnInvertedSide) {
    const Recti chunk(32, -16, 16, 16);
    EXPECT_EQ(chunk.center(), Vector2i(40, -8));
    EXPECT_TRUE(chunk.Contains(Vector2i(47, -1)));
    EXPECT_FALSE(chunk.Contains(Vector2i(48, -1)));
    EXPECT_TRUE(chunk.Contains(Vector3i(32, 500, -16)));  // the height is not looked at
    EXPECT_EQ(chunk.ToString(), "(x:32, z:-16, width:16, height:16)");

    // The inverted side runs from 10 down to 10 - 4 = 6 with that far end left out, so cells 7 to
    // 10 are inside.
    const Recti inverted(10, 0, -4, 5);
    for (const auto& [x, inside] : {std::pair{6, false}, {7, true}, {10, true}, {11, false}})
        EXPECT_EQ(inverted.Contains(Vector3i(x, 0, 1), true), inside) << x;
    EXPECT_FALSE(inverted.Contains(Vector3i(8, 0, 1)));  // without allowInverse nothing is inside
    EXPECT_EQ(Recti::OrderMinMax(inverted), Recti(6, 0, 4, 5));
    EXPECT_TRUE(inverted.Overlaps(Recti(7, 1, 1, 1), true));
    EXPECT_FALSE(inverted.Overlaps(Recti(7, 1, 1, 1)));

    // Each corner setter leaves the opposite corner in place: max 20 gives size 20 - 5 = 15, then
    // min 0 widens it to 20.
    Recti r(5, 5, 1, 1);
    r.set_max({20, 20});
    EXPECT_EQ(r.size(), Vector2i(15, 15));
    r.set_min({0, 0});
    EXPECT_EQ(r, Recti(0, 0, 20, 20));
    r.set_center({0, 0});
    EXPECT_EQ(r.position(), Vector2i(-10, -10));
    EXPECT_EQ(Recti::MinMaxRect(1, 2, 4, 8), Recti(1, 2, 3, 6));
}

TEST(BoundariesTest, RandomPositionsKeepTheirRangeAndAnImpossibleAskFailsAfter101Tries) {
    RandomManager random = RandomManager::WithSeed(3);
    const RectBoundaries square(Recti(0, 0, 16, 16));
    EXPECT_EQ(square.Center(), Vector2i(8, 8));
    for (int i = 0; i < 50; ++i) {
        // On each axis the near distance 1 is included and the far distance 3 is not.
        const Vector2i p = square.GetRandomPosition(random, square.Center(), 3, 1);
        for (int offset : {p.x - 8, p.z - 8})
            EXPECT_TRUE(std::abs(offset) == 1 || std::abs(offset) == 2) << offset;
    }
    // A range whose near end lies beyond its far one is refused; one cut to half the side is not.
    EXPECT_THROW((void)square.GetRandomPosition(random, {8, 8}, 1, 5), std::invalid_argument);
    EXPECT_EQ(RectBoundaries(Recti(0, 0, 4, 4)).GetRandomPosition(random, {2, 2}, 8, 5).x % 2, 0);

    const CircleBoundaries circle({0, 0}, 2);
    EXPECT_TRUE(circle.Check({1, 1}));
    EXPECT_FALSE(circle.Check({2, 1}));
    EXPECT_FALSE(circle.Check(Vector2i::Undefined));
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(circle.Check(circle.GetNearRandomPosition(random, {0, 0}, 2, 0)));
    try {
        (void)circle.GetNearRandomPosition(random, {0, 0}, 12, 10);
        FAIL() << "no column of the circle lies 10 to 12 from its centre";
    } catch (const BoundariesException& e) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that leaves the text after "shift=" open.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "counter > 100\nc=[0,0] r=2 minDist=10 maxDist=12 pos=[0,0] shift=", 0),
                  0u)
            << e.what();
    }
}

}  // namespace
}  // namespace vm
