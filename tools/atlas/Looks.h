#pragma once
// The block looks the atlas must paint: each look's name and its six tiles in face order
// South, East, North, West, Up, Down (tile column x, row z; row 0 at the bottom of the atlas).

#include <array>
#include <string>
#include <vector>

namespace atlas {

struct TilePos {
    int x = 0;
    int z = 0;
    bool operator==(const TilePos&) const = default;
    bool operator<(const TilePos& o) const { return z != o.z ? z < o.z : x < o.x; }
};

struct Look {
    std::string name;
    std::array<TilePos, 6> faces;
};

inline constexpr const char* kFaceNames[6] = {"South", "East", "North", "West", "Up", "Down"};

// The looks of the game's tile table.
const std::vector<Look>& GameLooks();
const std::vector<Look>& InterimLooks();

}  // namespace atlas
