/*
 * Answers position queries on the loaded columns: whether a body fits in a cell, which cell a ray
 * hit, and which chunklet masks surround a centre. CorrectPosition builds on IsPositionCorrect and
 * climbs only when that refuses the cell.
 */
#include <algorithm>
#include <cmath>

#include "blocks/BlockTable.h"
#include "core/math/MathHelper.h"
#include "native/ChunkletVisibility.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

bool World::IsPositionCorrect(const Vector3i& pos) const {
    const Chunk* chunk = GetChunk(pos.x, pos.z);
    // Must come before GetBlock, whose solid void cell for an unloaded column would make the
    // answer false.
    if (chunk == nullptr) return true;
    bool treatAsCollider = false;
    // A custom collider's own answer overrides the block table.
    if (BlockHelper::IsCustomCollider(pos, treatAsCollider)) return !treatAsCollider;
    return !BlockTable::Get().IsCollider(ChunkCell::KindId(GetBlock(pos).ToWord()));
}

bool World::CorrectPosition(const Vector3i& pos, Vector3i& correctedPos) const {
    correctedPos = pos;
    if (pos.y >= 0 && IsPositionCorrect(pos)) return true;
    // With y 60 and 61 solid and 62 free, a position at 60 is corrected to 62.
    int y = pos.y + 1;
    while (y <= 127 && BlockTable::Get().IsCollider(ChunkCell::KindId(GetBlock({pos.x, y, pos.z}).ToWord())))
        ++y;
    correctedPos = {pos.x, std::max(y, 0), pos.z};
    return false;
}

Vector3i World::GetWorldBlockPos(const glm::vec3& point, const glm::vec3& normal, bool adjacent) {
    auto axis = [adjacent](float p, float n) {
        const float fraction = std::fabs(p - std::trunc(p));
        // Cells are centred on integers, so faces lie at halves. For a point at y 64.5 with normal
        // +1, the hit cell is 64 and the adjacent one 65; rounding alone could not tell them
        // apart.
        if (std::fabs(fraction - 0.5f) <= 0.001f) p += (adjacent ? 0.5f : -0.5f) * n;
        return MathHelper::RoundToInt(p);
    };
    return {axis(point.x, normal.x), axis(point.y, normal.y), axis(point.z, normal.z)};
}

void World::GatherVisibilityMasks(const Vector2i& centre, int worldSize, std::vector<int32_t>& masks) const {
    masks.assign(static_cast<size_t>(worldSize) * worldSize * Chunk::CHUNKLET_COUNT,
                 static_cast<int32_t>(ChunkletVisibility::kOpenMask));
    const int half = worldSize / 2;
    for (int cx = 0; cx < worldSize; ++cx) {
        for (int cz = 0; cz < worldSize; ++cz) {
            // Masking with ~15 rounds down for negatives too, so -1 gives -16. A worldSize of 7
            // spans offsets of -48 to 48 blocks.
            const Chunk* chunk =
                GetChunk((centre.x & ~15) + 16 * (cx - half), (centre.z & ~15) + 16 * (cz - half));
            if (chunk == nullptr || chunk->IsCached()) continue;
            for (int k = 0; k < Chunk::CHUNKLET_COUNT; ++k) {
                masks[static_cast<size_t>((cx * worldSize + cz) * Chunk::CHUNKLET_COUNT + k)] =
                    static_cast<int32_t>(chunk->GetChunklet(k).VisibilityMask());
            }
        }
    }
}

}  // namespace vm
