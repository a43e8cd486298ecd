#include "play/PlayDriver.h"

#include "blocks/BlockData.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/input/WidgetLocator.h"
#include "engine/render/Camera.h"
#include "engine/render/Particles.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "entities/core/Entity.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "environment/DayNightTimeManager.h"
#include "environment/sky/CloudController.h"
#include "environment/sky/EnvironmentManager.h"
#include "environment/sound/SoundManager.h"
#include "environment/weather/WeatherController.h"
#include "environment/weather/WeatherViewController.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/view/PlayerGo.h"
#include "ui/hud/FPSDisplay.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>

namespace play {
namespace {

engine::Color32 Rgb(const engine::Color& c) {
    engine::Color32 out = engine::ToColor32(c);
    out.a = 255;
    return out;
}

/// A survival world entered at the default render distance (7), with its sky started.
class EnvironmentPlayTest : public ::testing::Test {
  protected:
    void SetUp() override { Enter(); }

    void Enter() {
        player = driver.EnterWorld();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(driver.WaitUntil([&] {
            sky = driver.Stage().FindByType<vm::EnvironmentManager>();
            return sky && sky->IsStarted();
        }));
        services = vm::ServiceLocator::Instance();
        ASSERT_EQ(services->GameSettings()->RenderDistance(), 7);
        driver.Step(20);
    }

    /// Makes the world a creative one: its header says so, and the world is left and entered again.
    void EnterCreative() {
        services->SaveManager()->Game().WorldData.GameType = vm::GameType::Creative;
        ASSERT_TRUE(driver.TapWidget("PauseButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("ToMainMenuButton").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("ToMainMenuButton"));
        ASSERT_TRUE(driver.WaitUntil([&] { return driver.Stage().SceneName() == "menu"; }));
        driver.Step(5);
        Enter();
        ASSERT_TRUE(player->IsCreative());
    }

    /// Sets the world's clock and lets a few ticks pass.
    void At(std::int64_t dayTick) {
        services->StageEvents()->SetTime(dayTick);
        driver.Step(6);
    }
    engine::Color32 Background() const { return Rgb(sky->SkyCamera()->Background()); }

    PlayDriver driver;
    vm::PlayerClient* player = nullptr;
    vm::EnvironmentManager* sky = nullptr;
    vm::IServiceLocator* services = nullptr;
};

TEST_F(EnvironmentPlayTest, TheSkyTurnsFromDawnThroughNoonAndDuskToAStarryNight) {
    const engine::GlobalShaderValues& globals = driver.Engine().GetRenderScene().Globals();
    EXPECT_NEAR(globals.fogStart, 37.333f, 1e-3);  // the fog band at distance 7
    EXPECT_FLOAT_EQ(globals.fogEnd, 56);
    EXPECT_FALSE(driver.WidgetCenter("WeatherButton").has_value());  // no weather buttons in survival

    // The clock jumps through most of a day here, into whatever rain the world drew for it: the
    // hours are looked at under a clear sky.
    services->WeatherController()->DisableWether();
    // Night first, so that each later hour is reached the way the clock passes it.
    player->SetLook(200, 35);
    At(18000);
    driver.Step(120);  // the stars come out
    EXPECT_EQ(Background(), (engine::Color32{0, 21, 45, 255}));
    EXPECT_FLOAT_EQ(sky->Sky()->StarAlpha(), 1);
    driver.Screenshot("sky-night");

    player->SetLook(90, 12);  // toward the rising sun
    At(23990);
    driver.Step(30);
    EXPECT_TRUE(sky->Sky()->StarsStopped());
    EXPECT_GT(sky->Sun()->Offset().x, 0);
    driver.Screenshot("sky-dawn");

    player->SetLook(60, 55);
    At(6000);
    EXPECT_EQ(Background(), (engine::Color32{162, 195, 206, 255}));
    EXPECT_TRUE(sky->Sky()->StarsCleared());
    EXPECT_NEAR(sky->Sun()->Offset().y, sky->Sun()->DistanceToBody(), 1e-2);  // overhead at noon
    EXPECT_FLOAT_EQ(sky->Sun()->DistanceToBody(), 240);                       // ((7 - 1) x 0.5 + 12) x 16
    EXPECT_EQ(Rgb(sky->Clouds()->Color()), (engine::Color32{225, 225, 225, 255}));
    driver.Screenshot("sky-noon");

    player->SetLook(270, 10);  // toward the setting sun
    At(11990);
    driver.Step(30);
    EXPECT_TRUE(sky->Sky()->StarsStarted());
    EXPECT_LT(sky->Sun()->Offset().x, 0);
    driver.Screenshot("sky-dusk");
}

TEST_F(EnvironmentPlayTest, CreativeRainFallsOverEightyBlocksAndDarkensTheCloudsUntilASecondPress) {
    EnterCreative();
    vm::WeatherController* weather = services->WeatherController();
    ASSERT_NE(weather, nullptr);
    ASSERT_EQ(services->GameSettings()->Performance(), vm::DevicePerformance::High);
    ASSERT_TRUE(weather->IsWeatherAllowed());
    player->SetLook(30, 10);
    At(6000);
    // The HUD's weather toggle opens the three creative buttons; rain starts at a tap.
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("WeatherButton").has_value(); }, 60));
    EXPECT_FALSE(driver.WidgetCenter("RainButton").has_value());
    // A window over the world takes the weather toggle away with the other buttons at the top.
    ASSERT_TRUE(driver.TapWidget("PauseButton"));
    driver.Step(2);
    EXPECT_FALSE(driver.WidgetCenter("WeatherButton").has_value());
    driver.Engine().GetInput().BackPressed.Raise();
    driver.Step(12);
    ASSERT_TRUE(driver.WidgetCenter("WeatherButton").has_value());
    ASSERT_TRUE(driver.TapWidget("WeatherButton"));
    driver.Step(2);
    ASSERT_TRUE(driver.TapWidget("RainButton"));
    driver.Step(2);
    EXPECT_EQ(weather->WeatherType(), vm::WeatherType::Rain);
    EXPECT_TRUE(weather->CanSleep());
    vm::WeatherViewController* view = sky->WeatherView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Shown(), vm::WeatherType::Rain);
    vm::Precipitation& rain = view->Rain().Effect();
    EXPECT_TRUE(rain.IsShowing());
    EXPECT_FLOAT_EQ(rain.BoxSide(), 80);
    EXPECT_FLOAT_EQ(rain.EmissionRate(), 1250);
    EXPECT_EQ(rain.MaxParticles(), 1875);
    // A shorter render distance shrinks the falling box while it rains, and back.
    const int distance = services->GameSettings()->RenderDistanceUI();
    services->GameSettings()->SetRenderDistanceUI(5);
    EXPECT_FLOAT_EQ(rain.BoxSide(), 48);
    EXPECT_FLOAT_EQ(rain.EmissionRate(), 450);
    services->GameSettings()->SetRenderDistanceUI(distance);
    EXPECT_FLOAT_EQ(rain.BoxSide(), 80);
    // The clouds darken step by step over 50 ticks.
    const engine::Color before = sky->Clouds()->Color();
    const std::int64_t started = services->StageEvents()->Time();
    ASSERT_TRUE(driver.StepUntil([&] { return services->StageEvents()->Time() >= started + 60; }, 400));
    EXPECT_FALSE(view->Rain().IsRamping());
    EXPECT_LT(sky->Clouds()->Color().r, before.r - 0.2f);
    EXPECT_GT(rain.Particles()->AliveCount(), 500u);
    driver.Screenshot("weather-rain");

    // Lightning strikes ahead of the player, where it rains.
    if (view->CanRaining()) {
        player->SetLook(45, 32);
        ASSERT_TRUE(driver.TapWidget("LightningButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return view->Bolt().IsShowing(); }, 10));
        driver.Step(40);  // past the flash, the bolt part of the way down
        EXPECT_TRUE(view->Bolt().IsShowing());
        driver.Screenshot("weather-lightning");
        EXPECT_TRUE(driver.StepUntil([&] { return !view->Bolt().IsShowing(); }, 120));  // and it ends
    }

    // A bolt on a TNT block primes it; the fire rule still needs air above.
    const vm::Vector3i tnt = player->CurrentPosWorld() + vm::Vector3i(4, 4, 0);
    vm::Chunk* column = services->World()->GetChunk(tnt.x, tnt.z);
    ASSERT_NE(column, nullptr);
    column->SetBlock(tnt.x & 15, tnt.y, tnt.z & 15, vm::BlockData(vm::ItemId::TNT, 0), true);
    column->SetBlock(tnt.x & 15, tnt.y + 1, tnt.z & 15, vm::BlockData(), true);
    auto primed = [&] {
        int count = 0;
        for (const auto& entity : services->SpawnManager()->Entities())
            count += entity->Id() == vm::EntityId::PrimedTNT ? 1 : 0;
        return count;
    };
    const int primedBefore = primed();
    ASSERT_TRUE(driver.StepUntil([&] { return !view->Bolt().IsShowing(); }, 120));
    view->OnLightning(vm::LightningType::LinkToBlock, tnt);
    ASSERT_TRUE(view->Bolt().IsShowing());
    ASSERT_TRUE(driver.StepUntil([&] { return !view->Bolt().IsShowing(); }, 200));
    EXPECT_EQ(services->World()->GetBlock(tnt).GetItemId(), vm::ItemId::Air);
    EXPECT_EQ(services->World()->GetBlock(tnt + vm::Vector3i(0, 1, 0)).GetItemId(),
              vm::ItemId::Air);  // no fire
    EXPECT_TRUE(driver.StepUntil([&] { return primed() == primedBefore + 1; }, 5));

    ASSERT_TRUE(driver.TapWidget("RainButton"));  // the second press ends it
    driver.Step(2);
    EXPECT_EQ(weather->WeatherType(), vm::WeatherType::WaitForEvent);
    EXPECT_FALSE(rain.IsShowing());
    driver.Step(90);
    EXPECT_EQ(rain.Particles()->AliveCount(), 0u);

    weather->SetCreativeWeather(vm::WeatherType::Snow);
    EXPECT_TRUE(view->Snow().Effect().IsShowing());
    EXPECT_FLOAT_EQ(view->Snow().Effect().EmissionRate(), 175);
    EXPECT_EQ(view->Snow().Effect().MaxParticles(), 1750);
    driver.Step(150);
    driver.Screenshot("weather-snow");
    weather->SetCreativeWeather(vm::WeatherType::Snow);
    EXPECT_FALSE(view->Snow().Effect().IsShowing());

    // Forced rain again: it lets the player sleep by day; the night is skipped and the rain goes on.
    weather->SetCreativeWeather(vm::WeatherType::Rain);
    ASSERT_TRUE(weather->CanSleep());
    const vm::Vector3i feet = driver.ClearStage(4, 1, 5, 4);
    const vm::Vector3i foot = feet + vm::Vector3i(0, 0, 2);
    vm::BedManager& beds = Tiles()->GetBedManager();
    ASSERT_TRUE(beds.BuildBed(foot, vm::Direction::North));
    beds.RegisterEntity(foot);
    At(6000);
    driver.Aim(glm::vec3(foot.x, foot.y - 0.1f, foot.z));
    driver.Step(2);
    driver.TapMiddle();
    driver.Step(2);
    EXPECT_TRUE(player->InBed());
    // Seen from outside, the body lies on its back in the bed, and stands again once the night is over.
    ASSERT_NE(player->Avatar(), nullptr);
    const engine::Transform& body = player->Avatar()->Object().GetTransform();
    const glm::vec3 standing(0, -0.9f, 0);
    EXPECT_EQ(body.LocalPosition(), vm::PlayerGo::kLyingPosition);
    EXPECT_NEAR(glm::dot(body.LocalRotation() * glm::vec3(0, 1, 0), glm::vec3(0, 0, -1)), 1.0f, 1e-4f);
    ASSERT_TRUE(services->StageEvents()->Paused());
    ASSERT_TRUE(driver.StepUntil([&] { return !services->StageEvents()->Paused(); }, 400));
    EXPECT_EQ(services->StageEvents()->Time() % 24000, 0);
    EXPECT_FALSE(player->InBed());
    EXPECT_EQ(body.LocalPosition(), standing);
    EXPECT_NEAR(glm::dot(body.LocalRotation() * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 1.0f, 1e-4f);
    EXPECT_EQ(weather->WeatherType(), vm::WeatherType::Rain);
    EXPECT_TRUE(rain.IsShowing());
}

TEST_F(EnvironmentPlayTest, UnderWaterTheSkyAndFogTurnDeepBlueAndTheSunHides) {
    At(6000);
    vm::World& world = *services->World();
    const vm::Vector3i feet = player->CurrentPosWorld();
    // A pool round the player's head.
    for (int dx = -3; dx <= 3; ++dx)
        for (int dz = -3; dz <= 3; ++dz)
            for (int dy = 0; dy <= 3; ++dy) {
                const vm::Vector3i cell = feet + vm::Vector3i(dx, dy, dz);
                if (vm::Chunk* chunk = world.GetChunk(cell.x, cell.z))
                    chunk->SetBlock(cell.x & 15, cell.y, cell.z & 15,
                                    vm::BlockData(vm::ItemId::Flowing_Water, 0), true);
            }
    player->SetLook(0, 0);
    ASSERT_TRUE(driver.StepUntil([&] { return sky->IsInWater(); }, 60));
    driver.Step(20);
    EXPECT_EQ(Background(), (engine::Color32{0, 16, 141, 255}));
    const engine::GlobalShaderValues& globals = driver.Engine().GetRenderScene().Globals();
    EXPECT_FLOAT_EQ(globals.fogStart, -10);
    EXPECT_NEAR(globals.fogEnd, 18.667f, 1e-3);  // the band's width: 56 x 20 / 60
    EXPECT_FALSE(sky->Sun()->IsShown());
    driver.Screenshot("sky-under-water");
}

TEST_F(EnvironmentPlayTest, TheLowerWorldHasADarkRedSkyAndNoSun) {
    At(6000);
    player->OnNetherPortalEntered();
    // The way through builds a portal where the player lands.
    ASSERT_TRUE(driver.WaitUntil([&] {
        return player->PlayerData().DimensionType == vm::DimensionType::Nether && player->IsSpawned() &&
               !player->IsEnteringPortal() && player->Movement().IsGrounded();
    }));
    player->SetLook(45, 10);
    driver.Step(60);
    EXPECT_TRUE(sky->IsInNether());
    EXPECT_EQ(Background(), (engine::Color32{15, 2, 0, 255}));
    EXPECT_FALSE(sky->Sun()->IsShown());
    driver.Screenshot("sky-lower-world");
}

TEST_F(EnvironmentPlayTest, TheLowerWorldStaysFullyLitAtNightAndTheUpperNightComesBackOnReturn) {
    vm::DayNightTimeManager* clock = services->DayNightTime();
    ASSERT_NE(clock, nullptr);
    const engine::GlobalShaderValues& globals = driver.Engine().GetRenderScene().Globals();
    At(18000);
    ASSERT_FLOAT_EQ(clock->SkyLightLevel(), 3);
    player->OnNetherPortalEntered();
    ASSERT_TRUE(driver.WaitUntil([&] {
        return player->PlayerData().DimensionType == vm::DimensionType::Nether && player->IsSpawned() &&
               !player->IsEnteringPortal();
    }));
    driver.Step(4);
    EXPECT_FLOAT_EQ(clock->SkyLightLevel(), 15);
    EXPECT_FLOAT_EQ(globals.GetFloat("_GlobalSkyLight"), 1);
    EXPECT_TRUE(clock->IsNight());

    player->OnNetherPortalEntered();
    ASSERT_TRUE(driver.WaitUntil([&] {
        return player->PlayerData().DimensionType == vm::DimensionType::Upper && player->IsSpawned() &&
               !player->IsEnteringPortal();
    }));
    driver.Step(4);
    EXPECT_FLOAT_EQ(clock->SkyLightLevel(), 3);
    EXPECT_NEAR(globals.GetFloat("_GlobalSkyLight"), 0.2f, 1e-6);
}

TEST_F(EnvironmentPlayTest, DiggingIsHeardAtOnceThenEveryThreeTenthsAndStepsTakeTurnsQuietly) {
    vm::SoundManager* sounds = services->Sounds();
    ASSERT_NE(sounds, nullptr);
    const vm::Vector3i feet = driver.ClearStage(3, 1, 12, 4);
    const vm::Vector3i stone = feet + vm::Vector3i(2, 0, 0);  // beside the way ahead
    Place(stone, vm::BlockData(vm::ItemId::Stone, 0));
    driver.Step(3);
    driver.Aim(glm::vec3(stone.x, stone.y, stone.z));
    driver.Step(2);

    // Bare hands take seconds over stone: long enough to hear the loop.
    const int before = sounds->DigIndex();
    const int finger = driver.Press({640, 400});
    ASSERT_TRUE(driver.StepUntil([&] { return sounds->IsDigging(); }, 60));  // once the finger holds
    EXPECT_EQ(sounds->DigIndex(), before + 1);                               // at once
    int frames = 0;
    ASSERT_TRUE(driver.StepUntil(
        [&] {
            ++frames;
            return sounds->DigIndex() >= before + 4;
        },
        60));
    EXPECT_NEAR(frames, 27, 2);  // three more in 0.9 s, at 30 frames a second
    driver.Release(finger);
    driver.Step(3);
    EXPECT_FALSE(sounds->IsDigging());
    const int stopped = sounds->DigIndex();
    driver.Step(20);
    EXPECT_EQ(sounds->DigIndex(), stopped);

    // Walking over the stone floor: each step the next variant, all at a fifth of the volume.
    player->SetLook(0, 0);
    const int steps = sounds->StepIndex();
    ASSERT_TRUE(driver.HoldWidgetUntil(
        "ForwardButton", [&] { return sounds->StepIndex() >= steps + 5; }, 150));
    std::set<std::string> variants;
    for (const auto& source : sounds->Sources()) {
        if (source.Clip.rfind("stoneStep_", 0) != 0) continue;
        variants.insert(source.Clip);
        EXPECT_FLOAT_EQ(source.Volume, vm::SoundManager::kStepVolume);
    }
    EXPECT_EQ(variants.size(), 4u);

    // At volume 0 nothing more is made to sound: no step, no dig.
    services->GameSettings()->SetVolume(0);
    const engine::AudioMixer& mixer = driver.Engine().GetAudio().Mixer();
    ASSERT_TRUE(driver.StepUntil([&] { return mixer.PlayingCount() == 0; }, 90));  // the last step ends
    const std::size_t voices = sounds->Sources().size();
    player->SetLook(180, 0);
    ASSERT_TRUE(driver.HoldWidget("ForwardButton", 30));
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    driver.Aim(glm::vec3(stone.x, stone.y, stone.z));
    driver.Step(2);
    const int silent = driver.Press({640, 400});
    driver.Step(20);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    driver.Release(silent);
    driver.Step(2);
    EXPECT_EQ(sounds->Sources().size(), voices);
}

TEST_F(EnvironmentPlayTest, TheFrameCounterEnteredOffComesBackWhenSwitchedOn) {
    vm::GameSettings& settings = *services->GameSettings();
    ASSERT_FALSE(settings.FPS());  // a fresh profile enters with the counter off: its object is off
    EXPECT_EQ(driver.Stage().FindByType<vm::FPSDisplay>(), nullptr);
    EXPECT_FALSE(driver.WidgetCenter("FpsCounter").has_value());
    const std::size_t updates = services->StageEvents()->UpdateCount();
    settings.SetFPS(true);
    settings.SetFPS(true);  // on twice still counts once a frame
    EXPECT_EQ(services->StageEvents()->UpdateCount(), updates + 1);
    driver.Step(10);
    auto* counter = driver.Stage().FindByType<vm::FPSDisplay>();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->IsCounting());
    EXPECT_TRUE(driver.WidgetCenter("FpsCounter").has_value());
    EXPECT_NE(counter->Text().find(" fps)"), std::string::npos);
    driver.Screenshot("fps-counter");
    // It stands clear of the balance and the shop's button in the HUD's top row.
    ASSERT_TRUE(driver.WidgetCenter("CoinsButton").has_value());
    const auto under =
        driver.Engine().GetInput().Locator()->ActiveNamesAt(*driver.WidgetCenter("FpsCounter"));
    EXPECT_EQ(std::count(under.begin(), under.end(), "CoinsButton"), 0);
    EXPECT_EQ(std::count(under.begin(), under.end(), "ShopButton"), 0);
    // A window over the world covers it, also when it is switched on meanwhile; it is back when the
    // window closes.
    ASSERT_TRUE(driver.TapWidget("InventoryButton"));
    driver.Step(2);
    EXPECT_FALSE(driver.WidgetCenter("FpsCounter").has_value());
    settings.SetFPS(false);
    settings.SetFPS(true);
    driver.Step(2);
    EXPECT_FALSE(driver.WidgetCenter("FpsCounter").has_value());
    ASSERT_TRUE(driver.TapWidget("CloseInventoryButton"));
    driver.Step(2);
    EXPECT_TRUE(driver.WidgetCenter("FpsCounter").has_value());
    settings.SetFPS(false);
    EXPECT_EQ(counter->Text(), "");
    EXPECT_FALSE(counter->IsCounting());
}

}  // namespace
}  // namespace play
