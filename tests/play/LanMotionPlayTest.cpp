#include "play/ChildGame.h"
#include "play/PlayDriver.h"

#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/platform/Paths.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "net/lan/JavaClient.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/TickNetworkBehaviour.h"
#include "players/NickNameViewer.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace play {
namespace {

/// The variable that turns this program into the watching player's game of the case below.
constexpr const char* kWatcherVariable = "VELLMARK_LAN_WATCHER";

struct HostPorts {
    int service = FreeLoopbackPort();
    int command = FreeLoopbackPort();
    int chunk = FreeLoopbackPort();
    int spare = FreeLoopbackPort();

    std::string GamePorts() const {
        return std::to_string(command) + "_" + std::to_string(chunk) + "_" + std::to_string(spare);
    }
};

void PlayOnHost(int service, const std::string& gamePorts) {
    vm::NetworkServiceLocator::ResetForTest();
    vm::NetRootSettings settings = vm::NetRootSettings::PlayerGame();
    settings.Ip = "127.0.0.1";
    settings.ServicePort = service;
    settings.CommandLine = {"vellmark", "-server_port", gamePorts};
    vm::NetworkServiceLocator::I().SetNetRoot(settings);
}

vm::PlayerRemote* OwnPlayer() {
    auto& network = vm::NetworkServiceLocator::I();
    const auto* record = network.GetPlayerManager().GetNetPlayer(network.OwnPlayerId());
    return record ? dynamic_cast<vm::PlayerRemote*>(record->Player.get()) : nullptr;
}

/// The first other player this game shows.
vm::PlayerDummy* OtherPlayer() {
    for (const vm::NetPlayer& record : vm::NetworkServiceLocator::I().GetPlayerManager().GetNetPlayers())
        if (auto* dummy = dynamic_cast<vm::PlayerDummy*>(record.Player.get())) return dummy;
    return nullptr;
}

/// Turns the own view to the other player's head.
void LookAt(vm::PlayerRemote& own, const vm::PlayerDummy& other) {
    const glm::vec3 to = other.HeadPosition() - own.HeadPosition();
    const float yaw = glm::degrees(std::atan2(to.x, to.z));
    const float pitch = glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z)));
    own.SetLook(yaw, pitch);
}

void OpenHostWorlds(PlayDriver& driver) {
    auto* lan = vm::NetworkServiceLocator::I().JavaClient();
    ASSERT_TRUE(driver.WaitUntil([&] { return lan->IsConnected(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(driver.TapWidget("MultiplayerButton"));
    ASSERT_TRUE(driver.StepUntil(
        [&] { return driver.WidgetCenter("CreativeMultiplayerSettingsButton").has_value(); }));
    ASSERT_TRUE(driver.TapWidget("CreativeMultiplayerSettingsButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("MyWorldsButton").has_value(); }));
    ASSERT_TRUE(driver.TapWidget("MyWorldsButton"));
}

/// The watching player, in a process of its own: it enters the world running on the host and writes
/// what it shows of the other player on its standard error, a "sees x y z yaw body hand gliding name"
/// line at every visible change. It takes a screenshot, looking at the other player, for every "shot
/// NAME" line that appears in the request file, and says "took NAME". Started by the case below only.
TEST(LanWatcherProcess, ReportsWhatItShowsOfTheOtherPlayer) {
    const char* spec = std::getenv(kWatcherVariable);
    if (spec == nullptr) GTEST_SKIP() << "the watching player's game of the motion case, started by it";
    std::istringstream words(spec);
    int service = 0;
    std::string gamePorts, folder, requests;
    words >> service >> gamePorts >> folder >> requests;
    PlayOnHost(service, gamePorts);
    {
        PlayDriver driver{std::filesystem::path(folder)};
        OpenHostWorlds(driver);
        ASSERT_TRUE(driver.WaitUntil([&] { return driver.WidgetCenter("WorldName").has_value(); },
                                     std::chrono::seconds(60)));
        ASSERT_TRUE(driver.TapWidget("WorldName"));
        ASSERT_TRUE(driver.WaitUntil([&] { return OwnPlayer() != nullptr && OwnPlayer()->IsSpawned(); },
                                     std::chrono::seconds(240)));
        std::cerr << "watching" << std::endl;
        glm::vec3 lastAt(-1e9f);
        float lastYaw = -1000;
        std::string lastStates;
        std::size_t requestsDone = 0;
        driver.WaitUntil(
            [&] {
                if (driver.Stage().SceneIndex() == 0) return true;
                vm::PlayerDummy* other = OtherPlayer();
                if (other == nullptr) return false;
                const glm::vec3 at = other->Position();
                const float yaw = other->GetTransform().EulerAngles().y;
                const std::string states = std::to_string(static_cast<int>(other->Animation().BodyState())) +
                                           " " +
                                           std::to_string(static_cast<int>(other->Animation().HandState()));
                const float behind = glm::distance(at, other->Sync().NetPosition());
                const bool gliding =
                    other->Sync().IsPositionInterpolating() && behind > 0.01f && behind < 5.0f;
                if (glm::distance(at, lastAt) > 0.05f || std::fabs(yaw - lastYaw) > 2 ||
                    states != lastStates) {
                    lastAt = at;
                    lastYaw = yaw;
                    lastStates = states;
                    const auto* tag = other->NickNameLabel();
                    const std::string name =
                        tag && tag->Show() && !tag->NickName().empty() ? tag->NickName() : "-";
                    std::cerr << "sees " << at.x << " " << at.y << " " << at.z << " " << yaw << " " << states
                              << " " << gliding << " " << name << std::endl;
                }
                std::ifstream file(requests);
                std::vector<std::string> lines;
                for (std::string line; std::getline(file, line);) lines.push_back(line);
                for (; requestsDone < lines.size(); ++requestsDone) {
                    const std::string& line = lines[requestsDone];
                    if (line.rfind("shot ", 0) != 0) continue;
                    if (vm::PlayerRemote* own = OwnPlayer()) LookAt(*own, *other);
                    driver.Step(3);
                    driver.Screenshot(line.substr(5));
                    std::cerr << "took " << line.substr(5) << std::endl;
                }
                return false;
            },
            std::chrono::seconds(600));
        std::cerr << "back in the menu" << std::endl;
    }
    vm::NetworkServiceLocator::ResetForTest();
}

/// What the watcher said it shows, one entry per "sees" line.
struct Seen {
    glm::vec3 at;
    float yaw;
    int body, hand;
    bool gliding;
    std::string name;
};

std::vector<Seen> SeenBy(const ChildGame& watcher) {
    std::vector<Seen> seen;
    std::istringstream lines(watcher.Output());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("sees ", 0) != 0) continue;
        std::istringstream words(line.substr(5));
        Seen s{};
        words >> s.at.x >> s.at.y >> s.at.z >> s.yaw >> s.body >> s.hand >> s.gliding >> s.name;
        if (words) seen.push_back(s);
    }
    return seen;
}

std::string Program(const char* name) {
    return (engine::ExecutableDirectory() / name).string();
}

TEST(LanMotionPlayTest, EachPlayerSeesTheOtherWalkJumpTurnAndAnimateSmoothedAndTheClockFollowsTheHost) {
    KeptFolder hostData;
    KeptFolder watcherData;
    const HostPorts ports;
    ChildGame host(Program("vellmark"),
                   {"--lan-host", "--data-dir", hostData.Path().string(), "-server_port", ports.GamePorts(),
                    "--service-port", std::to_string(ports.service)},
                   hostData.Path() / "host.err", {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(host.WaitForOutput("The java server is running.")) << host.Output();

    PlayOnHost(ports.service, ports.GamePorts());
    {
        PlayDriver driver;
        OpenHostWorlds(driver);
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("NewWorldButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("NewWorldButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("CreateButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("CreateButton"));
        ASSERT_TRUE(driver.WaitUntil([&] { return OwnPlayer() != nullptr && OwnPlayer()->IsSpawned(); },
                                     std::chrono::seconds(240)))
            << host.Output();
        vm::PlayerRemote& own = *OwnPlayer();

        const std::filesystem::path requests = watcherData.Path() / "requests";
        std::ofstream(requests).close();
        const std::string spec = std::to_string(ports.service) + " " + ports.GamePorts() + " " +
                                 watcherData.Path().string() + " " + requests.string();
        ChildGame watcher(Program("vellmark-play"), {"--gtest_filter=LanWatcherProcess.*"},
                          watcherData.Path() / "watcher.err", {},
                          {std::string(kWatcherVariable) + "=" + spec});
        ASSERT_TRUE(watcher.WaitForOutput("sees ", std::chrono::seconds(300))) << watcher.Output();
        ASSERT_TRUE(driver.WaitUntil([&] { return OtherPlayer() != nullptr; }, std::chrono::seconds(60)));
        auto lastSeen = [&] { return SeenBy(watcher).back(); };
        auto seenUntil = [&](const std::function<bool(const Seen&)>& what) {
            return driver.WaitUntil(
                [&] {
                    for (const Seen& s : SeenBy(watcher))
                        if (what(s)) return true;
                    return false;
                },
                std::chrono::seconds(60));
        };
        // The first sight: where this player stands, under its name.
        ASSERT_TRUE(seenUntil([&](const Seen& s) { return glm::distance(s.at, own.Position()) < 0.05f; }));
        // A player who never chose a nickname is shown by its id.
        EXPECT_EQ(lastSeen().name, vm::NetworkServiceLocator::I().OwnPlayerId());

        // Walk: the pad held a second. The watcher sees it run and glide behind, then stand exactly here.
        const glm::vec3 start = own.Position();
        const auto pad = driver.WidgetCenter("ForwardButton");
        ASSERT_TRUE(pad);
        const int walker = driver.Press(*pad);
        driver.Step(30);
        driver.Release(walker);
        driver.Step(10);
        const glm::vec3 stopped = own.Position();
        ASSERT_GT(glm::distance(stopped, start), 2.0f);
        EXPECT_TRUE(seenUntil([](const Seen& s) { return s.body == 1; })) << "running";
        EXPECT_TRUE(seenUntil([](const Seen& s) { return s.gliding; })) << "smoothed";
        EXPECT_TRUE(seenUntil([&](const Seen& s) {
            return glm::distance(s.at, stopped) < 0.02f && s.body == 0;
        })) << watcher.Output();

        // Jump: it rises by a good part of a block and lands again.
        const int jumper = driver.Press(*driver.WidgetCenter("JumpButton"));
        driver.Step(3);
        driver.Release(jumper);
        driver.Step(30);
        EXPECT_TRUE(seenUntil([&](const Seen& s) { return s.at.y > stopped.y + 0.6f; })) << "up";
        EXPECT_TRUE(seenUntil([&](const Seen& s) { return glm::distance(s.at, own.Position()) < 0.02f; }))
            << "down";

        // Turn: a drag turns this player, and the watcher sees its heading follow.
        const float yaw = own.Yaw();
        const glm::vec2 middle(700, 450);
        const int looker = driver.Press(middle);
        for (int i = 1; i <= 20; ++i) {
            driver.MoveTo(looker, middle + glm::vec2(15.0f + 8.0f * static_cast<float>(i), 0));
            driver.Step();
        }
        driver.Release(looker);
        driver.Step(10);
        ASSERT_GT(std::fabs(own.Yaw() - yaw), 20.0f);
        EXPECT_TRUE(seenUntil([&](const Seen& s) {
            return std::fabs(std::remainder(s.yaw - own.Yaw(), 360.0f)) < 1.0f;
        })) << watcher.Output();

        // Each sees the other: the watcher's picture of this player, and this player's of the watcher.
        vm::PlayerDummy* other = OtherPlayer();
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other->NickNameLabel(), nullptr);
        EXPECT_TRUE(other->NickNameLabel()->Show());
        LookAt(own, *other);
        driver.Step(5);
        driver.Screenshot("lan-motion-first-sees-second");
        std::ofstream(requests, std::ios::app) << "shot lan-motion-second-sees-first" << std::endl;
        EXPECT_TRUE(watcher.WaitForOutput("took lan-motion-second-sees-first", std::chrono::seconds(60)));

        // The clock: 300 ticks off the host's, this game takes the host's at its next correction.
        auto* stage = vm::ServiceLocator::Instance()->StageEvents();
        vm::TickNetworkBehaviour* hostTick = vm::NetworkServiceLocator::I().ServerTick();
        ASSERT_NE(hostTick, nullptr);
        ASSERT_TRUE(driver.WaitUntil([&] { return hostTick->Tick() > 0; }, std::chrono::seconds(30)));
        std::int64_t corrected = -1, expected = -1;
        const std::int64_t ahead = (hostTick->Tick() + 300) / 10 * 10;  // a tick that is compared
        auto ticks = stage->OnTick.Subscribe([&](std::int64_t tick) {
            if (corrected >= 0) return;
            corrected = tick;
            expected = hostTick->Tick() + 1;
            EXPECT_EQ(vm::StageEvents::CorrectTick(ahead, hostTick->Tick()), hostTick->Tick())
                << "both in the day";
        });
        stage->SetTime(ahead);
        ASSERT_TRUE(driver.WaitUntil([&] { return corrected >= 0; }, std::chrono::seconds(10)));
        EXPECT_EQ(corrected, expected);
        EXPECT_NE(corrected, ahead + 1);

        // The watcher leaves: its player goes from this game.
        watcher.Kill();
        ASSERT_TRUE(watcher.Wait());
        EXPECT_TRUE(driver.WaitUntil([&] { return OtherPlayer() == nullptr; }, std::chrono::seconds(120)));
        host.Kill();
        ASSERT_TRUE(host.Wait());
        driver.WaitUntil([&] { return driver.Stage().SceneIndex() == 0; }, std::chrono::seconds(120));
    }
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace play
