#include "play/ChildGame.h"
#include "play/LanGames.h"
#include "play/PlayDriver.h"
#include "play/ShownRows.h"

#include "core/records/WorldData.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "gameplay/building/BuildManager.h"
#include "net/lan/WorldHolder.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapter.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "online/ServiceJson.h"
#include "online/TestService.h"
#include "persistence/world/GameData.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"
#include "players/model/SkinDatas.h"
#include "roles/Role.h"
#include "support/WaitFor.h"
#include "ui/friends/FriendsWindow.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MainMenu.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace play {
namespace {

using vm::test::TestService;

std::string Program() {
    return (engine::ExecutableDirectory() / "vellmark").string();
}

/// A dedicated server whose standard input and output are pipes of this test: it is written its
/// orders and read line by line. Ended by its own id.
class PipedServer {
  public:
    explicit PipedServer(const std::vector<std::string>& arguments, const std::filesystem::path& logFile) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> words = {Program()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<char*> environment;
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("DISPLAY=", 0) != 0) environment.push_back(*e);
        environment.push_back(nullptr);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environment.data()) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        _input = in[1];
        _output = out[0];
    }
    ~PipedServer() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_input >= 0) close(_input);
        if (_output >= 0) close(_output);
    }
    bool Started() const { return _pid > 0; }
    void WriteLine(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(_input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    /// The next line that begins with `prefix`, within the limit; other lines are kept in Lines().
    std::optional<std::string> WaitForLine(std::string_view prefix,
                                           std::chrono::seconds limit = std::chrono::seconds(120)) {
        std::optional<std::string> found;
        bool ended = false;
        // The pause is the wait for the pipe to have something to read.
        vm::test::WaitFor(
            [&] {
                for (std::size_t i = _taken; i < _lines.size(); ++i)
                    if (_lines[i].rfind(prefix, 0) == 0) {
                        _taken = i + 1;
                        found = _lines[i];
                        return true;
                    }
                pollfd ready{_output, POLLIN, 0};
                if (poll(&ready, 1, 100) <= 0) return false;
                char buffer[4096];
                const ssize_t got = read(_output, buffer, sizeof buffer);
                if (got <= 0) return ended = true;
                _partial.append(buffer, static_cast<std::size_t>(got));
                for (std::size_t end; (end = _partial.find('\n')) != std::string::npos;) {
                    _lines.push_back(_partial.substr(0, end));
                    _partial.erase(0, end + 1);
                }
                return false;
            },
            limit, std::chrono::microseconds(0));
        return ended ? std::nullopt : found;
    }
    const std::vector<std::string>& Lines() const { return _lines; }

  private:
    pid_t _pid = -1;
    int _input = -1;
    int _output = -1;
    std::string _partial;
    std::vector<std::string> _lines;
    std::size_t _taken = 0;
};

std::string Ports(int a, int b, int c) {
    return std::to_string(a) + "_" + std::to_string(b) + "_" + std::to_string(c);
}

TEST(OnlinePlayTest, ADedicatedServerObeysTheServiceOverItsConsole) {
    KeptFolder data;
    PipedServer server({"--dedicated", "--data-dir", data.Path().string(), "-server_port",
                        Ports(FreeLoopbackPort(), FreeLoopbackPort(), FreeLoopbackPort()), "-server_ip",
                        "127.0.0.1", "-uuid", "Console-1", "-io", "console"},
                       data.Path() / "server.err");
    ASSERT_TRUE(server.Started());
    ASSERT_EQ(server.WaitForLine("D: {\"Action\":\"ServerStarted\""),
              R"(D: {"Action":"ServerStarted","WorldId":-1})");
    server.WriteLine(R"({"Action":"KillServer","Description":"no world yet"})");
    EXPECT_TRUE(server.WaitForLine(R"(D: {"Action":"Shutdown"})")) << "a kill before any world still says so";
    server.WriteLine(
        R"({"Action":"CreateNewWorld","WorldId":77,"WorldName":"Pine Ridge","Seed":42,"DataVersion":3,)"
        R"("WorldType":"Endless","GameType":"Creative","LevelDifficulty":"Easy","WorldAccessLevel":"Private"})");
    ASSERT_TRUE(server.WaitForLine(R"(D: {"Action":"ServerReady"})"));
    server.WriteLine(
        R"({"Action":"CreateNewWorld","WorldId":78,"WorldName":"Other","Seed":1,"DataVersion":3,)"
        R"("WorldType":"Endless","GameType":"Creative","LevelDifficulty":"Easy"})");
    server.WriteLine(R"({"Action":"Server"})");
    ASSERT_EQ(server.WaitForLine("D: {\"Action\":\"Server\""),
              R"(D: {"Action":"Server","PlayersOnline":0,"PublicKeys":[]})");
    server.WriteLine(R"({"Action":"KillServer"})");
    ASSERT_TRUE(server.WaitForLine(R"(D: {"Action":"Shutdown"})"));
    std::size_t ready = 0, echoed = 0;
    for (const std::string& line : server.Lines()) {
        ready += line == R"(D: {"Action":"ServerReady"})";
        echoed += line.rfind(R"(I: Raw string: {"Action":"CreateNewWorld")", 0) == 0;
    }
    EXPECT_EQ(echoed, 2u) << "every order is echoed before it is followed";
    EXPECT_EQ(ready, 1u) << "a second world on a running server is not reported ready";
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "saves" / "Pine Ridge$77" / "level"));

    // Nothing comes down the pipe for longer than the link waits for a sign of life: the server announces
    // itself again, naming a world, rather than falling silent for good.
    const auto again = server.WaitForLine("D: {\"Action\":\"ServerStarted\"", std::chrono::seconds(100));
    ASSERT_TRUE(again) << "the silent pipe is opened again";
    EXPECT_NE(*again, R"(D: {"Action":"ServerStarted","WorldId":-1})");
    server.WriteLine(R"({"Action":"Server"})");
    EXPECT_TRUE(server.WaitForLine("D: {\"Action\":\"Server\"")) << "and it still obeys";
}

/// The game servers the service starts: this program in its dedicated mode, each ended with the test.
struct Servers {
    explicit Servers(const std::filesystem::path& folder) : folder(folder) {}
    TestService::Launcher Launcher(const std::string& url) {
        return [this, url](const std::string& uuid, const std::vector<int>& ports,
                           const TestService::SharedSave* save) {
            std::lock_guard lock(mutex);
            const auto data = folder / uuid;
            std::filesystem::create_directories(data);
            // A shared world's server finds the files its sharer uploaded in its save folder.
            if (save && !save->WriteUnder(data / "saves")) return false;
            games.push_back(std::make_unique<ChildGame>(
                Program(),
                std::vector<std::string>{"--dedicated", "--data-dir", data.string(), "-server_port",
                                         Ports(ports[0], ports[1], ports[2]), "-server_ip", "127.0.0.1",
                                         "-bridge_host", url, "-uuid", uuid},
                data / "server.err", std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY"}));
            return games.back()->Started();
        };
    }
    std::filesystem::path folder;
    std::mutex mutex;
    std::vector<std::unique_ptr<ChildGame>> games;
};

/// The tests' service as the online cases run it: over WebSocket, sealed with the game's own pass phrase,
/// with no daily reward's window over the menu unless the case asks for the reward, and (when asked)
/// the dedicated servers it starts for worlds, kept in the case's folder.
struct OnlineService {
    enum class Reward { Later, Today };
    OnlineService(const std::filesystem::path& folder, Reward reward, bool runsServers)
        : options(OptionsFor(reward)), service(options), servers(folder / "servers") {
        if (runsServers) service.SetLauncher(servers.Launcher(service.Url()));
    }
    static TestService::Options OptionsFor(Reward reward) {
        TestService::Options options{TestService::Transport::WebSocket, vm::EncryptionMode::All,
                                     std::string(vm::kDefaultServicePassPhrase), true};
        if (reward == Reward::Later) options.economy.firstDailyWaitSeconds = 86400;
        return options;
    }
    const TestService::Options options;
    TestService service;
    Servers servers;
};

/// The texts that the shown widget of that name and the shown widgets under it draw: labels and fields.
std::vector<std::string> DrawnTexts(PlayDriver& driver, std::string_view name) {
    std::vector<std::string> texts;
    const std::function<void(const engine::ui::Element&)> gather = [&](const engine::ui::Element& element) {
        if (!element.ActiveSelf()) return;
        if (const auto* text = element.GetComponent<engine::ui::Text>()) texts.push_back(text->GetText());
        if (const auto* field = element.GetComponent<engine::ui::InputField>())
            texts.push_back(field->GetText());
        for (std::size_t i = 0; i < element.ChildCount(); ++i) gather(*element.Child(i));
    };
    const auto* canvas = dynamic_cast<const engine::ui::Canvas*>(driver.Engine().GetInput().Locator());
    if (const engine::ui::Element* shown = canvas ? canvas->FindActive(name) : nullptr) gather(*shown);
    return texts;
}

/// Another player's device as the service sees it: a client of its own with a stored identity, beside
/// the game under test, linked to the service at `url` once `ConnectOnWorker` runs.
struct OtherDevice {
    OtherDevice(const std::string& name, const std::string& url)
        : settings(data.Path() / "settings.json",
                   [](const std::filesystem::path&, std::string_view) { return std::string(); }),
          keys(data.Path() / "credentials"),
          identity(settings, keys) {
        identity.SetNickName(name);
        client.SetIdentity(&identity);
        client.Init(url, false, vm::EncryptionMode::All);
    }
    /// Steps the game under test until `done` holds, this device's client reading its link each frame.
    bool StepUntil(PlayDriver& driver, const std::function<bool()>& done) {
        return driver.WaitUntil([&] {
            client.Update(vm::ThreadProcessor::Instance().CurrentTime());
            return done();
        });
    }
    KeptFolder data;
    engine::SettingsStore settings;
    vm::ProtectedStore keys;
    vm::JavaPlayerData identity;
    vm::JavaAdapterClient client;
};

/// The files under the folder whose bytes hold the text as it stands.
std::vector<std::filesystem::path> FilesHolding(const std::filesystem::path& folder,
                                                const std::string& text) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.find(text) != std::string::npos) found.push_back(it->path());
    }
    return found;
}

/// This process as a player's game that plays through the service on that loopback port.
void PlayOnline(int port) {
    vm::NetworkServiceLocator::ResetForTest();
    vm::NetRootSettings settings = vm::NetRootSettings::PlayerGame();
    settings.IsOrlo = true;
    settings.OrloIp = "127.0.0.1:" + std::to_string(port);
    settings.WebSocket = true;
    settings.Encryption = vm::EncryptionMode::All;
    vm::NetworkServiceLocator::I().SetNetRoot(settings);
}

/// How many event records of one kind about one player the world servers sent the service.
int EventRecords(const TestService& service, std::string_view action, const std::string& player) {
    int count = 0;
    for (const auto& message : service.ServerMessages()) {
        if (message.value("Action", "") != "PostgreData" || !message.contains("Data")) continue;
        const auto record = vm::online_json::Parse(message["Data"].get<std::string>());
        if (record && record->is_object() && record->value("Action", "") == action &&
            record->value("UserId", "") == player)
            ++count;
    }
    return count;
}

TEST(OnlinePlayTest, APlayerSignsInMakesAnOnlineWorldTheServiceServesAndAnotherIsLetIn) {
    KeptFolder data;
    std::string privateKey, publicKey;
    // Not on the day of a reward: its window would stand over the menu.
    OnlineService online(data.Path(), OnlineService::Reward::Later, true);
    TestService& service = online.service;
    Servers& servers = online.servers;
    PlayOnline(service.Port());
    {
        PlayDriver driver(data.Path() / "player");
        ASSERT_NO_FATAL_FAILURE(NoRating(driver));
        vm::JavaAdapterClient& client = vm::NetworkServiceLocator::I().JavaAdapterClient();
        ASSERT_TRUE(driver.WaitUntil([&] { return client.IsAuthorized(); }, std::chrono::seconds(60)));
        const std::string me = vm::NetworkServiceLocator::I().JavaPlayerData()->PlayerPublicKey();
        EXPECT_FALSE(me.empty());
        EXPECT_TRUE(service.WaitForAction("GetFriends"));

        // The settings' network tab shows who the player is to the service: its public key, never the
        // private one.
        privateKey = vm::NetworkServiceLocator::I().JavaPlayerData()->PlayerPrivateKey();
        publicKey = me;
        ASSERT_EQ(privateKey.size(), 64u) << "the key the service issued";
        ASSERT_TRUE(driver.TapWidget("SettingsButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("NetworkSettings").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("NetworkSettings"));
        driver.Step(3);
        driver.Screenshot("online-network-tab");
        {
            const std::vector<std::string> texts = DrawnTexts(driver, "GameSettingsWindow");
            EXPECT_TRUE(std::ranges::find(texts, me) != texts.end()) << "the public key is shown";
            EXPECT_TRUE(std::ranges::none_of(
                texts, [&](const std::string& t) { return t.find(privateKey) != std::string::npos; }));
        }
        // The player picks its nickname there (typed after the name the service made up); the service
        // keeps it and the game stores its answer.
        vm::JavaPlayerData& identity = *vm::NetworkServiceLocator::I().JavaPlayerData();
        ASSERT_TRUE(driver.TapWidget("NickName"));
        driver.Type("Otter");
        ASSERT_TRUE(driver.WaitUntil([&] { return identity.NickName().ends_with("Otter"); }))
            << identity.NickName();
        EXPECT_EQ(service.PublicKeyOf(identity.NickName()), me);
        driver.Back();
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("MultiplayerButton").has_value(); }));

        ASSERT_TRUE(driver.TapWidget("MultiplayerButton"));
        ASSERT_TRUE(driver.StepUntil(
            [&] { return driver.WidgetCenter("CreativeMultiplayerSettingsButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("CreativeMultiplayerSettingsButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("MyWorldsButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("MyWorldsButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("EmptyOnline").has_value(); }, 600))
            << "the player has no online world yet";
        EXPECT_FALSE(driver.WidgetCenter("Offline").has_value());
        driver.Screenshot("online-worlds-empty");
        ASSERT_TRUE(driver.TapWidget("NewWorldButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("CreateButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("CreateButton"));
        // The service starts a server for the world; once it is ready the world scene loads here.
        ASSERT_TRUE(
            driver.WaitUntil([&] { return driver.Stage().SceneIndex() == 1; }, std::chrono::seconds(120)));
        EXPECT_TRUE(vm::NetworkServiceLocator::I().IsMultiplayer());
        {
            std::lock_guard lock(servers.mutex);
            ASSERT_EQ(servers.games.size(), 1u);
        }
        const auto messages = service.ServerMessages();
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[0]["Action"], "Ping");
        EXPECT_EQ(messages[1].dump(), R"({"Action":"ServerStarted","WorldId":-1})");
        const auto worldId = vm::ServiceLocator::Instance()->GameData().WorldData.WorldId;
        const auto world = service.World(worldId);
        ASSERT_TRUE(world);
        ASSERT_TRUE(world->Owner);
        EXPECT_EQ(world->Owner->PublicKey, me);
        driver.Step(5);
        driver.Screenshot("online-world-entering");
        // The world's server reports the player's arrival to the service's event store.
        EXPECT_TRUE(driver.WaitUntil([&] { return EventRecords(service, "ClientConnected", me) == 1; },
                                     std::chrono::seconds(60)));

        // Another player finds the world by its name, asks to come in, is let in, and is sent to its server.
        OtherDevice second("Second Player", service.Url());
        vm::JavaAdapterClient& other = second.client;
        std::vector<vm::InitWorldData> found;
        int signedIn = 0, ready = 0;
        auto hooks = std::vector<engine::Connection>{};
        hooks.push_back(other.OnConnect.Subscribe([&] { other.SendRegistrationRequest(); }));
        hooks.push_back(other.OnPlayerRegister.Subscribe([&](auto&&...) { ++signedIn; }));
        hooks.push_back(
            other.OnNameWorldsFind.Subscribe([&](const std::vector<vm::InitWorldData>& w) { found = w; }));
        hooks.push_back(other.OnServerInitialize.Subscribe([&] { ++ready; }));
        bool granted = false;
        hooks.push_back(other.OnNotificationReceive.Subscribe([&](const vm::NotificationData& n) {
            granted = n.NotificationAction == vm::NotificationAction::AccessGranted;
        }));
        std::vector<vm::NotificationData> notices;
        hooks.push_back(client.OnNotificationReceive.Subscribe(
            [&](const vm::NotificationData& n) { notices.push_back(n); }));
        other.ConnectOnWorker();
        auto frame = [&](const std::function<bool()>& done) { return second.StepUntil(driver, done); };
        ASSERT_TRUE(frame([&] { return signedIn == 1; }));
        other.SendFindWorldsByName(world->WorldName);
        ASSERT_TRUE(frame([&] { return !found.empty(); }));
        EXPECT_EQ(found[0].WorldId, worldId);
        other.SendRequestPermission(worldId, false, vm::AccessMode::Request);
        ASSERT_TRUE(frame([&] { return !notices.empty(); }));
        EXPECT_EQ(notices[0].PlayerName, "Second Player");
        client.SendPermissions(vm::Actions::AddPermission, worldId, notices[0].PlayerPublicKey,
                               vm::AccessMode::Write);
        ASSERT_TRUE(frame([&] { return granted; }));
        other.SendLoadWorld(worldId, world->GameType.value_or(vm::GameType::Creative));
        ASSERT_TRUE(frame([&] { return ready == 1; }));
        {
            std::lock_guard lock(servers.mutex);
            EXPECT_EQ(servers.games.size(), 1u) << "the running server serves the second player too";
        }
        other.Close();

        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return StandsInTheWorld(driver); }, std::chrono::seconds(240)))
            << JoinState(driver);

        // The service goes away while the player plays, and comes back: the player's game signs in again
        // with its keys and the world's server announces the world it holds, while the player stays.
        const auto countOf = [&](std::string_view action) {
            const auto actions = service.ReceivedActions();
            return std::count(actions.begin(), actions.end(), action);
        };
        const auto signIns = countOf("Authorization") + countOf("Registration");
        const auto announced = [&] {
            int count = 0;
            for (const auto& message : service.ServerMessages())
                if (message.value("Action", "") == "ServerStarted" && message.value("WorldId", -1) == worldId)
                    ++count;
            return count;
        };
        int closes = 0;
        engine::Connection closed = client.Disconected.Subscribe([&] { ++closes; });
        service.StopListening();
        service.DropAll();
        const auto dropped = std::chrono::steady_clock::now();
        ASSERT_TRUE(driver.WaitUntil([&] { return !client.IsConnected(); }, std::chrono::seconds(30)));
        // Until the game's retry has been turned away (its link closes a second time) and the server's,
        // due as long after the drop by the server's own clock, has been too.
        const auto serversRetryDue =
            dropped + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<float>(vm::JavaAdapter::RetryDelay + 1));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return closes >= 2 && std::chrono::steady_clock::now() >= serversRetryDue; },
            std::chrono::seconds(60)));
        EXPECT_EQ(service.OpenSessions(), 0u) << "nobody gets in while the service is away";
        service.Listen();
        ASSERT_TRUE(driver.WaitUntil([&] { return countOf("Authorization") > 0 && client.IsConnected(); },
                                     std::chrono::seconds(60)));
        EXPECT_EQ(countOf("Authorization") + countOf("Registration"), signIns + 1);
        EXPECT_EQ(vm::NetworkServiceLocator::I().JavaPlayerData()->PlayerPrivateKey(), privateKey);
        EXPECT_TRUE(driver.WaitUntil([&] { return announced() == 1; }, std::chrono::seconds(60)))
            << "the server names its world once it is back";
        EXPECT_EQ(driver.Stage().SceneIndex(), 1) << "the player plays on";

        // The service shuts the server down once the player stands in the world (a player still joining
        // is not yet one the server sends away): it saves the world and says so.
        ASSERT_TRUE(service.KillServer(worldId));
        ASSERT_TRUE(driver.WaitUntil([&] {
            for (const auto& message : service.ServerMessages())
                if (message["Action"] == "Shutdown") return true;
            return false;
        }));
        // Each arrival has its departure: a game whose slowed load stalled left and came again, and its
        // first stay ended with a record of its own. A server slowed by a checker reports the last well
        // after its shutdown began.
        EXPECT_TRUE(driver.WaitUntil(
            [&] {
                const int arrivals = EventRecords(service, "ClientConnected", me);
                return arrivals >= 1 && EventRecords(service, "ClientDisconnected", me) == arrivals;
            },
            std::chrono::seconds(120)))
            << "the player's departure is reported too: " << EventRecords(service, "ClientConnected", me)
            << " arrivals, " << EventRecords(service, "ClientDisconnected", me) << " departures";
    }
    vm::NetworkServiceLocator::ResetForTest();
    // Nothing the games wrote holds the private key as it stands: not their logs, not their settings.
    EXPECT_EQ(FilesHolding(data.Path(), privateKey), std::vector<std::filesystem::path>{});
    EXPECT_FALSE(FilesHolding(data.Path(), publicKey).empty()) << "the search reads what the games wrote";
}

/// The variable that turns this program into the second player's game of the online case below: "PORT
/// FOLDER REQUESTS", the service's port, its data folder and the file of the case's requests.
constexpr const char* kOnlinePlayerVariable = "VELLMARK_ONLINE_PLAYER";

/// Steps the game in real time until the widget shows, then taps it.
bool TapWhenShown(PlayDriver& driver, std::string_view name,
                  std::chrono::seconds limit = std::chrono::seconds(60)) {
    return WaitInRealTime(
               driver, [&] { return driver.WidgetCenter(name).has_value(); }, limit) &&
           driver.TapWidget(name);
}

/// From the play window to the list of the player's online worlds.
void OpenOnlineWorlds(PlayDriver& driver) {
    if (!driver.WidgetCenter("CreativeMultiplayerSettingsButton")) {
        ASSERT_TRUE(TapWhenShown(driver, "MultiplayerButton"));
    }
    ASSERT_TRUE(TapWhenShown(driver, "CreativeMultiplayerSettingsButton"));
    ASSERT_TRUE(TapWhenShown(driver, "MyWorldsButton"));
}

std::string Cell(const vm::Vector3i& c) {
    return std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z);
}

/// The second player's game of the online case: it claims the day's coins, buys a look for the girl
/// and wears it, finds the world the case names by its name and asks to come in, and once let in joins
/// it from its list. It says on its standard error:
/// - "key KEY" once signed in; "claimed" once the day's coins came; "wears N" once it wears look N;
/// - "asked" once it asked to come in; "granted" once the owner let it in;
/// - "stands" once its player stands in the world; "shows: ID ..." at every change of the players
///   it shows there; "holds X Y Z ID" when it first sees each cell the case asks it to watch (a line
///   "watch X Y Z") and whenever that cell changes.
VELLMARK_ROLE(OnlinePlayer) {
    const char* spec = std::getenv(kOnlinePlayerVariable);
    ASSERT_NE(spec, nullptr) << "the second player's game of the online case, started by it";
    std::istringstream words(spec);
    int port = 0;
    std::string folder, requests;
    words >> port >> folder >> requests;
    PlayOnline(port);
    {
        PlayDriver driver{std::filesystem::path(folder)};
        ASSERT_NO_FATAL_FAILURE(NoRating(driver));
        auto& network = vm::NetworkServiceLocator::I();
        vm::JavaAdapterClient& client = network.JavaAdapterClient();
        bool claimed = false, granted = false;
        std::vector<engine::Connection> hooks;
        hooks.push_back(client.OnDailyRewardClaimed.Subscribe([&] { claimed = true; }));
        hooks.push_back(client.OnNotificationReceive.Subscribe([&](const vm::NotificationData& n) {
            granted = granted || n.NotificationAction == vm::NotificationAction::AccessGranted;
        }));
        const auto wait = [&](const std::function<bool()>& condition, int seconds = 60) {
            return WaitInRealTime(driver, condition, std::chrono::seconds(seconds));
        };
        const auto tapPart = [&](const engine::ui::Element* part) {
            if (part == nullptr) return false;
            driver.Tap(part->ScreenRect().Centre());
            return true;
        };
        ASSERT_TRUE(wait([&] { return client.IsAuthorized(); }));
        std::cerr << "key " << network.JavaPlayerData()->PlayerPublicKey() << std::endl;

        // The day's coins, from the window the menu opens with.
        ASSERT_TRUE(TapWhenShown(driver, "ClaimButton"));
        ASSERT_TRUE(wait([&] { return claimed; }));
        std::cerr << "claimed" << std::endl;
        ASSERT_TRUE(TapWhenShown(driver, "CloseButton"));

        // The girl, in her second look, bought by its own button on the row and then worn by a tap on it.
        ASSERT_TRUE(TapWhenShown(driver, "MultiplayerButton"));
        ASSERT_TRUE(TapWhenShown(driver, "CreativeMultiplayerSettingsButton"));
        ASSERT_TRUE(TapWhenShown(driver, "FemaleToggle"));
        ASSERT_TRUE(TapWhenShown(driver, "SkinsButton"));
        ASSERT_TRUE(wait([&] { return RowPart(driver, "Looks", 1, "BuyButton") != nullptr; }));
        ASSERT_TRUE(tapPart(RowPart(driver, "Looks", 1, "BuyButton")));
        ASSERT_TRUE(wait([&] {
            return RowPart(driver, "Looks", 1) && !RowPart(driver, "Looks", 1, "BuyButton");
        })) << "the look is bought";
        ASSERT_TRUE(tapPart(RowPart(driver, "Looks", 1)));
        engine::SettingsStore& settings = *driver.Engine().GetSettings();
        ASSERT_TRUE(wait([&] { return vm::SkinDatas::WornLook(&settings, true) == 1; }));
        std::cerr << "wears 1" << std::endl;
        driver.Screenshot("online-friend-look");
        ASSERT_TRUE(driver.TapWidget("BackButton"));

        // The world the case names, found by its name; a tap on its row asks the owner to let this player in.
        ASSERT_TRUE(TapWhenShown(driver, "MyWorldsButton"));
        ASSERT_TRUE(TapWhenShown(driver, "SearchWorldButton"));
        std::string name;
        ASSERT_TRUE(wait(
            [&] {
                std::ifstream file(requests);
                for (std::string line; std::getline(file, line);)
                    if (line.rfind("find ", 0) == 0) name = line.substr(5);
                return !name.empty();
            },
            240));
        ASSERT_TRUE(TapWhenShown(driver, "NameField"));
        driver.Type(name);
        ASSERT_TRUE(TapWhenShown(driver, "SearchButton"));
        ASSERT_TRUE(TapWhenShown(driver, "WorldName"));
        // The game says the request went to the owner.
        ASSERT_TRUE(TapWhenShown(driver, "MiddleButton"));
        std::cerr << "asked" << std::endl;
        ASSERT_TRUE(wait([&] { return granted; }, 240));
        std::cerr << "granted" << std::endl;

        // Back in its list of online worlds the world is there now.
        ASSERT_TRUE(driver.TapWidget("BackButton"));
        ASSERT_TRUE(TapWhenShown(driver, "WorldName"));
        ASSERT_TRUE(wait([&] { return StandsInTheWorld(driver); }, 240));
        std::cerr << "stands" << std::endl;
        std::set<std::string> reported;
        std::map<std::tuple<int, int, int>, int> watched;
        // Bounded: the case that started this game ends it long before.
        wait(
            [&] {
                if (const std::set<std::string> shown = OthersShown(); shown != reported) {
                    reported = shown;
                    std::string line = "shows:";
                    for (const auto& id : shown) line += " " + id;
                    std::cerr << line << std::endl;
                }
                std::ifstream file(requests);
                for (std::string line; std::getline(file, line);) {
                    std::istringstream request(line);
                    std::string verb;
                    vm::Vector3i c;
                    if (request >> verb >> c.x >> c.y >> c.z && verb == "watch")
                        watched.try_emplace({c.x, c.y, c.z}, -2);
                }
                for (auto& [key, seen] : watched) {
                    const vm::Vector3i c(std::get<0>(key), std::get<1>(key), std::get<2>(key));
                    vm::World* world = LiveWorld();
                    if (world == nullptr || world->GetChunk(c.x, c.z) == nullptr) continue;
                    const int id = static_cast<int>(world->GetBlock(c).GetItemId());
                    if (id == seen) continue;
                    seen = id;
                    std::cerr << "holds " << Cell(c) << " " << id << std::endl;
                }
                // SIGTERM from the case asks the game to quit, as it asks the program.
                return driver.Stage().SceneIndex() == 0 || driver.Stage().IsQuitting();
            },
            600);
    }
    vm::NetworkServiceLocator::ResetForTest();
}

/// Waits in real time until the other game has said the text; false once it has ended without.
bool Said(PlayDriver& driver, ChildGame& game, const std::string& text,
          std::chrono::seconds limit = std::chrono::seconds(180)) {
    WaitInRealTime(
        driver,
        [&] { return game.Output().find(text) != std::string::npos || game.Wait(std::chrono::seconds(0)); },
        limit);
    return game.Output().find(text) != std::string::npos;
}

TEST(OnlinePlayTest, TheSurvivalButtonAsksIntoANearbyWorldAndSaysTheRequestWentToItsOwner) {
    KeptFolder data;
    OnlineService online(data.Path(), OnlineService::Reward::Later, false);
    TestService& service = online.service;
    PlayOnline(service.Port());
    {
        PlayDriver driver(data.Path() / "player");
        ASSERT_NO_FATAL_FAILURE(NoRating(driver));
        vm::JavaAdapterClient& client = vm::NetworkServiceLocator::I().JavaAdapterClient();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return client.IsAuthorized(); }, std::chrono::seconds(60)));
        vm::JavaPlayerData& identity = *vm::NetworkServiceLocator::I().JavaPlayerData();
        identity.SetNickNameEntered(true);  // the nickname window has been through
        const std::string me = identity.PlayerPublicKey();

        // Another player's world, heard on the local network.
        OtherDevice ownersDevice("Owner Rook", service.Url());
        vm::JavaAdapterClient& owner = ownersDevice.client;
        int signedIn = 0;
        std::optional<std::int32_t> worldId;
        std::vector<vm::NotificationData> notices;
        std::vector<engine::Connection> hooks;
        hooks.push_back(owner.OnConnect.Subscribe([&] { owner.SendRegistrationRequest(); }));
        hooks.push_back(owner.OnPlayerRegister.Subscribe([&](auto&&...) { ++signedIn; }));
        hooks.push_back(
            owner.OnWorldCreated.Subscribe([&](const vm::InitWorldData& w) { worldId = w.WorldId; }));
        hooks.push_back(owner.OnNotificationReceive.Subscribe(
            [&](const vm::NotificationData& n) { notices.push_back(n); }));
        owner.ConnectOnWorker();
        auto frame = [&](const std::function<bool()>& done) { return ownersDevice.StepUntil(driver, done); };
        ASSERT_TRUE(frame([&] { return signedIn == 1; }));
        vm::WorldData header;
        header.WorldName = "Rook Hollow";
        header.GameType = vm::GameType::Survival;
        owner.SendCreateWorld(header);
        ASSERT_TRUE(frame([&] { return worldId.has_value(); }));
        const auto world = service.World(*worldId);
        ASSERT_TRUE(world);
        vm::NetworkServiceLocator::I().LanWorlds().LanWorldsUpdated.Raise({*world});

        // The big Survival button of the public road asks the owner and tries to join; the join is
        // refused until the owner answers, and the player reads that its request went to the owner.
        if (!driver.WidgetCenter("SurvivalMultiplayerButton")) {
            ASSERT_TRUE(TapWhenShown(driver, "MultiplayerButton"));
        }
        ASSERT_TRUE(TapWhenShown(driver, "SurvivalMultiplayerButton"));
        ASSERT_TRUE(frame([&] { return !notices.empty(); }));
        EXPECT_EQ(notices[0].NotificationAction, vm::NotificationAction::AccessRequest);
        EXPECT_EQ(notices[0].WorldId, *worldId);
        EXPECT_EQ(notices[0].PlayerPublicKey, me);
        ASSERT_TRUE(service.WaitForAction("LoadWorld"));
        const auto refused = [&] {
            const auto log = service.ReceivedActions();
            return std::count(log.begin(), log.end(), "LoadWorld") == 1;
        };
        ASSERT_TRUE(frame(refused));
        StepInRealTime(driver, 10);  // the join's refusal has come back by now
        const std::string sent =
            vm::LocalizationController::Instance().GetDescription("RequestPermissionToWorld");
        const std::vector<std::string> shown = DrawnTexts(driver, "Dialog");
        EXPECT_TRUE(std::ranges::find(shown, sent) != shown.end())
            << "the dialog shows " << ::testing::PrintToString(shown);
        driver.Screenshot("online-request-sent");
        EXPECT_EQ(driver.Stage().SceneIndex(), 0) << "the player stays in the menu";
        hooks.clear();
        owner.Close();
    }
    vm::NetworkServiceLocator::ResetForTest();
}

TEST(OnlinePlayTest, AFriendLetIntoAnOnlineWorldJoinsItWearingALookBoughtWithTheDaysCoins) {
    KeptFolder data;
    OnlineService online(data.Path(), OnlineService::Reward::Today, true);
    TestService& service = online.service;
    const TestService::Options& options = online.options;
    const auto friendFolder = data.Path() / "friend";
    std::filesystem::create_directories(friendFolder / "data");
    const auto requests = friendFolder / "requests";
    std::ofstream(requests).close();
    ChildGame friendGame(RoleProgram(), {"--role=OnlinePlayer"}, friendFolder / "player.err", {},
                         {std::string(kOnlinePlayerVariable) + "=" + std::to_string(service.Port()) + " " +
                          (friendFolder / "data").string() + " " + requests.string()});
    ASSERT_TRUE(friendGame.Started());
    PlayOnline(service.Port());
    {
        PlayDriver driver(data.Path() / "owner");
        ASSERT_NO_FATAL_FAILURE(NoRating(driver));
        vm::JavaAdapterClient& client = vm::NetworkServiceLocator::I().JavaAdapterClient();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return client.IsAuthorized(); }, std::chrono::seconds(60)));
        const std::string me = vm::NetworkServiceLocator::I().JavaPlayerData()->PlayerPublicKey();
        const std::int32_t startingCoins = options.economy.startingCoins;

        // The owner claims the day's coins too, and makes an online world: the service starts its server.
        ASSERT_TRUE(TapWhenShown(driver, "ClaimButton"));
        EXPECT_TRUE(WaitInRealTime(
            driver, [&] { return service.CoinsOf(me) == startingCoins + options.economy.dailyRewards[0]; },
            std::chrono::seconds(30)));
        ASSERT_TRUE(TapWhenShown(driver, "CloseButton"));
        OpenOnlineWorlds(driver);
        ASSERT_TRUE(TapWhenShown(driver, "NewWorldButton"));
        ASSERT_TRUE(TapWhenShown(driver, "CreateButton"));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return StandsInTheWorld(driver); }, std::chrono::seconds(240)));
        const auto worldId = vm::ServiceLocator::Instance()->GameData().WorldData.WorldId;
        const auto world = service.World(worldId);
        ASSERT_TRUE(world);

        // Back in the menu, where its notices come, the owner hears the friend's request and lets it in
        // to build. The world's own list has a button of the same name, which stands while the world is
        // being left: the menu is the scene to wait on.
        ASSERT_TRUE(driver.TapWidget("PauseButton"));
        ASSERT_TRUE(TapWhenShown(driver, "ToMainMenuButton"));
        ASSERT_TRUE(WaitInRealTime(
            driver,
            [&] { return driver.Stage().SceneIndex() == 0 && driver.WidgetCenter("NotificationButton"); },
            std::chrono::seconds(60)))
            << "the owner is back in the menu";
        std::ofstream(requests, std::ios::app) << "find " << world->WorldName << std::endl;
        ASSERT_TRUE(Said(driver, friendGame, "asked", std::chrono::seconds(240))) << friendGame.Output();
        // The friend's game says so once the service answered it; the notice to the owner travels on its
        // own link, and the button opens the list only once the list holds something: the owner, as a
        // player would, taps when the red dot shows.
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.WidgetCenter("RedDot").has_value(); }, std::chrono::seconds(60)))
            << "the request reaches the owner";
        ASSERT_TRUE(TapWhenShown(driver, "NotificationButton"));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.WidgetCenter("MiddleButton").has_value(); },
            std::chrono::seconds(30)));
        driver.Screenshot("online-owner-notice");
        ASSERT_TRUE(driver.TapWidget("MiddleButton")) << "the request's Write button";
        ASSERT_TRUE(Said(driver, friendGame, "granted")) << friendGame.Output();
        const std::string output = friendGame.Output();
        const auto keyAt = output.find("key ") + 4;
        const std::string friendKey = output.substr(keyAt, output.find('\n', keyAt) - keyAt);
        const auto let = service.World(worldId);
        ASSERT_TRUE(let && let->WorldAccesses);
        EXPECT_TRUE(std::any_of(let->WorldAccesses->begin(), let->WorldAccesses->end(), [&](const auto& a) {
            return a.Player.PublicKey == friendKey && a.AccessMode == vm::AccessMode::Write;
        }));
        // The friend paid for its look with the day's coins.
        EXPECT_EQ(service.CoinsOf(friendKey),
                  startingCoins + options.economy.dailyRewards[0] - 2 * options.economy.skinBasePrice);
        EXPECT_EQ(service.SkinsOf(friendKey), std::vector<std::string>{"Girl1"});

        // Both in the world: the owner's game shows the friend in the body it chose.
        StepInRealTime(driver, 2);
        if (driver.WidgetCenter("NotificationWindow")) {
            ASSERT_TRUE(driver.TapWidget("BackButton"));
        }
        OpenOnlineWorlds(driver);
        ASSERT_TRUE(TapWhenShown(driver, "WorldName"));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return StandsInTheWorld(driver) && OtherPlayer() != nullptr; },
            std::chrono::seconds(240)));
        ASSERT_TRUE(Said(driver, friendGame, "stands")) << friendGame.Output();
        vm::PlayerDummy* other = OtherPlayer();
        EXPECT_EQ(other->Gender(), vm::SkinDatas::kGirl);
        LookAt(*OwnPlayer(), *other);
        StepInRealTime(driver, 10);
        driver.Screenshot("online-friend-seen");

        // Out of the untouchable ground round the spawn, the owner digs the ground two steps ahead; the
        // friend's game sees the cell go.
        vm::PlayerRemote& own = *OwnPlayer();
        const auto groundAhead = [&] {
            const vm::Vector3i feet = own.CurrentPosWorld();
            const float yaw = glm::radians(own.Yaw());
            vm::Vector3i ground(feet.x + static_cast<int>(std::lround(2.0f * std::sin(yaw))), feet.y,
                                feet.z + static_cast<int>(std::lround(2.0f * std::cos(yaw))));
            while (ground.y > feet.y - 8 && static_cast<int>(LiveWorld()->GetBlock(ground).GetItemId()) == 0)
                --ground.y;
            return ground;
        };
        if (!LiveWorld()->CanChangeBlock(groundAhead())) {
            const auto pad = driver.WidgetCenter("ForwardButton");
            ASSERT_TRUE(pad);
            const int walking = driver.Press(*pad);
            // Thirty seconds of walking, however slowly the frames come; as a player would, a jump up a
            // step it is stuck at, and a quarter turn away from a wall too high to climb (the way toward
            // the friend may lead into a hill or a tree).
            glm::vec3 last = own.Position();
            int still = 0;
            WaitWithinFrames(
                driver,
                [&] {
                    if (LiveWorld()->CanChangeBlock(groundAhead())) return true;
                    const glm::vec3 now = own.Position();
                    still = glm::distance(now, last) < 0.01f ? still + 1 : 0;
                    last = now;
                    const auto jump = driver.WidgetCenter("JumpButton");
                    if (still == 10 && jump && own.Movement().IsGrounded()) {
                        const int jumper = driver.Press(*jump);
                        StepInRealTime(driver, 3);
                        driver.Release(jumper);
                    }
                    if (still >= 30) {
                        const float yaw = glm::radians(own.Yaw() + 90.0f);
                        driver.Aim(own.HeadPosition() + 4.0f * glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)));
                        still = 0;
                    }
                    return false;
                },
                30 * 30);
            driver.Release(walking);
            StepInRealTime(driver, 10);
        }
        const vm::Vector3i ground = groundAhead();
        ASSERT_TRUE(LiveWorld()->CanChangeBlock(ground)) << "still by the spawn at " << Cell(ground);
        driver.Aim(glm::vec3(ground.x, ground.y, ground.z));
        StepInRealTime(driver, 3);
        // A point of the screen with no widget over it where the finger rests on that cell; or, where
        // something stands between the eye and it, on any cell in reach that the owner may change.
        std::optional<glm::vec2> at;
        const glm::ivec2 size = driver.Engine().GetInput().ScreenSize();
        for (const bool thatCell : {true, false})
            for (int j = 1; j < 40 && !at; ++j)
                for (int i = 8; i < 32 && !at; ++i) {
                    const glm::vec2 point(size.x * i / 40.0f, size.y * j / 40.0f);
                    if (!driver.Engine().GetInput().WidgetsAt(point).empty()) continue;
                    const auto hit = own.Builder().GetNearestNonLiquid(own.GetCameraRay(point), own);
                    if (!hit) continue;
                    if (thatCell ? hit->Cell == ground : LiveWorld()->CanChangeBlock(hit->Cell)) at = point;
                }
        ASSERT_TRUE(at) << "the ground at " << Cell(ground)
                        << " shows nowhere, nor any cell the owner may change";
        std::optional<vm::Vector3i> dug;
        {
            auto hook =
                own.Builder().Dug.Subscribe([&](const vm::Vector3i& c, const vm::BlockData&) { dug = c; });
            const int finger = driver.Press(*at);
            WaitWithinFrames(
                driver, [&] { return dug.has_value(); }, 600);
            driver.Release(finger);
        }
        driver.Screenshot("online-owner-dug");
        ASSERT_TRUE(dug) << "the owner could not dig";
        std::ofstream(requests, std::ios::app) << "watch " << Cell(*dug) << std::endl;
        ASSERT_TRUE(Said(driver, friendGame, "holds " + Cell(*dug) + " 0", std::chrono::seconds(60)))
            << friendGame.Output();
        friendGame.Terminate();
        EXPECT_TRUE(friendGame.Wait());
        EXPECT_TRUE(service.KillServer(worldId));
    }
    vm::NetworkServiceLocator::ResetForTest();
}

/// Another player of the service, signed in with a client of its own in this process.
struct ServicePlayer {
    ServicePlayer(const TestService& service, const std::string& name)
        : settings(folder.Path() / "settings.json",
                   [](const std::filesystem::path&, std::string_view) { return std::string(); }),
          keys(folder.Path() / "credentials"),
          identity(settings, keys) {
        identity.SetNickName(name);
        client.SetIdentity(&identity);
        client.Init(service.Url(), false, vm::EncryptionMode::All);
        hooks.push_back(client.OnConnect.Subscribe([this] { client.SendRegistrationRequest(); }));
        client.ConnectOnWorker();
    }
    ~ServicePlayer() {
        hooks.clear();
        client.Close();
    }
    KeptFolder folder;
    engine::SettingsStore settings;
    vm::ProtectedStore keys;
    vm::JavaPlayerData identity;
    vm::JavaAdapterClient client;
    std::vector<engine::Connection> hooks;
};

TEST(OnlinePlayTest, TheFriendsWindowsAcceptARequestShowTheFriendsWorldAndAskAFoundPlayerToBeAFriend) {
    KeptFolder data;
    OnlineService online(data.Path(), OnlineService::Reward::Later, false);  // no reward window over the menu
    TestService& service = online.service;
    PlayOnline(service.Port());
    {
        PlayDriver driver(data.Path() / "player");
        ASSERT_NO_FATAL_FAILURE(NoRating(driver));
        vm::JavaAdapterClient& client = vm::NetworkServiceLocator::I().JavaAdapterClient();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return client.IsAuthorized(); }, std::chrono::seconds(60)));
        const std::string me = vm::NetworkServiceLocator::I().JavaPlayerData()->PlayerPublicKey();

        // Alder plays in a world of its own and asks this player to be friends; Birch is only known.
        ServicePlayer alder(service, "Alder");
        ServicePlayer birch(service, "Birch");
        const auto wait = [&](const std::function<bool()>& done) {
            return WaitInRealTime(driver, done, std::chrono::seconds(30));
        };
        ASSERT_TRUE(
            wait([&] { return alder.identity.PlayerRegistered() && birch.identity.PlayerRegistered(); }));
        bool made = false;
        alder.hooks.push_back(
            alder.client.OnWorldCreated.Subscribe([&](const vm::InitWorldData&) { made = true; }));
        vm::WorldData header;
        header.WorldName = "Oak Hollow";
        alder.client.SendCreateWorld(header);
        ASSERT_TRUE(wait([&] { return made; }));
        alder.client.SendAddFriend(me);
        ASSERT_TRUE(service.WaitForAction("AddFriend"));

        // The menu has no button for the friends window: it is opened as the menu's own handlers would.
        vm::MainMenu* menu = driver.Stage().FindByType<vm::MainMenu>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->ActiveWindow(), nullptr);
        menu->ActiveWindow()->Hide();  // the play window, and with it the notification button
        menu->Friends()->Show();
        ASSERT_TRUE(wait([&] { return driver.WidgetCenter("FriendsWindow").has_value(); }));
        ASSERT_TRUE(TapWhenShown(driver, "Request"));
        ASSERT_TRUE(wait([&] { return driver.WidgetCenter("AcceptButton").has_value(); }));
        driver.Step(2);
        driver.Screenshot("friends-request-en");
        ASSERT_TRUE(driver.TapWidget("AcceptButton"));
        ASSERT_TRUE(TapWhenShown(driver, "Accepted"));
        ASSERT_TRUE(wait([&] { return driver.WidgetCenter("RemoveButton").has_value(); }));
        driver.Step(2);
        driver.Screenshot("friends-list-en");

        // The friend's own row leads to the friend: the world it plays in now, on top.
        ASSERT_TRUE(driver.TapWidget("PlayerButton"));
        ASSERT_TRUE(wait([&] { return driver.WidgetCenter("OnlineWorld").has_value(); }));
        driver.Step(2);
        driver.Screenshot("friend-info-en");
        ASSERT_TRUE(driver.TapWidget("BackButton"));

        // Birch, found by a part of the name, is asked to be a friend.
        ASSERT_TRUE(TapWhenShown(driver, "AddFriendButton"));
        ASSERT_TRUE(TapWhenShown(driver, "SearchField"));
        driver.Type("birc");
        ASSERT_TRUE(TapWhenShown(driver, "SearchButton"));
        ASSERT_TRUE(wait([&] { return driver.WidgetCenter("AddButton").has_value(); }));
        driver.Step(2);
        driver.Screenshot("friends-add-en");
        ASSERT_TRUE(driver.TapWidget("AddButton"));
        ASSERT_TRUE(TapWhenShown(driver, "MiddleButton"));
        ASSERT_TRUE(service.WaitForAction("AddFriend", 2));

        // The same windows in Chinese; the friend removed.
        vm::LocalizationController::Instance().ChangeLanguage(vm::LocalizationController::kChineseSimplified);
        ASSERT_TRUE(driver.TapWidget("BackButton"));
        ASSERT_TRUE(TapWhenShown(driver, "Pending"));
        ASSERT_TRUE(wait([&] { return driver.WidgetCenter("PlayerButton").has_value(); }));
        driver.Step(2);
        driver.Screenshot("friends-pending-zh");
        ASSERT_TRUE(TapWhenShown(driver, "Accepted"));
        ASSERT_TRUE(wait([&] { return driver.WidgetCenter("RemoveButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("PlayerButton"));
        ASSERT_TRUE(wait([&] { return driver.WidgetCenter("OnlineWorld").has_value(); }));
        driver.Step(2);
        driver.Screenshot("friend-info-zh");
        ASSERT_TRUE(driver.TapWidget("BackButton"));
        StepInRealTime(driver, 30);  // the list the window asks for again rebuilds its rows
        ASSERT_TRUE(TapWhenShown(driver, "RemoveButton"));
        ASSERT_TRUE(TapWhenShown(driver, "RightButton"));
        EXPECT_TRUE(wait([&] { return !driver.WidgetCenter("RemoveButton").has_value(); }))
            << "the friend is gone from the list";
        driver.Step(2);
        driver.Screenshot("friends-removed-zh");
        ASSERT_TRUE(driver.TapWidget("BackButton"));
        EXPECT_TRUE(wait([&] { return driver.WidgetCenter("SurvivalSingleplayerButton").has_value(); }))
            << "back in the play window";
        vm::LocalizationController::Instance().ChangeLanguage(vm::LocalizationController::kEnglish);
    }
    vm::NetworkServiceLocator::ResetForTest();
}

TEST(OnlinePlayTest, ASharedLocalWorldIsListedOnlineAndItsServerServesTheWorldAsItWasBuilt) {
    KeptFolder data;
    OnlineService online(data.Path(), OnlineService::Reward::Later, true);  // no daily reward over the menu
    TestService& service = online.service;
    PlayOnline(service.Port());
    {
        PlayDriver driver(data.Path() / "player");
        ASSERT_NO_FATAL_FAILURE(NoRating(driver));
        vm::JavaAdapterClient& client = vm::NetworkServiceLocator::I().JavaAdapterClient();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return client.IsAuthorized(); }, std::chrono::seconds(60)));
        const std::string me = vm::NetworkServiceLocator::I().JavaPlayerData()->PlayerPublicKey();

        // A local world with a wall of bricks beside the player, saved as the player leaves it.
        ASSERT_TRUE(driver.TapWidget("SurvivalSingleplayerButton"));
        ASSERT_TRUE(driver.WaitForPlayer());
        const vm::Vector3i feet = driver.Player()->CurrentPosWorld();
        const vm::Vector3i brick{feet.x + 2, feet.y + 1, feet.z};
        Place(brick, vm::BlockData(vm::ItemId::Bricks, 0));
        const std::string name = vm::ServiceLocator::Instance()->GameData().WorldData.WorldName;
        ASSERT_TRUE(driver.LeaveWorld());

        // Its edit window shares it: the share button is the game's own, shown here as nothing offers it yet.
        ASSERT_TRUE(TapWhenShown(driver, "SurvivalSingleplayerSettingsButton"));
        ASSERT_TRUE(TapWhenShown(driver, "MyWorldsButton"));
        ASSERT_TRUE(TapWhenShown(driver, "EditWorld"));
        ASSERT_TRUE(WaitWithinFrames(
            driver, [&] { return driver.WidgetCenter("EditSingleplayerWorldWindow").has_value(); }, 300));
        const auto* canvas = dynamic_cast<const engine::ui::Canvas*>(driver.Engine().GetInput().Locator());
        ASSERT_NE(canvas, nullptr);
        engine::ui::Element* window = canvas->FindActive("EditSingleplayerWorldWindow");
        engine::ui::Element* share = window ? window->Find("Frame/ShareWorld") : nullptr;
        ASSERT_NE(share, nullptr);
        share->SetActive(true);
        driver.Step(2);
        driver.Screenshot("share-edit-window");
        ASSERT_TRUE(driver.TapWidget("ShareWorld"));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.WidgetCenter("AdvancedDialogWindow").has_value(); },
            std::chrono::seconds(60)));
        driver.Screenshot("share-verified");
        ASSERT_TRUE(service.WaitForAction("VerifySharedWorld"));
        share->SetActive(false);
        ASSERT_TRUE(driver.TapWidget("MiddleButton")) << "the dialog's Close";
        StepInRealTime(driver, 2);
        // Back through the edit window, the world list and the world options to the play window.
        for (int window = 0; window < 3; ++window) {
            ASSERT_TRUE(driver.TapWidget("BackButton"));
            StepInRealTime(driver, 2);
        }

        // The shared world is the player's online world; its server starts with the shared files.
        ASSERT_TRUE(TapWhenShown(driver, "MultiplayerButton"));
        ASSERT_TRUE(TapWhenShown(driver, "SurvivalMultiplayerSettingsButton"));
        ASSERT_TRUE(TapWhenShown(driver, "MyWorldsButton"));
        ASSERT_TRUE(TapWhenShown(driver, "WorldName"));
        driver.Screenshot("share-online-entering");
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return StandsInTheWorld(driver); }, std::chrono::seconds(240)));
        EXPECT_TRUE(vm::NetworkServiceLocator::I().IsMultiplayer());
        const vm::WorldData& online = vm::ServiceLocator::Instance()->GameData().WorldData;
        const auto listed = service.World(online.WorldId);
        ASSERT_TRUE(listed && listed->Owner);
        EXPECT_EQ(listed->WorldName, name);
        EXPECT_EQ(listed->Owner->PublicKey, me);
        EXPECT_TRUE(service.SharedFiles(online.WorldId).contains("level"));
        ASSERT_TRUE(WaitInRealTime(
            driver,
            [&] {
                vm::World* world = LiveWorld();
                vm::Chunk* column = world ? world->GetChunk(brick.x, brick.z) : nullptr;
                return column && column->IsBiomeInited() &&
                       world->GetBlock(brick).GetItemId() == vm::ItemId::Bricks;
            },
            std::chrono::seconds(60)))
            << "the server sends the bricks the local world was saved with";
        if (vm::PlayerRemote* own = OwnPlayer()) {
            const glm::vec3 to =
                glm::vec3(brick.x + 0.5f, brick.y + 0.5f, brick.z + 0.5f) - own->HeadPosition();
            own->SetLook(glm::degrees(std::atan2(to.x, to.z)),
                         glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z))));
        }
        StepInRealTime(driver, 10);
        driver.Screenshot("share-online-bricks");
        EXPECT_TRUE(service.KillServer(online.WorldId));
    }
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace play
