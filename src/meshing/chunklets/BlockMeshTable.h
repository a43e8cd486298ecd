#pragma once

#include <array>
#include <cstdint>

#include "blocks/BlockData.h"
#include "blocks/tiles/Tile.h"
#include "core/types/BlockTypes.h"

namespace vm {

/// What meshing needs to know of one block kind, read in the hot loops.
struct BlockMeshInfo {
    BlockType Shape = BlockType::Regular;
    std::uint8_t SubMeshId = 0;
    std::uint8_t SolidMask = 0x3F;  // bit d: solid toward Direction d (South .. Down)
    bool IsCube = true;
    bool IsTransparent = false;
    bool IsCollider = true;
    bool IsFlammable = false;  // fire climbs its sides

    bool IsSolid(Direction d) const {
        const int i = static_cast<int>(d);
        return i < 6 && ((SolidMask >> i) & 1) != 0;
    }
    /// Hides the face of an opaque neighbour that touches its side `d`.
    bool Occludes(Direction d) const { return !IsTransparent && IsSolid(d); }
};

/// Flat per-id (and per-variant) table of block properties and face tiles for the mesh builders.
/// Built once from the block model and then only read, from any thread.
class BlockMeshTable {
  public:
    /// Atlas tile of face `direction` of a cell that faces `faceDirection` (both already sane).
    using TileLookup = Tile (*)(BlockData cell, Direction direction, Direction faceDirection);
    static constexpr int kVariants = 16;

    BlockMeshTable();

    const BlockMeshInfo& Info(ItemId innerId, std::uint8_t variant) const {
        const int v = variant < kVariants ? variant : 0;
        return _info[(static_cast<unsigned>(innerId) & 255u) * kVariants + v];
    }
    /// The properties of the stored kind, blueprint ghosts included.
    const BlockMeshInfo& Of(BlockData cell) const { return Info(cell.InnerItemId(), cell.DecorId()); }

    /// The tile of one face. A facing above West counts as South so that no cell's bytes can
    /// pick a tile slot outside the six.
    Tile TileOf(BlockData cell, Direction direction, Direction faceDirection) const {
        if (static_cast<int>(faceDirection) > static_cast<int>(Direction::West))
            faceDirection = Direction::South;
        return _tiles(cell, direction, faceDirection);
    }

    /// Sets every variant of `id`.
    void Set(ItemId id, const BlockMeshInfo& info);
    void SetVariant(ItemId id, std::uint8_t variant, const BlockMeshInfo& info);
    void SetTileLookup(TileLookup lookup) { _tiles = lookup; }

    /// The game's table, from the block model; leaves are opaque on the lowest performance setting.
    static const BlockMeshTable& Game(bool lowPerformance = false);

  private:
    std::array<BlockMeshInfo, 256 * kVariants> _info{};
    TileLookup _tiles;
};

}  // namespace vm
