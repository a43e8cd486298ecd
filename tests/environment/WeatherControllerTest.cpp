/*
 * Drives a weather controller tick by tick and checks the schedule it keeps in the world header,
 * the events it raises and its answers about sleeping and rain. The fixture lends the controller
 * pointers and callbacks into its own members, so a test steers it by changing the header or a
 * flag. In the tests a controller is made, told that the world is built, and then ticked; the
 * handlers append what they hear to vectors that the checks read. A joined client gets a smaller
 * context of its own.
 */
#include "environment/weather/WeatherController.h"

#include "core/RandomManager.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace vm {
namespace {

using test::WorldFixture;

/// A weather controller over a world of 3 x 3 columns of stone up to y 40, driven tick by tick.
class WeatherTest : public ::testing::Test {
  protected:
    WeatherTest() : fixture([](int, int y, int) { return y <= 40 ? test::Stone() : BlockData(); }) {
        // Brings the height maps in line with the generated stone, whose top is y 40, before a
        // controller is made.
        for (Chunk* chunk : fixture.world.GetAllChunks()) chunk->RecalculateHeightMap();
    }

    // A second call destroys the former controller, so a reference returned earlier must not be
    // used after it. The recorded events, the header and the tick carry over.
    WeatherController& Make(WeatherRole role = WeatherRole::SinglePlayer) {
        WeatherController::Context context;
        context.world = &fixture.world;
        context.random = &random;
        context.header = &header;
        context.role = role;
        // Callbacks rather than plain values, so a flag changed in the middle of a test counts
        // from the next time the controller asks.
        context.highPerformance = [this] { return high; };
        context.creative = [this] { return creative; };
        context.sendEnableWeather = [this](bool on) { sent.push_back(on); };
        weather = std::make_unique<WeatherController>(std::move(context));
        hooks.push_back(weather->OnWeatherStart.Subscribe([this](WeatherType t) { starts.push_back(t); }));
        hooks.push_back(weather->OnWeatherEnd.Subscribe([this](WeatherType t) { ends.push_back(t); }));
        hooks.push_back(weather->OnLightning.Subscribe([this](LightningType type, const Vector3i& cell) {
            // The tick noted is the fixture's own, which RunTo alone advances; a strike heard
            // during a direct OnTick call gets whatever value was left there.
            strikes.push_back({type, cell, tick});
        }));
        return *weather;
    }
    // Plays `last` too and leaves `tick` one past it, so the next call goes on without repeating a
    // tick. A `last` already played does nothing.
    void RunTo(std::int64_t last) {
        for (; tick <= last; ++tick) weather->OnTick(tick);
    }

    struct Strike {
        LightningType type;
        Vector3i cell;
        std::int64_t tick;
    };

    WorldFixture fixture;
    RandomManager random = RandomManager::WithSeed(7);
    WorldData header;
    bool high = true;
    bool creative = false;
    std::unique_ptr<WeatherController> weather;
    std::vector<WeatherType> starts, ends;
    std::vector<bool> sent;
    std::vector<Strike> strikes;
    std::int64_t tick = 0;
    // Declared last and so destroyed first, while the controller and the vectors the handlers
    // write to still exist.
    std::vector<engine::Connection> hooks;
};

TEST_F(WeatherTest, ANewWorldWaitsForItsWindowRainsThroughItWithStrikesAndDrawsTheNext) {
    WeatherController& w = Make();
    w.OnStartWorldBuilded();
    // A copy, because the header gets a new window when this one ends and the checks below still
    // need the old one.
    const WeatherData first = header.WeatherData;
    EXPECT_GE(first.TimeWhenStartWeatherEvent, 6000);
    EXPECT_LT(first.TimeWhenStartWeatherEvent, 32000);
    EXPECT_GE(first.TimeWhenEndWeatherEvent - first.TimeWhenStartWeatherEvent, 2000);
    EXPECT_LT(first.TimeWhenEndWeatherEvent - first.TimeWhenStartWeatherEvent, 4000);
    EXPECT_TRUE(starts.empty());

    // Stops one tick short, so the next call plays just the start tick and shows that the rain
    // comes neither early nor late.
    RunTo(first.TimeWhenStartWeatherEvent - 1);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(strikes.empty());
    RunTo(first.TimeWhenStartWeatherEvent);
    EXPECT_EQ(starts, std::vector<WeatherType>{WeatherType::Automatic});
    EXPECT_FALSE(w.CanSleep());  // automatic weather keeps the beds for the night

    RunTo(first.TimeWhenEndWeatherEvent);
    // The end event carries the state gone back to, not the kind of weather that ended.
    EXPECT_EQ(ends, std::vector<WeatherType>{WeatherType::WaitForEvent});
    // Keeps the loop below from passing on an empty list. A window of at least 2000 ticks holds
    // ten or more multiples of 200, the ticks on which strikes may fall.
    ASSERT_FALSE(strikes.empty());
    for (const Strike& s : strikes) {
        EXPECT_EQ(s.tick % 200, 0);
        EXPECT_EQ(s.type, LightningType::LinkToBlock);
        EXPECT_EQ(s.cell.y, 40);  // the top of the struck column
        EXPECT_NE(fixture.world.GetChunk(s.cell.x, s.cell.z), nullptr);
    }
    const std::int64_t endedAt = first.TimeWhenEndWeatherEvent;
    EXPECT_EQ(header.WeatherData.WeatherType, WeatherType::WaitForEvent);
    // The next window counts from the tick the last one ended: an end at 12000 gives a start from
    // 18000 to 43999.
    EXPECT_GE(header.WeatherData.TimeWhenStartWeatherEvent, endedAt + 6000);
    EXPECT_LT(header.WeatherData.TimeWhenStartWeatherEvent, endedAt + 32000);
    EXPECT_TRUE(sent.empty());  // single player tells nobody
}

TEST_F(WeatherTest, BelowHighPerformanceNothingEverHappens) {
    high = false;
    // The header says that weather is already on, and the ticks below pass both edges of its
    // window, so there is plenty to announce if the performance setting were ignored.
    header.WeatherData = {WeatherType::Automatic, 10, 5000};
    WeatherController& w = Make();
    w.OnStartWorldBuilded();
    RunTo(6000);
    EXPECT_FALSE(w.IsStarted());
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(strikes.empty());
    w.SetCreativeWeather(WeatherType::Rain);
    EXPECT_EQ(w.WeatherType(), WeatherType::WaitForEvent);
}

TEST_F(WeatherTest, ASavedScheduleResumesAndOnlyWeatherThatIsOnIsAnnounced) {
    header.WeatherData = {WeatherType::WaitForEvent, 9000, 11000};
    WeatherController& host = Make(WeatherRole::Host);
    host.OnStartWorldBuilded();
    EXPECT_TRUE(starts.empty());  // clear weather is not news
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(host.Data().TimeWhenStartWeatherEvent, 9000);

    header.WeatherData = {WeatherType::Automatic, 9000, 11000};
    starts.clear();
    WeatherController& again = Make(WeatherRole::Host);
    again.OnStartWorldBuilded();
    // No tick has been played, yet the start is announced: the saved type decides here, not the
    // window, which opens only at 9000.
    EXPECT_EQ(starts, std::vector<WeatherType>{WeatherType::Automatic});
    EXPECT_EQ(sent, std::vector<bool>{true});
}

TEST_F(WeatherTest, AWindowSleptThroughIsFollowedByANewOne) {
    header.WeatherData = {WeatherType::WaitForEvent, 9000, 11000};
    WeatherController& w = Make();
    w.OnStartWorldBuilded();
    w.OnTick(8999);
    w.OnTick(24000);  // a night in bed jumps the tick past the whole window
    EXPECT_TRUE(starts.empty());
    const WeatherData next = header.WeatherData;
    // Counted from the tick that found the window missed, not from its old end at 11000.
    EXPECT_GE(next.TimeWhenStartWeatherEvent, 24000 + 6000);
    EXPECT_LT(next.TimeWhenStartWeatherEvent, 24000 + 32000);
    w.OnTick(next.TimeWhenStartWeatherEvent);
    EXPECT_EQ(starts, std::vector<WeatherType>{WeatherType::Automatic});
}

TEST_F(WeatherTest, CreativeButtonsForceRainASecondPressEndsItAndSnowStopsNaturalWeather) {
    creative = true;
    // A window far ahead keeps natural weather out of the presses until tick 100000 is played on
    // purpose.
    header.WeatherData = {WeatherType::WaitForEvent, 100000, 102000};
    WeatherController& w = Make();
    w.OnStartWorldBuilded();

    w.SetCreativeWeather(WeatherType::Rain);
    EXPECT_EQ(w.WeatherType(), WeatherType::Rain);
    EXPECT_TRUE(w.CanSleep());                // forced rain lets the player sleep by day
    w.SetCreativeWeather(WeatherType::Snow);  // the other kind replaces it
    EXPECT_EQ(w.WeatherType(), WeatherType::Snow);
    w.SetCreativeWeather(WeatherType::Snow);  // the same kind again ends it
    EXPECT_EQ(w.WeatherType(), WeatherType::WaitForEvent);
    EXPECT_EQ(w.CreativeWeatherType(), WeatherType::Automatic);
    // Going from rain to snow raises an end and then a start, and the last press raises the second
    // end, hence two of each.
    EXPECT_EQ(starts, (std::vector<WeatherType>{WeatherType::Rain, WeatherType::Snow}));
    EXPECT_EQ(ends.size(), 2u);

    w.OnTick(100000);  // natural weather comes; a press only switches it off
    EXPECT_EQ(w.WeatherType(), WeatherType::Automatic);
    w.SetCreativeWeather(WeatherType::Snow);
    EXPECT_EQ(w.WeatherType(), WeatherType::WaitForEvent);
    // The two ways of ending differ. Pressing off forced snow left Automatic here; pressing off
    // natural weather leaves WaitForEvent, and tick 100001 stays clear although the window runs to
    // 102000.
    EXPECT_EQ(w.CreativeWeatherType(), WeatherType::WaitForEvent);
    w.OnTick(100001);
    EXPECT_EQ(w.WeatherType(), WeatherType::WaitForEvent);

    w.SetCreativeWeather(WeatherType::Lightning);
    // Lightning strikes at once, without a tick, and leaves the state alone. It is linked to the
    // player, where the scheduled strikes are linked to a block.
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0].type, LightningType::LinkToPlayer);

    creative = false;
    // The right to creative weather is asked for at the press, so once it is withdrawn the button
    // does nothing.
    w.SetCreativeWeather(WeatherType::Rain);
    EXPECT_EQ(w.WeatherType(), WeatherType::WaitForEvent);
}

TEST_F(WeatherTest, RainReachesACellWithNothingSolidInTheTwentyAboveAndTheSkyOverTheWorldIsNoRoof) {
    creative = true;
    WeatherController& w = Make();
    w.OnStartWorldBuilded();
    const Vector3i open(3, 41, 3);
    EXPECT_FALSE(w.IsBlockUnderRain(open));  // no weather
    w.SetCreativeWeather(WeatherType::Rain);
    EXPECT_TRUE(w.IsBlockUnderRain(open));

    const Vector3i low(5, 60, 5);
    // 81 is 21 above the cell and 80 is 20 above it, so the two writes stand on either side of the
    // limit.
    fixture.Write(5, 81, 5, test::Stone());
    EXPECT_TRUE(w.IsBlockUnderRain(low));  // 21 up is out of reach
    fixture.Write(5, 80, 5, test::Stone());
    EXPECT_FALSE(w.IsBlockUnderRain(low));

    // Twenty above these cells is y 128, 135 and 147. The search runs out of the top of the world,
    // and what lies there must count as open.
    for (int y : {108, 115, 127}) EXPECT_TRUE(w.IsBlockUnderRain(Vector3i(7, y, 7))) << y;
    EXPECT_TRUE(w.IsBlockUnderRain(Vector3i(500, 60, 500)));  // a column not loaded shelters nothing

    w.SetCreativeWeather(WeatherType::Snow);
    // The same cell was open to the rain above, so it is the kind of weather that decides: snow
    // does not count as rain.
    EXPECT_FALSE(w.IsBlockUnderRain(open));
}

TEST_F(WeatherTest, AJoinedClientOnlyRelaysItsHost) {
    std::vector<int> asked;
    WeatherController::Context context;
    // A client gets neither random source nor header, as it draws and saves no schedule; it asks
    // its host for the status instead.
    context.world = &fixture.world;
    context.role = WeatherRole::Client;
    context.highPerformance = [] { return true; };
    context.sendWeatherStatus = [&] { asked.push_back(1); };
    weather = std::make_unique<WeatherController>(std::move(context));
    hooks.push_back(weather->OnWeatherStart.Subscribe([this](WeatherType t) { starts.push_back(t); }));
    hooks.push_back(weather->OnWeatherEnd.Subscribe([this](WeatherType t) { ends.push_back(t); }));
    weather->OnStartWorldBuilded();
    EXPECT_EQ(asked.size(), 1u);
    weather->EnableWeather(true);
    EXPECT_EQ(starts, std::vector<WeatherType>{WeatherType::Automatic});
    // The host's rain is passed on as an event, but the client's own state stays WaitForEvent, so
    // questions about rain and sleep are still answered with no.
    EXPECT_FALSE(weather->IsBlockUnderRain(Vector3i(3, 41, 3)));
    EXPECT_FALSE(weather->CanSleep());
    RunTo(400);
    EXPECT_EQ(weather->WeatherType(), WeatherType::WaitForEvent);
    // Leaving the world ends the rain the host had announced.
    weather->ResetWeather();
    EXPECT_EQ(ends, std::vector<WeatherType>{WeatherType::WaitForEvent});
}

}  // namespace
}  // namespace vm
