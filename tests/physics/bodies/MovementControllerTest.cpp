/*
 * Steps bodies frame by frame through small worlds built from a block function, then checks where
 * they end up and what state they report. Body joins a SurroundingsController to a
 * MovementController and feeds the position Move returns into the next frame's snapshot. A typical
 * test places a body, steps a few frames so it settles, sets a mode or an input, steps again and
 * compares with speed times time. Cells are centred on whole coordinates, so cell 10 ends at 10.5,
 * and a body's position is the centre of its box. Tolerances absorb rounding and the small gap a
 * resting body may keep.
 */
#include "physics/bodies/MovementController.h"

#include "blocks/BlockDatas.h"
#include "gameplay/crafting/CraftingTestSupport.h"
#include "gameplay/items/EffectManager.h"
#include "gameplay/items/ItemSet.h"
#include "physics/geometry/BlockShapes.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace vm {
namespace MovementControllerCases {
namespace {

// Thirty frames make one second, so a speed in blocks a second is also the distance covered in
// Step(30).
constexpr float kFrame = 1.0f / 30.0f;
constexpr int kGround = 10;  // the top stone layer; its top face is at 10.5
constexpr float kStandingY = kGround + 0.5f + 0.9f;

// Stone up to kGround and air above, the same in each column. The tests that cover the longest
// distances keep the default radius of 2, so the ground does not run out under the body.
test::WorldFixture FlatWorld(int radius = 2) {
    return test::WorldFixture(
        [](int, int y, int) { return y <= kGround ? test::Stone() : BlockDatas::AirBlock; }, radius);
}

// A turn about the vertical axis: 0 faces +z, 90 faces +x, 180 faces -z, and negative angles turn
// toward -x. Input is relative to it, so Input {0, 1} at Heading(90) moves the body along +x.
glm::quat Heading(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

/// A body and its snapshot, stepped frame by frame as the player's owner does.
struct Body {
    // Declared before the controller it is attached to, so it is built first and destroyed last.
    // Keep this order, since members are destroyed in reverse.
    SurroundingsController surroundings;
    MovementController controller;
    MovementUpdateData data;

    // The surroundings get the same box size as the body, so that what they look up matches what
    // the controller moves. The position given is the centre of the box, not the soles.
    Body(const World& world, glm::vec3 at, const MovementBaseData& kind = {}, bool player = true)
        : surroundings(world, kind.BoundBox.Size(), nullptr, player), controller(world, kind, player) {
        controller.AttachBounds(surroundings);
        data.Position = at;
    }
    // Move returns the new place rather than writing it into the snapshot, so the result has to be
    // stored before the next frame. Input, rotation and modes stay as last set for all the frames
    // of one call.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) data.Position = controller.Move(data, kFrame);
    }
    // Checks the body's box against the collision box of each cell it reaches, using the shape of
    // the block rather than the whole cell, so standing in a ladder's cell or in an open gate is
    // not by itself being inside a block.
    bool InsideABlock(const World& world) const {
        const Box box = controller.BodyBox(data.Position);
        // Adding 0.5 before floor finds the cell that holds a coordinate, as cells are centred on
        // whole numbers: a box from -0.3 to 0.3 touches just cell 0, while one from 0.3 to 0.9
        // touches cells 0 and 1. Truncating with int alone would go wrong below zero.
        for (int x = int(std::floor(box.Min.x + 0.5f)); x <= int(std::floor(box.Max.x + 0.5f)); ++x)
            for (int y = int(std::floor(box.Min.y + 0.5f)); y <= int(std::floor(box.Max.y + 0.5f)); ++y)
                for (int z = int(std::floor(box.Min.z + 0.5f)); z <= int(std::floor(box.Max.z + 0.5f)); ++z) {
                    const Vector3i cell(x, y, z);
                    // Blocks that stop nothing give an empty optional, which must be tested before
                    // Overlaps is called on it.
                    if (auto b = BlockShapes::Collision(world.GetBlock(cell), cell); b && b->Overlaps(box))
                        return true;
                }
        return false;
    }
};

TEST(MovementControllerTest, ABodyFallsOntoTheGroundAndRestsOnItWithoutJitter) {
    auto fixture = FlatWorld(1);
    Body body(fixture.world, {0.2f, 20.0f, 0.3f});
    // Starts at a value no fall can have, so a Landed event that never comes fails the distance
    // check below: the drop is 20 - 11.4 = 8.6 blocks.
    float fallen = -1;
    auto landed = body.controller.Landed.Subscribe([&](float distance) { fallen = distance; });
    body.Step(60);
    EXPECT_TRUE(body.controller.IsGrounded());
    EXPECT_NEAR(body.data.Position.y, kStandingY, 0.01f);
    EXPECT_NEAR(fallen, 20.0f - kStandingY, 0.05f);
    const float rest = body.data.Position.y;
    // Compares exactly, not within a tolerance: a resting body must return the very same height
    // each frame, because even a tiny sink and lift would show as jitter and could toggle the
    // grounded state.
    for (int i = 0; i < 30; ++i) {
        body.Step();
        EXPECT_EQ(body.data.Position.y, rest);
        EXPECT_TRUE(body.controller.IsGrounded());
    }
}

TEST(MovementControllerTest, WalkingForFiveSecondsCoversTwentyBlocksStraightOrDiagonally) {
    auto fixture = FlatWorld();
    // The last input is 1.41 long, yet it must cover the same 20 blocks as the others (4 blocks a
    // second for 150 frames), so a diagonal gives no extra speed.
    for (const glm::vec2 input : {glm::vec2(0, 1), glm::vec2(0.7071f, 0.7071f), glm::vec2(1, 1)}) {
        Body body(fixture.world, {0, kStandingY, 0});
        body.Step(5);
        body.data.Rotation = Heading(90);
        body.data.Input = input;
        const glm::vec3 start = body.data.Position;
        body.Step(150);
        const glm::vec3 travelled = body.data.Position - start;
        // Measures the length over the ground whatever the direction, since the three inputs head
        // different ways after the quarter turn.
        EXPECT_NEAR(std::hypot(travelled.x, travelled.z), 20.0f, 0.05f) << input.x << "," << input.y;
        EXPECT_NEAR(body.data.Position.y, start.y, 0.001f);
    }
}

TEST(MovementControllerTest, AMountsSpeedUpQuickensItsWalkAndItsRunButNotTheSpeedOfItsMode) {
    auto fixture = FlatWorld();
    for (const bool running : {false, true}) {
        Body body(fixture.world, {0, kStandingY, 0});
        body.Step(5);
        body.controller.SetRunningState(running);
        body.data.Input = {0, 1};
        body.data.RunSpeedUp = 1.5f;
        const glm::vec3 start = body.data.Position;
        body.Step(30);
        // One second at the scaled speed: 4 * 1.5 = 6 blocks walking and 8 * 1.5 = 12 running.
        // Speed() below still reports the bare 4 or 8, so the speed-up is applied in the move and
        // must not leak into the mode's speed.
        const float expected = (running ? 8.0f : 4.0f) * 1.5f * 30 * kFrame;
        EXPECT_NEAR(glm::distance(body.data.Position, start), expected, 0.05f) << running;
        EXPECT_EQ(body.controller.Speed(), running ? 8 : 4);
    }
}

// The test switches no mode off, so each expectation pins which one wins over those set before it:
// sneaking's 2 over running's 8, eating's 1 over sneaking, and flying's 4 over all three. A new
// mode or a reordered choice in Speed() shows up here.
TEST(MovementControllerTest, SpeedFollowsTheModeWithEatingFirst) {
    auto fixture = FlatWorld(1);
    MovementController controller(fixture.world, MovementBaseData{}, true);
    EXPECT_EQ(controller.Speed(), 4);
    controller.SetRunningState(true);
    EXPECT_EQ(controller.Speed(), 8);
    controller.OnSneakingModeChanged(true);
    EXPECT_EQ(controller.Speed(), 2);
    controller.OnEatStateChangedEvent(true);
    EXPECT_EQ(controller.Speed(), 1);
    controller.OnFlyStateChangedEvent(true);
    EXPECT_EQ(controller.Speed(), 4);
}

TEST(MovementControllerTest, ABoatRidesOnWaterFastAndCrawlsOnLand) {
    // Water up to x = 5 and stone beyond it, their tops both at 10.5.
    auto fixture = test::WorldFixture(
        [](int x, int y, int) {
            if (y > kGround) return BlockDatas::AirBlock;
            return x <= 5 && y > 2 ? BlockData(ItemId::Flowing_Water, 0) : test::Stone();
        },
        2);
    // Starts far back on the water so that a second at 6 blocks ends near x -4, still well short
    // of the stone beyond x 5.
    Body boat(fixture.world, {-10, kStandingY, 0});
    boat.controller.OnBoatStateChangedEvent(true);
    // The boat state goes to both objects through separate calls; the controller does not stand in
    // for the surroundings here.
    boat.surroundings.OnBoatStateChangedEvent(true);
    boat.Step(5);
    EXPECT_TRUE(boat.controller.IsGrounded());
    // A boat is carried by the surface: it counts as grounded at the water's top face and not as
    // being in the water.
    EXPECT_FALSE(boat.controller.IsInWater());
    EXPECT_NEAR(boat.data.Position.y, kStandingY, 0.01f);
    EXPECT_EQ(boat.controller.Speed(), 6);
    boat.data.Rotation = Heading(90);
    boat.data.Input = {0, 1};
    const float start = boat.data.Position.x;
    boat.Step(30);
    EXPECT_NEAR(boat.data.Position.x - start, 6.0f, 0.1f);
    EXPECT_NEAR(boat.data.Position.y, kStandingY, 0.01f);

    // The same boat on stone drops from 6 to 0.5 blocks a second, so the speed depends on what
    // lies under it. ResetParameters must then clear the boat mode itself and bring back the
    // walking 4.
    Body beached(fixture.world, {12, kStandingY, 0});
    beached.controller.OnBoatStateChangedEvent(true);
    beached.surroundings.OnBoatStateChangedEvent(true);
    beached.Step(5);
    EXPECT_EQ(beached.controller.Speed(), 0.5f);
    beached.controller.ResetParameters();
    EXPECT_FALSE(beached.controller.IsBoating());
    EXPECT_EQ(beached.controller.Speed(), 4);
}

TEST(MovementControllerTest, AWallStopsTheBodyFlushAndItSlidesAlongIt) {
    auto fixture = FlatWorld(1);
    for (int y = kGround + 1; y <= kGround + 3; ++y)
        for (int x = -8; x <= 8; ++x) fixture.Write(x, y, 3, test::Stone());
    Body body(fixture.world, {0, kStandingY, 0});
    body.controller.SetAutoJumpAbility(false);
    body.Step(5);
    body.data.Input = {1, 1};  // north-east, into the wall running east-west
    body.Step(60);
    // The wall's near face is at 2.5 and the body is 0.6 wide, so its centre stops at 2.2.
    EXPECT_NEAR(body.data.Position.z, 2.5f - 0.3f, 0.01f);
    // The diagonal input gives about 2.8 blocks a second along each axis, some 5.7 blocks of x in
    // two seconds. Passing 3 shows that the wall takes away just the part of the motion that runs
    // into it.
    EXPECT_GT(body.data.Position.x, 3.0f);
    EXPECT_FALSE(body.InsideABlock(fixture.world));
}

TEST(MovementControllerTest, AJumpRisesOverABlockAndACeilingEndsIt) {
    auto fixture = FlatWorld(1);
    Body body(fixture.world, {0, kStandingY, 0});
    body.Step(5);
    body.controller.OnJumpStateChangedEvent(true);
    float highest = 0;
    for (int i = 0; i < 20; ++i) {
        body.Step();
        highest = std::fmax(highest, body.data.Position.y - kStandingY);
        // The jump is held for the first frame only, so the height measured is that of a single
        // press.
        body.controller.OnJumpStateChangedEvent(false);
    }
    // The rise has to clear a full block with a little to spare, yet stay under the 1.5 block
    // height of a fence, which the shapes test below relies on in its table.
    EXPECT_GT(highest, 1.05f);
    EXPECT_LT(highest, 1.4f);

    // The ceiling's underside is at 12.5 and the standing head at 12.3, so a jump meets it within
    // the three frames stepped below.
    fixture.Write(0, kGround + 3, 0, test::Stone());  // a ceiling a block above the head
    // The first jump can still be in the air after its 20 frames, so the body is given a second to
    // land before it jumps again.
    body.Step(30);
    body.controller.OnJumpStateChangedEvent(true);
    body.Step(3);
    EXPECT_LE(body.data.Position.y + 0.9f, kGround + 2.5f + 0.001f);
    // Hitting the ceiling must end the rise. A vertical move left above zero would keep pressing
    // the body against the block.
    EXPECT_LE(body.controller.VerticalMove(), 0.0f);
}

TEST(MovementControllerTest, WalkingIntoALowStepStandsOnItInTheSameFrameUnlessTheStepIsRefused) {
    // A row of steps one block high at z 3, and a wall two high at x >= 4; behind, a wall two high.
    auto fixture = FlatWorld(1);
    for (int x = -8; x <= 8; ++x) {
        for (int z = 3; z <= 8; ++z) fixture.Write(x, kGround + 1, z, test::Stone());
        for (int y = kGround + 1; y <= kGround + 2; ++y) fixture.Write(x, y, -3, test::Stone());
    }
    // A second layer on part of the steps turns them into a wall for x from 4 on, which the case
    // at x 6 walks into.
    for (int z = 3; z <= 8; ++z)
        for (int x = 4; x <= 8; ++x) fixture.Write(x, kGround + 2, z, test::Stone());
    struct Case {
        const char* what;
        float x;
        bool sneaking, autoJump, backwards;
        bool steps;
    } cases[] = {
        {"a low step", 0, false, true, false, true},
        {"a wall two high", 6, false, true, false, false},
        {"sneaking", 0, true, true, false, false},
        {"automatic jump off", 0, false, false, false, false},
        {"walking backwards", 0, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Body body(fixture.world, {c.x, kStandingY, 0});
        body.controller.SetAutoJumpAbility(c.autoJump);
        body.controller.OnSneakingModeChanged(c.sneaking);
        int jumps = 0;
        auto jumped = body.controller.JumpedEvent.Subscribe([&] { ++jumps; });
        body.Step(5);
        body.data.Rotation = Heading(c.backwards ? 180 : 0);
        if (c.backwards) {
            // Facing the wall behind, it walks into it first, then backs away toward the step.
            body.data.Input = {0, 1};
            body.Step(30);
        }
        body.data.Input = {0, c.backwards ? -1.0f : 1.0f};
        int frame = 0;
        float before = body.data.Position.y;
        // Stops at the first frame that lifts the body by half a block or more, with before
        // holding the height it came from. A jump climbs by about 0.2 a frame and never ends the
        // loop early, so it cannot pass for a step.
        while (frame < 60 && body.data.Position.y - before < 0.5f) {
            before = body.data.Position.y;
            body.Step();
            ++frame;
        }
        if (c.steps) {
            // One frame from the floor onto the step, standing, without a jump.
            EXPECT_NEAR(body.data.Position.y, kStandingY + 1, 0.01f);
            EXPECT_NEAR(before, kStandingY, 0.01f);
            EXPECT_EQ(jumps, 0);
            body.Step();
            EXPECT_TRUE(body.controller.IsGrounded());
            EXPECT_NEAR(body.data.Position.y, kStandingY + 1, 0.01f);
        } else {
            EXPECT_NEAR(body.data.Position.y, kStandingY, 0.01f);
            // Flush against the step is 2.5 - 0.3 = 2.2; the 0.29 leaves a hundredth for rounding.
            EXPECT_LT(body.data.Position.z, 2.5f - 0.29f);
        }
        EXPECT_FALSE(body.InsideABlock(fixture.world));
    }
}

TEST(MovementControllerTest, WalkingAtASlantAlongALowLedgeStepsOntoItButNotOntoAWall) {
    // A ledge one block high at z >= 3 for x < 0, two high for x >= 0. The body walks mostly along it,
    // turned a little toward it, so only the side of its box meets the ledge.
    auto fixture = FlatWorld(1);
    // The height of the top layer depends on the side: one block for x below 0 and two from 0 on,
    // so both cases share a world and differ just in where they start.
    for (int x = -12; x <= 12; ++x)
        for (int z = 3; z <= 6; ++z)
            for (int y = kGround + 1; y <= kGround + (x < 0 ? 1 : 2); ++y)
                fixture.Write(x, y, z, test::Stone());
    struct Case {
        const char* what;
        float x;
        float heading;
        bool steps;
    } cases[] = {
        {"a low ledge, walking toward +x", -10, 75, true},
        {"a low ledge, walking toward -x", -2, -75, true},
        {"a wall two high", 2, 75, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At z 2 the body's side is at 2.3, 0.2 from the ledge. At heading 75 it drifts toward it
        // by about 4 * 0.26 = 1 block a second, so it touches after some six frames, while 30
        // frames along x keep it on its own half of the ledge.
        Body body(fixture.world, {c.x, kStandingY, 2});
        body.Step(5);
        body.data.Rotation = Heading(c.heading);
        body.data.Input = {0, 1};
        int jumps = 0;
        auto jumped = body.controller.JumpedEvent.Subscribe([&] { ++jumps; });
        for (int frame = 0; frame < 30 && body.data.Position.y < kStandingY + 0.5f; ++frame) body.Step();
        // One more frame after the lift, so that the grounded state is read from a body that has
        // settled on the ledge.
        body.Step();
        EXPECT_EQ(jumps, 0);
        EXPECT_TRUE(body.controller.IsGrounded());
        EXPECT_NEAR(body.data.Position.y, c.steps ? kStandingY + 1 : kStandingY, 0.01f);
        if (!c.steps) {
            EXPECT_LT(body.data.Position.z, 2.5f - 0.29f);
        }
        EXPECT_FALSE(body.InsideABlock(fixture.world));
    }
}

TEST(MovementControllerTest, NoBodyClimbsAWallTwoBlocksHighWhateverItsSizeOrHeading) {
    // A wall two high at z >= 3. Bodies of a player's, a chicken's and a cow's size walk into it for
    // seconds from every heading that faces it; none ends higher than the floor it stood on.
    auto fixture = FlatWorld(1);
    // The wall reaches to 12 on both sides because the steepest headings slide along it: five
    // seconds at 2 blocks a second is up to 10 blocks.
    for (int x = -12; x <= 12; ++x)
        for (int z = 3; z <= 6; ++z)
            for (int y = kGround + 1; y <= kGround + 2; ++y) fixture.Write(x, y, z, test::Stone());
    struct Kind {
        const char* what;
        glm::vec3 size;
        bool player;
    } kinds[] = {
        {"a player", MovementBaseData{}.BoundBox.Size(), true},
        {"a chicken", {0.4f, 0.55f, 0.6f}, false},
        {"a cow", {0.9f, 1.5f, 1.7f}, false},
    };
    for (const Kind& k : kinds) {
        for (const float heading : {0.0f, 5.0f, 20.0f, 45.0f, 70.0f, 85.0f, -30.0f, -80.0f}) {
            SCOPED_TRACE(std::string(k.what) + " at " + std::to_string(heading));
            MovementBaseData kind;
            kind.BoundBox = Box::Around(glm::vec3(0.0f), k.size);
            kind.GravityMultiplier = k.player ? 1.0f : 0.7f;
            kind.WalkSpeed = 2;
            // Half the height of this kind above the ground's top face: 10.775 for the chicken and
            // 11.25 for the cow.
            const float standing = kGround + 0.5f + k.size.y / 2;
            Body body(fixture.world, {0, standing + 0.3f, 1}, kind, k.player);
            body.Step(10);
            // Ends the test if the body has not come to rest, as the highest point measured below
            // means something only when it starts from the floor.
            ASSERT_NEAR(body.data.Position.y, standing, 0.01f);
            body.data.Rotation = Heading(heading);
            body.data.Input = {0, 1};
            float highest = body.data.Position.y;
            for (int frame = 0; frame < 150; ++frame) {
                body.Step();
                // Keeps the highest point of the walk rather than the last one, so a body that
                // climbs the wall and drops back is caught as well. The walk starts from the
                // floor, so any rise comes from the wall.
                highest = std::max(highest, body.data.Position.y);
            }
            EXPECT_NEAR(highest, standing, 0.01f);
            EXPECT_FALSE(body.InsideABlock(fixture.world));
        }
    }
}

TEST(MovementControllerTest, LandingWhileFlyingKeepsTheBodyFlying) {
    auto fixture = FlatWorld(1);
    Body body(fixture.world, {0, kStandingY + 3, 0});
    body.controller.OnFlyStateChangedEvent(true);
    body.data.VerticalInput = -1;
    body.Step(60);
    EXPECT_NEAR(body.data.Position.y, kStandingY, 0.01f);
    // Touching the ground must not end the flight: the upward input that follows has to lift the
    // body again without flying being switched on anew.
    EXPECT_TRUE(body.controller.IsFlying());
    body.data.VerticalInput = 1;
    body.Step(15);
    EXPECT_GT(body.data.Position.y, kStandingY + 1);
}

TEST(MovementControllerTest, APlayerWhoseFeetCellFillsRisesOutOfItOrIsPushedOutOfSand) {
    // A block dropped into the feet cell with the head free lifts the player onto it.
    {
        auto fixture = FlatWorld(1);
        Body body(fixture.world, {0, kStandingY, 0});
        body.Step(5);
        // The body stands from 10.5 to 12.3, so this block fills its lower cell while the cell at
        // 12 stays free. One frame must put the soles on the block's top at 11.5 and the centre at
        // 12.4.
        fixture.Write(0, kGround + 1, 0, test::Stone());
        body.Step();
        EXPECT_NEAR(body.data.Position.y, kStandingY + 1, 0.01f);
        body.Step(10);
        EXPECT_NEAR(body.data.Position.y, kStandingY + 1, 0.01f);
        EXPECT_FALSE(body.InsideABlock(fixture.world));
    }
    // Buried in sand to the head, it is pushed to the first free side in the order -x, +x, -z, +z.
    struct Case {
        // Walls stand at feet height only, and each list closes one more side of the search order.
        // With all four closed the expected push is zero, so the body stays where it is.
        std::vector<Vector3i> walls;
        glm::vec3 way;
    } cases[] = {
        {{}, {-1, 0, 0}},
        {{{-1, kGround + 1, 0}}, {1, 0, 0}},
        {{{-1, kGround + 1, 0}, {1, kGround + 1, 0}}, {0, 0, -1}},
        {{{-1, kGround + 1, 0}, {1, kGround + 1, 0}, {0, kGround + 1, -1}, {0, kGround + 1, 1}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto fixture = FlatWorld(1);
        Body body(fixture.world, {0, kStandingY, 0});
        body.Step(5);
        for (const Vector3i& wall : c.walls) fixture.Write(wall.x, wall.y, wall.z, test::Stone());
        fixture.Write(0, kGround + 1, 0, BlockDatas::SandBlock);
        fixture.Write(0, kGround + 2, 0, BlockDatas::SandBlock);
        // A single frame, so the displacement is exactly one push: 2 blocks a second over 1/30 s,
        // about 0.067. More frames could carry the body out of the sand and change what acts on
        // it.
        body.Step();
        const glm::vec3 moved = body.data.Position - glm::vec3(0, kStandingY, 0);
        EXPECT_NEAR(moved.x, c.way.x * 2 * kFrame, 0.001f) << c.walls.size();
        EXPECT_NEAR(moved.z, c.way.z * 2 * kFrame, 0.001f) << c.walls.size();
    }
}

TEST(MovementControllerTest, ALilyPadAndTheTopOfALadderBearABody) {
    // A lily pad on a pool.
    {
        auto fixture = test::WorldFixture(
            [](int, int y, int) {
                if (y <= kGround - 3) return test::Stone();
                if (y <= kGround) return BlockData(ItemId::Flowing_Water, 0);
                return y == kGround + 1 ? BlockData(ItemId::Lily_Pad, 0, 0) : BlockDatas::AirBlock;
            },
            1);
        Body body(fixture.world, {0, kStandingY + 2, 0});
        body.Step(60);
        EXPECT_TRUE(body.controller.IsGrounded());
        // The pad is a sixteenth of a block thick, so the soles rest at 10.5625, just above the
        // water's top face. That must be enough for the body not to count as being in the water.
        EXPECT_NEAR(body.controller.BodyBox(body.data.Position).Min.y, kGround + 0.5f + 1.0f / 16, 0.01f);
        EXPECT_FALSE(body.controller.IsInWater());
    }
    // A ladder against a wall to the south of its shaft: the body stands on its top on the wall's half
    // of the cell and falls in on the other half.
    for (const float z : {-0.2f, 0.2f}) {
        // Each side gets a fresh world and body. At z -0.2 the box covers -0.5 to 0.1 and rests on
        // the ladder's top; at z 0.2 it covers -0.1 to 0.5 and finds nothing under it.
        auto fixture = FlatWorld(1);
        for (int y = kGround - 4; y <= kGround; ++y) {
            fixture.Write(0, y, 0, BlockData(ItemId::Ladder, 0, 2, Direction::South));
            // The cell in front of the ladder is opened too, so that ground does not hold up a
            // body on the far half.
            fixture.Write(0, y, 1, BlockDatas::AirBlock);
        }
        Body body(fixture.world, {0, kStandingY + 0.5f, z});
        body.Step(30);
        if (z < 0) {
            EXPECT_TRUE(body.controller.IsGrounded());
            EXPECT_NEAR(body.data.Position.y, kStandingY, 0.01f);
        } else {
            EXPECT_LT(body.data.Position.y, kStandingY - 0.5f);
        }
    }
}

TEST(MovementControllerTest, ALadderIsClimbedByPressingTowardItsWallAndHeldWhileSneaking) {
    // A ladder on the south face of a wall standing at z 1, four rungs high.
    auto fixture = FlatWorld(1);
    for (int y = kGround + 1; y <= kGround + 4; ++y) {
        fixture.Write(0, y, 1, test::Stone());
        fixture.Write(0, y, 0, BlockData(ItemId::Ladder, 0, 2, Direction::North));
    }
    Body body(fixture.world, {0, kStandingY, 0});
    body.Step(5);
    body.data.Input = {0, 1};  // facing north, into the wall
    body.Step(15);
    EXPECT_TRUE(body.controller.IsClimbing());
    // Fifteen frames at 2 blocks a second lift the body by one block, still below the top of the
    // four rungs, so no part of the climb is lost at the end of the ladder.
    EXPECT_NEAR(body.data.Position.y, kStandingY + 2 * 15 * kFrame, 0.01f);  // 2 blocks a second
    EXPECT_GT(body.controller.VerticalMove(), 0);
    const float high = body.data.Position.y;
    body.data.Input = {0, 0};
    // With no input a climbing body slides down; sneaking is what holds it in place. Switching it
    // off below lets it go again, 0.4 blocks in six frames.
    body.controller.OnSneakingModeChanged(true);
    body.Step(15);
    EXPECT_NEAR(body.data.Position.y, high, 0.001f);
    body.controller.OnSneakingModeChanged(false);
    body.Step(6);
    EXPECT_NEAR(body.data.Position.y, high - 2 * 6 * kFrame, 0.05f);
    body.data.Input = {0, -1};  // walking away from the wall slides down too
    // Climbing pressed the body against the wall; put it back in the middle of the ladder's cell
    // before it walks away.
    body.data.Position.z = 0;
    body.Step(60);
    EXPECT_TRUE(body.controller.IsGrounded());
}

TEST(MovementControllerTest, APlayerSwimsUpWithJumpOrForwardAtItsLiquidSpeedAndFasterByAShore) {
    struct Case {
        const char* what;
        ItemId liquid;
        bool jump;
        glm::vec2 input;
        bool shore;
        float rise;  // blocks a second
    } cases[] = {
        {"jump in water", ItemId::Flowing_Water, true, {0, 0}, false, 2},
        {"forward in water", ItemId::Flowing_Water, false, {0, 1}, false, 2},
        {"jump in lava", ItemId::Flowing_Lava, true, {0, 0}, false, 1},
        {"jump toward a shore", ItemId::Flowing_Water, true, {0, 1}, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BlockData liquid(c.liquid, 0);
        auto fixture = test::WorldFixture(
            [&](int, int y, int z) {
                if (y <= 2) return test::Stone();
                if (c.shore && z >= 1 && y <= 30) return test::Stone();
                return y <= 30 ? liquid : BlockDatas::AirBlock;
            },
            1);
        Body body(fixture.world, {0, 20, 0});
        // A second without input first, so the swim starts from a body already sinking in the
        // liquid and not from one just placed there.
        body.Step(30);
        body.controller.OnJumpStateChangedEvent(c.jump);
        body.data.Input = c.input;
        // One frame lets the new input take effect. The next one is measured alone and divided by
        // the frame time, which gives the rise in blocks a second.
        body.Step();
        const float before = body.data.Position.y;
        body.Step();
        EXPECT_NEAR((body.data.Position.y - before) / kFrame, c.rise, 0.01f);
    }
}

TEST(MovementControllerTest, ADeadBodySinksToTheGroundAndRestsOnIt) {
    auto fixture = FlatWorld(1);
    // Uses a bare controller with no surroundings attached: DeathFall takes a position and returns
    // the next one, without a snapshot.
    MovementController controller(fixture.world, MovementBaseData{}, true);
    glm::vec3 at(0.2f, kStandingY + 4, 0.1f);
    at = controller.DeathFall(at, kFrame);
    // A dead body sinks at a steady 5 blocks a second, a sixth of a block in the first frame,
    // rather than gathering speed like a living one.
    EXPECT_NEAR(at.y, kStandingY + 4 - 5 * kFrame, 1e-4f);
    for (int i = 0; i < 60; ++i) at = controller.DeathFall(at, kFrame);
    EXPECT_TRUE(controller.IsGrounded());
    const float bottom = controller.BodyBox(at).Min.y;
    EXPECT_GE(bottom, kGround + 0.5f);
    // The body may come to rest up to one frame's sinking above the ground, but never inside it,
    // so the range is one step wide instead of a tolerance around 10.5.
    EXPECT_LT(bottom, kGround + 0.5f + 5 * kFrame);
    // Once at rest, another call must return the identical position, or a corpse would creep from
    // frame to frame.
    EXPECT_EQ(controller.DeathFall(at, kFrame), at);
}

TEST(MovementControllerTest, DoorsTrapdoorsFencesAndGatesStopBodiesWithTheirOwnShapes) {
    const Vector3i cell(0, 5, 0);
    const BlockData air = BlockDatas::AirBlock, carpet(ItemId::Carpet, 0, 1);
    struct Case {
        const char* what;
        BlockData block;
        // The block in the cell above matters for fences: alone one is 1.5 blocks high, from 4.5
        // to 6.0, but a carpet on top cuts its box down to the cell, ending at 5.5, so that a body
        // can stand on the carpet.
        const BlockData* above;
        // Empty where the block stops nothing, as with the open gate.
        std::optional<Box> box;
    } cases[] = {
        {"closed door facing south", BlockData(ItemId::Wooden_door, 1, Direction::South), &air,
         Box{{-0.4f, 4.6f, 0.3f}, {0.4f, 5.4f, 0.5f}}},
        {"opened, hinged left", BlockData(ItemId::Wooden_door, 4, Direction::South), &air,
         Box{{-0.5f, 4.6f, -0.4f}, {-0.3f, 5.4f, 0.4f}}},
        {"opened, hinged right", BlockData(ItemId::Iron_Door, 6, Direction::South), &air,
         Box{{0.3f, 4.6f, -0.4f}, {0.5f, 5.4f, 0.4f}}},
        {"trapdoor closed high", BlockData(ItemId::Wooden_Trapdoor, 0, Direction::South, 0), &air,
         Box{{-0.5f, 5.25f, -0.5f}, {0.5f, 5.5f, 0.5f}}},
        {"trapdoor closed low", BlockData(ItemId::Wooden_Trapdoor, 0, Direction::South, 2), &air,
         Box{{-0.5f, 4.5f, -0.5f}, {0.5f, 4.75f, 0.5f}}},
        {"trapdoor open facing east", BlockData(ItemId::Iron_Trapdoor, 0, Direction::East, 1), &air,
         Box{{-0.5f, 4.5f, -0.5f}, {-0.25f, 5.5f, 0.5f}}},
        {"fence", BlockData(ItemId::Oak_Fence, 0), &air, Box{{-0.5f, 4.5f, -0.5f}, {0.5f, 6.0f, 0.5f}}},
        {"fence under a carpet", BlockData(ItemId::Oak_Fence, 0), &carpet,
         Box{{-0.5f, 4.5f, -0.5f}, {0.5f, 5.5f, 0.5f}}},
        {"closed gate", BlockData(ItemId::Birch_fence_gate, 0, Direction::North, 0), &air,
         Box{{-0.5f, 4.5f, -0.5f}, {0.5f, 6.0f, 0.5f}}},
        {"open gate", BlockData(ItemId::Birch_fence_gate, 0, Direction::North, 1), &air, std::nullopt},
        {"slab", BlockData(ItemId::Stone_Slab, 0, 7), &air, Box{{-0.5f, 4.5f, -0.5f}, {0.5f, 5.0f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Box> box = BlockShapes::Collision(c.block, cell, c.above);
        // Must stay an ASSERT: the loop below reads both boxes, and checking just the computed one
        // is enough once both are known to be present or absent together.
        ASSERT_EQ(box.has_value(), c.box.has_value());
        if (!box) continue;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(box->Min[axis], c.box->Min[axis], 1e-5f);
            EXPECT_NEAR(box->Max[axis], c.box->Max[axis], 1e-5f);
        }
    }

    // A body walking into a row of fences does not hop over them; through an open gate in the row it goes.
    auto fixture = FlatWorld(1);
    for (int x = -8; x <= 8; ++x) fixture.Write(x, kGround + 1, 3, BlockData(ItemId::Oak_Fence, 0));
    Body blocked(fixture.world, {-3, kStandingY, 0});
    blocked.Step(5);
    blocked.data.Input = {0, 1};
    blocked.Step(60);
    EXPECT_LT(blocked.data.Position.z, 2.5f - 0.29f);
    EXPECT_NEAR(blocked.data.Position.y, kStandingY, 0.01f);
    // Replaces the fence at x 2. The cell spans 1.5 to 2.5 and the body 1.7 to 2.3, so it passes
    // without touching the fences beside it.
    fixture.Write(2, kGround + 1, 3, BlockData(ItemId::Oak_fence_gate, 0, Direction::North, 1));
    Body through(fixture.world, {2, kStandingY, 0});
    through.Step(5);
    through.data.Input = {0, 1};
    through.Step(60);
    EXPECT_GT(through.data.Position.z, 4.0f);
}

TEST(MovementControllerTest, ASneakingBodyStopsAtTheEdge) {
    auto fixture = test::WorldFixture(
        [](int, int y, int z) { return y <= kGround && z <= 0 ? test::Stone() : BlockDatas::AirBlock; }, 1);
    Body body(fixture.world, {0, kStandingY, 0});
    body.Step(5);
    body.controller.OnSneakingModeChanged(true);
    body.data.Input = {0.3f, 1};
    body.Step(60);
    EXPECT_TRUE(body.controller.IsGrounded());
    EXPECT_NEAR(body.data.Position.y, kStandingY, 0.01f);
    // The ground ends at 0.5 and the body reaches 0.3 to either side, so at 0.8 its box would lose
    // the last of its support. It may lean out that far but not beyond.
    EXPECT_LT(body.data.Position.z, 0.5f + 0.3f);
    // The edge is reached after less than half a second, at an x of about 0.25. Getting past 0.5
    // therefore needs the sideways part of the move to go on after the forward part is refused.
    EXPECT_GT(body.data.Position.x, 0.5f);  // it slid along the edge
}

TEST(MovementControllerTest, InWaterABodySinksSlowlyAndSwimsUpWithJumpHeld) {
    auto fixture = test::WorldFixture(
        [](int, int y, int) {
            return y <= 2 ? test::Stone()
                          : (y <= 30 ? BlockData(ItemId::Flowing_Water, 0) : BlockDatas::AirBlock);
        },
        1);
    Body body(fixture.world, {0, 20, 0});
    body.Step(30);
    EXPECT_TRUE(body.controller.IsInWater());
    const float before = body.data.Position.y;
    body.Step(30);
    // Without input the body sinks at a steady 1 block a second. Jump then lifts it for as long as
    // before, so ending above the starting height means it swims up faster than it sinks.
    EXPECT_NEAR(before - body.data.Position.y, 1.0f, 0.05f);
    body.controller.OnJumpStateChangedEvent(true);
    body.Step(30);
    EXPECT_GT(body.data.Position.y, before);
}

TEST(MovementControllerTest, TheHeadIsUnderWaterOnlyWhereItsWaterIsNearlyFull) {
    // Standing on the ground with water of one depth in the feet and head cells.
    struct Case {
        int depth;
        bool full;
    };
    // The limit lies between depths 3 and 4. In all four cases the body is in water with its head
    // in it; only the full state changes.
    for (const Case c : {Case{0, true}, Case{3, true}, Case{4, false}, Case{6, false}}) {
        BlockData water(ItemId::Flowing_Water, 0);
        water.SetDepth(c.depth);
        auto fixture = test::WorldFixture(
            [water](int, int y, int) {
                return y <= kGround ? test::Stone() : (y <= kGround + 2 ? water : BlockDatas::AirBlock);
            },
            1);
        Body body(fixture.world, {0, kStandingY, 0});
        body.Step(2);
        EXPECT_TRUE(body.controller.IsInWater()) << c.depth;
        EXPECT_TRUE(body.controller.HeadInWater()) << c.depth;
        EXPECT_EQ(body.controller.IsInWaterFull(), c.full) << c.depth;
    }
}

TEST(MovementControllerTest, ACreatureUnderWaterSwimsUpAndFloatsAtTheSurface) {
    auto fixture = test::WorldFixture(
        [](int, int y, int) {
            return y <= 2 ? test::Stone()
                          : (y <= 30 ? BlockData(ItemId::Flowing_Water, 0) : BlockDatas::AirBlock);
        },
        1);
    SurroundingsController surroundings(fixture.world, MovementBaseData{}.BoundBox.Size());
    // Built as a creature, not a player, so it rises with no jump and no input. The same water
    // lets a player sink in the test above.
    MovementController creature(fixture.world, MovementBaseData{}, false);
    creature.AttachBounds(surroundings);
    MovementUpdateData data;
    data.Position = {0, 20, 0};
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) data.Position = creature.Move(data, kFrame);
    };
    step(30);
    EXPECT_NEAR(data.Position.y, 22.0f, 0.1f);  // at its water speed, 2 blocks a second
    float lowest = 99, highest = 0;
    for (int i = 0; i < 900; ++i) {
        step(1);
        // Skips the first ten seconds. From about 22 the creature needs over four seconds at 2
        // blocks a second to reach the surface at 30.5, and the rest of the skipped time lets the
        // bobbing settle.
        if (i < 300) continue;
        lowest = std::min(lowest, data.Position.y);
        highest = std::max(highest, data.Position.y);
    }
    // Bobbing at the surface (30.5), never sinking back nor leaving the water.
    EXPECT_GT(lowest, 29.5f);
    EXPECT_LT(highest, 31.9f);
}

TEST(MovementControllerTest, ACurrentPushesTheBodyAlongItsFlowAndAStrayFlowByteDoesNot) {
    struct Case {
        ItemId liquid;
        // Values in the table such as 5 and 200 name no usable direction and must push nothing
        // instead of sending the body off somewhere.
        std::uint8_t flow;
        glm::vec2 push;  // blocks per second along x and z
    };
    // The share of each axis in a diagonal current, about 0.707, so that the whole push stays at 1
    // block a second in water and 0.5 in lava, as it is along a straight one.
    const float q = 1.0f / 1.41421f;
    const Case cases[] = {
        {ItemId::Flowing_Water, 2, {1, 0}},
        {ItemId::Flowing_Water, 1, {0, -1}},
        {ItemId::Flowing_Water, 6, {q, q}},
        {ItemId::Flowing_Water, 9, {-q, -q}},
        {ItemId::Flowing_Water, 0, {0, 0}},
        {ItemId::Flowing_Water, 5, {0, 0}},
        {ItemId::Flowing_Water, 200, {0, 0}},
        {ItemId::Flowing_Lava, 8, {-0.5f, 0}},
        {ItemId::Flowing_Lava, 12, {-0.5f * q, 0.5f * q}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.liquid) << " flow " << int(c.flow));
        const BlockData liquid(c.liquid, 0, Direction::South, c.flow);
        auto fixture = test::WorldFixture(
            [&](int, int y, int) {
                return y <= kGround ? test::Stone() : (y <= kGround + 2 ? liquid : BlockDatas::AirBlock);
            },
            2);
        Body body(fixture.world, {0, kStandingY, 0});
        body.Step(15);  // settle on the floor
        const glm::vec3 start = body.data.Position;
        // One second, so the distance moved equals the expected push in blocks a second.
        body.Step(30);
        EXPECT_NEAR(body.data.Position.x - start.x, c.push.x, 0.02f);
        EXPECT_NEAR(body.data.Position.z - start.z, c.push.y, 0.02f);
    }
}

TEST(MovementControllerTest, DepthStriderArmourStrengthensOnlyTheStraightCurrentsItFindsLater) {
    auto fixture = test::WorldFixture(
        [](int, int y, int) { return y <= kGround ? test::Stone() : BlockDatas::AirBlock; }, 2);
    test::GameRecipes();
    // Declared ahead of the controller that is given its address, so it outlives it.
    EffectManager effects;
    SurroundingsController surroundings(fixture.world, MovementBaseData{}.BoundBox.Size());
    MovementController controller(fixture.world, MovementBaseData{}, true, &effects);
    controller.AttachBounds(surroundings);
    ItemPtr boots = ItemSet::GetItemClone(ItemId::Iron_Boots, 0);
    boots->ItemProperties().Enchantment().Enchantments.push_back({3, EnchantmentType::DepthStrider});
    // The armour is in place before any water is written, so the currents below are found with the
    // enchantment already known.
    effects.UpdateArmor(std::vector<ItemPtr>{boots});

    MovementUpdateData data;
    data.Position = {0, kStandingY, 0};
    const auto pushAlong = [&](std::uint8_t flow) {
        fixture.Write(0, kGround + 1, 0, BlockData(ItemId::Flowing_Water, 0, Direction::South, flow));
        fixture.Write(0, kGround + 2, 0, BlockData(ItemId::Flowing_Water, 0, Direction::South, flow));
        // The returned position is dropped on purpose: each flow is then measured from the same
        // place, and the Move call is there to refresh what FlowPush reports.
        controller.Move(data, kFrame);
        return controller.FlowPush();
    };
    // Walking speed 4 less water speed 2, all of it given back: 1 + 2.
    EXPECT_FLOAT_EQ(pushAlong(4).y, 3.0f);
    // A diagonal current keeps its plain push of 0.707 on each axis; the same boots add nothing to
    // it.
    EXPECT_NEAR(pushAlong(3).x, 1.0f / 1.41421f, 1e-5f);
}

TEST(MovementControllerTest, NothingMovesInAColumnThatIsNotLoaded) {
    auto fixture = FlatWorld(0);
    // The place lies outside the loaded world. With no blocks known there the body must hang
    // still, compared exactly, since falling would take it through ground that has yet to load.
    Body body(fixture.world, {40, 30, 40});
    body.Step(30);
    EXPECT_EQ(body.data.Position, glm::vec3(40, 30, 40));
}

TEST(MovementControllerTest, ARandomlyDrivenBodyNeverEndsInsideABlockOrBelowTheWorld) {
    // Bumpy land with pillars, pits, a low roof and a pool, walked, jumped and flown at random.
    auto fixture = test::WorldFixture(
        [](int x, int y, int z) {
            // The cast cuts toward zero, so the ground varies between 6 and 14.
            const int height = 10 + static_cast<int>(3 * std::sin(x * 0.7) + 2 * std::cos(z * 0.9));
            if (y <= height) return test::Stone();
            // Pillars of up to two blocks, placed by a remainder. A negative coordinate gives a
            // remainder of zero or below, so comparing with zero works on both sides of the
            // origin.
            if ((x * 7 + z * 13) % 11 == 0 && y <= height + 2) return test::Stone();
            // A single block two free cells above the ground, just enough room for a body 1.8 high
            // to pass under.
            if ((x * 5 - z * 3) % 17 == 0 && y == height + 3) return test::Stone();
            if (x > 8 && x < 14 && y <= 12) return BlockData(ItemId::Flowing_Water, 0);
            return BlockDatas::AirBlock;
        },
        1);
    Body body(fixture.world, {0, 40, 0});
    // A fixed seed makes the run the same each time, so a frame number in a failure can be reached
    // again.
    std::uint32_t seed = 12345;
    // A linear congruential generator that relies on unsigned wrap-around at 32 bits. The shift
    // drops the lowest bits, whose patterns repeat quickly and would skew the small remainders
    // taken below.
    auto draw = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int frame = 0; frame < 100000; ++frame) {
        if (frame % 15 == 0) {
            body.data.Rotation = Heading(static_cast<float>(draw() % 360));
            // The braces make the two draws run from left to right, which keeps the sequence the
            // same with any compiler. Adding, removing or moving a draw changes the rest of the
            // run.
            body.data.Input = {static_cast<float>(draw() % 3) - 1.0f, static_cast<float>(draw() % 3) - 1.0f};
            body.data.VerticalInput = static_cast<float>(draw() % 3) - 1.0f;
            body.controller.OnJumpStateChangedEvent(draw() % 3 == 0);
            body.controller.OnSneakingModeChanged(draw() % 6 == 0);
            body.controller.SetRunningState(draw() % 4 == 0);
            if (draw() % 40 == 0) body.controller.OnFlyStateChangedEvent(!body.controller.IsFlying());
        }
        // Keep it in the loaded columns: the walls of the world are not loaded terrain.
        body.data.Position.x = std::fmin(std::fmax(body.data.Position.x, -14.0f), 28.0f);
        body.data.Position.z = std::fmin(std::fmax(body.data.Position.z, -14.0f), 28.0f);
        body.Step();
        // An ASSERT, so the run stops at the first bad frame; later frames would start from a
        // position that is already wrong.
        ASSERT_FALSE(body.InsideABlock(fixture.world)) << "frame " << frame;
        ASSERT_GT(body.data.Position.y, 0.0f);
    }
}

// The feel of moving, pinned: one scripted run over flat ground, a jump, a step onto a low block, a
// fall off its far side and a swim in a pool, with the place and state of the body at fixed frames.
// Any change to how a body walks, jumps, steps up, falls or swims moves one of these.
TEST(MovementControllerTest, AScriptedWalkJumpStepFallAndSwimKeepsItsPlaces) {
    auto fixture = test::WorldFixture(
        [](int x, int y, int z) {
            // The course is a strip nine blocks wide. The body keeps x at 0.25 throughout, so the
            // plain ground beside the strip never comes into play.
            if (x < -4 || x > 4) return y <= kGround ? test::Stone() : BlockDatas::AirBlock;
            if (z >= 4 && z <= 6) return y <= kGround + 1 ? test::Stone() : BlockDatas::AirBlock;   // a step
            if (z >= 7 && z <= 10) return y <= kGround - 2 ? test::Stone() : BlockDatas::AirBlock;  // a drop
            if (z >= 11) {  // a pool three deep, its surface a block under the ground before it
                if (y <= kGround - 6) return test::Stone();
                return y <= kGround - 3 ? BlockData(ItemId::Flowing_Water, 0) : BlockDatas::AirBlock;
            }
            return y <= kGround ? test::Stone() : BlockDatas::AirBlock;
        },
        2);
    Body body(fixture.world, {0.25f, kStandingY, -2.0f});
    body.Step(5);
    body.data.Input = {0, 1};  // north, toward the step, the drop and the pool
    struct Checkpoint {
        // The number of frames stepped since the input was set, not since the body was made. At 4
        // blocks a second, frame 30 puts z at -2 + 4 = 2.
        int frame;
        glm::vec3 at;
        bool grounded, inWater;
    } checkpoints[] = {
        {2, {0.2500f, 11.4000f, -1.7333f}, true, false},   {6, {0.2500f, 12.0333f, -1.2000f}, false, false},
        {10, {0.2500f, 12.5667f, -0.6667f}, false, false}, {14, {0.2500f, 12.7444f, -0.1333f}, false, false},
        {20, {0.2500f, 12.3444f, 0.6667f}, false, false},  {30, {0.2500f, 11.4010f, 2.0000f}, true, false},
        {40, {0.2500f, 12.4010f, 3.3333f}, true, false},   {50, {0.2500f, 12.4010f, 4.6667f}, true, false},
        {60, {0.2500f, 12.4010f, 6.0000f}, true, false},   {70, {0.2500f, 12.2677f, 7.3333f}, false, false},
        {80, {0.2500f, 10.3788f, 8.6667f}, false, false},  {90, {0.2500f, 9.4010f, 10.0000f}, true, false},
        {100, {0.2500f, 9.2677f, 11.3333f}, false, false}, {110, {0.2500f, 8.0677f, 12.5333f}, false, true},
        {120, {0.2500f, 8.2010f, 13.7333f}, false, false}, {130, {0.2500f, 8.1343f, 15.0000f}, false, false},
        {140, {0.2500f, 8.1788f, 16.2000f}, false, false}, {150, {0.2500f, 8.1788f, 17.4667f}, false, false},
        {160, {0.2500f, 8.1343f, 18.6667f}, false, true},  {170, {0.2500f, 8.2010f, 19.9333f}, false, false},
        {180, {0.2500f, 8.0677f, 21.2000f}, false, false}, {200, {0.2500f, 8.1343f, 23.6667f}, false, false},
    };
    // Runs on across the checkpoints instead of starting again, so their frames have to be listed
    // in rising order.
    int frame = 0;
    for (const Checkpoint& c : checkpoints) {
        for (; frame < c.frame; ++frame) {
            // Set before each step: one press at frame 3 gives the jump, and from frame 150 it is
            // held to swim. The press follows three frames of walking, which the first checkpoint
            // falls within.
            body.controller.OnJumpStateChangedEvent(frame == 3 || frame >= 150);
            body.Step();
        }
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        EXPECT_NEAR(body.data.Position.x, c.at.x, 1e-3f);
        EXPECT_NEAR(body.data.Position.y, c.at.y, 1e-3f);
        EXPECT_NEAR(body.data.Position.z, c.at.z, 1e-3f);
        EXPECT_EQ(body.controller.IsGrounded(), c.grounded);
        // In the pool the body bobs at the surface, so this state changes from one checkpoint to
        // another and depends on the exact frame.
        EXPECT_EQ(body.controller.IsInWater(), c.inWater);
    }
}

}  // namespace
}  // namespace MovementControllerCases
}  // namespace vm
