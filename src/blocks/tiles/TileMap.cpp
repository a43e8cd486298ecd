#include "blocks/tiles/TileMap.h"

#include "blocks/tiles/BlockAtlas.h"
#include "blocks/tiles/PaintingTileSet.h"
#include "blocks/tiles/TileSet.h"
#include "engine/base/Log.h"
#include "native/TileIds.h"

#include <stdexcept>

namespace vm {

namespace {

// Variants below this are registered; no kind shows more looks.
constexpr int kRegisteredVariants = 16;

int PaintingPieceCount() {
    int count = 0;
    for (int p = 0; p < PaintingTileSet::kPictureCount; ++p)
        count += static_cast<int>(PaintingTileSet::Pieces(p).size());
    return count;
}

bool DrawsFromItsOwnTexture(BlockLook look) {
    return look == BlockLook::FlowingWater || look == BlockLook::FlowingLava || look == BlockLook::Fire;
}

std::vector<TileMap::Pair> MakePairs() {
    std::vector<TileMap::Pair> pairs;
    std::vector<int> firstPieceRow;
    int row = TileMap::FirstPaintingRow();
    for (int p = 0; p < PaintingTileSet::kPictureCount; ++p) {
        firstPieceRow.push_back(row);
        row += static_cast<int>(PaintingTileSet::Pieces(p).size());
    }
    std::vector<ItemId> ids;
    for (int id = 0; id <= kMaxBlockId; ++id) ids.push_back(static_cast<ItemId>(id));
    ids.push_back(ItemId::Sign_item);
    ids.push_back(ItemId::Cloud);
    for (ItemId id : ids) {
        for (int decor = 0; decor < kRegisteredVariants; ++decor) {
            const auto d = static_cast<std::uint8_t>(decor);
            if (id == ItemId::Painting) {
                // The native path shows a painting's first piece.
                pairs.push_back({id, d, static_cast<std::uint16_t>(firstPieceRow[decor])});
                continue;
            }
            // The native index has no additional data: a trapdoor's variant 1 stands for the open one.
            const std::uint8_t addData =
                (id == ItemId::Wooden_Trapdoor || id == ItemId::Iron_Trapdoor) ? d : 0;
            const BlockLook look = TileSet::GetLook(id, decor, addData);
            if (look == BlockLook::Default) continue;
            pairs.push_back({id, d, static_cast<std::uint16_t>(look)});
        }
    }
    return pairs;
}

}  // namespace

const TileMap& TileMap::Native() {
    static const TileMap map(&GetTileID);
    return map;
}

int TileMap::FirstPaintingRow() {
    return kBlockLookCount;
}

int TileMap::RowCount() {
    return kBlockLookCount + PaintingPieceCount();
}

std::span<const TileMap::Pair> TileMap::RegisteredPairs() {
    static const std::vector<Pair> pairs = MakePairs();
    return pairs;
}

TileMap::TileMap(TileIndexFn tileIndex) : _remap(kRemapSize, 0), _tiles(RowCount() * kRowEntries, 0) {
    for (int look = 0; look < kBlockLookCount; ++look) {
        if (DrawsFromItsOwnTexture(static_cast<BlockLook>(look))) continue;
        const TileFaces& faces = kBlockLookInfos[look].faces;
        for (int face = 0; face < 6; ++face) {
            _tiles[look * kRowEntries + face * 2] = faces[face].X;
            _tiles[look * kRowEntries + face * 2 + 1] = faces[face].Y;
        }
    }
    // Painting pieces in block atlas units: the painting atlas has half as many tiles a side.
    int row = FirstPaintingRow();
    for (int p = 0; p < PaintingTileSet::kPictureCount; ++p) {
        for (Tile piece : PaintingTileSet::Pieces(p)) {
            for (int face = 0; face < 6; ++face) {
                const Tile tile = face == 0 ? piece : PaintingTileSet::kBackTile;
                _tiles[row * kRowEntries + face * 2] = static_cast<std::uint8_t>(tile.X * 2);
                _tiles[row * kRowEntries + face * 2 + 1] = static_cast<std::uint8_t>(tile.Y * 2);
            }
            ++row;
        }
    }
    _coords.reserve(_tiles.size());
    for (std::uint8_t entry : _tiles) _coords.push_back(static_cast<float>(entry) * kTileSize);

    std::vector<bool> written(kRemapSize, false);
    for (const Pair& pair : RegisteredPairs()) {
        const int index = tileIndex(static_cast<std::uint16_t>(pair.id), pair.decorId);
        if (index < 0 || index >= kRemapSize) {
            throw std::out_of_range("tile index of a registered pair outside 0..65535");
        }
        if (written[index]) ++_conflicts;
        written[index] = true;
        _remap[index] = pair.row;
    }
    // Every pair owns an entry of its own unless the index function gave two of them one index; the
    // log names how many entries are left.
    std::size_t filled = 0;
    for (std::uint16_t entry : _remap) filled += entry != 0 ? 1 : 0;
    if (filled != RegisteredPairs().size()) engine::LogError("TileMap conflict detected: {}", filled);
}

}  // namespace vm
