/*
 * Stores a column of 16 by 128 by 16 cells as packed words, with a floor height and a ceiling
 * height for each x and z. SetBlock moves one of the two as colliders come and go, isReverse
 * choosing which, so GetHeight is a plain read. The heights start from the given maps while the
 * cells start as air, so they describe the cells only once the ground is filled in.
 */
#include "generation/ColumnBuffer.h"

#include "blocks/BlockDatas.h"
#include "blocks/BlockTable.h"

namespace vm::gen {

ColumnBuffer::ColumnBuffer(Chunk2i pos, const Map& heights, const Map& temperature, const Map& humidity,
                           const std::array<BiomeId, 256>& biomes, const Map* ceiling)
    : _pos(pos),
      _cells(32768, BlockDatas::AirBlock.ToWord()),
      _temperature(temperature),
      _humidity(humidity),
      _biomes(biomes) {
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            _height[x * 16 + z] = heights[x][z];
            // 128 is one above the top cell and stands for no ceiling.
            _ceiling[x * 16 + z] = ceiling ? (*ceiling)[x][z] : 128;
        }
}

BlockData ColumnBuffer::GetBlock(int x, int y, int z) const {
    if (!InChunk(x, y, z)) return BlockDatas::VoidBlock;
    // Cell (1, 2, 3) is word 3 + 16 + 512 = 531.
    return BlockData::FromWord(_cells[Index(x, y, z)]);
}

void ColumnBuffer::SetBlock(int x, int y, int z, BlockData cell, bool isReverse) {
    if (RefusesWrite(x, y, z)) return;
    _cells[Index(x, y, z)] = cell.ToWord();
    const bool collider = IsCollider(cell);
    if (!isReverse) {
        int& h = _height[x * 16 + z];
        // Removing the top collider at 60 over air at 59 and stone at 58 walks the height down to
        // 58; with nothing below it ends at -1.
        if (y == h && !collider) {
            int below = y - 1;
            while (below >= 0 && !IsCollider(GetBlock(x, below, z))) --below;
            h = below;
        } else if (y > h && collider) {
            h = y;
        }
    } else {
        int& r = _ceiling[x * 16 + z];
        if (y == r && !collider) {
            // The mirror case: the scan goes up and stops at 128 when no collider is left.
            int above = y + 1;
            while (above < 128 && !IsCollider(GetBlock(x, above, z))) ++above;
            r = above;
        } else if (y < r && collider) {
            r = y;
        }
    }
}

int ColumnBuffer::GetHeight(int x, int z, bool isReverse) const {
    return isReverse ? _ceiling[x * 16 + z] : _height[x * 16 + z];
}

bool ColumnBuffer::IsCollider(BlockData cell) const {
    return BlockTable::Get().IsCollider(static_cast<uint8_t>(cell.GetItemId()));
}

bool ColumnBuffer::IsRegularCube(BlockData cell) const {
    const auto id = static_cast<uint8_t>(cell.GetItemId());
    const BlockTable& table = BlockTable::Get();
    return table.IsCube(id) && table.Shape(id, cell.DecorId()) == BlockType::Regular;
}

}  // namespace vm::gen
