/*
 * Drives scale and alpha runs with hand-picked time steps and checks what the element holds after
 * each step, so no real clock is involved. A run starts through Scale, Alpha, ProcessTweak or a
 * controller's Tweak, moves on when Update is called, and ends by raising TweakCompleted. A
 * controller starts its group and passes on a completion, but the tweaks in it still have to be
 * updated one by one.
 */
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "ui/tweens/Tweaks.h"
#include "ui/windows/WindowFixture.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

class TweaksTest : public testing::WindowTest {};

TEST_F(TweaksTest, AScaleRunAppliesEachFrameBelowTheEndAndCompletesWithoutTheEndValue) {
    engine::ui::Element& target = canvas.Root().CreateChild("Target");
    ScaleTweak tween(&target, {1, 1, 1}, {2, 2, 2}, 0.5f);
    int completed = 0;
    auto c = tween.TweakCompleted.Subscribe([&] { ++completed; });
    tween.Scale();
    EXPECT_EQ(target.Scale(), glm::vec2(1, 1));  // t = 0 in the frame of the start
    // 15 steps of 1/32 s in a run of 0.5 s give t = 15/16, so the scale is 1 + 15/16. A power of
    // two keeps the sum of the steps exact.
    for (int frame = 1; frame <= 15; ++frame) tween.Update(1.0f / 32);
    EXPECT_NEAR(target.Scale().x, 1 + 15.0f / 16, 1e-5);
    EXPECT_EQ(completed, 0);
    tween.Update(1.0f / 32);  // the 17th frame: t = 1
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(target.Scale().x, 1 + 15.0f / 16, 1e-5) << "the end value is never applied";
    EXPECT_EQ(tween.Running(), 0u);

    tween.ProcessTweak(true);  // inverse: from the end value back
    EXPECT_EQ(target.Scale(), glm::vec2(2, 2));
    // Half of the 0.5 s has gone: 2 + (1 - 2) * 0.5 = 1.5.
    tween.Update(0.25f);
    EXPECT_NEAR(target.Scale().x, 1.5f, 1e-5);
}

TEST_F(TweaksTest, AnAlphaRunKeepsTheColourAndAZeroDurationCompletesInTheNextFrame) {
    auto& image = engine::ui::CreateImage(canvas.Root(), "Backdrop", "white");
    image.SetColor({10, 20, 30, 200});
    AlphaTweak fade(&image, 0, 1, 0);
    int completed = 0;
    auto c = fade.TweakCompleted.Subscribe([&] { ++completed; });
    fade.Alpha();
    EXPECT_EQ(image.GetColor(), (engine::Color32{10, 20, 30, 0}));
    fade.Update(1.0f / 60);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(image.GetColor(), (engine::Color32{10, 20, 30, 0}));
}

TEST_F(TweaksTest, AControllerStartsItsGroupAndReportsOnlyTheFirstCompletionOfItsLife) {
    engine::ui::Element& a = canvas.Root().CreateChild("A");
    engine::ui::Element& b = canvas.Root().CreateChild("B");
    ScaleTweak fast(&a, {1, 1, 1}, {2, 2, 2}, 0.1f), slow(&b, {1, 1, 1}, {3, 3, 3}, 1);
    TweakController controller({&fast, &slow});
    int reported = 0;
    auto c = controller.TweakCompleted.Subscribe([&] { ++reported; });
    controller.Tweak(true);
    EXPECT_EQ(a.Scale(), glm::vec2(2, 2));
    EXPECT_EQ(b.Scale(), glm::vec2(3, 3));
    // 70 frames of 1/60 s are about 1.17 s, enough for both the 0.1 s and the 1 s run to end.
    for (int i = 0; i < 70; ++i) {
        fast.Update(1.0f / 60);
        slow.Update(1.0f / 60);
    }
    EXPECT_EQ(reported, 1);
    controller.Tweak(false);
    for (int i = 0; i < 70; ++i) fast.Update(1.0f / 60);
    EXPECT_EQ(reported, 1) << "a controller reports once in its life";
}

TEST_F(TweaksTest, DeactivatingTheElementStopsItsRunsWithoutACompletion) {
    engine::ui::Element& target = canvas.Root().CreateChild("Target");
    auto& tween = target.AddComponent<ScaleTweak>(&target, glm::vec3(1), glm::vec3(2), 1.0f);
    int completed = 0;
    auto c = tween.TweakCompleted.Subscribe([&] { ++completed; });
    tween.Scale();
    // A second start adds a run beside the first instead of replacing it.
    tween.Scale();
    tween.Update(0.25f);
    ASSERT_EQ(tween.Running(), 2u);
    target.SetActive(false);
    EXPECT_EQ(tween.Running(), 0u);
    target.SetActive(true);
    // Twice the duration: a run that had survived the deactivation would complete here.
    tween.Update(2.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_NEAR(target.Scale().x, 1.25f, 1e-5);
}

}  // namespace
}  // namespace vm
