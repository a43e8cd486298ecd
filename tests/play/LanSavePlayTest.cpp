#include "play/ChildGame.h"
#include "play/LanGames.h"
#include "play/PlayDriver.h"

#include "engine/ui/Graphics.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace play {
namespace {

namespace fs = std::filesystem;

/// The folder under the host's data folder that holds a world header.
fs::path WorldFolder(const fs::path& data) {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(data, ignored)) {
        if (entry.path().filename() == "level") return entry.path().parent_path();
    }
    return {};
}

std::string Shown(PlayDriver& driver, const char* path) {
    vm::PlayerHUD* hud = driver.Hud();
    auto* text = hud ? vm::FindPart<engine::ui::Text>(hud->Root(), path) : nullptr;
    return text ? text->GetText() : std::string();
}

int Lines(const std::string& output, const std::string& text) {
    int count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
    return count;
}

TEST(LanSavePlayTest, AHostThatCannotSaveTellsItsPlayersAndAHostThatStopsSaysSo) {
    KeptFolder hostData;
    const LanPorts ports;
    std::unique_ptr<ChildGame> host = StartLanHost(ports, hostData.Path());
    ASSERT_TRUE(host);
    PlayOnHost(ports);
    {
        PlayDriver driver;
        OpenHostWorlds(driver);
        ASSERT_NO_FATAL_FAILURE(CreateHostWorld(driver, true));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return !WorldFolder(hostData.Path()).empty(); }, std::chrono::seconds(60)));
        const fs::path world = WorldFolder(hostData.Path());
        const fs::path aside = world.string() + ".aside";

        // The world's folder taken from the host, a file in its place: every save of the host fails, and
        // its players are told.
        fs::rename(world, aside);
        std::ofstream(world) << "in the way\n";
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return Shown(driver, "AlertText") == vm::UiText("HostNotSaving"); },
            std::chrono::seconds(60)))
            << host->Output();
        driver.Screenshot("lan-host-not-saving");

        // The folder back: the host saves again and says so.
        fs::remove(world);
        fs::rename(aside, world);
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return Shown(driver, "AlertText") == vm::UiText("HostSavingAgain"); },
            std::chrono::seconds(60)))
            << host->Output();
        // Its log said it as a pass fails, never once a column.
        const std::string log = host->Output();
        EXPECT_EQ(Lines(log, "the world is not being saved"), 1) << log;
        EXPECT_EQ(Lines(log, "the world is being saved again"), 1) << log;
        EXPECT_EQ(Lines(log, "[ChunkSerializer] - saving"), 0) << log;

        // The host stops: its players read that it stopped, not that the connection was lost.
        host->Terminate();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.Hud() != nullptr && driver.Hud()->IsDisconnectPanelShown(); },
            std::chrono::seconds(120)));
        EXPECT_EQ(Shown(driver, "DisconnectPanel/Frame/Text"), vm::UiText("HostStopped")) << host->Output();
        driver.Step(2);
        driver.Screenshot("lan-host-stopped");
        EXPECT_EQ(host->Wait(), 0) << host->Output();
        ASSERT_TRUE(BackToTheMenuAfterTheHostWent(driver));
    }
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace play
