// What the engine's own frame costs: hooks and routines over many scene objects, and animators
// posing box models, with no window (the server's and the tests' case).
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Stage.h"

#include <memory>

namespace {

// The load of one object: a hook that changes its transform in each frame, and a routine that
// mostly waits.
class Spinner : public engine::Component {
  protected:
    void OnStart() override { StartRoutine(Beat()); }
    void OnFrame() override { GetTransform().SetLocalEulerAngles({0, _yaw += 1, 0}); }

  private:
    // The loop has no end but gives control back at each co_await. At the 30 frames a second set
    // below, 0.05 s is one and a half frames.
    engine::Routine Beat() {
        while (true) co_await engine::Seconds{0.05f};
    }
    float _yaw = 0;
};

void StageFrameWithObjects(benchmark::State& state) {
    engine::Engine engine(engine::Backends::Null());
    engine.SetTargetFrameRate(30);
    for (int i = 0; i < state.range(0); ++i)
        engine.GetStage().CreateObject("spinner").AddComponent<Spinner>();
    // One frame outside the timed loop, so that first-frame work is not counted.
    engine.RunFrame();
    for (auto _ : state) {
        engine.RunFrame();
        engine.Pace();
    }
    // An item is one object in one frame: 200 iterations over 1000 objects count as 200,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StageFrameWithObjects)->Arg(100)->Arg(1000)->Arg(10000);

// Each key is a time followed by three values. The first and last keys of a track are equal, so
// the clip can repeat without a jump.
constexpr const char* kWalk = R"({"clips": {"Walk": {"length": 0.8, "tracks": {
    "A": {"rotation": [[0, 35, 0, 0], [0.4, -35, 0, 0], [0.8, 35, 0, 0]]},
    "B": {"rotation": [[0, -35, 0, 0], [0.4, 35, 0, 0], [0.8, -35, 0, 0]]},
    "C": {"position": [[0, 0, 0, 0], [0.4, 0, 0.1, 0], [0.8, 0, 0, 0]]}}}},
  "parameters": {"Run": "bool"},
  "layers": [{"name": "Base", "states": {"Idle": {}, "Run": {"clip": "Walk"}},
    "transitions": [{"from": "Idle", "to": "Run", "when": {"Run": true}}]}]})";

void AnimatorsPosingModels(benchmark::State& state) {
    std::string error;
    const auto controller = engine::AnimatorController::Parse(kWalk, error);
    engine::Stage stage;
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        engine::SceneObject& root = stage.CreateObject("model");
        // The children bear the names of the tracks in kWalk, which is how the two correspond.
        for (const char* part : {"A", "B", "C"}) stage.CreateObject(part, &root);
        auto& animator = root.AddComponent<engine::Animator>(controller);
        // Idle has no clip, so without this the animators would stay in a state with nothing to
        // pose.
        animator.SetBool("Run", true);
        animators.push_back(&animator);
    }
    for (auto _ : state) {
        // Fixed steps with no engine frame around them; 24 steps cover the 0.8 s clip.
        for (engine::Animator* animator : animators) animator->Advance(1.0f / 30);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AnimatorsPosingModels)->Arg(50);

}  // namespace
