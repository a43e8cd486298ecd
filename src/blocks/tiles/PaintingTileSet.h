#pragma once

#include "blocks/tiles/BlockAtlas.h"
#include "core/ItemId.h"

#include <array>
#include <cstdint>
#include <span>

namespace vm {

namespace painting {
/// The pieces of a picture of `W` x `H` cells whose lowest tile column is `x0` and lowest row `y0`:
/// columns from the highest to the lowest, and within a column rows from the lowest up.
template <int W, int H>
constexpr std::array<Tile, W * H> Picture(int x0, int y0) {
    std::array<Tile, W * H> pieces{};
    for (int i = 0; i < W * H; ++i)
        pieces[i] =
            Tile{static_cast<std::uint8_t>(x0 + W - 1 - i / H), static_cast<std::uint8_t>(y0 + i % H)};
    return pieces;
}
}  // namespace painting

/// The tiles of painting cells in the painting atlas (16 x 16 tiles, its own texture). A painting's
/// variant (0 to 15) picks the picture and the cell's additional data the piece of it. Read-only data;
/// any thread may call.
class PaintingTileSet {
  public:
    /// The faces of a cell.
    static constexpr int _sidesCount = 6;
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

    // The sixteen pictures by variant, each named by its width x height in cells.
    static constexpr auto _picture_1x1_0 = painting::Picture<1, 1>(0, 15);
    static constexpr auto _picture_1x1_1 = painting::Picture<1, 1>(1, 15);
    static constexpr auto _picture_1x1_2 = painting::Picture<1, 1>(2, 15);
    static constexpr auto _picture_2x1_3 = painting::Picture<2, 1>(0, 13);
    static constexpr auto _picture_2x1_4 = painting::Picture<2, 1>(2, 13);
    static constexpr auto _picture_2x1_5 = painting::Picture<2, 1>(6, 13);
    static constexpr auto _picture_1x2_6 = painting::Picture<1, 2>(0, 10);
    static constexpr auto _picture_1x2_7 = painting::Picture<1, 2>(1, 10);
    static constexpr auto _picture_2x2_8 = painting::Picture<2, 2>(4, 6);
    static constexpr auto _picture_2x2_9 = painting::Picture<2, 2>(2, 6);
    static constexpr auto _picture_2x2_10 = painting::Picture<2, 2>(0, 6);
    static constexpr auto _picture_4x2_11 = painting::Picture<4, 2>(0, 8);
    static constexpr auto _picture_4x3_12 = painting::Picture<4, 3>(12, 9);
    static constexpr auto _picture_4x3_13 = painting::Picture<4, 3>(12, 6);
    static constexpr auto _picture_4x4_14 = painting::Picture<4, 4>(4, 0);
    static constexpr auto _picture_4x4_15 = painting::Picture<4, 4>(0, 0);
};

}  // namespace vm
