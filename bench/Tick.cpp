// The main thread's share of the running game: the real application with no window (no drawing), a
// fresh world at a render distance, creatures topped up to their world caps, as ratios to the yardstick.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GeneratedLand.h"
#include "app/Application.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "players/LocalPlayer.h"
#include "world/World.h"

namespace vm::bench {
namespace {

/// Resident memory of this process in megabytes.
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

/// The game with no window on a temporary data folder, driven frame by frame on the manual clock.
class HeadlessGame {
  public:
    explicit HeadlessGame(int renderDistance) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellmark-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) _folder = pattern;
        app::Options options;
        options.dataDir = _folder;
        _app = std::make_unique<app::Application>(options, engine::Backends::Null());
        _app->GetEngine().GetSettings()->SetInt(GameSettings::RENDER_DISTANCE, renderDistance);
        _app->Start();
        Step();
    }
    ~HeadlessGame() {
        _app.reset();
        std::error_code ignored;
        if (!_folder.empty()) std::filesystem::remove_all(_folder, ignored);
    }

    void Step() {
        _app->GetEngine().RunFrame();
        _app->GetEngine().Pace();
    }
    /// Enters the world; the wall seconds until the player stands in it (what the loading screen lasts).
    double Enter() {
        const auto start = std::chrono::steady_clock::now();
        _app->EnterWorld();
        while (std::chrono::steady_clock::now() - start < std::chrono::minutes(5)) {
            if (LocalPlayer* player = Player();
                player && player->IsSpawned() && Creatures() && Creatures()->IsActive())
                break;
            Step();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    /// Steps until the loaded columns stop changing for two seconds of wall time: the start area's
    /// streaming, lighting and meshing are done.
    void Settle() {
        std::size_t last = 0;
        auto since = std::chrono::steady_clock::now();
        const auto start = since;
        while (std::chrono::steady_clock::now() - start < std::chrono::minutes(5)) {
            Step();
            const std::size_t now = Services()->World()->GetAllChunks().size();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(2)) {
                return;
            }
        }
    }

    ServiceLocatorInstance* Services() const { return ServiceLocator::Instance(); }
    SpawnManagerBase* Creatures() const { return Services() ? Services()->SpawnManager() : nullptr; }
    LocalPlayer* Player() const { return _app->GetStage().FindByType<LocalPlayer>(); }
    engine::Engine& Engine() { return _app->GetEngine(); }

  private:
    std::filesystem::path _folder;
    std::unique_ptr<app::Application> _app;
};

/// Spawns creatures on the loaded columns round the player until every group is at its world cap.
void FillCreatureCaps(HeadlessGame& game, int worldSize) {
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
    HeadlessGame game(distance);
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
