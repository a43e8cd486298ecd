#pragma once

#include "engine/scene/Component.h"
#include "physics/geometry/DrawHelper.h"

#include <memory>
#include <vector>

namespace engine {
class Mesh;
class RenderScene;
}  // namespace engine

namespace vm {

/// Draws the outlines the motion code queues while the developer switch is on: once a frame it takes
/// the queue, keeps each edge for its time (a time of 0 for the frame it came in only) and redraws
/// them as one mesh. Without a render scene it only keeps the edges. Main thread; it goes with the
/// world scene.
class DebugBoxes final : public engine::Component {
  public:
    explicit DebugBoxes(engine::RenderScene* scene) : _scene(scene) {}
    DebugBoxes(const DebugBoxes&) = delete;

    /// The edges on show this frame.
    const std::vector<DebugLine>& Lines() const { return _lines; }

  protected:
    void OnStart() override;
    void OnEndOfFrame() override;

  private:
    struct Shown {
        DebugLine line;
        double until = 0;
    };

    engine::RenderScene* _scene;
    std::shared_ptr<engine::Mesh> _mesh;
    std::vector<Shown> _shown;
    std::vector<DebugLine> _lines;
};

}  // namespace vm
