/*
 * Drives the engine frame by frame without a real window or real time. The first test feeds close
 * and focus events through a scripted window and watches the stage's signals; the second moves a
 * manual clock and reads the frame delta.
 */
#include "engine/Engine.h"
#include "engine/platform/Window.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

/// A window whose close button and focus the test works.
class ScriptedWindow final : public Window {
  public:
    bool closeClicked = false;
    std::optional<bool> focus;

    glm::ivec2 Size() const override { return {800, 600}; }
    float Dpi() const override { return 320; }
    bool HasGraphics() const override { return false; }
    void PumpEvents(Input&) override {}
    // Hands the click over once and clears it, so one click leads to one question in one frame.
    bool TakeCloseRequest() override { return std::exchange(closeClicked, false); }
    // An empty value means that nothing changed, which is different from false, the loss of focus.
    std::optional<bool> TakeFocusChange() override { return std::exchange(focus, std::nullopt); }
    void Present() override {}
};

TEST(EngineTest, ClosingTheWindowAsksTheGameAndFocusChangesReachIt) {
    Backends backends = Backends::Null();
    auto window = std::make_unique<ScriptedWindow>();
    // Taken before the pointer is moved away. The window itself stays where it is on the heap, so
    // the reference holds as long as the engine keeps it.
    ScriptedWindow& scripted = *window;
    backends.window = std::move(window);
    Engine engine(std::move(backends));
    Stage& stage = engine.GetStage();

    std::vector<bool> focus;
    Connection focusSeen = stage.FocusChanged.Subscribe([&](bool front) { focus.push_back(front); });
    int asked = 0;
    Connection quit = stage.QuitRequested.Subscribe([&] { ++asked; });

    scripted.focus = false;
    EXPECT_TRUE(engine.RunFrame());
    scripted.focus = true;
    EXPECT_TRUE(engine.RunFrame());
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));

    scripted.closeClicked = true;
    EXPECT_TRUE(engine.RunFrame());  // the game decides: it saves first, then quits
    EXPECT_EQ(asked, 1);
    stage.Quit();
    // Once the stage has quit, frames keep returning false.
    EXPECT_FALSE(engine.RunFrame());
    EXPECT_FALSE(engine.RunFrame());
}

TEST(EngineTest, FramesArePacedToTheTargetAndALongStallIsCapped) {
    Engine engine(Backends::Null());
    // The cast is unchecked and relies on the null backends bringing a manual clock.
    auto& clock = static_cast<ManualClock&>(engine.GetClock());
    engine.SetTargetFrameRate(30);
    engine.RunFrame();
    // Moves the time on to the next frame's due moment, so the following frame sees a delta of
    // 1/30.
    engine.Pace();
    engine.RunFrame();
    EXPECT_NEAR(engine.GetStage().Time().delta, 1.0f / 30, 1e-6f);
    EXPECT_EQ(engine.GetStage().Time().frame, 2u);

    // Five seconds are 150 frames at this rate. The delta is cut to the maximum, so game code does
    // not get one huge step.
    clock.Advance(5);  // a debugger stop
    engine.RunFrame();
    EXPECT_FLOAT_EQ(engine.GetStage().Time().delta, static_cast<float>(Engine::kMaxFrameDelta));
    engine.Pace();  // far behind: counts again from now instead of rushing frames
    engine.RunFrame();
    EXPECT_NEAR(engine.GetStage().Time().delta, 1.0f / 30, 1e-6f);
}

}  // namespace
}  // namespace engine
