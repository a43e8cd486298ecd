#pragma once

#include "engine/base/Event.h"
#include "players/control/ControlState.h"
#include "players/control/IControllable.h"
#include "players/control/IInputController.h"

#include <glm/vec2.hpp>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Input;
}

namespace vm {

/// Turns the fingers into the player's commands and sends them to one receiver, its `Controllee`. A
/// finger that lands on a move pad button steers while it rests there; the jump, fly, up, down and
/// sneak buttons act while held or on a double press (flying only in a creative world). Of the fingers
/// on the world, the first to land is the dig finger: it taps (a short touch that did not look) and,
/// resting still, digs, and may turn the view once it digs. The first world finger to drag is the look
/// finger: a drag step past a few pixels turns the view, and a finger that looks no longer taps or
/// digs. Lifting either ends both. Disabled (a window is open, the player died), it drops every
/// finger's role. Owned by the local player; subscribes to the input layer for its own life. Main
/// thread only.
class InputController final : public IInputController {
  public:
    /// Seconds a world finger must rest before it digs, and the longest touch that is a tap.
    static constexpr float kHoldDelay = 0.3f;
    static constexpr float kTapTime = 0.25f;
    /// Two presses of a button closer than this are a double press.
    static constexpr double kDoublePress = 0.5;
    /// Presses of the primary button closer than this count toward the developer gesture, which
    /// needs more than this many in a row after the first.
    static constexpr double kDebugClickInterval = 0.5;
    static constexpr int kDebugClicks = 5;

    /// `isCreative` answers whether the world played lets the player fly.
    InputController(engine::Input& input, std::function<bool()> isCreative);

    /// The pad and buttons held now, as last sent to the receiver.
    const ControlState& Controls() const { return _controls; }
    /// The control buttons a finger rests on now, by finger.
    const std::map<int, std::string>& HeldButtons() const { return _buttonFingers; }
    /// Called once per frame with the engine time, before the events of the frame are read; counts the
    /// quick presses of the developer gesture.
    void OnUpdate(double now);
    /// Turning input off releases every finger first: the pad stops, the buttons let go, the cursor
    /// hides. Fingers still down keep no role when it comes back on.
    bool Enable() const override { return _enabled; }
    void SetEnable(bool enable) override;
    IControllable* Controllee() const override { return _controllee; }
    void SetControllee(IControllable* controllee) override { _controllee = controllee; }
    /// The pad stops, the fly buttons let go and sneaking ends.
    void ResetInput() override;
    /// In a creative world flying starts or ends as asked; elsewhere nothing.
    void Fly(bool fly) override;
    /// `finger` lets go of its role, or with -1 every finger: a world finger hides the cursor at `at`,
    /// and all of them together also stop the pad and let the buttons go.
    void ResetFingers(glm::vec2 at = glm::vec2(0), int finger = -1);
    /// Drag steps of at most this many pixels do not start a look: more on a denser screen.
    float LookThreshold() const;
    bool IsSneaking() const { return _isSneaking; }

  private:
    void OnDown(int finger, glm::vec2 at);
    void DoMoveAction(int finger, const std::string& button);
    /// Only where no interface element lies may a finger dig, build or look.
    bool CanAct(glm::vec2 at) const;
    void OnUp(int finger, glm::vec2 at, float held);
    void OnDragBegin(int finger, glm::vec2 at);
    void OnDrag(int finger, glm::vec2 at, glm::vec2 step);
    void OnStationary(int finger, glm::vec2 at, float seconds);
    bool IsWorldFinger(int finger) const { return finger == _digFingerId || finger == _lookFingerId; }
    /// The pad and buttons held now; what changed goes to the receiver.
    void UpdateControls();
    /// Whether a press of the button whose last press was at `lastClick` pairs with it; stores now.
    bool DoublePress(double& lastClick);
    void CancelSneakingMode();
    /// The receiver, or one that drops everything while none is set.
    IControllable& Receiver() const;

    engine::Input& _input;
    std::function<bool()> _isCreative;
    IControllable* _controllee = nullptr;
    ControlState _controls;
    double _now = 0;
    bool _enabled = true;
    bool _isFly = false;
    bool _isSneaking = false;
    int clickCounter = 0;
    double clickTime = 0;
    std::map<int, std::string> _buttonFingers;  // finger -> button it rests on
    int _digFingerId = -1;
    int _lookFingerId = -1;
    bool _isLooking = false;
    bool _isDigging = false;
    float _holdDuration = 0;  // of the latest rest of the dig or look finger, seconds
    float _digDelay = kHoldDelay;
    float _deltaPixels = 0;  // chosen from the screen's density when made
    // Engine times of the last presses of the buttons whose double press counts; none yet is long ago.
    static constexpr double kNoClick = -std::numeric_limits<double>::infinity();
    double _lastJumpClick = kNoClick;
    double _lastFlyClick = kNoClick;
    double _lastSneakingClick = kNoClick;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
