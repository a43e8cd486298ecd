#pragma once

#include "engine/base/Event.h"
#include "players/PlayerControls.h"

#include <glm/vec2.hpp>

#include <map>
#include <string>
#include <vector>

namespace engine {
class Input;
}

namespace vm {

/// Turns the fingers into the player's controls. A finger that lands on a move pad button steers
/// while it rests there; the jump, fly, up, down and sneak buttons act while held or on a double
/// press. Of the fingers on the world, the first to land is the dig finger: it taps (a short touch
/// that did not look) and, resting still, digs, and may turn the view once it digs. The first world
/// finger to drag is the look finger: a drag step past a few pixels turns the view, and a finger that
/// looks no longer taps or digs. Lifting either ends both. Disabled (a window is open, the player
/// died), it drops every finger's role. Owned by the local player; subscribes to the input layer for
/// its own life. Main thread only.
class TouchInputController {
  public:
    /// Seconds a world finger must rest before it digs, and the longest touch that is a tap.
    static constexpr float kHoldDelay = 0.3f;
    static constexpr float kTapTime = 0.25f;
    /// Two presses of a button closer than this are a double press.
    static constexpr double kDoublePress = 0.5;

    explicit TouchInputController(engine::Input& input);

    const PlayerControls& Controls() const { return _controls; }
    /// The control buttons a finger rests on now, by finger.
    const std::map<int, std::string>& HeldButtons() const { return _buttonFingers; }
    /// Degrees per pixel of a look drag.
    void SetSensitivity(float degreesPerPixel) { _sensitivity = degreesPerPixel; }
    /// Called once per frame with the engine time, before the events of the frame are read.
    void SetTime(double now) { _now = now; }
    /// Turning input off releases every finger first: the pad stops, the buttons let go, the cursor
    /// hides. Fingers still down keep no role when it comes back on.
    void SetEnabled(bool enabled);
    /// Every finger lets go of its role: the pad stops, the buttons let go, the cursor hides.
    void ReleaseFingers();
    bool Enabled() const { return _enabled; }
    /// Drag steps of at most this many pixels do not start a look: more on a denser screen.
    float LookThreshold() const;

    /// Look turn of a drag: heading and pitch in degrees.
    engine::Event<glm::vec2> Look;
    /// A tap at a screen point.
    engine::Event<glm::vec2> Tap;
    /// The dig finger rests, every frame it rests once digging has started.
    engine::Event<glm::vec2> Hold;
    /// The dig finger landed, the look finger moved, or they were let go: the aim cursor follows;
    /// false when let go.
    engine::Event<glm::vec2, bool> Aim;
    /// Any finger left the screen, a control's or a world finger, before its tap or aim report.
    engine::Event<> PointerUp;
    /// The dig or look finger left the screen without having looked (a tap or a hold), with the
    /// seconds it was down; after its tap report.
    engine::Event<glm::vec2, float> Released;
    engine::Event<> JumpDoublePressed;
    engine::Event<> SneakToggled;
    /// The fly button pressed twice: flying ends.
    engine::Event<> FlyToggled;

  private:
    void OnDown(int finger, glm::vec2 at);
    void OnUp(int finger, glm::vec2 at, float held);
    void OnDragBegin(int finger, glm::vec2 at);
    void OnDrag(int finger, glm::vec2 at, glm::vec2 step);
    void OnStationary(int finger, glm::vec2 at, float seconds);
    void ResetWorldFingers(glm::vec2 at);
    bool IsWorldFinger(int finger) const { return finger == _digFinger || finger == _lookFinger; }
    void UpdateControls();
    bool DoublePress(const std::string& button);

    engine::Input& _input;
    PlayerControls _controls;
    float _sensitivity = 0.5f;
    double _now = 0;
    bool _enabled = true;
    std::map<int, std::string> _buttonFingers;  // finger -> button it rests on
    int _digFinger = -1;
    int _lookFinger = -1;
    bool _isLooking = false;
    bool _isDigging = false;
    float _holdDuration = 0;  // of the latest rest of the dig or look finger, seconds
    std::map<std::string, double> _lastPress;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
