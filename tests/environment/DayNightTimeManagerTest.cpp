/*
 * Drives the day and night clock with chosen ticks and checks the time, interval, sky light and
 * start events that come out. Ticks reach it either through the stage event, which counts only
 * after a player has registered, or by calling OnTick directly, which needs no player. The clock
 * keeps state between ticks, so the order of ticks within a test matters. A flag in the fixture
 * stands for being in the lower world and is read through a callback.
 */
#include "environment/DayNightTimeManager.h"

#include "core/events/EventManager.h"
#include "core/stage/StageEvents.h"
#include "engine/render/RenderScene.h"

#include "support/NamedPlayer.h"

#include <gtest/gtest.h>

namespace vm {

namespace {

class DayNightClock : public ::testing::Test {
  protected:
    DayNightClock() : clock(events, stage, &globals, [this] { return inLowerWorld; }) {
        // The returned handler refers to the fixture's own counter, not to a copy, so tests read
        // live counts.
        auto counting = [this](int& counter) { return [&counter] { ++counter; }; };
        connections.push_back(clock.DayHasStarted.Subscribe(counting(dayStarts)));
        connections.push_back(clock.NightHasStarted.Subscribe(counting(nightStarts)));
        connections.push_back(clock.DawnInProgress.Subscribe([this](float) { ++dawnTicks; }));
    }
    void RegisterPlayer() { events.RaisePlayerRegistered(player); }

    EventManager events;
    StageEvents stage;
    engine::GlobalShaderValues globals;
    DayNightTimeManager clock;
    std::shared_ptr<IPlayer> player = test::NamedPlayer("local");
    bool inLowerWorld = false;
    int dayStarts = 0, nightStarts = 0, dawnTicks = 0;
    // Declared last and so destroyed first, while the clock and the counters are still there.
    std::vector<engine::Connection> connections;
};

TEST_F(DayNightClock, FollowsTheTickOnlyOnceAPlayerIsRegistered) {
    stage.OnTick.Raise(300);
    EXPECT_EQ(clock.Now(), 0);
    RegisterPlayer();
    // Three whole days of 24000 ticks drop out, leaving 300, which is already day and raises the
    // day start once.
    stage.OnTick.Raise(24000 * 3 + 300);
    EXPECT_EQ(clock.Now(), 300);
    EXPECT_EQ(dayStarts, 1);
    RegisterPlayer();  // a second player changes nothing
    stage.OnTick.Raise(301);
    EXPECT_EQ(dayStarts, 1);
}

TEST_F(DayNightClock, BlendsTheSkyLightThroughDawnAndDusk) {
    struct Case {
        std::int64_t tick;
        DayNightInterval state;
        float progress, level;
        bool night;
    };
    // Dawn runs 450 ticks across the wrap, from 23775 to 224, and the light climbs from 3 to 15.
    // Tick 224 is 449 ticks in: 3 + 12 * 449 / 450 = 14.9733. Dusk mirrors it from 11775. Day and
    // Night keep the last progress of the blend before them, so these rows must stay in this
    // order. Dawn still counts as night, and dusk does not.
    const Case kCases[] = {
        {0, DayNightInterval::Dawn, 0.5f, 9, true},
        {224, DayNightInterval::Dawn, 449 / 450.0f, 14.9733f, true},
        {225, DayNightInterval::Day, 449 / 450.0f, 15, false},
        {11775, DayNightInterval::Dusk, 0, 15, false},
        {12000, DayNightInterval::Dusk, 0.5f, 9, false},
        {12224, DayNightInterval::Dusk, 449 / 450.0f, 3.0267f, false},
        {12225, DayNightInterval::Night, 449 / 450.0f, 3, true},
        {23775, DayNightInterval::Dawn, 0, 3, true},
    };
    for (const auto& c : kCases) {
        clock.OnTick(c.tick);
        EXPECT_EQ(clock.State(), c.state) << c.tick;
        EXPECT_NEAR(clock.StateProgress(), c.progress, 1e-4f) << c.tick;
        EXPECT_NEAR(clock.SkyLightLevel(), c.level, 1e-3f) << c.tick;
        EXPECT_EQ(clock.IsNight(), c.night) << c.tick;
        // Shaders get the level as a fraction of 15, so 9 becomes 0.6.
        EXPECT_NEAR(globals.GetFloat("_GlobalSkyLight"), c.level / 15, 1e-4f);
    }
    EXPECT_EQ(dayStarts, 1);
    EXPECT_EQ(nightStarts, 1);
}

TEST_F(DayNightClock, TheLowerWorldIsAlwaysFullyLitAndRestartsTheDayActions) {
    clock.OnTick(1000);
    EXPECT_EQ(dayStarts, 1);
    clock.OnTick(1001);
    EXPECT_EQ(dayStarts, 1);
    inLowerWorld = true;
    clock.OnTick(13000);  // night, but the lower world
    EXPECT_EQ(clock.SkyLightLevel(), 15);
    // Still 1 after the return is counted below as 2: coming back repeats the night start although
    // the time has been night throughout.
    EXPECT_EQ(nightStarts, 1);
    inLowerWorld = false;
    clock.OnTick(13001);  // back through the portal at night
    EXPECT_EQ(clock.SkyLightLevel(), 3);
    EXPECT_EQ(nightStarts, 2);
}

TEST(DayNightTimes, AnswerIntervalsAcrossTheWrap) {
    EXPECT_EQ(DayNightTimeManager::GetDayNightInterval(24000), DayNightInterval::Dawn);
    EXPECT_EQ(DayNightTimeManager::GetDayNightInterval(36000), DayNightInterval::Dusk);
    EXPECT_EQ(DayNightTimeManager::GetDayNightInterval(30000), DayNightInterval::Day);
    EXPECT_EQ(DayNightTimeManager::GetDayNightInterval(13000), DayNightInterval::Night);
    // An end before the start wraps past midnight: 24000 - 23000 + 0 = 1000. Equal ends make an
    // empty interval, which contains nothing, not even its own start.
    EXPECT_EQ(DayNightTimeManager::IntervalLength(23000, 0), 1000);
    EXPECT_EQ(DayNightTimeManager::IntervalLength(100, 200), 100);
    EXPECT_EQ(DayNightTimeManager::IntervalLength(5, 5), 0);
    EXPECT_TRUE(DayNightTimeManager::IsInInterval(13000, 12000, 0));
    EXPECT_FALSE(DayNightTimeManager::IsInInterval(500, 12000, 0));
    EXPECT_FALSE(DayNightTimeManager::IsInInterval(5, 5, 5));
}

TEST_F(DayNightClock, CountsDownToSunset) {
    clock.OnTick(12225);
    EXPECT_EQ(clock.TimeToSunset(), 0);
    clock.OnTick(12226);
    // One tick past sunset the count starts over: 12225 + 24000 - 12226 = 23999.
    EXPECT_EQ(clock.TimeToSunset(), 23999);
}

}  // namespace
}  // namespace vm
