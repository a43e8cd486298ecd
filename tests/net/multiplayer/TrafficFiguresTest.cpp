// The figures of docs/performance.md for a host and its players: the bytes a second each player's
// device receives while the players stand, walk and dig, and the host's main-thread time per tick with
// one, four and eight players. A measurement, not a check: it lives in the tests' role program, out of
// the test runs, and scripts/bench runs it (`scripts/bench figures TrafficFigures`).

#include "gameplay/items/DataMapper.h"

#include "HostedWorld.h"
#include "Yardstick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vm {
namespace {

using Clock = std::chrono::steady_clock;

class TrafficFigures : public test::HostedWorld {
  protected:
    struct Counted {
        rpc::test::RawPlayer* raw;
        std::shared_ptr<std::atomic<std::int64_t>> bytes = std::make_shared<std::atomic<std::int64_t>>(0);
        std::vector<engine::Connection> hooks;
        glm::vec3 at{8.5f, 5.9f, 8.5f};
    };

    void Count(rpc::test::RawPlayer& raw) {
        Counted counted{&raw};
        for (ISocketClient* channel : {raw.rpc.get(), raw.chunk.get()})
            counted.hooks.push_back(channel->MessageReceived.Subscribe(
                [bytes = counted.bytes](const std::vector<std::uint8_t>& b) { *bytes += b.size(); }));
        counted.at = Player(raw.own.UserId)->Position();
        players.push_back(std::move(counted));
    }
    /// Runs the host for `seconds` of wall time; each frame `step` may move the players. The bytes a
    /// second each counted player received, and the host's main-thread milliseconds per tick.
    struct Window {
        std::vector<double> bytesPerSecond;
        double msPerTick = 0;
        double frameMs = 0;
        std::int64_t ticks = 0;
    };
    Window Measure(double seconds, const std::function<void(double)>& step = {}) {
        std::vector<std::int64_t> before;
        for (const Counted& c : players) before.push_back(*c.bytes);
        double hostSeconds = 0;
        const auto start = Clock::now();
        std::int64_t frames = 0;
        for (double t = 0; t < seconds;) {
            if (step) step(t);
            const auto frame = Clock::now();
            engine.RunFrame();
            hostSeconds += std::chrono::duration<double>(Clock::now() - frame).count();
            // The host's clock goes a frame at a time at its own frame rate: keep it to the wall's.
            engine.Pace();
            ++frames;
            std::this_thread::sleep_until(
                start + std::chrono::microseconds(frames * 1000000 / std::max(1, engine.TargetFrameRate())));
            a.Poll();
            b.Poll();
            for (rpc::test::RawPlayer* raw : more) raw->Poll();
            t = std::chrono::duration<double>(Clock::now() - start).count();
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        Window window;
        for (std::size_t i = 0; i < players.size(); ++i)
            window.bytesPerSecond.push_back(static_cast<double>(*players[i].bytes - before[i]) / wall);
        // The host ticks 20 times a second of its clock, which here keeps to the wall's while its frames
        // keep up.
        window.ticks = static_cast<std::int64_t>(wall * 20);
        window.msPerTick = hostSeconds * 1000.0 / (wall * 20);
        window.frameMs = hostSeconds * 1000.0 / static_cast<double>(frames);
        return window;
    }
    void Walk(Counted& c, double dt, float speed) {
        c.at.x += speed * static_cast<float>(dt);
        c.raw->Send("CmdUpdateTransform", {rpc::MakeArg(DataMapper::Convert(c.at)), rpc::MakeArg(90.0f),
                                           rpc::MakeArg(Vector3f{0, 0, 0})});
    }
    /// Waits until no player has been sent a column for two seconds (bounded).
    void WaitForQuiet() {
        auto lastChange = Clock::now();
        std::vector<std::size_t> records(players.size(), 0);
        Run(
            [&] {
                for (std::size_t i = 0; i < players.size(); ++i) {
                    if (players[i].raw->records.size() != records[i]) {
                        records[i] = players[i].raw->records.size();
                        lastChange = Clock::now();
                    }
                }
                return Clock::now() - lastChange > std::chrono::seconds(2);
            },
            std::chrono::seconds(90));
    }
    void Print(const char* what, const Window& w) {
        std::printf("%-40s", what);
        for (double b : w.bytesPerSecond) std::printf(" %9.0f B/s", b);
        std::printf("   host main thread %.3f ms/tick (%.3f ms a frame, %lld ticks)\n", w.msPerTick,
                    w.frameMs, static_cast<long long>(w.ticks));
        std::fflush(stdout);
        perTick.emplace_back(what, w.msPerTick);
    }

    std::vector<std::pair<std::string, double>> perTick;  // each window's main thread per tick, in ms
    std::vector<Counted> players;
    std::vector<std::unique_ptr<rpc::test::RawPlayer>> joined;
};

TEST_F(TrafficFigures, BytesToEachPlayerAndTheHostsTimePerTick) {
    // The benchmarks' yardstick over their own land, in this process as the case starts and as it ends;
    // each window's main thread per tick is given against the lesser of the two as well.
    auto yardstick = [] {
        const bench::GeneratedLand land;
        return bench::YardstickSecondsOver(land) * 1000;
    };
    const double firstYardstick = yardstick();
    std::printf("yardstick: %.3f ms\n", firstYardstick);
    Count(a);
    Count(b);
    WaitForQuiet();
    Print("two players standing", Measure(10));

    // The first walks east at a walking pace, a device's report each frame; the second stands.
    Print("one walks (4.3 blocks/s), one stands", Measure(10, [&, last = 0.0](double t) mutable {
              Walk(players[0], t - last, 4.3f);
              last = t;
          }));
    WaitForQuiet();
    // The first digs the ground ahead of it, four cells a second, as a player's taps do: a patch of
    // four by four cells a layer, three layers deep, which stays above the bedrock of the flat world.
    int dug = 0;
    const Vector3i feet = Player(kA)->CurrentPosWorld();
    std::vector<Vector3i> dugAt;
    Print("one digs 4 cells/s, one stands", Measure(10, [&](double t) {
              while (dug < static_cast<int>(t * 4)) {
                  NetDigData dig;
                  dig.WorldBlockPos =
                      Vector3i(feet.x + 1 + dug % 4, feet.y - 1 - dug / 16, feet.z - 2 + (dug / 4) % 4);
                  a.Send("CmdDig", {rpc::MakeArg(dig)});
                  dugAt.push_back(dig.WorldBlockPos);
                  ++dug;
              }
          }));
    WaitForQuiet();
    const auto carriedOut = std::count_if(dugAt.begin(), dugAt.end(), [&](const Vector3i& cell) {
        return ServiceLocator::Instance()->World()->GetBlock(cell).GetItemId() == ItemId::Air;
    });
    std::printf("digs sent: %d; the cell is air at %lld of them\n", dug, static_cast<long long>(carriedOut));

    // The host's time per tick with one, four and eight players, all walking.
    auto allWalk = [&] {
        return [&, last = 0.0](double t) mutable {
            for (Counted& c : players) Walk(c, t - last, 4.3f);
            last = t;
        };
    };
    b.rpc->Disconnect();
    players.pop_back();
    ASSERT_TRUE(Run([&] { return Host(kB) == nullptr; })) << "the host let the player who left go";
    Echo({&a});
    Print("1 player walking", Measure(10, allWalk()));
    std::int32_t network = 7400100;
    for (int total = 1; total < 8; ++total) {
        auto raw = std::make_unique<rpc::test::RawPlayer>(TransportLayerProviderType::Udp,
                                                          std::to_string(740100 + total));
        more.push_back(raw.get());
        Join(*raw, ++network, "P" + std::to_string(total));
        Count(*raw);
        joined.push_back(std::move(raw));
        if (total == 3) {
            WaitForQuiet();
            Print("4 players walking", Measure(10, allWalk()));
        }
    }
    WaitForQuiet();
    Print("8 players walking", Measure(10, allWalk()));
    const double lastYardstick = yardstick();
    const double least = std::min(firstYardstick, lastYardstick);
    std::printf("yardstick at the end: %.3f ms; main thread per tick against %.3f ms:\n", lastYardstick,
                least);
    for (const auto& [what, ms] : perTick) std::printf("  %-40s %.3f\n", what.c_str(), ms / least);
}

}  // namespace
}  // namespace vm
