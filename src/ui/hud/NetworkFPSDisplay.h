#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine::ui {
class Canvas;
class Element;
class Text;
}  // namespace engine::ui

namespace vm {

/// The network overlay of a device joined to a host: a small button in a corner that, tapped, grows
/// and shows every frame how the device's network queues stand; tapped again it shrinks to "...". It
/// removes itself on a host and in single player once the game's services stand. Main thread only; it
/// goes with the scene.
class NetworkFPSDisplay final : public engine::Component {
  public:
    static constexpr float kCollapsedWidth = 60, kCollapsedHeight = 30;
    static constexpr float kExpandedWidth = 500, kExpandedHeight = 200;

    /// `canvas` holds the button (absent in tests that only read the state).
    explicit NetworkFPSDisplay(engine::ui::Canvas* canvas) : _canvas(canvas) {}
    NetworkFPSDisplay(const NetworkFPSDisplay&) = delete;

    /// The state of the network queues, a line each: the network manager's waiting actions, the
    /// packets and chunk records received, the parked messages, and each player's waiting tasks.
    /// Reads the counts without a lock: also called from a failed send's thread.
    static std::string GetNetworkState();

    /// The button's tap.
    void Switch();
    /// A window over the world covers the button; it comes back, as it was, with the world.
    void SetCovered(bool covered);
    bool IsExpanded() const { return _enabled; }
    engine::ui::Element* Button() const { return _button; }
    const std::string& ShownText() const;

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    void Resize();

    engine::ui::Canvas* _canvas;
    engine::ui::Element* _button = nullptr;
    engine::ui::Text* _text = nullptr;
    bool _enabled = false;
    engine::Connection _clicked;
    engine::Connection _injected;
};

}  // namespace vm
