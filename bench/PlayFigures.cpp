// The figures of the game as it is played: walking through a window drawn by the machine's software GL,
// a long straight flight with no window, and visits to one world one after another. These run the real
// game on the real clock for minutes, so they report what they saw; they are not timings to compare
// against the yardstick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <time.h>

#include "BenchGame.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Stage.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"

namespace vm::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration span) {
    return std::chrono::duration<double>(span).count();
}

/// The processor time this thread has used, in seconds: what a frame cost the main thread itself, without
/// the time the system gave its processor to other programs.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The value below which `share` of the samples lie.
double Quantile(std::vector<double> samples, double share) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(share * samples.size()))];
}

// Enters a new world through the window, then walks forward for half a minute: the frames and ticks
// a second that held, how long a frame's own work took (a frame waits in it for the driver when the
// drawing falls behind) and what it drew, and how long the loading screen lasted against one column a
// tick for the columns it waited for.
void WalkInWindow(benchmark::State& state) {
    const int distance = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BenchGame game(distance, BenchGame::Display::Window, true);
        if (!game.Ready()) {
            state.SkipWithError("no window with GL ES 3.0");
            return;
        }
        const double ready = game.Enter();
        const double loading = game.LoadingScreenSeconds();
        PlayerClient* player = game.Player();
        if (player == nullptr || !player->IsSpawned()) {
            state.SkipWithError("the world did not start");
            return;
        }
        // The loading screen waits for the whole window of columns to be built and meshed.
        const double startColumns = static_cast<double>(distance) * distance;
        game.Settle();
        std::int64_t ticks = 0;
        const engine::Connection hook =
            game.Services()->StageEvents()->OnTick.Subscribe([&](std::int64_t) { ++ticks; });
        const glm::vec3 from = player->Position();
        game.Engine().GetInput().OnKey(engine::Key::W, true);
        std::vector<double> intervals, frames;
        double drawCalls = 0, triangles = 0;
        const auto start = Clock::now();
        auto last = start;
        while (Clock::now() - start < std::chrono::seconds(30)) {
            const auto before = Clock::now();
            game.Engine().RunFrame();
            frames.push_back(Seconds(Clock::now() - before));
            const engine::RenderStats& drawn = game.Engine().GetRenderer().Stats();
            drawCalls += drawn.drawCalls;
            triangles += static_cast<double>(drawn.triangles);
            game.Engine().Pace();
            const auto now = Clock::now();
            intervals.push_back(Seconds(now - last));
            last = now;
        }
        const double seconds = Seconds(Clock::now() - start);
        game.Engine().GetInput().OnKey(engine::Key::W, false);
        state.SetIterationTime(seconds);
        state.counters["frames_per_s"] = static_cast<double>(intervals.size()) / seconds;
        state.counters["ticks_per_s"] = static_cast<double>(ticks) / seconds;
        state.counters["p99_frame_ms"] = 1000 * Quantile(intervals, 0.99);
        state.counters["median_run_frame_ms"] = 1000 * Quantile(frames, 0.5);
        state.counters["p99_run_frame_ms"] = 1000 * Quantile(frames, 0.99);
        state.counters["draw_calls"] = drawCalls / static_cast<double>(frames.size());
        state.counters["triangles"] = triangles / static_cast<double>(frames.size());
        state.counters["walked_blocks"] = glm::length(player->Position() - from);
        state.counters["loading_screen_s"] = loading;
        state.counters["ready_s"] = ready;
        state.counters["start_columns"] = startColumns;
        state.counters["loading_vs_column_a_tick"] = loading / (startColumns * 0.05);
    }
}
BENCHMARK(WalkInWindow)->Arg(7)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Flies straight along +x at `speed` blocks a second of the real clock for 10,000 blocks with no window:
// the main thread's frame time (no GL calls are made), both by the wall clock and as the processor time
// the main thread itself used, and the resident memory and the heap in use, sampled every 1,000 blocks.
void FlyStraight(benchmark::State& state) {
    const int distance = static_cast<int>(state.range(0));
    const double speed = static_cast<double>(state.range(1));
    constexpr double kFlight = 10000;
    for (auto _ : state) {
        BenchGame game(distance, BenchGame::Display::None, true);
        game.Enter();
        PlayerClient* player = game.Player();
        if (player == nullptr || !player->IsSpawned()) {
            state.SkipWithError("the world did not start");
            return;
        }
        game.Settle();
        player->Movement().OnFlyStateChangedEvent(true);
        const glm::vec3 from = player->Position() + glm::vec3(0, 20, 0);
        std::vector<double> frames, frameCpu, resident, inUse;
        const auto start = Clock::now();
        double flown = 0;
        while (flown < kFlight && Clock::now() - start < std::chrono::minutes(30)) {
            flown = std::min(kFlight, speed * Seconds(Clock::now() - start));
            player->Teleport(from + glm::vec3(static_cast<float>(flown), 0, 0));
            const auto before = Clock::now();
            const double cpuBefore = ThreadSeconds();
            game.Engine().RunFrame();
            frames.push_back(Seconds(Clock::now() - before));
            frameCpu.push_back(ThreadSeconds() - cpuBefore);
            game.Engine().Pace();
            if (flown >= 1000.0 * static_cast<double>(resident.size() + 1)) {
                resident.push_back(ResidentMegabytes());
                inUse.push_back(HeapInUseMegabytes());
            }
        }
        state.SetIterationTime(Seconds(Clock::now() - start));
        state.counters["flown_blocks"] = flown;
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["p99_frame_ms"] = 1000 * Quantile(frames, 0.99);
        state.counters["max_frame_ms"] = 1000 * Quantile(frames, 1.0);
        state.counters["p99_frame_cpu_ms"] = 1000 * Quantile(frameCpu, 0.99);
        state.counters["max_frame_cpu_ms"] = 1000 * Quantile(frameCpu, 1.0);
        if (!resident.empty()) {
            state.counters["resident_mb_at_1000"] = resident.front();
            state.counters["resident_mb_peak"] = *std::max_element(resident.begin(), resident.end());
            state.counters["resident_mb_end"] = resident.back();
            state.counters["growth_after_1000_mb"] = resident.back() - resident.front();
            state.counters["heap_in_use_mb_at_1000"] = inUse.front();
            state.counters["heap_in_use_mb_peak"] = *std::max_element(inUse.begin(), inUse.end());
        }
        if (resident.size() >= 5) {
            state.counters["resident_mb_at_5000"] = resident[4];
            state.counters["heap_in_use_mb_at_5000"] = inUse[4];
        }
        state.counters["heap_in_use_mb_end"] = HeapInUseMegabytes();
        state.counters["cave_worms"] = CachedCaveWorms();
        state.counters["columns"] = static_cast<double>(game.Services()->World()->GetAllChunks().size());
        state.counters["column_objects"] = static_cast<double>(game.Services()->World()->ChunkObjectCount());
        state.counters["removals_waiting"] =
            static_cast<double>(game.Services()->Generator()->PendingRemovals());
        state.counters["builds_waiting"] = static_cast<double>(game.Services()->Generator()->PendingBuilds());
        state.counters["scene_objects"] = static_cast<double>(game.Engine().GetStage().ObjectCount());
        state.counters["routines"] = static_cast<double>(game.Engine().GetStage().RoutineCount());
        state.counters["trimmed_mb_end"] = TrimmedResidentMegabytes();
    }
}
BENCHMARK(FlyStraight)->Args({13, 20})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Ten visits to one world with no window, each until its columns settle, then back to the menu: the
// resident memory and what the allocator holds in use after the first, fifth and tenth visit. A leak
// grows what is in use; heaps that keep free pages grow only the resident memory.
void VisitWorldTenTimes(benchmark::State& state) {
    const int distance = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BenchGame game(distance, BenchGame::Display::None, false);
        std::vector<double> resident, inUse;
        const auto start = Clock::now();
        for (int visit = 0; visit < 10; ++visit) {
            game.Enter();
            if (game.Player() == nullptr || !game.Player()->IsSpawned()) {
                state.SkipWithError("the world did not start");
                return;
            }
            game.Settle();
            if (!game.Leave()) {
                state.SkipWithError("the menu did not come back");
                return;
            }
            resident.push_back(ResidentMegabytes());
            inUse.push_back(HeapInUseMegabytes());
        }
        state.SetIterationTime(Seconds(Clock::now() - start));
        state.counters["resident_mb_first"] = resident.front();
        state.counters["resident_mb_fifth"] = resident[4];
        state.counters["resident_mb_tenth"] = resident.back();
        state.counters["heap_in_use_mb_first"] = inUse.front();
        state.counters["heap_in_use_mb_fifth"] = inUse[4];
        state.counters["heap_in_use_mb_tenth"] = inUse.back();
        state.counters["growth_mb"] = resident.back() - resident.front();
        state.counters["trimmed_mb_tenth"] = TrimmedResidentMegabytes();
    }
}
BENCHMARK(VisitWorldTenTimes)->Arg(13)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vm::bench
