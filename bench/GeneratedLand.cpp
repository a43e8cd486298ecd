#include "GeneratedLand.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/platform/Paths.h"
#include "world/streaming/GeneratorBase.h"

namespace vm::bench {

GeneratedLand::GeneratedLand() {
    gen::WorldGeneration::Settings settings;
    settings.seed = Seed;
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

int GeneratedLand::SurfaceChunklet() {
    return std::min(Centre().GetHeight(8, 8) / 16, Chunk::CHUNKLET_COUNT - 1);
}

GeneratedLand& TheLand() {
    static GeneratedLand land;
    return land;
}

namespace {

[[gnu::noinline]] void CompressColumn(const Chunk& chunk, std::vector<Bytef>& raw, std::vector<Bytef>& out) {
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

// The yardstick's own line in the table: it reads 1 against itself, give or take the machine's noise.
void Yardstick(benchmark::State& state) {
    std::vector<Bytef> raw, out;
    Measure(state, [&] { CompressColumn(TheLand().Centre(), raw, out); });
}
BENCHMARK(Yardstick)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

double YardstickSeconds() {
    static const double seconds = [] {
        const Chunk& column = TheLand().Centre();
        std::vector<Bytef> raw, out;
        CompressColumn(column, raw, out);
        // The least of several rounds: the machine's other work only ever adds to a round.
        double best = 1e9;
        for (int round = 0; round < 5; ++round) {
            const int runs = 10;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < runs; ++i) CompressColumn(column, raw, out);
            best = std::min(
                best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs);
        }
        return best;
    }();
    return seconds;
}

}  // namespace vm::bench
