#pragma once

namespace vm {

/// A sixteenth of a cell: the unit the shapes of non-cube blocks are laid out in.
inline constexpr float S16 = 1.0f / 16.0f;

/// The height of `y` within its chunklet, 0 to 15, below 0 as well.
inline int LocalY(int y) {
    return ((y % 16) + 16) % 16;
}

}  // namespace vm
