// The main thread's share of the running game: the real application with no window (no drawing), a
// fresh world at a render distance, creatures topped up to their world caps, as ratios to the yardstick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BenchGame.h"
#include "GeneratedLand.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "players/PlayerClient.h"
#include "world/World.h"

namespace vm::bench {
namespace {

/// Spawns creatures on the loaded columns round the player until every group is at its world cap.
void FillCreatureCaps(BenchGame& game, int worldSize) {
    SpawnManagerBase& creatures = *game.Creatures();
    World& world = *game.Services()->World();
    struct Group {
        std::vector<EntityId> kinds;
        int cap;
        int (SpawnManagerBase::*count)() const;
    };
    const Group groups[] = {
        {{EntityId::Pig, EntityId::Cow, EntityId::Chicken, EntityId::Sheep},
         3 * worldSize,
         &SpawnManagerBase::AnimalCounter},
        {{EntityId::Zombie, EntityId::Skeleton, EntityId::Spider, EntityId::Creeper},
         (worldSize + 3) / 4,
         &SpawnManagerBase::MobCounter},
        {{EntityId::Lion, EntityId::PolarBear, EntityId::GrizzlyBear},
         (worldSize + 3) / 4,
         &SpawnManagerBase::AggressiveAnimalCounter},
    };
    std::vector<Chunk*> columns = world.GetAllChunks();
    std::size_t next = 0;
    for (const Group& group : groups) {
        for (int i = 0; (creatures.*group.count)() < group.cap && i < 4 * group.cap; ++i) {
            Chunk& chunk = *columns[next++ % columns.size()];
            const int x = 8, z = 8;
            EntityData record;
            record.SetId(group.kinds[static_cast<std::size_t>(i) % group.kinds.size()]);
            record.SetPos({chunk.Origin().x + x, chunk.GetHeight(x, z) + 1, chunk.Origin().z + z});
            creatures.ObligateSpawn(chunk, record, false);
        }
    }
    for (int i = 0; i < 10; ++i) game.Step();
}

// Frames at 30 a second and ticks at 20: two frames in three carry a tick. The figure is the mean
// main-thread time of a frame that carries one (its tick and that frame's own work); the other frames'
// mean is reported beside it.
void Tick(benchmark::State& state) {
    const int distance = static_cast<int>(state.range(0));
    YardstickSeconds();  // measured before the game's workers start
    BenchGame game(distance, BenchGame::Display::None, false);
    const double loading = game.Enter();
    if (game.Player() == nullptr || !game.Player()->IsSpawned()) {
        state.SkipWithError("the world did not start");
        return;
    }
    game.Services()->StageEvents()->SetTime(13000);  // night, when every group may spawn
    game.Settle();
    FillCreatureCaps(game, distance);
    bool ticked = false;
    const engine::Connection hook =
        game.Services()->StageEvents()->OnTick.Subscribe([&](std::int64_t) { ticked = true; });
    double tickTotal = 0, plainTotal = 0;
    std::int64_t ticks = 0, plain = 0;
    std::vector<double> frames;
    for (auto _ : state) {
        ticked = false;
        const auto start = std::chrono::steady_clock::now();
        game.Engine().RunFrame();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game.Engine().Pace();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
        (ticked ? tickTotal : plainTotal) += seconds;
        ++(ticked ? ticks : plain);
    }
    std::sort(frames.begin(), frames.end());
    SpawnManagerBase& creatures = *game.Creatures();
    if (ticks > 0)
        state.counters["vs_yardstick"] = tickTotal / static_cast<double>(ticks) / YardstickSeconds();
    if (plain > 0) state.counters["frame_ms"] = 1000 * plainTotal / static_cast<double>(plain);
    if (!frames.empty()) state.counters["p99_ms"] = 1000 * frames[frames.size() * 99 / 100];
    state.counters["creatures"] = static_cast<double>(creatures.Entities().size());
    state.counters["columns"] = static_cast<double>(game.Services()->World()->GetAllChunks().size());
    state.counters["loading_s"] = loading;
    state.counters["resident_mb"] = ResidentMegabytes();
}
BENCHMARK(Tick)->Arg(13)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
}  // namespace vm::bench
