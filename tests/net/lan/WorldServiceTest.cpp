#include "composition/SceneEntries.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "engine/scene/Stage.h"
#include "net/lan/JavaClient.h"
#include "net/lan/JavaServer.h"
#include "net/lan/WorldServicePackets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldSerializer.h"
#include "services/GameAnalyticsController.h"
#include "support/LoopbackPort.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>

namespace vm {
namespace {

std::vector<std::uint8_t> Frame(std::string_view world, std::string_view file, std::string_view body,
                                std::int32_t worldLength = -2) {
    std::vector<std::uint8_t> frame(16);
    auto put = [&](std::size_t at, std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            frame[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    };
    const std::string action = "ShareWorld";
    put(4, static_cast<std::int32_t>(action.size()));
    put(8, worldLength == -2 ? static_cast<std::int32_t>(world.size()) : worldLength);
    put(12, static_cast<std::int32_t>(file.size()));
    for (std::string_view part : {std::string_view(action), world, file, body})
        frame.insert(frame.end(), part.begin(), part.end());
    put(0, static_cast<std::int32_t>(frame.size()));
    return frame;
}

/// A local-network host's registry on free loopback ports with its world service, a save folder of its
/// own, and one client of the service connected to it.
class WorldService : public ::testing::Test {
  protected:
    WorldService() {
        PathHelper::SetSavePath(_saves.Path());
        NetRootSettings settings;
        settings.IsServer = true;
        settings.IsOrlo = false;
        settings.Ip = "0.0.0.0";
        settings.ServicePort = _port;
        network.SetNetRoot(settings);
        _client.Init("127.0.0.1", _port, "4242");
    }
    ~WorldService() override {
        _client.Disconnect({});
        NetworkServiceLocator::ResetForTest();
        PathHelper::SetSavePath({});
    }
    /// Polls both sides until the condition holds, a bounded number of rounds.
    bool Pump(const std::function<bool()>& condition) {
        return vm::test::WaitFor([&] {
            network.PollServices();
            _client.Poll();
            return condition();
        });
    }
    bool Connect() {
        _client.Connect({});
        return Pump([&] { return !network.JavaServer()->Connections().empty(); });
    }
    void StoreWorld(const std::string& name, bool multiplayer) {
        GameData data;
        data.WorldData.WorldName = name;
        data.WorldData.IsMultiplayer = multiplayer;
        data.WorldData.DataVersion = 3;
        data.WorldData.BiomeMapVersion = 3;
        std::filesystem::create_directories(_saves.Path() / name);
        ASSERT_TRUE(WorldSerializer().Serialize(_saves.Path() / name, data, std::nullopt));
    }
    /// The host's answer to a list request, which also tells that every earlier request was handled.
    std::vector<InitWorldData> ListWorlds() {
        std::vector<InitWorldData> found;
        bool answered = false;
        auto hook = _client.OnWorldsFind.Subscribe([&](const std::vector<InitWorldData>& worlds) {
            found = worlds;
            answered = true;
        });
        _client.SendWorldRequest();
        EXPECT_TRUE(Pump([&] { return answered; }));
        return found;
    }

    test::TempFolder _saves{"vellmark-world-service"};
    int _port = test::FreeLoopbackPort();
    // Made afresh before the reference below names it.
    bool _fresh = (NetworkServiceLocator::ResetForTest(), true);
    NetworkServiceLocator& network = NetworkServiceLocator::I();
    JavaClient _client;
};

TEST_F(WorldService, ANewClientIsToldItsConnectionIdInOneFrameAndItsHandshakeRecordsIt) {
    ASSERT_NE(network.JavaServer(), nullptr);
    ASSERT_TRUE(network.JavaServer()->IsRunning());
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(Pump([&] {
        std::uint8_t buffer[256];
        const ssize_t got = recv(s, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
        return bytes.size() >= 58;
    }));
    close(s);
    ASSERT_EQ(bytes.size(), 58u);
    const std::vector<std::uint8_t> tail = {0x00, 0xFF, 0x07, 0xFE, 0x07, 0xFD, 0x07, 0xFC, 0x07, 0xFB};
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 10));
    const auto packet = lan::DecodePacket(std::span(bytes).subspan(4, 44));
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->Command, "SetConnectionId");
    EXPECT_EQ(packet->UserId, "2");  // the first connection of the service
    EXPECT_TRUE(packet->Data.empty());

    ASSERT_TRUE(Connect());
    EXPECT_TRUE(_client.IsConnected());
    const auto clients = network.JavaServer()->Connections();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].UserId, "4242");
    EXPECT_TRUE(clients[0].IsReceiverConnected);
}

TEST_F(WorldService, TheListHoldsTheHostsMultiplayerWorldsAndNothingAnswersReadyForAWorldNotRunning) {
    StoreWorld("Shared", true);
    StoreWorld("Alone", false);
    ASSERT_TRUE(Connect());
    bool ready = false;
    auto hook = _client.OnServerInitialize.Subscribe([&] { ready = true; });
    std::optional<BaseData> refusal;
    auto refused = _client.OnRefused.Subscribe([&](const BaseData& answer) { refusal = answer; });
    WorldData missing;
    missing.WorldName = "Nowhere";
    _client.SendLoadWorld(missing);
    const auto worlds = ListWorlds();
    ASSERT_EQ(worlds.size(), 1u);
    EXPECT_EQ(worlds[0].WorldName, "Shared");
    EXPECT_EQ(worlds[0].WorldStatus, WorldStatus::Offline);
    EXPECT_FALSE(ready) << "ready is answered only for the world that runs";
    ASSERT_TRUE(refusal) << "the player is told instead";
    EXPECT_EQ(refusal->Action, Actions::LoadWorld);
    EXPECT_EQ(refusal->Error, Error::NoDataFound);
}

TEST(WorldServiceClient, AGameStartedBeforeItsHostFindsItWhenItComesUpAndAgainAfterItRestarts) {
    test::TempFolder saves{"vellmark-world-service-late"};
    PathHelper::SetSavePath(saves.Path());
    const int port = test::FreeLoopbackPort();
    auto startHost = [port] {
        NetworkServiceLocator::ResetForTest();
        NetRootSettings settings;
        settings.IsServer = true;
        settings.IsOrlo = false;
        settings.Ip = "0.0.0.0";
        settings.ServicePort = port;
        NetworkServiceLocator::I().SetNetRoot(settings);
    };
    JavaClient client;
    client.Init("127.0.0.1", port, "77");
    int opened = 0;
    auto hook = client.OnConnect.Subscribe([&] { ++opened; });
    // Polls both sides until the condition holds, for at most a few tries' time.
    auto pump = [&](const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = 4 * JavaClient::kRetryInterval) {
        return vm::test::WaitFor(
            [&] {
                NetworkServiceLocator::I().PollServices();
                client.Poll();
                return condition();
            },
            limit, std::chrono::milliseconds(1));
    };
    // While nobody listens the game keeps trying: that is no error, and each try says at most one line.
    std::mutex logLock;
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        std::lock_guard lock(logLock);
        lines.emplace_back(level, line);
    });
    struct SinkReset {
        ~SinkReset() { engine::SetLogSink(nullptr); }
    } sinkReset;
    auto count = [&](std::string_view part) {
        std::lock_guard lock(logLock);
        return std::count_if(lines.begin(), lines.end(),
                             [&](const auto& line) { return line.second.find(part) != std::string::npos; });
    };
    client.Connect({});
    ASSERT_TRUE(pump([&] { return !client.Connecting(); }));
    EXPECT_FALSE(client.IsConnected()) << "nobody listens yet";
    ASSERT_TRUE(pump([&] { return count("TCP connect") >= 3; }, 5 * JavaClient::kRetryInterval));
    engine::SetLogSink(nullptr);
    EXPECT_EQ(count("Connecting to java-service"), 1);
    for (const auto& [level, line] : lines) {
        EXPECT_NE(level, engine::LogLevel::Error) << line;
        EXPECT_LT(line.size(), 200u) << "a try's line carries no stack: " << line;
    }
    EXPECT_EQ(static_cast<std::size_t>(count("TCP connect") + 1), lines.size()) << "one line a try";

    startHost();
    EXPECT_TRUE(pump([&] { return client.IsConnected(); })) << "the host that came up is found";
    EXPECT_EQ(opened, 1);

    NetworkServiceLocator::ResetForTest();  // the host goes...
    EXPECT_TRUE(pump([&] { return !client.IsConnected(); }));
    startHost();  // ...and comes back
    EXPECT_TRUE(pump([&] { return client.IsConnected(); })) << "and found again";
    EXPECT_EQ(opened, 2);

    client.Disconnect({});
    EXPECT_FALSE(
        pump([&] { return client.IsConnected() || client.Connecting(); }, 3 * JavaClient::kRetryInterval / 2))
        << "a close asked for stops the looking";
    NetworkServiceLocator::ResetForTest();
    PathHelper::SetSavePath({});
}

TEST_F(WorldService, AnUploadIsStoredOnlyUnderOnePlainNameWithLengthsThatFitTheFrame) {
    StoreWorld("Shared", true);
    ASSERT_TRUE(Connect());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> frame;
        std::filesystem::path stored;  // empty: nothing may be stored
    };
    const std::string nul("a\0b", 3);
    const Case cases[] = {
        {"a plain file", Frame("Upload", "level", "bytes"), "Upload/level"},
        {"a parent folder", Frame("..", "level", "x"), {}},
        {"a separator in the file name", Frame("Upload", "sub/level", "x"), {}},
        {"a backslash", Frame("Upload", "..\\level", "x"), {}},
        {"a NUL", Frame(nul, "level", "x"), {}},
        {"a control character", Frame("Up\nload", "level", "x"), {}},
        {"a negative length", Frame("Upload", "other", "x", -5), {}},
        {"a length past the frame", Frame("Upload", "other", "x", 0x7FFFFFF0), {}},
    };
    for (const Case& c : cases) _client.SendBinaryData(c.frame);
    ListWorlds();  // every upload before it has been handled
    std::ifstream in(_saves.Path() / "Upload" / "level", std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, "bytes");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_saves.Path()))
        if (entry.is_regular_file() && entry.path().parent_path().filename() != "Shared") ++files;
    EXPECT_EQ(files, 1u) << "only the plain upload is stored";
}

TEST_F(WorldService, AWorldSharedWithTheHostBecomesAMultiplayerWorldOfItsSharer) {
    GameData shared;
    shared.WorldData.WorldName = "Gift";
    shared.WorldData.WorldId = -1;
    shared.WorldData.DataVersion = 3;
    shared.WorldData.BiomeMapVersion = 3;
    for (const char* id : {"0", "31337"}) {
        PlayerData record(PlayerData::kHotbarSize, PlayerData::kArmorCount);
        record.PlayerId = id;
        record.HealthLevel = 9;
        shared.PlayerRecords.push_back(PlayerSerializer::Serialize(record));
    }
    std::filesystem::create_directories(_saves.Path() / "Gift");
    ASSERT_TRUE(WorldSerializer().Serialize(_saves.Path() / "Gift", shared, std::nullopt));
    ASSERT_TRUE(Connect());
    WorldData header = shared.WorldData;
    header.GameType = GameType::Creative;
    header.WorldType = WorldType::Flat;
    _client.SendVerifySharedWorld(header);
    ListWorlds();  // the verification before it has been handled

    GameData stored;
    ASSERT_EQ(WorldSerializer().Deserialize(_saves.Path() / "Gift", "Gift", stored).status,
              HeaderRead::Status::Read);
    EXPECT_TRUE(stored.WorldData.IsMultiplayer);
    EXPECT_NE(stored.WorldData.WorldId, -1);
    EXPECT_EQ(stored.WorldData.GameType, GameType::Creative);
    ASSERT_EQ(stored.PlayerRecords.size(), 2u);
    std::vector<std::string> ids;
    for (const nbt::Tag& tag : stored.PlayerRecords) {
        const PlayerData record = PlayerSerializer::Deserialize(tag, true, "");
        ids.push_back(record.PlayerId.value_or(""));
        EXPECT_EQ(record.HealthLevel, 9) << "the records are kept";
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"4242", "31337"})) << "the first player is the sharer";
}

/// The world service beside the host's registry, so that a world it makes runs there (the world scene
/// itself is not built: the requests only ask which world runs).
class WorldServiceOnTheHost : public WorldService {
  protected:
    WorldServiceOnTheHost() {
        _stage.RegisterScene("menu", [](engine::Stage& s) {
            s.CreateObject("Menu").AddComponent<MenuInitializer>(MenuComponents{"/tmp/assets", {}});
        });
        _stage.RegisterScene("world", [](engine::Stage&) {});
        _stage.LoadSceneNow("menu");
        PathHelper::SetSavePath(_saves.Path());
    }
    ~WorldServiceOnTheHost() override {
        _stage.Shutdown();
        ServiceLocator::Drop();
        ThreadProcessor::Instance().StopPool();
    }
    static WorldData World(const std::string& name, std::int64_t seed) {
        WorldData world;
        world.WorldName = name;
        world.RandomSeed = seed;
        world.DataVersion = 3;
        world.WorldType = WorldType::Flat;
        world.GameType = GameType::Creative;
        return world;
    }
    std::int64_t StoredSeed(const std::string& name) {
        GameData data;
        WorldSerializer().Deserialize(_saves.Path() / name, name, data);
        return data.WorldData.RandomSeed;
    }

    engine::Stage _stage;
};

TEST_F(WorldServiceOnTheHost, OneWorldRunsAndOnlyItAnswersReadyNoneIsMadeOverAStoredOneAndItTakesNoUpload) {
    StoreWorld("Kept", true);
    ASSERT_TRUE(Connect());
    int ready = 0;
    std::vector<BaseData> refusals;
    auto hook = _client.OnServerInitialize.Subscribe([&] { ++ready; });
    auto refused = _client.OnRefused.Subscribe([&](const BaseData& answer) { refusals.push_back(answer); });
    std::vector<std::string> reported;
    auto analytics = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& event) { reported.push_back(event); });
    struct Case {
        const char* what;
        std::function<void()> request;
        int readyAnswers;
        std::optional<BaseData> refusal;  // the request and the reason the host gives
    };
    const auto no = [](Actions action, Error reason) { return BaseData{action, reason, {}}; };
    const Case cases[] = {
        {"a new world needs a plain folder name", [&] { _client.SendCreateWorld(World("..", 3)); }, 0,
         no(Actions::CreateNewWorld, Error::InvalidName)},
        {"a new world under a stored name is not made", [&] { _client.SendCreateWorld(World("kept", 77)); },
         0, no(Actions::CreateNewWorld, Error::AlreadyExist)},
        {"a new world runs", [&] { _client.SendCreateWorld(World("Shared", 5)); }, 1, std::nullopt},
        {"no other new world while it runs", [&] { _client.SendCreateWorld(World("Other", 6)); }, 0,
         no(Actions::CreateNewWorld, Error::ServerIsBusy)},
        {"no stored world while it runs", [&] { _client.SendLoadWorld(World("Kept", 0)); }, 0,
         no(Actions::LoadWorld, Error::ServerIsBusy)},
        {"a second player joins it as made", [&] { _client.SendCreateWorld(World("Shared", 9)); }, 1,
         std::nullopt},
        {"or as loaded", [&] { _client.SendLoadWorld(World("Shared", 0)); }, 1, std::nullopt},
        {"no upload into it", [&] { _client.SendBinaryData(Frame("Shared", "level", "overwritten")); }, 0,
         std::nullopt},
    };
    for (const Case& c : cases) {
        ready = 0;
        refusals.clear();
        c.request();
        ListWorlds();  // the request has been handled, and its answers have come before this one
        EXPECT_EQ(ready, c.readyAnswers) << c.what;
        ASSERT_EQ(refusals.size(), c.refusal ? 1u : 0u) << c.what;
        if (!c.refusal) continue;
        EXPECT_EQ(refusals[0].Action, c.refusal->Action) << c.what;
        EXPECT_EQ(refusals[0].Error, c.refusal->Error) << c.what;
    }
    std::map<std::string, WorldStatus> listed;
    for (const InitWorldData& world : ListWorlds())
        listed[world.WorldName] = world.WorldStatus.value_or(WorldStatus::Offline);
    EXPECT_EQ(listed, (std::map<std::string, WorldStatus>{{"Kept", WorldStatus::Offline},
                                                          {"Shared", WorldStatus::Online}}));
    EXPECT_EQ(std::count_if(reported.begin(), reported.end(),
                            [](const std::string& event) {
                                return event.starts_with(
                                    "World (actions) : World created: World type - Flat : "
                                    "Game type - Creative : Seed - 5");
                            }),
              1)
        << "the one world made is reported";
    EXPECT_EQ(StoredSeed("Kept"), 0) << "the stored header is untouched";
    EXPECT_EQ(StoredSeed("Shared"), 5) << "and the running one's too";
    EXPECT_FALSE(std::filesystem::exists(_saves.Path() / "Other"));
}

TEST_F(WorldServiceOnTheHost, AStoredWorldLoadedOnTheHostRunsAsAWorldOpenToEveryPlayer) {
    StoreWorld("Kept", true);
    ASSERT_TRUE(Connect());
    int ready = 0;
    auto hook = _client.OnServerInitialize.Subscribe([&] { ++ready; });
    std::vector<std::string> reported;
    auto analytics = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& event) { reported.push_back(event); });
    _client.SendLoadWorld(World("Kept", 0));
    ListWorlds();
    EXPECT_EQ(ready, 1);
    ASSERT_NE(ServiceLocator::Instance(), nullptr);
    EXPECT_EQ(ServiceLocator::Instance()->GameData().WorldData.WorldAccessLevel, WorldAccessLevel::BadWorld);
    EXPECT_EQ(std::count(reported.begin(), reported.end(), "Multiplayer: Open world : Entered"), 1);
}

TEST(WorldServiceRequests, ANewWorldKeepsTheRequestsSeedAndNeedsItsKinds) {
    InitWorldData request;
    request.WorldName = "New";
    request.DataVersion = 3;
    request.WorldType = WorldType::Flat;
    request.GameType = GameType::Creative;
    request.LevelDifficulty = LevelDifficulty::Hard;
    request.Seed = 987654321;
    const auto world = JavaServer::NewWorldFrom(request, 17);
    ASSERT_TRUE(world);
    EXPECT_EQ(world->RandomSeed, 987654321);
    EXPECT_EQ(world->WorldId, 17);
    EXPECT_EQ(world->BiomeMapVersion, 3);
    EXPECT_TRUE(world->IsMultiplayer);
    EXPECT_EQ(world->WorldAccessLevel, WorldAccessLevel::BadWorld);
    request.GameType.reset();
    EXPECT_FALSE(JavaServer::NewWorldFrom(request, 17));

    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "tab\there"})
        EXPECT_FALSE(JavaServer::IsPlainName(bad)) << bad;
    for (const char* good : {"My World", "Мир", "a.b", "...", "x$1"})
        EXPECT_TRUE(JavaServer::IsPlainName(good)) << good;
}

}  // namespace
}  // namespace vm
