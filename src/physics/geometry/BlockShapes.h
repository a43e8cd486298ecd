#pragma once

#include "physics/geometry/Box.h"

#include <optional>

namespace vm {

struct BlockData;
struct Vector3i;

/// The boxes that a block value occupies in its cell, for bodies and for picking. A cell is the unit
/// box centred on its integer position; a block rises from the cell's floor as high as its height
/// code. Doors and trapdoors stop bodies with a thin panel that follows their open state, a fence,
/// wall or closed gate with a post half a block taller than its cell (so nobody steps over it), and
/// an open gate not at all. Pure functions of the values; any thread.
namespace BlockShapes {

/// The part of the cell that stops a body, none for a block that lets bodies through. `above` is the
/// cell over it: a carpet on a fence keeps the fence at its cell's height.
std::optional<Box> Collision(const BlockData& block, const Vector3i& cell, const BlockData* above = nullptr);
/// The part of the cell that a view ray hits, none for air, void and liquids.
std::optional<Box> Pick(const BlockData& block, const Vector3i& cell);
bool IsWater(const BlockData& block);
bool IsLava(const BlockData& block);
bool IsClimbable(const BlockData& block);

}  // namespace BlockShapes

}  // namespace vm
