// A player's game joined to a host that lies: after an honest greeting and player list it sends every
// call a host may send, with values no honest host sends, then bytes that are no packet, packets cut
// or changed, absurd player and object lists and chunk records, and floods. The game must go on
// running, keep its own player, and take none of the absurd numbers as places.

#include "composition/SceneEntries.h"
#include "core/io/FileWrite.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "net/lan/JavaClient.h"
#include "net/lan/JavaServer.h"
#include "net/lan/WorldServicePackets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/JoinProof.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "net/rpc/OrvikSerializer.h"
#include "net/transport/NetworkPacker.h"
#include "net/transport/SocketProviders.h"
#include "net/transport/TcpServer.h"
#include "online/ServiceMessages.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"
#include "support/ResidentMemory.h"
#include "support/WaitFor.h"

#include "HostileValues.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <thread>

namespace vm {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::Cmd;
using test::Hostility;
using test::kHostilities;
using test::ResidentKiB;

constexpr const char* kDummy = "777777";

/// Every call a host sends to the copies of a player, with the types of its arguments.
const std::vector<test::Message>& Calls() {
    static const std::vector<test::Message> calls = {
        Cmd<NetLoadWorldData, std::vector<ItemData>, std::vector<ItemData>>("RpcConnectPlayer"),
        Cmd<NetLoadWorldData, std::vector<ItemData>, ItemData, Vector3f, float>("RpcInitDummy"),
        Cmd<Vector3f>("RpcResurect"),
        Cmd<bool>("RpcChangePermissions"),
        Cmd<Vector3f, float, Vector3f>("RpcUpdateTransform"),
        Cmd<AnimState, AnimState>("RpcSetAnimationStates"),
        Cmd<NetShootData>("RpcShoot"),
        Cmd<ItemInHandData>("RpcTakeItemInHand"),
        Cmd<ItemData>("RpcPickUpItem"),
        Cmd<ItemData>("RpcAddItemToBackpack"),
        Cmd<ItemData>("RpcUpdateItemInBackpack"),
        Cmd<ItemData>("RpcRemoveItemFromBackpack"),
        Cmd<ItemData, std::int32_t>("RpcSetItemInHotbar"),
        Cmd<ItemData, std::int32_t>("RpcRemoveItemInHotbar"),
        Cmd<ItemData, ItemData>("RpcSetArmor"),
        Cmd<ItemId, float, bool>("RpcChangeDurability"),
        Cmd<std::int32_t, bool>("RpcCraftResult"),
        Cmd<std::int32_t, ItemData, Vector3f, Vector3f, bool>("RpcInitDropItem"),
        Cmd<std::int32_t, ItemData, Vector3f, Vector3f, bool>("RpcReinitDropItem"),
        Cmd<std::int32_t>("RpcDisposeDropItem"),
        Cmd<NetBuildResultData>("RpcBuildResult"),
        Cmd<std::string>("RpcChatMessage"),
        Cmd<rpc::NetObjects, std::uint8_t>("RpcSystemMessage"),
        Cmd<std::string>("RpcAlert"),
        Cmd<LogKind, std::string>("RpcServerLog"),
        Cmd<NetHitData>("RpcHit"),
        Cmd<DamageType, std::string>("RpcReceiveDamage"),
        Cmd<std::int32_t>("RpcPlayerDead"),
        Cmd<SendBlueprintData>("RpcTransferBlueprint"),
        Cmd<BuildBlueprintData>("RpcBuildBlueprint"),
        Cmd<NetWorldChanges>("RpcWorldChanges"),
        Cmd<Vector3i, bool, std::vector<ItemData>>("RpcOpenChest"),
        Cmd<Vector3i, ItemData, std::int32_t, bool>("RpcChestAddItem"),
        Cmd<Vector3i, ItemData, std::int32_t, bool, bool>("RpcChestRemoveItem"),
        Cmd<Vector3i, ItemData>("RpcItemInChestAdded"),
        Cmd<Vector3i, ItemData>("RpcItemInChestRemoved"),
        Cmd<Vector3i, ItemData>("RpcItemInChestChanged"),
        Cmd<Vector3i, ItemId>("RpcTileEntityDestroyed"),
        Cmd<Vector3i, bool, FurnaceData>("RpcOpenFurnace"),
        Cmd<Vector3i, FurnaceData>("RpcFurnaceStateChange"),
        Cmd<Vector3i, ItemData, std::int32_t>("RpcUpdateFurnaceItem"),
        Cmd<Vector3i>("RpcOpenCraftingTable"),
        Cmd<Chunk2i, Vector3i>("RpcSignBuilt"),
        Cmd<Vector3i, std::string>("RpcSignText"),
        Cmd<Vector3i, ItemData>("RpcUpdateItemInItemFrame"),
        Cmd<Vector3i, SleepingFail>("RpcPutInBed"),
        Cmd<std::string, Vector3i>("RpcPutInBedSleepingPlayer"),
        Cmd<bool>("RpcReadyToSleep"),
        Cmd<>("RpcFinishSleep"),
        Cmd<bool>("RpcCancelSleep"),
        Cmd<bool>("RpcEnableWeather"),
        Cmd<std::int32_t, Vector3i>("RpcShowLighting"),
        Cmd<ExplosionData>("RpcExplosion"),
        Cmd<std::string>("RpcChangeNickName"),
    };
    return calls;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// A host made by hand on two loopback ports: it greets both channels as a host does and records
/// what the game sends; everything else it sends is the test's.
struct RawHost {
    std::unique_ptr<ISocketServer> rpc =
        TransportLayerProviderFactory::GetSocketServerProvider(TransportLayerProviderType::Udp, "127.0.0.1");
    std::unique_ptr<ISocketServer> chunk =
        TransportLayerProviderFactory::GetSocketServerProvider(TransportLayerProviderType::Udp, "127.0.0.1");
    std::vector<engine::Connection> hooks;
    std::vector<rpc::OrvikPacket> packets;
    ConnectionId rpcId = 0, chunkId = 0;
    /// The messages sent on the command channel, the greeting among them.
    int sent = 0;

    RawHost() {
        hooks.push_back(rpc->ClientConnected.Subscribe([this](ConnectionId id) {
            rpcId = id;
            SendBytes(rpc::CustomSerializer::SerializeOrvikPacket(
                {std::string(rpc::RpcCommands::RpcSetConnectionId), std::to_string(id), {}}));
        }));
        hooks.push_back(chunk->ClientConnected.Subscribe([this](ConnectionId id) {
            chunkId = id;
            rpc::NetChunkData greeting;
            greeting.PlayerId = std::to_string(id);
            greeting.ChunkPos = rpc::kChunkGreetingPos;
            chunk->SendMessage(id, rpc::CustomSerializer::SerializeNetChunkData(greeting));
        }));
        hooks.push_back(rpc->MessageReceived.Subscribe([this](ConnectionId, const Bytes& bytes) {
            try {
                packets.push_back(rpc::CustomSerializer::DeserializeOrvikPacket(bytes));
            } catch (const std::exception&) {
            }
        }));
        rpc->Start(0);
        chunk->Start(0);
    }
    ~RawHost() {
        hooks.clear();
        rpc->Stop();
        chunk->Stop();
    }
    void Poll() {
        rpc->Poll();
        chunk->Poll();
    }
    const rpc::OrvikPacket* Find(std::string_view command) const {
        for (const auto& p : packets)
            if (p.Command == command) return &p;
        return nullptr;
    }
    void Send(const rpc::OrvikPacket& packet) {
        SendBytes(rpc::CustomSerializer::SerializeOrvikPacket(packet));
    }
    /// Any bytes on the command channel, counted.
    void SendBytes(const Bytes& bytes) {
        rpc->SendMessage(rpcId, bytes, MessageDeliveryType::ReliableOrdered);
        ++sent;
    }
    /// One call in a batch of its own, for the copy of `player`.
    void Call(std::string_view name, const std::string& player, const rpc::NetArgs& args) {
        rpc::OrvikPacket inner{std::string(name), player, {}};
        for (const auto& arg : args) inner.Data.push_back(rpc::CustomSerializer::Serialize(arg));
        Send({std::string(rpc::RpcCommands::RpcReliableMessages),
              "NaN",
              {rpc::CustomSerializer::SerializeOrvikPacket(inner)}});
    }
};

class HostileHost : public ::testing::Test {
  protected:
    HostileHost() : dataFolder(folder.Path()), engine(engine::Backends::Null()) {}

    void SetUp() override {
        engine.SetTargetFrameRate(30);
        NetworkServiceLocator::ResetForTest();
        engine::Stage& stage = engine.GetStage();
        stage.RegisterScene("menu", [this](engine::Stage& s) {
            MenuComponents components;
            components.StreamingAssetsPath = "/tmp/assets";
            components.ApplicationDataPath = dataFolder;
            components.Settings = &settingsStore;
            s.CreateObject("Menu").AddComponent<MenuInitializer>(components);
        });
        stage.RegisterScene("world", [](engine::Stage& s) {
            s.CreateObject("World").AddComponent<GameInitializer>(GameComponents{});
        });
        OrvikRoot::Create(stage);
        NetworkServiceLocator::I().SetNetRoot(NetRootSettings::PlayerGame());
        stage.LoadScene("menu");
        ASSERT_TRUE(
            Run([] { return ServiceLocator::Instance() != nullptr && rpc::OrvikNetworkManager::I(); }));
        NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
        rpc::OrvikNetworkManager::I()->SetConnectionSettings(
            "127.0.0.1", {host.rpc->LocalPort(), host.chunk->LocalPort(), 0});
        stage.LoadScene("world");
        ASSERT_TRUE(Run([&] { return host.Find(rpc::RpcCommands::ServerEstablishConnection) != nullptr; }))
            << "the game links to the host";
        const auto* link = host.Find(rpc::RpcCommands::ServerEstablishConnection);
        own = rpc::OrvikSerializer::DeserializeAs<rpc::PlayerObject>(link->Data.at(0));
        // The host's list: its own behaviour, the game's player and one other player.
        rpc::OrvikConnection server{"ServerId", rpc::kUnlinkedConnectionId, rpc::kUnlinkedConnectionId, true,
                                    true};
        rpc::OrvikConnection other{kDummy, 91, 92, true, true};
        const std::vector<rpc::PlayerObject> players = {
            {server, 1000001, true}, own, {other, 7000001, false}};
        host.Send({std::string(rpc::RpcCommands::RpcCreateClientPlayer),
                   own.Connection.UserId,
                   {rpc::OrvikSerializer::SerializeNetData(players)}});
        ASSERT_TRUE(Run([&] { return Copy(kDummy) != nullptr; })) << "the other player's copy is made";
        ASSERT_TRUE(Run([&] { return host.Find("CmdConnectPlayer") != nullptr; })) << "the game asks to join";
        // An honest answer first, so the game builds its world and its player.
        NetLoadWorldData join;
        join.World = std::make_shared<WorldData>();
        join.World->WorldName = "Lied";
        join.World->DataVersion = 3;
        join.World->GameType = GameType::Survival;
        join.World->WorldType = WorldType::Flat;
        join.World->IsMultiplayer = true;
        join.World->WorldSpawnPosition = Vector3i(8, 5, 8);
        join.PlayerData =
            std::make_shared<PlayerData>(PlayerData::kHotbarSize, static_cast<int>(PlayerData::kArmorCount));
        join.PlayerData->PlayerId = own.Connection.UserId;
        join.PlayerData->SpawnPosition = join.PlayerData->RespawnPosition = Vector3i(8, 5, 8);
        join.PlayerData->HealthLevel = join.PlayerData->FoodLevel = join.PlayerData->OxygenLevel = 20;
        join.CanWrite = true;
        host.Call("RpcConnectPlayer", own.Connection.UserId,
                  {rpc::MakeArg(join), rpc::MakeArg(std::vector<ItemData>{}),
                   rpc::MakeArg(std::vector<ItemData>{})});
        // The game builds its player from the answer, however slowly it runs.
        ASSERT_TRUE(Run([&] { return !engine.GetStage().FindAllByType<PlayerRemote>().empty(); }))
            << "the game builds its player";
    }

    void TearDown() override {
        engine.GetStage().Shutdown();
        ServiceLocator::Drop();
        ThreadProcessor::Instance().StopPool();
        NetworkServiceLocator::ResetForTest();
    }

    template <class Condition>
    bool Run(Condition condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
        return test::WaitFor(
            [&] {
                engine.RunFrame();
                engine.Pace();
                host.Poll();
                return condition();
            },
            limit, std::chrono::milliseconds(1));
    }
    /// Game frames, for a flood that lets the game read a little between its bursts.
    void Frames(int frames) {
        int n = 0;
        Run([&] { return ++n >= frames; });
    }
    /// Waits until the game has read every message the host sent on the command channel: what those
    /// messages make the game do is done once it has.
    void Delivered() {
        ASSERT_TRUE(Run([&] {
            return rpc::OrvikNetworkManager::I()->ClientRpc()->ReceivedMessagesCount() >= host.sent;
        })) << "the game read "
            << rpc::OrvikNetworkManager::I()->ClientRpc()->ReceivedMessagesCount() << " of the " << host.sent
            << " messages sent";
    }
    PlayerNetworkBehaviour* Copy(const std::string& id) {
        for (auto* copy : engine.GetStage().FindAllByType<PlayerNetworkBehaviour>())
            if (copy->Connection().UserId == id) return copy;
        return nullptr;
    }
    /// The other player's body, as the host describes that player to the game.
    const PlayerDummy* ShowOther() {
        NetLoadWorldData other;
        other.World = std::make_shared<WorldData>();
        other.PlayerData =
            std::make_shared<PlayerData>(PlayerData::kHotbarSize, static_cast<int>(PlayerData::kArmorCount));
        other.PlayerData->PlayerId = kDummy;
        host.Call(
            "RpcInitDummy", kDummy,
            {rpc::MakeArg(other), rpc::MakeArg(std::vector<ItemData>{}), rpc::MakeArg(ItemData::Undefined()),
             rpc::MakeArg(Vector3f{8.5f, 5.0f, 8.5f}), rpc::MakeArg(0.0f)});
        if (!Run([&] { return engine.GetStage().FindAllByType<PlayerDummy>().size() == 1; })) return nullptr;
        return engine.GetStage().FindAllByType<PlayerDummy>().front();
    }

    /// The game still runs its world with its own player, and no body stands nowhere.
    void GameGoesOn() {
        Delivered();
        if (HasFatalFailure()) return;
        ASSERT_NE(ServiceLocator::Instance(), nullptr);
        ASSERT_NE(Copy(own.Connection.UserId), nullptr) << "the game's own player";
        for (const PlayerDummy* dummy : engine.GetStage().FindAllByType<PlayerDummy>())
            EXPECT_TRUE(Finite(dummy->GetTransform().Position())) << "another player's body";
        for (const PlayerRemote* self : engine.GetStage().FindAllByType<PlayerRemote>())
            EXPECT_TRUE(Finite(self->Position())) << "the game's own body";
    }

    test::TempFolder folder{"vellmark-hostile-host"};
    std::filesystem::path dataFolder;
    engine::SettingsStore settingsStore{dataFolder / "settings.json",
                                        [](const std::filesystem::path& path, std::string_view text) {
                                            return WriteFileAtomically(path, text).error;
                                        }};
    engine::Engine engine;
    RawHost host;
    rpc::PlayerObject own;
};

TEST_F(HostileHost, EveryCallWithHostileValuesOnTheGamesOwnPlayerAndAnotherLeavesTheGameRunning) {
    ASSERT_NE(Copy(kDummy), nullptr);
    const long before = ResidentKiB();
    int sent = 0;
    for (const Hostility kind : kHostilities) {
        for (const test::Message& call : Calls()) {
            for (const std::string& target : {own.Connection.UserId, std::string(kDummy)}) {
                host.Call(call.name, target, call.args(kind, nullptr));
                ++sent;
            }
            Delivered();
        }
        SCOPED_TRACE(test::Name(kind));
        GameGoesOn();
        if (HasFatalFailure()) return;
    }
    const long after = ResidentKiB();
    std::cout << "[ figures  ] calls sent " << sent << "; resident " << before << " -> " << after << " KiB\n";
    if (test::kResidentTellsWhatIsHeld) {
        EXPECT_LT(after - before, test::kAttackGrowthKiB) << "the game's memory stays near what it was";
    }
}

TEST_F(HostileHost, BytesThatAreNoPacketAbsurdListsAndFloodsOnBothChannelsLeaveTheGameRunning) {
    std::mt19937 random(4711);
    auto bytes = [&](std::size_t n) {
        Bytes out(n);
        for (auto& byte : out) byte = static_cast<std::uint8_t>(random());
        return out;
    };
    std::map<std::string, int> tried;
    const std::string self = own.Connection.UserId;
    const long before = ResidentKiB();
    // Noise and mutated packets on both channels.
    const Bytes sample = rpc::CustomSerializer::SerializeOrvikPacket(
        {std::string(rpc::RpcCommands::RpcReliableMessages),
         "NaN",
         {rpc::CustomSerializer::SerializeOrvikPacket(
             {"RpcChatMessage",
              kDummy,
              {rpc::CustomSerializer::Serialize(rpc::MakeArg(std::string("hi")))}})}});
    for (int i = 0; i < 1500; ++i) {
        host.SendBytes(bytes(1 + random() % 800));
        Bytes changed = sample;
        for (int j = 0; j < 3; ++j) changed[random() % changed.size()] = static_cast<std::uint8_t>(random());
        if (random() % 3 == 0) changed.resize(random() % changed.size());
        host.SendBytes(changed);
        host.chunk->SendMessage(host.chunkId, bytes(1 + random() % 800),
                                MessageDeliveryType::ReliableOrdered);
        if (i % 100 == 99) Frames(1);
    }
    tried["command channel: random payloads"] = 1500;
    tried["command channel: mutated batches"] = 1500;
    tried["chunk channel: random payloads"] = 1500;
    GameGoesOn();
    if (HasFatalFailure()) return;

    // Chunk records for the game's player with absurd places and contents.
    for (int i = 0; i < 300; ++i) {
        rpc::NetChunkData record;
        record.PlayerId = self;
        const int at[] = {
            std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -16, 1 << 30, 7, 16 * 3};
        record.ChunkPos = Vector2i(at[random() % 6], at[random() % 6]);
        record.ChunkData = bytes(random() % 4000);
        host.chunk->SendMessage(host.chunkId, rpc::CustomSerializer::SerializeNetChunkData(record),
                                MessageDeliveryType::ReliableOrdered);
        if (i % 50 == 49) Frames(1);
    }
    tried["chunk channel: absurd chunk records"] = 300;
    GameGoesOn();
    if (HasFatalFailure()) return;

    // Player lists that name the game itself again, the host twice, one player many times, and 300 others.
    std::vector<rpc::PlayerObject> crowd;
    rpc::OrvikConnection twin = own.Connection;
    crowd.push_back({twin, own.NetworkId + 1, false});
    crowd.push_back({{"ServerId", 5, 6, true, true}, 1000002, true});
    for (int i = 0; i < 300; ++i)
        crowd.push_back({{"8" + std::to_string(10000 + i % 150), 100 + i, 200 + i, true, true},
                         8000000 + i % 150,
                         false});
    host.Send({std::string(rpc::RpcCommands::RpcCreateClientPlayer),
               self,
               {rpc::OrvikSerializer::SerializeNetData(crowd)}});
    ++tried["player lists of 302"];
    // Objects of types no game has, and of none at all, announced and ended.
    for (int i = 0; i < 500; ++i) {
        host.Send({std::string(rpc::RpcCommands::RpcCreateServerObject),
                   self,
                   {rpc::OrvikSerializer::SerializeNetData(
                       rpc::SpawnableObject{9000000 + i, i % 2 ? "No.Such.Type" : ""})}});
        host.Send({std::string(rpc::RpcCommands::RpcDestroyServerObject),
                   self,
                   {rpc::OrvikSerializer::SerializeNetData(std::int32_t{9000000 + i * 7})}});
        if (i % 100 == 99) Frames(1);
    }
    tried["object announcements and ends for no object"] = 1000;
    // The players' copies ended, the game's own among them, by ids that are and are not there.
    for (const std::int32_t id :
         {std::int32_t{7000001}, std::int32_t{-1}, std::int32_t{0}, own.NetworkId + 1})
        host.Send({std::string(rpc::RpcCommands::RpcDestroyNetworkBehaviour),
                   kDummy,
                   {rpc::OrvikSerializer::SerializeNetData(id)}});
    tried["player ends"] = 4;
    // Calls for copies that are not there: each waits, within its bound.
    for (int i = 0; i < 6000; ++i) {
        host.Call("RpcChatMessage", "5" + std::to_string(100000 + i), {rpc::MakeArg(std::string("who?"))});
        if (i % 500 == 499) Frames(1);
    }
    tried["calls for copies not there"] = 6000;
    // And a flood of honest-looking calls for the game's own player.
    for (int i = 0; i < 3000; ++i) {
        host.Call("RpcChatMessage", kDummy, {rpc::MakeArg(std::string(200, 'f'))});
        host.Call("RpcUpdateTransform", kDummy,
                  {rpc::MakeArg(Vector3f{8.5f, 6.9f, 8.5f}), rpc::MakeArg(0.0f), rpc::MakeArg(Vector3f{})});
        if (i % 300 == 299) Frames(1);
    }
    tried["flood: chat and moves of another player"] = 6000;
    Delivered();
    for (const auto& [what, count] : tried) std::cout << "[ figures  ] " << what << ": " << count << "\n";
    GameGoesOn();
    const long after = ResidentKiB();
    std::cout << "[ figures  ] resident " << before << " -> " << after << " KiB\n";
    if (test::kResidentTellsWhatIsHeld) {
        EXPECT_LT(after - before, test::kAttackGrowthKiB) << "the game's memory stays near what it was";
    }
}

// Not a lie: a hit the host reports names its dealer to the game's own player, which keeps it for
// its death window, and makes another player's body blink.
TEST_F(HostileHost, AHitTheHostReportsNamesItsDealerAndMakesAnotherPlayersBodyBlink) {
    const auto selves = engine.GetStage().FindAllByType<PlayerRemote>();
    ASSERT_EQ(selves.size(), 1u);
    for (const char* name : {"Bo", "Ada", ""}) {
        host.Call("RpcReceiveDamage", own.Connection.UserId,
                  {rpc::MakeArg(DamageType::ServerPlayer), rpc::MakeArg(std::string(name))});
        EXPECT_TRUE(Run([&] { return selves.front()->Enemy() == name; })) << name;
    }
    const PlayerDummy* dummy = ShowOther();
    ASSERT_NE(dummy, nullptr);
    EXPECT_FALSE(dummy->IsBlinking());
    host.Call("RpcReceiveDamage", kDummy, {rpc::MakeArg(DamageType::Zombie), rpc::MakeArg(std::string())});
    EXPECT_TRUE(Run([&] { return dummy->IsBlinking(); }));
    EXPECT_TRUE(Run([&] { return !dummy->IsBlinking(); })) << "the blink ends";
}

// Another player met on joining stands where the host last saw it, standing still: its copy holds that
// place and heading as the last word received, with no speed, and the body is there at once.
TEST_F(HostileHost, AnotherPlayerMetOnJoiningStandsWhereTheHostSawItAsItsLastWord) {
    const PlayerDummy* dummy = ShowOther();
    ASSERT_NE(dummy, nullptr);
    PlayerNetworkBehaviour* copy = Copy(kDummy);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->NetReceived());
    EXPECT_EQ(copy->NetPosition(), glm::vec3(8.5f, 5.0f, 8.5f));
    EXPECT_EQ(copy->NetRotation(), 0.0f);
    EXPECT_TRUE(Run([&] {
        return glm::distance(dummy->GetTransform().Position(), glm::vec3(8.5f, 5.0f, 8.5f)) < 0.01f;
    }));
}

// Not a lie either: a player's comeback moves that player's body on the other devices; the device of
// the player who came back has moved it already and is not moved by the echo.
TEST_F(HostileHost, AComebackMovesTheOtherPlayersBodyAndLeavesTheGamesOwnWhereItIs) {
    const PlayerDummy* dummy = ShowOther();
    ASSERT_NE(dummy, nullptr);
    ASSERT_FALSE(engine.GetStage().FindAllByType<PlayerRemote>().empty());
    const PlayerRemote* self = engine.GetStage().FindAllByType<PlayerRemote>().front();
    const glm::vec3 stood = self->Position();
    host.Call("RpcResurect", kDummy, {rpc::MakeArg(Vector3f{12.5f, 5.0f, 12.5f})});
    host.Call("RpcResurect", own.Connection.UserId, {rpc::MakeArg(Vector3f{30.5f, 5.0f, 30.5f})});
    EXPECT_TRUE(Run([&] {
        return glm::distance(dummy->GetTransform().Position(), glm::vec3(12.5f, 5.0f, 12.5f)) < 0.01f;
    }));
    Delivered();
    EXPECT_LT(glm::distance(self->Position(), stood), 0.5f);
}

// A hostile world service answers a player's list request with 100,000 worlds in one frame, one of
// them named with 10,000 characters: the game keeps only so many of them, holds its memory near what
// it was, and the row of the long name shows it cut short.
TEST(HostileWorldService, AHugeWorldListIsKeptToItsBoundAndALongNameToItsRow) {
    TcpServer host("127.0.0.1");
    std::vector<engine::Connection> hooks;
    std::string list = R"({"Action":"FindAllWorlds","WorldsData":[)";
    for (int i = 0; i < 100000; ++i) {
        if (i > 0) list += ',';
        list += i == 7 ? R"({"WorldId":7,"WorldName":")" + std::string(10000, 'W') + R"("})"
                       : R"({"WorldId":)" + std::to_string(i) + R"(,"WorldName":"w)" + std::to_string(i) +
                             R"("})";
    }
    list += "]}";
    const lan::Bytes answer = lan::EncodeAnswer(list);
    ASSERT_LE(answer.size(), NetworkPacker::kMaxPayloadSize) << "one frame";
    hooks.push_back(host.ClientConnected.Subscribe([&](ConnectionId id) {
        host.SendMessage(id, lan::EncodeConnectionId(id, rpc::join_proof::NewChallenge()));
    }));
    int requests = 0;
    hooks.push_back(
        host.MessageReceived.Subscribe([&](ConnectionId id, const std::vector<std::uint8_t>& bytes) {
            const auto packet = lan::DecodePacket(bytes);
            if (!packet || packet->Command == JavaServer::ServerEstablishConnection) return;
            ++requests;
            host.SendMessage(id, answer);
        }));
    host.Start(0);
    ASSERT_NE(host.LocalPort(), 0);

    JavaClient player;
    player.Init("127.0.0.1", host.LocalPort(), "4242");
    std::optional<std::vector<InitWorldData>> found;
    auto hook =
        player.OnWorldsFind.Subscribe([&](const std::vector<InitWorldData>& worlds) { found = worlds; });
    const long before = test::HeldKiB();
    long peak = before;
    player.Connect({});
    bool asked = false;
    ASSERT_TRUE(test::WaitFor(
        [&] {
            host.Poll();
            player.Poll();
            peak = std::max(peak, test::ResidentKiB());
            if (!asked && player.IsConnected()) {
                player.SendWorldRequest();
                asked = true;
            }
            return found.has_value();
        },
        std::chrono::seconds(60)));
    const long after = test::HeldKiB();
    std::cout << "[ figures  ] a world list of 100000 in " << (answer.size() >> 10)
              << " KiB: " << found->size() << " kept; held " << before << " -> " << after
              << " KiB, resident at most " << peak << " KiB\n";
    EXPECT_EQ(found->size(), service_json::kMaxListedWorlds);
    EXPECT_EQ(found->front().WorldName, "w0");
    ASSERT_GT(found->size(), 7u);
    EXPECT_EQ((*found)[7].WorldName.size(), 10000u) << "the name itself is kept; its row shows it short";
    if (test::kResidentTellsWhatIsHeld) {
        EXPECT_LT(peak - before, test::kAttackGrowthKiB) << "while the list is read";
        EXPECT_LT(after - before, test::kAttackGrowthKiB);
    }
    player.Disconnect({});
    host.Stop();
}

}  // namespace
}  // namespace vm
