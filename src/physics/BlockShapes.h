#pragma once

#include "physics/Box.h"

#include <optional>

namespace vm {

struct BlockData;
struct Vector3i;

/// The boxes that a block value occupies in its cell, for bodies and for picking. A cell is the unit
/// box centred on its integer position; a slab rises from the cell's floor as high as its height
/// code. Pure functions of the value; any thread.
namespace BlockShapes {

/// The part of the cell that stops a body, none for a block that lets bodies through.
std::optional<Box> Collision(const BlockData& block, const Vector3i& cell);
/// The part of the cell that a view ray hits, none for air, void and liquids.
std::optional<Box> Pick(const BlockData& block, const Vector3i& cell);
bool IsWater(const BlockData& block);
bool IsLava(const BlockData& block);
bool IsClimbable(const BlockData& block);

}  // namespace BlockShapes

}  // namespace vm
