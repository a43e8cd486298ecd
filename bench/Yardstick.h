// The terrain every figure is measured on, and the yardstick every figure is a ratio to. Free of the
// benchmark library, so that the measurements kept among the unit tests give ratios to the same yardstick.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/threading/ThreadProcessor.h"
#include "generation/WorldGeneration.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm::bench {

/// Nine generated land columns around the spawn of a fixed seed, populated, linked and lit once, as a
/// new world makes them.
struct GeneratedLand {
    static constexpr int Seed = 20240611;

    ThreadProcessor threads;
    World world{threads};
    std::unique_ptr<gen::WorldGeneration> generation;
    Vector2i centre;

    GeneratedLand();
    Chunk& Centre() { return *world.GetChunk(centre); }
    /// The chunklet that holds the ground in the middle of the centre column.
    int SurfaceChunklet();
};

/// The land of the benchmarks, made on first use and kept for the run.
GeneratedLand& TheLand();

/// One round of the yardstick: the column's 196,608 raw cell bytes (six of each cell's word) compressed
/// by zlib at level 6. Returns the compressed size.
std::size_t CompressColumn(const Chunk& column, std::vector<std::uint8_t>& raw,
                           std::vector<std::uint8_t>& out);

/// The seconds one round takes over the centre column of the land: the least of five rounds of ten, since
/// the machine's other work only ever adds to a round.
double YardstickSecondsOver(const GeneratedLand& land);

/// That figure for `TheLand`, measured once in this run.
double YardstickSeconds();

}  // namespace vm::bench
