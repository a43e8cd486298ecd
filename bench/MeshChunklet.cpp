// Meshing one surface chunklet of land, the copy of its neighbourhood included, as a
// ratio to compressing the cells of its column.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "blocks/BlockDatas.h"
#include "core/threading/ThreadProcessor.h"
#include "meshing/MeshBuilder.h"
#include "meshing/MeshData.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {
namespace {

/// Rolling land with sea, sand, grass, flowers and trees, as generation makes it.
BlockData Land(int x, int y, int z) {
    const double h = 62 + 6 * std::sin(x * 0.11) + 5 * std::cos(z * 0.07) + 2 * std::sin((x + z) * 0.31);
    const int ground = static_cast<int>(h);
    if (y == 0) return BlockDatas::BedrockBlock;
    if (y < ground - 4)
        return (x * 31 + y * 7 + z * 13) % 41 == 0 ? BlockData(ItemId::Coal_Ore, 0)
                                                   : BlockData(ItemId::Stone, 0);
    if (y < ground) return BlockDatas::DirtBlock;
    if (y == ground) return ground < 60 ? BlockDatas::SandBlock : BlockDatas::GrassBlock;
    if (y <= 60) return BlockDatas::WaterBlock;
    const bool trunk = (x % 11 == 3) && (z % 13 == 5) && ground >= 60;
    if (trunk && y <= ground + 5) return BlockData(ItemId::Wood, 0);
    const bool crown = ((x + 8) % 11 < 3) && ((z + 8) % 13 < 3) && ground >= 60;
    if (crown && y >= ground + 4 && y <= ground + 7) return BlockData(ItemId::Leaves, 0);
    if (y == ground + 1 && ground >= 60 && (x * 7 + z * 3) % 9 == 0)
        return (x + z) % 2 == 0 ? BlockDatas::PoppyBlock : BlockDatas::TallGrassBlock;
    return BlockDatas::AirBlock;
}

/// Nine land columns around the origin, lit once; meshing copies its chunklet from them.
struct MeshedLand {
    ThreadProcessor threads;
    World world{threads};

    MeshedLand() {
        for (int cx = -16; cx <= 16; cx += 16) {
            for (int cz = -16; cz <= 16; cz += 16) {
                Chunk& chunk = world.TakeChunk(Chunk2i(cx, cz, DimensionType::Upper));
                for (int x = 0; x < 16; ++x)
                    for (int z = 0; z < 16; ++z)
                        for (int y = 0; y < Chunk::SIZE_Y; ++y)
                            chunk.SetBlock(x, y, z, Land(cx + x, y, cz + z), false);
                world.Register(chunk);
            }
        }
        for (Chunk* chunk : world.GetAllChunks()) chunk->RefreshLinks();
        for (Chunk* chunk : world.GetAllChunks()) {
            chunk->LightProcessor().UpdateSkyLight();
            chunk->LightProcessor().DoLight();
        }
    }
    Chunk& Centre() { return *world.GetChunk(0, 0); }
    /// The chunklet that holds the ground in the middle of the column.
    int SurfaceChunklet() { return std::min(Centre().GetHeight(8, 8) / 16, Chunk::CHUNKLET_COUNT - 1); }
};

MeshedLand& TheLand() {
    static MeshedLand land;
    return land;
}

// zlib level 6 over the 196,608 raw cell bytes of the centre column.
void CompressColumn(Chunk& chunk, std::vector<Bytef>& raw, std::vector<Bytef>& out) {
    raw.resize(Chunk::BLOCKS_COUNT * 6);
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
        const std::uint64_t word = chunk.GetCellWord(i);
        for (int b = 0; b < 6; ++b) raw[i * 6 + b] = static_cast<Bytef>(word >> (8 * b));
    }
    uLongf size = compressBound(raw.size());
    out.resize(size);
    compress2(out.data(), &size, raw.data(), raw.size(), 6);
    benchmark::DoNotOptimize(size);
}

double CompressSeconds() {
    static const double seconds = [] {
        std::vector<Bytef> raw, out;
        CompressColumn(TheLand().Centre(), raw, out);
        const int runs = 20;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) CompressColumn(TheLand().Centre(), raw, out);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    }();
    return seconds;
}

void MeshChunklet(benchmark::State& state) {
    MeshedLand& land = TheLand();
    const std::shared_ptr<IChunkletMeshSource> source = land.Centre().MeshSource();
    const int chunklet = land.SurfaceChunklet();
    MeshData mesh;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        mesh.Clear();
        MeshBuilder::BuildChunklet(*source, chunklet, mesh, false);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["vertices"] = static_cast<double>(mesh.VertexCount());
    if (state.iterations() > 0)
        state.counters["vs_yardstick"] = total / state.iterations() / CompressSeconds();
}
BENCHMARK(MeshChunklet)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vm
