// How each benchmark is timed against the yardstick, on the terrain every figure is measured on.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "Yardstick.h"

namespace vm::bench {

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
