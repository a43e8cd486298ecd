// Generation cost of one chunk column (its maps and every population step), against zlib level 6 over the
// 196,608 raw cell bytes of a generated land column, measured in the same run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <memory>

#include "engine/platform/Paths.h"
#include "generation/ColumnBuffer.h"
#include "generation/WorldGeneration.h"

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

double PopulateYardstickSeconds() {
    static const double seconds = [] {
        const auto column = TheWorld().GenerateColumn({{1040, 1040}, DimensionType::Upper});
        const auto raw = column->RawBytes();
        std::vector<Bytef> out(compressBound(raw.size()));
        const int runs = 20;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) {
            uLongf size = out.size();
            compress2(out.data(), &size, raw.data(), raw.size(), 6);
            benchmark::DoNotOptimize(size);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    }();
    return seconds;
}

void MeasurePopulation(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const Chunk2i pos = NextColumn();
        const auto start = std::chrono::steady_clock::now();
        auto column = TheWorld().GenerateColumn(pos);
        benchmark::DoNotOptimize(column.get());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (state.iterations() > 0)
        state.counters["vs_yardstick"] = total / state.iterations() / PopulateYardstickSeconds();
}

void PopulateColumn(benchmark::State& state) {
    MeasurePopulation(state);
}

// The same after ten thousand columns: the worm cache has grown, and population must not slow with it.
void PopulateColumnAfter10000(benchmark::State& state) {
    while (gNext < 10000) TheWorld().GenerateColumn(NextColumn());
    MeasurePopulation(state);
}

BENCHMARK(PopulateColumn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(PopulateColumnAfter10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
