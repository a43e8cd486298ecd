#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/Signal.h"

#include <deque>
#include <functional>

namespace engine::ui {
class Canvas;
class Element;
}  // namespace engine::ui

namespace vm {

/// The world scene's own interface around the touch controls: it takes down the loading screen once
/// the world is drawing, and holds the pause button and the pause window, whose "leave world" goes
/// back to the menu. Removed with the scene. Main thread only.
class Hud final : public engine::Component {
  public:
    explicit Hud(engine::ui::Canvas& canvas) : _canvas(canvas) {}

    engine::ui::Element* Root() const { return _root; }
    bool IsPaused() const;
    void SetPaused(bool paused);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void WireButton(const char* path, std::function<void()> action);

    engine::ui::Canvas& _canvas;
    engine::ui::Element* _root = nullptr;
    // A deque, since a copied WidgetConnection starts empty and a growing vector would copy them.
    std::deque<engine::ui::WidgetConnection> _connections;  // a copy of the component starts without them
};

}  // namespace vm
