/*
 * Plays a small controller document on a tree of scene objects and checks the pose after exact
 * time steps. SetBool and SetTrigger only change parameters; the state and the pose follow at the
 * next Advance, which is why each check comes after one. The fixture builds the same cow for every
 * test, and a separate test feeds the parser documents it has to refuse.
 */
#include "engine/animation/Animator.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Each key is a time followed by three values. The walk swings the leg from 40 to -40 degrees and
// back within one second, and the nod is a constant 30. All fades are 0, so a change of state
// shows its full pose at once and the expected numbers stay simple.
constexpr const char* kCow = R"({
  "clips": {
    "Walk": {"length": 1, "loop": true,
             "tracks": {"LeftLeg": {"rotation": [[0, 40, 0, 0], [0.5, -40, 0, 0], [1, 40, 0, 0]]}}},
    "Butt": {"length": 0.5, "loop": false,
             "tracks": {"Head": {"position": [[0, 0, 0, 0], [0.5, 0, 0, 0.4]]}}},
    "Nod": {"length": 1, "loop": true, "tracks": {"Head": {"rotation": [[0, 30, 0, 0]]}}}
  },
  "parameters": {"IsRunning": "bool", "Attack": "trigger"},
  "layers": [
    {"name": "Base", "default": "Idle",
     "states": {"Idle": {}, "Run": {"clip": "Walk"}, "Hit": {"clip": "Butt"}},
     "transitions": [
       {"from": "Idle", "to": "Run", "when": {"IsRunning": true}, "fade": 0},
       {"from": "Run", "to": "Idle", "when": {"IsRunning": false}, "fade": 0},
       {"from": "*", "to": "Hit", "trigger": "Attack", "fade": 0},
       {"from": "Hit", "to": "Idle", "atEnd": true, "fade": 0}]},
    {"name": "Nodding", "weight": 0, "states": {"Nod": {"clip": "Nod"}}}
  ]
})";

class AnimatorTest : public testing::Test {
  protected:
    // The legs and head hang below Body, while the animator sits on the root and the tracks give
    // only part names. The joints get positions other than zero, so the tests can tell a pose
    // added to the rest position from one that replaces it.
    AnimatorTest() {
        std::string error;
        controller = AnimatorController::Parse(kCow, error);
        // An ASSERT cannot be used in a constructor, as it returns from the function.
        EXPECT_TRUE(controller) << error;
        cow = &stage.CreateObject("Cow");
        SceneObject& body = stage.CreateObject("Body", cow);
        leg = &stage.CreateObject("LeftLeg", &body);
        leg->GetTransform().SetLocalPosition({0.2f, -0.5f, 0});
        head = &stage.CreateObject("Head", &body);
        head->GetTransform().SetLocalPosition({0, 0.5f, 0.6f});
        animator = &cow->AddComponent<Animator>(controller);
    }
    // Brings the angle into the range around zero: a pitch of -40 may be read back as 320, and 320
    // - 360 is -40 again.
    float LegPitch() const {
        const float x = leg->GetTransform().LocalEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }

    Stage stage;
    std::shared_ptr<const AnimatorController> controller;
    // The objects and the animator belong to the stage; these are plain pointers into it.
    SceneObject* cow;
    SceneObject* leg;
    SceneObject* head;
    Animator* animator;
};

TEST_F(AnimatorTest, ABoolParameterSwitchesStatesAndTheClipSwingsItsPart) {
    EXPECT_TRUE(animator->IsReady());
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentState(0), "Idle");
    EXPECT_NEAR(LegPitch(), 0, 0.01f);

    animator->SetBool("IsRunning", true);
    // The switch to Run and the first quarter second of the clip happen in the same call. At 0.25
    // the leg is midway between the keys at 0 and 0.5.
    animator->Advance(0.25f);
    EXPECT_EQ(animator->CurrentState(0), "Run");
    EXPECT_NEAR(LegPitch(), 0, 0.5f);  // halfway from +40 to -40
    animator->Advance(0.25f);
    EXPECT_NEAR(LegPitch(), -40, 0.5f);
    EXPECT_FLOAT_EQ(leg->GetTransform().LocalPosition().y, -0.5f);  // rotation only: the joint stays put

    animator->SetBool("IsRunning", false);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentState(0), "Idle");
    // Idle has no clip, yet the leg returns to its rest pose and does not stay where the walk left
    // it.
    EXPECT_NEAR(LegPitch(), 0, 0.01f);
}

TEST_F(AnimatorTest, ATriggerPlaysOnceFromAnyStateAndIsUsedUp) {
    animator->SetBool("IsRunning", true);
    animator->Advance(0.1f);
    animator->SetTrigger("Attack");
    animator->Advance(0.25f);
    EXPECT_EQ(animator->CurrentState(0), "Hit");
    // Half of the 0.5 long clip gives half of the 0.4 push, added to the joint's own 0.6.
    EXPECT_NEAR(head->GetTransform().LocalPosition().z, 0.6f + 0.2f, 0.01f);
    // The clip time is now 0.25 + 0.3 = 0.55, past its end. The short step after it leaves room
    // for the transition that waits for the end.
    animator->Advance(0.3f);
    animator->Advance(0.01f);  // the clip has played through
    EXPECT_EQ(animator->CurrentState(0), "Idle");
    // Idle is visible for one step before IsRunning, which is still set, leads back to Run.
    animator->Advance(0.01f);
    EXPECT_EQ(animator->CurrentState(0), "Run");  // back to running: the trigger did not fire twice
    // The walk has no track for the head, so the push from the hit must be gone completely.
    EXPECT_NEAR(head->GetTransform().LocalPosition().z, 0.6f, 0.001f);
}

TEST_F(AnimatorTest, UpperLayersLieOverTheBaseByTheirWeightAndHidingForgetsTheState) {
    const int nodding = animator->LayerIndex("Nodding");
    // Layers are numbered in document order from 0, and an unknown name gives -1.
    EXPECT_EQ(nodding, 1);
    EXPECT_EQ(animator->LayerIndex("Flying"), -1);
    EXPECT_EQ(animator->LayerCount(), 2);
    animator->Advance(0.1f);
    // The nod is already playing, but its layer starts with weight 0 and so adds nothing.
    EXPECT_NEAR(head->GetTransform().LocalEulerAngles().x, 0, 0.01f);
    animator->SetLayerWeight(nodding, 0.5f);
    animator->Advance(0.1f);
    // Half the weight gives half of the 30 degrees.
    EXPECT_NEAR(head->GetTransform().LocalEulerAngles().x, 15, 0.1f);

    animator->SetBool("IsRunning", true);
    animator->Advance(0.1f);
    // Hiding the object puts the state, the parameters and the layer weights back to what the
    // document says, so whoever shows it again has to set them anew.
    cow->SetActive(false);
    cow->SetActive(true);
    EXPECT_EQ(animator->CurrentState(0), "Idle");
    EXPECT_FALSE(animator->GetBool("IsRunning"));
    EXPECT_EQ(animator->LayerWeight(nodding), 0.0f);
}

TEST(AnimatorControllerTest, RefusesDocumentsThatDoNotHoldTogether) {
    // In order: no JSON at all, no layers, a clip that is not defined, a key with three numbers
    // instead of four, a bool used as a trigger, a transition from an unknown state, a clip of
    // zero length, and a length that is text.
    const char* broken[] = {
        "not json",
        R"({"layers": []})",
        R"({"layers": [{"states": {"A": {"clip": "Missing"}}}]})",
        R"({"clips": {"C": {"tracks": {"P": {"rotation": [[0, 1, 2]]}}}}, "layers": [{"states": {"A": {}}}]})",
        R"({"parameters": {"Run": "bool"}, "layers": [{"states": {"A": {}},
            "transitions": [{"from": "A", "to": "A", "trigger": "Run"}]}]})",
        R"({"layers": [{"states": {"A": {}}, "transitions": [{"from": "B", "to": "A"}]}]})",
        R"({"clips": {"C": {"length": 0}}, "layers": [{"states": {"A": {}}}]})",
        R"({"clips": {"C": {"length": "long"}}, "layers": [{"states": {"A": {}}}]})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(AnimatorController::Parse(text, error), nullptr);
        // A refusal must also give a reason, not just a null result.
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace engine
