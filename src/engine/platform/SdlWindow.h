#pragma once

#include "engine/platform/Window.h"

#include <memory>
#include <string>
#include <utility>

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Vellmark";
    glm::ivec2 size{1280, 800};
};

/// The desktop window: SDL video with a GL ES 3.0 context current on the main thread, resizable.
/// Touches, the mouse and keys go to the input layer. Main thread only; one per process.
class SdlWindow final : public Window {
  public:
    /// Null, with the reason in `error`, when there is no video device or no GL ES 3.0.
    static std::unique_ptr<SdlWindow> Open(const WindowSettings& settings, std::string& error);
    ~SdlWindow() override;

    glm::ivec2 Size() const override;
    float Dpi() const override { return _dpi; }
    bool HasGraphics() const override { return true; }
    void PumpEvents(Input& input) override;
    bool TakeCloseRequest() override;
    std::optional<bool> TakeFocusChange() override { return std::exchange(_focusChange, std::nullopt); }
    void Present() override;

    void SetMouseCaptured(bool captured);

  private:
    SdlWindow(SDL_Window* window, void* context, float dpi) : _window(window), _context(context), _dpi(dpi) {}

    SDL_Window* _window;
    void* _context;
    float _dpi;
    bool _closeRequested = false;
    std::optional<bool> _focusChange;
};

}  // namespace engine
