#pragma once

#include "core/Enum.h"

#include <cstdint>

namespace vm {

/// Face and corner directions, and the rotation of a tile on its face; the diagonals occur only on
/// liquid surfaces, and only the four sides take part in side bits.
#define VM_EXTENDED_DIRECTIONS(X) \
    X(None, 0)                    \
    X(Default, 1)                 \
    X(South, 2)                   \
    X(East, 3)                    \
    X(North, 4)                   \
    X(West, 5)                    \
    X(Up, 6)                      \
    X(Down, 7)                    \
    X(NE, 8)                      \
    X(NW, 9)                      \
    X(SE, 10)                     \
    X(SW, 11)
VM_ENUM(ExtendedDirection, std::uint8_t, VM_EXTENDED_DIRECTIONS)

}  // namespace vm
