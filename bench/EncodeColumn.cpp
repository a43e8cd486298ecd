// Encoding and decoding the store of one generated land column, as ratios to compressing its cells.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/threading/ThreadProcessor.h"
#include "engine/platform/Paths.h"
#include "generation/WorldGeneration.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"

namespace vm {
namespace {

/// The populated and lit land column at the spawn of a fixed seed.
struct StoreLand {
    ThreadProcessor threads;
    World world{threads};
    std::unique_ptr<gen::WorldGeneration> generation;
    Chunk* column = nullptr;

    StoreLand() {
        gen::WorldGeneration::Settings settings;
        settings.seed = 20240611;
        settings.assetsFolder = engine::ExecutableDirectory() / "assets";
        generation = std::make_unique<gen::WorldGeneration>(settings);
        generation->LoadMap();
        world.SetGeneration(generation.get());
        const Vector3i spawn = generation->FindSpawnColumn();
        const Chunk2i pos(spawn.x & ~15, spawn.z & ~15, DimensionType::Upper);
        GeneratorClientLocal streamer(world, threads);
        Chunk& chunk = world.TakeChunk(pos);
        chunk.InitializeData(streamer.MapsFor(pos));
        generation->Populate(chunk);
        world.Register(chunk);
        chunk.LightProcessor().UpdateSkyLight();
        chunk.LightProcessor().DoLight();
        column = &chunk;
    }
};

StoreLand& TheLand() {
    static StoreLand land;
    return land;
}

// The yardstick: zlib level 6 over the 196,608 raw cell bytes of the column.
double YardstickSeconds() {
    static const double seconds = [] {
        Chunk& chunk = *TheLand().column;
        std::vector<Bytef> raw(Chunk::BLOCKS_COUNT * 6), out(compressBound(Chunk::BLOCKS_COUNT * 6));
        auto once = [&] {
            for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
                const uint64_t word = chunk.GetCellWord(i);
                for (int b = 0; b < 6; ++b) raw[i * 6 + b] = static_cast<Bytef>(word >> (8 * b));
            }
            uLongf size = out.size();
            compress2(out.data(), &size, raw.data(), raw.size(), 6);
            benchmark::DoNotOptimize(size);
        };
        once();
        const int runs = 20;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) once();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    }();
    return seconds;
}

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

void EncodeColumn(benchmark::State& state) {
    const ChunkSerializer serializer(std::filesystem::temp_directory_path());
    std::size_t size = 0;
    Measure(state, [&] { size = serializer.EncodeStore(*TheLand().column, 1).size(); });
    state.counters["store_bytes"] = static_cast<double>(size);
}

void DecodeColumn(benchmark::State& state) {
    StoreLand& land = TheLand();
    const ChunkSerializer serializer(std::filesystem::temp_directory_path());
    const auto bytes = serializer.EncodeStore(*land.column, 1);
    Chunk& target = land.world.TakeChunk(land.column->WorldPos());
    Measure(state, [&] { serializer.DecodeStore(bytes, target); });
    land.world.ReturnChunk(target);
}

// A whole save of the column to disk: encoding, the write, its flush and the rename.
void SaveColumn(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "vellmark-bench-save";
    std::filesystem::create_directories(folder);
    ChunkSerializer serializer(folder);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!serializer.Serialize(*TheLand().column, 1)) state.SkipWithError("the save failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(EncodeColumn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeColumn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveColumn)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vm
