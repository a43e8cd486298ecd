#pragma once

// A real host in this process as the headless host runs it (the engine's null back ends, the host's
// scenes, a flat world), and players that speak the protocol by hand over loopback; the host's
// answers are read off the wire.

#include "composition/SceneEntries.h"
#include "core/io/FileWrite.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/Item.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/rpc/RpcServer.h"
#include "net/rpc/RpcTestSupport.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldSerializer.h"
#include "players/PlayerServer.h"
#include "players/model/Backpack.h"
#include "support/TempFolder.h"
#include "support/ThreadTime.h"
#include "support/WaitFor.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vm::test {

using rpc::test::CallsOf;
using rpc::test::HostCall;

/// A host serving a flat world of `gameType`, with two hand-made players joined and ready. A suite
/// sets the world's name and seed, the players' names and render distances, and whether a new
/// player's starting backpack is emptied, in its constructor.
class HostedWorld : public ::testing::Test {
  protected:
    static constexpr const char* kA = "740001";
    static constexpr const char* kB = "740002";

    explicit HostedWorld(GameType gameType = GameType::Survival)
        : _gameType(gameType), dataFolder(folder.Path()), engine(engine::Backends::Null()) {}

    static int FreePort(int type) {
        const int s = socket(AF_INET, type, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        close(s);
        return ntohs(address.sin_port);
    }

    void SetUp() override {
        engine.SetTargetFrameRate(30);
        NetworkServiceLocator::ResetForTest();
        engine::Stage& stage = engine.GetStage();
        stage.RegisterScene("menu", [this](engine::Stage& s) {
            MenuComponents components;
            // With no assets there the land stays flat and bare.
            components.StreamingAssetsPath =
                landAssets.empty() ? std::filesystem::path("/tmp/assets") : landAssets;
            components.ApplicationDataPath = dataFolder;
            components.Settings = &settingsStore;
            s.CreateObject("Menu").AddComponent<MenuInitializer>(components);
        });
        stage.RegisterScene("world", [](engine::Stage& s) {
            s.CreateObject("World").AddComponent<GameInitializer>(GameComponents{});
        });
        OrvikRoot::Create(stage);
        NetRootSettings settings = NetRootSettings::PlayerGame();
        settings.IsServer = true;
        settings.IsRenderOff = true;
        settings.Ip = "127.0.0.1";
        settings.ServicePort = FreePort(SOCK_STREAM);
        const std::string ports = std::to_string(FreePort(SOCK_DGRAM)) + "_" +
                                  std::to_string(FreePort(SOCK_DGRAM)) + "_" +
                                  std::to_string(FreePort(SOCK_DGRAM));
        settings.CommandLine = {"vellmark", "-server_port", ports};
        Configure(settings);
        NetworkServiceLocator::I().SetNetRoot(settings);
        stage.LoadScene("menu");
        ASSERT_TRUE(Run([] { return ServiceLocator::Instance() != nullptr; }));

        WorldData world;
        world.WorldName = worldName;
        world.DataVersion = 3;
        world.GameType = _gameType;
        world.WorldType = landAssets.empty() ? WorldType::Flat : WorldType::Endless;
        world.RandomSeed = seed;
        world.IsNew = newWorld;
        world.IsMultiplayer = true;
        // Generated land finds its spawn from the seed, unless the suite pre-sets one.
        world.WorldSpawnPosition = landAssets.empty() ? Vector3i(8, 5, 8) : landSpawn;
        world.WorldAccessLevel = accessLevel;
        // Made at the difficulty a new player's setting starts at, where creatures hunt.
        world.LevelDifficulty = LevelDifficulty::Easy;
        BeforeWorld();
        NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
        NetLoadWorldData payload;
        payload.World = std::make_shared<WorldData>(world);
        if (storedWorld) {
            // A host started again: the world's header is on disk and the host loads it by name.
            GameData stored;
            stored.WorldData = world;
            stored.WorldData.IsNew = false;
            const auto folder = PathHelper::WorldPath(world.WorldName, world.WorldId, false);
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(WorldSerializer().Serialize(folder, stored, std::nullopt));
            ASSERT_TRUE(NetworkServiceLocator::I().NetRoot()->LoadWorld(payload, {}));
        } else {
            ASSERT_TRUE(NetworkServiceLocator::I().NetRoot()->CreateNewWorld(payload, {}));
        }
        ASSERT_TRUE(Run([] {
            auto* services = ServiceLocator::Instance();
            return services && services->World() && services->StageEvents() && services->TileEntityManager();
        }));
        BeforePlayers();
        if (HasFatalFailure()) return;
        Join(a, 7400011, nameA, distanceA);
        Join(b, 7400012, nameB, distanceB);
    }

    /// Changes the host's network settings before they are set (a suite's other role).
    virtual void Configure(NetRootSettings&) {}
    /// Runs once the host's menu stands, before it makes the world.
    virtual void BeforeWorld() {}
    /// Runs once the world stands, before the two players join.
    virtual void BeforePlayers() {}

    void TearDown() override {
        a.rpc->Disconnect();
        b.rpc->Disconnect();
        for (rpc::test::RawPlayer* raw : more) raw->rpc->Disconnect();
        engine.GetStage().Shutdown();
        ServiceLocator::Drop();
        ThreadProcessor::Instance().StopPool();
        NetworkServiceLocator::ResetForTest();
    }

    rpc::RpcServer& Server() const {
        return *dynamic_cast<rpc::RpcServer*>(rpc::OrvikNetworkManager::I()->ServerRpc());
    }

    /// How the host's clock moves from one frame of a wait to the next. `Paced`: a frame's period each,
    /// at once (the manual clock of a paced loop), so that a case plays minutes of the game in moments.
    /// `Wall`: as the wall clock does, for a wait on the network alone, whose round trips on a busy
    /// machine would otherwise pass for minutes of the game, and of players standing still.
    enum class HostClock { Paced, Wall };

    /// Host frames, with the players' sockets polled, until the condition holds; bounded in time. The
    /// host's workers build and load its land at the lowest priority, so a busy machine may starve them
    /// for minutes of wall time: past `limit` the wait goes on while they still work, and ends once they
    /// have had nothing to do for a few seconds, or after ten minutes.
    template <class Condition>
    bool Run(Condition condition, std::chrono::seconds limit = std::chrono::seconds(60),
             HostClock hostClock = HostClock::Paced) {
        const auto start = std::chrono::steady_clock::now();
        auto lastFrame = start;
        std::optional<test::WorkerClock> workers;
        std::chrono::nanoseconds worked{};
        auto lastLook = start;
        for (;;) {
            engine.RunFrame();
            if (hostClock == HostClock::Paced) {
                engine.Pace();
            } else {
                const auto now = std::chrono::steady_clock::now();
                dynamic_cast<engine::ManualClock&>(engine.GetClock())
                    .Advance(std::chrono::duration<double>(now - lastFrame).count());
                lastFrame = now;
            }
            if (hostStall.count() > 0) std::this_thread::sleep_for(hostStall);
            a.Poll();
            b.Poll();
            for (rpc::test::RawPlayer* raw : more) raw->Poll();
            if (condition()) return true;
            const auto now = std::chrono::steady_clock::now();
            if (now - start <= limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (now - start > std::chrono::minutes(10)) return false;
            if (!workers) {
                workers.emplace();
                lastLook = now;
            } else if (now - lastLook >= std::chrono::seconds(5)) {
                const std::chrono::nanoseconds total = workers->Elapsed();
                if (total - worked < std::chrono::milliseconds(2)) return false;
                worked = total;
                lastLook = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    /// Game seconds a case may wait for the host without its players, who stand still, coming near the
    /// time after which the host sends a player away.
    static constexpr double kWellWithinIdleLimit = PlayerServer::DISCONNECT_TIME / 5;
    /// Host frames until the condition holds, or until `gameSeconds` of the host's own clock have passed
    /// (its frames' time, which its rules such as the idle limit count): a bound that a busy machine's
    /// slow frames stretch along with what is waited for.
    template <class Condition>
    bool RunWithin(Condition condition, double gameSeconds = kWellWithinIdleLimit) {
        const double until = engine.GetStage().Time().time + gameSeconds;
        return Run([&] { return condition() || engine.GetStage().Time().time > until; }) && condition();
    }
    /// Host frames, for a flood or a random play paced by the host's frames rather than by its answers.
    void Frames(int frames) {
        int n = 0;
        Run([&] { return ++n >= frames; });
    }

    /// Each player (every one joined, unless some are named) asks the host a question behind all it sent
    /// before, and the answers are waited for. A link keeps its order and the host deals with a player's
    /// commands in turn, so once every player has its answer the host has dealt with all they sent, and
    /// what the host sent them reliably before has arrived.
    void Echo(std::vector<rpc::test::RawPlayer*> players = {}) {
        if (players.empty()) {
            players = {&a, &b};
            players.insert(players.end(), more.begin(), more.end());
        }
        std::vector<std::size_t> before;
        for (rpc::test::RawPlayer* raw : players) {
            before.push_back(Answers(*raw));
            raw->Send("CmdWeatherStatus", {});
        }
        ASSERT_TRUE(Run(
            [&] {
                for (std::size_t i = 0; i < players.size(); ++i)
                    if (Answers(*players[i]) <= before[i]) return false;
                return true;
            },
            std::chrono::seconds(60), HostClock::Wall))
            << "the host never answered every player";
    }
    /// The answers a player heard to its weather question, on its own copy.
    static std::size_t Answers(const rpc::test::RawPlayer& raw) {
        std::size_t answers = 0;
        for (const HostCall& call : CallsOf(raw, "RpcEnableWeather"))
            if (call.target == raw.own.UserId) ++answers;
        return answers;
    }

    /// A player joins as a device does: both channels, the link, the join request and the ready word,
    /// with the render distance given or else the suite's. A player new to the world has its starting
    /// backpack emptied when the suite asks, unless it is `returning`.
    void Join(rpc::test::RawPlayer& raw, std::int32_t networkId, const std::string& nickName,
              int distance = 0, bool returning = false) {
        raw.Connect(Server());
        ASSERT_TRUE(Run([&] { return raw.Greeted(); }));
        raw.SendHandshake(raw.own, networkId);
        ASSERT_TRUE(Run([&] { return Host(raw.own.UserId) != nullptr; }));
        NetLoadWorldData request;
        request.PlayerData = std::make_shared<PlayerData>();
        request.Settings.RenderDistance = distance > 0 ? distance : renderDistance;
        request.Settings.NickName = nickName;
        raw.Send("CmdConnectPlayer", {rpc::MakeArg(request)});
        ASSERT_TRUE(Run([&] { return Player(raw.own.UserId) != nullptr; }));
        raw.Send("CmdReady", {});
        ASSERT_TRUE(Run([&] { return Player(raw.own.UserId)->IsReady(); }));
        if (!emptyNewBackpacks || returning) return;
        for (const ItemPtr& stack : Player(raw.own.UserId)->Backpack().GetItems())
            Player(raw.own.UserId)->Backpack().RemoveItem(*stack, stack->StackCount(), true, true);
    }

    /// Moves the host's copy of the player as the device's reports do.
    void MoveTo(rpc::test::RawPlayer& raw, glm::vec3 at) {
        raw.Send("CmdUpdateTransform", {rpc::MakeArg(DataMapper::Convert(at)), rpc::MakeArg(0.0f),
                                        rpc::MakeArg(Vector3f{0, 0, 0})});
        ASSERT_TRUE(Run([&] { return glm::distance(Player(raw.own.UserId)->Position(), at) < 0.01f; }));
    }

    /// A connection that links under the id of a player away asks for that player's record: no link
    /// under the id is taken, and the record is handed to nobody.
    void ExpectNoRecordFor(rpc::test::RawPlayer& thief, const std::string& id) {
        NetLoadWorldData join;
        join.PlayerData = std::make_shared<PlayerData>();
        thief.Send("CmdConnectPlayer", {rpc::MakeArg(join)});
        // A handshake sent after it is refused once the host has dealt with the join request.
        const std::size_t refused = thief.Count(rpc::RpcCommands::RpcJoinRefused);
        thief.SendHandshake(thief.own, 7400066, {});
        ASSERT_TRUE(Run([&] { return thief.Count(rpc::RpcCommands::RpcJoinRefused) > refused; }));
        EXPECT_EQ(Host(id), nullptr) << "no link as " << id << " was taken";
        EXPECT_EQ(CallsOf(thief, "RpcConnectPlayer").size(), 0u) << "and its record was handed to nobody";
    }

    static PlayerNetworkBehaviour* Host(const std::string& id) {
        const NetPlayer* record = NetworkServiceLocator::I().PlayerManager().GetNetPlayer(id);
        if (record != nullptr) return dynamic_cast<PlayerNetworkBehaviour*>(record->NetworkPlayer);
        for (auto* copy : rpc::OrvikNetworkManager::I()->GetStage().FindAllByType<PlayerNetworkBehaviour>())
            if (copy->Connection().UserId == id) return copy;
        return nullptr;
    }
    static PlayerServer* Player(const std::string& id) {
        PlayerNetworkBehaviour* copy = Host(id);
        return copy ? copy->ServerPlayer() : nullptr;
    }
    /// Whether the host has made the land of the column at (x, z): its chunk is there and populated.
    /// Before that a column reads as void, or as bare terrain that the population still covers, so that
    /// a body stood on it is buried a moment later.
    static bool LandMade(int x, int z) {
        const Chunk* chunk = ServiceLocator::Instance()->World()->GetChunk(x, z);
        return chunk != nullptr && !chunk->IsCached() && chunk->IsBiomeInited();
    }
    /// Leaves the host's player a little short of food, so that it does not heal: its health moves only
    /// by what the case does to it, however long a slowed case takes between two looks.
    static void KeepFromHealing(const std::string& id) { Player(id)->PlayerStats().SetHunger(17); }

    GameType _gameType;
    std::string worldName = "Shared";
    std::int64_t seed = 4242;
    std::string nameA = "Ann", nameB = "Bo";
    /// The render distances of the first two players when they differ from the suite's (0: the suite's).
    int distanceA = 0, distanceB = 0;
    bool emptyNewBackpacks = false;
    /// The built assets to generate real land from, set before the world is made; none keeps it flat.
    std::filesystem::path landAssets;
    /// Whether the world is made as never saved.
    bool newWorld = true;
    /// Whether the host loads the world from a header already stored, as a host started again does.
    bool storedWorld = false;
    /// The access level the host is handed the world with.
    WorldAccessLevel accessLevel = WorldAccessLevel::Public;
    /// The spawn a world on generated land is made with ((0, 0, 0): none yet).
    Vector3i landSpawn{0, 0, 0};
    /// The render distance every player joins with.
    int renderDistance = 3;
    TempFolder folder{"vellmark-hosted"};
    std::filesystem::path dataFolder;
    engine::SettingsStore settingsStore{dataFolder / "settings.json",
                                        [](const std::filesystem::path& path, std::string_view text) {
                                            return WriteFileAtomically(path, text).error;
                                        }};
    engine::Engine engine;
    rpc::test::RawPlayer a{TransportLayerProviderType::Udp, kA};
    rpc::test::RawPlayer b{TransportLayerProviderType::Udp, kB};
    /// How long each host frame of `Run` stalls beyond its pace, for a host on a slow machine.
    std::chrono::milliseconds hostStall{0};
    /// Players joined beyond the first two, polled with them.
    std::vector<rpc::test::RawPlayer*> more;
};

}  // namespace vm::test
