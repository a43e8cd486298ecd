/*
 * Feeds touches, keys, text and mouse events into the input object and compares the resulting
 * gestures, written as text lines, with the expected list. Events are queued by the inject and
 * device calls and turn into gestures when BeginFrame runs with the current time, so the tests
 * alternate between the two. The desktop tests add a table of named button positions, through
 * which keys become fingers landing on screen buttons. Taking the log empties it, so a comparison
 * covers what happened since the last one.
 */
#include "engine/input/Input.h"
#include "engine/input/WidgetLocator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace engine {
namespace {

/// Writes every gesture as one readable line.
struct GestureLog {
    std::vector<std::string> lines;
    // The handlers capture this, so the log must stay at one address while connected. Being
    // declared after the lines, the connections are destroyed before them, and no handler can
    // write to a dead vector.
    std::vector<Connection> connections;

    explicit GestureLog(Input& input) {
        auto p = [](glm::vec2 v) { return std::to_string(int(v.x)) + "," + std::to_string(int(v.y)); };
        connections.push_back(input.FingerDown.Subscribe(
            [this, p](int f, glm::vec2 at) { lines.push_back("down " + std::to_string(f) + " " + p(at)); }));
        connections.push_back(input.FingerUp.Subscribe([this, p](int f, glm::vec2 at, float held) {
            // Times are written as rounded hundredths of a second, so 0.6 s reads 60 and float
            // noise does not disturb the comparison.
            lines.push_back("up " + std::to_string(f) + " " + p(at) + " " +
                            std::to_string(int(held * 100 + 0.5f)));
        }));
        connections.push_back(input.FingerDragBegin.Subscribe([this, p](int f, glm::vec2 at, glm::vec2 from) {
            lines.push_back("begin " + std::to_string(f) + " " + p(at) + " from " + p(from));
        }));
        connections.push_back(input.FingerDragMove.Subscribe([this, p](int f, glm::vec2, glm::vec2 step) {
            lines.push_back("move " + std::to_string(f) + " " + p(step));
        }));
        connections.push_back(input.FingerDragEnd.Subscribe(
            [this](int f, glm::vec2) { lines.push_back("end " + std::to_string(f)); }));
        connections.push_back(input.FingerStationary.Subscribe([this](int f, glm::vec2, float elapsed) {
            lines.push_back("still " + std::to_string(f) + " " + std::to_string(int(elapsed * 100 + 0.5f)));
        }));
        connections.push_back(input.BackPressed.Subscribe([this] { lines.push_back("back"); }));
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

TEST(InputTest, AFingerDragsOnlyFromFifteenPixelsAndRestsOtherwise) {
    Input input;
    GestureLog log(input);
    input.InjectTouch(0, TouchEdge::Down, {100, 100});
    input.BeginFrame(0.0);
    EXPECT_EQ(log.Take(), (Lines{"down 0 100,100"}));

    input.InjectTouch(0, TouchEdge::Move, {114, 100});  // a tremble: still resting since it landed
    input.BeginFrame(0.1);
    EXPECT_EQ(log.Take(), (Lines{"still 0 10"}));

    input.InjectTouch(0, TouchEdge::Move, {115, 100});
    input.BeginFrame(0.2);
    // At 115 the finger is 15 pixels from where it landed. The begin line names that landing
    // point, while the step counts from the last position: 115 - 114 = 1.
    EXPECT_EQ(log.Take(), (Lines{"begin 0 115,100 from 100,100", "move 0 1,0"}));

    input.BeginFrame(0.5);
    // Rest counts from the last movement at 0.2, so 0.5 - 0.2 gives 30.
    EXPECT_EQ(log.Take(), (Lines{"still 0 30"}));

    input.InjectTouch(0, TouchEdge::Move, {115, 90});
    input.InjectTouch(0, TouchEdge::Up, {115, 90});
    input.BeginFrame(0.6);
    // Both edges arrive in one frame, yet the last step is reported before the drag ends and the
    // finger lifts. The hold runs from the landing at 0.0 and not from the drag's start.
    EXPECT_EQ(log.Take(), (Lines{"move 0 0,-10", "end 0", "up 0 115,90 60"}));
    EXPECT_FALSE(input.IsFingerDown(0));
}

TEST(InputTest, DeviceFingersTakeTheLowestFreeIndex) {
    Input input;
    GestureLog log(input);
    // Device ids are arbitrary numbers: 9001 becomes finger 0 and 42 becomes finger 1, in order of
    // landing. Id 7 later takes index 0, which 9001 has given up.
    input.OnDeviceTouch(9001, TouchEdge::Down, {10, 10});
    input.OnDeviceTouch(42, TouchEdge::Down, {20, 20});
    input.BeginFrame(0.0);
    input.OnDeviceTouch(9001, TouchEdge::Up, {10, 10});
    input.BeginFrame(0.25);
    input.OnDeviceTouch(7, TouchEdge::Down, {30, 30});
    input.OnDeviceTouch(8, TouchEdge::Move, {30, 30});  // never landed: ignored
    input.BeginFrame(0.5);
    EXPECT_EQ(log.Take(), (Lines{"down 0 10,10", "down 1 20,20", "up 0 10,10 25", "still 1 25",
                                 "down 0 30,30", "still 1 50"}));
    EXPECT_TRUE(input.PrimaryPressedThisFrame());
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Stationary);

    input.ReleaseAll();
    input.BeginFrame(0.6);
    // The fingers lift at their last positions with their own hold times: 0.6 - 0.5 gives 10 and
    // 0.6 - 0.0 gives 60.
    EXPECT_EQ(log.Take(), (Lines{"up 0 30,30 10", "up 1 20,20 60"}));
}

/// Named buttons at fixed centres, as the HUD lays them out.
class ButtonTable : public WidgetLocator {
  public:
    // The transparent comparison lets CenterOf search with a string_view without building a
    // string.
    std::map<std::string, glm::vec2, std::less<>> centres;
    std::vector<std::string> ActiveNamesAt(glm::vec2 point) const override {
        std::vector<std::string> names;
        for (const auto& [name, c] : centres) {
            // A button reaches just under 24 pixels from its centre on both axes. The movement
            // buttons stand 100 apart, so a point never hits two of them.
            if (std::abs(point.x - c.x) < 24 && std::abs(point.y - c.y) < 24) names.push_back(name);
        }
        return names;
    }
    std::optional<glm::vec2> CenterOf(std::string_view name) const override {
        auto it = centres.find(name);
        return it == centres.end() ? std::nullopt : std::optional(it->second);
    }
};

class DesktopFingersTest : public testing::Test {
  protected:
    DesktopFingersTest() : log(input) {
        buttons.centres = {{"ForwardButton", {150, 250}},  {"TopLeftButton", {50, 250}},
                           {"LeftButton", {50, 150}},      {"JumpButton", {1200, 100}},
                           {"SneakingButton", {150, 150}}, {"HotbarSlot3", {500, 40}}};
        input.SetWidgetLocator(&buttons);
        input.SetScreen({1280, 800}, 96);
    }
    void Frame() {
        // Time moves before the frame runs, so the first frame is at 0.1 and a key held for one
        // frame shows a hold of 10.
        now += 0.1;
        input.BeginFrame(now);
    }
    Input input;
    ButtonTable buttons;
    GestureLog log;
    double now = 0;
};

TEST_F(DesktopFingersTest, MoveKeysLandOneFingerOnTheButtonOfTheirDirection) {
    input.OnKey(Key::W, true);
    Frame();
    // W alone means the forward button, W with A the top left one, and A alone the left one, so a
    // change of keys moves the finger to another button.
    input.OnKey(Key::A, true);
    Frame();
    input.OnKey(Key::W, false);
    Frame();
    input.OnKey(Key::A, false);
    Frame();
    // The new finger lands while the old one is still down, so it takes the next index.
    EXPECT_EQ(log.Take(), (Lines{"down 0 150,250", "up 0 150,250 10", "down 1 50,250", "up 1 50,250 10",
                                 "down 0 50,150", "up 0 50,150 10"}));
}

TEST_F(DesktopFingersTest, ShiftTogglesSneakingWithOneDoublePressEvenWhenPressedQuickly) {
    auto sneakPresses = [&] {
        int downs = 0;
        // Finding the word at position 0 makes this a test for a prefix. Take also clears the log,
        // so a second call counts new presses alone.
        for (const std::string& line : log.Take()) downs += line.rfind("down", 0) == 0 ? 1 : 0;
        return downs;
    };
    input.OnKey(Key::Shift, true);
    Frame();
    EXPECT_EQ(sneakPresses(), 2);
    input.OnKey(Key::Shift, false);
    input.OnKey(Key::Shift, true);  // 0.1 s later: one press pairs with the last one
    Frame();
    EXPECT_EQ(sneakPresses(), 1);
}

TEST_F(DesktopFingersTest, EscapeIsTheBackKeyAndDigitsTapTheHotbar) {
    input.OnKey(Key::Escape, true);
    input.OnKey(Key::Digit3, true);
    input.OnKey(Key::Digit3, false);
    Frame();
    // Press and release come before the same frame, and still give a full tap with a hold of 0.
    EXPECT_EQ(log.Take(), (Lines{"back", "down 0 500,40", "up 0 500,40 0"}));
}

TEST_F(DesktopFingersTest, ATextFieldTakesTheKeysFromTheFingers) {
    std::string typed;
    std::vector<TextKey> keys;
    Connection text = input.TextEntered.Subscribe([&](const std::string& t) { typed += t; });
    Connection edits = input.TextKeyPressed.Subscribe([&](TextKey k) { keys.push_back(k); });
    input.OnKey(Key::W, true);
    Frame();
    input.SetTextInput(true);  // the walking finger lifts as the field takes the keyboard
    // Outside text entry this key would land a finger on the left button; the log below shows no
    // such line.
    input.OnKey(Key::A, true);
    input.OnText("aé");
    input.OnText("漢");
    input.OnTextKey(TextKey::Backspace);
    Frame();
    EXPECT_EQ(typed, "aé漢");
    EXPECT_EQ(keys, (std::vector<TextKey>{TextKey::Backspace}));
    EXPECT_EQ(log.Take(), (Lines{"down 0 150,250", "up 0 150,250 10"}));

    input.SetTextInput(false);
    input.OnText("lost");
    Frame();
    EXPECT_EQ(typed, "aé漢");
}

TEST_F(DesktopFingersTest, MouseIsAFingerUntilMouseLookCapturesIt) {
    input.OnMouseButton(MouseButton::Left, true, {400, 400});
    input.OnMouseMotion({430, 400}, {30, 0});
    Frame();
    input.OnMouseButton(MouseButton::Left, false, {430, 400});
    Frame();
    EXPECT_EQ(log.Take(), (Lines{"down 0 400,400", "begin 0 430,400 from 400,400", "move 0 30,0", "end 0",
                                 "up 0 430,400 10"}));

    // Mouse look: a primed look finger at the centre turns the view with the mouse.
    input.OnKey(Key::Tab, true);
    Frame();
    EXPECT_TRUE(input.WantsMouseCaptured());
    input.OnMouseMotion({0, 0}, {5, -3});
    Frame();
    // The look finger starts its drag at the centre of the 1280 x 800 screen without a down line.
    // Its two priming steps cancel out, 11 - 11 = 0, so the view does not turn before the mouse's
    // own step arrives.
    EXPECT_EQ(log.Take(),
              (Lines{"begin 0 640,400 from 640,400", "move 0 11,0", "move 0 -11,0", "move 0 5,-3"}));

    // A right click taps at the centre with the look finger lifted first and primed again after.
    input.OnMouseButton(MouseButton::Right, true, {0, 0});
    Frame();
    EXPECT_EQ(log.Take(), (Lines{"end 0", "up 0 640,400 0", "down 0 640,400", "up 0 640,400 0",
                                 "begin 0 640,400 from 640,400", "move 0 11,0", "move 0 -11,0"}));

    // The left button held digs at once, turns with the mouse, and lifts as a hold.
    input.OnMouseButton(MouseButton::Left, true, {0, 0});
    Frame();
    input.OnMouseMotion({0, 0}, {2, 0});
    Frame();
    input.OnMouseButton(MouseButton::Left, false, {0, 0});
    Frame();
    // The rest time starts at 31 in the frame of the press and grows by 10 a frame, so the finger
    // counts as held from the beginning. Turning by 2 pixels begins a drag despite being under 15,
    // and the rest time keeps running through it: 41, then 51.
    EXPECT_EQ(log.Take(),
              (Lines{"end 0", "up 0 640,400 0", "down 0 640,400", "still 0 31", "still 0 41",
                     "begin 0 640,400 from 640,400", "move 0 2,0", "still 0 51", "end 0", "up 0 640,400 51",
                     "begin 0 640,400 from 640,400", "move 0 11,0", "move 0 -11,0"}));

    // Without the world's controls on screen (a window is open) the mouse is free again.
    buttons.centres.erase("JumpButton");
    Frame();
    EXPECT_FALSE(input.WantsMouseCaptured());
    EXPECT_EQ(log.Take(), (Lines{"end 0", "up 0 640,400 0"}));
}

}  // namespace
}  // namespace engine
