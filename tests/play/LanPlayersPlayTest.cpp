#include "play/ChildGame.h"
#include "play/PlayDriver.h"

#include "engine/platform/Paths.h"
#include "engine/scene/Stage.h"
#include "net/lan/JavaClient.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace play {
namespace {

/// Steps the game at about thirty frames a wall second until the condition holds. A joined game's loading
/// screen offers a retry after fifteen seconds of its own clock without progress; the manual clock, stepped
/// flat out, would get there long before the host's columns arrive.
bool WaitInRealTime(PlayDriver& driver, const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    return condition();
}

/// The variable that turns this program into one more player's game for the cases below.
constexpr const char* kPlayerVariable = "VELLMARK_LAN_PLAYER";

struct HostPorts {
    int service = FreeLoopbackPort();
    int command = FreeLoopbackPort();
    int chunk = FreeLoopbackPort();
    int spare = FreeLoopbackPort();

    std::string GamePorts() const {
        return std::to_string(command) + "_" + std::to_string(chunk) + "_" + std::to_string(spare);
    }
};

/// This process as a player's game on the host at those ports.
void PlayOnHost(int service, const std::string& gamePorts) {
    vm::NetworkServiceLocator::ResetForTest();
    vm::NetRootSettings settings = vm::NetRootSettings::PlayerGame();
    settings.Ip = "127.0.0.1";
    settings.ServicePort = service;
    settings.CommandLine = {"vellmark", "-server_port", gamePorts};
    vm::NetworkServiceLocator::I().SetNetRoot(settings);
}

/// The ids of the other players this game shows, each with its body.
std::set<std::string> OthersShown() {
    std::set<std::string> ids;
    for (const vm::NetPlayer& record : vm::NetworkServiceLocator::I().GetPlayerManager().GetNetPlayers())
        if (dynamic_cast<vm::PlayerDummy*>(record.Player.get()) != nullptr) ids.insert(record.Id);
    return ids;
}

/// This game's own player, made from what the host sent.
vm::PlayerRemote* OwnPlayer() {
    const auto* record = vm::NetworkServiceLocator::I().GetPlayerManager().GetNetPlayer(
        vm::NetworkServiceLocator::I().OwnPlayerId());
    return record ? dynamic_cast<vm::PlayerRemote*>(record->Player.get()) : nullptr;
}

/// From the menu to the host's list of creative multiplayer worlds.
void OpenHostWorlds(PlayDriver& driver) {
    auto* lan = vm::NetworkServiceLocator::I().JavaClient();
    ASSERT_TRUE(WaitInRealTime(
        driver, [&] { return lan->IsConnected(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(driver.TapWidget("MultiplayerButton"));
    ASSERT_TRUE(driver.StepUntil(
        [&] { return driver.WidgetCenter("CreativeMultiplayerSettingsButton").has_value(); }));
    ASSERT_TRUE(driver.TapWidget("CreativeMultiplayerSettingsButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("MyWorldsButton").has_value(); }));
    ASSERT_TRUE(driver.TapWidget("MyWorldsButton"));
}

/// One more player, in a process of its own: it enters the world running on the host from the menu's
/// list, reports on its standard error every change of the players it shows ("shows: id id"), and
/// leaves when the game goes back to the menu ("back in the menu"). Started by the cases below only.
TEST(LanPlayerProcess, EntersTheHostsWorldFromTheListAndReportsWhomItShows) {
    const char* spec = std::getenv(kPlayerVariable);
    if (spec == nullptr) GTEST_SKIP() << "a player's game for the multi-player cases, started by them";
    std::istringstream words(spec);
    int service = 0;
    std::string gamePorts, folder, shot;
    words >> service >> gamePorts >> folder >> shot;
    PlayOnHost(service, gamePorts);
    {
        PlayDriver driver{std::filesystem::path(folder)};
        std::cerr << "player id " << vm::NetworkServiceLocator::I().OwnPlayerId() << std::endl;
        OpenHostWorlds(driver);
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.WidgetCenter("WorldName").has_value(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(driver.TapWidget("WorldName"));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.Stage().SceneIndex() == 1; }, std::chrono::seconds(120)));
        std::set<std::string> reported = {"-"};
        bool shotTaken = false;
        // Bounded: the case that started this game ends it long before.
        WaitInRealTime(
            driver,
            [&] {
                if (driver.Stage().SceneIndex() == 0) return true;
                const std::set<std::string> shown = OthersShown();
                if (shown != reported) {
                    reported = shown;
                    std::string line = "shows:";
                    for (const auto& id : shown) line += " " + id;
                    std::cerr << line << std::endl;
                }
                if (!shotTaken && !shown.empty() && OwnPlayer() != nullptr) {
                    shotTaken = true;
                    driver.Screenshot(shot);
                }
                return false;
            },
            std::chrono::seconds(600));
        std::cerr << "back in the menu" << std::endl;
    }
    vm::NetworkServiceLocator::ResetForTest();
}

std::string PlayProgram() {
    return (engine::ExecutableDirectory() / "vellmark-play").string();
}

std::string GameProgram() {
    return (engine::ExecutableDirectory() / "vellmark").string();
}

/// Another player's game, on the host at those ports, with its own data folder.
std::unique_ptr<ChildGame> StartPlayer(const HostPorts& ports, const std::filesystem::path& folder,
                                       const std::string& shot) {
    std::filesystem::create_directories(folder);
    const std::string spec =
        std::to_string(ports.service) + " " + ports.GamePorts() + " " + folder.string() + " " + shot;
    return std::make_unique<ChildGame>(
        PlayProgram(), std::vector<std::string>{"--gtest_filter=LanPlayerProcess.*"}, folder / "player.err",
        std::vector<std::string>{}, std::vector<std::string>{std::string(kPlayerVariable) + "=" + spec});
}

/// The id a player's game reports for itself.
std::string ReportedId(ChildGame& game) {
    if (!game.WaitForOutput("player id ")) return {};
    const std::string output = game.Output();
    const auto at = output.find("player id ") + 10;
    return output.substr(at, output.find('\n', at) - at);
}

TEST(LanPlayersPlayTest, PlayersOnAHostSeeEachOtherGoWhenTheyLeaveAndReturnToTheMenuWhenItGoes) {
    KeptFolder hostData;
    KeptFolder others;
    const HostPorts ports;
    ChildGame host(GameProgram(),
                   {"--lan-host", "--data-dir", hostData.Path().string(), "-server_port", ports.GamePorts(),
                    "--service-port", std::to_string(ports.service)},
                   hostData.Path() / "host.err", {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(host.WaitForOutput("The java server is running.")) << host.Output();

    PlayOnHost(ports.service, ports.GamePorts());
    {
        PlayDriver driver;
        const std::string ownId = vm::NetworkServiceLocator::I().OwnPlayerId();
        OpenHostWorlds(driver);
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("NewWorldButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("NewWorldButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("CreateButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("CreateButton"));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.Stage().SceneIndex() == 1; }, std::chrono::seconds(120)));
        // The host answers the join with this player's record; the player is made from it.
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OwnPlayer() != nullptr; }, std::chrono::seconds(120)))
            << host.Output();
        EXPECT_EQ(OwnPlayer()->PlayerId(), ownId);
        EXPECT_TRUE(OthersShown().empty());

        // A second player comes later and finds the first already there; each shows the other.
        auto second = StartPlayer(ports, others.Path() / "second", "lan-players-second");
        const std::string secondId = ReportedId(*second);
        ASSERT_FALSE(secondId.empty()) << second->Output();
        ASSERT_TRUE(second->WaitForOutput("shows: " + ownId, std::chrono::seconds(180)))
            << second->Output() << " status " << second->Wait(std::chrono::seconds(0)).value_or(-1);
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OthersShown() == std::set<std::string>{secondId}; },
            std::chrono::seconds(60)));
        driver.Screenshot("lan-players-first");

        // Killed, the second player goes from the host and from the first player's game.
        second->Kill();
        ASSERT_TRUE(second->Wait());
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OthersShown().empty(); }, std::chrono::seconds(120)));
        EXPECT_NE(OwnPlayer(), nullptr);

        // Another player comes and is shown in its place.
        auto third = StartPlayer(ports, others.Path() / "third", "lan-players-third");
        const std::string thirdId = ReportedId(*third);
        ASSERT_FALSE(thirdId.empty()) << third->Output();
        ASSERT_TRUE(third->WaitForOutput("shows: " + ownId, std::chrono::seconds(180))) << third->Output();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OthersShown() == std::set<std::string>{thirdId}; },
            std::chrono::seconds(60)));

        // The host goes: both games come back to the menu.
        host.Kill();
        ASSERT_TRUE(host.Wait());
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.Stage().SceneIndex() == 0; }, std::chrono::seconds(120)));
        EXPECT_TRUE(third->WaitForOutput("back in the menu", std::chrono::seconds(120))) << third->Output();
        EXPECT_EQ(third->Wait(std::chrono::seconds(60)), 0) << third->Output();
        EXPECT_FALSE(vm::NetworkServiceLocator::I().IsMultiplayer());
    }
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace play
