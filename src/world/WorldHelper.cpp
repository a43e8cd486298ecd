/*
 * Tests a column's cells for flowing liquid, logs its heights and finds resting cells for dropped
 * items. Both GetDropPosition overloads rely on IsSolid: one walks a line and falls where it ends,
 * the other sinks first and then searches outward and upward.
 */
#include "world/WorldHelper.h"

#include "blocks/Block.h"
#include "core/ItemId.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include "core/helpers/Helper.h"
#include "engine/base/Log.h"

#include <glm/geometric.hpp>

#include <array>
#include <cstdlib>
#include <functional>

namespace vm::Helper {
namespace {

bool IsSolid(const World& world, const Vector3i& cell) {
    return BlockHelper::GetBlockData(world, cell).GetBlock().IsCollider();
}

}  // namespace

// waterHeight is the y that is read; any kind other than Flowing_Water answers false.
bool IsWater(const Chunk& chunk, int x, int z, int waterHeight) {
    return chunk.GetKindId(x, waterHeight, z) == static_cast<std::uint8_t>(ItemId::Flowing_Water);
}

bool IsLava(const Chunk& chunk, int x, int z, int waterHeight) {
    return chunk.GetKindId(x, waterHeight, z) == static_cast<std::uint8_t>(ItemId::Flowing_Lava);
}

void ShowHeightmap(const Chunk& chunk, std::string_view custom) {
    std::array<int, Chunk::COLUMNS_COUNT> heights{};
    for (int x = 0; x < Chunk::SIZE_X; ++x) {
        for (int z = 0; z < Chunk::SIZE_Z; ++z) heights[Chunk::ColumnIndex(x, z)] = chunk.GetHeight(x, z);
    }
    // The hash is taken from the chunk's address, so it tells two chunk objects at the same column
    // apart.
    engine::LogInfo("Hash {}, pos {}, chunk heighmap {}", std::hash<const Chunk*>{}(&chunk),
                    chunk.WorldPos().ToString(), HeightmapText(heights, custom));
}

Vector3i GetDropPosition(const World& world, const glm::vec3& start, const glm::vec3& end) {
    auto cellOf = [](const glm::vec3& v) { return Vector3i(v.x, v.y, v.z); };
    const float distance = glm::distance(start, end);
    // A zero distance gets a zero step, because normalizing a zero vector would divide by zero.
    const glm::vec3 step = distance > 0 ? glm::normalize(end - start) * 0.3f : glm::vec3(0);
    float walked = 0;
    glm::vec3 p = start;
    Vector3i current = cellOf(start);
    Vector3i previous = current;
    for (;;) {
        // Over a distance of 1.0 the points at 0, 0.3, 0.6 and 0.9 are tested, then walked is 1.2
        // and the fall begins.
        if (walked >= distance) {
            while (!IsSolid(world, current + Vector3i::Down)) current += Vector3i::Down;
            return current;
        }
        previous = current;
        current = cellOf(p);
        p += step;
        // A step is at most 0.3 long, so a path rising from below cannot skip y 128.
        if (current.y == 128) return previous;
        if (!world.GetChunk(BlockHelper::WorldToChunkPosition(current))) return previous;
        if (IsSolid(world, current)) return previous;
        walked += 0.3f;
    }
}

std::optional<Vector3i> GetDropPosition(const World& world, const Vector3i& position) {
    int level = 0;
    for (;;) {
        while (!IsSolid(world, position + Vector3i(0, level - 1, 0))) --level;
        if (!IsSolid(world, position + Vector3i(0, level, 0))) return position + Vector3i(0, level, 0);
        for (int r = 1; r <= 3; ++r) {
            for (int dx = -r; dx <= r; ++dx) {
                for (int dz = -r; dz <= r; ++dz) {
                    // Keeps the diamond ring at exactly r steps, so nearer cells are tried first:
                    // 4, then 8, then 12.
                    if (std::abs(dx) + std::abs(dz) != r) continue;
                    const Vector3i offset(dx, level, dz);
                    if (!IsSolid(world, position + offset) &&
                        IsSolid(world, position + offset + Vector3i::Down)) {
                        return position + offset;
                    }
                }
            }
        }
        // The cell just left was solid, so the sinking loop above cannot undo this climb.
        ++level;
        if (position.y + level > 127) return std::nullopt;
    }
}

}  // namespace vm::Helper
