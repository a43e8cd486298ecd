/*
 * Turns world positions into chunks and cells, reads blocks and light there, and answers questions
 * about directions, doors, fences and colliders. A chunk is 16 by 16 columns, named by the world
 * position of its lowest corner, with heights 0 to 127. Overloads without a world use the
 * registry's current one. Lookups that start from a chunk cross its borders through its
 * neighbours, and where no chunk answers the result is a void block or a position with a null
 * chunk, so callers test Chunk before using it. Direction sets are kept as four bits in an
 * integer.
 */
#include "world/BlockHelper.h"

#include "blocks/BlockDatas.h"
#include "core/log/Diagnostics.h"
#include "core/math/MathHelper.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "environment/DayNightTimeManager.h"
#include "world/light/LightData.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

// The variant bit of a door cell that says the door stands open.
constexpr std::uint8_t kDoorOpenBit = 4;

// Null without a registry or without a world in it; the overloads that take no world check for
// this.
World* CurrentWorld() {
    auto* services = ServiceLocator::Instance();
    return services ? services->World() : nullptr;
}

namespace BlockHelper {
namespace {

// Floor of v / 16 through the single-precision product, as the stored positions were computed.
int ColumnFloor(int v) {
    return MathHelper::Floor(static_cast<float>(v) * 0.0625f) * 16;
}

const BlockDataPosition kNoPosition{};

// Unlike kNoPosition, this keeps the position that was asked for.
BlockDataPosition NoChunk(const Vector3i& world) {
    return {world, nullptr, Vector3i::Zero};
}

// Each side has its own bit, so sides combine by adding up: south and north together are 10. Up
// and down give 0, which makes adding or removing them a no-op.
int SideBit(Direction direction) {
    switch (direction) {
        case Direction::South:
            return 8;
        case Direction::East:
            return 4;
        case Direction::North:
            return 2;
        case Direction::West:
            return 1;
        default:
            return 0;
    }
}

int SideBit(ExtendedDirection direction) {
    switch (direction) {
        case ExtendedDirection::South:
            return 8;
        case ExtendedDirection::East:
            return 4;
        case ExtendedDirection::North:
            return 2;
        case ExtendedDirection::West:
            return 1;
        default:
            return 0;
    }
}

// The same bits, taken from two positions. A difference in x decides before one in z, and whatever
// is left, equal columns included, counts as south.
int SideBit(const Vector3i& from, const Vector3i& to) {
    if (to.x < from.x) return 1;
    if (to.x > from.x) return 4;
    if (to.z > from.z) return 2;
    return 8;
}

/// The sky light level as a whole number, 15 when no day clock runs.
int SkyLevel() {
    auto* services = ServiceLocator::Instance();
    auto* clock = services ? services->DayNightTime() : nullptr;
    return clock ? static_cast<int>(clock->SkyLightLevel()) : 15;
}

/// Steps one side neighbour per axis; the chunk and the position inside it, or no chunk.
Chunk* Reach(Chunk* chunk, Vector3i& p) {
    if (p.x < 0) {
        chunk = chunk->LeftNeighbor();
        p.x += 16;
    } else if (p.x > 15) {
        chunk = chunk->RightNeighbor();
        p.x -= 16;
    }
    if (!chunk) return nullptr;
    if (p.z < 0) {
        chunk = chunk->BackNeighbor();
        p.z += 16;
    } else if (p.z > 15) {
        chunk = chunk->ForwardNeighbor();
        p.z -= 16;
    }
    return chunk;
}

}  // namespace

// The result is a corner in blocks, not a chunk number: x 35 and z -1 give 32 and -16.
Vector2i WorldToChunkPosition(const Vector3i& worldPos) {
    return {ColumnFloor(worldPos.x), ColumnFloor(worldPos.z)};
}

Vector2i WorldToChunkPosition(const Vector2i& worldPos) {
    return {ColumnFloor(worldPos.x), ColumnFloor(worldPos.z)};
}

// Subtracting the corner keeps x and z in 0 to 15 for negative positions as well: -1 less -16 is
// 15. The height is passed through.
Vector3i WorldToBlockArrayPos(const Vector3i& worldPos) {
    Vector2i origin = WorldToChunkPosition(worldPos);
    return {worldPos.x - origin.x, worldPos.y, worldPos.z - origin.z};
}

// Here the height is rounded down to a multiple of 16 too, so y 35 gives 32.
Vector3i WorldToChunkletPosition(const Vector3i& worldPos) {
    return {ColumnFloor(worldPos.x), ColumnFloor(worldPos.y), ColumnFloor(worldPos.z)};
}

// The height becomes the offset in its 16-high section: y 35 gives 3.
Vector3i WorldToChunkletArrayPosition(const Vector3i& worldPos) {
    Vector2i origin = WorldToChunkPosition(worldPos);
    return {worldPos.x - origin.x, worldPos.y % 16, worldPos.z - origin.z};
}

// Cells are 128 wide and shifted by half a cell, so the cell at 0 spans -64 to 63. 63 gives 127 /
// 128, rounded down to 0; 64 gives exactly 1 and so 128; -65 gives -1 / 128, rounded down to -1
// and so -128.
Vector2i WorldToBiomePosition(int x, int z) {
    auto cell = [](int v) { return MathHelper::Floor(static_cast<float>(v + 64) * 0.0078125f) * 128; };
    return {cell(x), cell(z)};
}

Vector2i WorldToBiomePosition(const Vector2i& pos) {
    return WorldToBiomePosition(pos.x, pos.z);
}

WorldPositionInfo GetWorldPositionInfo(const Vector3i& worldPos) {
    return {worldPos, WorldToChunkPosition(worldPos), WorldToBlockArrayPos(worldPos)};
}

BlockDataPosition GetBlockDataPosition(const Vector3i& worldPos) {
    World* world = CurrentWorld();
    return world ? GetBlockDataPosition(*world, worldPos) : kNoPosition;
}

// A chunk marked as cached counts as absent. The height is not looked at here; GetBlockData tests
// it before calling.
BlockDataPosition GetBlockDataPosition(const World& world, const Vector3i& worldPos) {
    WorldPositionInfo info = GetWorldPositionInfo(worldPos);
    Chunk* chunk = world.GetChunk(info.ChunkPos);
    if (!chunk || chunk->IsCached()) return kNoPosition;
    return {worldPos, chunk, info.InChunkPos};
}

// The world position is worked out first, because Reach rewrites localPos for the chunk it ends
// in. A height outside 0 to 127 has no chunk, since neighbours exist only sideways.
BlockDataPosition GetBlockDataPosition(Chunk& chunk, Vector3i localPos) {
    const Vector2i origin = chunk.Origin();
    const Vector3i world{origin.x + localPos.x, localPos.y, origin.z + localPos.z};
    if (Chunk::IsInRange(localPos)) return {world, &chunk, localPos};
    if (localPos.y < 0 || localPos.y > 127) return NoChunk(world);
    Chunk* reached = Reach(&chunk, localPos);
    if (!reached) return NoChunk(world);
    return {world, reached, localPos};
}

BlockData GetBlockData(const Vector3i& worldPos) {
    World* world = CurrentWorld();
    return world ? GetBlockData(*world, worldPos) : BlockDatas::VoidBlock;
}

BlockData GetBlockData(const World& world, const Vector3i& worldPos) {
    if (worldPos.y < 0 || worldPos.y > 127) return BlockDatas::VoidBlock;
    // A failed read is logged with the stack and answered with a void block, so the caller sees it
    // as a place without a block.
    try {
        BlockDataPosition position = GetBlockDataPosition(world, worldPos);
        if (!position.Chunk) return BlockDatas::VoidBlock;
        return position.Chunk->GetBlock(position.InChunkPos);
    } catch (const std::exception& error) {
        engine::LogWarning("Caught exception in GetBlockData(): {}\n{}", error.what(),
                           Diagnostics::CurrentStack());
        return BlockDatas::VoidBlock;
    }
}

// The position may lie beyond the chunk's sides: x 16 reads column 0 of the right neighbour. The
// height is tested first because Reach does not correct it.
BlockData GetBlockData(Chunk& chunk, Vector3i localPos) {
    if (localPos.y < 0 || localPos.y > 127) return BlockDatas::VoidBlock;
    if (Chunk::IsInRange(localPos)) return chunk.GetBlock(localPos);
    Chunk* reached = Reach(&chunk, localPos);
    return reached ? reached->GetBlock(localPos) : BlockDatas::VoidBlock;
}

// Reads only the block's kind. Just past a side it takes the facing column of that neighbour, so x
// -1 reads column 15 on the left; a missing neighbour gives Void.
ItemId GetBlock(Chunk& chunk, int x, int y, int z) {
    Chunk* target = &chunk;
    if (x < 0) {
        target = chunk.LeftNeighbor();
        x = 15;
    } else if (x >= 16) {
        target = chunk.RightNeighbor();
        x = 0;
    } else if (z < 0) {
        target = chunk.BackNeighbor();
        z = 15;
    } else if (z >= 16) {
        target = chunk.ForwardNeighbor();
        z = 0;
    }
    if (!target) return ItemId::Void;
    return static_cast<ItemId>(target->GetKindId(x, y, z));
}

ItemId GetBlock(const BlockDataPosition& position) {
    if (!position.Chunk) return ItemId::Void;
    return GetBlock(*position.Chunk, position.InChunkPos.x, position.InChunkPos.y, position.InChunkPos.z);
}

// The result has four entries in this order, right, left, back, forward. A side without a chunk
// keeps its place with a null Chunk, so an index still tells the side.
std::vector<BlockDataPosition> GetBlocksAroundCurrent(const Vector3i& worldPos) {
    return {GetBlockDataPosition(worldPos + Vector3i::Right), GetBlockDataPosition(worldPos + Vector3i::Left),
            GetBlockDataPosition(worldPos + Vector3i::Back),
            GetBlockDataPosition(worldPos + Vector3i::Forward)};
}

// Up and down are appended at indices 4 and 5, so the side entries keep their indices.
std::vector<BlockDataPosition> GetBlocksAroundCurrentIncludingY(const Vector3i& worldPos) {
    auto around = GetBlocksAroundCurrent(worldPos);
    around.push_back(GetBlockDataPosition(worldPos + Vector3i::Up));
    around.push_back(GetBlockDataPosition(worldPos + Vector3i::Down));
    return around;
}

// Walks a box of 2r + 1 cells along each axis without its centre: a radius of {1, 1, 1} gives up
// to 26 positions, {1, 0, 1} up to 8. Positions without a chunk are dropped, so an index does not
// tell the offset.
std::vector<BlockDataPosition> GetNeighborsBlocksAroundCurrent(const Vector3i& worldPos,
                                                               const Vector3i& radiusCount) {
    std::vector<BlockDataPosition> found;
    for (int i = -radiusCount.x; i <= radiusCount.x; ++i) {
        for (int j = -radiusCount.y; j <= radiusCount.y; ++j) {
            for (int k = -radiusCount.z; k <= radiusCount.z; ++k) {
                if (i == 0 && j == 0 && k == 0) continue;
                auto position = GetBlockDataPosition(worldPos + Vector3i(i, j, k));
                if (position.Chunk) found.push_back(position);
            }
        }
    }
    return found;
}

// Keeps the order of the shifts, but leaves out zero shifts and places without a chunk, so the
// result can be shorter than the input.
std::vector<BlockDataPosition> GetNeighborsBlocksCustom(const Vector3i& worldPos,
                                                        std::span<const Vector3i> shifts) {
    std::vector<BlockDataPosition> found;
    for (const auto& shift : shifts) {
        if (shift == Vector3i::Zero) continue;
        auto position = GetBlockDataPosition(worldPos + shift);
        if (position.Chunk) found.push_back(position);
    }
    return found;
}

// worldPos has to lie in this chunk, because the local position is added to this chunk's corner
// again. The cell above is preferred; after that the first air cell in scan order wins, which need
// not be the closest. Vector3i::Zero means none was found.
Vector3i GetNearestEmptyBlock(Chunk& chunk, const Vector3i& worldPos) {
    const Vector3i local = WorldToBlockArrayPos(worldPos);
    const Vector2i origin = chunk.Origin();
    const int up = local.y + 1;
    // Above 127 the chunk has no cell to read, so from a block at 127 the place at 128 is returned
    // untested.
    if (up > 127) return {origin.x + local.x, up, origin.z + local.z};
    if (chunk.GetKindId(local.x, up, local.z) == static_cast<std::uint8_t>(ItemId::Air)) {
        return {origin.x + local.x, up, origin.z + local.z};
    }
    // From height 64 this scans layers 63, 64 and 65, lowest first. x and z may step over the
    // chunk's border, which this GetBlockData overload allows.
    for (int y = local.y - 1; y <= up; ++y) {
        for (int x = local.x - 1; x <= local.x + 1; ++x) {
            for (int z = local.z - 1; z <= local.z + 1; ++z) {
                if (GetBlockData(chunk, {x, y, z}).GetItemId() == ItemId::Air)
                    return {origin.x + x, y, origin.z + z};
            }
        }
    }
    return Vector3i::Zero;
}

Vector3i GetVectorFromDirection(Direction direction) {
    return DirectionOffset(direction);
}

Direction GetOppositeDirection(Direction direction) {
    switch (direction) {
        case Direction::South:
            return Direction::North;
        case Direction::North:
            return Direction::South;
        case Direction::East:
            return Direction::West;
        case Direction::West:
            return Direction::East;
        case Direction::Up:
            return Direction::Down;
        case Direction::Down:
            return Direction::Up;
        default:
            return Direction::South;
    }
}

// Turns through south, west, north, east and back to south. Up and down come back unchanged, and
// GetMinus90Direction undoes each turn.
Direction GetPlus90Direction(Direction direction) {
    switch (direction) {
        case Direction::South:
            return Direction::West;
        case Direction::West:
            return Direction::North;
        case Direction::North:
            return Direction::East;
        case Direction::East:
            return Direction::South;
        default:
            return direction;
    }
}

Direction GetMinus90Direction(Direction direction) {
    switch (direction) {
        case Direction::South:
            return Direction::East;
        case Direction::East:
            return Direction::North;
        case Direction::North:
            return Direction::West;
        case Direction::West:
            return Direction::South;
        default:
            return direction;
    }
}

// The first axis that differs decides, in the order x, z, y, not the longest distance: from {0, 0,
// 0} to {1, 0, 5} is east. South also stands for equal positions, and for a difference in height
// alone when withY is false.
Direction GetDirectionToBlock(const Vector3i& fromBlockWorldPos, const Vector3i& toBlockWorldPos,
                              bool withY) {
    const Vector3i& from = fromBlockWorldPos;
    const Vector3i& to = toBlockWorldPos;
    if (to.x < from.x) return Direction::West;
    if (to.x > from.x) return Direction::East;
    if (to.z > from.z) return Direction::North;
    if (to.z < from.z) return Direction::South;
    if (!withY) return Direction::South;
    if (to.y > from.y) return Direction::Up;
    if (to.y < from.y) return Direction::Down;
    return Direction::South;
}

// The longer horizontal part decides and y is ignored. A tie goes to z, so {3, 0, -3} is south, as
// is the zero vector.
Direction GetDirectionFromVector(const glm::vec3& v) {
    if (std::fabs(v.x) > std::fabs(v.z) && v.x != 0) return v.x > 0 ? Direction::East : Direction::West;
    return v.z > 0 ? Direction::North : Direction::South;
}

Direction GetDirectionFromNormal(const glm::vec3& normal, bool inverse) {
    struct Face {
        glm::vec3 normal;
        Direction direction;
    };
    static constexpr Face kFaces[] = {
        {{0, 0, -1}, Direction::South}, {{0, 0, 1}, Direction::North}, {{-1, 0, 0}, Direction::West},
        {{1, 0, 0}, Direction::East},   {{0, 1, 0}, Direction::Up},    {{0, -1, 0}, Direction::Down},
    };
    for (const auto& face : kFaces) {
        glm::vec3 d = normal - face.normal;
        // The squared distance is compared, so a normal may be off by about 0.00001. One that
        // matches no face gives south below, whatever inverse says.
        if (glm::dot(d, d) < 1e-10f) return inverse ? GetOppositeDirection(face.direction) : face.direction;
    }
    return Direction::South;
}

// Adding sets a bit and removing clears it, so repeating either changes nothing more, and the
// other bits of data survive: south added to 2 gives 10, and taking it away gives 2 again.
int AddDirectionToByte(int data, Direction direction) {
    return data | SideBit(direction);
}
int AddDirectionToByte(int data, ExtendedDirection direction) {
    return data | SideBit(direction);
}
int AddDirectionToByte(int currentData, const Vector3i& from, const Vector3i& to) {
    return currentData | SideBit(from, to);
}
int RemoveDirectionFromByte(int data, Direction direction) {
    return data & ~SideBit(direction);
}
int RemoveDirectionFromByte(int data, ExtendedDirection direction) {
    return data & ~SideBit(direction);
}
int RemoveDirectionFromByte(int data, const Vector3i& from, const Vector3i& to) {
    return data & ~SideBit(from, to);
}

bool IsDoor(const BlockData& cell) {
    ItemId id = cell.GetItemId();
    return id == ItemId::Wooden_door || id == ItemId::Iron_Door;
}

// Only the one bit is tested, so for a door variant 6 means open and variant 3 means closed.
bool IsOpenDoor(const BlockData& cell) {
    return IsDoor(cell) && (cell.DecorId() & kDoorOpenBit) != 0;
}

bool IsTrapdoor(const BlockData& cell) {
    ItemId id = cell.GetItemId();
    return id == ItemId::Wooden_Trapdoor || id == ItemId::Iron_Trapdoor;
}

bool IsFenceGate(const BlockData& cell) {
    return IsFenceGate(cell.GetItemId());
}

bool IsFenceGate(ItemId id) {
    switch (id) {
        case ItemId::Oak_fence_gate:
        case ItemId::Spruce_fence_gate:
        case ItemId::Birch_fence_gate:
        case ItemId::Jungle_fence_gate:
        case ItemId::Dark_Oak_fence_gate:
        case ItemId::Acacia_fence_gate:
            return true;
        default:
            return false;
    }
}

// Fence gates count as fences here, open ones included; a caller to whom the gate's state matters
// has to test for a gate first.
bool IsFence(const BlockData& cell) {
    ItemId id = cell.GetItemId();
    return IsFenceGate(cell) || id == ItemId::Oak_Fence || id == ItemId::Nether_Brick_Fence ||
           id == ItemId::Cobblestone_Wall;
}

bool IsCustomCollider(const Vector3i& pos, bool& treatAsCollider) {
    treatAsCollider = false;
    const World* world = CurrentWorld();
    return world != nullptr && IsCustomCollider(*world, pos, treatAsCollider);
}

// The return value says whether the cell has a collision rule of its own, and treatAsCollider
// whether it blocks. An open door returns true with treatAsCollider false; a plain block returns
// false, and the flag means nothing more then.
bool IsCustomCollider(const World& world, const Vector3i& pos, bool& treatAsCollider) {
    treatAsCollider = false;
    const BlockData cell = GetBlockData(world, pos);
    const ItemId id = cell.GetItemId();
    if (IsFenceGate(cell)) {
        treatAsCollider = cell.AdditionalData() == 0;
        return true;
    }
    if (IsDoor(cell)) {
        // A closed door blocks. Its door writes the state into both of its cells' variant (4 open), so
        // the cell answers from any thread what the door would.
        treatAsCollider = !IsOpenDoor(cell);
        return true;
    }
    if (IsTrapdoor(cell)) {
        treatAsCollider = cell.AdditionalData() == 0 || cell.AdditionalData() == 2;
        return true;
    }
    // Has its own rule but does not block: the flag is still false from the start.
    if (id == ItemId::Cocoa) return true;
    // A fence also closes the cell above it when that holds one of these. With air at height 65
    // over an oak fence at 64, the air cell is reported as blocking.
    if (id == ItemId::Air || id == ItemId::Torch || id == ItemId::Flowing_Water ||
        id == ItemId::Flowing_Lava) {
        const BlockData below = GetBlockData(world, pos + Vector3i::Down);
        // The gate comes before the fence test, because IsFence accepts gates too and would make
        // the cell above block whatever state the gate is in.
        if (IsFenceGate(below)) {
            treatAsCollider = below.AdditionalData() == 0;
            return true;
        }
        if (IsFence(below)) {
            treatAsCollider = true;
            return true;
        }
    }
    return false;
}

int GetBlockLight(const Chunk& chunk, const Vector3i& inChunkPos) {
    LightData light = chunk.GetLightData(inChunkPos.x, inChunkPos.y, inChunkPos.z);
    return std::max((SkyLevel() / 15) * light.SkyLight(), light.BlockLight());
}

// A place without a loaded chunk counts as fully lit, 15, and so does any place when there is no
// world.
int GetBlockLight(const Vector3i& worldPos) {
    BlockDataPosition position = GetBlockDataPosition(worldPos);
    if (!position.Chunk) return 15;
    return GetBlockLight(*position.Chunk, position.InChunkPos);
}

// Leaves out the light of blocks, and also answers 15 where no chunk is found.
int GetSkyLight(const Vector3i& worldPos) {
    BlockDataPosition position = GetBlockDataPosition(worldPos);
    if (!position.Chunk) return 15;
    LightData light =
        position.Chunk->GetLightData(position.InChunkPos.x, position.InChunkPos.y, position.InChunkPos.z);
    return (SkyLevel() / 15) * light.SkyLight();
}

}  // namespace BlockHelper
}  // namespace vm
