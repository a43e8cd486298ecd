#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Stage;
}

namespace vm {

/// Puts the worker service into the frame: drains the main-thread queue every frame; when the
/// application quits it stops the workers and drops the service registry. Lives on the "ThreadProcessor"
/// object, kept across scenes, so it also hosts routines that must outlive a scene (the exits' wait for idle
/// workers).
class ThreadProcessorComponent final : public engine::Component {
  public:
    /// The one in the stage, made (and kept across scenes) when there is none.
    static ThreadProcessorComponent& Ensure(engine::Stage& stage);

  protected:
    void OnFrame() override;
    void OnQuit() override;
};

}  // namespace vm
