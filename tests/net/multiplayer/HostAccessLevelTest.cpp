#include "core/services/ServiceLocator.h"
#include "persistence/SaveManager.h"
#include "players/model/PlayerStats.h"

#include "HostedWorld.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

/// A world handed to the host open to every player (as its world service hands one), made new or,
/// as after a host restart, loaded from the header stored on disk.
class HostAccessLevel : public test::HostedWorld, public ::testing::WithParamInterface<bool> {
  protected:
    HostAccessLevel() {
        accessLevel = WorldAccessLevel::BadWorld;
        storedWorld = GetParam();
    }
};

TEST_P(HostAccessLevel, TheWorldRunsAndIsToldToJoinersWithTheLevelItWasHandedAndBlowsBetweenPlayersHurtNot) {
    IServiceLocator* services = ServiceLocator::Instance();
    ASSERT_NE(services, nullptr);
    ASSERT_NE(services->SaveManager(), nullptr);
    EXPECT_EQ(services->GameData().WorldData.WorldAccessLevel, WorldAccessLevel::BadWorld);
    EXPECT_EQ(services->SaveManager()->Game().WorldData.WorldAccessLevel, WorldAccessLevel::BadWorld);
    for (rpc::test::RawPlayer* raw : {&a, &b}) {
        ASSERT_TRUE(Run([&] { return !test::CallsOf(*raw, "RpcConnectPlayer").empty(); }));
        const auto joined = test::CallsOf(*raw, "RpcConnectPlayer");
        const auto* record = rpc::ArgAs<NetLoadWorldData>(joined.back().args[0]);
        ASSERT_TRUE(record != nullptr && record->World);
        EXPECT_EQ(record->World->WorldAccessLevel, WorldAccessLevel::BadWorld) << raw->own.UserId;
    }
    KeepFromHealing(kB);
    const int full = Player(kB)->PlayerStats().Health();
    NetHitData blow;
    blow.PlayerId = kB;
    blow.Damage = 1;
    blow.Dir = {0, 0, 1};
    blow.ItemId = ItemId::Void;
    blow.DamageType = DamageType::ServerPlayer;
    a.Send("CmdHitPlayer", {rpc::MakeArg(blow)});
    // A fall after the blow shows that both have been handled.
    b.Send("CmdFallingDamage", {rpc::MakeArg(2.0f)});
    ASSERT_TRUE(Run([&] { return Player(kB)->PlayerStats().Health() < full; }));
    Echo({&a});  // and A's blow, sent before its echo
    EXPECT_EQ(Player(kB)->PlayerStats().Health(), full - 2);
}

INSTANTIATE_TEST_SUITE_P(MadeAndRestarted, HostAccessLevel, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Restarted" : "Made"; });

}  // namespace
}  // namespace vm
