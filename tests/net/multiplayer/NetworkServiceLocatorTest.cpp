#include "net/multiplayer/NetworkServiceLocator.h"

#include "core/io/FileWrite.h"
#include "core/records/ServiceRecords.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "net/lan/JavaServer.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocatorTest.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/transport/TransportTestSupport.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/TestService.h"
#include "support/LoopbackPort.h"
#include "support/NamedPlayer.h"
#include "support/QuietNetworkBehaviour.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "world/WorldFixture.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>

namespace vm {
namespace {

class NetworkRoles : public ::testing::Test {
  protected:
    ~NetworkRoles() override { NetworkServiceLocator::ResetForTest(); }
    // Initialised first, so the reference below names the fresh locator.
    bool _fresh = (NetworkServiceLocator::ResetForTest(), true);
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
};

TEST_F(NetworkRoles, APlayersGameIsAClientThatIsMultiplayerOnlyWithAMultiplayerFacade) {
    network.SetNetRoot(NetRootSettings::PlayerGame());
    EXPECT_FALSE(network.IsMultiplayer());
    EXPECT_TRUE(network.IsClient());
    EXPECT_FALSE(network.IsServer());
    EXPECT_FALSE(network.IsRenderOff());
    EXPECT_THROW(network.SetNetRoot(NetRootSettings{}), std::logic_error);
    EXPECT_FALSE(network.IsServer());  // the first root stays
    network.InitTransport(std::make_unique<NetworkTransport>(true));
    EXPECT_TRUE(network.IsMultiplayer());
    network.Unload();
    EXPECT_FALSE(network.IsMultiplayer());
    const std::string id = network.NetRoot()->UserId();
    EXPECT_EQ(id.size(), 6u);
    EXPECT_EQ(network.NetRoot()->UserId(), id);
    EXPECT_EQ(network.OwnPlayerId(), id);  // not bridged to the backend
}

TEST_F(NetworkRoles, TheDefaultRootIsAHeadlessServer) {
    network.SetNetRoot(NetRootSettings{});
    EXPECT_TRUE(network.IsServer());
    EXPECT_TRUE(network.IsRenderOff());
    EXPECT_FALSE(network.IsClient());
}

TEST_F(NetworkRoles, ASinglePlayerFacadeRunsTheLeavingCallbackOnce) {
    NetworkTransport transport(false);
    int calls = 0;
    transport.SendPlayerDisconnected([&] { ++calls; });
    transport.SendDigToBuildManager(NetDigData{});
    EXPECT_EQ(calls, 1);
}

TEST_F(NetworkRoles, TheRegistryKeepsOneRecordPerIdAndFindsTheLocalPlayer) {
    auto& players = network.PlayerManager();
    std::vector<std::string> added, removed;
    auto a = players.OnPlayerAdded.Subscribe([&](const NetPlayer& p) { added.push_back(p.Id); });
    auto r = players.OnPlayerRemoved.Subscribe([&](const NetPlayer& p) { removed.push_back(p.Id); });
    auto first = test::NamedPlayer("first");
    auto second = test::NamedPlayer("second");
    players.AddPlayer({"key-1", nullptr, first, true});
    players.AddPlayer({"key-1", nullptr, second, true});  // an update keeps one record in its place
    players.AddPlayer({"key-2", nullptr, first, true});
    EXPECT_EQ(players.GetNetPlayers().size(), 2u);
    EXPECT_EQ(added, (std::vector<std::string>{"key-1", "key-1", "key-2"}));
    EXPECT_EQ(players.GetPlayer("key-1"), second);
    EXPECT_EQ(players.GetPlayer(""), second);  // single player: the first record
    EXPECT_EQ(players.GetPlayer("nobody"), nullptr);
    players.RemovePlayer("nobody");
    players.RemovePlayer("key-1");
    EXPECT_EQ(removed, (std::vector<std::string>{"key-1"}));
    network.InitTransport(std::make_unique<NetworkTransport>(true));
    EXPECT_EQ(players.GetPlayer(""), nullptr);  // a host has no local player
    players.ClearPlayers();
    EXPECT_TRUE(players.GetNetPlayers().empty());
}

TEST_F(NetworkRoles, TheRegistryRemovesARecordByItselfAndGivesTheOwnerTheNamelessOneOnAHost) {
    auto& players = network.PlayerManager();
    std::vector<std::string> removed;
    auto r = players.OnPlayerRemoved.Subscribe([&](const NetPlayer& p) { removed.push_back(p.Id); });
    players.AddPlayer({"key-1", nullptr, test::NamedPlayer("first"), true});
    players.AddPlayer({"0", nullptr, test::NamedPlayer("nameless"), true});
    const NetPlayer copy = *players.GetNetPlayer("key-1");
    players.RemovePlayer(&copy);  // the same id, another object
    EXPECT_TRUE(removed.empty());
    players.RemovePlayer(players.GetNetPlayer("key-1"));
    EXPECT_EQ(removed, (std::vector<std::string>{"key-1"}));
    EXPECT_EQ(players.GetNetPlayer("key-1"), nullptr);

    JavaPlayer owner;
    owner.PublicKey = "owner-key";
    players.SetOwner(owner);
    EXPECT_NE(players.GetNetPlayer("0"), nullptr) << "a player's game gives nobody the owner's key";
    network.SetNetRoot(NetRootSettings{});  // a host
    players.SetOwner(owner);
    EXPECT_EQ(players.GetNetPlayer("0"), nullptr);
    ASSERT_NE(players.GetNetPlayer("owner-key"), nullptr);
    players.SetOwner(JavaPlayer{});  // no nameless record is left: nothing changes
    EXPECT_NE(players.GetNetPlayer("owner-key"), nullptr);
    players.ClearPlayers();
}

/// Whether a TCP connection to the address and port is taken.
bool Accepts(const char* address, int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, address, &to.sin_addr);
    const bool taken = connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    close(s);
    return taken;
}

/// Whether a socket of the type may bind the address and port now.
bool Binds(int type, const char* address, int port) {
    const int s = socket(AF_INET, type, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, address, &at.sin_addr);
    const bool bound = bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    close(s);
    return bound;
}

TEST_F(NetworkRoles, ALocalHostListensOnlyOnTheAddressItsCommandLineNamesInEitherForm) {
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "-server_ip=127.0.0.1" : "-server_ip 127.0.0.1");
        NetworkServiceLocator::ResetForTest();
        NetworkServiceLocatorInstance& host = NetworkServiceLocator::I();
        engine::Stage stage;
        OrvikRoot::Create(stage);
        NetRootSettings settings;
        settings.IsServer = true;
        settings.IsOrlo = false;
        settings.Ip = "0.0.0.0";
        settings.ServicePort = test::FreeLoopbackPort();
        const int command = test::FreeLoopbackPort(), chunk = test::FreeLoopbackPort();
        ASSERT_TRUE(settings.ServicePort != 0 && command != 0 && chunk != 0);
        const std::string ports = std::to_string(command) + "_" + std::to_string(chunk);
        settings.CommandLine = {"vellmark", "--lan-host"};
        if (joined) {
            settings.CommandLine.push_back("-server_ip=127.0.0.1");
            settings.CommandLine.push_back("-server_port=" + ports);
        } else {
            settings.CommandLine.insert(settings.CommandLine.end(),
                                        {"-server_ip", "127.0.0.1", "-server_port", ports});
        }
        test::LogCapture log;
        host.SetNetRoot(settings);
        EXPECT_EQ(host.ServerAddress(), "127.0.0.1");
        EXPECT_EQ(log.Count("Server IP is not set"), 0) << log.All();
        EXPECT_EQ(log.Count("Invalid stage port"), 0) << log.All();
        ASSERT_NE(host.JavaServer(), nullptr);
        ASSERT_TRUE(host.JavaServer()->IsRunning());
        EXPECT_TRUE(Accepts("127.0.0.1", settings.ServicePort));
        EXPECT_FALSE(Accepts("127.0.0.2", settings.ServicePort)) << "the world service listens only there";
        // The game ports are held on that address and no other.
        for (const int port : {command, chunk}) {
            EXPECT_FALSE(Binds(SOCK_DGRAM, "127.0.0.1", port)) << port;
            EXPECT_TRUE(Binds(SOCK_DGRAM, "127.0.0.2", port)) << port;
        }
        stage.Shutdown();
    }
}

TEST_F(NetworkRoles, AJoinedGameEntersEachWorldWithNoCreatureOfTheOneBefore) {
    engine::Stage stage;
    auto& left = stage.CreateObject("Creature").AddComponent<EntityNetworkBehaviour>();
    network.SetNetRoot(NetRootSettings::PlayerGame());
    network.InitTransport(std::make_unique<NetworkTransport>(true));
    network.NetworkEntityManager().RegisterEntity(left);
    ASSERT_EQ(network.NetworkEntityManager().GetEntity(left.NetworkId()), &left);
    network.StartNetworkClient();
    EXPECT_TRUE(network.NetworkEntityManager().Entities().empty());
    EXPECT_EQ(network.NetworkEntityManager().GetEntity(left.NetworkId()), nullptr)
        << "a hit naming this id would reach the creature of the world left";
    stage.Shutdown();
}

/// A connected player's networked side as the access rules reach it.
struct AccessProbe : vm::test::QuietNetworkBehaviour {
    void DisconnectPlayer() override { disconnected = true; }
    void ChangePermissions(bool canWrite) override { told.push_back(canWrite); }
    void SendCommandCloseChest(const Vector3i& pos) override {
        sent.push_back("CloseChest " + pos.ToString());
    }
    void SendCommandCloseFurnace(const Vector3i& pos) override {
        sent.push_back("CloseFurnace " + pos.ToString());
    }
    void SendSignText(const Vector3i&, const std::string& text) override {
        sent.push_back("SignText " + text);
    }
    void SendCommandUse(const NetUseData& use) override {
        sent.push_back("Use " + std::to_string(static_cast<int>(use.ItemId)));
    }
    bool disconnected = false;
    std::vector<bool> told;
    std::vector<std::string> sent;
};

WorldDataAccess Access(const std::string& key, AccessMode mode) {
    WorldDataAccess access;
    access.Player.PublicKey = key;
    access.AccessMode = mode;
    return access;
}

TEST_F(NetworkRoles, AMultiplayerFacadeHandsBlockCommandsToTheLocalPlayerOfTheMoment) {
    AccessProbe first;
    AccessProbe second;
    const NetworkTransport single(false);
    const NetworkTransport transport(true);
    network.SetLocalPlayer(&first);
    single.SendCloseChest({1, 2, 3});
    transport.SendCloseChest({1, 2, 3});
    network.SetLocalPlayer(&second);
    transport.SendSignText({4, 5, 6}, "Welcome");
    NetUseData use;
    use.ItemId = ItemId::Stone;
    transport.SendUseToBuildManager(nullptr, use);
    network.SetLocalPlayer(nullptr);
    transport.SendCloseChest({1, 2, 3});  // no player yet: nothing, and no fault
    EXPECT_EQ(first.sent, (std::vector<std::string>{"CloseChest " + Vector3i{1, 2, 3}.ToString()}));
    EXPECT_EQ(second.sent,
              (std::vector<std::string>{"SignText Welcome",
                                        "Use " + std::to_string(static_cast<int>(ItemId::Stone))}));

    // The stand-in of a game that never joins a host is not multiplayer and leaves at once.
    LocalTransport local;
    int left = 0;
    local.SendPlayerDisconnected([&] { ++left; });
    EXPECT_FALSE(local.IsMultiplayer());
    EXPECT_EQ(left, 1);
}

TEST_F(NetworkRoles, TheDevicesOwnNetworkedPlayerIsAnnouncedWhenItComesAndNotWhenItGoes) {
    int created = 0;
    auto hook = network.LocalPlayerCreated.Subscribe([&] {
        ++created;
        EXPECT_NE(network.LocalPlayer(), nullptr) << "stored before it is told";
    });
    AccessProbe own;
    network.SetLocalPlayer(&own);
    EXPECT_EQ(created, 1);
    network.SetLocalPlayer(nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(network.LocalPlayer(), nullptr);
}

TEST_F(NetworkRoles, AChangedAccessListSendsAwayWhoIsGoneAndTellsEachChangedPlayerWhetherItMayWrite) {
    NetRoot root(NetRootSettings{});  // a host for the online service
    root.SetAccesses({Access("reader", AccessMode::Read), Access("writer", AccessMode::Write),
                      Access("to-owner", AccessMode::Read), Access("leaver", AccessMode::Write),
                      Access("same", AccessMode::Admin)});
    std::map<std::string, AccessProbe> probes;
    auto& players = network.PlayerManager();
    for (const char* key : {"reader", "writer", "to-owner", "leaver", "same", "newcomer"})
        players.AddPlayer({key, &probes[key], nullptr, true});
    root.UpdatePermissions({Access("reader", AccessMode::Write), Access("writer", AccessMode::Read),
                            Access("to-owner", AccessMode::Owner), Access("same", AccessMode::Admin),
                            Access("newcomer", AccessMode::Write)});
    EXPECT_EQ(probes["reader"].told, std::vector<bool>{true});
    EXPECT_EQ(probes["writer"].told, std::vector<bool>{false});
    EXPECT_EQ(probes["to-owner"].told, std::vector<bool>{true}) << "an owner may build, as when it joins";
    EXPECT_TRUE(probes["leaver"].disconnected);
    EXPECT_TRUE(probes["same"].told.empty());
    EXPECT_TRUE(probes["newcomer"].told.empty()) << "a new entry waits for its player to join";
    for (const char* key : {"reader", "writer", "to-owner", "same", "newcomer"})
        EXPECT_FALSE(probes[key].disconnected) << key;
    ASSERT_EQ(root.Accesses().size(), 5u);
    EXPECT_FALSE(root.IsCanWrite("writer"));
    EXPECT_TRUE(root.IsCanWrite("to-owner"));
    EXPECT_FALSE(NetRoot::ModeCanWrite(static_cast<AccessMode>(1 | 2))) << "a combination of flags";
    players.ClearPlayers();
}

engine::Routine CountSteps(int& steps) {
    ++steps;
    co_await engine::NextFrame{};
    ++steps;
}

TEST_F(NetworkRoles, TheRootFindsItsNetworkManagerAndRunsRoutinesOnItsObject) {
    int steps = 0;
    {
        NetRoot alone(NetRootSettings::PlayerGame());
        const INetRoot& seen = alone;
        EXPECT_EQ(seen.NetworkManager(), nullptr) << "no root object yet";
        test::LogCapture log;
        EXPECT_FALSE(alone.StartEndlessCoroutine(CountSteps(steps)));
        EXPECT_EQ(steps, 0);
        EXPECT_TRUE(log.Has("No network root object to run a routine on")) << log.All();
    }
    engine::Stage stage;
    OrvikRoot::Create(stage);
    network.SetNetRoot(NetRootSettings::PlayerGame());
    INetRoot& root = *network.NetRoot();
    EXPECT_NE(root.NetworkManager(), nullptr);
    ASSERT_TRUE(root.StartEndlessCoroutine(CountSteps(steps)));
    EXPECT_EQ(steps, 1) << "its first step runs at once";
    stage.RunFrame({1, 0.03f, 0.03});
    EXPECT_EQ(steps, 2);
    stage.Shutdown();
    EXPECT_FALSE(root.StartEndlessCoroutine(CountSteps(steps))) << "the root object is gone";
}

TEST_F(NetworkRoles, ARootingThatFailsIsWrittenAsThreeErrorsAndTheGameGoesOn) {
    ASSERT_TRUE(OrvikRoot::RootLocator(NetRootSettings::PlayerGame()));
    test::LogCapture log;
    EXPECT_FALSE(OrvikRoot::RootLocator(NetRootSettings::PlayerGame()));
    // The failure, the stack, then the failure with the stack.
    EXPECT_EQ(log.Count("logic_error: Root is already set!"), 2) << log.All();
    EXPECT_EQ(log.Count(""), 3) << log.All();
    EXPECT_NE(network.NetRoot(), nullptr) << "the first root stays";
}

TEST(AccessComparer, EntriesAreTheSameWhenTheirPlayersKeysAre) {
    const WorldDataAccess a = Access("key", AccessMode::Read), b = Access("key", AccessMode::Owner),
                          c = Access("other", AccessMode::Read), keyless = Access("", AccessMode::Read);
    const WorldDataAccessPlayerComparer same;
    EXPECT_TRUE(same(a, b)) << "the mode takes no part";
    EXPECT_FALSE(same(a, c));
    EXPECT_TRUE(same(nullptr, nullptr));
    EXPECT_FALSE(same(&a, nullptr));
    EXPECT_FALSE(same(nullptr, &a));
    EXPECT_EQ(same(a), same(b));
    EXPECT_EQ(same(static_cast<const WorldDataAccess*>(nullptr)), 0u);
    EXPECT_EQ(same(keyless), 0u);
}

TEST(PlayerChunks, TheChunksAroundAPlayersWindowAreASquareOfItsHalfSizeWithNoneWhereNothingIsLoaded) {
    test::WorldFixture w([](int, int y, int) { return y == 0 ? test::Stone() : BlockData(); },
                         0);  // one chunk, at (0, 0)
    PlayerManager players;
    players.PublishChunkInterest({{"near", {16, 0}, 4}, {"far", {320, 320}, 5}});
    const std::vector<Chunk*> near = players.GetPlayerChunks("near", w.world);
    ASSERT_EQ(near.size(), 25u) << "world size 4: two columns each way, unlike its 3 x 3 window";
    EXPECT_EQ(near[1 * 5 + 2], &w.At(0, 0)) << "x outer, z inner";
    EXPECT_EQ(std::count(near.begin(), near.end(), nullptr), 24);
    const std::vector<Chunk*> far = players.GetPlayerChunks("far", w.world);
    EXPECT_EQ(far.size(), 25u);
    EXPECT_EQ(std::count(far.begin(), far.end(), nullptr), 25);
    EXPECT_TRUE(players.GetPlayerChunks("nobody", w.world).empty());
}

TEST(ClientOnlyLocator, ReportsSinglePlayerWhateverItsFacadeAndEntersTheWorldOnEveryReadyAnswer) {
    engine::Stage stage;
    int worldLoads = 0;
    stage.RegisterScene("menu", [](engine::Stage&) {});
    stage.RegisterScene("world", [&](engine::Stage&) { ++worldLoads; });
    ServiceLocator::CreateServiceLocatorMenu(stage);
    NetworkServiceLocator::SetNetworkServiceLocatorTest();
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    ASSERT_NE(dynamic_cast<NetworkServiceLocatorTest*>(&network), nullptr);

    NetRootSettings server;  // a server's root: the stand-in has no server branch
    network.SetNetRoot(server);
    EXPECT_THROW(network.SetNetRoot(server), std::logic_error);
    EXPECT_FALSE(network.IsServer());
    EXPECT_TRUE(network.IsClient());
    EXPECT_EQ(network.ServerPorts(), (std::vector<int>{9702, 9703, 9704}));
    EXPECT_EQ(network.JavaServer(), nullptr) << "nothing serves";

    network.InitTransport(std::make_unique<NetworkTransport>(true));
    EXPECT_TRUE(network.Transport()->IsMultiplayer());
    EXPECT_FALSE(network.IsMultiplayer());
    for (int ready = 1; ready <= 2; ++ready) {
        network.OnServerInitialized();
        stage.RunFrame({static_cast<std::uint64_t>(ready), 0.03f, ready * 0.03});
        EXPECT_EQ(worldLoads, ready) << "each ready answer loads the world scene";
    }
    network.Unload();
    network.OnServerInitialized();
    stage.RunFrame({3, 0.03f, 0.09});
    EXPECT_EQ(worldLoads, 2) << "not without a multiplayer facade";

    EXPECT_THROW(network.RaiseClientConnectedOnServer("1"), std::logic_error);
    EXPECT_THROW(network.RaiseClientDisconnecterOnServer("1"), std::logic_error);
    EXPECT_THROW(network.RaiseClientConnectedOnClient("1"), std::logic_error);
    EXPECT_THROW(network.RaiseClientDisconnectedOnClient("1"), std::logic_error);
    NetworkServiceLocator::ResetForTest();
    ServiceLocator::Drop();
    stage.Shutdown();
}

TEST(ClientOnlyLocator, BridgedItReachesTheServiceAtTheAddressAsGivenAndSignsInEachTime) {
    ThreadProcessor& threads = ThreadProcessor::Instance();
    threads.StarPool();
    test::TestService service({test::TestService::Transport::WebSocket, EncryptionMode::None, "", true});
    test::TempFolder folder("vellmark-locator");
    engine::SettingsStore stored(folder.Path() / "settings.json",
                                 [](const std::filesystem::path& path, std::string_view text) {
                                     return WriteFileAtomically(path, text).error;
                                 });
    NetworkServiceLocator::SetNetworkServiceLocatorTest();
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    network.InitIdentity(stored, folder.Path());
    NetRootSettings settings = NetRootSettings::PlayerGame();
    settings.IsOrlo = true;
    settings.OrloIp = service.Url();  // the whole address: nothing is added to it
    settings.Encryption = EncryptionMode::None;
    network.SetNetRoot(settings);
    auto count = [&](std::string_view action) {
        const auto actions = service.ReceivedActions();
        return std::count(actions.begin(), actions.end(), action);
    };
    auto pump = [&](auto done) {
        return vm::test::WaitFor(
            [&] {
                if (done()) return true;
                threads.RunMainThreadQueue(0);
                return false;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(2));
    };
    ASSERT_TRUE(pump([&] { return network.JavaPlayerData()->PlayerRegistered(); }))
        << "a first start registers, and the answer's keys are stored";
    EXPECT_EQ(service.LastPath(), "/vmark");
    EXPECT_EQ(count("Registration"), 1);
    network.Authorize();
    ASSERT_TRUE(pump([&] { return count("Authorization") == 1; })) << "stored keys sign in by authorization";
    EXPECT_EQ(count("Registration"), 1);
    EXPECT_TRUE(pump([&] { return count("CoinsAmount") == 1; }))
        << "signed in, the player's coins are asked for";

    network.JavaAdapterClient().Close();
    network.DropIdentity();
    NetworkServiceLocator::ResetForTest();
    for (int i = 0; i < 10; ++i) threads.RunMainThreadQueue(0);  // reports still queued find no client
}

TEST(PlayerWindow, HoldsTheChunksWithinHalfTheWorldSize) {
    EXPECT_TRUE(PlayerManager::IsInWindow({0, 0}, 5, {-32, 32}));
    EXPECT_FALSE(PlayerManager::IsInWindow({0, 0}, 5, {48, 0}));
    EXPECT_TRUE(PlayerManager::IsInWindow({0, 0}, 4, {16, -16}));  // an even size gives a 3 x 3 window
    EXPECT_FALSE(PlayerManager::IsInWindow({0, 0}, 4, {32, 0}));
    EXPECT_FALSE(PlayerManager::IsInWindow({0, 0}, 5, {8, 0}));  // off the 16-block grid
}

}  // namespace
}  // namespace vm
