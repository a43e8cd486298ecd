#pragma once

#include "engine/base/Event.h"
#include "engine/input/DesktopFingers.h"
#include "engine/input/Touch.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class WidgetLocator;

/// Touches and the back key as the game sees them, and the gestures recognised from them.
///
/// The platform (or a test) reports raw finger edges; once a frame, BeginFrame turns them into
/// gestures: down, up with the seconds held, drag begin once a finger is 15 px from where it landed,
/// drag move with the step since the last report, drag end, and stationary with the seconds since the
/// finger last moved, every frame it does not. Positions are pixels from the bottom left of the
/// drawable area. On a desktop the mouse and keys become fingers here (DesktopFingers), so the game
/// never sees them. Main thread only.
class Input {
  public:
    static constexpr float kDragStartPixels = 15;

    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Gestures: finger index, position, then the gesture's own value.
    Event<int, glm::vec2> FingerDown;
    Event<int, glm::vec2, float> FingerUp;             // seconds held
    Event<int, glm::vec2, glm::vec2> FingerDragBegin;  // start position
    Event<int, glm::vec2> FingerDragEnd;
    Event<int, glm::vec2, glm::vec2> FingerDragMove;  // step since the last report
    Event<int, glm::vec2, float> FingerStationary;    // seconds since the finger last moved
    /// The device's back key (Escape on a desktop).
    Event<> BackPressed;
    /// Typed text (UTF-8) and editing keys, while a text field asked for the keyboard.
    Event<const std::string&> TextEntered;
    Event<TextKey> TextKeyPressed;

    /// A text field takes the keyboard (the on-screen one, where there is one); keys stop being fingers.
    void SetTextInput(bool active);
    bool TextInputActive() const { return _textInput; }

    /// This frame's touches, by finger index.
    const std::vector<Touch>& Touches() const { return _touches; }
    /// A new press of the primary pointer (the first finger, or the left mouse button) this frame.
    bool PrimaryPressedThisFrame() const { return _primaryPressed; }
    glm::ivec2 ScreenSize() const { return _screenSize; }
    float Dpi() const { return _dpi; }

    /// The interface toolkit's hit test; none answers with no widgets.
    void SetWidgetLocator(const WidgetLocator* locator) { _locator = locator; }
    const WidgetLocator* Locator() const { return _locator; }
    /// Names of the active widgets under a point, topmost first.
    std::vector<std::string> WidgetsAt(glm::vec2 point) const;

    // Reports from the platform, queued until BeginFrame.
    void SetScreen(glm::ivec2 size, float dpi);
    void OnDeviceTouch(std::int64_t deviceFinger, TouchEdge edge, glm::vec2 position);
    void OnMouseButton(MouseButton button, bool down, glm::vec2 position);
    void OnMouseMotion(glm::vec2 position, glm::vec2 relative);
    void OnKey(Key key, bool down);
    void OnText(const std::string& utf8);
    void OnTextKey(TextKey key);
    /// Lifts every finger: focus lost, the application sent to the background.
    void ReleaseAll();
    bool WantsMouseCaptured() const { return _desktop.WantsCapture(); }

    /// A finger edge by finger index, as a test or the desktop stand-in makes them.
    void InjectTouch(int finger, TouchEdge edge, glm::vec2 position);
    /// A finger index no finger uses now, lowest first.
    int FreeFinger() const;
    bool IsFingerDown(int finger) const { return _fingers.count(finger) != 0; }
    /// Where the finger was last reported, queued reports included.
    glm::vec2 LastPosition(int finger) const;

    /// Recognises this frame's gestures; `now` is the frame's engine time in seconds.
    void BeginFrame(double now);

  private:
    friend class DesktopFingers;
    struct Edge {
        int finger;
        TouchEdge edge;
        glm::vec2 position;
    };
    struct Finger {
        glm::vec2 position{0};
        glm::vec2 pressPosition{0};
        glm::vec2 frameStep{0};
        double pressTime = 0;
        double lastMoveTime = 0;
        bool dragging = false;
        bool landedThisFrame = true;
    };
    void Apply(const Edge& edge, double now);
    void ReportMotion(int finger, Finger& state, double now);

    std::vector<Edge> _edges;
    std::map<int, Finger> _fingers;
    std::map<std::int64_t, int> _deviceFingers;
    std::vector<Touch> _touches;
    bool _primaryPressed = false;
    bool _backPending = false;
    bool _textInput = false;
    std::string _pendingText;
    std::vector<TextKey> _pendingTextKeys;
    glm::ivec2 _screenSize{1280, 800};
    float _dpi = 160;
    const WidgetLocator* _locator = nullptr;
    DesktopFingers _desktop;
};

}  // namespace engine
