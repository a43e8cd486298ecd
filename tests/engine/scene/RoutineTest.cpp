/*
 * Runs coroutines owned by components inside an engine with null backends, and checks when they
 * resume and when they end. StartRoutine runs a body up to its first co_await, and later frames
 * carry it on from there. The tests advance time only through RunFrame, with Pace added where the
 * frame rate matters, and watch counters in the components together with the stage's RoutineCount.
 */
#include "engine/Engine.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

/// Counts the steps of a repeating timed wait, the way the game's tick does.
class Ticker : public Component {
  public:
    explicit Ticker(float interval) : _interval(interval) {}
    int ticks = 0;

  protected:
    void OnStart() override { StartRoutine(Loop()); }

  private:
    // The loop has no end of its own. The count rises after the wait, so the first tick comes one
    // interval after the start.
    Routine Loop() {
        while (true) {
            co_await Seconds{_interval};
            ++ticks;
        }
    }
    float _interval;
};

int TicksAfter(int framesPerSecond, double seconds) {
    Engine engine(Backends::Null());
    engine.SetTargetFrameRate(framesPerSecond);
    Ticker& ticker = engine.GetStage().CreateObject("clock").AddComponent<Ticker>(0.05f);
    // Rounding to the nearest whole frame keeps a product such as 600 x 30 at 18000 frames rather
    // than cutting a fraction off.
    const int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
    for (int i = 0; i < frames; ++i) {
        engine.RunFrame();
        engine.Pace();
    }
    return ticker.ticks;
}

// If each wait were rounded up to whole frames, 0.05 seconds would take two frames at 30 a second,
// giving 15 ticks a second and 9000 in all. Reaching 12000 needs the part of a frame left over
// from one wait to count towards the next.
TEST(RoutineTest, RepeatingWaitGivesTwentyStepsASecondAtThirtyAndSixtyFrames) {
    // Ten minutes of play at each rate: at most one step per frame, no step lost to frame rounding.
    EXPECT_NEAR(TicksAfter(30, 600), 12000, 2);
    // An interval is exactly three frames here, so a tiny rounding error that pushed waits to a
    // fourth frame would also drop the count to 9000.
    EXPECT_NEAR(TicksAfter(60, 600), 12000, 2);
    // Slower frames than steps: one step a frame and no catching up.
    EXPECT_NEAR(TicksAfter(10, 60), 600, 2);
}

TEST(RoutineTest, FirstStepRunsAtOnceAndNextFrameResumesInTheFollowingFrame) {
    Engine engine(Backends::Null());
    struct Stepper : Component {
        std::vector<std::uint64_t> frames;
        Routine Steps() {
            frames.push_back(GetStage().Time().frame);
            co_await NextFrame{};
            frames.push_back(GetStage().Time().frame);
            co_await NextFrame{};
            frames.push_back(GetStage().Time().frame);
        }
    };
    engine.RunFrame();
    Stepper& stepper = engine.GetStage().CreateObject("s").AddComponent<Stepper>();
    stepper.StartRoutine(stepper.Steps());
    // The first entry is written inside StartRoutine, while the stage still stands at frame 1.
    EXPECT_EQ(stepper.frames, (std::vector<std::uint64_t>{1}));
    // Two frames are enough to finish the routine. The other two show that it is not resumed after
    // its end, and the zero count below that the stage has let go of it.
    for (int i = 0; i < 4; ++i) engine.RunFrame();
    EXPECT_EQ(stepper.frames, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(engine.GetStage().RoutineCount(), 0u);
}

TEST(RoutineTest, RoutinesStopOnRequestAndDieWithTheirOwner) {
    Engine engine(Backends::Null());
    Stage& stage = engine.GetStage();
    struct Looper : Component {
        int steps = 0;
        bool* ended;
        // Lives inside the suspended coroutine, so its destructor runs when the coroutine itself
        // is destroyed. That makes the end visible even though the loop never returns.
        struct Guard {
            bool* ended;
            ~Guard() { *ended = true; }
        };
        explicit Looper(bool* e) : ended(e) {}
        Routine Loop() {
            Guard guard{ended};
            while (true) {
                ++steps;
                co_await NextFrame{};
            }
        }
    };
    bool stoppedEnded = false;
    bool deactivatedEnded = false;
    bool destroyedEnded = false;
    Looper& stopped = stage.CreateObject("stopped").AddComponent<Looper>(&stoppedEnded);
    Looper& deactivated = stage.CreateObject("deactivated").AddComponent<Looper>(&deactivatedEnded);
    SceneObject& doomed = stage.CreateObject("doomed");
    Looper& destroyed = doomed.AddComponent<Looper>(&destroyedEnded);
    const RoutineHandle handle = stopped.StartRoutine(stopped.Loop());
    deactivated.StartRoutine(deactivated.Loop());
    destroyed.StartRoutine(destroyed.Loop());
    engine.RunFrame();
    EXPECT_EQ(stage.RoutineCount(), 3u);

    // The three routines end in three ways. Stopping by handle and deactivating the owner destroy
    // the coroutine within the call, while destroying the object waits for the end of the frame.
    stopped.StopRoutine(handle);
    deactivated.Object().SetActive(false);
    stage.Destroy(doomed);
    EXPECT_TRUE(stoppedEnded);
    EXPECT_TRUE(deactivatedEnded);
    EXPECT_FALSE(destroyedEnded);  // the object lives until the end of the frame
    engine.RunFrame();
    EXPECT_TRUE(destroyedEnded);
    EXPECT_EQ(stage.RoutineCount(), 0u);
    // One step ran inside StartRoutine and one in the first frame. The frame after the stop added
    // none.
    EXPECT_EQ(stopped.steps, 2);

    // No routine starts on an inactive object.
    EXPECT_FALSE(deactivated.StartRoutine(deactivated.Loop()));
}

TEST(RoutineTest, ARoutineMayStopItselfOrFailWithoutHarmingOthers) {
    Engine engine(Backends::Null());
    struct Worker : Component {
        int steps = 0;
        RoutineHandle self;
        Routine StopsItself() {
            ++steps;
            co_await NextFrame{};
            ++steps;
            // Stopping does not cut the running body short: it goes on to the next co_await and is
            // never resumed from there, so the third increment is not reached.
            StopRoutine(self);
            co_await NextFrame{};
            ++steps;
        }
        Routine Fails() {
            co_await NextFrame{};
            throw std::runtime_error("bad step");
        }
    };
    Worker& worker = engine.GetStage().CreateObject("w").AddComponent<Worker>();
    // StartRoutine returns only after the body has reached its first co_await, so `self` is not
    // yet set during that first part. The body may use it only after a suspension.
    worker.self = worker.StartRoutine(worker.StopsItself());
    worker.StartRoutine(worker.Fails());
    for (int i = 0; i < 3; ++i) engine.RunFrame();
    // The exception from the other routine ends that routine alone and does not leave RunFrame, so
    // this one still makes its second step.
    EXPECT_EQ(worker.steps, 2);
    EXPECT_EQ(engine.GetStage().RoutineCount(), 0u);
}

}  // namespace
}  // namespace engine
