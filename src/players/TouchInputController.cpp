/*
 * Turns finger events into player controls and gestures. A finger is sorted once, when it lands:
 * on a control button it joins _buttonFingers, on bare world _worldFingers, and on another widget
 * neither, so its later drags and holds are ignored. Button fingers feed _controls, rebuilt on
 * every press and release; world fingers raise look, aim, tap, hold and release events according
 * to whether they dragged or rested.
 */
#include "players/TouchInputController.h"

#include "engine/input/Input.h"

#include <string_view>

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

// A button missing from both tables is treated as interface, so OnDown never reaches its handling.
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

TouchInputController::TouchInputController(engine::Input& input) : _input(input) {
    _connections.push_back(input.FingerDown.Subscribe([this](int f, glm::vec2 at) { OnDown(f, at); }));
    _connections.push_back(
        input.FingerUp.Subscribe([this](int f, glm::vec2 at, float held) { OnUp(f, at, held); }));
    _connections.push_back(
        input.FingerDragMove.Subscribe([this](int f, glm::vec2 at, glm::vec2 step) { OnDrag(f, at, step); }));
    _connections.push_back(
        input.FingerStationary.Subscribe([this](int f, glm::vec2 at, float s) { OnStationary(f, at, s); }));
}

void TouchInputController::OnDown(int finger, glm::vec2 at) {
    const std::vector<std::string> names = _input.WidgetsAt(at);
    if (!names.empty()) {
        // The topmost widget takes the finger; one that is not a control (a slot, a menu) is the interface's.
        if (!IsControlButton(names.front())) return;
        const std::string& button = names.front();
        // Kept by finger, not position: a finger that slides off its button still presses it until
        // lifted.
        _buttonFingers[finger] = button;
        const bool twice = DoublePress(button);
        if (button == "JumpButton" && twice) JumpDoublePressed.Raise();
        if (button == "FlyButton" && twice) FlyToggled.Raise();
        if (button == "SneakingButton" && twice) SneakToggled.Raise();
        UpdateControls();
        return;
    }
    _worldFingers[finger] = WorldFinger{_now, false, false};
    Aim.Raise(at, true);
}

void TouchInputController::OnUp(int finger, glm::vec2 at, float held) {
    // Raised for every lifted finger, even one the interface took.
    PointerUp.Raise();
    if (_buttonFingers.erase(finger) > 0) {
        UpdateControls();
        return;
    }
    auto it = _worldFingers.find(finger);
    if (it == _worldFingers.end()) return;
    const WorldFinger state = it->second;
    _worldFingers.erase(it);
    // A short still touch raises Tap, then Released, then Aim off. A finger that only dragged
    // raises just Aim off, so turning the view never counts as a tap.
    if (!state.dragged && !state.holding && held < kTapTime) Tap.Raise(at);
    if (state.holding || !state.dragged) Released.Raise(at, held);
    Aim.Raise(at, false);
}

void TouchInputController::OnDrag(int finger, glm::vec2 at, glm::vec2 step) {
    auto it = _worldFingers.find(finger);
    if (it == _worldFingers.end()) return;
    it->second.dragged = true;
    // Screen y grows upward: a drag up looks up.
    Look.Raise(glm::vec2(step.x, step.y) * _sensitivity);
    if (it->second.holding) {
        Hold.Raise(at);  // a digging finger that turns keeps digging what it now aims at
    } else {
        Aim.Raise(at, true);
    }
}

void TouchInputController::OnStationary(int finger, glm::vec2 at, float seconds) {
    auto it = _worldFingers.find(finger);
    if (it == _worldFingers.end() || seconds < kHoldDelay) return;
    // A finger that dragged to look digs too once it rests, as it does on a touch screen.
    it->second.holding = true;
    Hold.Raise(at);
}

void TouchInputController::UpdateControls() {
    // Starting from empty controls means a lifted finger needs no undoing, and a button held by
    // two fingers stays pressed until both lift.
    _controls = PlayerControls{};
    for (const auto& [finger, button] : _buttonFingers) {
        for (const PadButton& pad : kPad) {
            // Assigned, not added: with two pad buttons held, one direction wins.
            if (pad.name == button) _controls.Move = pad.move;
        }
        if (button == "JumpButton") _controls.Jump = true;
        if (button == "UpButton") _controls.Vertical = 1;
        if (button == "DownButton") _controls.Vertical = -1;
    }
}

// Each button keeps its own last press time. A second press that comes too late counts as the
// first of a new pair.
bool TouchInputController::DoublePress(const std::string& button) {
    auto [it, first] = _lastPress.try_emplace(button, _now);
    if (first) return false;
    const bool twice = _now - it->second <= kDoublePress;
    it->second = twice ? -1.0 : _now;  // a third press starts a new pair
    return twice;
}

}  // namespace vm
