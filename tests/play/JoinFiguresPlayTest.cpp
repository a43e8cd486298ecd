// How long a player's game shows its loading screen when it joins a host at render distance 9, against
// what its window of columns needs at one a tick. A measurement that reports what it saw, kept out of
// the suites in the tests' role program: scripts/bench runs it (`scripts/bench figures JoinFigures`).
#include "play/ChildGame.h"
#include "play/LanGames.h"
#include "play/PlayDriver.h"
#include "support/WaitFor.h"

#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace play {
namespace {

constexpr int kRenderDistance = 9;
/// The window of columns the loading screen waits for, and the time it needs at one column a tick.
constexpr int kColumns = kRenderDistance * kRenderDistance;
constexpr double kOneATick = kColumns * 0.05;

/// What a join showed: the wall seconds from the tap that entered the world to the last frame that still
/// showed the loading screen, and the columns the game held at the first frame without it.
struct Join {
    double seconds = -1;
    std::size_t columns = 0;
};

/// Steps in real time from a tap that enters a world until the player stands in it (seconds stay -1
/// when it never does).
Join MeasureJoin(PlayDriver& driver) {
    const auto start = std::chrono::steady_clock::now();
    Join join;
    double shown = -1;
    bool seen = false;
    bool closed = false;
    const bool stands = WaitInRealTime(
        driver,
        [&] {
            const bool showing = driver.WidgetCenter("LoadingScreen").has_value();
            if (showing || !seen)
                shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (seen && !showing && !closed) {
                closed = true;
                if (vm::World* world = LiveWorld()) join.columns = world->GetAllChunks().size();
            }
            seen = seen || showing;
            return StandsInTheWorld(driver);
        },
        std::chrono::seconds(240));
    if (stands && seen) join.seconds = shown;
    return join;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

/// Waits until the host has said `what` `times` times; false after a minute.
bool WaitForCount(const ChildGame& host, const std::string& what, std::size_t times) {
    return vm::test::WaitFor([&] { return Count(host.Output(), what) >= times; }, std::chrono::minutes(1),
                             std::chrono::milliseconds(100));
}

void Report(const std::string& what, const Join& join) {
    std::printf("%s: loading screen %.2f s, %.2f times %d columns at one a tick (%.2f s); %zu columns held\n",
                what.c_str(), join.seconds, join.seconds / kOneATick, kColumns, kOneATick, join.columns);
}

TEST(JoinFigures, LoadingScreenAtRenderDistanceNineAgainstOneColumnATick) {
    KeptFolder hostData;
    KeptFolder playerData;
    const LanPorts ports;
    std::unique_ptr<ChildGame> host = StartLanHost(ports, hostData.Path());
    ASSERT_TRUE(host);
    std::vector<Join> joins;
    std::string id;
    {
        // A new world, made on the host as the player asks for it: the host generates the columns too.
        vm::NetworkServiceLocator::ResetForTest();
        PlayDriver driver(playerData.Path(), PlayerOptions(ports));
        id = vm::NetworkServiceLocator::I().OwnPlayerId();
        vm::ServiceLocator::Instance()->GameSettings()->SetRenderDistanceUI(kRenderDistance);
        OpenHostWorlds(driver);
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("NewWorldButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("NewWorldButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("CreateButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("AdditionalSettings"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("SeedField").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("SeedField"));
        driver.Type("20240611");
        ASSERT_TRUE(driver.TapWidget("CreateButton"));
        const Join made = MeasureJoin(driver);
        ASSERT_GT(made.seconds, 0) << host->Output();
        Report("a new world", made);
    }
    // The player closes its game and joins again, in a game started afresh: the host has the land.
    for (int visit = 1; visit <= 3; ++visit) {
        const std::string left = "Player " + id + " disconnected";
        ASSERT_TRUE(WaitForCount(*host, left, static_cast<std::size_t>(visit))) << host->Output();
        vm::NetworkServiceLocator::ResetForTest();
        PlayDriver driver(playerData.Path(), PlayerOptions(ports));
        ASSERT_EQ(vm::ServiceLocator::Instance()->GameSettings()->RenderDistanceUI(), kRenderDistance);
        OpenHostWorlds(driver);
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.WidgetCenter("WorldName").has_value(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(driver.TapWidget("WorldName"));
        const Join joined = MeasureJoin(driver);
        ASSERT_GT(joined.seconds, 0) << host->Output();
        Report("join " + std::to_string(visit), joined);
        joins.push_back(joined);
        if (visit == 3) driver.Screenshot("join-figures-joined");
    }
    std::sort(joins.begin(), joins.end(), [](const Join& a, const Join& b) { return a.seconds < b.seconds; });
    Report("joins, the median", joins[joins.size() / 2]);
    host->Terminate();
    EXPECT_EQ(host->Wait(), 0) << host->Output();
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace play
