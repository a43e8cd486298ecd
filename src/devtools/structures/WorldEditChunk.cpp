/*
 * Lays a map of gathered writes over a loaded chunk. GetBlock looks in the map first and then in
 * the chunk, so a builder sees its own work, while heights and climate come from the chunk alone.
 * Commit moves the differences into the world; without it the writes are lost with the wrapper.
 */
#include "devtools/structures/WorldEditChunk.h"

#include "blocks/BlockDatas.h"
#include "blocks/BlockTable.h"
#include "world/Chunk.h"

namespace vm::devtools {

Chunk2i WorldEditChunk::WorldPos() const {
    return _chunk.WorldPos();
}

BlockData WorldEditChunk::GetBlock(int x, int y, int z) const {
    if (!gen::InChunk(x, y, z)) return BlockDatas::VoidBlock;
    auto it = _pending.find(Key(x, y, z));
    return it != _pending.end() ? it->second : _chunk.GetBlock(x, y, z);
}

void WorldEditChunk::SetBlock(int x, int y, int z, BlockData cell, bool isReverse) {
    (void)isReverse;
    if (!gen::InChunk(x, y, z)) return;
    // A later write to the same cell replaces the earlier one.
    _pending[Key(x, y, z)] = cell;
}

int WorldEditChunk::GetHeight(int x, int z, bool isReverse) const {
    return _chunk.GetHeight(x, z, isReverse);
}

int WorldEditChunk::Temperature(int x, int z) const {
    return _chunk.Temperature(x, z);
}

int WorldEditChunk::Humidity(int x, int z) const {
    return _chunk.Humidity(x, z);
}

gen::BiomeId WorldEditChunk::ColumnBiome(int x, int z) const {
    return static_cast<gen::BiomeId>(_chunk.GetBiome(x, z));
}

bool WorldEditChunk::IsCollider(BlockData cell) const {
    return BlockTable::Get().IsCollider(static_cast<uint8_t>(cell.GetItemId()));
}

bool WorldEditChunk::IsRegularCube(BlockData cell) const {
    const auto id = static_cast<uint8_t>(cell.GetItemId());
    const BlockTable& table = BlockTable::Get();
    return table.IsCube(id) && table.Shape(id, cell.DecorId()) == BlockType::Regular;
}

size_t WorldEditChunk::Commit() {
    std::optional<EvolvedBlocks> batch;
    const Vector2i origin = _chunk.Origin();
    size_t changed = 0;
    for (const auto& [key, cell] : _pending) {
        // Undoes Key, which relies on x and z being 0 to 15. Cell (3, 64, 5) has key (64 * 16 + 5)
        // * 16 + 3 = 16467, which gives back 3, 5 and 64.
        const int x = key & 15, z = (key >> 4) & 15, y = key >> 8;
        const BlockData old = _chunk.GetBlock(x, y, z);
        // Cells that would stay the same are neither batched nor counted.
        if (old.ToWord() == cell.ToWord()) continue;
        World::AddUpdatedBlock(batch, _chunk, {origin.x + x, y, origin.z + z}, old, cell);
        ++changed;
    }
    _pending.clear();
    _world.UpdateBlockWithRender(batch, true);
    return changed;
}

}  // namespace vm::devtools
