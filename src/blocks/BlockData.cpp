#include "blocks/BlockData.h"

#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "blocks/tiles/PaintingTileSet.h"
#include "blocks/tiles/TileSet.h"

namespace vm {

const Block& BlockData::GetBlock() const {
    return BlockSet::GetBlock(GetItemId(), _decorId);
}

const Block& BlockData::InnerBlock() const {
    return BlockSet::GetBlock(InnerItemId(), _decorId);
}

BlockBox BlockData::GetBoundBox() const {
    BlockBox box;
    const float w = Width();
    if (w < 1.0f) {
        const Direction overlay = OverlayDirection();
        if (GetBlock().IsCube() || static_cast<int>(overlay) > static_cast<int>(Direction::West)) return box;
        const float o = 0.5f - w / 2.0f;
        switch (overlay) {
            case Direction::South:
                box = {{0, 0, -o}, {1, 1, w}};
                break;
            case Direction::East:
                box = {{o, 0, 0}, {w, 1, 1}};
                break;
            case Direction::North:
                box = {{0, 0, o}, {1, 1, w}};
                break;
            default:
                box = {{-o, 0, 0}, {w, 1, 1}};
                break;
        }
        return box;
    }
    const float h = Height();
    if (h >= 1.0f) return box;
    const float o = 0.5f - h / 2.0f;
    box.size = {1, h, 1};
    switch (GetBlock().GetSlabType()) {
        case SlabType::Down:
            box.centre = {0, -o, 0};
            break;
        // Hanging from the top of the cell, unless the cell says it rests on the floor.
        case SlabType::Up:
            box.centre = {0, _additionalData == 2 ? -o : o, 0};
            break;
        default:
            break;
    }
    return box;
}

Tile BlockData::TexturePosition(Direction direction, Direction faceDirection, std::uint8_t addData) const {
    // A facing above West (the predefined cake cell faces Default; bytes from a file or a peer may hold
    // anything) would pick a side outside the six: such a cell is drawn unturned.
    if (static_cast<unsigned>(faceDirection) > static_cast<unsigned>(Direction::West))
        faceDirection = Direction::South;
    const int side = static_cast<int>(GetDirection(direction, faceDirection));
    if (side < 0 || side >= 6) return Tile{};
    if (_itemId == static_cast<std::uint8_t>(ItemId::Painting)) {
        return PaintingTileSet::GetTile(InnerItemId(), _decorId, addData)[side];
    }
    return TileSet::GetTiles(InnerItemId(), _decorId, addData)[side];
}

}  // namespace vm
