#pragma once

#include "blocks/BlockDatas.h"
#include "meshing/chunklets/BlockMeshTable.h"
#include "meshing/chunklets/ChunkletNeighbourhood.h"

namespace vm::testing {

/// A small block table for mesh tests: stone, glass, water, lava, leaves, a snow layer and void,
/// each showing the tile (id mod 32, id / 32) on every face.
inline const BlockMeshTable& TestBlocks() {
    static const BlockMeshTable table = [] {
        BlockMeshTable t;
        t.Set(ItemId::Air, {.SolidMask = 0, .IsTransparent = true, .IsCollider = false});
        t.Set(ItemId::Stone, {});
        t.Set(ItemId::Glass, {.IsTransparent = true});
        t.Set(ItemId::Flowing_Water, {.SubMeshId = 1, .IsTransparent = true, .IsCollider = false});
        t.Set(ItemId::Flowing_Lava, {.SubMeshId = 5, .IsTransparent = true, .IsCollider = false});
        t.Set(ItemId::Leaves, {.SubMeshId = 7, .IsTransparent = true});
        t.Set(ItemId::Snow, {.SolidMask = 0, .IsTransparent = true, .IsCollider = false});
        t.SetTileLookup([](BlockData cell, Direction, Direction) {
            const auto id = static_cast<std::uint8_t>(cell.InnerItemId());
            return Tile{static_cast<std::uint8_t>(id % 32), static_cast<std::uint8_t>(id / 32)};
        });
        return t;
    }();
    return table;
}

/// A neighbourhood of open air in full daylight (sky 15) around chunklet `index`.
inline void OpenSky(ChunkletNeighbourhood& n, int index = 1) {
    n.Reset(index);
    for (int y = -1; y <= 16; ++y)
        for (int x = -1; x <= 16; ++x)
            for (int z = -1; z <= 16; ++z) n.Set(x, y, z, BlockDatas::AirBlock, 0xF0);
}

}  // namespace vm::testing
