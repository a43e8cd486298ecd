/*
 * Exercises the weather effects without a renderer by passing null for the drawing objects and
 * stepping frames and ticks by hand. A bolt shows one strike at a time and reports its end through
 * a callback; the controller chooses where it strikes and lights the fire. Rain ramps up and down
 * in numbered steps, one a tick, which the test collects from its two events.
 */
#include "environment/weather/WeatherViewController.h"

#include "blocks/BlockData.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace vm {
namespace {

TEST(LightningTest, ABoltHasTwoPointsABlockWithinItsBoundsAndGrowsToItsTargetOnePointAFrame) {
    // Two points a block, held between 5 and 60: length 10 gives 20, length 1 would give 2 and is
    // raised to 5, length 100 would give 200 and is cut to 60.
    for (auto [length, points] : {std::pair{10.0f, 20}, {1.0f, 5}, {100.0f, 60}, {2.4f, 5}})
        EXPECT_EQ(Lightning::PointCount(length), points) << length;

    Lightning bolt(nullptr, nullptr);
    int ended = 0;
    ASSERT_TRUE(bolt.ShowLightning({5, 60, 5}, {5, 127, 5}, {0, 1}, [&] { ++ended; }));
    EXPECT_EQ(bolt.Points().size(), 60u);                              // 67 blocks: capped
    for (const glm::vec3& p : bolt.Points()) EXPECT_FLOAT_EQ(p.z, 5);  // facing +z, the zigzag runs along x
    EXPECT_FALSE(
        bolt.ShowLightning({9, 60, 9}, {9, 127, 9}, {0, 1}, [&] { ended += 100; }));  // one at a time
    bolt.OnFrame(0.6f, nullptr);                                                      // the flash
    int frames = 0;
    // The limit of 200 frames makes a bolt that never finishes fail the checks below instead of
    // hanging the test.
    while (bolt.IsShowing() && frames < 200) {
        bolt.OnFrame(1.0f / 30, nullptr);
        ++frames;
    }
    // Exactly 1 also shows that the refused bolt's callback, which adds 100, never ran.
    EXPECT_EQ(ended, 1);
    // With 60 points at one a frame the count lands near 60; the range leaves room for rounding at
    // either end.
    EXPECT_GE(frames, 58);
    EXPECT_LE(frames, 61);

    // A strike on the top layer is over at once and the next bolt is drawn.
    ASSERT_TRUE(bolt.ShowLightning({7, 127, 7}, {7, 127, 7}, {0, 1}, [&] { ++ended; }));
    // With no height to cross, the callback has already run inside ShowLightning, without a single
    // frame.
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(bolt.IsShowing());
    EXPECT_TRUE(bolt.ShowLightning({7, 90, 7}, {7, 127, 7}, {0, 1}, nullptr));
    EXPECT_FALSE(bolt.ShowLightning({0, 0, 0}, {0, 127, 0}, {0, 1}, nullptr));
}

TEST(LightningTest, AStrikeSetsFireOnTheBlockOnlyWhereTheCellAboveIsAir) {
    test::WorldFixture fixture([](int x, int y, int) {
        if (y <= 40) return test::Stone();
        if (y == 41 && x == 2) return BlockData(ItemId::Flowing_Water, 0);
        return BlockData();
    });
    Lightning bolt(nullptr, nullptr);
    LightningController strikes(fixture.world, bolt, false);
    // The position names the block that is struck; the fire goes into the cell above it, here y
    // 41.
    strikes.SetFire(Vector3i(5, 40, 5));
    EXPECT_EQ(fixture.world.GetBlock(Vector3i(5, 41, 5)).GetItemId(), ItemId::Fire);
    strikes.SetFire(Vector3i(2, 40, 2));  // water over it
    EXPECT_EQ(fixture.world.GetBlock(Vector3i(2, 41, 2)).GetItemId(), ItemId::Flowing_Water);
    strikes.SetFire(Vector3i(2, 41, 2));  // flowing water itself takes no fire
    EXPECT_EQ(fixture.world.GetBlock(Vector3i(2, 42, 2)).GetItemId(), ItemId::Air);
    strikes.SetFire(Vector3i(6, 127, 6));  // over the top lies the void: nothing happens
    EXPECT_EQ(fixture.world.GetBlock(Vector3i(6, 127, 6)).GetItemId(), ItemId::Air);

    // Refused strikes return false and leave the shared bolt idle, which is why the random strike
    // at the end can still be shown. The same zero position is turned down for LinkToBlock but
    // accepted for Random.
    EXPECT_FALSE(strikes.ShowLightning(LightningType::None, Vector3i(1, 2, 3), 0, nullptr));
    EXPECT_FALSE(strikes.ShowLightning(LightningType::LinkToBlock, Vector3i(0, 0, 0), 0, nullptr));
    // The highest solid cell among chunks is their top.
    EXPECT_EQ(strikes.GetTheTarget(fixture.world.GetAllChunks(), nullptr).y, 40);
    EXPECT_TRUE(strikes.ShowLightning(LightningType::Random, Vector3i(0, 0, 0), 0, nullptr));
}

TEST(LightningTest, RainComesAndGoesOverFiftyTicksAndAnEndDuringTheStartRampEndsFromStepOne) {
    RainController rain(std::make_unique<Precipitation>(PrecipitationData::Rain(), nullptr, nullptr));
    std::vector<int> starts, finishes;
    auto a = rain.OnStartRain.Subscribe([&](int step) { starts.push_back(step); });
    auto b = rain.OnFinishRain.Subscribe([&](int step) { finishes.push_back(step); });
    rain.ShowRain(Vector3i(0, 70, 0));
    EXPECT_TRUE(rain.Effect().IsShowing());
    EXPECT_FLOAT_EQ(rain.Effect().Position().y, 90);  // 20 above the player
    // Ten of the fifty start steps run before the rain is hidden, so the start event stops at step
    // 10.
    for (int i = 0; i < 10; ++i) rain.OnTick();
    rain.HideRain();
    // Ten ticks more than the end ramp needs: the finish event must stop at step 50 and stay
    // silent for the rest.
    for (int i = 0; i < 60; ++i) rain.OnTick();
    ASSERT_EQ(starts.size(), 10u);
    EXPECT_EQ(starts.back(), 10);
    ASSERT_EQ(finishes.size(), 50u);
    EXPECT_EQ(finishes.front(), 1);
    EXPECT_EQ(finishes.back(), 50);
    EXPECT_FALSE(rain.IsRamping());

    EXPECT_FALSE(RainController::CanPrecipitate(1, 33));  // 33 snows, 34 rains, 95 neither
    EXPECT_TRUE(SnowController::CanPrecipitate(1, 33));
    EXPECT_TRUE(RainController::CanPrecipitate(1, 34));
    EXPECT_TRUE(RainController::CanPrecipitate(1, 94));
    EXPECT_FALSE(RainController::CanPrecipitate(1, 95));
    EXPECT_FALSE(SnowController::CanPrecipitate(1, 95));
    EXPECT_FALSE(RainController::CanPrecipitate(2, 50));  // no rain in a desert
    Precipitation snow(PrecipitationData::Snow(), nullptr, nullptr);
    snow.SetRenderDistance(7);
    EXPECT_FLOAT_EQ(snow.BoxSide(), 80);
    EXPECT_FLOAT_EQ(snow.EmissionRate(), 175);
    // The particle limit here is ten times the emission rate of 175.
    EXPECT_EQ(snow.MaxParticles(), 1750);
}

}  // namespace
}  // namespace vm
