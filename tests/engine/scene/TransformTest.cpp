/*
 * Pins down the conventions of the transform maths and of the parent-child hierarchy. Angles are
 * in degrees, forward is +z and up is +y. The rotation cases work on bare quaternions, while the
 * hierarchy case builds two objects in a Stage and moves one between parents. Vectors are compared
 * through ExpectNear, component by component.
 */
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace engine {
namespace TransformCases {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TransformTest, YawTurnsNorthToEastAndPositivePitchLooksDown) {
    ExpectNear(QuaternionFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(QuaternionFromEuler({30, 0, 0}) * glm::vec3(0, 0, 1), {0, -0.5f, 0.866f});
    // z is applied first, then x, then y: a rolled camera still looks where yaw and pitch say.
    ExpectNear(QuaternionFromEuler({0, 90, 45}) * glm::vec3(0, 0, 1), {1, 0, 0});
    // Order matters here: roll takes +x to +y, and yaw then leaves +y alone. Yaw first would give
    // -z, which roll cannot move.
    ExpectNear(QuaternionFromEuler({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
}

TEST(TransformTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        glm::vec3 set;
        glm::vec3 read;
    };
    // Negative angles wrap upward and 359.5 must not snap to 0. At pitch 90 yaw and roll turn
    // about the same axis, so the whole turn is read back as yaw.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        // Pitch beyond 90 comes back in its flipped form: the same rotation, turned round in y and z.
        {{120, 0, 0}, {60, 180, 180}},
        {{90, 30, 0}, {90, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.set.x << "," << c.set.y << "," << c.set.z);
        const glm::vec3 read = EulerFromQuaternion(QuaternionFromEuler(c.set));
        ExpectNear(read, c.read, 0.01f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
        }
    }
}

TEST(TransformTest, ChildFollowsParentAndKeepsWorldPlaceWhenReparented) {
    Stage stage;
    SceneObject& parent = stage.CreateObject("parent");
    SceneObject& child = stage.CreateObject("child", &parent);
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), yawed to (2, 0, 0), then moved by the
    // parent's 10.
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().EulerAngles(), {0, 90, 0});

    child.GetTransform().SetPosition({0, 5, 0});
    ExpectNear(child.GetTransform().Position(), {0, 5, 0});

    // By default the world place is kept, so without a parent the local position equals the world
    // one.
    child.GetTransform().SetParent(nullptr);
    ExpectNear(child.GetTransform().LocalPosition(), {0, 5, 0});
    ExpectNear(child.GetTransform().EulerAngles(), {0, 90, 0});
    EXPECT_TRUE(parent.GetTransform().Children().empty());

    // Passing false keeps the local values instead, so the child's world place jumps.
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(child.GetTransform().LocalPosition(), {0, 5, 0});
    // A parent never becomes its own descendant.
    parent.GetTransform().SetParent(&child.GetTransform());
    EXPECT_EQ(parent.GetTransform().Parent(), nullptr);
}

TEST(TransformTest, LookRotationPointsForwardWithUpKept) {
    const glm::quat q = LookRotation({1, 0, 1});
    ExpectNear(EulerFromQuaternion(q), {0, 45, 0});
    // Looking straight down leaves no sideways axis to derive from a vertical up, and a zero
    // direction gives nothing to normalise. Both must still yield a usable rotation, since a NaN
    // would fail ExpectNear.
    ExpectNear(LookRotation({0, -1, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    ExpectNear(LookRotation({0, 0, 0}) * glm::vec3(0, 0, 1), {0, 0, 1});
}

}  // namespace
}  // namespace TransformCases
}  // namespace engine
