/*
 * Exercises the shared base of moving bodies through small test subclasses that supply a position,
 * a rotation and a bounding box. The subclasses open up protected calls and count or record the
 * hooks the base invokes. Cases that need ground build a small block world and call InitMovement
 * first; the others run on a bare body. Together they cover height limits, compass directions,
 * landings, boats, hazard events passed on to the damage side, digging along a ray, and turning by
 * look input.
 */
#include "physics/bodies/ControllerBase.h"

#include "blocks/BlockDatas.h"
#include "core/helpers/Conversions.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace vm {
namespace {

// Reports a fixed identity rotation and derives its cell from the position on each call, so it
// suits tests that neither turn the body nor follow cell changes. TurningBody below stores both.
class Body : public ControllerBase {
  public:
    using ControllerBase::InitDamage;
    using ControllerBase::InitMovement;
    using ControllerBase::SetNewPosition;
    // Dereferences the controller unchecked, so call it after InitMovement.
    MovementController& Movement() { return *_movementController; }
    glm::vec3 TrPosition() const override { return position; }
    glm::quat TrRotation() const override { return {1, 0, 0, 0}; }
    Vector3i NearestPosition() const override { return Utils::ToV3i(position); }
    Box BoundBox() const override { return Box::Around(position, {0.6f, 1.8f, 0.6f}); }
    glm::vec3 position{0.0f};
    int firstLandings = 0;
    int landings = 0;
    int takeOffs = 0;

  protected:
    void OnFirstGrounded() override { ++firstLandings; }
    void PlayGroundedAnimation() override { ++landings; }
    void PlayFallAnimation() override { ++takeOffs; }
};

TEST(ControllerBaseTest, AWriteHoldsTheHeightInsideTheWorldAndTellsWhetherTheBodyMoved) {
    // The second flag means a purely vertical move: a step that also goes sideways sets moved and
    // leaves vertical false. Both flags are judged on the written position, after the height is
    // held between 1 and 125, so 0.4 asked from height 1 counts as no move.
    struct Case {
        const char* what;
        glm::vec3 from, to, written;
        bool moved, vertical;
    };
    const Case kCases[] = {
        {"below the floor", {2, 3, 2}, {2, 0.4f, 2}, {2, 1, 2}, false, true},
        {"above the top", {2, 124, 2}, {2, 130, 2}, {2, 125, 2}, false, true},
        {"x and z are never held", {0, 64, 0}, {5000, 64, -5000}, {5000, 64, -5000}, true, false},
        {"sideways and up", {0, 64, 0}, {0.5f, 64.3f, 0}, {0.5f, 64.3f, 0}, true, false},
        {"up only", {0, 64, 0}, {0, 64.3f, 0}, {0, 64.3f, 0}, false, true},
        {"too little to count", {0, 64, 0}, {0.00005f, 64, 0}, {0.00005f, 64, 0}, false, false},
        {"held at the floor it stands on", {2, 1, 2}, {2, 0.4f, 2}, {2, 1, 2}, false, false},
    };
    for (const Case& c : kCases) {
        // A new body for each case keeps the list of heard events down to the single write under
        // test.
        Body body;
        std::vector<std::pair<bool, bool>> heard;
        auto connection = body.OnMovingState.Subscribe(
            [&](bool moved, bool vertical) { heard.emplace_back(moved, vertical); });
        const glm::vec3 written = body.SetNewPosition(c.from, c.to);
        EXPECT_EQ(written, c.written) << c.what;
        ASSERT_EQ(heard.size(), 1u) << c.what << ": every write is told, a still one too";
        EXPECT_EQ(heard[0], std::make_pair(c.moved, c.vertical)) << c.what;
    }
}

TEST(ControllerBaseTest, TheCompassTakesTheEarlierDirectionOnEachBoundary) {
    // Degrees run from +z (North) towards +x (East), so 90 gives (1, 0, 0).
    const auto heading = [](float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        return glm::vec3(std::sin(r), 0, std::cos(r));
    };
    // Ties go to whichever comes first in the order North, East, South, West. That is why 315
    // belongs to North and not to West, although 314 is still West.
    const std::pair<float, Direction> kCases[] = {
        {0, Direction::North},   {44, Direction::North},  {45, Direction::North},  {46, Direction::East},
        {135, Direction::East},  {136, Direction::South}, {225, Direction::South}, {226, Direction::West},
        {314, Direction::West},  {315, Direction::North}, {-45, Direction::North}, {90, Direction::East},
        {180, Direction::South}, {270, Direction::West},
    };
    for (const auto& [degrees, expected] : kCases) {
        EXPECT_EQ(ControllerBase::CompassDirection(heading(degrees)), expected) << degrees;
    }
    // The height of the look counts for nothing.
    EXPECT_EQ(ControllerBase::CompassDirection({-1, -5, 0.2f}), Direction::West);
    // Repeating the same heading shows that the event is not filtered for changes, so a subscriber
    // has to compare directions itself if it cares.
    Body body;
    std::vector<Direction> heard;
    auto connection = body.LookDirectionChanged.Subscribe([&](Direction d) { heard.push_back(d); });
    body.RaiseLookDirection(heading(225));
    body.RaiseLookDirection(heading(225));
    EXPECT_EQ(heard, (std::vector<Direction>{Direction::South, Direction::South})) << "told on every look";
}

TEST(ControllerBaseTest, TheBaseMovementValuesAreTheDefaultsOfABodyThatDoesNotClimb) {
    // Read from a temporary body without a world, so these values must not depend on InitMovement.
    const MovementBaseData d = Body().GetMovementBaseData();
    EXPECT_FALSE(d.IsAbleToClimb);
    EXPECT_TRUE(d.IsAbleToMove);
    EXPECT_FALSE(d.NoGravity);
    const std::pair<float, float> kValues[] = {
        {d.GravityMultiplier, 1},   {d.FlowingWaterSpeed, 1},
        {d.FlowingLavaSpeed, 0.5f}, {d.ClimbingSpeed, 2},
        {d.JumpSpeed, 7},           {d.FlySpeed, 4},
        {d.WalkSpeed, 4},           {d.WaterSpeed, 2},
        {d.LavaSpeed, 1},           {d.RunSpeed, 8},
        {d.SneakSpeed, 2},          {d.SinkingWaterSpeed, 1},
        {d.SinkingLavaSpeed, 0.5f}, {d.EatingSpeed, 1},
        {d.ShootingSpeed, 1},       {d.BoatWaterSpeed, 6},
        {d.BoatGroundSpeed, 0.5f},  {d.BoatGravityMultiplier, 1.2f},
    };
    // Exact comparison works because both sides are floats that went through no arithmetic; 1.2f
    // equals only the same literal.
    for (const auto& [value, expected] : kValues) EXPECT_EQ(value, expected);
}

TEST(ControllerBaseTest, OnlyTheFirstLandingAfterAFirstFallCountsAndABoatSwitchesBothControllers) {
    test::WorldFixture fixture(
        [](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; });
    Body body;
    body.InitMovement(fixture.world, false);
    EXPECT_TRUE(body.FirstFall());
    MovementUpdateData step;
    // The stone's top face is at 10.5 and the body is 1.8 high, so its centre comes to rest near
    // 11.4 and height 14 leaves a real drop.
    step.Position = {0, 14, 0};
    for (int i = 0; i < 60; ++i) step.Position = body.Movement().Move(step, 1.0f / 30);
    // Stops the test here if the body never landed, since the counts below would then mean
    // nothing.
    ASSERT_TRUE(body.Movement().IsGrounded());
    EXPECT_FALSE(body.FirstFall());
    EXPECT_EQ(body.firstLandings, 1);

    // Lifted and dropped again: no second first landing until the flag is set again.
    for (const bool setAgain : {false, true}) {
        // The flag is set before the drop because the landing is what reads and clears it. The
        // first round skips this and must leave the count at 1.
        if (setAgain) body.SetFirstFall(true);
        body.Movement().Teleport();
        step.Position.y += 2;
        for (int i = 0; i < 60; ++i) step.Position = body.Movement().Move(step, 1.0f / 30);
        EXPECT_EQ(body.firstLandings, setAgain ? 2 : 1);
    }
    // Every landing and every lift-off plays its animation, first or not.
    EXPECT_EQ(body.landings, 3);
    // One less than the landings: the body began in the air, so its first fall had no lift-off,
    // while each of the two lifts in the loop did.
    EXPECT_EQ(body.takeOffs, 2);

    // One call has to reach two controllers: movement switches to boating, and the surroundings
    // begin to treat water as solid so that the boat is carried. Leaving the boat must undo both.
    body.OnJumpIntoBoat(true);
    EXPECT_TRUE(body.Movement().IsBoating());
    EXPECT_TRUE(
        body.SurroundingsController()->IsMovementCollider({0, 0, 0}, BlockData(ItemId::Flowing_Water, 0)));
    body.OnJumpIntoBoat(false);
    EXPECT_FALSE(body.Movement().IsBoating());
    EXPECT_FALSE(
        body.SurroundingsController()->IsMovementCollider({0, 0, 0}, BlockData(ItemId::Flowing_Water, 0)));
    // Back to the default walking speed, so no boat speed lingers.
    EXPECT_EQ(body.CurrentSpeed(), 4);
}

TEST(ControllerBaseTest, TheSurroundingsTellTheBodyEachHazardChangeOnceAndItReachesTheDamage) {
    test::WorldFixture fixture(
        [](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; });
    // Writes down each event and then forwards it to the base. Without the forwarding the damage
    // controller would not hear of the change, and the burning checks at the end would fail.
    struct Told final : Body {
        std::vector<std::string> heard;
        void RaiseInLavaStateChanged(InLiquidState state, std::int64_t now) override {
            heard.push_back("lava " + std::to_string(static_cast<int>(state)));
            Body::RaiseInLavaStateChanged(state, now);
        }
        void RaiseFireStateChangedEvent(FireState state, std::int64_t now) override {
            heard.push_back("fire " + std::to_string(static_cast<int>(state)));
            Body::RaiseFireStateChangedEvent(state, now);
        }
        void RaiseNearCactusStateChangedEvent(bool near, std::int64_t now) override {
            heard.push_back(near ? "cactus" : "no cactus");
            Body::RaiseNearCactusStateChangedEvent(near, now);
        }
    } body;
    std::vector<DamageType> hits;
    body.InitDamage(false, [&](float, glm::vec3, DamageType type) { hits.push_back(type); });
    body.InitMovement(fixture.world, false);
    vm::SurroundingsController& around = *body.SurroundingsController();
    HazardScan lava;
    lava.InLava = true;
    lava.lavaDepth = InLiquidState::Low;
    // Three equal scans must give a single "lava 1" and "fire 1". Only the deeper lava of scan 4
    // adds "lava 2".
    for (std::int64_t t = 1; t <= 3; ++t) around.UpdateHazards(lava, t);
    lava.lavaDepth = InLiquidState::High;
    around.UpdateHazards(lava, 4);
    HazardScan cactus;
    // This scan has no lava in it, so it reports leaving the lava as well as touching the cactus.
    cactus.IsNearCactus = true;
    around.UpdateHazards(cactus, 5);
    around.UpdateHazards(cactus, 6);
    // Feet in a portal are told on every scan, not only on the change.
    int portals = 0;
    auto portal = body.NetherPortalEntered.Subscribe([&] { ++portals; });
    cactus.inPortal = true;
    around.UpdateHazards(cactus, 7);
    around.UpdateHazards(cactus, 8);
    EXPECT_EQ(portals, 2);
    // Out of the lava the burn it lit runs on; then the state is cleared as on a death.
    EXPECT_EQ(around.InFire(), FireState::Afterburning);
    EXPECT_TRUE(body.DamageController()->IsBurning());
    // The cactus is still in the last scan, so "no cactus" at the end of the list comes from this
    // reset. No further fire entry follows it, even though the damage controller no longer burns
    // afterwards.
    around.ResetParameters();
    EXPECT_EQ(body.heard, (std::vector<std::string>{"lava 1", "fire 1", "lava 2", "lava 0", "cactus",
                                                    "fire 2", "no cactus"}));
    EXPECT_FALSE(body.DamageController()->IsBurning());
    EXPECT_FALSE(body.DamageController()->IsInLava());
}

TEST(ControllerBaseTest, DigCandidatesAreTheCellsNearTheRayInOrderAlongIt) {
    // Stone along the row y 64, z 0, but for a gap at x 2 and an unseen blueprint cell at x 4.
    test::WorldFixture fixture([](int x, int y, int z) {
        // The gap yields no candidate yet does not end the search, so cells beyond it are still
        // found.
        if (y != 64 || z != 0 || x == 2) return BlockDatas::AirBlock;
        BlockData stone = test::Stone();
        if (x == 4) stone.SetIsBlueprint(true);
        return stone;
    });
    Body body;
    // Without InitMovement there is no world to search, and the answer is an empty list, not a
    // failure.
    EXPECT_TRUE(body.GetDigBlocks({0.2f, 64.4f, 0.1f}, {1, 0, 0}, 5).empty());
    body.InitMovement(fixture.world, false);
    std::vector<int> xs;
    // The ray ends at x 5.2. Cells are centred on whole numbers, so cell 5 spans 4.5 to 5.5 and is
    // still reached, and the cell holding the start point counts too.
    for (const SurroundingBlock& b : body.GetDigBlocks({0.2f, 64.4f, 0.1f}, {1, 0, 0}, 5)) {
        EXPECT_EQ(b.Position().y, 64);
        EXPECT_EQ(b.Position().z, 0);
        xs.push_back(b.Position().x);
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 1, 3, 5}));
}

/// A body that keeps the heading and the cell its base gives it.
class TurningBody final : public ControllerBase {
  public:
    using ControllerBase::UpdateNearestPosition;
    glm::vec3 TrPosition() const override { return position; }
    glm::quat TrRotation() const override { return rotation; }
    // Has to store the value: the base turns the body through this setter, and the test reads the
    // result back through TrRotation and the forward direction.
    void SetTrRotation(const glm::quat& value) override { rotation = value; }
    Vector3i NearestPosition() const override { return cell; }
    Box BoundBox() const override { return Box::Around(position, {0.6f, 1.8f, 0.6f}); }
    // Storing the cell is what makes a change count once, because NearestPosition hands it back
    // for the next comparison. The comma runs the assignment first, then the push.
    void OnNearestPositionChanged(const Vector3i& value) override { cell = value, cells.push_back(value); }
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    Vector3i cell;
    std::vector<Vector3i> cells;
};

TEST(ControllerBaseTest, ALookTurnsTheHeadingBySensitivityAndACellChangeIsToldOnceWithHalvesToEven) {
    TurningBody body;
    body.Sensitivity = 0.5f;
    std::vector<Direction> heard;
    auto connection = body.LookDirectionChanged.Subscribe([&](Direction d) { heard.push_back(d); });
    // At sensitivity 0.5 the input (180, 10) becomes a yaw of 90 and a pitch of 5. The yaw turns
    // the body to +x, which is East.
    body.OnLook({180, 10});
    EXPECT_EQ(body.RotationAngle(), glm::vec2(90, 5));
    const glm::vec3 forward = body.GetLookForwardDirection();
    EXPECT_NEAR(forward.x, 1, 1e-5f);
    EXPECT_NEAR(forward.y, 0, 1e-5f);  // the heading has no pitch
    // Adds another 90 degrees to reach a yaw of 180, so the body now faces -z while the list still
    // holds just East.
    body.Look({180, 0});               // a look alone tells no direction
    EXPECT_EQ(heard, (std::vector<Direction>{Direction::East}));
    EXPECT_NEAR(body.GetLookForwardDirection().z, -1, 1e-5f);

    MovementUpdateData data = body.MovementData();
    EXPECT_EQ(data.Rotation, body.rotation);
    EXPECT_EQ(data.RunSpeedUp, 1);

    // 2.5 rounds to the even 2 and is told, 2.4 stays in cell 2 and is silent, and 3.5 rounds to
    // the even 4. Rounding halves upwards would give 3 for the first.
    for (const float x : {2.5f, 2.4f, 3.5f}) {
        body.position = {x, 64, 0};
        body.UpdateNearestPosition();
    }
    EXPECT_EQ(body.cells, (std::vector<Vector3i>{{2, 64, 0}, {4, 64, 0}}));
}

}  // namespace
}  // namespace vm
