#include "play/LanGames.h"

#include "blocks/Block.h"
#include "core/services/ServiceLocator.h"
#include "core/types/AnimState.h"
#include "entities/core/LivingCreature.h"
#include "entities/spawning/EntityKinds.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/ItemGO.h"
#include "net/lan/JavaClient.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "persistence/world/GameData.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"
#include "players/model/PlayerStats.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

/// Whether a straight walk of `distance` from the feet along a heading (degrees, 0 along +z, 90 along +x)
/// goes there and back: for the whole width of the body, ground that rises or falls at most a step from
/// one cell to the next (none when `level`), in loaded columns, under two cells of air for the body.
bool ClearWalk(const vm::Vector3i& feet, float yaw, float distance, bool level = false) {
    vm::World& world = *LiveWorld();
    const auto solid = [&](const vm::Vector3i& cell) { return world.GetBlock(cell).GetBlock().IsCollider(); };
    const auto room = [&](const vm::Vector3i& cell) {
        const vm::ItemId id = world.GetBlock(cell).GetItemId();
        return !solid(cell) && id != vm::ItemId::Flowing_Water && id != vm::ItemId::Flowing_Lava;
    };
    const glm::vec2 along(std::sin(glm::radians(yaw)), std::cos(glm::radians(yaw)));
    const glm::vec2 across(along.y, -along.x);
    for (const float side : {-0.35f, 0.0f, 0.35f}) {
        int ground = feet.y - 1;
        for (float step = 0.25f; step <= distance; step += 0.25f) {
            const glm::vec2 at = glm::vec2(feet.x, feet.z) + along * step + across * side;
            const int x = static_cast<int>(std::lround(at.x)), z = static_cast<int>(std::lround(at.y));
            if (world.GetChunk(x, z) == nullptr) return false;
            if (!level && solid({x, ground + 1, z}))
                ++ground;
            else if (!level && !solid({x, ground, z}))
                --ground;
            if (!solid({x, ground, z}) || !room({x, ground + 1, z}) || !room({x, ground + 2, z}))
                return false;
        }
    }
    return true;
}

/// The first heading, from +x round in steps of 15 degrees, of a clear walk `ahead` from the feet whose
/// first `level` cells lie level with the feet, as do `level` cells the other way; none when the land
/// around offers none.
std::optional<float> ClearHeading(const vm::Vector3i& feet, float ahead, float level) {
    for (int turn = 0; turn < 24; ++turn)
        if (const float yaw = 90.0f + 15.0f * static_cast<float>(turn);
            ClearWalk(feet, yaw, ahead) && ClearWalk(feet, yaw, level, true) &&
            ClearWalk(feet, yaw + 180.0f, level, true))
            return yaw;
    return std::nullopt;
}

/// Walks the own player along its heading until the condition holds, and waits until it stands.
void WalkUntil(PlayDriver& driver, const std::function<bool()>& condition) {
    vm::PlayerRemote& own = *OwnPlayer();
    const auto pad = driver.WidgetCenter("ForwardButton");
    ASSERT_TRUE(pad);
    const int walker = driver.Press(*pad);
    const bool arrived = WaitWithinFrames(driver, condition, 600);
    driver.Release(walker);
    ASSERT_TRUE(arrived) << "stuck at " << own.Position().x << " " << own.Position().y << " "
                         << own.Position().z;
    // On its feet, or swimming where the land gave way to water.
    WaitWithinFrames(
        driver, [&] { return own.Movement().IsGrounded() || own.Movement().IsInWater(); }, 150);
    StepInRealTime(driver, 15);
}

TEST(LanItemsPlayTest,
     ADugBlockComesToItsDiggerOneThrownToTheOtherPlayerIsPickedUpThereOnceAndABlowThereDoesNoHarm) {
    KeptFolder otherData;
    LanHost lan;
    std::unique_ptr<ChildGame>& host = lan.game;
    ASSERT_TRUE(host);
    const LanPorts& ports = lan.ports;
    {
        PlayDriver driver;
        OpenHostWorlds(driver, true);
        // A survival world, in which a dug block yields itself and a long press throws what is held, of one
        // seed: the same land every run; a peaceful one, where no creature of the woods about the spawn
        // hunts the other player while it stands there.
        CreateHostWorld(driver, false, true, "20240611", true);
        ASSERT_FALSE(HasFatalFailure()) << host->Output();
        ASSERT_EQ(vm::ServiceLocator::Instance()->GameData().WorldData.LevelDifficulty,
                  vm::LevelDifficulty::Peaceful);
        vm::PlayerRemote& own = *OwnPlayer();
        ASSERT_FALSE(own.IsCreative());
        ASSERT_TRUE(own.Backpack().GetItems().empty()) << "a survival player starts with nothing";

        // Out of the spawn's protection, the block at the feet dug: the host drops what it yields, and since
        // it lies within the digger's reach the host hands it to the digger, whose backpack gets it by the
        // host's word alone.
        // Along a heading where the land lets a walk go there and back, level for some steps on either side
        // of the spawn: a throw from there toward a player at the spawn lands by its feet.
        const glm::vec3 spawn = own.Position();
        const std::optional<float> heading = ClearHeading(own.CurrentPosWorld(), 11.0f, 3.0f);
        ASSERT_TRUE(heading) << "no clear walk from " << spawn.x << " " << spawn.y << " " << spawn.z;
        own.SetLook(*heading, 0);
        WalkUntil(driver, [&] { return Flat(own.Position(), spawn) > 9.5f; });
        ASSERT_FALSE(HasFatalFailure());
        own.SetLook(own.Yaw(), -60);
        ASSERT_TRUE(DigAimedInRealTime(driver));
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
        ASSERT_TRUE(other.Said(driver, holdsOne, std::chrono::seconds(30)))
            << ItemsDescribed() << "thrown from " << own.Position().x << " " << own.Position().y << " "
            << own.Position().z << " toward " << them.x << " " << them.y << " " << them.z << "\n"
            << other.Game().Output();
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

        // A tap on the other player's body, the hand now empty, swings this player's arm, and the other's
        // game shows it. In a world shared with others a blow at a player does no harm: the host hurts
        // nobody for it, the other's game keeps its health and this one never shows that body struck;
        // instead this game offers the other player, no friend of this one yet, as a friend (the offer is
        // closed each time). A chat line sent after the blows shows there only once the host has handled
        // them.
        ASSERT_TRUE(other.Said(driver, "health ")) << other.Game().Output();
        ASSERT_EQ(LastHealth(other.Game().Output()), vm::PlayerStats::MaxHealth) << other.Game().Output();
        const std::size_t heardBefore = other.Game().Output().size();
        const std::size_t seenBefore = other.SeenSoFar().size();
        const auto struck = [&] {
            const std::vector<Seen> seen = other.SeenSoFar();
            for (std::size_t i = seenBefore; i < seen.size(); ++i)
                if (seen[i].hand == static_cast<int>(vm::AnimState::Attack)) return true;
            return false;
        };
        bool blinked = false;
        driver.AfterEachFrame([&] {
            if (const vm::PlayerDummy* body = OtherPlayer()) blinked = blinked || body->IsBlinking();
        });
        vm::DialogMessageHandler* dialog = vm::ServiceLocator::Instance()->DialogMessageHandler();
        ASSERT_NE(dialog, nullptr);
        bool offered = false;
        const auto closeOffer = [&] {
            if (!dialog->IsOpen()) return;
            offered = true;
            dialog->Close();
            driver.Step(1);
        };
        for (int tap = 0; tap < 8 && !struck(); ++tap) {
            LookAt(own, *OtherPlayer());
            driver.Step(1);
            driver.Tap({640, 400});
            WaitWithinFrames(driver, struck, 60);
            closeOffer();
        }
        for (int tap = 0; tap < 3; ++tap) {
            LookAt(own, *OtherPlayer());
            driver.Step(1);
            driver.Tap({640, 400});
            StepInRealTime(driver, 10);
            closeOffer();
        }
        EXPECT_TRUE(WaitInRealTime(driver, struck, std::chrono::seconds(60)))
            << "the other game never showed a blow\n"
            << other.Game().Output();
        EXPECT_TRUE(offered) << "a tap on another player offers it as a friend";
        closeOffer();
        ASSERT_TRUE(driver.TapWidget("ChatButton"));
        StepInRealTime(driver, 2);
        ASSERT_TRUE(driver.TapWidget("Input"));
        driver.Step(2);
        const std::string line = "no harm meant";
        driver.Type(line);
        ASSERT_TRUE(other.Said(driver, ": " + line, std::chrono::seconds(60))) << other.Game().Output();
        driver.Back();
        StepInRealTime(driver, 5);
        driver.AfterEachFrame({});
        EXPECT_EQ(other.Game().Output().find("\nhealth ", heardBefore), std::string::npos)
            << "the other player's health changed\n"
            << other.Game().Output();
        EXPECT_FALSE(blinked) << "this game showed the other player struck";
        EXPECT_EQ(host->Output().find("health to ServerPlayer"), std::string::npos) << host->Output();
        // The host runs the world at its own difficulty: no creature that Peaceful sends away is about.
        for (const vm::EntityNetworkBehaviour* shown : ShownCreatures())
            EXPECT_TRUE(vm::EntityKinds::IsInPeacefulDifficulty(shown->Entity()->Id()))
                << "a " << vm::ToString(shown->Entity()->Id()) << " in a peaceful world";
        driver.Screenshot("lan-items-blow");
    }
    host.reset();
}

}  // namespace
}  // namespace play
