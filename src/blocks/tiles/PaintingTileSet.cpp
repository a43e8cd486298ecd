/*
 * Answers what a painting cell shows and how big a picture is, from two tables indexed by variant.
 * An entry's position in `kPictures` and `kSizes` is its variant number, so the two must keep the
 * same order. The lookups by picture give a zero size or an empty span outside 0..15, while
 * `GetTile` still returns six usable tiles.
 */
#include "blocks/tiles/PaintingTileSet.h"

namespace vm {

namespace {

constexpr std::span<const Tile> kPictures[PaintingTileSet::kPictureCount] = {
    PaintingTileSet::_picture_1x1_0,  PaintingTileSet::_picture_1x1_1,  PaintingTileSet::_picture_1x1_2,
    PaintingTileSet::_picture_2x1_3,  PaintingTileSet::_picture_2x1_4,  PaintingTileSet::_picture_2x1_5,
    PaintingTileSet::_picture_1x2_6,  PaintingTileSet::_picture_1x2_7,  PaintingTileSet::_picture_2x2_8,
    PaintingTileSet::_picture_2x2_9,  PaintingTileSet::_picture_2x2_10, PaintingTileSet::_picture_4x2_11,
    PaintingTileSet::_picture_4x3_12, PaintingTileSet::_picture_4x3_13, PaintingTileSet::_picture_4x4_14,
    PaintingTileSet::_picture_4x4_15,
};

// Width and height in cells, by variant.
constexpr PaintingTileSet::PictureSize kSizes[PaintingTileSet::kPictureCount] = {
    {1, 1}, {1, 1}, {1, 1}, {2, 1}, {2, 1}, {2, 1}, {1, 2}, {1, 2},
    {2, 2}, {2, 2}, {2, 2}, {4, 2}, {4, 3}, {4, 3}, {4, 4}, {4, 4},
};

}  // namespace

PaintingTileSet::PictureSize PaintingTileSet::SizeOf(int picture) {
    if (picture < 0 || picture >= kPictureCount) return {0, 0};
    return kSizes[picture];
}

std::span<const Tile> PaintingTileSet::Pieces(int picture) {
    if (picture < 0 || picture >= kPictureCount) return {};
    return kPictures[picture];
}

TileFaces PaintingTileSet::GetTile(ItemId id, int decorId, std::uint8_t addData) {
    TileFaces faces;
    static_assert(std::tuple_size_v<TileFaces> == _sidesCount);
    faces.fill(kBackTile);
    faces[0] = Tile{};
    // Cells come from files and peers: a piece the picture does not have is drawn blank, not refused.
    if (static_cast<std::uint16_t>(id) == 255 && decorId >= 0 && decorId < kPictureCount) {
        const std::span<const Tile> pieces = kPictures[decorId];
        // Picture 12 starts at tile (12, 9) with 4 columns of 3 rows, so piece 4 is tile (14, 10).
        // It has pieces 0 to 11; 12 and above keep the blank tile set earlier.
        if (addData < pieces.size()) faces[0] = pieces[addData];
    }
    return faces;
}

}  // namespace vm
