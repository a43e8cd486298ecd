#include <algorithm>

#include "blocks/BlockTable.h"
#include "core/helpers/BlockHelper.h"
#include "native/ChunkletVisibility.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

bool World::IsPositionCorrect(const Vector3i& pos) const {
    const Chunk* chunk = GetChunk(pos.x, pos.z);
    if (chunk == nullptr) return true;
    bool treatAsCollider = false;
    if (BlockHelper::IsCustomCollider(pos, treatAsCollider)) return !treatAsCollider;
    return !BlockTable::Get().IsCollider(ChunkCell::KindId(GetBlock(pos).ToWord()));
}

bool World::CorrectPosition(const Vector3i& pos, Vector3i& corrected) const {
    corrected = pos;
    if (pos.y >= 0 && IsPositionCorrect(pos)) return true;
    int y = pos.y + 1;
    while (y <= 127 && BlockTable::Get().IsCollider(ChunkCell::KindId(GetBlock({pos.x, y, pos.z}).ToWord())))
        ++y;
    corrected = {pos.x, std::max(y, 0), pos.z};
    return false;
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

}  // namespace vm
