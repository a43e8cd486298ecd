#include "play/ChildGame.h"
#include "play/LanGames.h"
#include "play/PlayDriver.h"

#include "core/records/WorldData.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "net/lan/JavaClient.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "players/PlayerRemote.h"
#include "ui/hud/HudPanels.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MainMenu.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/InventoryWindow.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace play {
namespace {

std::string Program() {
    return (engine::ExecutableDirectory() / "vellmark").string();
}

/// Whether this process could take the port on loopback now.
bool CanBind(int type, int port) {
    const int s = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool bound = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return bound;
}

/// The options that put a host on loopback ports of its own, so cases run side by side.
struct HostPorts {
    int service = FreeLoopbackPort();
    int command = FreeLoopbackPort();
    int chunk = FreeLoopbackPort();
    int spare = FreeLoopbackPort();

    std::vector<std::string> Arguments() const {
        return {"-server_port",
                std::to_string(command) + "_" + std::to_string(chunk) + "_" + std::to_string(spare),
                "--service-port", std::to_string(service)};
    }
};

// A host told where to listen tells its players that address alone, not every one of the machine's.
TEST(LanPlayTest, AHostGivenAnAddressToListenOnNamesThatAddressAlone) {
    KeptFolder data;
    const HostPorts ports;
    std::vector<std::string> arguments = {"--lan-host", "--data-dir", data.Path().string(), "-server_ip",
                                          "127.0.0.1"};
    for (auto& word : ports.Arguments()) arguments.push_back(word);
    ChildGame host(Program(), arguments, data.Path() / "host.err", {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(host.WaitForOutput("Hosting on the local network")) << host.Output();
    EXPECT_NE(host.Output().find("players join with --lan and one of: 127.0.0.1\n"), std::string::npos)
        << host.Output();
    host.Terminate();
    EXPECT_EQ(host.Wait(), 0) << host.Output();
}

TEST(LanPlayTest, AHeadlessHostRunsWithNoDisplayAndEndsCleanlyOnTerm) {
    KeptFolder data;
    const HostPorts ports;
    std::vector<std::string> arguments = {"--lan-host", "--data-dir", data.Path().string()};
    for (auto& word : ports.Arguments()) arguments.push_back(word);
    ChildGame host(Program(), arguments, data.Path() / "host.err", {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(host.WaitForOutput("Hosting on the local network")) << host.Output();
    const std::string output = host.Output();
    EXPECT_NE(output.find("game ports " + std::to_string(ports.command) + " " + std::to_string(ports.chunk)),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("127.0.0.1"), std::string::npos) << "the addresses a player can type are logged";
    // The two game channels and the world service are taken; the third port is not used.
    EXPECT_FALSE(CanBind(SOCK_DGRAM, ports.command));
    EXPECT_FALSE(CanBind(SOCK_DGRAM, ports.chunk));
    EXPECT_TRUE(CanBind(SOCK_DGRAM, ports.spare));
    EXPECT_FALSE(CanBind(SOCK_STREAM, ports.service));
    host.Terminate();
    EXPECT_EQ(host.Wait(), 0) << host.Output();
    EXPECT_NE(host.Output().find("goodbye"), std::string::npos);
}

/// This process as a player's game that plays on the host at those ports.
void PlayOnHost(const HostPorts& ports) {
    vm::NetworkServiceLocator::ResetForTest();
    vm::NetRootSettings settings = vm::NetRootSettings::PlayerGame();
    settings.Ip = "127.0.0.1";
    settings.ServicePort = ports.service;
    settings.CommandLine = {"vellmark", "-server_port",
                            std::to_string(ports.command) + "_" + std::to_string(ports.chunk)};
    vm::NetworkServiceLocator::I().SetNetRoot(settings);
}

/// The text of a part of the menu's open window; "<none>" when there is none.
std::string OpenWindowText(PlayDriver& driver, const char* path) {
    auto* menu = driver.Stage().FindByType<vm::MainMenu>();
    vm::BaseWindow* window = menu ? menu->ActiveWindow() : nullptr;
    if (!window) return "<none>";
    if (auto* field = vm::FindPart<engine::ui::InputField>(window->Root(), path)) return field->GetText();
    auto* text = vm::FindPart<engine::ui::Text>(window->Root(), path);
    return text ? text->GetText() : "<none>";
}

TEST(LanPlayTest, APlayerMakesAWorldOnTheHostFromTheMenuAndEntersItWhenTheHostRunsIt) {
    KeptFolder hostData;
    const HostPorts ports;
    std::vector<std::string> arguments = {"--lan-host", "--data-dir", hostData.Path().string()};
    for (auto& word : ports.Arguments()) arguments.push_back(word);
    std::optional<ChildGame> host;

    // The player's game starts before its host.
    PlayOnHost(ports);
    {
        PlayDriver driver;
        auto* lan = vm::NetworkServiceLocator::I().JavaClient();
        ASSERT_TRUE(driver.TapWidget("MultiplayerButton"));
        ASSERT_TRUE(driver.StepUntil(
            [&] { return driver.WidgetCenter("CreativeMultiplayerSettingsButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("CreativeMultiplayerSettingsButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("MyWorldsButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("MyWorldsButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("HostOffline").has_value(); }));
        driver.Screenshot("lan-host-offline");

        // The host comes up: the list finds it while it is open.
        host.emplace(Program(), arguments, hostData.Path() / "host.err",
                     std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY"});
        ASSERT_TRUE(host->WaitForOutput("The java server is running.")) << host->Output();
        ASSERT_TRUE(driver.WaitUntil([&] { return lan->IsConnected(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(driver.WaitUntil([&] { return driver.WidgetCenter("Empty").has_value(); },
                                     std::chrono::seconds(30)))
            << "the host has no world yet";
        EXPECT_FALSE(driver.WidgetCenter("HostOffline").has_value());
        driver.Screenshot("lan-host-worlds-empty");

        ASSERT_TRUE(driver.TapWidget("NewWorldButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("CreateButton").has_value(); }));
        // A name the host stores already is refused there; the player is told under the name and stays.
        const std::string taken = OpenWindowText(driver, "Frame/NameRow/InputField");
        ASSERT_FALSE(taken.empty());
        std::filesystem::create_directories(hostData.Path() / "saves" / taken);
        ASSERT_TRUE(driver.TapWidget("CreateButton"));
        const std::string refusal = vm::LocalizationController::Instance().GetDescription("WorldNameError");
        ASSERT_TRUE(
            driver.WaitUntil([&] { return OpenWindowText(driver, "Frame/WrongWorldName") == refusal; },
                             std::chrono::seconds(30)));
        vm::IServiceLocator* services = vm::ServiceLocator::Instance();
        ASSERT_TRUE(services && services->LoadingScreen());
        EXPECT_FALSE(services->LoadingScreen()->IsShown());
        EXPECT_EQ(driver.Stage().SceneIndex(), 0);
        driver.Step(2);
        driver.Screenshot("lan-host-name-taken");

        ASSERT_TRUE(driver.TapWidget("InputField"));
        driver.Type("2");
        ASSERT_EQ(OpenWindowText(driver, "Frame/NameRow/InputField"), taken + "2");
        ASSERT_TRUE(driver.TapWidget("CreateButton"));
        // The host makes the world and says so; only then does the world scene load here.
        ASSERT_TRUE(
            driver.WaitUntil([&] { return driver.Stage().SceneIndex() == 1; }, std::chrono::seconds(60)));
        EXPECT_TRUE(vm::NetworkServiceLocator::I().IsMultiplayer());
        EXPECT_NE(host->Output().find("\"Action\":\"CreateNewWorld\""), std::string::npos);
        driver.Step(5);
        driver.Screenshot("lan-host-entering");

        // A second player finds the world running on the host and is told to enter it.
        vm::JavaClient second;
        second.Init("127.0.0.1", ports.service, "111111");
        std::vector<vm::InitWorldData> listed;
        bool ready = false;
        auto found =
            second.OnWorldsFind.Subscribe([&](const std::vector<vm::InitWorldData>& w) { listed = w; });
        auto go = second.OnServerInitialize.Subscribe([&] { ready = true; });
        second.Connect({});
        ASSERT_TRUE(driver.WaitUntil([&] {
            second.Poll();
            return second.IsConnected();
        }));
        second.SendWorldRequest();
        ASSERT_TRUE(driver.WaitUntil([&] {
            second.Poll();
            return !listed.empty();
        }));
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].WorldStatus, vm::WorldStatus::Online);
        vm::WorldData chosen;
        chosen.WorldId = listed[0].WorldId;
        chosen.WorldName = listed[0].WorldName;
        second.SendLoadWorld(chosen);
        ASSERT_TRUE(driver.WaitUntil([&] {
            second.Poll();
            return ready;
        }));

        // The host goes away while the world is still loading here: the game goes back to the menu,
        // and says why.
        host->Kill();
        ASSERT_TRUE(host->Wait());
        ASSERT_TRUE(
            driver.WaitUntil([&] { return driver.Stage().SceneIndex() == 0; }, std::chrono::seconds(120)));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("MultiplayerButton").has_value(); }));
        const auto* canvas = dynamic_cast<const engine::ui::Canvas*>(driver.Engine().GetInput().Locator());
        const engine::ui::Element* dialog = canvas ? canvas->FindActive("AdvancedDialogWindow") : nullptr;
        const auto* told = dialog && dialog->Find("Message")
                               ? dialog->Find("Message")->GetComponent<engine::ui::Text>()
                               : nullptr;
        ASSERT_NE(told, nullptr) << "a message is shown";
        EXPECT_EQ(told->GetText(), vm::LocalizationController::Instance().GetDescription("HostLost"));
        driver.Screenshot("lan-host-lost-while-joining");
        EXPECT_FALSE(vm::NetworkServiceLocator::I().IsMultiplayer());
    }
    // The host keeps the world in its own data folder; this player's game keeps no copy.
    std::size_t worlds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(hostData.Path() / "saves"))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "level")) ++worlds;
    EXPECT_EQ(worlds, 1u);
    vm::NetworkServiceLocator::ResetForTest();
}

/// Every chunk file under a folder, whatever form it takes.
std::vector<std::filesystem::path> ChunkFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() &&
            (vm::ChunkSerializer::IsChunkName(entry.path().stem().string()) ||
             vm::ChunkSerializer::IsChunkName(name) || vm::ChunkSerializer::IsRegionFileName(name)))
            found.push_back(entry.path());
    }
    return found;
}

TEST(LanPlayTest, AJoinedPlayerHoldsTheHostsColumnsAroundItAndKeepsNoneOnItsOwnDisk) {
    KeptFolder hostData;
    const HostPorts ports;
    std::vector<std::string> arguments = {"--lan-host", "--data-dir", hostData.Path().string()};
    for (auto& word : ports.Arguments()) arguments.push_back(word);
    ChildGame host(Program(), arguments, hostData.Path() / "host.err", {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(host.WaitForOutput("The java server is running.")) << host.Output();

    PlayOnHost(ports);
    {
        PlayDriver driver;
        vm::ServiceLocator::Instance()->GameSettings()->SetRenderDistanceUI(5);
        auto* lan = vm::NetworkServiceLocator::I().JavaClient();
        ASSERT_TRUE(driver.WaitUntil([&] { return lan->IsConnected(); }, std::chrono::seconds(60)));
        for (const char* button :
             {"MultiplayerButton", "CreativeMultiplayerSettingsButton", "MyWorldsButton", "NewWorldButton"}) {
            ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter(button).has_value(); })) << button;
            ASSERT_TRUE(driver.TapWidget(button)) << button;
        }
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("CreateButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("CreateButton"));
        ASSERT_TRUE(
            driver.WaitUntil([&] { return driver.Stage().SceneIndex() == 1; }, std::chrono::seconds(60)));

        // The host streams the 5 x 5 columns round the player; they are built here one a tick.
        auto held = [] {
            auto* services = vm::ServiceLocator::Instance();
            vm::World* world = services ? services->World() : nullptr;
            return world ? world->GetAllChunks() : std::vector<vm::Chunk*>{};
        };
        ASSERT_TRUE(driver.WaitUntil(
            [&] {
                auto* services = vm::ServiceLocator::Instance();
                return services && services->World() && services->World()->WorldBuilded() &&
                       held().size() == 25;
            },
            std::chrono::seconds(240)))
            << held().size() << " columns\n"
            << host.Output();
        driver.Step(30);
        driver.Screenshot("lan-chunks-joined");
        // The host's creative world is played as creative here too.
        ASSERT_NE(OwnPlayer(), nullptr);
        EXPECT_TRUE(OwnPlayer()->IsCreative());
        EXPECT_EQ(OwnPlayer()->Backpack().Size(), vm::Backpack::kCreativeSize);

        // Each is the host's stored column, cell for cell; none of them is on this player's disk.
        std::filesystem::path worldFolder;
        for (const auto& entry : std::filesystem::directory_iterator(hostData.Path() / "saves"))
            if (entry.is_directory() && std::filesystem::exists(entry.path() / "level"))
                worldFolder = entry.path();
        ASSERT_FALSE(worldFolder.empty());
        // The host keeps playing its world (leaves decay, grass spreads) and sends each change; its file
        // catches up at its next save. Until then the two may differ by what changed since.
        std::string difference;
        auto differs = [&] {
            vm::ChunkSerializer stored(worldFolder);
            vm::ThreadProcessor idle;
            vm::World scratch(idle);
            difference.clear();
            for (vm::Chunk* mine : held()) {
                vm::Chunk& theirs = scratch.TakeChunk(mine->WorldPos());
                const bool read = stored.Deserialize(theirs);
                for (int i = 0; read && difference.empty() && i < vm::Chunk::BLOCKS_COUNT; ++i) {
                    if (mine->GetCellWord(i) != theirs.GetCellWord(i))
                        difference = mine->WorldPos().ToString() + " cell " + std::to_string(i) + ": " +
                                     std::to_string(mine->GetCellWord(i)) + " here, " +
                                     std::to_string(theirs.GetCellWord(i)) + " stored";
                }
                if (!read) difference = mine->WorldPos().ToString() + " is not stored";
                scratch.ReturnChunk(theirs);
                if (!difference.empty()) return true;
            }
            return false;
        };
        // Its saves come every ten seconds of its own time, which a busy machine stretches: after two more,
        // its file holds every change it sent before.
        const auto saves = [&] {
            const std::string said = host.Output();
            std::size_t count = 0;
            for (std::size_t at = said.find("columns written"); at != std::string::npos;
                 at = said.find("columns written", at + 1))
                ++count;
            return count;
        };
        const std::size_t savedBefore = saves();
        WaitInRealTime(
            driver, [&] { return !differs() || saves() >= savedBefore + 2; }, std::chrono::seconds(300));
        if (!difference.empty()) differs();
        EXPECT_EQ(difference, "") << saves() - savedBefore << " saves of the host since the columns came";
        EXPECT_TRUE(ChunkFiles(driver.DataFolder()).empty());
        EXPECT_GE(ChunkFiles(worldFolder).size(), 25u);

        // The player sees farther: the host is told and sends the ring of columns that now lies in view.
        vm::ServiceLocator::Instance()->GameSettings()->SetRenderDistanceUI(7);
        ASSERT_TRUE(driver.WaitUntil([&] { return held().size() == 49; }, std::chrono::seconds(240)))
            << held().size() << " columns\n"
            << host.Output();
        EXPECT_TRUE(host.WaitForOutput("view distance 5 -> 7")) << host.Output();
        EXPECT_TRUE(ChunkFiles(driver.DataFolder()).empty());
    }
    host.Terminate();
    EXPECT_EQ(host.Wait(), 0) << host.Output();
    vm::NetworkServiceLocator::ResetForTest();
}

/// The text the HUD shows at that path, empty when there is none.
std::string HudText(PlayDriver& driver, const char* path) {
    vm::PlayerHUD* hud = driver.Hud();
    auto* text = hud ? vm::FindPart<engine::ui::Text>(hud->Root(), path) : nullptr;
    return text ? text->GetText() : std::string();
}

// The host goes while the player has a window open in its world: the player is told behind the
// disconnect panel and stays in the world, its own player with it, whatever it presses there, until the
// panel's button takes the game back to the menu.
TEST(LanPlayTest, APlayerWhoseHostGoesWithAWindowOpenStaysInItsWorldUntilThePanelTakesItToTheMenu) {
    struct Row {
        const char* window;
        bool survival;
        bool killed;  // the host's process killed, else stopped as a host is
        const char* told;
        std::function<bool(PlayDriver&)> open;
    };
    const std::vector<Row> rows = {
        {"the pause window", false, false, "HostStopped",
         [](PlayDriver& driver) {
             driver.Back();
             return WaitInRealTime(
                 driver, [&] { return driver.Hud()->GetInGameMenu()->IsOpen(); }, std::chrono::seconds(30));
         }},
        {"the backpack with its crafting grid", true, true, "HostLost",
         [](PlayDriver& driver) {
             return driver.TapWidget("InventoryButton") &&
                    WaitInRealTime(
                        driver, [&] { return driver.Hud()->GetInventoryWindow()->IsOpen(); },
                        std::chrono::seconds(30));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
        LanHost lan;
        ASSERT_TRUE(lan.game);
        {
            PlayDriver driver;
            OpenHostWorlds(driver, row.survival);
            ASSERT_NO_FATAL_FAILURE(CreateHostWorld(driver, true, row.survival));
            // Where the player's fingers go once the host has gone: the HUD's buttons and the world.
            std::vector<glm::vec2> spots = {glm::vec2(driver.Size()) * 0.5f};
            for (const char* button : {"PauseButton", "InventoryButton", "HotbarSlot1"})
                if (auto at = driver.WidgetCenter(button)) spots.push_back(*at);
            ASSERT_TRUE(row.open(driver));

            if (row.killed)
                lan.game->Kill();
            else
                lan.game->Terminate();
            ASSERT_TRUE(WaitInRealTime(
                driver, [&] { return driver.Hud() != nullptr && driver.Hud()->IsDisconnectPanelShown(); },
                std::chrono::seconds(120)))
                << JoinState(driver);
            EXPECT_EQ(HudText(driver, "DisconnectPanel/Frame/Text"),
                      vm::LocalizationController::Instance().GetDescription(row.told));
            EXPECT_FALSE(driver.Hud()->IsAnyWindowOpen());

            // Back keys and taps on a world whose host is gone: the game holds, the panel stays over it.
            for (int round = 0; round < 3; ++round) {
                driver.Back();
                for (const glm::vec2 at : spots) {
                    driver.Tap(at);
                    StepInRealTime(driver, 2);
                }
            }
            EXPECT_TRUE(driver.Hud()->IsDisconnectPanelShown());
            const auto* own = driver.Stage().FindByType<vm::PlayerRemote>();
            EXPECT_TRUE(own != nullptr && own->IsSpawned())
                << "the world behind the panel has lost its player";
            driver.Screenshot(std::string("lan-host-gone-") + (row.survival ? "backpack" : "pause"));

            ASSERT_TRUE(BackToTheMenuAfterTheHostWent(driver)) << JoinState(driver);
            ASSERT_TRUE(
                driver.StepUntil([&] { return driver.WidgetCenter("MultiplayerButton").has_value(); }));
            EXPECT_FALSE(vm::NetworkServiceLocator::I().IsMultiplayer());
        }
        lan.game->Wait();
        vm::NetworkServiceLocator::ResetForTest();
    }
}

}  // namespace
}  // namespace play
