// Meshing one surface chunklet, the copy of its neighbourhood included.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>

#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "meshing/ChunkletNeighbourhood.h"
#include "meshing/MeshBuilder.h"
#include "meshing/MeshData.h"

namespace vm {
namespace {

/// Nine columns of rolling land kept as the world keeps them (atomic cell words and light bytes):
/// stone, dirt, grass, sand and water, tall grass and flowers, a few trees.
class SurfaceColumns : public IChunkletMeshSource {
  public:
    SurfaceColumns() {
        for (int cz = 0; cz < 3; ++cz)
            for (int cx = 0; cx < 3; ++cx) Fill(cx, cz);
    }
    bool IsLiveForMeshing() const override { return true; }
    std::uint32_t PoolGeneration() const override { return 1; }
    void ApplyPendingLight() override {}
    void CopyNeighbourhood(int chunkletIndex, ChunkletNeighbourhood& into) override {
        into.Reset(chunkletIndex);
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                const Column& c = _columns[(dz + 1) * 3 + dx + 1];
                into.CopyColumn(
                    dx, dz,
                    [&](int x, int y, int z) {
                        return BlockData::FromWord(c.Cells[Index(x, y, z)].load(std::memory_order_relaxed));
                    },
                    [&](int x, int y, int z) {
                        return c.Light[Index(x, y, z)].load(std::memory_order_relaxed);
                    });
            }
    }
    void OnChunkletMeshed(ChunkletMeshResult) override {}

  private:
    struct Column {
        std::array<std::atomic<std::uint64_t>, 32768> Cells;
        std::array<std::atomic<std::uint8_t>, 32768> Light;
    };
    static int Index(int x, int y, int z) { return y * 256 + x * 16 + z; }
    void Set(Column& c, int x, int y, int z, BlockData cell, std::uint8_t light) {
        c.Cells[Index(x, y, z)].store(cell.ToWord(), std::memory_order_relaxed);
        c.Light[Index(x, y, z)].store(light, std::memory_order_relaxed);
    }
    void Fill(int cx, int cz) {
        Column& c = _columns[cz * 3 + cx];
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z) {
                const int wx = cx * 16 + x, wz = cz * 16 + z;
                const int ground =
                    22 + static_cast<int>(std::lround(4 * std::sin(wx * 0.21) + 3 * std::cos(wz * 0.17)));
                for (int y = 0; y < 128; ++y) {
                    BlockData cell = BlockDatas::AirBlock;
                    std::uint8_t light = 0xF0;
                    if (y < ground - 3) {
                        cell = (wx * 31 + y * 7 + wz * 13) % 23 == 0 ? BlockData(ItemId::Coal_Ore, 0)
                                                                     : BlockData(ItemId::Stone, 0);
                    } else if (y < ground) {
                        cell = ground < 21 ? BlockDatas::SandBlock : BlockDatas::DirtBlock;
                    } else if (y == ground) {
                        cell = ground < 21 ? BlockDatas::SandBlock : BlockDatas::GrassBlock;
                    } else if (y <= 20) {
                        cell = BlockDatas::WaterBlock;
                        light = static_cast<std::uint8_t>(std::max(0, 15 - 2 * (21 - y)) << 4);
                    } else if (y == ground + 1 && (wx * 7 + wz * 3) % 5 == 0) {
                        cell = (wx + wz) % 3 == 0 ? BlockDatas::PoppyBlock : BlockDatas::TallGrassBlock;
                    }
                    if (y < ground) light = 0;
                    Set(c, x, y, z, cell, light);
                }
                // A tree now and then.
                if ((wx % 9 == 4) && (wz % 11 == 5) && ground >= 21) {
                    for (int y = ground + 1; y < ground + 6; ++y)
                        Set(c, x, y, z, BlockData(ItemId::Wood, 0), 0);
                }
            }
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z) {
                const int wx = cx * 16 + x, wz = cz * 16 + z;
                for (int tx = -2; tx <= 2; ++tx)
                    for (int tz = -2; tz <= 2; ++tz) {
                        const int ox = wx + tx, oz = wz + tz;
                        if (!(ox % 9 == 4 && oz % 11 == 5)) continue;
                        for (int y = 27; y < 30; ++y) {
                            auto& word = c.Cells[Index(x, y, z)];
                            if (BlockData::FromWord(word.load()).GetItemId() == ItemId::Air)
                                word.store(BlockData(ItemId::Leaves, 0).ToWord());
                        }
                    }
            }
    }

    std::array<Column, 9> _columns;
};

void MeshChunklet(benchmark::State& state) {
    static auto columns = std::make_unique<SurfaceColumns>();
    MeshData mesh;
    std::size_t vertices = 0;
    for (auto _ : state) {
        mesh.Clear();
        MeshBuilder::BuildChunklet(*columns, 1, mesh, false);
        vertices = mesh.VertexCount();
        benchmark::DoNotOptimize(mesh.Vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(MeshChunklet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vm
