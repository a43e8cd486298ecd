// Light of one land column with its eight neighbours, as ratios to compressing the column's cells.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "core/threading/ThreadProcessor.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {
namespace {

// Rolling land: stone under dirt under grass, water in the hollows, a few trees with leaves.
BlockData Land(int x, int y, int z) {
    const double h = 62 + 6 * std::sin(x * 0.11) + 5 * std::cos(z * 0.07) + 2 * std::sin((x + z) * 0.31);
    const int ground = static_cast<int>(h);
    if (y == 0) return BlockDatas::BedrockBlock;
    if (y < ground - 4) return BlockData(ItemId::Stone, 0);
    if (y < ground) return BlockDatas::DirtBlock;
    if (y == ground) return ground < 60 ? BlockDatas::SandBlock : BlockDatas::GrassBlock;
    if (y <= 60) return BlockDatas::WaterBlock;
    const bool trunk = (x % 11 == 3) && (z % 13 == 5) && ground >= 60;
    if (trunk && y <= ground + 5) return BlockData(ItemId::Wood, 0);
    const bool crown = ((x + 8) % 11 < 3) && ((z + 8) % 13 < 3) && ground >= 60;
    if (crown && y >= ground + 4 && y <= ground + 7) return BlockData(ItemId::Leaves, 0);
    return BlockDatas::AirBlock;
}

/// Nine land columns around the origin, lit once.
struct LandWorld {
    ThreadProcessor threads;
    World world{threads};

    LandWorld() {
        for (int cx = -16; cx <= 16; cx += 16) {
            for (int cz = -16; cz <= 16; cz += 16) {
                Chunk& chunk = world.TakeChunk(Chunk2i(cx, cz, DimensionType::Upper));
                for (int x = 0; x < 16; ++x) {
                    for (int z = 0; z < 16; ++z) {
                        for (int y = 0; y < Chunk::SIZE_Y; ++y)
                            chunk.SetBlock(x, y, z, Land(cx + x, y, cz + z), false);
                    }
                }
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
};

LandWorld& TheLand() {
    static LandWorld land;
    return land;
}

// zlib level 6 over the 196,608 raw cell bytes of the centre column.
void CompressColumn(Chunk& chunk, std::vector<Bytef>& out) {
    std::vector<Bytef> raw(Chunk::BLOCKS_COUNT * 6);
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
        const uint64_t word = chunk.GetCellWord(i);
        for (int b = 0; b < 6; ++b) raw[i * 6 + b] = static_cast<Bytef>(word >> (8 * b));
    }
    uLongf size = compressBound(raw.size());
    out.resize(size);
    compress2(out.data(), &size, raw.data(), raw.size(), 6);
    benchmark::DoNotOptimize(size);
}

double YardstickSeconds() {
    static const double seconds = [] {
        std::vector<Bytef> out;
        CompressColumn(TheLand().Centre(), out);
        const int runs = 20;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) CompressColumn(TheLand().Centre(), out);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    }();
    return seconds;
}

// Times the loop manually and reports the time of one iteration against the yardstick's.
template <class Body>
void Measure(benchmark::State& state, Body&& body) {
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (state.iterations() > 0)
        state.counters["vs_yardstick"] = total / state.iterations() / YardstickSeconds();
}

void Yardstick(benchmark::State& state) {
    std::vector<Bytef> out;
    Measure(state, [&] { CompressColumn(TheLand().Centre(), out); });
}

void LightColumn(benchmark::State& state) {
    LightProcessor5& light = TheLand().Centre().LightProcessor();
    Measure(state, [&] {
        light.UpdateSkyLight();
        light.DoLight();
    });
}

void RelightEdit(benchmark::State& state) {
    Chunk& chunk = TheLand().Centre();
    const int y = chunk.GetHeight(8, 8) + 1;
    Measure(state, [&] {
        chunk.SetBlock(8, y, 8, BlockData(ItemId::Torch, 0), true);
        chunk.LightProcessor().DoLight();
        chunk.SetBlock(8, y, 8, BlockDatas::AirBlock, true);
        chunk.LightProcessor().DoLight();
    });
}

BENCHMARK(Yardstick)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LightColumn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RelightEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vm
