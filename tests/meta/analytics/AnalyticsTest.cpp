/*
 * The tests move a millisecond clock by hand and check the times, event texts, log lines and
 * stored settings that follow from it. GATimeManager is driven directly with a lambda clock, while
 * the shared GameAnalyticsController gets its clock through Recorder, which also collects the
 * texts it sends in order. The retention tests call RollingRetention on a settings store in a
 * temporary folder, so the stored day and date carry over from one call to the next. The last test
 * puts two GameAnalyticsGO components on one stage and runs a frame to see which of them stays.
 */
#include "core/io/FileWrite.h"
#include "core/records/ServiceRecords.h"
#include "core/records/WorldData.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "meta/analytics/AnalyticsEventLog.h"
#include "meta/analytics/GATimeManager.h"
#include "meta/analytics/GameAnalyticsGO.h"
#include "meta/analytics/RollingRetention.h"
#include "services/GameAnalyticsController.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace vm {
namespace {

// Fits the atomic file writer to the callback that SettingsStore takes: only the error text of the
// result is passed on.
std::string WriteWhole(const std::filesystem::path& path, std::string_view text) {
    return WriteFileAtomically(path, text).error;
}

/// Every design event the controller sends while it lives, with the run started afresh on a clock
/// the test moves by hand.
struct Recorder {
    // The controller's clock reads this field through the captured this pointer, so a Recorder has
    // to stay where it was built for as long as it lives.
    std::int64_t ms = 0;
    std::vector<std::string> events;
    // Declared after the list that its handler fills, so it is destroyed before that list.
    engine::Connection connection;
    // The run is reset before the handler is subscribed, so the list holds what is sent from the
    // fresh run on.
    Recorder() {
        GameAnalyticsController::Instance().ResetRunForTesting([this] { return ms; });
        connection = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
            [this](const std::string& text) { events.push_back(text); });
    }
    // The run goes back to the real clock, so nothing later reads this one after it is gone.
    ~Recorder() { GameAnalyticsController::Instance().ResetRunForTesting({}); }
    // Rounds to the nearest millisecond instead of cutting off, so a float product just under a
    // whole number does not lose one. Seconds(30) adds 30000.
    void Seconds(float s) { ms += static_cast<std::int64_t>(std::lround(s * 1000)); }
};

// The upper edge of a band is exclusive: 59.9 is still in the first band and 60 is already in the
// second. From 900 seconds the bands shown are five minutes wide. NaN compares false with every
// bound, so it ends in the open band after the last one.
TEST(AnalyticsTimeBands, ADurationFallsInTheFirstBandItIsBelow) {
    const std::pair<float, const char*> cases[] = {
        {0, "0 - 1 min"},      {59.9f, "0 - 1 min"}, {60, "1 - 2 min"},
        {899, "14 - 15 min"},  {900, "15 - 20 min"}, {1500, "25 - 30 min"},
        {3599, "55 - 60 min"}, {3600, "> 60 min"},   {NAN, "> 60 min"},
    };
    for (const auto& [seconds, band] : cases) EXPECT_EQ(GATimeManager::TimeBand(seconds), band) << seconds;
}

// The clock runs to 115 s: 10 s of menu, 100 s of play from 10 s to 110 s, then 5 s of menu. The
// expected values below are all sums of these stretches.
TEST(AnalyticsTimeManager, AStaySplitsItsTimeBetweenDifficultiesAndDaylightFollowsTheTick) {
    std::int64_t ms = 0;
    GATimeManager tracker([&] { return ms; });
    tracker.SetStartTime();
    ms = 10'000;  // ten seconds in the menu
    tracker.SetStartGameTime(LevelDifficulty::Easy);
    tracker.SetPureStartGameTime();
    tracker.SetGameTick(11'998);  // daylight from here
    ms += 30'000;
    tracker.SetGameTick(11'999);  // still day
    ms += 20'000;
    tracker.SetGameTick(12'000);  // night closes the day after 50 s
    // The change comes at 60 s, so Easy keeps the 50 s since the stay began at 10 s, and Hard
    // collects the remaining 50 s up to the end at 110 s.
    tracker.SetLevelDifficulty(LevelDifficulty::Hard);
    ms += 40'000;
    // Tick 24000 is the start of a new day, so daylight opens again at 100 s. The 10 s until the
    // end join the first 50 s and make 60.
    tracker.SetGameTick(24'000);  // day again
    ms += 10'000;
    tracker.SetEndGameTime();  // closes pure play and the daylight stretch with it
    ms += 5'000;
    tracker.SetDestroyTime();
    ms += 99'000;
    tracker.SetDestroyTime();  // the stopped stopwatch reads the same again

    EXPECT_FLOAT_EQ(tracker.DifficultyTime(LevelDifficulty::Easy), 50);
    EXPECT_FLOAT_EQ(tracker.DifficultyTime(LevelDifficulty::Hard), 50);
    // A difficulty that was never played gives an empty text, not the lowest band, which lets it
    // be told apart from a very short stay.
    EXPECT_EQ(tracker.GetSessionTimeByDifficulty(LevelDifficulty::Normal), "");
    EXPECT_FLOAT_EQ(tracker.GameTime(), 100);
    EXPECT_FLOAT_EQ(tracker.PureGameTime(), 100);
    EXPECT_FLOAT_EQ(tracker.DayTime(), 60);
    float day = 0;
    // The value comes back through the argument and the result tells whether there is one, so the
    // test stops here if there is none.
    ASSERT_TRUE(tracker.GetDayTimeInGame(day));
    EXPECT_FLOAT_EQ(day, 60);
    // Menu time is the whole run less the time in the game: 115 - 100 = 15 s, about 13 percent.
    EXPECT_FLOAT_EQ(tracker.GetMenuTimePercent(), 15 * 100.0f / 115);
    EXPECT_EQ(tracker.GetSessionTime(), "1 - 2 min");
}

// An end without a start, or a tick or difficulty outside play, must leave the totals alone. Pure
// play opens at 5 s and closes at 8 s, which gives 3 s; had the second start at 6 s counted, it
// would be 2. With no game stay at all, the whole run is menu time.
TEST(AnalyticsTimeManager, CallsOutOfOrderAddNothing) {
    std::int64_t ms = 0;
    GATimeManager tracker([&] { return ms; });
    tracker.SetStartTime();
    ms = 5'000;
    tracker.SetEndGameTime();  // no stay open
    tracker.SetPureEndGameTime();
    tracker.SetLevelDifficulty(LevelDifficulty::Hard);  // outside the world scene
    tracker.SetGameTick(100);                           // no pure play
    tracker.SetPureStartGameTime();
    ms = 6'000;
    tracker.SetPureStartGameTime();  // already open: the first start counts
    ms = 8'000;
    tracker.SetPureEndGameTime();
    tracker.SetDestroyTime();
    EXPECT_FLOAT_EQ(tracker.GameTime(), 0);
    EXPECT_FLOAT_EQ(tracker.DifficultyTime(LevelDifficulty::Hard), 0);
    EXPECT_FLOAT_EQ(tracker.PureGameTime(), 3);
    EXPECT_FLOAT_EQ(tracker.DayTime(), 0);
    EXPECT_FLOAT_EQ(tracker.GetMenuTimePercent(), 100);
}

// The run lasts 30 + 200 + 100 = 330 s and the play 300 s. Both fall in the 5 - 6 min band, as 300
// is no longer below five minutes.
TEST(AnalyticsSummary, AFirstRunSendsEachSummaryEventTwiceAndTheWholeSummaryOnlyOnce) {
    Recorder run;
    auto& analytics = GameAnalyticsController::Instance();
    analytics.SetFirstSession(true);
    analytics.SetStartTime();
    run.Seconds(30);
    analytics.TimeManager().SetStartGameTime(LevelDifficulty::Normal);
    analytics.SetPureStartGameTime();
    analytics.SetGameTick(1);
    analytics.OnAdShowed();
    run.Seconds(200);
    analytics.SetPlayerDeath(24'000 * 3 + 12'345);
    analytics.SetPlayAfterDeath();
    analytics.SetPlayerDeath(5);
    analytics.SetPlayerDeath(12'345);  // the last death names the band
    // Three deaths, one of them followed by more play, still give one Yes line and one No line.
    // The last tick, 12345, lies in the band 12000 - 12500.
    run.Seconds(100);
    analytics.SendSummary();
    analytics.SendSummary();  // the second end of the run sends nothing

    const std::vector<std::string> once = {
        "Session metrics : Session time : 5 - 6 min : AdShowsCount",
        "Session time: 5 - 6 min : MenuTimePercent",
        "Session metrics : Session game time: 5 - 6 min : DayTimePercent",
        "Death info : Play after death: Yes",
        "Death info : Play after death: No",
        "Session metrics : Session game time : 5 - 6 min : Difficulty - Normal",
        "Session metrics : Session pure game time : 5 - 6 min",
        "Death info : Death time: 12000 - 12500",
    };
    std::vector<std::string> expected;
    // In a first session each text is followed directly by its prefixed twin, so the eight texts
    // become sixteen events. The comparison checks their order as well.
    for (const std::string& text : once) {
        expected.push_back(text);
        expected.push_back("First session : " + text);
    }
    EXPECT_EQ(run.events, expected);
}

// With no stay and no death, the difficulty, daylight and death events are left out, but the pure
// game time is still sent with its lowest band. The session is not marked as the first here, so
// nothing is doubled.
TEST(AnalyticsSummary, ARunWithoutDeathsOrPlaySendsOnlyTheRunsLength) {
    Recorder run;
    auto& analytics = GameAnalyticsController::Instance();
    analytics.SetStartTime();
    run.Seconds(61);
    analytics.SendSummary();
    EXPECT_EQ(run.events,
              (std::vector<std::string>{"Session metrics : Session time : 1 - 2 min : AdShowsCount",
                                        "Session time: 1 - 2 min : MenuTimePercent",
                                        "Session metrics : Session pure game time : 0 - 1 min"}));
}

// Flags set together are listed by name with a comma, days have at least two digits, and an item
// number without a name is written as the number. Each blueprint event goes out twice, once under
// All and once under the kind of game.
TEST(AnalyticsEvents, TextsAreFilledWithNamesFlagsAndDigitsAsTheServiceReadsThem) {
    Recorder run;
    auto& analytics = GameAnalyticsController::Instance();
    analytics.SendGrantAccessEditWindow(static_cast<AccessMode>(4 | 8));
    analytics.SendGrantAccessNotification(AccessMode::None);
    analytics.SendRollingRetention(7);
    analytics.SendRollingRetention(90);
    analytics.SendGameTypeCahnged(true, GameType::Survival);
    analytics.SendItemIsCrafted(static_cast<ItemId>(9), 0);  // a number with no name
    WorldData world;
    world.WorldType = WorldType::Flat;
    world.GameType = GameType::Creative;
    world.RandomSeed = -42;
    // A third has no finite decimal form, so it shows that the size is written with fifteen
    // digits. The size is in the loaded event only; the created event carries the seed instead.
    world.Size = 1.0 / 3;
    analytics.SendWorldCreated(world);
    analytics.SendWorldLoaded(world);
    analytics.SendBlueprintCancelSnapshot();  // no world registry: a single-player survival game
    analytics.SendBlueprintBuildInstant("House_01");
    EXPECT_EQ(run.events,
              (std::vector<std::string>{
                  "Multiplayer: Grant access : Edit window : Access type Write, Read",
                  "Multiplayer: Grant access : Notification : Access type None",
                  "Rolling retention: Day - 07",
                  "Rolling retention: Day - 90",
                  "Game type changed : ever was creative - True : Current - Survival",
                  "Crafted item : 9 (0)",
                  "World (actions) : World created: World type - Flat : Game type - Creative : Seed - -42",
                  "World (actions) : World loaded: World type - Flat : Game type - Creative : World "
                  "size - 0.333333333333333",
                  "Blueprints: All: Create: Snapshot: Cancel",
                  "Blueprints: SP_Survival: Create: Snapshot: Cancel",
                  "Blueprints: All: Place: BuildInstant: House_01",
                  "Blueprints: SP_Survival: Place: BuildInstant: House_01",
              }));
}

// A tab separates the columns and a line end closes the event, so either one inside a text becomes
// a space. An event without a value has no value column.
TEST(AnalyticsEventLog, EventsAreLinesOfTheFileAndNoTextBreaksOutOfItsLine) {
    test::TempFolder folder("analytics-log");
    AnalyticsEventLog log;
    log.Design("Before the file", std::nullopt);  // kept until a file is given
    log.SetFile(folder.Path() / AnalyticsEventLog::kFileName);
    log.Design("Promo info : Promo clicked : two\nlines\tand a tab", std::nullopt);
    log.Design("Session time: 0 - 1 min : MenuTimePercent", 62.5f);
    log.Business({"USD", "199", "coins", "pack_1", "shop", "receipt", "receipt"});

    // The log is still alive while the file is read, so its lines must have reached the file
    // without waiting for the destructor.
    std::ifstream in(folder.Path() / AnalyticsEventLog::kFileName);
    std::vector<std::string> lines;
    // Cuts off the first column up to its tab. In a line without a tab, find gives npos, which
    // wraps to 0 when one is added, so the whole line is kept and the comparison fails visibly.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find('\t') + 1));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Design\tBefore the file",
                         "Design\tPromo info : Promo clicked : two lines and a tab",
                         "Design\tSession time: 0 - 1 min : MenuTimePercent\t62.5",
                         "Business\tUSD\t199\tcoins\tpack_1\tshop\treceipt\treceipt",
                     }));
}

// Each call adds the days since the stored date to the stored day and reports every day passed on
// the way, up to 90.
TEST(AnalyticsRetention, EachDayReachedIsReportedOnceUpToDayNinety) {
    test::TempFolder folder("analytics-retention");
    engine::SettingsStore settings(folder.Path() / "settings.json", WriteWhole);
    std::vector<int> reported;
    auto run = [&](LocalDate today) {
        // Cleared on each call, so an expectation sees the days of that run alone.
        reported.clear();
        RollingRetention::Advance(settings, today, [&](int day) { reported.push_back(day); });
    };
    run({2026, 12, 28});  // first run
    EXPECT_EQ(reported, std::vector<int>{0});
    EXPECT_EQ(settings.GetString(RollingRetention::RetentionDate), "20261228");
    run({2026, 12, 28});  // the same day: nothing, nothing stored
    EXPECT_TRUE(reported.empty());
    run({2026, 12, 29});
    EXPECT_EQ(reported, std::vector<int>{1});
    settings.SetInt(RollingRetention::RetentionDay, 3);
    // From 29 December to 5 January is seven days, so the stored 3 becomes 10 and days 4 to 10 are
    // reported.
    run({2027, 1, 5});  // seven days later, across the year's end
    EXPECT_EQ(reported, (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(settings.GetInt(RollingRetention::RetentionDay), 10);
    run({2027, 1, 1});  // the clock went back
    EXPECT_TRUE(reported.empty());
    settings.SetInt(RollingRetention::RetentionDay, 88);
    // The run with the earlier date left 5 January stored: five days from there take 88 to 93. Had
    // 1 January been stored, the result would be 97. Days 91 to 93 are counted but not reported.
    run({2027, 1, 10});
    EXPECT_EQ(reported, (std::vector<int>{89, 90}));
    EXPECT_EQ(settings.GetInt(RollingRetention::RetentionDay), 93);
    run({2027, 2, 10});  // past day 90 nothing is ever reported again
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(settings.GetInt(RollingRetention::RetentionDay), 93);
}

// The texts fail in different ways: too short, month 13, dashes among the digits, all zeros, and
// letters. Each leads to what a first run does: day 0 is reported and today's date is stored.
TEST(AnalyticsRetention, AStoredDateThatIsNoDateCountsAsAbsent) {
    test::TempFolder folder("analytics-retention-bad");
    engine::SettingsStore settings(folder.Path() / "settings.json", WriteWhole);
    for (const char* stored : {"2026131", "20261332", "2026-1-1", "00000000", "abcdefgh"}) {
        // The store is shared by all passes, so the day is set again each time. Starting from 5
        // makes the return to 0 visible.
        settings.SetInt(RollingRetention::RetentionDay, 5);
        settings.SetString(RollingRetention::RetentionDate, stored);
        std::vector<int> reported;
        RollingRetention::Advance(settings, {2026, 12, 30}, [&](int day) { reported.push_back(day); });
        EXPECT_EQ(reported, std::vector<int>{0}) << stored;
        EXPECT_EQ(settings.GetString(RollingRetention::RetentionDate), "20261230") << stored;
        EXPECT_EQ(settings.GetInt(RollingRetention::RetentionDay), 0) << stored;
    }
}

TEST(AnalyticsTracking, TheFirstCopyTracksTheRunAndALaterOneRemovesItself) {
    test::TempFolder folder("analytics-go");
    engine::SettingsStore settings(folder.Path() / "settings.json", WriteWhole);
    Recorder run;
    // Declared after the settings and the recorder, so the stage and its components are destroyed
    // while both still exist.
    engine::Stage stage;
    // A player who still has a world on the device is not new, but the test is made only once.
    auto& first =
        stage.CreateObject("GameAnalyticsGO").AddComponent<GameAnalyticsGO>(&settings, [] { return true; });
    auto& second =
        stage.CreateObject("GameAnalyticsGO").AddComponent<GameAnalyticsGO>(&settings, [] { return false; });
    EXPECT_TRUE(first.IsMain());
    EXPECT_FALSE(second.IsMain());  // read before the frame's end takes the copy away
    stage.RunFrame(engine::FrameTime{});
    EXPECT_EQ(stage.FindAllByType<GameAnalyticsGO>().size(), 1u);
    // The first copy's callback answered that there is a world, which rules out a first session.
    // The second copy's opposite answer must not overturn that.
    EXPECT_FALSE(GameAnalyticsController::Instance().IsFirstSession());
    EXPECT_TRUE(settings.HasKey(GameAnalyticsGO::FirstSession));
    // The settings started without a stored date, so this run counts as day 0.
    EXPECT_EQ(run.events, std::vector<std::string>{"Rolling retention: Day - 00"});
}

}  // namespace
}  // namespace vm
