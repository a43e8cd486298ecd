#pragma once

#include "engine/base/Event.h"
#include "engine/ui/Canvas.h"

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::ui {

/// The interface of a running engine: one canvas that the input layer's fingers, typed text and
/// editing keys reach, that answers the input layer's widget questions, that follows the window's
/// size, and that is updated and drawn over the scene every frame. A press the canvas takes is the
/// interface's; the game's controls ask `Input::WidgetsAt` before they act on a finger. Made once by
/// the application after the engine, and dropped before it; main thread only.
class InterfaceHost {
  public:
    /// `skinDirectory`: where skin.png and skin.json were built (painted when absent).
    InterfaceHost(Engine& engine, const std::string& skinDirectory);
    ~InterfaceHost();
    InterfaceHost(const InterfaceHost&) = delete;
    InterfaceHost& operator=(const InterfaceHost&) = delete;

    Canvas& GetCanvas() { return _canvas; }

  private:
    const DrawList2D* Frame();

    Engine& _engine;
    Canvas _canvas;
    std::vector<Connection> _connections;
    double _lastFrame = -1;
};

}  // namespace engine::ui
