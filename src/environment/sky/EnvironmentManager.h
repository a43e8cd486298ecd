#pragma once

#include "engine/base/Event.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/Signal.h"

#include <deque>

namespace engine {
class GlobalShaderValues;
}

namespace vm {

/// The local player's sky in the world scene: the sky camera's background and the fog follow the
/// day/night clock (day, night and the blends of dawn and dusk), and the fog band follows the render
/// distance. It starts once the world's registry holds the clock and follows the clock's events from
/// then on. Main thread only; it dies with the scene.
class EnvironmentManager final : public engine::Component {
  public:
    explicit EnvironmentManager(engine::GlobalShaderValues* globals) : _globals(globals) {}

    /// The upper world's sky colour now.
    engine::Color SkyColor() const { return _upperWorld; }
    bool IsStarted() const { return _started; }

  protected:
    void OnFrame() override;

  private:
    void Begin();
    void SetSky(engine::Color colour);
    void UpdateFog(int renderDistance);
    void ApplyBackground();

    engine::GlobalShaderValues* _globals;
    engine::Color _upperWorld{162 / 255.0f, 195 / 255.0f, 206 / 255.0f, 1};
    bool _started = false;
    // A deque, since a copied WidgetConnection starts empty and a growing vector would copy them.
    std::deque<engine::ui::WidgetConnection> _connections;  // a copy of the component starts without them
};

}  // namespace vm
