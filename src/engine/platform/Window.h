#pragma once

#include <glm/vec2.hpp>

#include <optional>

namespace engine {

class Input;

/// Where frames are shown and where touches, keys and the close button come from. The SDL window
/// carries the GL context; the null window has neither, for servers and tests. Main thread only.
class Window {
  public:
    virtual ~Window() = default;
    /// Drawable size in pixels.
    virtual glm::ivec2 Size() const = 0;
    /// Dots per inch of the display, for gesture thresholds.
    virtual float Dpi() const = 0;
    virtual bool HasGraphics() const = 0;
    /// Hands this frame's touches and keys to the input layer.
    virtual void PumpEvents(Input& input) = 0;
    /// True once after the player asked to close the window.
    virtual bool TakeCloseRequest() = 0;
    /// Once after the game came to the front (true) or went to the back (false): focus or background.
    virtual std::optional<bool> TakeFocusChange() { return std::nullopt; }
    virtual void Present() = 0;
};

/// A window that shows nothing and reports no events.
class NullWindow final : public Window {
  public:
    explicit NullWindow(glm::ivec2 size = {1280, 800}) : _size(size) {}
    glm::ivec2 Size() const override { return _size; }
    float Dpi() const override { return 160; }
    bool HasGraphics() const override { return false; }
    void PumpEvents(Input&) override {}
    bool TakeCloseRequest() override { return false; }
    void Present() override {}
    void SetSize(glm::ivec2 size) { _size = size; }

  private:
    glm::ivec2 _size;
};

}  // namespace engine
