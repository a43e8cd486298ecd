/*
 * Checks how the host's game tick and clock reach a client and what the host sends at each
 * collection. The first test joins a client to a host over loopback, stepping both stages by hand,
 * and follows the replica from its arrival to its removal. The second needs no client: it collects
 * the host object's changed data directly and reads which fields were marked. Both sides share one
 * service locator in this process, so the fixture resets it around each test.
 */
#include "net/multiplayer/TickNetworkBehaviour.h"

#include "core/stage/StageEvents.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/rpc/RpcTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vm {
namespace TickNetworkBehaviourCases {
namespace {

/// A network manager with the game's replicated classes and the tests' player class.
class GameClassesManager : public rpc::OrvikNetworkManager {
  public:
    bool IsPlayerTypeInstalled() const override { return true; }

  protected:
    rpc::OrvikNetworkBehaviour* AddPlayer(engine::SceneObject& object) override {
        return &object.AddComponent<rpc::test::TestPlayer>();
    }
    rpc::OrvikNetworkBehaviour* AddServerBehaviour(engine::SceneObject& object) override {
        // The tests' player class stands in here because the tick object under test is spawned
        // separately, through the manager.
        return &object.AddComponent<rpc::test::TestPlayer>();
    }
    std::span<const rpc::SpawnableType> SpawnableTypes() const override {
        // Host and client both use the game's own list of spawnable classes, so the tick object is
        // replicated as the game's class and not as one of the tests'.
        return VMarkNetworkManager::GameSpawnableTypes();
    }
};

struct GameSide {
    engine::Stage stage;
    GameClassesManager* manager = &stage.CreateObject("NetworkManager").AddComponent<GameClassesManager>();
    std::uint64_t frame = 0;

    ~GameSide() { stage.Shutdown(); }
    // `frame` is raised before the time is computed from it, so frame 1 runs at 0.005 seconds and
    // frame 200 at one second.
    void Frame() { stage.RunFrame({++frame, 0.005f, frame * 0.005}); }
    TickNetworkBehaviour* Tick() const { return stage.FindByType<TickNetworkBehaviour>(); }
};

class ServerTickTest : public ::testing::Test {
  protected:
    ServerTickTest() { NetworkServiceLocator::ResetForTest(); }
    ~ServerTickTest() override { NetworkServiceLocator::ResetForTest(); }

    bool RunUntil(const std::function<bool()>& condition, std::vector<GameSide*> sides) {
        return vm::test::WaitFor(
            [&] {
                for (auto* side : sides) side->Frame();
                return condition();
            },
            std::chrono::seconds(20), std::chrono::milliseconds(1));
    }
};

TEST_F(ServerTickTest, AJoinedClientHoldsTheHostsTickAndClockAndCorrectsItsOwnToIt) {
    GameSide host;
    host.manager->SetConnectionSettings("127.0.0.1", {0, 0});
    host.manager->StartServer();
    auto* served = host.manager->Spawn<TickNetworkBehaviour>();
    ASSERT_NE(served, nullptr);
    // Set before the client exists, so the client has to receive the current value on joining and
    // not only later changes.
    served->SetTick(5300);
    host.Frame();
    // The locator's entry is the host's object for now; once the client has its replica, the same
    // entry changes to that.
    EXPECT_EQ(NetworkServiceLocator::I().ServerTick(), served);

    GameSide client;
    auto* server = dynamic_cast<rpc::RpcServer*>(host.manager->ServerRpc());
    client.manager->SetConnectionSettings("127.0.0.1", {server->CommandPort(), server->ChunkPort()});
    client.manager->StartClient("400400");
    // The null check comes first because the client has no tick object until the replica arrives.
    ASSERT_TRUE(RunUntil([&] { return client.Tick() && client.Tick()->Tick() == 5300; }, {&host, &client}));
    TickNetworkBehaviour* replica = client.Tick();
    EXPECT_FALSE(replica->IsServer());
    EXPECT_EQ(replica->NetworkId(), served->NetworkId());
    // The clock is the host's at the last collection: a moment ago.
    const std::int64_t lag = TickNetworkBehaviour::UtcTicksNow() - replica->Timestamp();
    // Both clocks are read in one process, the replica's value before the present one, so the
    // difference is not expected to be negative.
    EXPECT_GE(lag, 0);
    // A second is 10,000,000 of these units, so the limit is 100,000,000.
    EXPECT_LT(lag, 10LL * 10000000) << "within ten seconds";

    // The replica is the game's tick now; a client 300 ticks behind takes the host's and goes on from it.
    ASSERT_TRUE(RunUntil([&] { return NetworkServiceLocator::I().ServerTick() == replica; }, {&client}));
    EXPECT_EQ(NetworkServiceLocator::I().HostTick(), 5300);
    // A client at 5000 is moved to the host's 5300, and its next step gives 5301.
    EXPECT_EQ(StageEvents::CorrectTick(5000, *NetworkServiceLocator::I().HostTick()) + 1, 5301);

    // The host's tick moves on; the replica follows every collection.
    served->SetTick(5310);
    ASSERT_TRUE(RunUntil([&] { return replica->Tick() == 5310; }, {&host, &client}));
    // The tick stays at 5310 from here on, so only the clock can satisfy the next wait.
    const std::int64_t before = replica->Timestamp();
    ASSERT_TRUE(RunUntil([&] { return replica->Timestamp() > before; }, {&host, &client}))
        << "the clock goes with every collection, ticked or not";
    EXPECT_EQ(replica->Tick(), 5310);

    // Gone on the host, gone on the client.
    host.manager->DestroySpawnableObject(*served);
    // From here `served` and `replica` are not used again, since the objects behind them are gone.
    ASSERT_TRUE(RunUntil([&] { return client.Tick() == nullptr; }, {&host, &client}));
    EXPECT_EQ(NetworkServiceLocator::I().ServerTick(), nullptr);
    // With no tick object registered the host's tick is an empty optional, not the last value,
    // 5310.
    EXPECT_EQ(NetworkServiceLocator::I().HostTick(), std::nullopt);
}

TEST_F(ServerTickTest, TheHostSendsItsClockEveryCollectionAndItsTickOnlyWhenItMoved) {
    GameSide host;
    host.manager->SetConnectionSettings("127.0.0.1", {0, 0});
    host.manager->StartServer();
    auto* tick = host.manager->Spawn<TickNetworkBehaviour>();
    ASSERT_NE(tick, nullptr);
    auto mask = [&] {
        // Each collection uses up the pending changes, so the order of the calls below matters.
        // The first block holds a bit mask of the fields sent: 1 for the tick, 2 for the clock. No
        // data at all reads as 0.
        auto blocks = rpc::test::CollectDirtyData(*tick);
        return blocks ? std::get<std::int32_t>(rpc::CustomSerializer::Deserialize((*blocks)[0])) : 0;
    };
    EXPECT_EQ(mask(), 3) << "the first collection sends both";
    EXPECT_EQ(mask(), 2) << "between two ticks only the clock";
    tick->SetTick(41);
    // 1 for the moved tick plus 2 for the clock.
    EXPECT_EQ(mask(), 3);

    // The host's clock is read live and cannot be set.
    tick->SetTimestamp(7);
    const std::int64_t first = tick->Timestamp();
    EXPECT_GT(first, 7);
    const std::int64_t now = TickNetworkBehaviour::UtcTicksNow();
    EXPECT_LE(first, now);
    // `now` was read between two readings of the tick object's clock, so first <= now <= second
    // holds only if each reading is taken afresh.
    EXPECT_GE(tick->Timestamp(), now);

    // A single-player tick is no replica: it keeps what it is given and nothing advances it.
    engine::Stage local;
    // Added straight to a stage, without a network manager, so it has no host role and
    // SetTimestamp takes effect, unlike on the spawned object above.
    auto& plain = local.CreateObject("TickNetworkBehaviour").AddComponent<TickNetworkBehaviour>();
    EXPECT_EQ(plain.Tick(), 0);
    EXPECT_EQ(plain.Timestamp(), 0);
    plain.SetTimestamp(99);
    EXPECT_EQ(plain.Timestamp(), 99);
    // This bare stage has no GameSide destructor to shut it down, so the test does it.
    local.Shutdown();
}

}  // namespace
}  // namespace TickNetworkBehaviourCases
}  // namespace vm
