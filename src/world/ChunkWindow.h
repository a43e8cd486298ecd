#pragma once

#include "core/math/Vector2i.h"

#include <string>

namespace vm {

/// The square of columns a player keeps loaded, as the chunk gates judge it: the origin of the player's
/// column and the blocks from it to the window's edge (a multiple of 16). The chunks on the outermost ring
/// have no loaded neighbours outward, and the gates do not wait for them.
struct ChunkWindow {
    Vector2i Center;
    int BorderSize = 16;
    /// The network id of the player the column is built for; empty for the single-player player. A host
    /// sends the column to that player once it is stored.
    std::string PlayerId;

    bool OnLeftEdge(int x) const { return x == Center.x - BorderSize + 16; }
    bool OnRightEdge(int x) const { return x + 16 == Center.x + BorderSize; }
    bool OnBackEdge(int z) const { return z == Center.z - BorderSize + 16; }
    bool OnForwardEdge(int z) const { return z + 16 == Center.z + BorderSize; }
};

}  // namespace vm
