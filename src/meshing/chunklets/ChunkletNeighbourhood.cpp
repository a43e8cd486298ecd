#include "meshing/chunklets/ChunkletNeighbourhood.h"

#include "blocks/BlockDatas.h"

namespace vm {

void ChunkletNeighbourhood::Reset(int chunkletIndex, LightCurve curve) {
    _chunkletIndex =
        chunkletIndex < 0 ? 0 : (chunkletIndex >= kChunkletCount ? kChunkletCount - 1 : chunkletIndex);
    _curve = curve;
    _cells.fill(BlockDatas::VoidBlock);
    _light.fill(0);
    if (IsTopChunklet()) {
        // Above the world is open, unlit air; beside it the neighbours end as everywhere else.
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z) _cells[Index(x, 16, z)] = BlockDatas::AirBlock;
    }
}

}  // namespace vm
