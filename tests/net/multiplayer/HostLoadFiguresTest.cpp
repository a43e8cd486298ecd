// The figures of docs/performance.md for a host under load: eight players on generated land at render
// distance 9, standing, walking apart and digging. For each window: the ticks a second the host held,
// its main thread's time per tick, its resident memory and the bytes a second each player received; and
// how long the first columns took to reach a player who joined. A measurement, not a check: it lives in
// the tests' role program, out of the test runs, and scripts/bench runs it (`scripts/bench figures
// HostLoadFigures`).

#include "gameplay/items/DataMapper.h"

#include "HostedWorld.h"
#include "Yardstick.h"
#include "core/stage/StageEvents.h"
#include "engine/platform/Paths.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vm {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration span) {
    return std::chrono::duration<double>(span).count();
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Quantile(std::vector<double> samples, double share) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(share * samples.size()))];
}

class HostLoadFigures : public test::HostedWorld {
  protected:
    static constexpr int kPlayers = 8;
    static constexpr int kDistance = 9;

    HostLoadFigures() : HostedWorld(GameType::Creative) {
        landAssets = engine::ExecutableDirectory() / "assets";
        renderDistance = kDistance;
    }

    struct Counted {
        rpc::test::RawPlayer* raw;
        std::shared_ptr<std::atomic<std::int64_t>> bytes = std::make_shared<std::atomic<std::int64_t>>(0);
        std::shared_ptr<std::atomic<std::int64_t>> columns = std::make_shared<std::atomic<std::int64_t>>(0);
        std::vector<engine::Connection> hooks;
        glm::vec3 at{};
        glm::vec2 heading{};
    };

    /// Counts what reaches the player from now on.
    Counted Hook(rpc::test::RawPlayer& raw) {
        Counted counted{&raw};
        for (ISocketClient* channel : {raw.rpc.get(), raw.chunk.get()})
            counted.hooks.push_back(channel->MessageReceived.Subscribe(
                [bytes = counted.bytes](const std::vector<std::uint8_t>& b) { *bytes += b.size(); }));
        counted.hooks.push_back(raw.chunk->MessageReceived.Subscribe(
            [columns = counted.columns](const std::vector<std::uint8_t>&) { ++*columns; }));
        return counted;
    }
    /// A joined player among the counted ones, with the heading it walks away on.
    void Place(Counted counted, int index) {
        counted.at =
            Player(counted.raw->own.UserId)->Position() + glm::vec3(0, 24, 0);  // flying over the land
        const double angle = 2.0 * M_PI * index / kPlayers;
        counted.heading = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        players.push_back(std::move(counted));
    }
    void Count(rpc::test::RawPlayer& raw, int index) { Place(Hook(raw), index); }

    /// What the players' sockets keep is dropped as it comes: only the counts are wanted.
    void Forget() {
        for (Counted& c : players) {
            c.raw->packets.clear();
            c.raw->records.clear();
        }
    }

    struct Window {
        double ticksPerSecond = 0;
        double hostClockPerSecond = 0;  // the host's seconds a wall second
        double msPerTick = 0;
        double p99FrameMs = 0;
        double maxFrameMs = 0;
        double residentMb = 0;
        double minBytes = 0, maxBytes = 0, meanBytes = 0;
        double columnsPerSecond = 0;
    };

    /// One host frame: its clock goes on a thirtieth of a second and the frame waits for the wall's
    /// thirtieth, so that the host runs in real time and falls behind only when its frames take longer.
    /// The main thread's seconds for the frame.
    double Frame() {
        const auto frame = Clock::now();
        engine.RunFrame();
        const double spent = Seconds(Clock::now() - frame);
        engine.Pace();
        _due += 1.0 / std::max(1, engine.TargetFrameRate());
        const auto due =
            _paceStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_due));
        std::this_thread::sleep_until(due);
        if (Clock::now() > due + std::chrono::milliseconds(100)) {
            // A frame ran long: the host's clock lags the wall from here on, as its ticks would.
            _paceStart = Clock::now() -
                         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_due));
        }
        a.Poll();
        b.Poll();
        for (rpc::test::RawPlayer* raw : more) raw->Poll();
        Forget();
        return spent;
    }
    void StartPacing() {
        _paceStart = Clock::now();
        _due = 0;
    }

    /// Runs the host for `seconds` of wall time; each frame `step` may move the players.
    Window Measure(double seconds, const std::function<void(double)>& step = {}) {
        std::vector<std::int64_t> before, columnsBefore;
        for (const Counted& c : players) {
            before.push_back(*c.bytes);
            columnsBefore.push_back(*c.columns);
        }
        StageEvents& clock = *ServiceLocator::Instance()->StageEvents();
        const std::int64_t ticksBefore = clock.Time();
        const double hostBefore = engine.GetStage().Time().time;
        std::vector<double> frameMs;
        double hostSeconds = 0;
        StartPacing();
        const auto start = Clock::now();
        for (double t = 0; t < seconds; t = Seconds(Clock::now() - start)) {
            if (step) step(t);
            const double spent = Frame();
            hostSeconds += spent;
            frameMs.push_back(spent * 1000);
        }
        const double wall = Seconds(Clock::now() - start);
        const std::int64_t ticks = clock.Time() - ticksBefore;
        Window w;
        w.hostClockPerSecond = (engine.GetStage().Time().time - hostBefore) / wall;
        w.ticksPerSecond = static_cast<double>(ticks) / wall;
        w.msPerTick = ticks > 0 ? hostSeconds * 1000.0 / static_cast<double>(ticks) : 0;
        w.p99FrameMs = Quantile(frameMs, 0.99);
        w.maxFrameMs = *std::max_element(frameMs.begin(), frameMs.end());
        w.residentMb = ResidentMegabytes();
        w.minBytes = 1e18;
        double columns = 0;
        for (std::size_t i = 0; i < players.size(); ++i) {
            const double rate = static_cast<double>(*players[i].bytes - before[i]) / wall;
            w.minBytes = std::min(w.minBytes, rate);
            w.maxBytes = std::max(w.maxBytes, rate);
            w.meanBytes += rate / static_cast<double>(players.size());
            columns += static_cast<double>(*players[i].columns - columnsBefore[i]);
        }
        w.columnsPerSecond = columns / wall;
        return w;
    }

    void Walk(Counted& c, double dt, float speed) {
        c.at.x += c.heading.x * speed * static_cast<float>(dt);
        c.at.z += c.heading.y * speed * static_cast<float>(dt);
        const float yaw = std::atan2(c.heading.x, c.heading.y) * 57.2958f;
        c.raw->Send("CmdUpdateTransform", {rpc::MakeArg(DataMapper::Convert(c.at)), rpc::MakeArg(yaw),
                                           rpc::MakeArg(Vector3f{0, 0, 0})});
    }

    /// Host frames in real time until no player has been sent a column for two seconds (bounded); the
    /// seconds until the last one came.
    double WaitForQuiet(double limit = 180) {
        StartPacing();
        const auto start = Clock::now();
        auto lastChange = start;
        std::vector<std::int64_t> seen(players.size(), 0);
        while (Clock::now() - lastChange < std::chrono::seconds(2) && Seconds(Clock::now() - start) < limit) {
            Frame();
            for (std::size_t i = 0; i < players.size(); ++i) {
                if (*players[i].columns != seen[i]) {
                    seen[i] = *players[i].columns;
                    lastChange = Clock::now();
                }
            }
        }
        return Seconds(lastChange - start);
    }

    /// A player joins as a device does, and the host runs in real time until the player has its window
    /// of columns (bounded): the seconds from its first packet to its last column.
    double TimedJoin(rpc::test::RawPlayer& raw, std::int32_t networkId, const std::string& nickName,
                     int index) {
        Counted hooked = Hook(raw);
        const std::int64_t want = kDistance * kDistance + 1;  // and the channel's greeting
        const auto start = Clock::now();
        Join(raw, networkId, nickName);  // the handshake runs the host flat out until the player is ready
        Place(std::move(hooked), index);
        Counted& counted = players.back();
        StartPacing();
        while (*counted.columns < want && Seconds(Clock::now() - start) < 30) Frame();
        if (*counted.columns < want)
            std::printf("player %s had %lld of its %d columns after 30 s\n", raw.own.UserId.c_str(),
                        static_cast<long long>(*counted.columns - 1), kDistance * kDistance);
        return Seconds(Clock::now() - start);
    }

    void Print(const char* what, const Window& w) {
        std::printf(
            "%-34s %5.2f ticks/s (host clock %.2f s/s)  main thread %.3f ms/tick (frames: p99 %.2f ms, "
            "longest %.1f ms)  resident "
            "%.0f MB  to each player %.0f B/s (least %.0f, most %.0f)  columns sent %.1f/s\n",
            what, w.ticksPerSecond, w.hostClockPerSecond, w.msPerTick, w.p99FrameMs, w.maxFrameMs,
            w.residentMb, w.meanBytes, w.minBytes, w.maxBytes, w.columnsPerSecond);
        std::fflush(stdout);
        perTick.emplace_back(what, w.msPerTick);
    }

    std::vector<std::pair<std::string, double>> perTick;  // each window's main thread per tick, in ms

    std::vector<Counted> players;
    std::vector<std::unique_ptr<rpc::test::RawPlayer>> joined;
    Clock::time_point _paceStart = Clock::now();
    double _due = 0;  // wall seconds from the start of pacing to the next frame
};

TEST_F(HostLoadFigures, EightPlayersApartAtRenderDistanceNine) {
    // The benchmarks' yardstick over their own land, in this process as the case starts and as it ends (the
    // lesser counts: the machine's other work only adds to it); the land is let go each time, so that the
    // resident memory below is the host's.
    auto yardstick = [] {
        const bench::GeneratedLand land;
        return bench::YardstickSecondsOver(land) * 1000;
    };
    const double firstYardstick = yardstick();
    std::printf("yardstick: %.3f ms\n", firstYardstick);
    const int window = kDistance * kDistance;
    std::printf("one column a tick for a player's %d columns: %.2f s\n", window, window * 0.05);
    Count(a, 0);
    Count(b, 1);
    std::printf("the first two players' columns arrived in %.2f s\n", WaitForQuiet());
    std::int32_t network = 7400200;
    for (int n = 2; n < kPlayers; ++n) {
        auto raw = std::make_unique<rpc::test::RawPlayer>(TransportLayerProviderType::Udp,
                                                          std::to_string(740200 + n));
        more.push_back(raw.get());
        const double seconds = TimedJoin(*raw, ++network, "P" + std::to_string(n), n);
        std::printf("player %d joined beside %d others: its %d columns in %.2f s, %.2f times one a tick\n",
                    n + 1, n, kDistance * kDistance, seconds, seconds / (kDistance * kDistance * 0.05));
        joined.push_back(std::move(raw));
    }
    WaitForQuiet();
    Print("8 players standing", Measure(20));

    // Each walks away from the others along its own heading at a walking pace, a report each frame.
    Print("8 players walking apart (4.3 b/s)", Measure(20, [&, last = 0.0](double t) mutable {
              for (Counted& c : players) Walk(c, t - last, 4.3f);
              last = t;
          }));
    float apart = 0;
    for (const Counted& c : players) {
        const glm::vec3 host = Player(c.raw->own.UserId)->Position();
        apart = std::max(apart, glm::length(glm::vec2(host.x - players[0].at.x, host.z - players[0].at.z)));
    }
    std::printf("farthest from the first player, as the host has them: %.0f blocks\n", apart);
    std::printf("the walk's last columns arrived %.2f s after it\n", WaitForQuiet());
    Print("8 players standing apart", Measure(20));

    // Each digs the ground below it, four cells a second, as a creative player's taps do.
    std::map<std::pair<int, int>, int> firstTop;  // each cell dug at, with its ground before
    int sent = 0;
    Print("8 players digging 4 cells/s each", Measure(20, [&](double t) {
              while (sent < static_cast<int>(t * 4)) {
                  for (Counted& c : players) {
                      const Vector3i feet = Player(c.raw->own.UserId)->CurrentPosWorld();
                      const int x = feet.x + 2 + sent % 4;
                      const int z = feet.z + (sent / 4) % 4;
                      World* world = ServiceLocator::Instance()->World();
                      const int top = world->GetChunk(x & ~15, z & ~15)
                                          ? world->GetChunk(x & ~15, z & ~15)->GetHeight(x & 15, z & 15)
                                          : 60;
                      NetDigData dig;
                      dig.WorldBlockPos = Vector3i(x, top, z);
                      c.raw->Send("CmdDig", {rpc::MakeArg(dig)});
                      firstTop.emplace(std::make_pair(x, z), top);
                  }
                  ++sent;
              }
          }));
    StartPacing();
    for (int i = 0; i < 30; ++i) Frame();
    int lowered = 0;
    for (const auto& [cell, top] : firstTop) {
        const Chunk* chunk =
            ServiceLocator::Instance()->World()->GetChunk(cell.first & ~15, cell.second & ~15);
        if (chunk != nullptr && chunk->GetHeight(cell.first & 15, cell.second & 15) < top) ++lowered;
    }
    std::printf("digs sent: %d by each player, at %zu places; the ground is lower at %d of them\n", sent,
                firstTop.size(), lowered);
    const double lastYardstick = yardstick();
    const double least = std::min(firstYardstick, lastYardstick);
    std::printf("yardstick at the end: %.3f ms; main thread per tick against %.3f ms:\n", lastYardstick,
                least);
    for (const auto& [what, ms] : perTick) std::printf("  %-34s %.3f\n", what.c_str(), ms / least);
}

}  // namespace
}  // namespace vm
