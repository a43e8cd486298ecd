#pragma once
#include <array>
#include <vector>

#include "generation/population/PopulationChunk.h"

namespace vm::gen {

/// A chunk column held in plain memory, with height upkeep as the world's chunks do it. For tools,
/// benchmarks and generation checks that need no world. One thread at a time.
class ColumnBuffer final : public PopulationChunk {
  public:
    using Map = std::array<std::array<int32_t, 16>, 16>;
    ColumnBuffer(Chunk2i pos, const Map& heights, const Map& temperature, const Map& humidity,
                 const std::array<BiomeId, 256>& biomes, const Map* ceiling = nullptr);

    Chunk2i WorldPos() const override { return _pos; }
    BlockData GetBlock(int x, int y, int z) const override;
    void SetBlock(int x, int y, int z, BlockData cell, bool isReverse = false) override;
    int GetHeight(int x, int z, bool isReverse = false) const override;
    void SetHeight(int x, int z, int height) override { _height[x * 16 + z] = height; }
    int Temperature(int x, int z) const override { return _temperature[x][z]; }
    int Humidity(int x, int z) const override { return _humidity[x][z]; }
    BiomeId ColumnBiome(int x, int z) const override { return _biomes[x * 16 + z]; }
    bool IsCollider(BlockData cell) const override;
    bool IsRegularCube(BlockData cell) const override;

    /// Links a side neighbour (dx or dz of -1 or 1) that growing trees may reach into.
    void SetNeighbour(int dx, int dz, ColumnBuffer* neighbour) { _sides[Side(dx, dz)] = neighbour; }
    PopulationChunk* Neighbour(int dx, int dz) const override { return _sides[Side(dx, dz)]; }

    const std::vector<uint64_t>& Words() const { return _cells; }

  private:
    static int Index(int x, int y, int z) { return z + (x << 4) + (y << 8); }
    static int Side(int dx, int dz) { return dx < 0 ? 0 : dx > 0 ? 1 : dz < 0 ? 2 : 3; }
    std::array<ColumnBuffer*, 4> _sides{};
    Chunk2i _pos;
    std::vector<uint64_t> _cells;
    std::array<int, 256> _height{}, _ceiling{};
    Map _temperature, _humidity;
    std::array<BiomeId, 256> _biomes;
};

}  // namespace vm::gen
