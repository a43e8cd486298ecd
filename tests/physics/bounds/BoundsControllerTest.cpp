#include "physics/bounds/BoundsController.h"

#include "physics/bounds/SurroundingsController.h"

#include "blocks/BlockDatas.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <functional>

namespace vm {
namespace {

constexpr float kCd = 0.1f;
const Box kPlayerBox = Box::Around(glm::vec3(0.0f), {0.6f, 1.8f, 0.6f});

SurroundingBlock Stone(int x, int y, int z) {
    return SurroundingBlock({x, y, z}, test::Stone(), true, false);
}

/// A world of stone where `stone` says, and a body's surroundings scanned there from the feet cell `feet`.
struct Scanned {
    test::WorldFixture fixture;
    SurroundingsController surroundings;

    Scanned(const std::function<bool(int, int, int)>& stone, const Vector3i& feet)
        : fixture(
              [stone](int x, int y, int z) { return stone(x, y, z) ? test::Stone() : BlockDatas::AirBlock; }),
          surroundings(fixture.world, kPlayerBox.Size()) {
        surroundings.UpdateSurroundingBlocks(feet, feet + Vector3i(0, 1, 0));
    }
};

BaseBoundsData Move(glm::vec3 from, glm::vec3 to, float angle) {
    BaseBoundsData d;
    d.Position = from;
    d.TargetPosition = to;
    d.DirectionAngle = angle;
    return d;
}

TEST(BoundsControllerTest, TheGroundChecksFindAFloorWithinHalfTheCollisionDistance) {
    // A floor whose top lies at 0.5; the box's bottom lies 0.55 under the body's point.
    const Scanned floor([](int x, int y, int z) { return y == 0 && x >= -1 && x <= 1 && z >= -1 && z <= 1; },
                        {0, 1, 0});
    BoundsController bounds(floor.surroundings, kCd, kPlayerBox);
    const struct {
        float bottom;
        bool collided;
        float correction;
    } kCases[] = {{0.47f, true, 0.03f}, {0.52f, true, -0.02f}, {0.56f, false, 0}};
    for (const auto& c : kCases) {
        const glm::vec3 at(0, c.bottom + 0.55f, 0);
        for (const AABBCheckType type : {AABBCheckType::BottomOnly, AABBCheckType::BottomOnlyGroundState}) {
            const BoundsCorrection r = bounds.GetBoundsCorrection(Move(at, at, 0), type);
            EXPECT_EQ(r.Collided, c.collided) << c.bottom;
            EXPECT_NEAR(r.Correction.y, c.correction, 1e-4f) << c.bottom;
            EXPECT_NEAR(r.CorrectedPosition.y, at.y + c.correction, 1e-4f);
        }
    }
    // Ground counts only under the inner part of the footprint: a body over the floor's edge by
    // 0.32 stands on it for the plain check but not for the ground state.
    const glm::vec3 edge(1.5f + 0.35f - 0.03f, 0.52f + 0.55f, 0);
    EXPECT_TRUE(bounds.GetBoundsCorrection(Move(edge, edge, 0), AABBCheckType::BottomOnly).Collided);
    EXPECT_FALSE(
        bounds.GetBoundsCorrection(Move(edge, edge, 0), AABBCheckType::BottomOnlyGroundState).Collided);
}

TEST(BoundsControllerTest, ASideCorrectionTakesBackAtMostTheMove) {
    const Scanned wall([](int x, int y, int z) { return x == 1 && y <= 3 && z >= -1 && z <= 1; }, {0, 1, 0});
    BoundsController bounds(wall.surroundings, kCd, kPlayerBox);
    // The moved box would reach 0.2 into the wall at x 0.5.
    const BoundsCorrection r =
        bounds.GetBoundsCorrection(Move({0.05f, 1.05f, 0}, {0.35f, 1.05f, 0}, 90), AABBCheckType::SidesOnly);
    EXPECT_TRUE(r.Collided);
    EXPECT_NEAR(r.Correction.x, -0.2f, 1e-4f);
    EXPECT_NEAR(r.CorrectedPosition.x, 0.15f, 1e-4f);
    // Standing flush against it without moving: collided, but nothing is pushed.
    const glm::vec3 flush(0.15f, 1.05f, 0);
    for (const AABBCheckType type : {AABBCheckType::SidesOnly, AABBCheckType::SidesOnlySneaking}) {
        const BoundsCorrection still = bounds.GetBoundsCorrection(Move(flush, flush, 90), type);
        EXPECT_TRUE(still.Collided);
        EXPECT_EQ(still.Correction, glm::vec3(0.0f));
        EXPECT_EQ(still.CorrectedPosition, flush);
    }
    // A heading of 0 tests only the forward face, which meets nothing here.
    EXPECT_FALSE(bounds.GetBoundsCorrection(Move(flush, flush, 0), AABBCheckType::SidesOnly).Collided);
}

TEST(BoundsControllerTest, TheBoxTurnsWithTheBodyAndTheQuickCheckAnswersWithItsCentre) {
    const Scanned none([](int, int, int) { return false; }, {0, 5, 0});
    BoundsController bounds(none.surroundings, kCd, Box::Around(glm::vec3(0.0f), {0.6f, 1.8f, 1.0f}));
    BaseBoundsData d = Move({0, 5, 0}, {2, 5, 3}, 0);
    for (const float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        d.Rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        bounds.UpdateBoundBox(d);
        const glm::vec3 size = bounds.BoundBox().Size();
        const bool turned = yaw == 90.0f || yaw == 270.0f;
        EXPECT_NEAR(size.x, turned ? 1.1f : 0.7f, 1e-4f) << yaw;
        EXPECT_NEAR(size.z, turned ? 0.7f : 1.1f, 1e-4f) << yaw;
        EXPECT_NEAR(size.y, 1.9f, 1e-4f);
    }
    const BoundsCorrection fast = bounds.GetBoundsCorrection(d, AABBCheckType::FastCheckAllSides);
    EXPECT_FALSE(fast.Collided);
    EXPECT_NEAR(fast.CorrectedPosition.y, 5.4f, 1e-4f);  // the box's centre, not the target
    const BoundsCorrection unknown = bounds.GetBoundsCorrection(d, static_cast<AABBCheckType>(7));
    EXPECT_FALSE(unknown.Collided);
    EXPECT_EQ(unknown.CorrectedPosition, d.TargetPosition);
}

TEST(BoundsCheckerTest, AHeadingTestsTheFacesItPointsAtAndOnlyItsOwnSectorRecordsHeights) {
    const struct {
        float angle;
        int checked, heights;
    } kCases[] = {{0, 0, 0},  {90, 2, 2},  {45, 1, 1},  {20, 1, 0},
                  {30, 1, 1}, {-90, 6, 6}, {200, 5, 4}, {359.9995f, 7, 0}};
    for (const auto& c : kCases) {
        EXPECT_EQ(BoundsChecker::SetSidesIndexFor(c.angle), c.checked) << c.angle;
        EXPECT_EQ(BoundsChecker::GetSidesIndex(c.angle), c.heights) << c.angle;
    }
    // Heading 20 checks forward and right; the block on the right stops the body but is not the
    // highest block, as only the forward face records heights.
    BoundsChecker checker(kCd);
    const Box origin = Box::Around({0, 1, 0}, {1, 2, 1});
    const std::vector<SurroundingBlock> right{Stone(1, 1, 0)};
    const BoundsCorrection r = checker.GetSidesCollision(20, origin, right, BoundsChecker::Margin);
    EXPECT_TRUE(r.Collided);
    EXPECT_EQ(r.CollisionMaximumHeight, 0);
    EXPECT_EQ(checker.GetSidesCollision(90, origin, right, BoundsChecker::Margin).CollisionMaximumHeight, 1);
}

TEST(BoundsCheckerTest, OfTwoBlocksOnOneFaceTheLaterKeepsItsGapOrItsOverlap) {
    BoundsChecker checker(kCd);
    // The forward face lies at z 0.47: a stone cell lies 0.03 ahead of it, a shut door's panel
    // (z 0.3 to 0.5) reaches 0.17 into the box.
    const Box origin = Box::Around({0, 1, -0.03f}, {1, 2, 1});
    const SurroundingBlock gap = Stone(0, 1, 1);
    const SurroundingBlock door({0, 1, 0}, BlockData(ItemId::Wooden_door, 0), false, false);
    EXPECT_TRUE(door.IsMovementCollider());  // a door stops bodies whatever the scan says
    const struct {
        std::vector<SurroundingBlock> targets;
        float kept;
    } kCases[] = {{{gap, door}, -0.17f}, {{door, gap}, 0.03f}};
    for (const auto& c : kCases) {
        const BoundsCorrection r = checker.GetSidesCollision(0, origin, c.targets, BoundsChecker::Margin);
        EXPECT_TRUE(r.Collided);
        EXPECT_NEAR(r.Correction.z, c.kept, 1e-4f);
    }
}

TEST(BoundsCheckerTest, ContactsListEveryTouchingBlockOncePerFaceAndTheBodysOwnCellsNever) {
    BoundsChecker checker(kCd);
    const Box origin = Box::Around({0, 1.5f, 0.3f}, {1, 2, 1});
    // A plant under the box stops nothing and is still a contact; the stone over the box's front top
    // edge meets the forward, right, left and top faces.
    const SurroundingBlock plant({0, 0, 0}, BlockData(ItemId::Shrub, 0), false, false);
    const SurroundingBlock own({0, 1, 0}, test::Stone(), true, true);
    const std::vector<SurroundingBlock> targets{Stone(0, 2, 1), plant, own};
    EXPECT_FALSE(checker.GetBottomCorrection(origin, {plant}, BoundsChecker::Margin).Collided);
    const std::vector<SurroundingBlock> contacts = checker.GetContactBlocks(origin, targets);
    int stones = 0, plants = 0;
    for (const SurroundingBlock& b : contacts) {
        EXPECT_NE(b.Position(), own.Position());
        (b.GetBlockData().GetItemId() == ItemId::Stone ? stones : plants) += 1;
    }
    EXPECT_EQ(stones, 4);
    EXPECT_EQ(plants, 1);
    EXPECT_FALSE(checker.IsThereAnyCollisions(origin, {own}));
}

}  // namespace
}  // namespace vm
