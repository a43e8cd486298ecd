#pragma once

#include <cstdint>

namespace vm {

/// One tile of the 32 x 32 block texture atlas: column `X` and row `Y`, 0 to 31, row 0 at v = 0.
struct Tile {
    std::uint8_t X = 0;
    std::uint8_t Y = 0;

    constexpr bool operator==(const Tile&) const = default;
};

/// Width and height of one atlas tile in texture coordinates.
inline constexpr float kTileSize = 0.03125f;
inline constexpr int kAtlasTiles = 32;
/// The tile left transparent, shown where the two halves of a bed touch.
inline constexpr Tile kEmptyTile{31, 31};

}  // namespace vm
