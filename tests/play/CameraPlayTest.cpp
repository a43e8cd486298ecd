#include "play/PlayDriver.h"

#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/building/blueprints/BlueprintCamera.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/Door.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "players/control/HandController.h"
#include "players/model/Armor.h"
#include "players/model/PlayerStats.h"
#include "players/view/PlayerGo.h"
#include "ui/hud/HudPanels.h"
#include "ui/hud/PlayerHUD.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace play {
namespace {

TEST(CameraPlayTest, TheHandShowsInFirstPersonAndTheArmouredBodyBehindAndInFront) {
    PlayDriver driver;
    vm::PlayerClient* player = driver.EnterWorld();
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
    const glm::vec3 behind = player->CameraController()->View().Position() - player->HeadPosition();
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
        const glm::vec3 before = player->CameraController()->View().Position();
        player->ProduceImpactInternal(40, {0, 0, 0}, nullptr, vm::DamageType::Zombie);
        ASSERT_TRUE(player->IsDead());
        ASSERT_TRUE(driver.StepUntil([&] { return hud->GetDeathViewer()->IsOpen(); }, 10));
        driver.Step(30);
        EXPECT_EQ(player->Avatar()->BodyAnimator()->CurrentState(0), "Dead");
        EXPECT_GT(player->CameraController()->View().Position().y, before.y);  // rising over the body
        driver.Screenshot(mode == 1 ? "camera-third-person-dead" : "camera-selfie-dead");
        hud->Respawn();
        ASSERT_TRUE(driver.WaitUntil([&] { return player->IsSpawned() && !player->IsDead(); }));
        driver.Step(10);
        EXPECT_TRUE(player->Avatar()->IsShown() ||
                    glm::distance(player->CameraController()->View().Position(), player->HeadPosition()) <=
                        1.2f);
        EXPECT_NE(player->Avatar()->BodyAnimator()->CurrentState(0), "Dead");
    }
}

TEST(CameraPlayTest, TheBodyEatsDigsAndBlinksOnEachHitAndItsShadowStaysOnDryGround) {
    PlayDriver driver;
    vm::PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(player->IsCreative());
    vm::ServiceLocator::Instance()->GameSettings()->SetCamType(1);
    const vm::Vector3i feet = driver.ClearStage(3, 3, 3, 4);
    vm::PlayerGo* body = player->Avatar();
    ASSERT_NE(body, nullptr);
    engine::Animator* animator = body->BodyAnimator();
    ASSERT_NE(animator, nullptr);
    const int hands = animator->LayerIndex(
        vm::ServiceLocator::Instance()->GameSettings()->Gender() == 1 ? "VellMan" : "VellGirl");
    ASSERT_GE(hands, 0);
    ASSERT_TRUE(driver.StepUntil([&] { return body->IsShown(); }, 30));

    // A meal lifts the hand to the mouth; the arm's pose lies over the body's.
    driver.Give(vm::ItemId::Bread, 3);
    driver.TakeInHand(vm::ItemId::Bread);
    player->PlayerStats().SetHunger(10);
    player->SetLook(player->Yaw(), 60);
    const int eater = driver.Press({640, 400});
    ASSERT_TRUE(driver.StepUntil([&] { return player->IsEating(); }, 30));
    driver.Step(8);
    EXPECT_EQ(body->Hand(), vm::AnimState::Eat);
    EXPECT_EQ(animator->CurrentState(hands), "Eat");
    EXPECT_FLOAT_EQ(animator->LayerWeight(hands), 1.0f);
    driver.Screenshot("camera-third-person-eating");
    driver.Release(eater);
    driver.Step(8);
    EXPECT_EQ(body->Hand(), vm::AnimState::Idle);
    EXPECT_FLOAT_EQ(animator->LayerWeight(hands), 0.0f);

    // A dig holds the arm in its chopping pose for as long as the crack grows.
    const vm::Vector3i rock = feet + vm::Vector3i(0, 0, 2);
    Place(rock, vm::BlockData(vm::ItemId::Stone, 0));
    player->PlayerStats().SetHunger(20);  // fed: the hold digs instead of eating
    driver.Aim(glm::vec3(rock.x, rock.y, rock.z));
    const int digger = driver.Press({640, 400});
    ASSERT_TRUE(driver.StepUntil([&] { return player->Builder().IsDigging(); }, 60));
    driver.Step(8);
    EXPECT_EQ(body->Hand(), vm::AnimState::Dig);
    EXPECT_EQ(animator->CurrentState(hands), "Dig");
    driver.Screenshot("camera-third-person-digging");
    driver.Release(digger);
    driver.Step(8);
    EXPECT_NE(body->Hand(), vm::AnimState::Dig);

    // Each hit blinks once for half a second; a second hit within it starts no other.
    ASSERT_FALSE(body->IsBlinking());
    player->ProduceImpactInternal(1, {0, 0, 0}, nullptr, vm::DamageType::Zombie);
    driver.Step(1);
    EXPECT_TRUE(body->IsBlinking());
    driver.Screenshot("camera-third-person-hit");
    driver.Step(6);
    player->ProduceImpactInternal(1, {0, 0, 0}, nullptr, vm::DamageType::Zombie);
    driver.Step(10);  // 17 frames: past the half second of the first blink, within that of a second
    EXPECT_FALSE(body->IsBlinking());
    // Starving takes health without a blow: no blink.
    player->PlayerStats().ReceiveDamage(1, vm::DamageType::Hunger);
    driver.Step(2);
    EXPECT_FALSE(body->IsBlinking());

    // The shadow lies on the ground under a standing body, not under a swimming one.
    if (engine::SceneObject* shadow = body->Shadow()) {
        EXPECT_TRUE(shadow->ActiveSelf());
        Place(feet, vm::BlockDatas::WaterBlock);
        ASSERT_TRUE(driver.StepUntil([&] { return player->Movement().IsInWater(); }, 30));
        // The view reads the movement in its own update, which may run before the movement's in a
        // frame: it follows by the next one.
        driver.Step(1);
        EXPECT_FALSE(shadow->ActiveSelf());
        Place(feet, vm::BlockDatas::AirBlock);
        ASSERT_TRUE(driver.StepUntil([&] { return !player->Movement().IsInWater(); }, 30));
        driver.Step(2);
        EXPECT_TRUE(shadow->ActiveSelf());
    }
}

// The parts of the body model that the hand, the shadow and the armour need are found by name: the held
// item hangs on the right hand, under the body, and only the man's head carries a beard.
TEST(CameraPlayTest, TheAvatarFindsTheHeadTheHandHolderAndTheBeardOfItsModel) {
    PlayDriver driver;
    vm::PlayerClient* player = driver.EnterWorld(true);
    ASSERT_NE(player, nullptr);
    vm::PlayerGo* body = player->Avatar();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->Allbody(), nullptr);
    ASSERT_NE(body->Head(), nullptr);
    ASSERT_NE(body->HandHolder(), nullptr);
    EXPECT_EQ(body->Allbody()->FindChild("Root/Body/RightArm/hand_holder"), body->HandHolder());
    const bool man = vm::ServiceLocator::Instance()->GameSettings()->Gender() == 1;
    EXPECT_EQ(body->Beard() != nullptr, man);
    if (body->Beard()) {
        EXPECT_EQ(body->Beard()->GetTransform().Parent(), &body->Head()->GetTransform());
    }
}

TEST(CameraPlayTest, ACreativeBodyNeverBlinksAndCastsNoShadowWhileFlying) {
    PlayDriver driver;
    vm::PlayerClient* player = driver.EnterWorld(true);
    ASSERT_NE(player, nullptr);
    vm::ServiceLocator::Instance()->GameSettings()->SetCamType(1);
    driver.ClearStage(2, 2, 2, 6);
    vm::PlayerGo* body = player->Avatar();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(driver.StepUntil([&] { return body->IsShown(); }, 30));
    player->ProduceImpactInternal(1, {0, 0, 0}, nullptr, vm::DamageType::Zombie);
    driver.Step(2);
    EXPECT_FALSE(body->IsBlinking());
    if (engine::SceneObject* shadow = body->Shadow()) {
        EXPECT_TRUE(shadow->ActiveSelf());
        player->Movement().OnFlyStateChangedEvent(true);
        driver.Step(2);
        EXPECT_FALSE(shadow->ActiveSelf());
        player->Movement().OnFlyStateChangedEvent(false);
        driver.Step(2);
        EXPECT_TRUE(shadow->ActiveSelf());
    }
}

TEST(CameraPlayTest, EveryViewDecidesWhatIsDrawnFromWhereTheCameraStands) {
    PlayDriver driver;
    vm::PlayerClient* player = driver.EnterWorld(true);
    ASSERT_NE(player, nullptr);
    vm::GameSettings* settings = vm::ServiceLocator::Instance()->GameSettings();
    ASSERT_NE(settings, nullptr);
    const auto hidden = [] {
        int count = 0;
        for (vm::Chunk* chunk : LiveWorld()->GetAllChunks()) {
            if (chunk->IsCached()) continue;
            for (int k = 0; k < vm::Chunk::CHUNKLET_COUNT; ++k)
                count += chunk->GetChunklet(k).IsMeshRendererVisible() ? 0 : 1;
        }
        return count;
    };
    // On the surface in first person the deep rock under the land is not drawn.
    settings->SetCamType(0);
    driver.Step(3);
    ASSERT_GT(hidden(), 0);
    // Seen from outside, from behind and above a player at the top of the world, the camera stands over
    // the top: from there nothing is hidden, whatever the last first-person view left hidden.
    settings->SetCamType(1);
    const glm::vec3 feet = player->Position();
    player->Movement().OnFlyStateChangedEvent(true);  // a creative player hovers there
    player->Teleport({feet.x, 126.0f, feet.z});
    for (float pitch : {60.0f, -60.0f}) {
        player->SetLook(player->Yaw(), pitch);
        driver.Step(30);
        if (player->CameraController()->View().Position().y >= 129.0f) break;
    }
    ASSERT_GE(player->CameraController()->View().Position().y, 129.0f);
    EXPECT_EQ(hidden(), 0);
}

TEST(CameraPlayTest, TheCameraBehindIsDrawnInByAShutDoorButLooksThroughAnOpenOne) {
    PlayDriver driver;
    vm::PlayerClient* player = driver.EnterWorld(true);
    ASSERT_NE(player, nullptr);
    vm::GameSettings* settings = vm::ServiceLocator::Instance()->GameSettings();
    ASSERT_NE(settings, nullptr);
    // High in the open air, looking level, seen from behind.
    player->Movement().OnFlyStateChangedEvent(true);
    const glm::vec3 feet = player->Position();
    player->Teleport({feet.x, 100.0f, feet.z});
    player->SetLook(player->Yaw(), 0);
    settings->SetCamType(1);
    driver.Step(30);
    const auto away = [&] {
        return glm::distance(player->CameraController()->View().Position(), player->HeadPosition());
    };
    ASSERT_GT(away(), 4.0f);
    // A door two blocks behind the head, turned so that its panel, swung open or shut as a door
    // writes its cells, stands across the line from the head to the camera.
    const glm::vec3 head = player->HeadPosition();
    const glm::vec3 back = glm::normalize(player->CameraController()->View().Position() - head);
    const glm::vec3 at = head + back * 2.0f;
    const vm::Vector3i cell(at.x, at.y, at.z);
    const bool alongZ = std::fabs(back.z) > std::fabs(back.x);
    vm::Chunk* chunk = LiveWorld()->GetChunk(cell.x, cell.z);
    ASSERT_NE(chunk, nullptr);
    const auto door = [&](std::uint8_t variant) {
        for (vm::Direction facing :
             {vm::Direction::South, vm::Direction::East, vm::Direction::North, vm::Direction::West}) {
            const vm::Direction side = vm::Door::GetOverlayDirection(facing, variant);
            const bool across = side == vm::Direction::South || side == vm::Direction::North;
            if (across != alongZ) continue;
            chunk->SetBlock(cell.x & 15, cell.y, cell.z & 15,
                            vm::BlockData(vm::ItemId::Wooden_door, variant, facing, 15, 6, side, 0), true);
            break;
        }
        driver.Step(30);
        return away();
    };
    EXPECT_GT(door(4), 4.0f) << "open";
    driver.Screenshot("camera-open-door-behind");
    EXPECT_LT(door(0), 2.5f) << "shut";
    driver.Screenshot("camera-shut-door-behind");
}

TEST(CameraPlayTest, TheFirstPersonBodyCastsItsShadowWhileTheBlueprintCameraIsOn) {
    PlayDriver driver;
    vm::PlayerClient* player = driver.EnterWorld(true);
    ASSERT_NE(player, nullptr);
    vm::ServiceLocator::Instance()->GameSettings()->SetCamType(0);
    driver.ClearStage(2, 2, 2, 6);
    vm::PlayerGo* body = player->Avatar();
    ASSERT_NE(body, nullptr);
    engine::SceneObject* shadow = body->Shadow();
    if (shadow == nullptr) GTEST_SKIP() << "the world is drawn plainly: no shadows";
    driver.Step(3);
    EXPECT_FALSE(shadow->ActiveSelf());  // the eye is inside the body
    player->GetBlueprintCamera()->StartMake();
    driver.Step(2);
    ASSERT_TRUE(player->GetBlueprintCamera()->IsActive());
    EXPECT_TRUE(shadow->ActiveSelf());
    player->GetBlueprintCamera()->Disable();
    driver.Step(2);
    EXPECT_FALSE(shadow->ActiveSelf());
}

}  // namespace
}  // namespace play
