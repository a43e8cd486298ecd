#pragma once

#include "engine/input/Touch.h"

#include <glm/vec2.hpp>

#include <map>
#include <string>

namespace engine {

class Input;

/// Makes fingers of the mouse and keys, so that a desktop plays like a touch screen and the game sees
/// only touches and the back key. The mouse is a finger: click taps, hold digs, drag looks and works
/// the interface. Keys are fingers landing on the centre of a named interface button:
///   W A S D       one finger on the pad button of their direction (lifted and landed again on change)
///   Space         "UpButton" while flying, else "JumpButton", held while the key is
///   Shift         "DownButton" while flying, else a double press of "SneakingButton" (a toggle)
///   F             a double press of "FlyButton" while flying, else of "JumpButton"
///   1 to 8        "HotbarSlot1" to "HotbarSlot8"
///   Escape        the back key
///   Tab           mouse look on or off
/// With mouse look on, while the world's controls are shown ("JumpButton" present), the mouse is
/// captured and aims at the screen centre: a look finger rests there, primed by a step out and back
/// so that its motion turns the view at once. A right click lifts it and taps (use, hit, place); the
/// left button held lifts it and holds a finger still (dig), which also turns while the mouse moves.
/// Part of Input; main thread only.
class DesktopFingers {
  public:
    explicit DesktopFingers(Input& input) : _input(&input) {}

    void OnMouseButton(MouseButton button, bool down, glm::vec2 position);
    void OnMouseMotion(glm::vec2 position, glm::vec2 relative);
    void OnKey(Key key, bool down);
    void ReleaseAll();
    /// Lifts the key fingers only, as a text field takes the keyboard.
    void ReleaseKeys();
    bool WantsCapture() const { return _capturing; }
    /// Lands and lifts this frame's fingers; called by Input before it recognises gestures.
    void Update(double now);
    bool Holds(int finger) const { return finger == _lookFinger || finger == _digFinger; }

    /// Seconds between the two presses of a double press, and the gap after which presses stand alone.
    static constexpr double kDoublePressWindow = 0.45;
    /// The step that primes a look finger: past any dpi's look threshold, then back.
    static constexpr float kPrimeStep = 11;

  private:
    void UpdateMoveKeys();
    void Press(const std::string& name, int times);
    int LandOn(const std::string& name);
    void Lift(int& finger);
    void PrimeLook();
    void LiftLook();
    void EndDig(double now);
    void UpdateCapture(double now);

    Input* _input;
    double _now = 0;

    // The plain mouse finger.
    int _mouseFinger = -1;
    glm::vec2 _mousePosition{0};

    // Key fingers.
    int _moveKeys = 0;  // bits: W, A, S, D
    int _moveFinger = -1;
    std::string _moveButton;
    int _spaceFinger = -1;
    int _shiftFinger = -1;
    int _digitFingers[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::map<std::string, double> _lastPress;

    // Mouse look.
    bool _lookWanted = false;
    bool _capturing = false;
    int _lookFinger = -1;
    int _digFinger = -1;
    double _digStart = 0;
    bool _digDragging = false;
    glm::vec2 _relative{0};
    bool _rightClick = false;
    bool _leftPressed = false;
    bool _leftReleased = false;
};

}  // namespace engine
