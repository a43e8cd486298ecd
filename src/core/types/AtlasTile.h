#pragma once

#include <cstdint>

namespace vm {

/// One tile of the 32 x 32 block texture atlas: column `X` and row `Y`, 0 to 31, row 0 at v = 0.
struct Tile {
    std::uint8_t X = 0;
    std::uint8_t Y = 0;

    constexpr bool operator==(const Tile&) const = default;
};

}  // namespace vm
