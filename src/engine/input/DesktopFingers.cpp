/*
 * Turns mouse and keyboard input into finger touches, so that the touch controls work on a
 * desktop. Outside capture, the left mouse button is a finger at the pointer, and keys put fingers
 * on named on-screen buttons, both through InjectTouch. In capture, mouse events are only
 * collected; Update then raises finger events at the screen centre, for a look finger or a dig
 * finger, and clears what was collected. A finger id of -1 means that finger is up.
 */
#include "engine/input/DesktopFingers.h"

#include "engine/input/Input.h"
#include "engine/input/WidgetLocator.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Maps a direction, x to the right and y forward, to the on-screen button for it.
struct MoveButton {
    int x;
    int y;
    const char* name;
};
constexpr MoveButton kMoveButtons[] = {
    {0, 1, "ForwardButton"},      {0, -1, "BackButton"},        {1, 0, "RightButton"},
    {-1, 0, "LeftButton"},        {1, 1, "TopRightButton"},     {-1, 1, "TopLeftButton"},
    {1, -1, "BottomRightButton"}, {-1, -1, "BottomLeftButton"},
};
// One bit for each held key, so that _moveKeys can hold any combination.
constexpr int kW = 1, kA = 2, kS = 4, kD = 8;

// A dig finger reports having rested this long already, so that it digs from its first frame.
constexpr double kDigRest = 0.31;
// And is lifted as a hold, never as a tap.
constexpr double kHoldLift = 0.26;

}  // namespace

void DesktopFingers::OnMouseButton(MouseButton button, bool down, glm::vec2 position) {
    _mousePosition = position;
    if (_capturing) {
        if (button == MouseButton::Right && down) _rightClick = true;
        // Press and release have separate flags, so a click that starts and ends between two
        // updates is still seen as both.
        if (button == MouseButton::Left) (down ? _leftPressed : _leftReleased) = true;
        return;
    }
    if (button != MouseButton::Left) return;
    if (down && _mouseFinger < 0) {
        // The finger is kept until release, so moves and the lift go to the same touch.
        _mouseFinger = _input->FreeFinger();
        _input->InjectTouch(_mouseFinger, TouchEdge::Down, position);
    } else if (!down && _mouseFinger >= 0) {
        _input->InjectTouch(_mouseFinger, TouchEdge::Up, position);
        _mouseFinger = -1;
    }
}

void DesktopFingers::OnMouseMotion(glm::vec2 position, glm::vec2 relative) {
    if (_capturing) {
        // Motion is summed, as several events may arrive before the next Update uses them.
        _relative += relative;
        return;
    }
    _mousePosition = position;
    if (_mouseFinger >= 0) _input->InjectTouch(_mouseFinger, TouchEdge::Move, position);
}

void DesktopFingers::OnKey(Key key, bool down) {
    auto shown = [&](const char* name) {
        const WidgetLocator* l = _input->Locator();
        return l && l->CenterOf(name).has_value();
    };
    switch (key) {
        case Key::W:
        case Key::A:
        case Key::S:
        case Key::D: {
            const int bit = key == Key::W ? kW : key == Key::A ? kA : key == Key::S ? kS : kD;
            _moveKeys = down ? (_moveKeys | bit) : (_moveKeys & ~bit);
            UpdateMoveKeys();
            break;
        }
        case Key::Space:
            if (down && _spaceFinger < 0)
                _spaceFinger = LandOn(shown("UpButton") ? "UpButton" : "JumpButton");
            if (!down) Lift(_spaceFinger);
            break;
        case Key::Shift:
            // With DownButton on screen the key is a hold, lifted on release; without it, the
            // press becomes a double tap on SneakingButton and the release finds nothing to lift.
            if (down && shown("DownButton")) {
                if (_shiftFinger < 0) _shiftFinger = LandOn("DownButton");
            } else if (down) {
                Press("SneakingButton", 2);
            } else {
                Lift(_shiftFinger);
            }
            break;
        case Key::F:
            if (down) Press(shown("FlyButton") ? "FlyButton" : "JumpButton", 2);
            break;
        case Key::Digit1:
        case Key::Digit2:
        case Key::Digit3:
        case Key::Digit4:
        case Key::Digit5:
        case Key::Digit6:
        case Key::Digit7:
        case Key::Digit8: {
            int& finger = _digitFingers[static_cast<int>(key) - static_cast<int>(Key::Digit1)];
            // A repeated key-down finds the finger already landed and does not land a second one.
            if (down && finger < 0) {
                finger = LandOn("HotbarSlot" +
                                std::to_string(static_cast<int>(key) - static_cast<int>(Key::Digit1) + 1));
            }
            if (!down) Lift(finger);
            break;
        }
        case Key::Escape:
            if (down) _input->_backPending = true;
            break;
        case Key::Tab:
            if (down) _lookWanted = !_lookWanted;
            break;
        case Key::Other:
            break;
    }
}

// Reduces the held keys to one direction and moves the finger to its button. W and D give (1, 1),
// TopRightButton; A and D cancel to x = 0, and with no other key held that leaves no button.
void DesktopFingers::UpdateMoveKeys() {
    const int x = ((_moveKeys & kD) ? 1 : 0) - ((_moveKeys & kA) ? 1 : 0);
    const int y = ((_moveKeys & kW) ? 1 : 0) - ((_moveKeys & kS) ? 1 : 0);
    std::string button;
    for (const MoveButton& b : kMoveButtons) {
        if (b.x == x && b.y == y) button = b.name;
    }
    // Nothing to do while the finger rests on the right button. If the last landing failed, the
    // finger is still -1 and the next key event tries again.
    if (button == _moveButton && (_moveFinger >= 0 || button.empty())) return;
    Lift(_moveFinger);
    _moveButton = button;
    if (!button.empty()) _moveFinger = LandOn(button);
}

// Puts a new finger down on the centre of a named widget and returns its id, or -1 when the widget
// cannot be found.
int DesktopFingers::LandOn(const std::string& name) {
    const WidgetLocator* locator = _input->Locator();
    const auto centre = locator ? locator->CenterOf(name) : std::nullopt;
    if (!centre) return -1;
    const int finger = _input->FreeFinger();
    _input->InjectTouch(finger, TouchEdge::Down, *centre);
    return finger;
}

// Lifts the finger where it last was and resets the caller's variable through the reference, so
// lifting twice is harmless.
void DesktopFingers::Lift(int& finger) {
    if (finger < 0) return;
    _input->InjectTouch(finger, TouchEdge::Up, _input->LastPosition(finger));
    finger = -1;
}

void DesktopFingers::Press(const std::string& name, int times) {
    // A press soon after this key's last one already pairs with it, so one more makes the double.
    auto last = _lastPress.find(name);
    // Two quick key presses asking for a double tap thus give two taps, then one, not four. The
    // time is that of the last Update.
    if (last != _lastPress.end() && _now - last->second < kDoublePressWindow) times = 1;
    for (int i = 0; i < times; ++i) {
        int finger = LandOn(name);
        // A press that found no widget is not recorded, so it does not shorten the next one.
        if (finger < 0) return;
        Lift(finger);
    }
    _lastPress[name] = _now;
}

void DesktopFingers::ReleaseKeys() {
    Lift(_moveFinger);
    _moveButton.clear();
    // Cleared with the fingers, so a key whose release is missed does not keep steering
    // afterwards.
    _moveKeys = 0;
    Lift(_spaceFinger);
    Lift(_shiftFinger);
    for (int& f : _digitFingers) Lift(f);
}

void DesktopFingers::ReleaseAll() {
    if (_mouseFinger >= 0) Lift(_mouseFinger);
    ReleaseKeys();
    // A running dig is not ended here but marked as released, and the next Update ends it in the
    // usual way. Clicks still waiting are dropped.
    _leftReleased = _digFinger >= 0;
    _rightClick = _leftPressed = false;
}

void DesktopFingers::Update(double now) {
    _now = now;
    UpdateCapture(now);
    // The collected input belongs to one frame; left in place, it would turn the view or click
    // again in the next.
    _relative = glm::vec2(0);
    _rightClick = _leftPressed = _leftReleased = false;
}

// Starts a drag at the screen centre and leaves it open for mouse motion to continue. The two
// opposite moves add up to zero, so the drag begins with no net motion.
void DesktopFingers::PrimeLook() {
    const glm::vec2 centre = glm::vec2(_input->ScreenSize()) * 0.5f;
    _lookFinger = _input->FreeFinger();
    _input->FingerDragBegin.Raise(_lookFinger, centre, centre);
    _input->FingerDragMove.Raise(_lookFinger, centre, glm::vec2(kPrimeStep, 0));
    _input->FingerDragMove.Raise(_lookFinger, centre, glm::vec2(-kPrimeStep, 0));
}

void DesktopFingers::LiftLook() {
    if (_lookFinger < 0) return;
    const glm::vec2 centre = glm::vec2(_input->ScreenSize()) * 0.5f;
    // The member is reset before the events are raised, so a handler that leads back here finds no
    // finger to lift again.
    const int finger = std::exchange(_lookFinger, -1);
    _input->FingerDragEnd.Raise(finger, centre);
    _input->FingerUp.Raise(finger, centre, 0.0f);
}

void DesktopFingers::EndDig(double now) {
    if (_digFinger < 0) return;
    const glm::vec2 centre = glm::vec2(_input->ScreenSize()) * 0.5f;
    const int finger = std::exchange(_digFinger, -1);
    // A drag end is sent only if the mouse moved during the dig and so began a drag.
    if (_digDragging) _input->FingerDragEnd.Raise(finger, centre);
    _digDragging = false;
    // The duration includes the head start given by kDigRest: a dig held for 0.5 s is lifted as
    // 0.81 s.
    _input->FingerUp.Raise(finger, centre,
                           static_cast<float>(std::max(kHoldLift, now - _digStart + kDigRest)));
}

// Capture needs both the player's toggle and a visible JumpButton, so it ends by itself when that
// button goes away. Entering or leaving takes the whole frame: clicks and motion collected for it
// are discarded by Update.
void DesktopFingers::UpdateCapture(double now) {
    const WidgetLocator* locator = _input->Locator();
    const bool want = _lookWanted && locator && locator->CenterOf("JumpButton").has_value();
    if (want && !_capturing) {
        // The pointer's finger must go up now, because in capture the mouse release only sets a
        // flag.
        if (_mouseFinger >= 0) Lift(_mouseFinger);
        _capturing = true;
        PrimeLook();
        return;
    }
    if (!want && _capturing) {
        LiftLook();
        EndDig(now);
        _capturing = false;
        return;
    }
    if (!_capturing) return;

    const glm::vec2 centre = glm::vec2(_input->ScreenSize()) * 0.5f;
    if (_rightClick && _digFinger < 0) {
        // A resting look finger would swallow the tap, so it goes first and comes back after.
        LiftLook();
        const int tap = _input->FreeFinger();
        _input->FingerDown.Raise(tap, centre);
        _input->FingerUp.Raise(tap, centre, 0.0f);
        PrimeLook();
    }
    // Press is handled before release, so a click within one frame still starts a dig and then
    // ends it below.
    if (_leftPressed && _digFinger < 0) {
        LiftLook();
        _digFinger = _input->FreeFinger();
        _digStart = now;
        _digDragging = false;
        _input->FingerDown.Raise(_digFinger, centre);
    }
    if (_digFinger >= 0) {
        // Sent on each frame of the dig with a growing time: 0.31 at first, 0.41 a tenth of a
        // second later.
        _input->FingerStationary.Raise(_digFinger, centre, static_cast<float>(kDigRest + (now - _digStart)));
        if (_relative != glm::vec2(0)) {
            // The drag begins with the first motion, so a dig with a still mouse stays a plain
            // hold.
            if (!_digDragging) _input->FingerDragBegin.Raise(_digFinger, centre, centre);
            _digDragging = true;
            _input->FingerDragMove.Raise(_digFinger, centre, _relative);
        }
        if (_leftReleased) {
            EndDig(now);
            // The look finger was lifted when the dig began, so it has to come back for the mouse
            // to turn the view again.
            PrimeLook();
        }
    } else if (_lookFinger >= 0 && _relative != glm::vec2(0)) {
        _input->FingerDragMove.Raise(_lookFinger, centre, _relative);
    }
}

}  // namespace engine
