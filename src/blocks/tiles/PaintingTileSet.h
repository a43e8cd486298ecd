#pragma once

#include "blocks/tiles/BlockAtlas.h"
#include "core/ItemId.h"

#include <cstdint>
#include <span>

namespace vm {

/// The tiles of painting cells in the painting atlas (16 x 16 tiles, its own texture). A painting's
/// variant (0 to 15) picks the picture and the cell's additional data the piece of it. Read-only data;
/// any thread may call.
class PaintingTileSet {
  public:
    static constexpr int kSidesCount = 6;
    static constexpr int kPictureCount = 16;
    /// The tile every face but the picture face shows; no picture uses it.
    static constexpr Tile kBackTile{15, 15};

    /// The six tiles of one painting cell: the picture piece on the South face (the face the painting
    /// looks out of), `kBackTile` on the others. Not a painting, an unknown picture or a piece the
    /// picture does not have shows tile (0, 0) on the picture face.
    static TileFaces GetTile(ItemId id, int decorId, std::uint8_t addData);

    /// Width and height of a picture in cells.
    struct PictureSize {
        int width;
        int height;
    };
    static PictureSize SizeOf(int picture);
    /// The pieces of one picture in piece order: columns from the highest to the lowest, and within a
    /// column rows from the lowest up.
    static std::span<const Tile> Pieces(int picture);
};

}  // namespace vm
