#include "play/LanGames.h"

#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/scene/Stage.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/multiplayer/TickNetworkBehaviour.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"
#include "players/view/NickNameViewer.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <set>
#include <string>

namespace play {
namespace {

/// The player's feet, the bottom of its body box.
float Feet(const vm::PlayerRemote& player) {
    return player.BodyBox().Min.y;
}

/// Same place on the ground: the body where the player's stands, its feet as high.
bool StandsAt(const Seen& seen, const vm::PlayerRemote& player) {
    return glm::distance(seen.at, player.Position()) < 0.02f && std::fabs(seen.feet - Feet(player)) < 0.02f;
}

TEST(LanMotionPlayTest, EachPlayerSeesTheOtherWalkJumpAndTurnOnTheGroundAndTheClockFollowsTheHost) {
    KeptFolder watcherData;
    LanHost lan;
    std::unique_ptr<ChildGame>& host = lan.game;
    ASSERT_TRUE(host);
    const LanPorts& ports = lan.ports;
    {
        PlayDriver driver;
        OpenHostWorlds(driver);
        CreateHostWorld(driver, true);
        ASSERT_FALSE(HasFatalFailure()) << host->Output();
        vm::PlayerRemote& own = *OwnPlayer();

        LanPlayer watcher(ports, watcherData.Path(), "");
        ASSERT_TRUE(watcher.Said(driver, "stands", std::chrono::seconds(300))) << watcher.Game().Output();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OtherPlayer() != nullptr; }, std::chrono::seconds(60)));
        // The first sight: where this player stands, on the ground, under its id (it chose no nickname).
        ASSERT_TRUE(watcher.WaitUntilSeen(driver, [&](const Seen& s) { return StandsAt(s, own); }))
            << watcher.Game().Output();
        EXPECT_EQ(watcher.SeenSoFar().back().name, vm::NetworkServiceLocator::I().OwnPlayerId());

        // Walk: the pad held a second. The watcher sees it run and glide behind, then stand exactly here.
        const glm::vec3 start = own.Position();
        const auto pad = driver.WidgetCenter("ForwardButton");
        ASSERT_TRUE(pad);
        const int walker = driver.Press(*pad);
        StepInRealTime(driver, 30);
        driver.Release(walker);
        ASSERT_TRUE(WaitWithinFrames(
            driver, [&] { return own.Movement().IsGrounded(); }, 300));
        StepInRealTime(driver, 10);
        ASSERT_GT(glm::distance(own.Position(), start), 2.0f);
        EXPECT_TRUE(watcher.WaitUntilSeen(driver, [](const Seen& s) { return s.body == 1; })) << "running";
        EXPECT_TRUE(watcher.WaitUntilSeen(driver, [](const Seen& s) { return s.gliding; })) << "smoothed";
        EXPECT_TRUE(watcher.WaitUntilSeen(driver, [&](const Seen& s) {
            return StandsAt(s, own) && s.body == 0;
        })) << watcher.Game().Output();

        // Jump: the feet rise by a good part of a block and come down where they were.
        const float ground = Feet(own);
        float highest = ground;
        const int jumper = driver.Press(*driver.WidgetCenter("JumpButton"));
        StepInRealTime(driver, 3);
        driver.Release(jumper);
        WaitWithinFrames(
            driver,
            [&] {
                highest = std::max(highest, Feet(own));
                return highest > ground + 0.5f && own.Movement().IsGrounded();
            },
            300);
        ASSERT_GT(highest, ground + 1.0f) << "the jump itself";
        EXPECT_TRUE(watcher.WaitUntilSeen(driver, [&](const Seen& s) { return s.feet > ground + 0.6f; }))
            << "up: " << watcher.Game().Output();
        EXPECT_TRUE(watcher.WaitUntilSeen(driver, [&](const Seen& s) { return StandsAt(s, own); })) << "down";

        // Turn: a drag turns this player, and the watcher sees its heading follow.
        const float yaw = own.Yaw();
        const glm::vec2 middle(700, 450);
        const int looker = driver.Press(middle);
        for (int i = 1; i <= 20; ++i) {
            driver.MoveTo(looker, middle + glm::vec2(15.0f + 8.0f * static_cast<float>(i), 0));
            StepInRealTime(driver, 1);
        }
        driver.Release(looker);
        StepInRealTime(driver, 10);
        ASSERT_GT(std::fabs(std::remainder(own.Yaw() - yaw, 360.0f)), 20.0f);
        EXPECT_TRUE(watcher.WaitUntilSeen(driver, [&](const Seen& s) {
            return std::fabs(std::remainder(s.yaw - own.Yaw(), 360.0f)) < 1.0f;
        })) << watcher.Game().Output();

        // Each sees the other standing: this player's picture of the watcher, and the watcher's of it.
        vm::PlayerDummy* other = OtherPlayer();
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other->NickNameLabel(), nullptr);
        EXPECT_TRUE(other->NickNameLabel()->Show());
        EXPECT_NE(other->Body(), nullptr);
        LookAt(own, *other);
        StepInRealTime(driver, 3);
        driver.Screenshot("lan-motion-walker-sees-watcher");
        EXPECT_TRUE(watcher.Shoot(driver, "lan-motion-watcher-sees-walker"));

        // A device that asks to join again, naming the watcher, is refused: the host took this player
        // once, under its connection's own id, and the watcher stays where it is.
        {
            auto& network = vm::NetworkServiceLocator::I();
            const vm::NetPlayer* record = network.PlayerManager().GetNetPlayer(network.OwnPlayerId());
            ASSERT_NE(record, nullptr);
            auto* networked = dynamic_cast<vm::PlayerNetworkBehaviour*>(record->NetworkPlayer);
            ASSERT_NE(networked, nullptr);
            vm::NetLoadWorldData forged;
            forged.PlayerData = std::make_shared<vm::PlayerData>();
            forged.PlayerData->PlayerId = watcher.Id();
            networked->SendReliableMessage("CmdConnectPlayer", vm::rpc::NetworkTarget::Server,
                                           vm::Priority::High, {vm::rpc::MakeArg(forged)});
            EXPECT_TRUE(WaitInRealTime(
                driver,
                [&] {
                    return host->Output().find("player " + network.OwnPlayerId() + " has joined already") !=
                           std::string::npos;
                },
                std::chrono::seconds(30)))
                << host->Output();
            StepInRealTime(driver, 10);
            EXPECT_EQ(OthersShown(), std::set<std::string>{watcher.Id()});
            EXPECT_EQ(OwnPlayer(), &own);
        }

        // The clock: 300 ticks off the host's, this game takes the host's at its next correction.
        auto* stage = vm::ServiceLocator::Instance()->StageEvents();
        vm::TickNetworkBehaviour* hostTick = vm::NetworkServiceLocator::I().ServerTick();
        ASSERT_NE(hostTick, nullptr);
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return hostTick->Tick() > 0; }, std::chrono::seconds(30)));
        std::int64_t corrected = -1, expected = -1;
        const std::int64_t ahead = (hostTick->Tick() + 300) / 10 * 10;  // a tick that is compared
        auto ticks = stage->OnTick.Subscribe([&](std::int64_t tick) {
            if (corrected >= 0) return;
            corrected = tick;
            expected = hostTick->Tick() + 1;
        });
        stage->SetTime(ahead);
        ASSERT_TRUE(WaitWithinFrames(
            driver, [&] { return corrected >= 0; }, 300));
        EXPECT_EQ(corrected, expected);
        EXPECT_NE(corrected, ahead + 1);
        ticks.Disconnect();

        // The watcher leaves: its player goes from this game.
        watcher.Game().Kill();
        ASSERT_TRUE(watcher.Game().Wait());
        EXPECT_TRUE(WaitInRealTime(
            driver, [&] { return OtherPlayer() == nullptr; }, std::chrono::seconds(120)));

        // The host goes while this player stands in its world: the HUD, which never touches the player
        // that went, says so, and its button brings the game back to the menu.
        host->Kill();
        ASSERT_TRUE(host->Wait());
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.WidgetCenter("DisconnectMenuButton").has_value(); },
            std::chrono::seconds(120)));
        StepInRealTime(driver, 10);
        driver.Screenshot("lan-motion-host-gone");
        ASSERT_TRUE(driver.TapWidget("DisconnectMenuButton"));
        EXPECT_TRUE(WaitInRealTime(
            driver, [&] { return driver.Stage().SceneIndex() == 0; }, std::chrono::seconds(120)));
    }
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace play
