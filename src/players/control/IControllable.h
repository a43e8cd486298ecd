#pragma once

#include <glm/vec2.hpp>

namespace vm {

/// What an input source asks of the player it steers: the move pad, the jump, fly and sneak buttons, a
/// look drag, and what the fingers on the world do (a lift, a rest, the aim cursor). The touch input
/// sends everything to one receiver, the local player's controls or the blueprint camera's; a bot
/// drives the local player through the same operations. Screen points are pixels from the lower left
/// corner. Main thread only.
class IControllable {
  public:
    virtual ~IControllable() = default;

    /// x right, y forward, each -1, 0 or 1; zero stops.
    virtual void OnMove(glm::vec2 direction) = 0;
    /// A look drag in pixels, x turning right and y looking up, scaled by the look sensitivity.
    virtual void OnLook(glm::vec2 pixels) = 0;
    /// The jump button pressed (true) or released (false).
    virtual void OnJump(bool pressed) = 0;
    /// The fly buttons: 1 up, -1 down, 0 released.
    virtual void OnVertical(int direction) = 0;
    virtual void OnFly(bool flying) = 0;
    virtual void OnSneaking(bool sneaking) = 0;
    /// Into (true) or out of a boat; the touch input never sends it.
    virtual void OnJumpIntoTheBoat(bool jump) = 0;
    /// A world finger lifted without having looked, after resting `holdDuration` seconds: a tap, or the
    /// end of a hold.
    virtual void OnBuildBlock(glm::vec2 direction, float holdDuration) = 0;
    /// The dig finger rests, each report once digging has started, with the seconds held so far.
    virtual void OnDigBlock(glm::vec2 direction, float holdDuration) = 0;
    /// The aim cursor follows a world finger (`show`), or hides as the fingers let go.
    virtual void OnShowCursor(glm::vec2 direction, bool show) = 0;
    /// Any finger left the screen; sent before everything else that lift reports.
    virtual void OnPointerUp() = 0;
    /// The developer gesture: seven quick presses of the primary button.
    virtual void OnDebugClicked() = 0;
};

/// A receiver that lets every command go: what a source steers while it has nobody, and the base of a
/// receiver that takes only some commands.
class IgnoredControls : public IControllable {
  public:
    void OnMove(glm::vec2) override {}
    void OnLook(glm::vec2) override {}
    void OnJump(bool) override {}
    void OnVertical(int) override {}
    void OnFly(bool) override {}
    void OnSneaking(bool) override {}
    void OnJumpIntoTheBoat(bool) override {}
    void OnBuildBlock(glm::vec2, float) override {}
    void OnDigBlock(glm::vec2, float) override {}
    void OnShowCursor(glm::vec2, bool) override {}
    void OnPointerUp() override {}
    void OnDebugClicked() override {}

    /// The one receiver of a source that steers nobody.
    static IgnoredControls& Nobody() {
        static IgnoredControls nobody;
        return nobody;
    }
};

}  // namespace vm
