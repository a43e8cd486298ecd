#include "net/multiplayer/WorldEventMessages.h"

#include "core/settings/GameSettings.h"
#include "environment/weather/WeatherController.h"
#include "simulation/explosions/ExplosionController.h"
#include "simulation/explosions/ExplosionManager.h"
#include "world/World.h"

#include "HostedWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace {

/// A host whose device runs weather (it exists only on a device of high performance).
class WorldEventsLoopback : public test::HostedWorld {
  protected:
    void BeforeWorld() override {
        ServiceLocator::Instance()->GameSettings()->SetPerformance(DevicePerformance::High);
    }
    static WeatherController& Weather() { return *ServiceLocator::Instance()->WeatherController(); }
    /// The calls of a name a device heard, by the copy they were for.
    static std::vector<std::string> Targets(const rpc::test::RawPlayer& raw, std::string_view name) {
        std::vector<std::string> targets;
        for (const test::HostCall& call : test::CallsOf(raw, name)) targets.push_back(call.target);
        return targets;
    }
};

TEST_F(WorldEventsLoopback, WeatherAndItsStrikesReachEachDeviceThroughEveryPlayerAndAnAskerAloneIsAnswered) {
    // Waits on the world's build and on round trips: the host's clock follows the wall meanwhile, or a
    // slowed machine's wait would pass for minutes of players standing still, and sends them away.
    ASSERT_TRUE(Run([] { return Weather().IsStarted(); }, std::chrono::seconds(60), HostClock::Wall));
    // The device asks before any weather: the answer goes through the asker's copy only.
    a.Send("CmdWeatherStatus", {});
    ASSERT_TRUE(Run(
        [&] {
            return !test::CallsOf(a, "RpcEnableWeather").empty() &&
                   !test::CallsOf(b, "RpcEnableWeather").empty();
        },
        std::chrono::seconds(60), HostClock::Wall));
    auto answer = test::CallsOf(b, "RpcEnableWeather");
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].target, kA);
    EXPECT_FALSE(*rpc::ArgAs<bool>(answer[0].args[0]));
    a.packets.clear();
    b.packets.clear();

    // The window opens: one call through each player, so each device acts on its own once.
    const std::int64_t start = Weather().Data().TimeWhenStartWeatherEvent;
    const std::int64_t end = Weather().Data().TimeWhenEndWeatherEvent;
    Weather().OnTick(start);
    ASSERT_EQ(Weather().WeatherType(), WeatherType::Automatic);
    // Each device's batch comes on its own: both are waited for.
    ASSERT_TRUE(Run([&] {
        return test::CallsOf(a, "RpcEnableWeather").size() == 2 &&
               test::CallsOf(b, "RpcEnableWeather").size() == 2;
    }));
    for (const rpc::test::RawPlayer* raw : {&a, &b}) {
        EXPECT_EQ(Targets(*raw, "RpcEnableWeather"), (std::vector<std::string>{kA, kB}));
        for (const auto& call : test::CallsOf(*raw, "RpcEnableWeather"))
            EXPECT_TRUE(*rpc::ArgAs<bool>(call.args[0]));
    }
    // A strike falls on a cell of the land, told through each player as a strike at a block.
    const std::int64_t strike =
        (start / WeatherController::kLightningFrequency + 1) * WeatherController::kLightningFrequency;
    ASSERT_LT(strike, end);
    Weather().OnTick(strike);
    // (The host's own clock may strike too while it rains.)
    ASSERT_TRUE(Run([&] { return test::CallsOf(a, "RpcShowLighting").size() >= 2; }));
    const auto strikes = test::CallsOf(a, "RpcShowLighting");
    EXPECT_EQ(strikes[0].target, kA);
    EXPECT_EQ(strikes[1].target, kB);
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(strikes[0].args[0]),
              static_cast<std::int32_t>(LightningType::LinkToBlock));
    EXPECT_EQ(*rpc::ArgAs<Vector3i>(strikes[0].args[1]), *rpc::ArgAs<Vector3i>(strikes[1].args[1]));

    // A player who asks during the rain hears that it rains.
    b.Send("CmdWeatherStatus", {});
    ASSERT_TRUE(Run([&] { return test::CallsOf(a, "RpcEnableWeather").size() == 3; }));
    EXPECT_EQ(test::CallsOf(a, "RpcEnableWeather")[2].target, kB);
    EXPECT_TRUE(*rpc::ArgAs<bool>(test::CallsOf(a, "RpcEnableWeather")[2].args[0]));

    // The window closes: every device hears it once more.
    Weather().OnTick(end);
    ASSERT_TRUE(Run([&] { return test::CallsOf(a, "RpcEnableWeather").size() == 5; }));
    EXPECT_FALSE(*rpc::ArgAs<bool>(test::CallsOf(a, "RpcEnableWeather")[4].args[0]));
}

TEST_F(WorldEventsLoopback, AnExplosionOnTheHostIsPlayedOnEveryDeviceOnce) {
    const glm::vec3 at(8.5f, 4.5f, 8.5f);
    // A blast in a column not yet loaded does nothing at all.
    ASSERT_TRUE(Run([] { return ServiceLocator::Instance()->World()->GetChunk(8, 8) != nullptr; }));
    ServiceLocator::Instance()->ExplosionManager()->ActivateController().Explosion(at, 4.0f, false, nullptr);
    ASSERT_TRUE(Run([&] {
        return !test::CallsOf(a, "RpcExplosion").empty() && !test::CallsOf(b, "RpcExplosion").empty();
    }));
    Echo();
    for (const rpc::test::RawPlayer* raw : {&a, &b}) {
        const auto blasts = test::CallsOf(*raw, "RpcExplosion");
        ASSERT_EQ(blasts.size(), 1u) << "through the first player only";
        EXPECT_EQ(blasts[0].target, kA);
        const auto* blast = rpc::ArgAs<ExplosionData>(blasts[0].args[0]);
        ASSERT_NE(blast, nullptr);
        EXPECT_EQ(blast->ExplosionPosition, Vector3f(at.x, at.y, at.z));
        EXPECT_FLOAT_EQ(blast->ExplosionPower, 4.0f);
    }
}

TEST_F(WorldEventsLoopback, ANewNicknameIsCutAndPassedToEveryDeviceWhileTheHostsPlayerKeepsItsName) {
    const std::string face = "\xF0\x9F\x98\x80";
    const std::string asked = "<color=red>" + std::string(88, 'n') + face + "tail";  // 99 units, then two
    a.Send("CmdChangeNickName", {rpc::MakeArg(asked)});
    ASSERT_TRUE(Run([&] {
        return !test::CallsOf(a, "RpcChangeNickName").empty() &&
               !test::CallsOf(b, "RpcChangeNickName").empty();
    }));
    const std::string kept = "<color=red>" + std::string(88, 'n');
    for (const rpc::test::RawPlayer* raw : {&a, &b}) {
        const auto renames = test::CallsOf(*raw, "RpcChangeNickName");
        ASSERT_EQ(renames.size(), 1u);
        EXPECT_EQ(renames[0].target, kA);
        EXPECT_EQ(*rpc::ArgAs<std::string>(renames[0].args[0]), kept);
    }
    EXPECT_EQ(Host(kA)->NetWorldData().Settings.NickName, kept) << "what later joiners are told";
    EXPECT_EQ(Player(kA)->Nickname(), "Ann") << "the host's own simulation keeps the name it joined with";
    EXPECT_EQ(Host(kB)->NetWorldData().Settings.NickName, "Bo");
    // Another player cannot rename this one through its copy.
    b.Send("CmdChangeNickName", {rpc::MakeArg(std::string("Forged"))}, kA);
    Echo();
    EXPECT_EQ(Host(kA)->NetWorldData().Settings.NickName, kept);
    EXPECT_EQ(test::CallsOf(a, "RpcChangeNickName").size(), 1u);
}

}  // namespace
}  // namespace vm
