/*
 * Fills the flat table that mesh builders read: one BlockMeshInfo for each of 256 ids times 16
 * variants, plus a function that picks face tiles. Game makes one table per performance setting by
 * asking the block model about each pair, then hands out const references to them.
 */
#include "meshing/chunklets/BlockMeshTable.h"

#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "blocks/kinds/BlockLeaves.h"

namespace vm {

namespace {

// Default lookup, so that TileOf can call through `_tiles` without a null test. Passing null to
// SetTileLookup would break that.
Tile NoTile(BlockData, Direction, Direction) {
    return Tile{};
}

}  // namespace

BlockMeshTable::BlockMeshTable() : _tiles(&NoTile) {}

void BlockMeshTable::Set(ItemId id, const BlockMeshInfo& info) {
    for (int v = 0; v < kVariants; ++v) SetVariant(id, static_cast<std::uint8_t>(v), info);
}

void BlockMeshTable::SetVariant(ItemId id, std::uint8_t variant, const BlockMeshInfo& info) {
    // Variants of 16 and up are dropped here, whereas Info reads them as variant 0.
    if (variant >= kVariants) return;
    // Must match the index in Info: id 5, variant 3 lands on 5 * 16 + 3 = 83.
    _info[(static_cast<unsigned>(id) & 255u) * kVariants + variant] = info;
}

namespace {

Tile CellTile(BlockData cell, Direction direction, Direction faceDirection) {
    return cell.TexturePosition(direction, faceDirection, cell.AdditionalData());
}

BlockMeshTable FromBlockModel(bool lowPerformance) {
    BlockMeshTable table;
    table.SetTileLookup(&CellTile);
    for (int id = 0; id < 256; ++id) {
        for (int variant = 0; variant < BlockMeshTable::kVariants; ++variant) {
            const Block& block =
                BlockSet::GetBlock(static_cast<ItemId>(id), static_cast<std::uint8_t>(variant));
            BlockMeshInfo info;
            info.Shape = block.GetBlockType();
            const int subMesh = block.SubMeshId();
            // The range test comes before the narrowing, since -1 cast to a byte would become 255.
            info.SubMeshId = static_cast<std::uint8_t>(subMesh >= 0 && subMesh < 9 ? subMesh : 0);
            info.SolidMask = 0;
            for (int d = 0; d < 6; ++d) {
                // Bits add up by direction number: solid toward 0 and 2 only gives 1 + 4 = 5.
                if (block.IsSolid(static_cast<Direction>(d)))
                    info.SolidMask |= static_cast<std::uint8_t>(1 << d);
            }
            info.IsCube = block.IsCube();
            const bool leaves = dynamic_cast<const BlockLeaves*>(&block) != nullptr;
            // Leaves are opaque on the lowest setting, whatever the setting is when the table is made.
            info.IsTransparent = leaves ? !lowPerformance : block.IsTransparent();
            info.IsCollider = block.IsCollider();
            info.IsFlammable = block.Flammability() > 0;
            table.SetVariant(static_cast<ItemId>(id), static_cast<std::uint8_t>(variant), info);
        }
    }
    return table;
}

}  // namespace

const BlockMeshTable& BlockMeshTable::Game(bool lowPerformance) {
    // Both tables are built on the first call, whichever is asked for, and C++ makes threads that
    // arrive meanwhile wait.
    static const BlockMeshTable tables[2] = {FromBlockModel(false), FromBlockModel(true)};
    return tables[lowPerformance ? 1 : 0];
}

}  // namespace vm
