#include "play/LanGames.h"

#include "core/services/ServiceLocator.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/ItemGO.h"
#include "net/lan/JavaClient.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "physics/MovementController.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdlib>
#include <string>

namespace play {
namespace {

/// The health the other game said its player has last, or -1.
int LastHealth(const std::string& output) {
    const std::size_t at = output.rfind("\nhealth ");
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 8);
}

/// The items of a kind this game shows lying in the world, each with its scene object. Other kinds may
/// come and go meanwhile as the host's world lives on (a hen lays, a leaf lets a sapling fall).
std::size_t ItemsShown(vm::ItemId kind) {
    std::size_t shown = 0;
    for (const vm::DropableItemPtr& item : vm::ServiceLocator::Instance()->DropManager()->Items())
        if (item->GetItemGO() != nullptr && item->ItemId() == kind) ++shown;
    return shown;
}

/// What each shown item is and where, for a failure's message.
std::string ItemsDescribed() {
    std::string out;
    for (const vm::DropableItemPtr& item : vm::ServiceLocator::Instance()->DropManager()->Items()) {
        if (item->GetItemGO() == nullptr) continue;
        const glm::vec3 at = item->ItemPosition();
        out += "item " + std::to_string(static_cast<int>(item->ItemId())) + "x" +
               std::to_string(item->StackCount()) + " at " + std::to_string(at.x) + " " +
               std::to_string(at.y) + " " + std::to_string(at.z) +
               (item->OnGround() ? " on the ground" : " in the air") + "\n";
    }
    return out;
}

float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// Walks the own player along its heading until the condition holds, and waits until it stands.
void WalkUntil(PlayDriver& driver, const std::function<bool()>& condition) {
    vm::PlayerRemote& own = *OwnPlayer();
    const auto pad = driver.WidgetCenter("ForwardButton");
    ASSERT_TRUE(pad);
    const int walker = driver.Press(*pad);
    const bool arrived = WaitInRealTime(driver, condition, std::chrono::seconds(20));
    driver.Release(walker);
    ASSERT_TRUE(arrived) << "stuck at " << own.Position().x << " " << own.Position().y << " "
                         << own.Position().z;
    // On its feet, or swimming where the land gave way to water.
    WaitInRealTime(
        driver, [&] { return own.Movement().IsGrounded(); }, std::chrono::seconds(5));
    StepInRealTime(driver, 15);
}

TEST(LanItemsPlayTest,
     ADugBlockComesToItsDiggerOneThrownToTheOtherPlayerIsPickedUpThereOnceAndABlowHurtsThatPlayer) {
    KeptFolder otherData;
    LanHost lan;
    std::unique_ptr<ChildGame>& host = lan.game;
    ASSERT_TRUE(host);
    const LanPorts& ports = lan.ports;
    {
        PlayDriver driver;
        OpenHostWorlds(driver, true);
        // A survival world, in which a dug block yields itself and a long press throws what is held, of one
        // seed: the same land every run, where the walks below are clear.
        CreateHostWorld(driver, false, true, "20240611");
        ASSERT_FALSE(HasFatalFailure()) << host->Output();
        vm::PlayerRemote& own = *OwnPlayer();
        ASSERT_FALSE(own.IsCreative());
        ASSERT_TRUE(own.Backpack().GetItems().empty()) << "a survival player starts with nothing";

        // Out of the spawn's protection, the block at the feet dug: the host drops what it yields, and since
        // it lies within the digger's reach the host hands it to the digger, whose backpack gets it by the
        // host's word alone.
        const glm::vec3 spawn = own.Position();
        own.SetLook(90, 0);
        WalkUntil(driver, [&] { return Flat(own.Position(), spawn) > 9.5f; });
        ASSERT_FALSE(HasFatalFailure());
        own.SetLook(own.Yaw(), -60);
        ASSERT_TRUE(driver.DigAimed());
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return !own.Backpack().GetItems().empty(); }, std::chrono::seconds(30)))
            << host->Output();
        const vm::ItemId kind = own.Backpack().GetItems().front()->ItemId();
        EXPECT_EQ(driver.Held(kind), 1);
        const std::string holdsOne = "holds: " + std::to_string(static_cast<int>(kind)) + "x1";

        // Another player comes; it stands where this one came into the world.
        LanPlayer other(ports, otherData.Path(), "", true);
        ASSERT_TRUE(other.Said(driver, "stands", std::chrono::seconds(300))) << other.Game().Output();
        ASSERT_TRUE(other.Said(driver, "holds:")) << other.Game().Output();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return OtherPlayer() != nullptr && OtherPlayer()->IsReady(); },
            std::chrono::seconds(60)));
        StepInRealTime(driver, 30);

        // Back to it, to two and a half blocks off, turned to it: a throw lands three blocks ahead, out of
        // this player's reach and within the other's.
        const vm::PlayerDummy& seen = *OtherPlayer();
        const glm::vec3 them = seen.Position();
        LookAt(own, seen);
        own.SetLook(own.Yaw(), 0);
        WalkUntil(driver, [&] { return Flat(own.Position(), them) < 2.6f; });
        ASSERT_FALSE(HasFatalFailure());
        LookAt(own, seen);
        own.SetLook(own.Yaw(), 0);
        StepInRealTime(driver, 15);

        // A long press on its hotbar slot throws it: the host throws its own stack, and every game shows it
        // where the host has it.
        ASSERT_TRUE(driver.TakeInHand(kind));
        const int slot = own.Hotbar().GetSlot(own.ItemInHand().get());
        ASSERT_GE(slot, 0);
        const auto slotAt = driver.WidgetCenter("HotbarSlot" + std::to_string(slot + 1));
        ASSERT_TRUE(slotAt);
        const int holder = driver.Press(*slotAt);
        bool shot = false;
        const bool thrown = WaitInRealTime(
            driver,
            [&] {
                if (!shot && ItemsShown(kind) > 0) {
                    shot = true;
                    driver.Screenshot("lan-items-thrown");
                }
                return driver.Held(kind) == 0;
            },
            // The hold is counted in frames, and a game under a sanitizer draws only a few a second.
            std::chrono::seconds(60));
        driver.Release(holder);
        ASSERT_TRUE(thrown) << host->Output();

        // The other player's game says its backpack holds it: picked up there, once, and gone from here.
        ASSERT_TRUE(other.Said(driver, holdsOne, std::chrono::seconds(30))) << other.Game().Output();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return ItemsShown(kind) == 0; }, std::chrono::seconds(60)))
            << ItemsDescribed();
        EXPECT_EQ(driver.Held(kind), 0);
        // Whether the thrower's screen shows the block at all depends on the frames: the host may hand it to
        // the other player before the thrower's game has drawn it once.
        StepInRealTime(driver, 20);
        driver.Screenshot("lan-items-taken");
        ASSERT_TRUE(other.Shoot(driver, "lan-items-other")) << other.Game().Output();
        const std::string said = other.Game().Output();
        EXPECT_EQ(said.find(holdsOne), said.rfind(holdsOne)) << "it came once";

        // A tap on the other player's body, the hand now empty, is a blow the host deals to that
        // player: its game shows less health (a point a blow; a slowed game may show two blows at once).
        ASSERT_TRUE(other.Said(driver, "health ")) << other.Game().Output();
        const int before = LastHealth(other.Game().Output());
        bool hurt = false;
        for (int tap = 0; tap < 8 && !hurt; ++tap) {
            LookAt(own, *OtherPlayer());
            driver.Step(1);
            driver.Tap({640, 400});
            hurt = WaitInRealTime(
                driver, [&] { return LastHealth(other.Game().Output()) < before; }, std::chrono::seconds(2));
        }
        EXPECT_TRUE(hurt) << "health " << before << " before the blow\n" << other.Game().Output();
        driver.Screenshot("lan-items-blow");
    }
    host.reset();
}

}  // namespace
}  // namespace play
