// Generation cost of one chunk column (its maps and every population step), as a ratio to the yardstick.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "GeneratedLand.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/Paths.h"
#include "generation/ColumnBuffer.h"
#include "generation/WorldGeneration.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"

namespace {

using namespace vm;

gen::WorldGeneration& TheWorld() {
    static std::unique_ptr<gen::WorldGeneration> world = [] {
        gen::WorldGeneration::Settings settings;
        settings.seed = 5;
        settings.assetsFolder = ::engine::ExecutableDirectory() / "assets";
        auto w = std::make_unique<gen::WorldGeneration>(settings);
        w->LoadMap();
        return w;
    }();
    return *world;
}

// Columns walk across the land of the map so that no two share a chunk and caves keep growing.
int gNext = 0;
Chunk2i NextColumn() {
    const int i = gNext++;
    return {{(i % 128) * 16 + 512, (i / 128) * 16 + 512}, DimensionType::Upper};
}

void MeasurePopulation(benchmark::State& state) {
    bench::Measure(state, [] {
        auto column = TheWorld().GenerateColumn(NextColumn());
        benchmark::DoNotOptimize(column.get());
    });
}

void PopulateColumn(benchmark::State& state) {
    MeasurePopulation(state);
}

// The same after ten thousand columns: the worm cache has grown, and population must not slow with it.
void PopulateColumnAfter10000(benchmark::State& state) {
    while (gNext < 10000) TheWorld().GenerateColumn(NextColumn());
    MeasurePopulation(state);
}

// The world's streaming: a 9 x 9 window requested around the spawn of a new world, timed until every
// column that has all its neighbours is populated. Reports the populated columns a second.
void StreamColumns(benchmark::State& state) {
    for (auto _ : state) {
        ThreadProcessor threads;
        World world{threads};
        world.SetGeneration(&TheWorld());
        GeneratorClientLocal streamer(world, threads);
        threads.StarPool();
        streamer.Init();
        const Vector3i spawn = TheWorld().FindSpawnColumn();
        const int distance = 9;
        world.SetRenderDistance(distance);
        const auto start = std::chrono::steady_clock::now();
        streamer.OnWorldPreGenerationFinished({StreamingView{{spawn.x & ~15, spawn.z & ~15}, distance}});
        const int inner = (distance - 2) * (distance - 2);
        int populated = 0;
        int64_t tick = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::minutes(2)) {
            streamer.OnTick(++tick);
            world.OnTick(tick);
            threads.RunMainThreadQueue(tick * 0.05);
            populated = 0;
            for (Chunk* chunk : world.GetAllChunks()) populated += chunk->IsBiomeInited() ? 1 : 0;
            if (populated >= inner) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["columns_per_second"] = populated / seconds;
        threads.AbortPool();
    }
}

BENCHMARK(StreamColumns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PopulateColumn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(PopulateColumnAfter10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
