#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/TouchManager.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Lines = std::vector<std::string>;

/// A stage with a touch manager placed, stepped a tenth of a second a frame, and every finger event
/// it raises written as one line.
class TouchManagerTest : public ::testing::Test {
  protected:
    TouchManagerTest() : engine(Backends::Null()) {
        engine.GetStage().CreateObject("Touches").AddComponent<TouchManager>();
        auto f = [](int finger) { return std::to_string(finger); };
        auto p = [](glm::vec2 v) { return std::to_string(int(v.x)) + "," + std::to_string(int(v.y)); };
        auto s = [](float seconds) { return std::to_string(int(seconds * 100 + 0.5f)); };
        connections.push_back(TouchManager::OnFingerDown.Subscribe(
            [=, this](int finger, glm::vec2 at) { lines.push_back("down " + f(finger) + " " + p(at)); }));
        connections.push_back(
            TouchManager::OnFingerUp.Subscribe([=, this](int finger, glm::vec2, float held) {
                lines.push_back("up " + f(finger) + " " + s(held));
            }));
        connections.push_back(TouchManager::OnFingerDragBegin.Subscribe(
            [=, this](int finger, glm::vec2 at) { lines.push_back("begin " + f(finger) + " " + p(at)); }));
        connections.push_back(
            TouchManager::OnFingerDragMove.Subscribe([=, this](int finger, glm::vec2, glm::vec2 step) {
                lines.push_back("move " + f(finger) + " " + p(step));
            }));
        connections.push_back(TouchManager::OnFingerDragEnd.Subscribe(
            [=, this](int finger, glm::vec2) { lines.push_back("end " + f(finger)); }));
        connections.push_back(
            TouchManager::OnFingerStationary.Subscribe([=, this](int finger, glm::vec2, float rest) {
                lines.push_back("still " + f(finger) + " " + s(rest));
            }));
        Frame();  // the manager's first frame passes before any finger lands
    }

    Lines Frame() {
        static_cast<ManualClock&>(engine.GetClock()).Advance(0.1);
        engine.RunFrame();
        return std::exchange(lines, {});
    }
    void Touch(int finger, TouchEdge edge, glm::vec2 at) { engine.GetInput().InjectTouch(finger, edge, at); }

    Engine engine;
    Lines lines;
    std::vector<Connection> connections;
};

TEST_F(TouchManagerTest, ATouchDragsFromFifteenPixelsOffItsPressAndReportsItsStepsAndHold) {
    Touch(0, TouchEdge::Down, {100, 100});
    EXPECT_EQ(Frame(), (Lines{"down 0 100,100"}));
    Touch(0, TouchEdge::Move, {114, 100});  // 14 px: moved, yet no drag
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), (Lines{"still 0 10"}));  // rest counts from the last move
    Touch(0, TouchEdge::Move, {109, 112});      // 15 px from the press, whatever the step
    EXPECT_EQ(Frame(), (Lines{"begin 0 109,112", "move 0 -5,12"}));
    Touch(0, TouchEdge::Move, {110, 112});
    EXPECT_EQ(Frame(), (Lines{"move 0 1,0"}));
    Touch(0, TouchEdge::Up, {110, 112});
    EXPECT_EQ(Frame(), (Lines{"end 0", "up 0 50"}));

    // A tap within one frame still lands before it lifts.
    Touch(3, TouchEdge::Down, {5, 5});
    Touch(3, TouchEdge::Up, {5, 5});
    EXPECT_EQ(Frame(), (Lines{"down 3 5,5", "up 3 0"}));
}

TEST_F(TouchManagerTest, AThirdFingerIsSeenOnlyOnceOneOfTheFirstTwoHasLifted) {
    Touch(0, TouchEdge::Down, {10, 10});
    Touch(1, TouchEdge::Down, {20, 20});
    Touch(2, TouchEdge::Down, {30, 30});
    EXPECT_EQ(Frame(), (Lines{"down 0 10,10", "down 1 20,20"}));
    EXPECT_EQ(Frame(), (Lines{"still 0 10", "still 1 10"}));
    Touch(0, TouchEdge::Up, {10, 10});
    EXPECT_EQ(Frame(), (Lines{"up 0 20", "still 1 20"}));
    // Now among the first two: it lands as it is first seen and measures its hold from there.
    EXPECT_EQ(Frame(), (Lines{"still 1 30", "down 2 30,30"}));
    Touch(2, TouchEdge::Up, {30, 30});
    EXPECT_EQ(Frame(), (Lines{"up 2 10", "still 1 40"}));

    // Fingers past the tenth slot are not followed.
    Touch(12, TouchEdge::Down, {1, 1});
    Touch(1, TouchEdge::Up, {20, 20});
    EXPECT_EQ(Frame(), (Lines{"up 1 50"}));
}

TEST(MouseTouchSimulation, TheMouseIsFingerOneLandingAndLiftingWithItsButtonAndMovingByItsStep) {
    TouchManager::MouseTouchSimulation mouse;
    struct Case {
        glm::vec2 at;
        bool pressed, released;
        TouchPhase phase;
        glm::vec2 delta;
    } cases[] = {
        {{40, 30}, true, false, TouchPhase::Began, {40, 30}},  // the step counts from the origin at first
        {{40, 30}, false, false, TouchPhase::Stationary, {0, 0}},
        {{52, 25}, false, false, TouchPhase::Moved, {12, -5}},
        {{52, 25}, false, true, TouchPhase::Ended, {0, 0}},
        {{60, 25}, false, false, TouchPhase::Moved, {8, 0}},  // a moving mouse with its button up
    };
    for (const Case& c : cases) {
        const engine::Touch touch = mouse.FillTouchFromMouse(c.at, c.pressed, c.released);
        EXPECT_EQ(touch.finger, 1);
        EXPECT_EQ(touch.position, c.at);
        EXPECT_EQ(touch.phase, c.phase) << c.at.x;
        EXPECT_EQ(touch.delta, c.delta) << c.at.x;
    }
}

}  // namespace
}  // namespace engine
