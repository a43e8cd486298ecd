#include "play/LanGames.h"

#include "engine/render/text/TextLayout.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "players/PlayerRemote.h"
#include "ui/hud/ChatController.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"

#include <gtest/gtest.h>

#include <string>

namespace play {
namespace {

using namespace std::chrono_literals;

/// This game's chat window as a player reads it.
std::string OwnChat(PlayDriver& driver) {
    vm::PlayerHUD* hud = driver.Hud();
    return hud && hud->GetChatController() ? engine::StripMarkup(hud->GetChatController()->InnerText()) : "";
}

/// Types a line into the open chat window and sends it with the enter key.
void Say(PlayDriver& driver, const std::string& line) {
    ASSERT_TRUE(driver.TapWidget("Input"));
    driver.Step(2);
    driver.Type(line);
}

TEST(LanChatPlayTest, ALineTypedByOnePlayerComesBackFromTheHostToBothScreensAsTyped) {
    KeptFolder otherData;
    LanHost lan;
    std::unique_ptr<ChildGame>& host = lan.game;
    ASSERT_TRUE(host);
    const LanPorts& ports = lan.ports;
    {
        PlayDriver driver;
        OpenHostWorlds(driver);
        CreateHostWorld(driver, true);
        ASSERT_FALSE(HasFatalFailure()) << host->Output();
        // This player never chose a nickname: the others know it by its id.
        const std::string name = vm::NetworkServiceLocator::I().OwnPlayerId();
        LanPlayer other(ports, otherData.Path(), "");
        ASSERT_TRUE(other.Said(driver, "stands", 300s)) << other.Game().Output();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OtherPlayer() != nullptr; }, 60s));

        // The chat button opens the window; the line goes to the host and back before it shows here.
        ASSERT_TRUE(driver.TapWidget("ChatButton"));
        StepInRealTime(driver, 2);
        const std::string line = "Hello <color=red>there</color>, meet at the tower";
        Say(driver, line);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(other.Said(driver, "chat: " + name + ": " + line, 60s)) << other.Game().Output();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OwnChat(driver).find(name + ": " + line) != std::string::npos; }, 30s));
        StepInRealTime(driver, 5);
        driver.Screenshot("lan-chat-window-en");
        ASSERT_TRUE(other.Shoot(driver, "lan-chat-other-en")) << other.Game().Output();

        // The same in Chinese, on both screens.
        vm::LocalizationController::Instance().ChangeLanguage(vm::LocalizationController::kChineseSimplified);
        ASSERT_TRUE(other.Speak(driver, vm::LocalizationController::kChineseSimplified));
        const std::string chinese = "你好！我们在塔下见面。";
        Say(driver, chinese);
        ASSERT_TRUE(other.Said(driver, "chat: " + name + ": " + chinese, 60s)) << other.Game().Output();
        StepInRealTime(driver, 5);
        driver.Screenshot("lan-chat-window-zh");
        ASSERT_TRUE(other.Shoot(driver, "lan-chat-other-zh")) << other.Game().Output();
        vm::LocalizationController::Instance().ChangeLanguage(vm::LocalizationController::kEnglish);
    }
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace play
