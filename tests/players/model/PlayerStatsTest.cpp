/*
 * Checks the rules of a player's health, hunger, oxygen, armour and experience by feeding ticks,
 * damage and network news straight into PlayerStats. Time is whatever OnTick is given, so
 * thousands of ticks pass at once. Results are read back from the getters and from the events for
 * damage, death and level changes, which the cases collect in order to prove how often and in what
 * order they fire. The experience table is also checked by itself, and the death reports are
 * caught at the analytics singleton.
 */
#include "players/model/ExperienceCalculator.h"
#include "players/model/PlayerStats.h"
#include "services/GameAnalyticsController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

/// Ticks until `done` or `limit` ticks; the tick number it stopped at, or -1.
template <class Done>
int TickUntil(PlayerStats& stats, Done done, int limit = 100000) {
    // Numbering starts at 1 on each call, while the counters inside the stats carry over from the
    // call before. The result is therefore the number of ticks fed by this call, not the time
    // since the stats were made.
    for (int tick = 1; tick <= limit; ++tick) {
        stats.OnTick(tick);
        if (done()) return tick;
    }
    return -1;
}

TEST(PlayerStatsTest, ARecordWithNoHealthLeftStartsFresh) {
    // The arguments after the creative flag are health, hunger, armour and oxygen. No health left
    // discards the stored hunger of 5 and oxygen of 2, but the 3 points of armour stay.
    PlayerStats stats(false, 0, 5, 3, 2);
    EXPECT_EQ(stats.Health(), 20);
    EXPECT_EQ(stats.Hunger(), 20);
    EXPECT_EQ(stats.Oxygen(), 20);
    EXPECT_EQ(stats.Armor(), 3);
}

TEST(PlayerStatsTest, StarvationStopsWhereTheDifficultySays) {
    struct Case {
        LevelDifficulty difficulty;
        int lowest;
    } cases[] = {{LevelDifficulty::Easy, 10}, {LevelDifficulty::Normal, 1}, {LevelDifficulty::Hard, 0}};
    for (const Case& c : cases) {
        // Hunger starts at zero, so health begins to drop with the first period.
        PlayerStats stats(false, 20, 0, 0, 20);
        stats.SetDifficulty(c.difficulty);
        std::vector<DamageType> deaths;
        auto died = stats.PlayerDied.Subscribe([&](DamageType cause) { deaths.push_back(cause); });
        // One point every 81 ticks.
        EXPECT_EQ(TickUntil(stats, [&] { return stats.Health() < 20; }), 81);
        // Twenty-five further periods are more than the 19 points left, so health has settled at
        // its lowest by the end. On Hard the ticks also run on past the death, which must still be
        // reported once.
        TickUntil(
            stats, [] { return false; }, 81 * 25);
        EXPECT_EQ(stats.Health(), c.lowest) << static_cast<int>(c.difficulty);
        EXPECT_EQ(deaths.size(), c.lowest == 0 ? 1u : 0u);
        if (!deaths.empty()) {
            EXPECT_EQ(deaths[0], DamageType::Hunger);
        }
    }
}

TEST(PlayerStatsTest, HungerFallsEveryTwoThousandFourHundredAndOneTicksAndFeedingHeals) {
    PlayerStats stats(false, 19, 18, 0, 20);
    stats.SetDifficulty(LevelDifficulty::Normal);
    EXPECT_EQ(TickUntil(stats, [&] { return stats.Health() == 20; }), 81);
    // The 81 ticks of the line above already count towards the hunger period, so only 2320 more
    // are needed.
    EXPECT_EQ(TickUntil(stats, [&] { return stats.Hunger() == 17; }), 2401 - 81);
    // A value above the maximum is cut to 20.
    stats.SetHunger(25);
    EXPECT_EQ(stats.Hunger(), 20);
    EXPECT_EQ(TickUntil(stats, [&] { return stats.Hunger() == 19; }), 2401);
}

TEST(PlayerStatsTest, PeacefulRegeneratesEveryTwentyTicksAndNeverStarves) {
    PlayerStats stats(false, 10, 10, 0, 20);
    stats.SetDifficulty(LevelDifficulty::Peaceful);
    // Healing here goes by the tick number itself: 19 does nothing, while 20, 40 and 60 give one
    // point each, though only four ticks are fed in all.
    stats.OnTick(19);
    EXPECT_EQ(stats.Health(), 10);
    for (int tick : {20, 40, 60}) stats.OnTick(tick);
    EXPECT_EQ(stats.Health(), 13);
    EXPECT_EQ(stats.Hunger(), 13);
}

TEST(PlayerStatsTest, DrowningTakesTwoPointsEveryTwentyOneTicks) {
    // Health 3 and no oxygen: the first hit leaves 1, the second kills.
    PlayerStats stats(false, 3, 20, 0, 0);
    std::vector<int> hits;
    auto hurt = stats.OnRecieveDamage.Subscribe([&](int points, DamageType) { hits.push_back(points); });
    DamageType cause = DamageType::None;
    auto died = stats.PlayerDied.Subscribe([&](DamageType c) { cause = c; });
    EXPECT_EQ(TickUntil(stats, [&] { return stats.Health() == 1; }), 21);
    EXPECT_EQ(TickUntil(stats, [&] { return stats.IsDead(); }), 21);
    EXPECT_EQ(cause, DamageType::Drowning);
    // The event carries the full two points of the blow, even for the second one, which found a
    // single point of health left.
    EXPECT_EQ(hits, (std::vector<int>{2, 2}));
    // The dead take no more, and coming back refills hunger.
    stats.ReceiveDamage(5, DamageType::Mob);
    EXPECT_EQ(stats.Health(), 0);
    stats.RestoreParametersAfterDeath();
    EXPECT_FALSE(stats.IsDead());
    EXPECT_EQ(stats.Health(), 20);
}

TEST(PlayerStatsTest, ADeathIsReportedWithItsCauseAndTheBlockThatSmotheredThePlayer) {
    std::vector<std::string> sent;
    // The analytics controller is shared by the whole process, so the subscription is a local
    // declared after the list it fills and ends before that list does.
    auto heard = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& e) { sent.push_back(e); });
    struct Case {
        DamageType killer;
        ItemId head;
        const char* report;
    } cases[] = {
        {DamageType::Zombie, ItemId::Sand, "Death info : Player dead : Death reason - Zombie"},
        {DamageType::Suffocation, ItemId::Sand,
         "Death info : Player dead : Death reason - Suffocation : Suffocation block - Sand"},
        // Nothing to name at the head: the plain report.
        {DamageType::Suffocation, ItemId::Void, "Death info : Player dead : Death reason - Suffocation"},
    };
    for (const Case& c : cases) {
        sent.clear();
        PlayerStats stats(false, 4, 20, 0, 20);
        stats.SetHeadBlockSource([&] { return c.head; });
        // The first 3 points take health from 4 to 1, the second 3 kill, so exactly one report has
        // to follow the second blow.
        stats.ReceiveDamage(3, c.killer);
        EXPECT_TRUE(sent.empty()) << "a hit that leaves health is no death";
        stats.ReceiveDamage(3, c.killer);
        EXPECT_EQ(sent, (std::vector<std::string>{c.report}));
        // The block is kept only for a suffocation; the zombie's victim also has sand at the head,
        // and it must not be recorded.
        EXPECT_EQ(stats.SuffocationBlock(), c.killer == DamageType::Suffocation ? c.head : ItemId::Void);
    }
}

TEST(PlayerStatsTest, ADevicesPlayerDiesOnceOfTheCauseItsHostNamesWhicheverOfTheNewsComesFirst) {
    // Health and cause arrive as separate messages, so both orders are played. Either way the
    // death must be announced once, with the host's cause and not one inferred from the empty
    // health.
    for (const bool healthFirst : {true, false}) {
        PlayerStats stats(false, 6, 20, 0, 20);
        std::vector<DamageType> deaths;
        auto died = stats.PlayerDied.Subscribe([&](DamageType cause) { deaths.push_back(cause); });
        if (healthFirst) {
            stats.ReceiveStatsFromNetwork(0, 20, 0, 20, 0);
            EXPECT_FALSE(stats.IsDead()) << "a health of nothing waits for the host's word";
        }
        stats.ReceiveDeathFromNetwork(DamageType::GrizzlyBear);
        if (!healthFirst) stats.ReceiveStatsFromNetwork(0, 20, 0, 20, 0);
        EXPECT_TRUE(stats.IsDead());
        EXPECT_EQ(stats.Health(), 0);
        EXPECT_EQ(deaths, std::vector<DamageType>{DamageType::GrizzlyBear})
            << "health first: " << healthFirst;
        // Back to life: the host's full health stands the player up again.
        stats.ReceiveStatsFromNetwork(20, 20, 0, 20, 0);
        EXPECT_FALSE(stats.IsDead());
        EXPECT_EQ(stats.Health(), 20);
    }
}

TEST(PlayerStatsTest, ACreativePlayerTakesNoDamageButWearsArmourPoints) {
    PlayerStats stats(true);
    stats.ReceiveDamage(50, DamageType::Lava);
    stats.SetHunger(2);
    stats.SetOxygen(0);
    // 5000 ticks cover two hunger periods of 2401, so hunger would have dropped if it were counted
    // at all.
    TickUntil(
        stats, [] { return false; }, 5000);
    EXPECT_EQ(stats.Health(), 20);
    EXPECT_EQ(stats.Hunger(), 20);
    EXPECT_EQ(stats.Oxygen(), 20);
    stats.SetArmor(7);
    EXPECT_EQ(stats.Armor(), 7);
}

TEST(PlayerStatsTest, LevelsFollowTheExperienceTable) {
    using namespace ExperienceCalculator;
    // Pairs such as 393 and 394 sit on either side of a level's threshold. The last total lies
    // just under the largest 32-bit int, 2147483647, so the calculation must not overflow on the
    // way.
    const std::pair<int, int> levels[] = {{0, 0},    {7, 1},     {16, 2},    {393, 16},
                                          {394, 17}, {1627, 31}, {1628, 32}, {2147408000, 21863}};
    for (const auto& [exp, level] : levels) EXPECT_EQ(ExpToLevel(exp), level) << exp;
    const std::pair<int, int> totals[] = {{16, 352}, {17, 394}, {31, 1507}, {32, 1628}};
    for (const auto& [level, exp] : totals) EXPECT_EQ(LevelToExp(level), exp) << level;
    EXPECT_EQ(XpToNextLevelFromLevel(15), 37);
    // The step agrees with the totals above: 394 - 352 = 42 from level 16, and 1628 - 1507 = 121
    // from level 31.
    EXPECT_EQ(XpToNextLevelFromLevel(16), 42);
    EXPECT_EQ(XpToNextLevelFromLevel(31), 121);
}

TEST(PlayerStatsTest, GainingPayingAndLosingLevelsReportTheNewLevelAndOnlyAGainIsALevelUp) {
    PlayerStats stats;
    std::vector<int> levels;
    std::vector<int> rises;  // only gained experience is a level up, heard by the player
    auto changed = stats.OnLevelChange.Subscribe([&](int level) { levels.push_back(level); });
    auto rose = stats.OnLevelUp.Subscribe([&](int level) { rises.push_back(level); });
    // 400 lies past the 394 where level 17 begins. Setting the total announces the level but is no
    // level up, which is why 17 is missing from the rises.
    stats.SetTotalExperience(400);
    // The total becomes 550, which is level 20.
    stats.ChangeExperience(150);
    EXPECT_EQ(stats.Level(), 20);
    stats.PayLevel(3);
    EXPECT_EQ(stats.TotalExperience(), 395);
    EXPECT_EQ(stats.Level(), 17);
    stats.PayLevel(30);  // refused
    EXPECT_EQ(stats.Level(), 17);
    // A loss larger than the total stops at zero instead of going negative.
    stats.ChangeExperience(-100000);
    EXPECT_EQ(stats.TotalExperience(), 0);
    // Four entries for five calls: the refused payment announces nothing.
    EXPECT_EQ(levels, (std::vector<int>{17, 20, 17, 0}));
    EXPECT_EQ(rises, (std::vector<int>{20}));
}

}  // namespace
}  // namespace vm
