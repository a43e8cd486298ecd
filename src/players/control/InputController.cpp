#include "players/control/InputController.h"

#include "engine/input/Input.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace vm {

namespace {

struct PadButton {
    std::string_view name;
    glm::vec2 move;
};

constexpr PadButton kPad[] = {
    {"ForwardButton", {0, 1}},      {"BackButton", {0, -1}},        {"LeftButton", {-1, 0}},
    {"RightButton", {1, 0}},        {"TopLeftButton", {-1, 1}},     {"TopRightButton", {1, 1}},
    {"BottomLeftButton", {-1, -1}}, {"BottomRightButton", {1, -1}},
};

constexpr std::string_view kButtons[] = {"JumpButton", "FlyButton", "UpButton", "DownButton",
                                         "SneakingButton"};

bool IsControlButton(const std::string& name) {
    for (const PadButton& pad : kPad) {
        if (pad.name == name) return true;
    }
    for (std::string_view button : kButtons) {
        if (button == name) return true;
    }
    return false;
}

}  // namespace

InputController::InputController(engine::Input& input, std::function<bool()> isCreative)
    : _input(input), _isCreative(std::move(isCreative)) {
    _deltaPixels = LookThreshold();
    _connections.push_back(input.FingerDown.Subscribe([this](int f, glm::vec2 at) { OnDown(f, at); }));
    _connections.push_back(
        input.FingerUp.Subscribe([this](int f, glm::vec2 at, float held) { OnUp(f, at, held); }));
    _connections.push_back(
        input.FingerDragBegin.Subscribe([this](int f, glm::vec2 at, glm::vec2) { OnDragBegin(f, at); }));
    _connections.push_back(
        input.FingerDragMove.Subscribe([this](int f, glm::vec2 at, glm::vec2 step) { OnDrag(f, at, step); }));
    _connections.push_back(
        input.FingerStationary.Subscribe([this](int f, glm::vec2 at, float s) { OnStationary(f, at, s); }));
}

IControllable& InputController::Receiver() const {
    // Commands sent while no receiver is set are dropped.
    return _controllee ? *_controllee : IgnoredControls::Nobody();
}

void InputController::OnUpdate(double now) {
    _now = now;
    if (!_input.PrimaryPressedThisFrame()) return;
    // Quick presses in a row count up; a slow one starts the count again.
    clickCounter = now - clickTime < kDebugClickInterval ? clickCounter + 1 : 0;
    clickTime = now;
    if (clickCounter > kDebugClicks) {
        clickCounter = 0;
        Receiver().OnDebugClicked();
    }
}

void InputController::ResetInput() {
    Receiver().OnMove(glm::vec2(0));
    Receiver().OnVertical(0);
    CancelSneakingMode();
}

void InputController::Fly(bool fly) {
    if (!_isCreative || !_isCreative()) return;
    _isFly = fly;
    Receiver().OnFly(fly);
}

void InputController::CancelSneakingMode() {
    _isSneaking = false;
    Receiver().OnSneaking(false);
}

float InputController::LookThreshold() const {
    const float dpi = _input.Dpi();
    if (dpi < 100) return 5.0f;
    if (dpi < 300) return 7.5f;
    return 10.0f;
}

void InputController::SetEnable(bool enable) {
    if (!enable) ResetFingers();
    _enabled = enable;
}

void InputController::OnDown(int finger, glm::vec2 at) {
    if (!_enabled) return;
    const std::vector<std::string> names = _input.WidgetsAt(at);
    if (!names.empty()) {
        // The topmost widget takes the finger; one that is not a control (a slot, a menu) is the interface's.
        if (!IsControlButton(names.front())) return;
        DoMoveAction(finger, names.front());
        return;
    }
    // Only the first finger on the world digs and taps; another one may still take the look.
    if (_digFingerId >= 0) return;
    _digFingerId = finger;
    Receiver().OnShowCursor(at, true);
}

// A finger came down on one of the control buttons: it holds the button, and a double press of the
// jump, fly or sneak button switches flight or sneaking.
void InputController::DoMoveAction(int finger, const std::string& button) {
    _buttonFingers[finger] = button;
    const bool creative = _isCreative && _isCreative();
    // Flight is for creative worlds: the jump button twice takes off, which ends sneaking, and the
    // fly button twice lands.
    if (button == "JumpButton" && DoublePress(_lastJumpClick) && creative) {
        _isFly = true;
        Receiver().OnFly(true);
        CancelSneakingMode();
    }
    if (button == "FlyButton" && DoublePress(_lastFlyClick) && creative) {
        _isFly = false;
        Receiver().OnFly(false);
    }
    if (button == "SneakingButton" && DoublePress(_lastSneakingClick)) {
        _isSneaking = !_isSneaking;
        Receiver().OnSneaking(_isSneaking);
    }
    UpdateControls();
}

bool InputController::CanAct(glm::vec2 at) const {
    return _input.WidgetsAt(at).empty();
}

void InputController::OnUp(int finger, glm::vec2 at, float held) {
    Receiver().OnPointerUp();
    if (_buttonFingers.erase(finger) > 0) {
        UpdateControls();
        return;
    }
    if (!IsWorldFinger(finger)) return;
    if (_enabled && !_isLooking) {
        // The receiver tells a tap from the end of a hold by the time held: a dig finger that dug is no
        // tap, but a held bow still looses.
        Receiver().OnBuildBlock(at, held);
    }
    ResetFingers(at, finger);
}

void InputController::OnDragBegin(int finger, glm::vec2 at) {
    if (!_enabled || _lookFingerId >= 0 || _buttonFingers.count(finger) != 0) return;
    if (!CanAct(at)) return;
    _lookFingerId = finger;
}

void InputController::OnDrag(int finger, glm::vec2 at, glm::vec2 step) {
    if (!_enabled || finger != _lookFingerId) return;
    const bool far = std::abs(step.x) > _deltaPixels || std::abs(step.y) > _deltaPixels;
    if (!_isLooking && !_isDigging) {
        // A jittery finger is still a tap or a hold: only a clear step turns the view.
        if (far) {
            _isLooking = true;
        } else if (_holdDuration > _digDelay) {
            _isDigging = true;  // it rested long enough before it crept
        }
    }
    // Screen y grows upward: a drag up looks up.
    if (_isLooking || _isDigging) Receiver().OnLook(step);
    Receiver().OnShowCursor(at, true);
}

void InputController::OnStationary(int finger, glm::vec2 at, float seconds) {
    if (!_enabled || !IsWorldFinger(finger)) return;
    _holdDuration = seconds;
    if (finger != _digFingerId) return;
    // A finger that turned the view first only looks; one that rested first digs.
    if (seconds > _digDelay && !_isLooking && !_isDigging) _isDigging = true;
    if (_isDigging) Receiver().OnDigBlock(at, seconds);
}

void InputController::ResetFingers(glm::vec2 at, int finger) {
    const bool all = finger < 0;
    if (all || IsWorldFinger(finger)) {
        if (_digFingerId >= 0 || _lookFingerId >= 0) Receiver().OnShowCursor(at, false);
        _digFingerId = _lookFingerId = -1;
        _isLooking = _isDigging = false;
        _holdDuration = 0;
    }
    if (all) {
        _buttonFingers.clear();
        UpdateControls();
    }
}

void InputController::UpdateControls() {
    ControlState held;
    for (const auto& [finger, button] : _buttonFingers) {
        for (const PadButton& pad : kPad) {
            if (pad.name == button) held.Move = pad.move;
        }
        if (button == "JumpButton") held.Jump = true;
        if (button == "UpButton") held.Vertical = 1;
        if (button == "DownButton") held.Vertical = -1;
    }
    const ControlState was = std::exchange(_controls, held);
    if (held.Move != was.Move) Receiver().OnMove(held.Move);
    if (held.Jump != was.Jump) Receiver().OnJump(held.Jump);
    if (held.Vertical != was.Vertical) Receiver().OnVertical(static_cast<int>(held.Vertical));
}

bool InputController::DoublePress(double& lastClick) {
    // Every press counts as the first of the next pair too, so presses in a quick row each pair up.
    const bool twice = _now - lastClick < kDoublePress;
    lastClick = _now;
    return twice;
}

}  // namespace vm
