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

/// The menu scene's root: lays the play window over the canvas in the player's language and moves the
/// player on from it. The single-player buttons put up the loading screen and load the world scene;
/// the online road, with no service to reach, answers "not connected". The window is removed with
/// the scene. Main thread only.
class MainMenu final : public engine::Component {
  public:
    explicit MainMenu(engine::ui::Canvas& canvas) : _canvas(canvas) {}

    /// The play window while the menu stands; null before creation and after the scene goes.
    engine::ui::Element* Window() const { return _window; }

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void WireButton(const char* path, std::function<void()> action);
    void StartSingleplayer();
    void Back();
    void ShowMessage(const char* key);

    engine::ui::Canvas& _canvas;
    engine::ui::Element* _window = nullptr;
    // A deque, since a copied WidgetConnection starts empty and a growing vector would copy them.
    std::deque<engine::ui::WidgetConnection> _connections;  // a copy of the component starts without them
};

}  // namespace vm
