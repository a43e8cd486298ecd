#include "physics/bounds/AABBHelper.h"

#include "blocks/BlockDatas.h"
#include "engine/base/Log.h"
#include "physics/geometry/BlockShapes.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <span>
#include <vector>

namespace vm {
namespace {

TEST(AABBHelperTest, FindsTheFaceTheRayEntersAndTheCellToPlaceInto) {
    test::WorldFixture fixture([](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; },
                               1);
    struct Case {
        glm::vec3 origin, direction;
        Vector3i cell, normal;
    } cases[] = {
        {{0.2f, 12.6f, 0.1f}, {0, -1, 0}, {0, 10, 0}, {0, 1, 0}},
        {{0.0f, 12.6f, 0.0f}, {1, -1, 0.3f}, {2, 10, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const auto hit = AABBHelper::AABBGetNearestHit(fixture.world, c.origin, c.direction, 5);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->Cell, c.cell);
        EXPECT_EQ(hit->Normal, c.normal);
    }
    fixture.Write(3, 11, 0, test::Stone());
    const auto side = AABBHelper::AABBGetNearestHit(fixture.world, {0, 11, 0}, {1, 0, 0}, 5);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->Cell, Vector3i(3, 11, 0));
    EXPECT_EQ(side->Adjacent(), Vector3i(2, 11, 0));
    EXPECT_FALSE(AABBHelper::AABBGetNearestHit(fixture.world, {0, 11, 0}, {1, 0, 0}, 2));
    EXPECT_FALSE(AABBHelper::AABBGetNearestHit(fixture.world, {0, 11, 0}, {0, 1, 0}, 5));
}

TEST(AABBHelperTest, ASlabIsHitOnItsTopNearTheEdgeAndRaysPassOverItsEmptyHalf) {
    test::WorldFixture fixture([](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; },
                               1);
    const ItemId slab = ItemId::Stone_Slab;
    fixture.Write(0, 11, 0, BlockData(slab, 0, std::uint8_t{7}));
    // Steeply down onto the slab's top, 0.05 from its edge: the face entered is the top.
    const auto top = AABBHelper::AABBGetNearestHit(fixture.world, {0.45f, 12.5f, 0}, {0.0f, -1, 0.0f}, 5);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->Cell, Vector3i(0, 11, 0));
    EXPECT_EQ(top->Normal, Vector3i(0, 1, 0));
    EXPECT_NEAR(top->Point.y, 11.0f, 1e-4f);
    // Level over the lower half's top: the ray passes through the empty half.
    const auto over = AABBHelper::AABBGetNearestHit(fixture.world, {-2, 11.2f, 0}, {1, 0, 0}, 5);
    EXPECT_FALSE(over && over->Cell == Vector3i(0, 11, 0));
}

TEST(AABBHelperTest, AFenceOrWallIsHitThroughItsMiddleWhateverWidthItsCellKeeps) {
    test::WorldFixture fixture([](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; },
                               1);
    fixture.Write(3, 11, 0, test::Stone());
    // As a player puts one down (the whole cell), and as the village builder lays a post: a narrow
    // width against the south side, which a ray through the post's middle never crosses.
    for (const ItemId kind : {ItemId::Oak_Fence, ItemId::Nether_Brick_Fence, ItemId::Cobblestone_Wall})
        for (const std::uint8_t heightWidth : {std::uint8_t{0xff}, std::uint8_t{0x11}}) {
            fixture.Write(0, 11, 0, BlockData(kind, 8, heightWidth, Direction::South));
            const auto hit = AABBHelper::AABBGetNearestHit(fixture.world, {-2, 11, 0}, {1, 0, 0}, 5);
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->Cell, Vector3i(0, 11, 0)) << ToString(kind) << " " << int{heightWidth};
        }
}

TEST(AABBHelperTest, EachColliderFilterStopsAtItsOwnCellsAndPassesTheRestToTheStoneBehind) {
    BlockData ghost = test::Stone();
    ghost.SetIsBlueprint(true);
    ghost.SetIsVisible(true);
    // Door panels across the ray, shut (variant 0) and open (variant 4).
    const BlockData shut(ItemId::Wooden_door, 0, std::uint8_t{6}, Direction::East);
    const BlockData open(ItemId::Wooden_door, 4, std::uint8_t{6}, Direction::East);
    struct Case {
        const char* what;
        BlockData cell;
        PickFilter filter;
        bool stops;
    } cases[] = {
        {"stone", test::Stone(), PickFilter::Collider, true},
        {"stone", test::Stone(), PickFilter::Solid, true},
        {"stone", test::Stone(), PickFilter::Sight, true},
        {"shown ghost", ghost, PickFilter::Collider, true},
        {"shown ghost", ghost, PickFilter::Solid, false},
        {"shown ghost", ghost, PickFilter::Sight, true},
        {"shut door", shut, PickFilter::Collider, true},
        {"shut door", shut, PickFilter::Solid, true},
        {"shut door", shut, PickFilter::Sight, true},
        {"open door", open, PickFilter::Collider, true},
        {"open door", open, PickFilter::Solid, true},
        {"open door", open, PickFilter::Sight, false},
    };
    for (const Case& c : cases) {
        test::WorldFixture fixture(
            [](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; }, 1);
        fixture.Write(2, 11, 0, c.cell);
        fixture.Write(4, 11, 0, test::Stone());
        const auto hit =
            AABBHelper::AABBGetNearestHit(fixture.world, {0, 11, 0}, {1, 0, 0}, 6, false, c.filter);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->Cell, Vector3i(c.stops ? 2 : 4, 11, 0))
            << c.what << ", filter " << static_cast<int>(c.filter);
    }
}

TEST(BlockShapesTest, AnOpenTrapdoorStandsAgainstItsSideAndAnUnknownFacingIsLoggedAndLiesOnTop) {
    test::WorldFixture fixture([](int, int, int) { return BlockDatas::AirBlock; }, 1);
    struct Case {
        Direction face;
        std::uint8_t data;
        glm::vec3 centre, size;
        bool logged;
    } cases[] = {
        {Direction::South, 1, {0, 0, 0.375f}, {1, 1, 0.25f}, false},
        {Direction::East, 1, {-0.375f, 0, 0}, {0.25f, 1, 1}, false},
        {Direction::South, 0, {0, 0.375f, 0}, {1, 0.25f, 1}, false},
        {Direction::South, 2, {0, -0.375f, 0}, {1, 0.25f, 1}, false},
        {Direction::Up, 1, {0, 0.375f, 0}, {1, 0.25f, 1}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
        const BlockData trapdoor(ItemId::Wooden_Trapdoor, 0, c.face, 15, 15, Direction::None, c.data);
        const auto box = BlockShapes::Collision(trapdoor, Vector3i(0, 0, 0));
        engine::SetLogSink(nullptr);
        ASSERT_TRUE(box);
        EXPECT_NEAR(glm::distance(box->Centre(), c.centre), 0, 1e-5f);
        EXPECT_NEAR(glm::distance(box->Size(), c.size), 0, 1e-5f);
        EXPECT_EQ(errors, c.logged ? std::vector<std::string>{"Unhandled trapdoor face direction - Up"}
                                   : std::vector<std::string>{});
    }
}

TEST(AABBHelperTest, AllHitsKeepEachBlockNoFartherThanTheOnesBeforeAndPassOpenDoorsWhenAsked) {
    const auto along = [](std::initializer_list<std::pair<int, BlockData>> cells) {
        std::vector<SurroundingBlock> blocks;
        for (const auto& [x, value] : cells) blocks.emplace_back(Vector3i(x, 0, 0), value, true, false);
        return blocks;
    };
    const auto distances = [](const std::vector<AABBRaycastResult>& hits) {
        std::vector<float> out;
        for (const AABBRaycastResult& hit : hits) out.push_back(hit.Distance);
        return out;
    };
    // Blocks 3, 5, 2 and 4 along the ray from 0.5 short of them: the hits at 3 and 2 stay, in list order.
    const auto hits = AABBHelper::AABBRaycastAll(
        {-0.5f, 0, 0}, {1, 0, 0},
        along({{4, test::Stone()}, {6, test::Stone()}, {3, test::Stone()}, {5, test::Stone()}}), false);
    EXPECT_EQ(distances(hits), (std::vector<float>{4, 3}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].SurroundingBlock.Position(), Vector3i(3, 0, 0));
    EXPECT_EQ(hits[1].Normal, Vector3i(-1, 0, 0));

    const BlockData shut(ItemId::Wooden_door, 0, std::uint8_t{6}, Direction::East);
    const BlockData open(ItemId::Wooden_door, 4, std::uint8_t{6}, Direction::East);
    const auto doors = along({{5, test::Stone()}, {2, open}});
    EXPECT_EQ(AABBHelper::AABBRaycastAll({-0.5f, 0, 0}, {1, 0, 0}, doors, true).size(), 1u);
    EXPECT_EQ(AABBHelper::AABBRaycastAll({-0.5f, 0, 0}, {1, 0, 0}, doors, false).size(), 2u);
    EXPECT_EQ(
        AABBHelper::AABBRaycastAll({-0.5f, 0, 0}, {1, 0, 0}, along({{5, test::Stone()}, {2, shut}}), true)
            .size(),
        2u);

    // The normal follows the largest offset from the centre: near the edge of a thin slab's top it is
    // horizontal; y wins a tie with x, z only when strictly larger; a zero offset points up its axis.
    struct Case {
        glm::vec3 point, normal;
    } cases[] = {{{0.4f, 0.0625f, 0}, {1, 0, 0}},
                 {{0.3f, 0.3f, 0.3f}, {0, 1, 0}},
                 {{-0.3f, 0.2f, -0.35f}, {0, 0, -1}},
                 {{0, 0, 0}, {0, 1, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(AABBHelper::CalculateNormal(glm::vec3(0), c.point), c.normal)
            << c.point.x << " " << c.point.y << " " << c.point.z;
}

TEST(AABBHelperTest, HitsOrderByDistanceAloneAndATurnedBoxIsBoundedOnItsAxes) {
    const auto at = [](float distance) {
        AABBRaycastResult hit;
        hit.Distance = distance;
        return hit;
    };
    AABBRaycastResult other = at(2);
    other.Cell = Vector3i(5, 5, 5);
    EXPECT_EQ(at(2).CompareTo(other), 0);  // another block at the same distance
    EXPECT_TRUE(at(1) < at(2));
    EXPECT_TRUE(at(3) >= at(2));
    const float nan = std::nanf("");
    EXPECT_EQ(at(nan).CompareTo(at(-5)), -1);
    EXPECT_EQ(at(-5).CompareTo(at(nan)), 1);
    EXPECT_EQ(at(nan).CompareTo(at(nan)), 0);
    // Equality is by distance too: another block at the same distance is ==, a miss is `None`.
    EXPECT_TRUE(at(2) == other);
    EXPECT_TRUE(at(-1) == AABBRaycastResult::None);
    EXPECT_TRUE(at(0) != AABBRaycastResult::None);
    // `Equals` weighs the whole hit but for where the block stands.
    AABBRaycastResult stone = at(2);
    stone.SurroundingBlock = SurroundingBlock({1, 2, 3}, test::Stone(), true, false);
    stone.Point = {1, 2, 2.5f};
    stone.Normal = Vector3i(0, 0, -1);
    AABBRaycastResult moved = stone;
    moved.SurroundingBlock = SurroundingBlock({7, 7, 7}, test::Stone(), false, false);
    EXPECT_TRUE(stone.Equals(moved));
    AABBRaycastResult dirt = stone;
    dirt.SurroundingBlock = SurroundingBlock({1, 2, 3}, BlockDatas::DirtBlock, true, false);
    AABBRaycastResult nudged = stone;
    nudged.Point.z += 1e-3f;
    AABBRaycastResult turned = stone;
    turned.Normal = Vector3i(0, 1, 0);
    for (const AABBRaycastResult* differs : {&dirt, &nudged, &turned}) EXPECT_FALSE(stone.Equals(*differs));
    EXPECT_TRUE(at(nan).Equals(at(nan)));

    const Box quarter =
        AABBHelper::ToAABounds(glm::vec3(2, 1, 4), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_NEAR(glm::distance(quarter.Size(), glm::vec3(4, 1, 2)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(quarter.Centre()), 0, 1e-5f);
    const Box eighth = AABBHelper::ToAABounds(Box::Around(glm::vec3(9), glm::vec3(2, 2, 2)),
                                              glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    EXPECT_NEAR(eighth.Size().x, 2 * 1.41421356f, 1e-4f);
    EXPECT_NEAR(eighth.Size().y, 2, 1e-5f);
}

/// A body as the ray sees it: a base point, the cells it fills beside its own and its turned box.
struct FakeBody {
    glm::vec3 position;
    std::vector<Vector3i> occupied;
    glm::vec3 size{0.6f, 1.8f, 0.6f};
    glm::vec3 TrPosition() const { return position; }
    std::span<const Vector3i> OccupiedBlocks() const { return occupied; }
    Box RotatedBoundBox() const { return Box::Around(glm::vec3(100), size); }
};

TEST(AABBHelperTest, ABodyIsMetNearestWithinReachAndATallOneHalfABlockHigher) {
    FakeBody low{{0, 0, 3}, {}};
    FakeBody tall{{0, 0, 6}, {Vector3i(0, 1, 0)}};
    const glm::vec3 forward(0, 0, 1);
    // At 1.3 above the base point only the tall body's raised box (up to 1.4) is in the way.
    const glm::vec3 high(0, 1.3f, 0);
    EXPECT_EQ(AABBHelper::AabbEntityRaycast(high, forward, 10, std::vector<FakeBody*>{&low, &tall}), &tall);
    EXPECT_NEAR(AABBHelper::EntityBox(tall).Min.y, -0.4f, 1e-5f);
    // Low down the nearer body is struck; beyond the reach neither is.
    const glm::vec3 waist(0, 0.2f, 0);
    EXPECT_EQ(AABBHelper::AabbEntityRaycast(waist, forward, 10, std::vector<FakeBody*>{&tall, &low}), &low);
    EXPECT_EQ(AABBHelper::AabbEntityRaycast(waist, forward, 2.5f, std::vector<FakeBody*>{&tall, &low}),
              nullptr);
    // Two bodies side by side at the same distance: the later one in the list.
    FakeBody twin = low;
    EXPECT_EQ(AABBHelper::AabbEntityRaycast(waist, forward, 10, std::vector<FakeBody*>{&low, &twin}), &twin);
}

TEST(AABBHelperTest, APlainBoxListGivesTheNearestFaceEnteredWithinTheLength) {
    const glm::vec3 start(0, 0, 0);
    const glm::vec3 north(0, 0, 1);
    const Box far = Box::Around({0, 0, 6}, glm::vec3(1));
    const Box near = Box::Around({0, 0, 3}, glm::vec3(1));
    const Box aside = Box::Around({4, 0, 1}, glm::vec3(1));
    const AABBRaycastResult hit = AABBHelper::AabbRaycast(start, north, 10, {far, aside, near});
    EXPECT_NEAR(hit.Distance, 2.5f, 1e-5f);
    EXPECT_EQ(hit.Normal, Vector3i(0, 0, -1));  // the south face, facing back along the ray
    EXPECT_NEAR(glm::distance(hit.Point, glm::vec3(0, 0, 2.5f)), 0, 1e-5f);
    // A wide flat box is entered through its top from above, and nothing within a shorter length.
    const Box slab = Box::Around({0, -2, 0}, glm::vec3(6, 0.5f, 6));
    const AABBRaycastResult down = AABBHelper::AabbRaycast(start, glm::vec3(0, -1, 0), 10, {slab});
    EXPECT_EQ(down.Normal, Vector3i(0, 1, 0));
    EXPECT_NEAR(down.Distance, 1.75f, 1e-5f);
    EXPECT_TRUE(AABBHelper::AabbRaycast(start, north, 2, {far, near}) == AABBRaycastResult::None);
    EXPECT_TRUE(AABBHelper::AabbRaycast(start, north, 10, {aside}) == AABBRaycastResult::None);
    EXPECT_TRUE(AABBHelper::AabbRaycast(start, north, 10, {}) == AABBRaycastResult::None);
}

}  // namespace
}  // namespace vm
