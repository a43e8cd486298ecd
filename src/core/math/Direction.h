#pragma once

#include "core/Enum.h"
#include "core/math/Vector3i.h"

#include <cstdint>

namespace vm {

/// The axis directions of the block grid and two markers. A cell keeps one in three bits.
#define VM_DIRECTIONS(X) \
    X(South, 0)          \
    X(East, 1)           \
    X(North, 2)          \
    X(West, 3)           \
    X(Up, 4)             \
    X(Down, 5)           \
    X(Default, 6)        \
    X(None, 7)
VM_ENUM(Direction, std::int32_t, VM_DIRECTIONS)

/// The unit offset of a direction: South (0,0,-1), East (1,0,0), North (0,0,1), West (-1,0,0), Up, Down;
/// zero for the markers and any other value.
constexpr Vector3i DirectionOffset(Direction dir) {
    switch (dir) {
        case Direction::South:
            return Vector3i::Back;
        case Direction::East:
            return Vector3i::Right;
        case Direction::North:
            return Vector3i::Forward;
        case Direction::West:
            return Vector3i::Left;
        case Direction::Up:
            return Vector3i::Up;
        case Direction::Down:
            return Vector3i::Down;
        default:
            return Vector3i::Zero;
    }
}

}  // namespace vm
