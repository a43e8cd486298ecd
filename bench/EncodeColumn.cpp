// Encoding and decoding the store of one generated land column, as ratios to the yardstick.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "GeneratedLand.h"
#include "persistence/chunks/ChunkSerializer.h"

namespace vm::bench {
namespace {

void EncodeColumn(benchmark::State& state) {
    const ChunkSerializer serializer(std::filesystem::temp_directory_path());
    std::size_t size = 0;
    // Keeping the size outside the body lets the counter report the last encoding without a
    // further one.
    Measure(state, [&] { size = serializer.EncodeStore(TheLand().Centre(), 1).size(); });
    state.counters["store_bytes"] = static_cast<double>(size);
}

void DecodeColumn(benchmark::State& state) {
    GeneratedLand& land = TheLand();
    const ChunkSerializer serializer(std::filesystem::temp_directory_path());
    // Encoded once before the timing, so the figure holds the decoding alone.
    const auto bytes = serializer.EncodeStore(land.Centre(), 1);
    // Every iteration decodes into this same chunk, so from the second on it already holds the
    // column's data. It is borrowed from the land's world and goes back only after Measure, whose
    // body writes to it.
    Chunk& target = land.world.TakeChunk(land.Centre().WorldPos());
    Measure(state, [&] { serializer.LoadChunkData(bytes, target); });
    land.world.ReturnChunk(target);
}

// A whole save of the column to disk: encoding, the write, its flush and the rename.
void SaveColumn(benchmark::State& state) {
    // The process id keeps two runs at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("vellmark-bench-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ChunkSerializer serializer(folder);
    // Timed here and not through Measure, so this benchmark reports plain time with no
    // vs_yardstick counter.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!serializer.Serialize(TheLand().Centre(), 1)) state.SkipWithError("the save failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::remove_all(folder);
}

// Manual time makes the library use the seconds handed to SetIterationTime.
BENCHMARK(EncodeColumn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeColumn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveColumn)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vm::bench
