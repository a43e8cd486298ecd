/*
 * Fills small worlds from functions of the cell position and checks what chunks, area shapes and
 * the world answer about them: water heights, random spots, biome neighbours, position correction,
 * visibility and ray hits. A fixture loads and links its columns in its constructor, so a test
 * only picks a column and queries it. Searches take an explicitly seeded random source, and where
 * a single try may fail the test skips it or tries again.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/RandomManager.h"
#include "generation/GenerationFixture.h"
#include "physics/bounds/Boundaries.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace {

BlockData Water() {
    return BlockData(ItemId::Flowing_Water, 0);
}

TEST(ChunkQueriesTest, TheTopOfAWaterColumnIsTheHighestCellOfItsUnbrokenRun) {
    WorldFixture w(
        [](int x, int y, int) {
            if (y < 40) return Stone();
            // The stone test comes first, so water starts at y 40: cells 40 to 62 in the columns
            // with x 1, and the single cell 40 in those with x 2.
            if (x == 1 && y <= 62) return Water();
            if (x == 2 && y == 40) return Water();
            return BlockDatas::AirBlock;
        },
        0);
    Chunk& c = w.At(0, 0);
    EXPECT_EQ(c.GetBotWaterY({1, 3}), 40);
    EXPECT_EQ(c.GetTopWaterY({1, 3}), 62);
    EXPECT_EQ(c.GetTopWaterY({2, 3}), 40);
    // The answer is 40, the first cell above the stone, just as for the one-cell pool at x 2. The
    // height alone therefore does not tell a dry column from a shallow one.
    EXPECT_EQ(c.GetTopWaterY({5, 3}), 40);  // no water at all
}

TEST(ChunkQueriesTest, RandomPositionsKeepTheirDistanceAndDrySpotsAvoidWater) {
    RandomManager random = RandomManager::WithSeed(11);
    WorldFixture dry([](int, int y, int) { return y < 40 ? Stone() : BlockDatas::AirBlock; });
    Chunk& c = dry.At(0, 0);
    for (int i = 0; i < 200; ++i) {
        Vector2i p;
        // A search may come back without a position. Such a round is skipped, since p then holds
        // nothing to measure.
        if (!c.GetNearRandomPosition({8, 8}, 8, 2, p, random)) continue;
        const float d = Vector2i(p.x - 8, p.z - 8).magnitude();
        EXPECT_GE(d, 2.0f);
        EXPECT_LE(d, 8.0f);
    }
    Vector3i spot;
    ASSERT_TRUE(c.FindPositionWithoutWater(spot, random));
    // Stone ends at y 39, so the spot is the free cell resting on it.
    EXPECT_EQ(spot.y, 40);
    EXPECT_TRUE(spot.x >= 0 && spot.x < 16 && spot.z >= 0 && spot.z < 16);

    WorldFixture flooded(
        [](int, int y, int) { return y < 40 ? Stone() : (y < 45 ? Water() : BlockDatas::AirBlock); });
    Vector3i wet;
    EXPECT_FALSE(flooded.At(0, 0).FindPositionWithoutWater(wet, random));
    // Even a failed search has written the height, here the lowest water cell, so a caller must go
    // by the returned bool and not by whether the output changed.
    EXPECT_EQ(wet.y, 40);
}

TEST(ChunkQueriesTest, AChunkListsItsOwnRectangleThenTheNeighboursOfItsBiome) {
    WorldFixture w([](int, int y, int) { return y < 40 ? Stone() : BlockDatas::AirBlock; });
    // Only the identity of the biome objects matters here.
    const int plains = 0, forest = 0;
    // The pointers are compared and never followed. Two separate ints have different addresses
    // although both hold 0, which is enough to stand for two biomes.
    auto* a = reinterpret_cast<const gen::Biome*>(&plains);
    auto* b = reinterpret_cast<const gen::Biome*>(&forest);
    // All nine columns start with one biome. Two neighbours then get the other, so six of the
    // eight remain, and with the chunk itself the list has seven rectangles.
    for (Chunk* chunk : w.world.GetAllChunks()) chunk->SetBiome(a);
    w.At(-16, 0).SetBiome(b);  // Left
    w.At(16, 16).SetBiome(b);  // ForwardRight
    Chunk& c = w.At(0, 0);
    EXPECT_EQ(c.GetBoundaries(), Recti(0, 0, 16, 16));
    EXPECT_EQ(w.At(-16, -16).GetBoundaries(), Recti(-16, -16, 16, 16));
    std::vector<Recti> rects;
    for (const RectBoundaries& r : c.GetSameBiomeNeigborsRectBoundaries()) rects.push_back(r.Rect());
    // Own, then Right, Forward, Back, ForwardLeft, BackLeft, BackRight.
    const std::vector<Recti> expected{{0, 0, 16, 16},   {16, 0, 16, 16},   {0, 16, 16, 16},
                                      {0, -16, 16, 16}, {-16, 16, 16, 16}, {-16, -16, 16, 16},
                                      {16, -16, 16, 16}};
    // The vectors are compared in order, so a change in the sequence of neighbours fails here even
    // when the set of rectangles is right.
    EXPECT_EQ(rects, expected);
}

TEST(ChunkQueriesTest, ARestoredChunkTakesTheBiomeOfItsCommonestIdTheFirstMetOnATie) {
    WorldFixture w([](int, int y, int) { return y < 40 ? Stone() : BlockDatas::AirBlock; }, 0);
    auto generation = gen::testing::MakeWorld(5);
    // The world is handed a plain pointer, while the test keeps ownership of the generation.
    w.world.SetGeneration(generation.get());
    Chunk& c = w.At(0, 0);
    // Half the columns say 3, half say 1; 3 comes first in column order.
    for (int i = 0; i < Chunk::COLUMNS_COUNT; ++i) c.SetBiomes(i >> 4, i & 15, i % 2 == 0 ? 3 : 1);
    c.ChooseRestoredBiome();
    EXPECT_TRUE(c.IsBiomeInited());
    ASSERT_NE(c.Biome(), nullptr);
    // The ids 3 and 1 are tied. Column (0, 0), the first in order, says 3, and that decides it.
    EXPECT_EQ(c.Biome(), w.world.GetBiome(3, 0));
    EXPECT_NE(c.Biome(), w.world.GetBiome(1, 0));
    // Column (0, 0) said 3 until now, so the tie is broken by two: one less for 3 and one more for
    // 1.
    c.SetBiomes(0, 0, 1);  // now 1 has one more
    c.ChooseRestoredBiome();
    EXPECT_EQ(c.Biome(), w.world.GetBiome(1, 0));
    // A byte no biome has, as a damaged store may hold, gives no biome object rather than a failure.
    for (int i = 0; i < Chunk::COLUMNS_COUNT; ++i) c.SetBiomes(i >> 4, i & 15, 200);
    c.ChooseRestoredBiome();
    EXPECT_EQ(c.Biome(), nullptr);
    // The generation is declared after the fixture and so is destroyed before it. Clearing the
    // pointer keeps the world from holding a dead object while it is torn down.
    w.world.SetGeneration(nullptr);
}

TEST(AreaShapesTest, RectanglesAndTheirQueries) {
    const Recti chunk(32, -16, 16, 16);
    EXPECT_EQ(chunk.center(), Vector2i(40, -8));
    // The lower edge belongs to the rectangle and the upper one does not: x runs from 32 to 47 and
    // z from -16 to -1. A Vector3i is tested by x and z only, so y 99 is inside too.
    EXPECT_TRUE(chunk.Contains(Vector2i(47, -1)));
    EXPECT_FALSE(chunk.Contains(Vector2i(48, -1)));
    EXPECT_TRUE(chunk.Contains(Vector3i(32, 99, -16)));
    EXPECT_EQ(chunk.ToString(), "(x:32, z:-16, width:16, height:16)");

    // A width of -4 runs from x 10 down to 6. With the inverse flag the starting edge 10 is inside
    // and the far edge 6 is outside, leaving 7 to 10. Without the flag nothing checked here counts
    // as inside.
    const Recti inverse(10, 0, -4, 5);
    for (const auto& [x, inside] :
         std::vector<std::pair<int, bool>>{{6, false}, {7, true}, {10, true}, {11, false}})
        EXPECT_EQ(inverse.Contains(Vector3i(x, 0, 2), true), inside) << x;
    EXPECT_FALSE(inverse.Contains(Vector3i(8, 0, 2)));
    // Ordering moves the origin to 10 - 4 = 6 and makes the width positive. The half-open rule
    // then covers 6 to 9, not 7 to 10.
    EXPECT_EQ(Recti::OrderMinMax(inverse), Recti(6, 0, 4, 5));
    EXPECT_TRUE(inverse.Overlaps(Recti(7, 1, 2, 2), true));
    EXPECT_FALSE(inverse.Overlaps(Recti(7, 1, 2, 2)));

    Recti r(5, 5, 1, 1);
    // Setting one corner leaves the opposite one where it is: 20 - 5 gives a size of 15, and
    // moving the minimum to 0 afterwards gives 20.
    r.SetMax({20, 20});
    EXPECT_EQ(r.size(), Vector2i(15, 15));
    r.SetMin({0, 0});
    EXPECT_EQ(r, Recti(0, 0, 20, 20));
    EXPECT_EQ(Recti::MinMaxRect(1, 2, 4, 8), Recti(1, 2, 3, 6));
}

TEST(AreaShapesTest, RandomPositionsKeepToTheirRangeAndAHopelessSearchFails) {
    RandomManager random = RandomManager::WithSeed(5);
    const RectBoundaries rect(Recti(0, 0, 16, 16));
    EXPECT_EQ(rect.Center(), Vector2i(8, 8));
    std::set<int> offsets;
    for (int i = 0; i < 200; ++i) {
        const Vector2i p = rect.GetRandomPosition(rect.Center(), 3, 1, random) - rect.Center();
        offsets.insert(p.x);
        offsets.insert(p.z);
    }
    // With range 3 and minimum 1 each axis shifts by 1 or 2 either way: 3 itself is not reached
    // and 0 is not drawn. Two hundred draws on two axes are plenty to meet all four values.
    EXPECT_EQ(offsets, (std::set<int>{-2, -1, 1, 2}));
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(rect.Check(rect.GetNearRandomPosition({8, 8}, 6, 1, random)));

    const CircleBoundaries circle({0, 0}, 2);
    EXPECT_FALSE(circle.Check(Vector2i::Undefined));
    EXPECT_TRUE(circle.Check({1, 1}));
    try {
        // No point satisfies both the circle and the minimum distance, so the search must give up
        // after its limited tries and throw instead of looping forever.
        circle.GetNearRandomPosition({0, 0}, 12, 10, random);
        FAIL() << "a circle of radius 2 holds nothing 10 away from its centre";
    } catch (const BoundariesException& e) {
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // text is compared up to "shift=" because a drawn value follows.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "counter > 100\nc=[0,0] r=2 minDist=10 maxDist=12 pos=[0,0] shift=", 0),
                  0u)
            << e.what();
    }
}

TEST(ChunkQueriesTest, AFishFindsWaterNearIt) {
    RandomManager random = RandomManager::WithSeed(3);
    WorldFixture pond(
        [](int, int y, int) { return y < 40 ? Stone() : (y < 50 ? Water() : BlockDatas::AirBlock); });
    Vector3i target;
    bool found = false;
    // One call may miss, so up to twenty are made, stopping at the first success. The start at y
    // 45 lies within the water, which fills 40 to 49.
    for (int i = 0; i < 20 && !found; ++i)
        found = pond.At(0, 0).GetRandomWaterNearPosition({4, 45, 4}, 6, 1, target, random);
    ASSERT_TRUE(found);
    EXPECT_EQ(pond.world.GetBlock(target).GetItemId(), ItemId::Flowing_Water);
    EXPECT_FALSE(pond.At(0, 0).Check(Vector2i::Undefined));
    EXPECT_FALSE(pond.At(0, 0).Check({20, 3}));
}

}  // namespace
}  // namespace vm::test

namespace vm::test {
namespace {

TEST(WorldPositionTest, APositionIsMovedUpOutOfSolidCells) {
    WorldFixture w([](int, int y, int) { return y < 40 ? Stone() : BlockDatas::AirBlock; }, 0);
    Vector3i corrected;
    // True means the position was already free and is copied unchanged. False means it had to be
    // moved, and the output then holds the new place.
    EXPECT_TRUE(w.world.CorrectPosition({3, 45, 3}, corrected));
    EXPECT_EQ(corrected, Vector3i(3, 45, 3));
    EXPECT_FALSE(w.world.CorrectPosition({3, 20, 3}, corrected));
    EXPECT_EQ(corrected, Vector3i(3, 40, 3));
    // A position below the column is lifted to the same first free cell, y 40, as one inside the
    // stone.
    EXPECT_FALSE(w.world.CorrectPosition({3, -1, 3}, corrected));
    EXPECT_EQ(corrected, Vector3i(3, 40, 3));
    EXPECT_TRUE(w.world.IsPositionCorrect({300, 10, 3}));  // not loaded
}

}  // namespace
}  // namespace vm::test

#include "native/ChunkletVisibility.h"

namespace vm::test {
namespace {

TEST(WorldCullingTest, SolidGroundBelowTheSurfaceIsCutFromAViewAboveIt) {
    WorldFixture w([](int, int y, int) { return y < 64 ? Stone() : BlockDatas::AirBlock; }, 2);
    for (Chunk* c : w.world.GetAllChunks()) {
        // Each of the eight chunklets is 16 cells high, so stone fills 0 to 3 and air 4 to 7. The
        // masks must be stored before they are gathered below.
        for (int k = 0; k < 8; ++k)
            c->GetChunklet(k).SetVisibilityMask(ChunkletVisibility::ComputeMask(*c, k));
    }
    std::vector<int32_t> masks;
    // The area is 5 by 5 columns, matching the fixture's radius of 2, with eight consecutive masks
    // for each column, so i % 8 is the chunklet's level.
    w.world.GatherVisibilityMasks({0, 0}, 5, masks);
    ChunkletVisibilityFilter(masks.data(), 5, 4);
    int shown = 0;
    for (size_t i = 0; i < masks.size(); ++i) {
        // The filter marks a visible chunklet by the sign bit, which makes its mask negative.
        // Level 3, the surface layer, is left unasserted by the branches below.
        const bool visible = masks[i] < 0;
        shown += visible;
        if (i % 8 >= 4) {
            EXPECT_TRUE(visible) << i;  // the open air
        } else if (i % 8 < 3) {
            EXPECT_FALSE(visible) << i;  // under the surface layer
        }
    }
    EXPECT_LT(shown, 5 * 5 * 8);
}

}  // namespace
}  // namespace vm::test

namespace vm::test {
namespace {

TEST(WorldPositionTest, ARayHitNamesTheCellHitOrTheOneInFrontOfItsFace) {
    // The top face of the cell (2, 5, -3) is at y 5.5; the normal points up.
    const glm::vec3 top(2.2f, 5.5f, -3.4f);
    // Cells are centred on whole coordinates, so y 5.5 is the border between 5 and 6. The flag
    // decides the side: false steps against the normal into the cell hit, true steps along it to
    // the cell in front.
    EXPECT_EQ(World::GetWorldBlockPos(top, {0, 1, 0}, false), Vector3i(2, 5, -3));
    EXPECT_EQ(World::GetWorldBlockPos(top, {0, 1, 0}, true), Vector3i(2, 6, -3));
    // The west face of the cell (-1, 0, 0) lies at x -1.5.
    EXPECT_EQ(World::GetWorldBlockPos({-1.5f, 0.1f, 0.3f}, {-1, 0, 0}, false), Vector3i(-1, 0, 0));
    EXPECT_EQ(World::GetWorldBlockPos({-1.5f, 0.1f, 0.3f}, {-1, 0, 0}, true), Vector3i(-2, 0, 0));
}

}  // namespace
}  // namespace vm::test
