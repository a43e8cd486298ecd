/*
 * Passes population's reads and writes on to one world chunk and wraps its side neighbours in the
 * same way when asked. A wrapper for a neighbour stays in its slot, and MarkChanged on that
 * wrapper raises the flag that WrittenSides later collects from here. Code that writes across a
 * border must therefore mark the neighbour, or its column is not reported.
 */
#include "generation/ChunkPopulation.h"

#include "blocks/BlockTable.h"
#include "world/Chunk.h"

namespace vm::gen {

Chunk2i ChunkPopulationTarget::WorldPos() const {
    return _chunk.WorldPos();
}

BlockData ChunkPopulationTarget::GetBlock(int x, int y, int z) const {
    // Cells past the border are not looked up in the next chunk; they have to be reached through
    // Neighbour.
    if (!InChunk(x, y, z)) return BlockDatas::VoidBlock;
    return _chunk.GetBlock(x, y, z);
}

void ChunkPopulationTarget::SetBlock(int x, int y, int z, BlockData cell, bool isReverse) {
    if (RefusesWrite(x, y, z)) return;
    _chunk.SetBlock(x, y, z, cell, false, isReverse, false);
}

int ChunkPopulationTarget::GetHeight(int x, int z, bool isReverse) const {
    return _chunk.GetHeight(x, z, isReverse);
}
void ChunkPopulationTarget::SetHeight(int x, int z, int height) {
    _chunk.SetHeight(x, z, height, false);
}
int ChunkPopulationTarget::Temperature(int x, int z) const {
    return _chunk.Temperature(x, z);
}
int ChunkPopulationTarget::Humidity(int x, int z) const {
    return _chunk.Humidity(x, z);
}
BiomeId ChunkPopulationTarget::ColumnBiome(int x, int z) const {
    return static_cast<BiomeId>(_chunk.GetBiome(x, z));
}
int ChunkPopulationTarget::WaterHeight() const {
    return _chunk.WaterHeight();
}

void ChunkPopulationTarget::MarkChanged() {
    _written = true;
    _chunk.MarkAsChanged(true);
}

std::vector<Chunk*> ChunkPopulationTarget::WrittenSides() const {
    std::vector<Chunk*> written;
    // Looks one step out only: this column's own flag and the neighbours of neighbours are left
    // out.
    for (const auto& side : _sides)
        if (side && side->_written) written.push_back(&side->_chunk);
    return written;
}

bool ChunkPopulationTarget::IsGivenBack() const {
    return _chunk.IsCached() || _chunk.IsDisposing();
}

PopulationChunk* ChunkPopulationTarget::Neighbour(int dx, int dz) const {
    // dx is tested before dz, and the numbers follow the order of kLinks: (-1, 0) gives 0, (1, 0)
    // gives 1, (0, -1) gives 2 and (0, 1) gives 3.
    const int side = dx < 0 ? 0 : dx > 0 ? 1 : dz < 0 ? 2 : 3;
    static constexpr Chunk::Link kLinks[4] = {Chunk::Link::Left, Chunk::Link::Right, Chunk::Link::Back,
                                              Chunk::Link::Forward};
    Chunk* next = _chunk.LiveLink(kLinks[side]);
    if (!next) return nullptr;
    auto& slot = _sides[static_cast<size_t>(side)];
    // The wrapper is reused while the link leads to the same chunk, which keeps its written flag.
    // A changed link replaces it and ends any pointer handed out for that side.
    if (!slot || &slot->_chunk != next) slot = std::make_unique<ChunkPopulationTarget>(*next, _services);
    return slot.get();
}

bool ChunkPopulationTarget::IsCollider(BlockData cell) const {
    return BlockTable::Get().IsCollider(static_cast<uint8_t>(cell.GetItemId()));
}

bool ChunkPopulationTarget::IsRegularCube(BlockData cell) const {
    const auto id = static_cast<uint8_t>(cell.GetItemId());
    const BlockTable& table = BlockTable::Get();
    return table.IsCube(id) && table.Shape(id, cell.DecorId()) == BlockType::Regular;
}

}  // namespace vm::gen
