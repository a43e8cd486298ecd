/*
 * Checks how a SyncTransform carries a scene object towards the positions it is given. A test puts
 * the object somewhere, calls ResetSync so that the sync starts from there, hands over a target
 * through SetPosition and then steps UpdateTransform with a fixed frame time until the glide ends.
 * The remaining tests read the outgoing heading, position and velocity, and lay the dummy in a
 * bed. No real clock is involved, so the frame counts can be worked out from speed and distance.
 */
#include "players/control/SyncTransform.h"

#include "players/view/PlayerGo.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace vm {
namespace {

// Members are built in the order they are declared, so sync has to stay below the transform it
// drives and the counter its callback raises.
class SyncTransformTest : public ::testing::Test {
  protected:
    ~SyncTransformTest() override { stage.Shutdown(); }

    /// Frames of `seconds` each until the object stops gliding; the frames it took.
    int FramesToRest(float seconds, int limit = 1000) {
        int frames = 0;
        // The limit ends the loop for an object that does not settle, so the test then fails on
        // its position instead of hanging.
        while (sync.IsPositionInterpolating() && frames < limit) {
            sync.UpdateTransform(seconds);
            ++frames;
        }
        return frames;
    }

    engine::Stage stage;
    engine::SceneObject& object = stage.CreateObject("Dummy");
    engine::Transform& transform = object.GetTransform();
    int moves = 0;
    SyncTransform sync{transform, [this] { ++moves; }};
};

TEST_F(SyncTransformTest, NearTargetsSnapFarOnesJumpAndOthersGlideAtFiveBlocksASecondWithoutOvershoot) {
    struct Case {
        const char* what;
        // Blocks along +x from the start at x 10.
        float away;
        int frames;  // of 1/60 s until the object rests on the target
    };
    // A glide takes away / 5 * 60 frames: 3 blocks give 36, and 4.9 blocks give 58.8, so 59.
    constexpr Case kCases[] = {
        {"half a centimetre: taken at once", 0.005f, 1},
        {"three blocks: 0.6 s at five a second", 3.0f, 36},
        {"six blocks (a respawn, a teleport): taken at once", 6.0f, 1},
        {"just within the jump limit: glides", 4.9f, 59},
    };
    for (const auto& c : kCases) {
        transform.SetPosition({10, 70, 10});
        // Drops the previous case's target; the net position becomes the place just set.
        sync.ResetSync();
        const glm::vec3 target{10 + c.away, 70, 10};
        sync.SetPosition(target, {0, 0, 0}, 12.5);
        EXPECT_EQ(sync.NetPosition(), target);
        EXPECT_EQ(sync.LastSyncTime(), 12.5);
        // Shrinks with every frame, so a step that leads away from the target fails at once; the
        // 1e-4 allows for float rounding.
        float nearest = c.away;
        int frames = 0;
        while (sync.IsPositionInterpolating() && frames < 1000) {
            sync.UpdateTransform(1.0f / 60);
            ++frames;
            const float left = glm::distance(transform.Position(), target);
            EXPECT_LE(left, nearest + 1e-4f) << c.what << ": never away from the target";
            EXPECT_LE(transform.Position().x, target.x + 1e-4f) << c.what << ": never past it";
            nearest = left;
        }
        // The last step lands within the snap distance; the one after it places the object exactly.
        EXPECT_NEAR(frames, c.frames, 1) << c.what;
        EXPECT_EQ(transform.Position(), target) << c.what << ": it rests exactly on the last position";
    }
}

TEST_F(SyncTransformTest, WithNothingNewItRestsOnTheLastPositionAndAResetHoldsItWhereItStands) {
    transform.SetPosition({0, 64, 0});
    sync.ResetSync();
    sync.SetPosition({1, 64, 0}, {0, 0, 0}, 1);
    sync.UpdateTransform(0.1f);                    // halfway
    sync.SetPosition({1, 64, 2}, {0, 0, 0}, 1.1);  // a newer position replaces the target
    FramesToRest(1.0f / 30);
    EXPECT_EQ(transform.Position(), glm::vec3(1, 64, 2));
    // The counter is compared with itself, because how many moves the glide needed is of no
    // interest here.
    const int movesAtRest = moves;
    sync.UpdateTransform(1.0f / 30);
    EXPECT_EQ(moves, movesAtRest) << "a resting object is not moved again";

    sync.SetPosition({4, 64, 2}, {0, 0, 0}, 2);
    sync.UpdateTransform(0.1f);
    // About 0.5 of the 3 blocks are done at this point. A full second would cover the rest, so
    // standing still afterwards shows that the old target is gone.
    sync.ResetSync();
    const glm::vec3 held = transform.Position();
    EXPECT_EQ(sync.NetPosition(), held);
    EXPECT_FALSE(sync.IsPositionInterpolating());
    sync.UpdateTransform(1.0f);
    EXPECT_EQ(transform.Position(), held);
}

TEST_F(SyncTransformTest, TheHeadingGoesOutFromZeroUpTo360AndTheVelocityIsAlwaysNone) {
    struct Case {
        float yaw, sent;
    };
    // Whole turns are added or taken away: -90 + 360 = 270 and 450 - 360 = 90.
    constexpr Case kCases[] = {{90, 90}, {-90, 270}, {0, 0}, {450, 90}};
    for (const auto& c : kCases) {
        transform.SetEulerAngles({0, c.yaw, 0});
        EXPECT_NEAR(sync.GetRotation(), c.sent, 1e-3f) << c.yaw;
    }
    transform.SetPosition({1.5f, 2, -3});
    EXPECT_EQ(sync.GetPosition(), Vector3f(1.5f, 2, -3));
    EXPECT_EQ(SyncTransform::GetVelocity(), Vector3f::zero);
}

TEST_F(SyncTransformTest, InABedTheDummyLiesOnItsBackAtItsParentsOrigin) {
    engine::SceneObject& network = stage.CreateObject("NetworkPlayer");
    network.GetTransform().SetPosition({5, 65, 5});
    transform.SetParent(&network.GetTransform());
    // An offset from the parent, so that ending up at the parent's origin proves the local
    // position was cleared.
    transform.SetLocalPosition({0.3f, 0.2f, 0});
    engine::SceneObject& avatar = stage.CreateObject("Avatar");
    avatar.GetTransform().SetParent(&transform, false);
    sync.PutDummyToBed(avatar.GetTransform());
    EXPECT_EQ(transform.Position(), glm::vec3(5, 65, 5));
    EXPECT_EQ(avatar.GetTransform().LocalPosition(), PlayerGo::kLyingPosition);
    // 270 degrees is the same turn as -90 about x.
    EXPECT_NEAR(avatar.GetTransform().LocalEulerAngles().x, 270, 1e-3f);
}

}  // namespace
}  // namespace vm
