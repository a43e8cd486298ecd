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
/// press; any other finger on the world looks by dragging, taps (a short touch that did not drag)
/// and holds (resting still, which digs). Several fingers work at once: one on the pad while another
/// looks. Owned by the local player; subscribes to the input layer for its own life. Main thread only.
class TouchInputController {
  public:
    /// Seconds a world finger must rest before it digs, and the longest touch that is a tap.
    static constexpr float kHoldDelay = 0.3f;
    static constexpr float kTapTime = 0.25f;
    static constexpr double kDoublePress = 0.45;

    explicit TouchInputController(engine::Input& input);

    const PlayerControls& Controls() const { return _controls; }
    /// The control buttons a finger rests on now, by finger.
    const std::map<int, std::string>& HeldButtons() const { return _buttonFingers; }
    /// Degrees per pixel of a look drag.
    void SetSensitivity(float degreesPerPixel) { _sensitivity = degreesPerPixel; }
    /// Called once per frame with the engine time, before the events of the frame are read.
    void SetTime(double now) { _now = now; }

    /// Look turn of a drag: heading and pitch in degrees.
    engine::Event<glm::vec2> Look;
    /// A tap at a screen point.
    engine::Event<glm::vec2> Tap;
    /// A resting world finger, every frame it rests past the hold delay (and while it drags after).
    engine::Event<glm::vec2> Hold;
    /// A world finger landed, moved or lifted: the aim cursor follows it; false when lifted.
    engine::Event<glm::vec2, bool> Aim;
    /// Any finger left the screen, a control's or a world finger, before its tap or aim report.
    engine::Event<> PointerUp;
    /// A world finger left the screen after resting there (a tap or a hold, not a look drag under
    /// way), with the seconds it was down; after its tap report.
    engine::Event<glm::vec2, float> Released;
    engine::Event<> JumpDoublePressed;
    engine::Event<> SneakToggled;
    engine::Event<> FlyToggled;

  private:
    struct WorldFinger {
        double landed = 0;
        bool dragged = false;
        bool holding = false;
    };

    void OnDown(int finger, glm::vec2 at);
    void OnUp(int finger, glm::vec2 at, float held);
    void OnDrag(int finger, glm::vec2 at, glm::vec2 step);
    void OnStationary(int finger, glm::vec2 at, float seconds);
    void UpdateControls();
    bool DoublePress(const std::string& button);

    engine::Input& _input;
    PlayerControls _controls;
    float _sensitivity = 0.5f;
    double _now = 0;
    std::map<int, std::string> _buttonFingers;  // finger -> button it rests on
    std::map<int, WorldFinger> _worldFingers;
    std::map<std::string, double> _lastPress;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
