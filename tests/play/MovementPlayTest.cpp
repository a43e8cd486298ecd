#include "play/PlayDriver.h"

#include "blocks/BlockDatas.h"
#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/types/DamageType.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "gameplay/items/ItemSet.h"
#include "persistence/SaveManager.h"
#include "physics/bodies/MovementController.h"
#include "physics/bounds/SuffocationVisualizer.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "ui/hud/HudPanels.h"
#include "ui/hud/PlayerHUD.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace play {
namespace {

using namespace vm;

/// A stone floor high over the land, 13 x 13 with air above, and on it a pool, a ladder on a pillar and a
/// free edge: every way of moving can be tried on it by touch, whatever the land below looks like.
struct Arena {
    explicit Arena(PlayDriver& d) : driver(d) {
        Enter();
        const Vector3i feet = player->CurrentPosWorld();
        centre = Vector3i(feet.x, std::min(feet.y + 20, 100), feet.z);
        for (int x = -6; x <= 6; ++x) {
            for (int z = -6; z <= 6; ++z) {
                Put({x, -1, z}, BlockData(ItemId::Stone, 0));
                for (int y = 0; y <= 6; ++y) Put({x, y, z}, BlockDatas::AirBlock);
            }
        }
        // The pool: three deep, walled, in the south-west corner.
        for (int x = -6; x <= -2; ++x) {
            for (int z = -6; z <= -2; ++z) {
                for (int y = -4; y <= 0; ++y) {
                    const bool inside = x > -6 && x < -2 && z > -6 && z < -2 && y > -4;
                    Put({x, y, z}, inside ? BlockDatas::WaterBlock : BlockData(ItemId::Stone, 0));
                }
            }
        }
        // The ladder: on the south face of a pillar four high, in the east.
        for (int y = 0; y < 4; ++y) {
            Put({4, y, 1}, BlockData(ItemId::Stone, 0));
            Put({4, y, 0}, BlockData(ItemId::Ladder, 0, 1, Direction::North));
        }
        StandAt({0, 0, 0});
    }

    void Enter() {
        player = driver.WaitForPlayer();
        ASSERT_NE(player, nullptr);
        driver.Step(10);
    }

    void Put(const Vector3i& offset, const BlockData& block) {
        BlockDataPosition at = BlockHelper::GetBlockDataPosition(centre + offset);
        ASSERT_NE(at.Chunk, nullptr);
        at.Chunk->SetBlock(at.InChunkPos, block, true);
    }
    /// On the floor at a cell of the arena, looking north (+z).
    void StandAt(const Vector3i& offset) {
        const Vector3i cell = centre + offset;
        player->Teleport(glm::vec3(cell.x, cell.y - 0.5f + 0.9f + 0.01f, cell.z));
        player->SetLook(0, 0);
        driver.Step(5);
    }
    glm::vec3 Local() const { return player->Position() - glm::vec3(centre.x, centre.y, centre.z); }
    glm::vec2 Button(const char* name) {
        const auto at = driver.WidgetCenter(name);
        EXPECT_TRUE(at) << name;
        return at.value_or(glm::vec2(0));
    }
    /// Holds a button for some frames while a second finger drags the view right.
    void HoldWhileLooking(const char* button, int frames) {
        const int held = driver.Press(Button(button));
        const glm::vec2 middle(700, 450);
        const int looker = driver.Press(middle);
        // A first step past the look threshold of any screen makes it a look; then it creeps on.
        for (int i = 1; i <= frames; ++i) {
            driver.MoveTo(looker, middle + glm::vec2(15.0f + static_cast<float>(i), 0));
            driver.Step();
        }
        driver.Release(looker);
        driver.Release(held);
        driver.Step();
    }
    void DoubleTap(const char* button) {
        driver.Tap(Button(button));
        driver.Step(2);
        driver.Tap(Button(button));
        driver.Step(2);
    }

    PlayDriver& driver;
    PlayerClient* player = nullptr;
    Vector3i centre;
};

GameSettings& Settings() {
    return *ServiceLocator::Instance()->GameSettings();
}

TEST(MovementPlayTest, TwoFingersWalkJumpSwimClimbAndSneakInEveryCameraView) {
    PlayDriver driver;
    driver.App().EnterWorld();
    Arena arena(driver);
    PlayerClient& player = *arena.player;
    ASSERT_FALSE(player.IsCreative());
    const char* names[] = {"first", "third", "selfie"};
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(names[mode]);
        Settings().SetCamType(mode);
        driver.Step(3);
        ASSERT_EQ(static_cast<int>(player.CameraController()->GetCamType()), mode);

        // Walk north while the other finger turns the view.
        arena.StandAt({0, 0, -3});
        const float yaw = player.Yaw();
        arena.HoldWhileLooking("ForwardButton", 20);
        EXPECT_GT(arena.Local().z, -3.0f + 1.5f);
        EXPECT_GT(std::fmod(player.Yaw() - yaw + 360.0f, 360.0f), 5.0f);

        // Jump: up over a block's height and back on the floor.
        arena.StandAt({0, 0, 0});
        float highest = arena.Local().y;
        const int jumper = driver.Press(arena.Button("JumpButton"));
        for (int i = 0; i < 12; ++i) {
            driver.Step();
            highest = std::max(highest, arena.Local().y);
        }
        driver.Release(jumper);
        EXPECT_GT(highest - 0.41f, 1.0f);
        EXPECT_TRUE(driver.StepUntil([&] { return player.Movement().IsGrounded(); }, 60));
        driver.Screenshot(std::string("move-jump-") + names[mode]);

        // Sneak to the north edge: the body stops at it instead of falling off.
        arena.StandAt({0, 0, 4});
        arena.DoubleTap("SneakingButton");
        EXPECT_TRUE(player.Movement().IsSneaking());
        const int sneaker = driver.Press(arena.Button("ForwardButton"));
        driver.Step(60);
        driver.Screenshot(std::string("move-sneak-edge-") + names[mode]);
        driver.Release(sneaker);
        driver.Step(2);
        EXPECT_GT(arena.Local().z, 5.5f);
        EXPECT_NEAR(arena.Local().y, 0.41f, 0.05f);
        arena.DoubleTap("SneakingButton");
        EXPECT_FALSE(player.Movement().IsSneaking());

        // Swim: in the pool the body sinks slowly, and held jump brings it up to the surface.
        arena.StandAt({-4, -2, -4});
        driver.Step(10);
        EXPECT_TRUE(player.Movement().IsInWater());
        const float sunk = arena.Local().y;
        const int swimmer = driver.Press(arena.Button("JumpButton"));
        driver.Step(20);
        EXPECT_GT(arena.Local().y, sunk + 0.5f);
        driver.Screenshot(std::string("move-swim-") + names[mode]);
        driver.Release(swimmer);
        driver.Step(2);

        // Climb: walking into the ladder goes up it; standing still slides back down.
        arena.StandAt({4, 0, 0});
        const int climber = driver.Press(arena.Button("ForwardButton"));
        bool climbed = false;
        for (int i = 0; i < 40; ++i) {
            driver.Step();
            climbed |= player.Movement().IsClimbing();
        }
        EXPECT_TRUE(climbed);
        const float top = arena.Local().y;
        EXPECT_GT(top, 1.5f);
        driver.Screenshot(std::string("move-climb-") + names[mode]);
        driver.Release(climber);
        driver.Step(15);
        EXPECT_LT(arena.Local().y, top - 0.5f);
    }
    Settings().SetCamType(0);
}

TEST(MovementPlayTest, ACreativePlayerTakesOffByTouchFliesUpAndDownAndLandsAndTheFlyButtonEndsTheFlight) {
    PlayDriver driver;
    driver.App().EnterWorld();
    Arena arena(driver);
    IServiceLocator* services = ServiceLocator::Instance();
    services->SaveManager()->Game().WorldData.GameType = GameType::Creative;
    ASSERT_TRUE(driver.TapWidget("PauseButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("ToMainMenuButton").has_value(); }));
    ASSERT_TRUE(driver.TapWidget("ToMainMenuButton"));
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Stage().SceneName() == "menu"; }));
    driver.Step(5);
    driver.App().EnterWorld();
    Arena flying(driver);
    PlayerClient& player = *flying.player;
    ASSERT_TRUE(player.IsCreative());

    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        Settings().SetCamType(mode);
        flying.StandAt({0, 0, 0});
        // Two quick presses of jump take off; the pad then has up and down in its place, and the sneak
        // button is gone until the flight ends.
        flying.DoubleTap("JumpButton");
        ASSERT_TRUE(player.Movement().IsFlying());
        driver.Step(2);
        EXPECT_TRUE(driver.WidgetCenter("UpButton").has_value());
        EXPECT_FALSE(driver.WidgetCenter("SneakingButton").has_value());
        flying.HoldWhileLooking("UpButton", 30);
        const float high = flying.Local().y;
        EXPECT_GT(high, 0.41f + 3.0f);
        driver.Screenshot("move-fly-" + std::to_string(mode));
        // Hovering holds the height; down brings it to the floor, where it hovers on until two quick
        // presses of the fly button end the flight.
        driver.Step(15);
        EXPECT_NEAR(flying.Local().y, high, 0.01f);
        const int down = driver.Press(flying.Button("DownButton"));
        EXPECT_TRUE(driver.StepUntil([&] { return flying.Local().y < 0.45f; }, 120));
        driver.Release(down);
        driver.Step(3);
        EXPECT_NEAR(flying.Local().y, 0.41f, 0.05f);
        EXPECT_TRUE(player.Movement().IsFlying());
        flying.DoubleTap("FlyButton");
        EXPECT_FALSE(player.Movement().IsFlying());
        driver.Step(3);
        EXPECT_NEAR(flying.Local().y, 0.41f, 0.05f);
        EXPECT_TRUE(driver.WidgetCenter("JumpButton").has_value());
        EXPECT_TRUE(driver.WidgetCenter("SneakingButton").has_value());
    }
    Settings().SetCamType(0);

    // Left while flying, the world is entered again flying.
    flying.DoubleTap("JumpButton");
    ASSERT_TRUE(player.Movement().IsFlying());
    ASSERT_TRUE(driver.TapWidget("PauseButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("ToMainMenuButton").has_value(); }));
    ASSERT_TRUE(driver.TapWidget("ToMainMenuButton"));
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Stage().SceneName() == "menu"; }));
    driver.Step(5);
    driver.App().EnterWorld();
    PlayerClient* again = nullptr;
    ASSERT_TRUE(driver.WaitUntil([&] {
        again = driver.Stage().FindByType<PlayerClient>();
        return again && again->IsSpawned() && !driver.WidgetCenter("LoadingScreen");
    }));
    EXPECT_TRUE(again->Movement().IsFlying());
}

TEST(MovementPlayTest, InTheSelfieViewAPlayerEatsByTouchDiesAndRespawnsByTheButton) {
    PlayDriver driver;
    driver.App().EnterWorld();
    Arena arena(driver);
    PlayerClient& player = *arena.player;
    Settings().SetCamType(2);
    driver.Step(3);

    ItemPtr bread = ItemSet::GetItemClone(ItemId::Bread, 0);
    bread->SetStackCount(2);
    player.GetBackpack().AddItem(bread, -1, true);
    player.GetHotbar().SelectItem(player.GetHotbar().GetSlot(bread.get()));
    player.PlayerStats().SetHunger(10);
    player.SetLook(player.Yaw(), 60);
    const int eater = driver.Press({640, 500});
    EXPECT_TRUE(driver.StepUntil([&] { return player.PlayerStats().Hunger() > 10; }, 120));
    driver.Release(eater);
    EXPECT_EQ(player.GetBackpack().ItemAvailable(ItemId::Bread), 1);

    // Off the arena's edge and down twenty blocks: the fall kills, and the death window's button
    // brings the player back whole.
    player.PlayerStats().SetHealth(3);
    arena.StandAt({6, 0, 0});
    const int walker = driver.Press(arena.Button("RightButton"));
    PlayerHUD* hud = driver.Stage().FindByType<PlayerHUD>();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(driver.StepUntil([&] { return player.IsDead(); }, 200));
    driver.Release(walker);
    ASSERT_TRUE(driver.StepUntil([&] { return hud->GetDeathViewer()->IsOpen(); }, 30));
    driver.Step(5);
    driver.Screenshot("move-selfie-dead");
    ASSERT_TRUE(driver.TapWidget("RespawnButton"));
    ASSERT_TRUE(driver.WaitUntil([&] { return player.IsSpawned() && !player.IsDead(); }));
    EXPECT_EQ(player.PlayerStats().Health(), 20);
    driver.Step(10);
    driver.Screenshot("move-selfie-respawned");
    Settings().SetCamType(0);
}

TEST(MovementPlayTest, TheOutsideViewComesInFrontOfAWallBehindTheHeadAndGoesBackOutWhenItGoes) {
    PlayDriver driver;
    driver.App().EnterWorld();
    Arena arena(driver);
    PlayerClient& player = *arena.player;
    Settings().SetCamType(1);
    arena.StandAt({0, 0, 0});
    const auto wall = [&](const BlockData& block) {
        for (int x = -3; x <= 3; ++x)
            for (int y = 0; y <= 5; ++y) arena.Put({x, y, -2}, block);
    };
    wall(BlockData(ItemId::Stone, 0));
    driver.Step(30);
    const auto camera = [&] { return player.CameraController()->View().Position(); };
    // The wall's face is 1.5 behind the head: the camera stands before it, clear of it.
    const float wallFace = static_cast<float>(arena.centre.z) - 1.5f;
    EXPECT_GT(camera().z, wallFace + 0.2f);
    EXPECT_LT(glm::length(camera() - player.HeadPosition()), 1.5f);
    driver.Screenshot("move-third-wall");
    wall(BlockDatas::AirBlock);
    EXPECT_TRUE(driver.StepUntil(
        [&] {
            return glm::length(camera() - player.HeadPosition()) >
                   CameraController::ThirdPersonCameraDistance - 0.1f;
        },
        60));
    Settings().SetCamType(0);
}

TEST(MovementPlayTest, ABlockFillingTheHeadCoversTheViewAndABodyDeadInTheAirSinksToTheFloor) {
    PlayDriver driver;
    driver.App().EnterWorld();
    Arena arena(driver);
    PlayerClient& player = *arena.player;
    Settings().SetCamType(1);
    arena.StandAt({0, 0, 0});
    ASSERT_NE(player.Suffocation(), nullptr);
    EXPECT_FALSE(player.Suffocation()->IsShown());

    // Stone in the eye's cell: the block is drawn around the eye, and the view goes to first person.
    const Vector3i eye = Utils::ToV3i(player.HeadPosition());
    arena.Put(eye - arena.centre, BlockData(ItemId::Stone, 0));
    driver.Step(3);
    EXPECT_TRUE(player.Suffocation()->IsShown());
    EXPECT_EQ(player.Suffocation()->Cell(), eye);
    EXPECT_EQ(player.CameraController()->GetCamType(), CamType::FPC);
    driver.Screenshot("move-suffocation");
    // The inside of the stone is dim: the middle of the screen (a square clear of the controls and the
    // arm) is far darker than stone in daylight.
    if (const auto screen = driver.Engine().GetRenderer().ReadScreen()) {
        double sum = 0;
        int count = 0;
        for (int y = screen->height / 2 - 60; y < screen->height / 2 + 60; ++y)
            for (int x = screen->width / 2 - 60; x < screen->width / 2 + 60; ++x, ++count) {
                const engine::Color32 pixel = screen->At(x, y);
                sum += (pixel.r + pixel.g + pixel.b) / 3.0;
            }
        EXPECT_LT(sum / count, 50.0) << "the inside of a block is drawn in light";
    }
    arena.Put(eye - arena.centre, BlockDatas::AirBlock);
    driver.Step(3);
    EXPECT_FALSE(player.Suffocation()->IsShown());

    // Struck dead four blocks over the floor, the body sinks onto it and rests there.
    arena.StandAt({0, 4, 0});
    player.ProduceImpact(100, glm::vec3(0), DamageType::Natural, nullptr);
    ASSERT_TRUE(player.IsDead());
    const float start = arena.Local().y;
    driver.Step(3);
    EXPECT_LT(arena.Local().y, start - 0.2f);
    EXPECT_TRUE(driver.StepUntil([&] { return player.Movement().IsGrounded(); }, 90));
    EXPECT_NEAR(player.BodyBox().Min.y, arena.centre.y - 0.5f, 0.2f);
    driver.Step(10);
    EXPECT_NEAR(player.BodyBox().Min.y, arena.centre.y - 0.5f, 0.2f);
}

}  // namespace
}  // namespace play
