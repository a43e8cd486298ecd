#pragma once

#include <glm/vec2.hpp>

namespace vm {

/// What the player's controls ask of its body at this moment: filled by the touch input controller
/// from the fingers on the move pad and buttons, read by the local player every frame.
struct ControlState {
    /// x right, y forward, each -1, 0 or 1 (the pad's eight directions).
    glm::vec2 Move{0.0f};
    bool Jump = false;
    /// Up and down buttons while flying.
    float Vertical = 0;
};

}  // namespace vm
