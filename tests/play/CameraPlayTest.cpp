#include "play/PlayDriver.h"

#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/animation/Animator.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/ItemSet.h"
#include "physics/MovementController.h"
#include "players/Armor.h"
#include "players/CameraController.h"
#include "players/HandController.h"
#include "players/LocalPlayer.h"
#include "players/PlayerGo.h"
#include "ui/hud/HudPanels.h"
#include "ui/hud/PlayerHUD.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace play {
namespace {

TEST(CameraPlayTest, TheHandShowsInFirstPersonAndTheArmouredBodyBehindAndInFront) {
    PlayDriver driver;
    vm::LocalPlayer* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    vm::GameSettings* settings = vm::ServiceLocator::Instance()->GameSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(player->Avatar(), nullptr);
    ASSERT_NE(player->Hand(), nullptr);

    // A pickaxe in hand, iron on the body.
    for (vm::ItemId id : {vm::ItemId::Iron_Helmet, vm::ItemId::Iron_Chestplate, vm::ItemId::Iron_Leggings,
                          vm::ItemId::Iron_Boots}) {
        auto piece = vm::ItemSet::GetItemClone(id, 0);
        player->GetBackpack().AddItem(piece, -1, false);
        player->Armor().EquipArmor(piece.get(), false, false);
    }
    auto pick = vm::ItemSet::GetItemClone(vm::ItemId::Iron_Pickaxe, 0);
    player->GetBackpack().AddItem(pick, -1, true);
    player->GetHotbar().SelectItem(player->GetHotbar().GetSlot(pick.get()));
    player->SetLook(player->Yaw(), -10);

    settings->SetCamType(0);
    driver.Step(5);
    EXPECT_TRUE(player->Hand()->IsEnable());
    EXPECT_TRUE(player->Hand()->IsArmShown());  // a tool is held in the visible hand
    EXPECT_FALSE(player->Avatar()->IsShown());
    driver.Screenshot("camera-first-person");

    settings->SetCamType(1);
    driver.Step(5);
    EXPECT_FALSE(player->Hand()->IsEnable());
    EXPECT_TRUE(player->Avatar()->IsShown());
    EXPECT_EQ(player->Avatar()->ShownArmour(3), "ArmourIronHelmet");
    EXPECT_EQ(player->Avatar()->ShownArmour(0), "ArmourIronBoots");
    const glm::vec3 behind = player->Camera()->View().Position() - player->HeadPosition();
    EXPECT_GT(glm::length(behind), 1.0f);  // behind the head, unless a block pulled it in close
    driver.Screenshot("camera-third-person");

    // Walking runs the body's legs.
    const auto forward = driver.WidgetCenter("ForwardButton");
    ASSERT_TRUE(forward);
    const int walker = driver.Press(*forward);
    driver.Step(12);
    ASSERT_NE(player->Avatar()->BodyAnimator(), nullptr);
    EXPECT_EQ(player->Avatar()->BodyAnimator()->CurrentState(0), "Run");
    driver.Screenshot("camera-third-person-walking");
    driver.Release(walker);

    settings->SetCamType(2);
    driver.Step(5);
    EXPECT_TRUE(player->Avatar()->IsShown());
    driver.Screenshot("camera-selfie");

    // A block in hand hides the arm in first person: the block is held up instead.
    auto bricks = vm::ItemSet::GetItemClone(vm::ItemId::Bricks, 0);
    bricks->SetStackCount(10);
    player->GetBackpack().AddItem(bricks, -1, true);
    player->GetHotbar().SelectItem(player->GetHotbar().GetSlot(bricks.get()));
    settings->SetCamType(0);
    driver.Step(5);
    EXPECT_FALSE(player->Hand()->IsArmShown());
    driver.Screenshot("camera-first-person-block");

    // Dying seen from outside: the body falls, the view rises over it; back at the spawn it stands.
    vm::PlayerHUD* hud = driver.Stage().FindByType<vm::PlayerHUD>();
    ASSERT_NE(hud, nullptr);
    for (int mode : {1, 2}) {
        settings->SetCamType(mode);
        driver.Step(3);
        const glm::vec3 before = player->Camera()->View().Position();
        player->ProduceImpactInternal(40, {0, 0, 0}, nullptr, vm::DamageType::Zombie);
        ASSERT_TRUE(player->IsDead());
        ASSERT_TRUE(driver.StepUntil([&] { return hud->GetDeathViewer()->IsOpen(); }, 10));
        driver.Step(30);
        EXPECT_EQ(player->Avatar()->BodyAnimator()->CurrentState(0), "Dead");
        EXPECT_GT(player->Camera()->View().Position().y, before.y);  // rising over the body
        driver.Screenshot(mode == 1 ? "camera-third-person-dead" : "camera-selfie-dead");
        hud->Respawn();
        ASSERT_TRUE(driver.WaitUntil([&] { return player->IsSpawned() && !player->IsDead(); }));
        driver.Step(10);
        EXPECT_TRUE(player->Avatar()->IsShown() ||
                    glm::distance(player->Camera()->View().Position(), player->HeadPosition()) <= 1.2f);
        EXPECT_NE(player->Avatar()->BodyAnimator()->CurrentState(0), "Dead");
    }
}

}  // namespace
}  // namespace play
