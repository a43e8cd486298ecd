#pragma once

#include "blocks/BlockData.h"
#include "core/Enum.h"
#include "core/math/Direction.h"
#include "core/math/ExtendedDirection.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace vm {

class Chunk;
class World;

namespace Headers {

/// A world position split into its column origin and its place in that column.
struct WorldPositionInfo {
    Vector3i WorldPos;
    Vector2i ChunkPos;
    Vector3i InChunkPos;
};

/// A world position with the live chunk holding it, when there is one. Valid until the end of the
/// current task or frame: chunks are pooled, so it must not be kept longer.
struct BlockDataPosition {
    Vector3i WorldPos;
    vm::Chunk* Chunk = nullptr;
    Vector3i InChunkPos;
};

}  // namespace Headers
using Headers::BlockDataPosition;
using Headers::WorldPositionInfo;

/// Turns world positions into chunk coordinates and back, reads cells and light by world position or
/// across chunk borders, and translates between directions, vectors, normals and side bits. Stateless;
/// the world-reading forms use the current registry's world and take no lock, so any thread may
/// call them while the world exists.
namespace BlockHelper {

// Coordinates (pure).
/// The column origin: floor(x / 16) x 16 and the same for z (-1 -> -16, 15 -> 0).
Vector2i WorldToChunkPosition(const Vector3i& worldPos);
Vector2i WorldToChunkPosition(const Vector2i& worldPos);
Vector3i WorldToBlockArrayPos(const Vector3i& worldPos);
constexpr Vector3i BlockArrayToWorldPos(const Vector2i& chunkPos, int x, int y, int z) {
    return {chunkPos.x + x, y, chunkPos.z + z};
}
Vector3i WorldToChunkletPosition(const Vector3i& worldPos);
/// (x - x', y rem 16, z - z'): the y remainder keeps the sign of y.
Vector3i WorldToChunkletArrayPosition(const Vector3i& worldPos);
/// The multiple of 128 nearest to each coordinate, halves upwards (-64 -> 0, -65 -> -128).
Vector2i WorldToBiomePosition(const Vector2i& pos);
Vector2i WorldToBiomePosition(int x, int z);
WorldPositionInfo GetWorldPositionInfo(const Vector3i& worldPos);

// Positions and cells.
/// The live chunk holding a world position; no chunk when its column is missing or pooled. The forms
/// without a world read the current registry's world.
BlockDataPosition GetBlockDataPosition(const World& world, const Vector3i& worldPos);
BlockDataPosition GetBlockDataPosition(const Vector3i& worldPos);
/// A position relative to a chunk, reaching one side neighbour per axis (x and z in -16..31).
BlockDataPosition GetBlockDataPosition(Chunk& chunk, Vector3i localPos);
/// The cell at a world position; the void cell outside y 0..127, in a missing column or when the
/// read fails. Never air for a missing chunk.
BlockData GetBlockData(const World& world, const Vector3i& worldPos);
BlockData GetBlockData(const Vector3i& worldPos);
BlockData GetBlockData(Chunk& chunk, Vector3i localPos);
/// The block id at a position at most one cell outside the chunk on one axis; a ghost reads as air,
/// a missing neighbour as Void.
ItemId GetBlock(Chunk& chunk, int x, int y, int z);
ItemId GetBlock(const BlockDataPosition& position);

/// Reads a value of the cell at a chunk-relative position: in this chunk, in the neighbour column
/// that holds it, or through `fallback` (this chunk and the cell's world position) when that column
/// is not loaded.
template <class Extract, class Fallback>
auto GetBlockValue(Chunk& chunk, int x, int y, int z, Extract extract, Fallback fallback);

// Neighbours.
/// +x, -x, -z, +z.
std::vector<BlockDataPosition> GetBlocksAroundCurrent(const Vector3i& worldPos);
/// The four above, then +y and -y.
std::vector<BlockDataPosition> GetBlocksAroundCurrentIncludingY(const Vector3i& worldPos);
/// Every loaded cell in the box of the given radii around the position, except the position itself.
std::vector<BlockDataPosition> GetNeighborsBlocksAroundCurrent(const Vector3i& worldPos,
                                                               const Vector3i& radiusCount);
std::vector<BlockDataPosition> GetNeighborsBlocksCustom(const Vector3i& worldPos,
                                                        std::span<const Vector3i> shifts);
/// An air cell at or next to the position, for an item inside a cell that became solid.
Vector3i GetNearestEmptyBlock(Chunk& chunk, const Vector3i& worldPos);

// Directions.
Vector3i GetVectorFromDirection(Direction direction);
Direction GetOppositeDirection(Direction direction);
/// A quarter turn from south through west.
Direction GetPlus90Direction(Direction direction);
Direction GetMinus90Direction(Direction direction);
Direction GetDirectionToBlock(const Vector3i& fromBlockWorldPos, const Vector3i& toBlockWorldPos, bool withY);
/// The horizontal axis direction of a vector; a tie goes to z.
Direction GetDirectionFromVector(const glm::vec3& v);
/// The face a normal points out of (or into, with `inverse`); South when it matches none.
Direction GetDirectionFromNormal(const glm::vec3& normal, bool inverse);

// Side bits: West 1, North 2, East 4, South 8.
int AddDirectionToByte(int data, Direction direction);
int AddDirectionToByte(int data, ExtendedDirection direction);
int AddDirectionToByte(int currentData, const Vector3i& from, const Vector3i& to);
int RemoveDirectionFromByte(int data, Direction direction);
int RemoveDirectionFromByte(int data, ExtendedDirection direction);
int RemoveDirectionFromByte(int data, const Vector3i& from, const Vector3i& to);

// Kinds.
bool IsDoor(const BlockData& cell);
/// A door of either kind standing open: its cells' variant has the open bit (variants 4 to 7).
bool IsOpenDoor(const BlockData& cell);
bool IsTrapdoor(const BlockData& cell);
bool IsFenceGate(ItemId id);
bool IsFenceGate(const BlockData& cell);
bool IsFence(const BlockData& cell);
/// Whether the cell has a collision shape its kind's solidity does not give (gates, doors, trapdoors,
/// cocoa, the cell above a fence), and in `treatAsCollider` whether it blocks movement now.
bool IsCustomCollider(const Vector3i& pos, bool& treatAsCollider);
bool IsCustomCollider(const World& world, const Vector3i& pos, bool& treatAsCollider);

// Light, with the sky counting in full only while the day's sky light level is 15.
int GetBlockLight(const Chunk& chunk, const Vector3i& inChunkPos);
int GetBlockLight(const Vector3i& worldPos);
int GetSkyLight(const Vector3i& worldPos);

}  // namespace BlockHelper

World* CurrentWorld();

}  // namespace vm

#include "world/Chunk.h"
#include "world/World.h"

namespace vm::BlockHelper {

template <class Extract, class Fallback>
auto GetBlockValue(Chunk& chunk, int x, int y, int z, Extract extract, Fallback fallback) {
    if (x >= 0 && x <= 15 && z >= 0 && z <= 15) return extract(chunk, x, y, z);
    const Vector2i origin = chunk.Origin();
    const int ox = x < 0 ? origin.x - 16 : x > 15 ? origin.x + 16 : origin.x;
    const int oz = z < 0 ? origin.z - 16 : z > 15 ? origin.z + 16 : origin.z;
    const int localX = x < 0 ? x + 16 : x > 15 ? x - 16 : x;
    const int localZ = z < 0 ? z + 16 : z > 15 ? z - 16 : z;
    if (Chunk* neighbour = chunk.GetWorld().GetChunk(ox, oz)) return extract(*neighbour, localX, y, localZ);
    return fallback(chunk, ox + localX, y, oz + localZ);
}

}  // namespace vm::BlockHelper
