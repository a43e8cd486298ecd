#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/rpc/RpcTestSupport.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace vm {
namespace {

using rpc::test::Calls;
using rpc::test::RawPlayer;

/// A network manager with the game's networked player and replicated classes.
class GamePlayersManager : public rpc::OrvikNetworkManager {
  public:
    bool IsPlayerTypeInstalled() const override { return true; }

  protected:
    rpc::OrvikNetworkBehaviour* AddPlayer(engine::SceneObject& object) override {
        return &object.AddComponent<PlayerNetworkBehaviour>();
    }
    rpc::OrvikNetworkBehaviour* AddServerBehaviour(engine::SceneObject& object) override {
        return &object.AddComponent<rpc::test::TestPlayer>();
    }
    std::span<const rpc::SpawnableType> SpawnableTypes() const override {
        return VMarkNetworkManager::GameSpawnableTypes();
    }
};

struct GameSide {
    engine::Stage stage;
    GamePlayersManager* manager = &stage.CreateObject("NetworkManager").AddComponent<GamePlayersManager>();
    std::uint64_t frame = 0;

    ~GameSide() { stage.Shutdown(); }
    void Frame() { stage.RunFrame({++frame, 0.005f, frame * 0.005}); }
    /// This side's copy of the player `userId`.
    PlayerNetworkBehaviour* Copy(const std::string& userId) const {
        for (auto* copy : stage.FindAllByType<PlayerNetworkBehaviour>())
            if (copy->Connection().UserId == userId) return copy;
        return nullptr;
    }
};

class PlayerMotionTest : public ::testing::Test {
  protected:
    PlayerMotionTest() { NetworkServiceLocator::ResetForTest(); }
    ~PlayerMotionTest() override { NetworkServiceLocator::ResetForTest(); }

    void SetUp() override {
        host.manager->SetConnectionSettings("127.0.0.1", {0, 0});
        host.manager->StartServer();
        for (const auto& [side, id] : {std::pair<GameSide*, const char*>{&a, "610001"}, {&b, "610002"}}) {
            side->manager->SetConnectionSettings("127.0.0.1", {Server().CommandPort(), Server().ChunkPort()});
            side->manager->StartClient(id);
        }
        watcher.Connect(Server());
        ASSERT_TRUE(RunUntil([&] { return watcher.Greeted(); }));
        watcher.SendHandshake(watcher.own, 6100003);
        // Everyone holds a copy of everyone.
        ASSERT_TRUE(RunUntil([&] {
            return a.Copy("610001") && a.Copy("610002") && b.Copy("610001") && b.Copy("610002") &&
                   host.Copy("610001") && host.Copy("610002") && Server().LinkedClients().size() == 3;
        }));
        ASSERT_TRUE(a.Copy("610001")->IsLocalPlayer());
    }

    rpc::RpcServer& Server() const { return *dynamic_cast<rpc::RpcServer*>(host.manager->ServerRpc()); }
    bool RunUntil(const std::function<bool()>& condition,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return vm::test::WaitFor(
            [&] {
                host.Frame();
                a.Frame();
                b.Frame();
                watcher.Poll();
                return condition();
            },
            limit, std::chrono::milliseconds(1));
    }

    GameSide host, a, b;
    RawPlayer watcher{TransportLayerProviderType::Udp, "610003"};
};

TEST_F(PlayerMotionTest, APlayersPlaceGoesThroughTheHostToEveryOtherCopyTheNewestOfEachBatchOnly) {
    PlayerNetworkBehaviour* own = a.Copy("610001");
    auto send = [&](float x, float yaw) {
        own->SendUnreliableMessage("CmdUpdateTransform", rpc::NetworkTarget::Server, Priority::High,
                                   {Vector3f{x, 70, 5}, yaw, Vector3f{0, 0, 0}});
    };
    // Three frames' worth within one batch.
    watcher.packets.clear();
    send(10, 30);
    send(11, 60);
    send(12, 90);
    PlayerNetworkBehaviour* seenByB = b.Copy("610001");
    ASSERT_TRUE(RunUntil([&] { return seenByB->NetReceived() && seenByB->NetPosition().x == 12; }));
    // The host's copy stands there, and the other device's copy with it, turned to the heading.
    PlayerNetworkBehaviour* onHost = host.Copy("610001");
    EXPECT_EQ(onHost->Object().GetTransform().Position(), glm::vec3(12, 70, 5));
    ASSERT_TRUE(RunUntil([&] {
        const engine::Transform& shown = seenByB->Object().GetTransform();
        return shown.Position() == glm::vec3(12, 70, 5) && std::abs(shown.EulerAngles().y - 90) < 1e-3f;
    })) << "B's copy stands where the newest word put it, turned to its heading";
    // The other player's place, sent once the watcher has heard the newest of A's, goes out in a later
    // batch: once A and the watcher have it, every relay of A's three places has reached them.
    const auto relayedOf = [&](const char* id) {
        std::vector<std::vector<rpc::NetArg>> found;
        for (rpc::test::HostCall& call : rpc::test::CallsOf(watcher, "RpcUpdateTransform"))
            if (call.target == id) found.push_back(std::move(call.args));
        return found;
    };
    ASSERT_TRUE(RunUntil([&] {
        const auto ofA = relayedOf("610001");
        return !ofA.empty() && std::get<Vector3f>(ofA.back()[0]).x == 12;
    }));
    b.Copy("610002")->SendUnreliableMessage("CmdUpdateTransform", rpc::NetworkTarget::Server, Priority::High,
                                            {Vector3f{20, 70, 5}, 0.0f, Vector3f{0, 0, 0}});
    ASSERT_TRUE(RunUntil([&] {
        const PlayerNetworkBehaviour* bOnA = a.Copy("610002");
        return bOnA->NetReceived() && bOnA->NetPosition().x == 20 && !relayedOf("610002").empty();
    }));
    const auto relayed = relayedOf("610001");
    ASSERT_FALSE(relayed.empty());
    EXPECT_LE(relayed.size(), 3u);
    EXPECT_EQ(std::get<Vector3f>(relayed.back()[0]), Vector3f(12, 70, 5)) << "the newest is the last word";
    EXPECT_EQ(std::get<float>(relayed.back()[1]), 90.0f);
    EXPECT_EQ(std::get<Vector3f>(relayed.back()[2]), Vector3f::zero);
    // The own device's copy is not moved by what the host relays of it.
    EXPECT_FALSE(own->NetReceived());

    // A resurrection on the host: its copy waits for the device's next word. A later command of the
    // device, once its relay is heard, shows the host has run its frames since.
    onHost->ResetNetPositionReceipt();
    onHost->Object().GetTransform().SetPosition({0, 80, 0});
    watcher.packets.clear();
    own->SendCommandAnimationStates(AnimState::Run, AnimState::Dig);
    ASSERT_TRUE(RunUntil([&] { return !Calls(watcher, "RpcSetAnimationStates").empty(); }));
    EXPECT_EQ(onHost->Object().GetTransform().Position(), glm::vec3(0, 80, 0));
    send(1, 0);
    ASSERT_TRUE(RunUntil([&] { return onHost->Object().GetTransform().Position() == glm::vec3(1, 70, 5); }));
}

TEST_F(PlayerMotionTest, BodyAndHandStatesAreRelayedAsTheyAreAndStatisticsFollowTheHost) {
    watcher.packets.clear();
    a.Copy("610001")->SendCommandAnimationStates(AnimState::Run, AnimState::Dig);
    ASSERT_TRUE(RunUntil([&] { return !Calls(watcher, "RpcSetAnimationStates").empty(); }));
    const auto states = Calls(watcher, "RpcSetAnimationStates").front();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(*rpc::ArgAs<AnimState>(states[0]), AnimState::Run);
    EXPECT_EQ(*rpc::ArgAs<AnimState>(states[1]), AnimState::Dig);

    // Only the hunger changes on the host: one record with bit 3, and the player's copies hold it. First
    // the watcher hears a whole tick with nothing but its empty batch: the records of every change
    // before, sent after a tick's batches, are in.
    ASSERT_TRUE(RunUntil([&] {
        const auto& p = watcher.packets;
        const auto empty = [](const rpc::OrvikPacket& packet) {
            return packet.Command == rpc::RpcCommands::RpcUnreliableMessages && packet.Data.empty();
        };
        return p.size() >= 2 && empty(p[p.size() - 1]) && empty(p[p.size() - 2]);
    }));
    watcher.packets.clear();
    PlayerNetworkBehaviour* onHost = host.Copy("610001");
    onHost->SetHunger(7);
    // The host's record, as the watcher heard it; the watcher may hear it a batch after the players.
    auto heard = [&] {
        std::vector<rpc::SyncVarData> records;
        for (const auto& packet : watcher.packets) {
            if (packet.Command != rpc::RpcCommands::RpcSyncServerObjectVars) continue;
            const rpc::NetArg decoded = rpc::CustomSerializer::Deserialize(packet.Data[0]);
            const auto* list = rpc::ArgAs<std::vector<rpc::SyncVarData>>(decoded);
            if (list == nullptr) continue;
            for (const auto& record : *list)
                if (record.NetworkId == onHost->NetworkId()) records.push_back(record);
        }
        return records;
    };
    ASSERT_TRUE(RunUntil([&] {
        return a.Copy("610001")->Hunger() == 7 && b.Copy("610001")->Hunger() == 7 && !heard().empty();
    }));
    for (const auto& record : heard()) {
        EXPECT_EQ(record.Data.size(), 2u);
        EXPECT_EQ(record.Data[0], rpc::CustomSerializer::Serialize(std::int32_t{8}));
        EXPECT_EQ(record.Data[1], rpc::CustomSerializer::Serialize(std::int32_t{7}));
    }
}

TEST_F(PlayerMotionTest, EveryStatisticTheHostHoldsReachesBothCopiesOfThatPlayerEachInItsOwnPlace) {
    using B = PlayerNetworkBehaviour;
    struct Stat {
        const char* name;
        void (B::*set)(std::int32_t);
        std::int32_t (B::*get)() const;
        std::int32_t value;
    };
    // Values no statistic starts at and no two share, so a value read into the wrong one shows.
    const Stat stats[] = {{"health", &B::SetHealth, &B::Health, 13},
                          {"hunger", &B::SetHunger, &B::Hunger, 7},
                          {"armour", &B::SetArmor, &B::Armor, 5},
                          {"oxygen", &B::SetOxygen, &B::Oxygen, 111},
                          {"experience", &B::SetExp, &B::Exp, 4242}};
    B* onHost = host.Copy("610001");
    for (const Stat& stat : stats) (onHost->*stat.set)(stat.value);
    auto holdsAll = [&](const B* copy) {
        for (const Stat& stat : stats)
            if ((copy->*stat.get)() != stat.value) return false;
        return true;
    };
    ASSERT_TRUE(RunUntil([&] { return holdsAll(a.Copy("610001")) && holdsAll(b.Copy("610001")); }));
    for (const Stat& stat : stats) {
        EXPECT_NE((a.Copy("610002")->*stat.get)(), stat.value) << stat.name << ": only that player's copies";
        EXPECT_NE((b.Copy("610002")->*stat.get)(), stat.value) << stat.name << ": only that player's copies";
    }

    // A device's own copy tells nobody: the statistics are the host's. A command the device sends after
    // it reaches the host after anything the change could have sent.
    a.Copy("610001")->SetHealth(2);
    const int wanted = onHost->NetWorldData().Settings.RenderDistance == 4 ? 5 : 4;
    a.Copy("610001")->SendWorldSizeChangeCommand(3, wanted);
    ASSERT_TRUE(RunUntil([&] { return onHost->NetWorldData().Settings.RenderDistance == wanted; }));
    EXPECT_EQ(onHost->Health(), 13);
    EXPECT_EQ(b.Copy("610001")->Health(), 13);
}

TEST_F(PlayerMotionTest, AWriteRightChangedOnTheHostReachesEveryCopyAndAViewDistanceGoesToTheHost) {
    watcher.packets.clear();
    PlayerNetworkBehaviour* onHost = host.Copy("610001");
    onHost->ChangePermissions(true);
    ASSERT_TRUE(RunUntil([&] {
        return a.Copy("610001")->NetWorldData().CanWrite && b.Copy("610001")->NetWorldData().CanWrite &&
               !Calls(watcher, "RpcChangePermissions").empty();
    }));
    EXPECT_FALSE(b.Copy("610002")->NetWorldData().CanWrite) << "only the copies of that player";
    const auto told = Calls(watcher, "RpcChangePermissions");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(std::get<bool>(told[0][0]), true);
    onHost->ChangePermissions(false);
    // Each device takes the host's word at its own pace: both have it before the forged change below.
    ASSERT_TRUE(RunUntil([&] {
        return !a.Copy("610001")->NetWorldData().CanWrite && !b.Copy("610001")->NetWorldData().CanWrite;
    }));
    // A device's copy tells nobody: the right is the host's to give.
    a.Copy("610001")->ChangePermissions(true);

    // The own device changes its view distance: the host's copy keeps it within what it serves. The
    // command comes after anything the change of right could have sent.
    a.Copy("610001")->SendWorldSizeChangeCommand(5, 13);
    ASSERT_TRUE(RunUntil([&] { return onHost->NetWorldData().Settings.RenderDistance == 9; }));
    EXPECT_FALSE(onHost->NetWorldData().CanWrite);
    EXPECT_FALSE(b.Copy("610001")->NetWorldData().CanWrite);
    a.Copy("610001")->SendWorldSizeChangeCommand(9, 1);
    ASSERT_TRUE(RunUntil([&] { return onHost->NetWorldData().Settings.RenderDistance == 3; }));
}

}  // namespace
}  // namespace vm
