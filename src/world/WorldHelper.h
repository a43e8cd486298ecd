#pragma once

#include "core/math/Vector3i.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string_view>

namespace vm {

class Chunk;
class World;

/// The helpers that read the world: liquid cells of a column and where items come to rest. Stateless;
/// main thread.
namespace Helper {

bool IsWater(const Chunk& chunk, int x, int z, int waterHeight);
bool IsLava(const Chunk& chunk, int x, int z, int waterHeight);

/// Logs "Hash {hash}, pos {column}, chunk heighmap {custom}  [h0,h1,...]" for a loaded column.
void ShowHeightmap(const Chunk& chunk, std::string_view custom);

/// Where an item thrown from `start` toward `end` comes to rest: the last free cell before a wall,
/// or, when nothing is hit within the distance, the first solid ground below the end.
Vector3i GetDropPosition(const World& world, const glm::vec3& start, const glm::vec3& end);
/// A free cell with ground under it at or near `position`, for items spilled from a block or a dead
/// player; none when no place is found below the top of the world.
std::optional<Vector3i> GetDropPosition(const World& world, const Vector3i& position);

}  // namespace Helper

}  // namespace vm
