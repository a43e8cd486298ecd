/*
 * Feeds a bot positions and times by hand and compares the commands it sends with exact text. Each
 * call of MoveByAI takes the bot through waiting, climbing, tilting, turning and flying forward,
 * and a standstill sends it back to the turn. Recorder logs the commands as words and Bot supplies
 * a clock of thirty frames a second. Taking the log also empties it, so an expectation covers only
 * what was sent since the last take.
 */
#include "players/control/BotInputController.h"

#include "core/RandomManager.h"
#include "players/control/IControllable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vm {
namespace {

/// Writes down every command, as a line.
class Recorder final : public IControllable {
  public:
    std::vector<std::string> commands;
    std::vector<glm::vec2> looks;
    // Joins the words with spaces in the order they were sent and clears them; an empty result
    // means that nothing was sent. The looks are kept, so a turn's angle can still be read
    // afterwards.
    std::string Take() {
        std::string all;
        for (const std::string& c : commands) all += (all.empty() ? "" : " ") + c;
        commands.clear();
        return all;
    }
    void OnMove(glm::vec2 d) override { commands.push_back("move" + Pair(d)); }
    void OnLook(glm::vec2 p) override {
        // A turn has a random angle, so it is logged as a plain word and its value goes to looks.
        // A tilt leaves x at 0 and is logged with its numbers.
        commands.push_back(p.x == 0 ? "look" + Pair(p) : "turn");
        looks.push_back(p);
    }
    void OnJump(bool on) override { commands.push_back(on ? "jump" : "unjump"); }
    void OnVertical(int v) override { commands.push_back("vertical" + std::to_string(v)); }
    void OnFly(bool on) override { commands.push_back(on ? "fly" : "land"); }
    void OnSneaking(bool on) override { commands.push_back(on ? "sneak" : "unsneak"); }
    // A bot steers only; anything it sent from the world fingers would show up as a command.
    void OnJumpIntoTheBoat(bool) override { commands.push_back("boat"); }
    void OnBuildBlock(glm::vec2, float) override { commands.push_back("build"); }
    void OnDigBlock(glm::vec2, float) override { commands.push_back("dig"); }
    void OnShowCursor(glm::vec2, bool) override { commands.push_back("cursor"); }
    void OnPointerUp() override { commands.push_back("up"); }
    void OnDebugClicked() override { commands.push_back("debug"); }

  private:
    // Fractions are cut off toward zero, so only whole values can be told apart in the log.
    static std::string Pair(glm::vec2 v) {
        return "(" + std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)) +
               ")";
    }
};

struct Bot {
    // The order of the members matters: the bot is built from the recorder and the random source,
    // so both must exist before it. The fixed seed makes the turns the same on each run.
    Recorder controls;
    RandomManager random = RandomManager::WithSeed(7);
    BotInputController bot{controls, random};
    double now = 0;
    // An empty position stands for a player not found yet. The clock moves on before the call, so
    // the first frame comes at 1/30 second and time also passes in paused frames.
    void Frame(std::optional<glm::vec3> at, bool paused = false) {
        now += 1.0 / 30;
        bot.MoveByAI(at, now, paused);
    }
};

TEST(BotInputControllerTest, WaitsForThePlayerThenSwitchesFlyingOnClimbsTiltsTurnsAndFliesOn) {
    Bot b;
    b.Frame(std::nullopt);
    b.Frame(glm::vec3(0, 126, 0));  // not yet put on the ground
    EXPECT_EQ(b.bot.State(), BotInputController::BotState::Default);
    EXPECT_EQ(b.controls.Take(), "");

    b.Frame(glm::vec3(0, 70, 0));
    EXPECT_EQ(b.bot.State(), BotInputController::BotState::PlayerInited);
    // Flying takes two frames: a jump press, then the switch; the climb starts with the switch.
    b.Frame(glm::vec3(0, 70, 0));
    EXPECT_EQ(b.controls.Take(), "jump vertical1");
    b.Frame(glm::vec3(0, 71, 0));
    EXPECT_EQ(b.controls.Take(), "fly unsneak vertical1");
    // Just under the height where the climb ends: 89.9 still climbs, while 90 stops, lets go of
    // the keys and tilts the view in a single frame.
    b.Frame(glm::vec3(0, 89.9f, 0));
    EXPECT_EQ(b.controls.Take(), "vertical1");

    b.Frame(glm::vec3(0, 90, 0));
    EXPECT_EQ(b.controls.Take(), "move(0,0) unjump vertical0 look(0,-60)");
    EXPECT_EQ(b.bot.State(), BotInputController::BotState::ClimbFinished);
    b.Frame(glm::vec3(0, 90, 0));
    EXPECT_EQ(b.controls.Take(), "turn");
    // The angle may be anything from -360 up to but not including 360, and the turn brings the
    // view back level from the tilt of -60.
    EXPECT_GE(b.controls.looks.back().x, -360);
    EXPECT_LT(b.controls.looks.back().x, 360);
    EXPECT_EQ(b.controls.looks.back().y, 0);
    b.Frame(glm::vec3(0, 90, 0));
    EXPECT_EQ(b.bot.State(), BotInputController::BotState::FlyForward);
    EXPECT_EQ(b.controls.Take(), "move(0,1)");
}

// Brings a new bot to forward flight in six frames and empties the log, so callers see only what
// follows. The last of these frames already counts as the first sample of the speed window.
void Cruise(Bot& b) {
    for (int i = 0; i < 3; ++i) b.Frame(glm::vec3(0, 70, 0));  // found, jump, flying
    for (int i = 0; i < 3; ++i) b.Frame(glm::vec3(0, 95, 0));  // tilt, turn, first forward frame
    EXPECT_EQ(b.bot.State(), BotInputController::BotState::FlyForward);
    b.controls.Take();
}

TEST(BotInputControllerTest, TurnsOnlyOnceThirtyFramesShowTheBodyStuck) {
    Bot b;
    Cruise(b);
    // A body that gets nowhere reads the unknown speed until the window has filled; the first forward
    // frame took the first place.
    for (int i = 0; i < BotInputController::kWindow - 2; ++i) {
        b.Frame(glm::vec3(0, 95, 0));
        EXPECT_EQ(b.bot.AvgSpeed(), BotInputController::kUnknownSpeed);
    }
    EXPECT_EQ(b.controls.Take().find("turn"), std::string::npos);
    b.Frame(glm::vec3(0, 95, 0));
    // The forward command still goes out in the frame that finds the body stuck, ahead of the
    // turn.
    EXPECT_EQ(b.controls.Take(), "move(0,1) turn");
    EXPECT_EQ(b.bot.State(), BotInputController::BotState::DirectionSelected);

    // A body that flies on at 10 blocks a second never turns.
    Bot moving;
    Cruise(moving);
    // A third of a block in a thirtieth of a second is 10 blocks a second. The run is long enough
    // for the standing samples from Cruise to leave the window.
    for (int i = 0; i < 200; ++i) moving.Frame(glm::vec3(0, 95, i / 3.0f));
    EXPECT_NEAR(moving.bot.AvgSpeed(), 10.0f, 0.01f);
    EXPECT_EQ(moving.controls.Take().find("turn"), std::string::npos);
}

TEST(BotInputControllerTest, APauseStopsTheFlightAndStartsTheSpeedWindowAfresh) {
    Bot b;
    Cruise(b);
    for (int i = 0; i < 40; ++i) b.Frame(glm::vec3(0, 95, i / 3.0f));
    b.controls.Take();
    // The paused frame releases the controls and empties the window without adding a sample, which
    // is why kWindow - 1 still frames can follow without a turn.
    b.Frame(glm::vec3(0, 95, 20), true);
    EXPECT_EQ(b.controls.Take(), "move(0,0) unjump vertical0");
    EXPECT_EQ(b.bot.AvgSpeed(), BotInputController::kUnknownSpeed);
    // Standing still after the pause does not turn the bot before the window fills again.
    for (int i = 0; i < BotInputController::kWindow - 1; ++i) b.Frame(glm::vec3(0, 95, 20));
    EXPECT_EQ(b.controls.Take().find("turn"), std::string::npos);
}

TEST(BotInputControllerTest, EachStepSendsItsCommandsAndFlyingSwitchesAtOnceOnlyInACreativeWorld) {
    Recorder controls;
    RandomManager random = RandomManager::WithSeed(7);
    bool creative = false;
    // The question is asked through a reference to the local flag, so changing the flag later
    // affects the bot already built.
    BotInputController bot{controls, random, [&] { return creative; }};
    EXPECT_FALSE(bot.Enable());
    bot.Fly(true);
    EXPECT_EQ(controls.Take(), "") << "a survival world is not flown in at a word";
    creative = true;
    bot.Fly(true);
    EXPECT_EQ(controls.Take(), "fly");
    // All steps run on one bot, so their order counts. FlyOff comes first because Fly(true) has
    // just put the bot in flight; only after it does FlyOn again need two calls, the jump and then
    // the switch, with a third sending nothing.
    struct Step {
        void (BotInputController::*send)();
        const char* commands;
    } steps[] = {
        {&BotInputController::FlyOff, "land"},
        {&BotInputController::FlyUp, "vertical1"},
        {&BotInputController::FlyDown, "vertical-1"},
        {&BotInputController::FlyFw, "move(0,1)"},
        {&BotInputController::FlyBw, "move(0,-1)"},
        {&BotInputController::FlyRight, "move(1,0)"},
        {&BotInputController::FlyLeft, "move(-1,0)"},
        {&BotInputController::FlyStop, "move(0,0) unjump vertical0"},
        {&BotInputController::ResetInput, "move(0,0) vertical0 unsneak"},
        {&BotInputController::FlyOn, "jump"},
        {&BotInputController::FlyOn, "fly unsneak"},
        {&BotInputController::FlyOn, ""},  // already flying
    };
    for (const Step& step : steps) {
        (bot.*step.send)();
        EXPECT_EQ(controls.Take(), step.commands);
    }
    Recorder other;
    // From here commands go to the new receiver alone, which the empty log of the first one
    // confirms.
    bot.SetControllee(&other);
    bot.FlyFw();
    EXPECT_EQ(other.Take(), "move(0,1)");
    EXPECT_EQ(controls.Take(), "");
    bot.SetControllee(nullptr);
    bot.FlyStop();  // no receiver: nothing is sent, nothing breaks
    EXPECT_EQ(bot.Controllee(), nullptr);
    EXPECT_EQ(other.Take(), "");
}

}  // namespace
}  // namespace vm
