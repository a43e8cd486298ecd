/*
 * Maps a block id and variant to its mesh info in one flat array, with kVariants consecutive
 * entries to an id.
 */
#include "meshing/BlockMeshTable.h"

namespace vm {

namespace {

Tile NoTile(BlockData, Direction, Direction) {
    return Tile{};
}

}  // namespace

BlockMeshTable::BlockMeshTable() : _tiles(&NoTile) {}

void BlockMeshTable::Set(ItemId id, const BlockMeshInfo& info) {
    for (int v = 0; v < kVariants; ++v) SetVariant(id, static_cast<std::uint8_t>(v), info);
}

void BlockMeshTable::SetVariant(ItemId id, std::uint8_t variant, const BlockMeshInfo& info) {
    if (variant >= kVariants) return;
    // Only the low eight bits of the id count, so ids 256 apart share entries.
    _info[(static_cast<unsigned>(id) & 255u) * kVariants + variant] = info;
}

const BlockMeshTable& BlockMeshTable::Game(bool lowPerformance) {
    static const BlockMeshTable tables[2];
    return tables[lowPerformance ? 1 : 0];
}

}  // namespace vm
