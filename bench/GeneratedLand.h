// The terrain every figure is measured on, and the yardstick every figure is a ratio to.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "core/threading/ThreadProcessor.h"
#include "generation/WorldGeneration.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm::bench {

/// Nine generated land columns around the spawn of a fixed seed, populated, linked and lit once, as a
/// new world makes them. Made on first use and kept for the run.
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

GeneratedLand& TheLand();

/// The seconds zlib level 6 takes over the 196,608 raw cell bytes of the centre column, measured once
/// in this run.
double YardstickSeconds();

/// One measured run of a benchmark's body, kept out of line so that an instruction profile shows each
/// benchmark's body as one function with its call count.
template <class Body>
[[gnu::noinline]] void Measured(Body& body) {
    body();
}

/// Times each iteration of `body` by hand and reports the mean against the yardstick as `vs_yardstick`.
/// The land and the yardstick are made before the first iteration, so that no iteration pays for them.
template <class Body>
void Measure(benchmark::State& state, Body&& body) {
    YardstickSeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Measured(body);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (state.iterations() > 0)
        state.counters["vs_yardstick"] = total / static_cast<double>(state.iterations()) / YardstickSeconds();
}

}  // namespace vm::bench
