// Light of one generated land column with its eight neighbours, as ratios to compressing its cells.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <vector>

#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/Paths.h"
#include "generation/WorldGeneration.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"

namespace vm {
namespace {

/// Nine generated land columns around the spawn of a fixed seed, populated and lit once.
struct LandWorld {
    ThreadProcessor threads;
    World world{threads};
    std::unique_ptr<gen::WorldGeneration> generation;
    Vector2i centre;

    LandWorld() {
        gen::WorldGeneration::Settings settings;
        settings.seed = 20240611;
        settings.assetsFolder = engine::ExecutableDirectory() / "assets";
        generation = std::make_unique<gen::WorldGeneration>(settings);
        generation->LoadMap();
        world.SetGeneration(generation.get());
        const Vector3i spawn = generation->FindSpawnColumn();
        centre = {spawn.x & ~15, spawn.z & ~15};
        GeneratorClientLocal streamer(world, threads);
        for (int dx = -16; dx <= 16; dx += 16) {
            for (int dz = -16; dz <= 16; dz += 16) {
                const Chunk2i pos(centre.x + dx, centre.z + dz, DimensionType::Upper);
                Chunk& chunk = world.TakeChunk(pos);
                chunk.InitializeData(streamer.MapsFor(pos));
                generation->Populate(chunk);
                world.Register(chunk);
            }
        }
        for (Chunk* chunk : world.GetAllChunks()) chunk->RefreshLinks();
        for (Chunk* chunk : world.GetAllChunks()) {
            chunk->LightProcessor().UpdateSkyLight();
            chunk->LightProcessor().DoLight();
        }
    }
    Chunk& Centre() { return *world.GetChunk(centre); }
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
