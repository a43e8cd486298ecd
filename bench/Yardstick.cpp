/*
 * Builds a small generated land and times zlib over its centre column, which gives the unit for
 * other figures. TheLand makes the land on its first call and YardstickSeconds keeps one
 * measurement over it, so the first caller pays for both. The constructor works in passes: fill
 * and register, link, then light.
 */
#include "Yardstick.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>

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
    // Clearing the low four bits rounds down to a multiple of 16, below zero too: -30 becomes -32.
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
    // Linking waits until all nine columns are registered, since the first ones made had no
    // neighbours yet.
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

std::size_t CompressColumn(const Chunk& column, std::vector<std::uint8_t>& raw,
                           std::vector<std::uint8_t>& out) {
    raw.resize(Chunk::BLOCKS_COUNT * 6);
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
        const std::uint64_t word = column.GetCellWord(i);
        for (int b = 0; b < 6; ++b) raw[i * 6 + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
    // compress2 takes size as the room in out and sets it to the bytes written; out keeps its
    // larger length, so callers need the returned size.
    uLongf size = compressBound(raw.size());
    out.resize(size);
    compress2(out.data(), &size, raw.data(), raw.size(), 6);
    return size;
}

double YardstickSecondsOver(const GeneratedLand& land) {
    const Chunk& column = *land.world.GetChunk(land.centre);
    std::vector<std::uint8_t> raw, out;
    // This untimed round also sizes both buffers, so the timed ones reuse them; volatile keeps
    // each result stored.
    volatile std::size_t kept = CompressColumn(column, raw, out);
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const int runs = 10;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) kept = CompressColumn(column, raw, out);
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs);
    }
    (void)kept;
    return best;
}

double YardstickSeconds() {
    static const double seconds = YardstickSecondsOver(TheLand());
    return seconds;
}

}  // namespace vm::bench
