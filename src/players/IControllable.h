#pragma once

#include <glm/vec2.hpp>

namespace vm {

/// What an input source asks of the body it steers: the move pad, the jump, fly and sneak buttons and
/// a look drag. The local player answers it for any source that drives it by commands rather than by
/// fingers, so that such a source moves it exactly as the pad and buttons would. Main thread only.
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
};

}  // namespace vm
