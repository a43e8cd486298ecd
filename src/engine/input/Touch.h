#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class TouchEdge { Down, Move, Up };
enum class TouchPhase { Began, Moved, Stationary, Ended };
enum class MouseButton { Left, Right, Other };
enum class Key {
    Other,
    W,
    A,
    S,
    D,
    Space,
    Shift,
    F,
    Tab,
    Escape,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8
};

/// Keys that edit text in a focused text field.
enum class TextKey { Backspace, Delete, Left, Right, Home, End, Enter, Escape, SelectAll, Copy, Cut, Paste };

/// One finger as it stands this frame.
struct Touch {
    int finger = 0;
    glm::vec2 position{0};
    glm::vec2 delta{0};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
