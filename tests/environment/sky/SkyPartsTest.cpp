#include "environment/sky/CloudController.h"
#include "environment/sky/SkyParts.h"

#include "core/RandomManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace vm {
namespace {

void ExpectColor(const engine::Color& actual, const engine::Color& expected) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << "channel " << i;
}

TEST(SkyPartsTest, TheSunAndMoonStandOppositeOnACircleThatFollowsTheRenderDistance) {
    EnvironmentState state;
    SunController sun(state);
    MoonController moon(state);
    EXPECT_FLOAT_EQ(sun.DistanceToBody(), 56);  // before the settings are known
    sun.SetRenderDistance(5);
    moon.SetRenderDistance(5);
    EXPECT_FLOAT_EQ(sun.DistanceToBody(), 224);
    sun.Processed(6000);
    moon.Processed(6000);
    EXPECT_NEAR(sun.Offset().x, 0, 1e-2);
    EXPECT_NEAR(sun.Offset().y, 224, 1e-2);
    EXPECT_NEAR(moon.Offset().y, -224, 1e-2);
    sun.Processed(0);
    EXPECT_NEAR(sun.Offset().x, 224, 1e-2);  // on the horizon toward +x at the turn of the day

    state._isInWater = true;  // under water the bodies hide and stand still
    sun.UpdateLiquidState();
    sun.Processed(12000);
    EXPECT_FALSE(sun.IsShown());
    EXPECT_NEAR(sun.Offset().x, 224, 1e-2);

    sun.OnDuskInProgress(0.25f);  // half way from the day's colour to the sunset's
    ExpectColor(sun.GetColor(), BlendColor(SunController::_day, SunController::_sunset, 0.5f));
    sun.OnDownInProgress(0.75f);
    ExpectColor(sun.GetColor(), BlendColor(SunController::_sunrise, SunController::_day, 0.5f));
}

TEST(SkyPartsTest, TheSunLightTurnsOnceAStepOfTheHalfDayAndWarmsThroughDusk) {
    SunLightController light;
    light.Init(nullptr);
    light.Processed(0);
    EXPECT_FLOAT_EQ(light.DirectionalLight().EulerAngles.y, 270);
    EXPECT_FLOAT_EQ(light.DirectionalLight().EulerAngles.x, 50);
    light.Processed(99);  // the same step: the light stays
    EXPECT_FLOAT_EQ(light.DirectionalLight().EulerAngles.y, 270);
    light.Processed(100);
    EXPECT_FLOAT_EQ(light.DirectionalLight().EulerAngles.y, 268.5f);
    light.Processed(12000 + 6000);  // the second half day turns as the first
    EXPECT_FLOAT_EQ(light.DirectionalLight().EulerAngles.y, 180);

    light.OnDuskInProgress(0.25f);
    ExpectColor(light.DirectionalLight().Color,
                BlendColor(SunLightController::_day, SunLightController::_sunset, 0.5f));
    light.OnDownInProgress(0.75f);
    ExpectColor(light.DirectionalLight().Color,
                BlendColor(SunLightController::_sunrise, SunLightController::_day, 0.5f));
    light.OnNightHasStarted();
    ExpectColor(light.DirectionalLight().Color, SunLightController::_night);
}

TEST(SkyPartsTest, TheSkyBlendsThroughDuskAndItsStarsChangeOncePerState) {
    EnvironmentState state;
    std::vector<engine::Color> applied;
    SkyController sky(state, engine::Color(15 / 255.0f, 2 / 255.0f, 0, 1),
                      [&](engine::Color c) { applied.push_back(c); });
    EXPECT_TRUE(sky.StarsCleared());
    sky.OnDuskInProgress(0.25f);
    ExpectColor(sky.SkyColor(),
                SkyController::DayColor + (SkyController::NightColor - SkyController::DayColor) * 0.25f);
    EXPECT_TRUE(sky.StarsStarted());
    sky.OnFrame(1.5f);
    // They come out over three seconds, and a quarter into dusk the sky is a quarter dark.
    EXPECT_NEAR(sky.StarAlpha(), 0.5f * 0.25f, 1e-5);
    sky.OnNightHasStarted();
    sky.OnFrame(2);
    EXPECT_FLOAT_EQ(sky.StarAlpha(), 1);

    sky.OnDownInProgress(0.1f);
    EXPECT_TRUE(sky.StarsStopped());
    sky.OnFrame(1.5f);
    sky.OnDownInProgress(0.6f);  // a second dawn step stops nothing again; the stars pale with the sky
    EXPECT_TRUE(sky.StarsStopped());
    EXPECT_NEAR(sky.StarAlpha(), 0.4f, 1e-5);
    sky.OnFrame(5);
    EXPECT_NEAR(sky.StarAlpha(), 0.4f, 1e-5);
    sky.OnDayHasStarted();
    EXPECT_TRUE(sky.StarsCleared());
    EXPECT_FLOAT_EQ(sky.StarAlpha(), 0);

    // Under water the colour still follows the hour but is not shown.
    const std::size_t shown = applied.size();
    state._isInWater = true;
    sky.OnNightHasStarted();
    EXPECT_EQ(applied.size(), shown);
    ExpectColor(sky.UpperWorldColor(), SkyController::NightColor);
    state._isInWater = false;
    state._isInNether = true;
    sky.UpdateSkyColor();
    ExpectColor(applied.back(), engine::Color(15 / 255.0f, 2 / 255.0f, 0, 1));
    EXPECT_TRUE(sky.StarsStopped());
}

class CloudTest : public ::testing::Test {
  protected:
    CloudTest() {
        CloudController::Context context;
        context.random = &random;
        context.raining = [this] { return raining; };
        context.night = [this] { return night; };
        context.borderSize = [] { return 48; };
        clouds = std::make_unique<CloudController>(state, std::move(context));
        clouds->BuildPool();
    }

    EnvironmentState state;
    RandomManager random = RandomManager::WithSeed(3);
    bool raining = false;
    bool night = false;
    std::unique_ptr<CloudController> clouds;
};

TEST_F(CloudTest, EachCellInRangeGetsOneChanceOfAnEighthAndCloudsStayOnTheGrid) {
    EXPECT_EQ(clouds->PoolCount(), 120u);
    clouds->OnPlayerMoved({1000, 70, 1000});
    // 27 x 27 cells round the chunk at 992: about 91 clouds.
    const auto& first = clouds->Clouds();
    EXPECT_GT(first.size(), 55u);
    EXPECT_LT(first.size(), 130u);
    for (const auto& c : first) {
        EXPECT_EQ(c.X % 16, 0);
        EXPECT_GE(c.X, 992 - 208);
        EXPECT_LE(c.Z, 992 + 208);
    }
    const std::size_t count = first.size();
    clouds->OnPlayerMoved({1001, 70, 1003});  // same chunk: no cell is rolled again
    EXPECT_EQ(clouds->Clouds().size(), count);
    clouds->OnPlayerMoved({1000, -3, 1000});  // below the world the layer is left alone
    EXPECT_EQ(clouds->Clouds().size(), count);
    clouds->OnPlayerMoved({1000, 70, 1000});

    state._isInNether = true;  // the lower world has no clouds, and coming back rolls every cell anew
    clouds->OnDimentionChanged();
    EXPECT_TRUE(clouds->Clouds().empty());
    state._isInNether = false;
    clouds->OnDimentionChanged();
    EXPECT_GT(clouds->Clouds().size(), 55u);
}

TEST_F(CloudTest, TheWindTurnsOverTheDayAndTheDriftWrapsByWholeCells) {
    float speed = 0;
    glm::vec3 direction;
    CloudController::Wind(3000, speed, direction);
    EXPECT_FLOAT_EQ(speed, 0.75f);
    EXPECT_FLOAT_EQ(direction.x, 0.5f);
    EXPECT_FLOAT_EQ(direction.z, 0.5f);

    clouds->OnPlayerMoved({1000, 70, 1000});
    std::vector<int> xs;
    for (const auto& c : clouds->Clouds()) xs.push_back(c.X);
    clouds->SetOffset({15.98f, 0});
    clouds->Processed(0);  // speed 1 toward +x: 0.05 a tick
    EXPECT_NEAR(clouds->Offset().x, 0.03f, 1e-4);
    ASSERT_FALSE(clouds->Clouds().empty());
    EXPECT_EQ(clouds->Clouds()[0].X, xs[0] + 16);

    clouds->SetOffset({0.01f, 0});
    clouds->Processed(12000);  // speed 1 toward -x
    EXPECT_FLOAT_EQ(clouds->Offset().x, 16);
    EXPECT_EQ(clouds->Clouds()[0].X, xs[0]);

    state._isInWater = true;  // in water nothing drifts
    clouds->Processed(0);
    EXPECT_FLOAT_EQ(clouds->Offset().x, 16);
}

TEST_F(CloudTest, RainDarkensTheCloudsStepByStepAndNightRainHidesThem) {
    clouds->OnDayHasStarted();
    for (int step = 1; step <= 50; ++step) clouds->StartRainSky(step);
    EXPECT_NEAR(clouds->Color().r, 0.5f, 0.01f);  // close to the rain's grey after the ramp
    EXPECT_GT(clouds->Color().r, 0.5f);
    for (int step = 1; step <= 50; ++step) clouds->EndRainSky(step);
    EXPECT_NEAR(clouds->Color().r, CloudController::DayColor.r, 0.01f);

    raining = true;
    clouds->OnNightHasStarted();
    ExpectColor(clouds->Color(), engine::Color(-0.0098039f, 0.0294118f, 0.0764706f, 0));
    raining = false;
    clouds->OnDayHasStarted();
    ExpectColor(clouds->Color(), CloudController::DayColor);
}

}  // namespace
}  // namespace vm
