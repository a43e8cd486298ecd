#include <algorithm>
#include <cmath>

#include "blocks/BlockTable.h"
#include "core/math/MathHelper.h"
#include "native/ChunkletVisibility.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/render/ChunkletGO.h"

namespace vm {

bool World::IsPositionCorrect(const Vector3i& pos) const {
    const Chunk* chunk = GetChunk(pos.x, pos.z);
    if (chunk == nullptr) return true;
    bool treatAsCollider = false;
    if (BlockHelper::IsCustomCollider(pos, treatAsCollider)) return !treatAsCollider;
    return !BlockTable::Get().IsCollider(ChunkCell::KindId(GetBlock(pos).ToWord()));
}

bool World::CorrectPosition(const Vector3i& pos, Vector3i& correctedPos) const {
    correctedPos = pos;
    if (pos.y >= 0 && IsPositionCorrect(pos)) return true;
    int y = pos.y + 1;
    while (y <= 127 && BlockTable::Get().IsCollider(ChunkCell::KindId(GetBlock({pos.x, y, pos.z}).ToWord())))
        ++y;
    correctedPos = {pos.x, std::max(y, 0), pos.z};
    return false;
}

Vector3i World::GetWorldBlockPos(const glm::vec3& point, const glm::vec3& normal, bool adjacent) {
    auto axis = [adjacent](float p, float n) {
        const float fraction = std::fabs(p - std::trunc(p));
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

void World::CullChunklets(const glm::dvec3& camera) const {
    // One column wider on each side than the loaded window: a camera behind the player may stand in the
    // next column, and every loaded chunklet must still be decided.
    const int size = std::clamp(_renderDistance.load() + 2, 1, 25);
    const Vector2i centre{static_cast<int>(std::floor(camera.x)) & ~15,
                          static_cast<int>(std::floor(camera.z)) & ~15};
    const int startChunklet = static_cast<int>(std::floor(camera.y)) >> 4;
    const bool inside = startChunklet >= 0 && startChunklet < Chunk::CHUNKLET_COUNT;
    if (inside) {
        GatherVisibilityMasks(centre, size, _cullMasks);
        ChunkletVisibilityFilter(_cullMasks.data(), size, startChunklet);
    }
    const int half = size / 2;
    for (int cx = 0; cx < size; ++cx) {
        for (int cz = 0; cz < size; ++cz) {
            Chunk* chunk = GetChunk(centre.x + 16 * (cx - half), centre.z + 16 * (cz - half));
            if (chunk == nullptr || chunk->IsCached()) continue;
            for (int k = 0; k < Chunk::CHUNKLET_COUNT; ++k) {
                const bool shown =
                    !inside ||
                    _cullMasks[static_cast<size_t>((cx * size + cz) * Chunk::CHUNKLET_COUNT + k)] < 0;
                Chunklet& chunklet = chunk->GetChunklet(k);
                chunklet.SetMeshRendererVisibility(shown);
                if (ChunkletGO::CullerGizmo::Enabled) {
                    const int mask =
                        inside ? _cullMasks[static_cast<size_t>((cx * size + cz) * Chunk::CHUNKLET_COUNT + k)]
                               : -1;
                    chunklet.SetWaveMask(static_cast<uint8_t>(mask & 0xFF));
                    if (ChunkletGO* go = chunklet.ChunkletGo()) go->DrawGizmos(false, startChunklet);
                }
            }
        }
    }
}

}  // namespace vm
