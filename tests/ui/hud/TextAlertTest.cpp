/*
 * Checks that an alert writes its text and fires the animator's trigger, and that it tolerates
 * having neither. The animator is advanced by hand, with no stage frames.
 */
#include "engine/animation/Animator.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "ui/hud/HudPanels.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// The transition starts from any state, and its zero fade lets a single Advance finish the change
// to Shown.
constexpr const char* kAlertAnimation = R"({
  "clips": {},
  "parameters": {"Show": "trigger"},
  "layers": [
    {"name": "Base", "default": "Hidden",
     "states": {"Hidden": {}, "Shown": {}},
     "transitions": [{"from": "*", "to": "Shown", "trigger": "Show", "fade": 0}]}
  ]
})";

TEST(TextAlertTest, ShowAlertPutsTheTextInAndPlaysTheShowAnimation) {
    engine::Stage stage;
    std::string error;
    auto controller = engine::AnimatorController::Parse(kAlertAnimation, error);
    ASSERT_TRUE(controller) << error;
    engine::Animator& animator = stage.CreateObject("Alert").AddComponent<engine::Animator>(controller);
    engine::ui::Canvas canvas;
    auto& text = canvas.Root().CreateChild("AlertText").AddComponent<engine::ui::Text>("");

    TextAlert alert(&text, &animator);
    // Settles the animator in its default state, so that Shown below can only come from the alert.
    animator.Advance(0.1f);
    EXPECT_EQ(animator.CurrentState(0), "Hidden");
    alert.ShowAlert("Saved");
    animator.Advance(0.1f);
    EXPECT_EQ(text.GetText(), "Saved");
    EXPECT_EQ(animator.CurrentState(0), "Shown");

    // Passes by not crashing.
    TextAlert bare(nullptr, nullptr);  // a scene without the line or its animation
    bare.ShowAlert("Nothing to show it on");
}

}  // namespace
}  // namespace vm
