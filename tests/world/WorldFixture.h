#pragma once

#include <functional>
#include <vector>

#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "core/threading/ThreadProcessor.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm::test {

/// A world of columns filled by a function of the world position, linked as the streamer links them,
/// for tests of cells, light and neighbours.
class WorldFixture {
  public:
    using Filler = std::function<BlockData(int x, int y, int z)>;

    /// Loads the columns with origins (16 i, 16 j) for i, j in [-radius, radius].
    explicit WorldFixture(const Filler& fill, int radius = 1) {
        for (int i = -radius; i <= radius; ++i) {
            for (int j = -radius; j <= radius; ++j) Load(16 * i, 16 * j, fill);
        }
        for (Chunk* chunk : world.GetAllChunks()) chunk->RefreshLinks();
    }

    Chunk& Load(int originX, int originZ, const Filler& fill) {
        Chunk& chunk = world.TakeChunk(Chunk2i(originX, originZ, DimensionType::Upper));
        for (int x = 0; x < 16; ++x) {
            for (int z = 0; z < 16; ++z) {
                for (int y = 0; y < Chunk::SIZE_Y; ++y) {
                    chunk.SetBlock(x, y, z, fill(originX + x, y, originZ + z), false);
                }
            }
        }
        chunk.SetIsBiomeInited(true);
        world.Register(chunk);
        return chunk;
    }

    Chunk& At(int x, int z) { return *world.GetChunk(x, z); }

    /// Runs every chunk's first light, then whatever light requests are queued, until none is left.
    void LightAll() {
        for (Chunk* chunk : world.GetAllChunks()) chunk->LightProcessor().UpdateSkyLight();
        Settle();
    }

    void Settle() {
        for (bool any = true; any;) {
            any = false;
            for (Chunk* chunk : world.GetAllChunks()) {
                if (!chunk->LightProcessor().HasQueuedRequests()) continue;
                chunk->LightProcessor().DoLight();
                any = true;
            }
        }
    }

    /// A play write at a world position.
    void Write(int x, int y, int z, const BlockData& cell) {
        At(x, z).SetBlock(x & 15, y, z & 15, cell, true);
    }

    LightData Light(int x, int y, int z) { return At(x, z).GetLightData(x & 15, y, z & 15); }

    ThreadProcessor threads;
    World world{threads};
};

inline BlockData Stone() {
    return BlockData(ItemId::Stone, 0);
}
inline BlockData Torch() {
    return BlockData(ItemId::Torch, 0);
}

}  // namespace vm::test
