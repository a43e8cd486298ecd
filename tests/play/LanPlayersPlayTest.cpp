#include "play/LanGames.h"

#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/scene/Stage.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"
#include "ui/dialogs/DialogMessageHandler.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <set>
#include <string>

namespace play {
namespace {

TEST(LanPlayersPlayTest, PlayersOnAHostSeeEachOtherGoWhenTheyLeaveAndReturnToTheMenuWhenItGoes) {
    KeptFolder others;
    LanHost lan;
    std::unique_ptr<ChildGame>& host = lan.game;
    ASSERT_TRUE(host);
    const LanPorts& ports = lan.ports;
    {
        PlayDriver driver;
        const std::string ownId = vm::NetworkServiceLocator::I().OwnPlayerId();
        OpenHostWorlds(driver);
        // The host answers the join with this player's record; the player is made from it.
        CreateHostWorld(driver);
        ASSERT_FALSE(HasFatalFailure()) << host->Output();
        EXPECT_EQ(OwnPlayer()->PlayerId(), ownId);
        EXPECT_TRUE(OthersShown().empty());

        // A second player comes later and finds the first already there; each shows the other standing.
        LanPlayer second(ports, others.Path() / "second", "");
        const std::string secondId = second.Id();
        ASSERT_FALSE(secondId.empty()) << second.Game().Output();
        ASSERT_TRUE(second.Said(driver, "shows: " + ownId)) << second.Game().Output();
        ASSERT_TRUE(second.Said(driver, "stands")) << second.Game().Output();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OthersShown() == std::set<std::string>{secondId}; },
            std::chrono::seconds(60)));
        // Once it stood, the second player's body glides down to where it stands.
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OtherPlayer() && !OtherPlayer()->SyncTr()->IsPositionInterpolating(); },
            std::chrono::seconds(60)));
        // Both came in on the spawn: this player steps back by the pad to see the other whole.
        const int back = driver.Press(*driver.WidgetCenter("BackButton"));
        StepInRealTime(driver, 35);
        driver.Release(back);
        StepInRealTime(driver, 10);
        LookAt(*OwnPlayer(), *OtherPlayer());
        StepInRealTime(driver, 2);
        driver.Screenshot("lan-players-first-sees-second");
        EXPECT_TRUE(second.Shoot(driver, "lan-players-second-sees-first")) << second.Game().Output();

        // In a shared world a tap on another player's body is no blow: a player who is no friend yet is
        // offered as one.
        vm::DialogMessageHandler* dialog = vm::ServiceLocator::Instance()->DialogMessageHandler();
        ASSERT_NE(dialog, nullptr);
        ASSERT_FALSE(dialog->IsOpen());
        const auto apart = [] { return glm::distance(OwnPlayer()->Position(), OtherPlayer()->Position()); };
        driver.HoldWidgetUntil("ForwardButton", [&] { return apart() < 2.0f; });
        StepInRealTime(driver, 5);
        LookAt(*OwnPlayer(), *OtherPlayer());
        StepInRealTime(driver, 2);
        driver.TapMiddle();
        EXPECT_TRUE(WaitInRealTime(
            driver, [&] { return dialog->IsOpen(); }, std::chrono::seconds(10)))
            << apart() << " apart";
        dialog->Close();

        // Killed, the second player goes from the host and from the first player's game.
        second.Game().Kill();
        ASSERT_TRUE(second.Game().Wait());
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OthersShown().empty(); }, std::chrono::seconds(120)));
        EXPECT_NE(OwnPlayer(), nullptr);

        // Another player comes and is shown in its place.
        LanPlayer third(ports, others.Path() / "third", "lan-players-third-sees-first");
        const std::string thirdId = third.Id();
        ASSERT_FALSE(thirdId.empty()) << third.Game().Output();
        ASSERT_TRUE(third.Said(driver, "shows: " + ownId)) << third.Game().Output();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OthersShown() == std::set<std::string>{thirdId}; },
            std::chrono::seconds(60)));

        // The host goes: the world left behind the panel ticks no more, and both games come back to
        // the menu.
        host->Kill();
        ASSERT_TRUE(host->Wait());
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.WidgetCenter("DisconnectMenuButton").has_value(); },
            std::chrono::seconds(120)));
        const vm::StageEvents* ticks = vm::ServiceLocator::Instance()->StageEvents();
        ASSERT_NE(ticks, nullptr);
        const std::int64_t stopped = ticks->Time();
        StepInRealTime(driver, 60);  // two seconds, forty ticks of a world still running
        EXPECT_EQ(ticks->Time(), stopped);
        ASSERT_TRUE(BackToTheMenuAfterTheHostWent(driver));
        EXPECT_TRUE(third.Said(driver, "back in the menu", std::chrono::seconds(120)))
            << third.Game().Output();
        EXPECT_EQ(third.Game().Wait(std::chrono::seconds(60)), 0) << third.Game().Output();
        EXPECT_FALSE(vm::NetworkServiceLocator::I().IsMultiplayer());
    }
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace play
