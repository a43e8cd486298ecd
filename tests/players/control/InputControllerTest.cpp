#include "players/control/InputController.h"

#include "engine/input/Input.h"
#include "engine/input/WidgetLocator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

namespace vm {
namespace {

/// Control buttons at fixed centres, each 48 px wide.
class Buttons : public engine::WidgetLocator {
  public:
    std::map<std::string, glm::vec2, std::less<>> centres = {{"ForwardButton", {150, 250}},
                                                             {"JumpButton", {1200, 100}},
                                                             {"FlyButton", {1100, 100}},
                                                             {"SneakingButton", {150, 150}}};
    std::vector<std::string> ActiveNamesAt(glm::vec2 point) const override {
        std::vector<std::string> names;
        for (const auto& [name, c] : centres) {
            if (std::abs(point.x - c.x) < 24 && std::abs(point.y - c.y) < 24) names.push_back(name);
        }
        return names;
    }
    std::optional<glm::vec2> CenterOf(std::string_view name) const override {
        auto it = centres.find(name);
        return it == centres.end() ? std::nullopt : std::optional(it->second);
    }
};

/// The controller on a real input layer, stepped at 30 frames a second, counting what it sends to
/// its receiver. A lift that had rested less than a tap's time counts as a tap.
struct Fingers final : IControllable {
    engine::Input input;
    Buttons buttons;
    std::optional<InputController> touch;
    double now = 0;
    bool creative = true;
    int taps = 0, holds = 0, looks = 0, released = 0, flights = 0, sneaks = 0, landings = 0, ups = 0,
        debugs = 0;
    bool cursor = false;
    glm::vec2 move{0};

    explicit Fingers(float dpi = 160) {
        input.SetWidgetLocator(&buttons);
        input.SetScreen({1280, 800}, dpi);
        touch.emplace(input, [this] { return creative; });
        touch->SetControllee(this);
    }
    void OnMove(glm::vec2 d) override { move = d; }
    void OnLook(glm::vec2) override { ++looks; }
    void OnJump(bool) override {}
    void OnVertical(int) override {}
    void OnFly(bool on) override { ++(on ? flights : landings); }
    void OnSneaking(bool) override { ++sneaks; }
    void OnJumpIntoTheBoat(bool) override { ADD_FAILURE() << "the touch input never boards a boat"; }
    void OnBuildBlock(glm::vec2, float held) override {
        ++released;
        if (held < InputController::kTapTime) ++taps;
    }
    void OnDigBlock(glm::vec2, float) override { ++holds; }
    void OnShowCursor(glm::vec2, bool show) override { cursor = show; }
    void OnPointerUp() override { ++ups; }
    void OnDebugClicked() override { ++debugs; }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            now += 1.0 / 30.0;
            touch->OnUpdate(now);
            input.BeginFrame(now);
        }
    }
    void Down(int finger, glm::vec2 at) { Edge(finger, engine::TouchEdge::Down, at); }
    void Move(int finger, glm::vec2 at) { Edge(finger, engine::TouchEdge::Move, at); }
    void Up(int finger, glm::vec2 at) { Edge(finger, engine::TouchEdge::Up, at); }
    void Edge(int finger, engine::TouchEdge edge, glm::vec2 at) {
        input.InjectTouch(finger, edge, at);
        Frames();
    }
    /// Slides a finger from `from` in steps of `step` pixels, one a frame.
    glm::vec2 Slide(int finger, glm::vec2 from, float step, int steps) {
        for (int i = 0; i < steps; ++i) {
            from.x += step;
            Move(finger, from);
        }
        return from;
    }
};

TEST(InputControllerTest, ATouchBetweenTwoPadButtonsOfTheHudNeitherDigsNorBuilds) {
    engine::ui::Canvas canvas;
    canvas.SetScreenSize({1280, 800});
    const auto layout =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets/ui/layouts/controls.json";
    ASSERT_NE(engine::ui::LayoutFile::Load(canvas.Root(), layout.string()), nullptr);
    Fingers f;
    f.input.SetWidgetLocator(&canvas);
    (void)canvas.ActiveNamesAt({0, 0});  // lays the canvas out
    const auto forward = canvas.CenterOf("ForwardButton");
    const auto topLeft = canvas.CenterOf("TopLeftButton");
    ASSERT_TRUE(forward && topLeft);
    const glm::vec2 gap = (*forward + *topLeft) * 0.5f;  // between the two buttons of the top row
    ASSERT_TRUE(canvas.ActiveNamesAt(gap).empty() || canvas.ActiveNamesAt(gap).front() == "MovePad");

    // A thumb that misses a button rests on the pad: no cursor, no dig, no tap, no build.
    f.Down(0, gap);
    EXPECT_FALSE(f.cursor);
    f.Frames(15);
    f.Up(0, gap);
    EXPECT_EQ(f.holds, 0);
    EXPECT_EQ(f.taps, 0);
    EXPECT_EQ(f.released, 0);
    EXPECT_EQ(f.move, glm::vec2(0));

    // The buttons themselves still steer, and the world beside the pads still takes a tap.
    f.Down(1, *forward);
    EXPECT_EQ(f.move, glm::vec2(0, 1));
    f.Up(1, *forward);
    f.Down(2, {640, 400});
    f.Up(2, {640, 400});
    EXPECT_EQ(f.taps, 1);
}

TEST(InputControllerTest, SmallDragStepsDoNotLookSoAJitteryTouchStillTapsOrDigs) {
    {
        Fingers f;
        f.Down(0, {640, 400});
        const glm::vec2 at = f.Slide(0, {640, 400}, 4, 5);  // past the drag start, in small steps
        f.Up(0, at);
        EXPECT_EQ(f.looks, 0);
        EXPECT_EQ(f.taps, 1);
    }
    {
        Fingers f;
        f.Down(0, {640, 400});
        f.Frames(12);  // rests 0.4 s: digging has started
        const int rested = f.holds;
        EXPECT_GT(rested, 0);
        const glm::vec2 at = f.Slide(0, {640, 400}, 4, 5);
        f.Frames(3);
        EXPECT_GT(f.looks, 0);  // a digging finger turns the view even with small steps
        EXPECT_GT(f.holds, rested);
        f.Up(0, at);
        EXPECT_EQ(f.taps, 0);
        EXPECT_EQ(f.released, 1);
    }
}

TEST(InputControllerTest, TheLookThresholdGrowsWithTheScreenDensity) {
    struct Case {
        float dpi;
        float step;
        bool looks;
    } cases[] = {{90, 6, true}, {160, 7, false}, {160, 8, true}, {320, 9, false}, {320, 11, true}};
    for (const Case& c : cases) {
        Fingers f(c.dpi);
        f.Down(0, {640, 400});
        glm::vec2 at = f.Slide(0, {640, 400}, 4, 4);  // the drag begins below every threshold
        ASSERT_EQ(f.looks, 0);
        at = f.Slide(0, at, c.step, 1);
        EXPECT_EQ(f.looks > 0, c.looks) << c.dpi << " dpi, " << c.step << " px";
    }
}

TEST(InputControllerTest, AFingerThatLookedFirstNeitherDigsNorTaps) {
    Fingers f;
    f.Down(0, {640, 400});
    const glm::vec2 at = f.Slide(0, {640, 400}, 20, 3);
    f.Frames(20);  // rests well past the hold delay
    f.Up(0, at);
    EXPECT_GT(f.looks, 0);
    EXPECT_EQ(f.holds, 0);
    EXPECT_EQ(f.taps, 0);
    EXPECT_EQ(f.released, 0);
    EXPECT_FALSE(f.cursor);
}

TEST(InputControllerTest, OneFingerDigsWhileASecondLooksAndAThirdHasNoRole) {
    Fingers f;
    f.Down(0, {600, 400});
    f.Frames(12);
    const int digging = f.holds;
    ASSERT_GT(digging, 0);
    f.Down(1, {900, 400});
    f.Down(2, {300, 600});
    f.Frames(12);
    f.Up(2, {300, 600});  // rested, but was never the dig finger: no tap, no release
    EXPECT_EQ(f.taps, 0);
    EXPECT_EQ(f.released, 0);
    f.Slide(1, {900, 400}, 20, 3);
    EXPECT_GT(f.looks, 0);
    f.Frames(3);
    EXPECT_GT(f.holds, digging);  // the dig goes on beside the look
}

TEST(InputControllerTest, DisablingReleasesThePadAndTheWorldFingers) {
    Fingers f;
    f.Down(0, {150, 250});  // the forward button
    f.Down(1, {640, 400});
    ASSERT_EQ(f.move, glm::vec2(0, 1));
    ASSERT_TRUE(f.cursor);
    f.touch->SetEnable(false);
    EXPECT_EQ(f.move, glm::vec2(0));
    EXPECT_FALSE(f.cursor);
    f.Frames(15);
    f.Up(1, {640, 400});
    EXPECT_EQ(f.holds, 0);
    EXPECT_EQ(f.taps, 0);
    // Back on, a finger still down has no role until it lands again.
    f.touch->SetEnable(true);
    f.Frames(3);
    EXPECT_EQ(f.move, glm::vec2(0));
}

TEST(InputControllerTest, TwoPressesUnderHalfASecondApartAreADoublePress) {
    auto press = [](Fingers& f, glm::vec2 at, int gapFrames) {
        f.Down(0, at);
        f.Up(0, at);
        f.Frames(gapFrames);
        f.Down(0, at);
        f.Up(0, at);
    };
    {
        Fingers f;
        press(f, {1200, 100}, 10);  // 0.4 s between the presses
        EXPECT_EQ(f.flights, 1);
        EXPECT_EQ(f.sneaks, 1);  // taking off ends sneaking
        f.Frames(30);
        press(f, {150, 150}, 17);  // 0.6 s: two single presses
        EXPECT_EQ(f.sneaks, 1);
    }
    {
        // A survival world only jumps twice.
        Fingers f;
        f.creative = false;
        press(f, {1200, 100}, 10);
        EXPECT_EQ(f.flights, 0);
        EXPECT_EQ(f.sneaks, 0);
    }
    {
        // A quick third press pairs with the second.
        Fingers f;
        press(f, {150, 150}, 3);
        f.Down(0, {150, 150});
        f.Up(0, {150, 150});
        EXPECT_EQ(f.sneaks, 2);
    }
}

TEST(InputControllerTest, SevenQuickPressesOfThePrimaryFingerSendTheDebugGestureOnce) {
    auto presses = [](Fingers& f, int count, int gapFrames) {
        for (int i = 0; i < count; ++i) {
            f.Down(0, {640, 400});
            f.Up(0, {640, 400});
            f.Frames(gapFrames);
        }
    };
    Fingers f;
    f.now = 100;       // long after the clock started
    presses(f, 6, 3);  // 0.17 s apart: one short
    EXPECT_EQ(f.debugs, 0);
    presses(f, 1, 3);
    EXPECT_EQ(f.debugs, 1);
    presses(f, 5, 3);  // the count started again from the seventh
    EXPECT_EQ(f.debugs, 1);
    presses(f, 1, 3);
    EXPECT_EQ(f.debugs, 2);
    Fingers slow;
    slow.now = 100;
    presses(slow, 14, 17);  // 0.6 s apart: never
    EXPECT_EQ(slow.debugs, 0);
    EXPECT_EQ(slow.ups, 14);  // every lift is reported
}

}  // namespace
}  // namespace vm
