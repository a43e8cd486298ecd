#include "blocks/tiles/PaintingTileSet.h"

#include <array>
#include <vector>

namespace vm {

namespace {

struct Picture {
    int width;
    int height;
    int x0;  // lowest column of the picture's tiles
    int y0;  // lowest row
};

constexpr Picture kPictures[PaintingTileSet::kPictureCount] = {
    {1, 1, 0, 15}, {1, 1, 1, 15}, {1, 1, 2, 15}, {2, 1, 0, 13}, {2, 1, 2, 13}, {2, 1, 6, 13},
    {1, 2, 0, 10}, {1, 2, 1, 10}, {2, 2, 4, 6},  {2, 2, 2, 6},  {2, 2, 0, 6},  {4, 2, 0, 8},
    {4, 3, 12, 9}, {4, 3, 12, 6}, {4, 4, 4, 0},  {4, 4, 0, 0},
};

class PieceTable {
  public:
    PieceTable() {
        for (const Picture& p : kPictures) {
            std::vector<Tile> pieces;
            for (int i = 0; i < p.width * p.height; ++i) {
                pieces.push_back(Tile{static_cast<std::uint8_t>(p.x0 + p.width - 1 - i / p.height),
                                      static_cast<std::uint8_t>(p.y0 + i % p.height)});
            }
            _pieces.push_back(std::move(pieces));
        }
    }
    std::span<const Tile> Pieces(int picture) const { return _pieces[picture]; }

  private:
    std::vector<std::vector<Tile>> _pieces;
};

const PieceTable& Table() {
    static const PieceTable table;
    return table;
}

}  // namespace

PaintingTileSet::PictureSize PaintingTileSet::SizeOf(int picture) {
    if (picture < 0 || picture >= kPictureCount) return {0, 0};
    return {kPictures[picture].width, kPictures[picture].height};
}

std::span<const Tile> PaintingTileSet::Pieces(int picture) {
    if (picture < 0 || picture >= kPictureCount) return {};
    return Table().Pieces(picture);
}

TileFaces PaintingTileSet::GetTile(ItemId id, int decorId, std::uint8_t addData) {
    TileFaces faces;
    faces.fill(kBackTile);
    faces[0] = Tile{};
    // Cells come from files and peers: a piece the picture does not have is drawn blank, not refused.
    if (static_cast<std::uint16_t>(id) == 255 && decorId >= 0 && decorId < kPictureCount) {
        const std::span<const Tile> pieces = Table().Pieces(decorId);
        if (addData < pieces.size()) faces[0] = pieces[addData];
    }
    return faces;
}

}  // namespace vm
