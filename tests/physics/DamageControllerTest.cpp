/*
 * Checks what falls, lava, cactus, fire and a blocked head cost a body, and on which ticks. The
 * fall cases use the static formula, a simulated drop whose landing event feeds the player's
 * stats, and the controller's own intake. The hazard cases feed hand-made scans to a controller
 * tick by tick and compare the recorded hits with exact tick lists. Since the controller carries
 * burning and suffocation from one tick to the next, consecutive runs on one recorder use rising
 * tick ranges.
 */
#include "physics/DamageController.h"

#include "blocks/BlockDatas.h"
#include "physics/MovementController.h"
#include "players/PlayerStats.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vm {
namespace {

TEST(DamageControllerTest, FallsCostWholePointsPastThreeBlocksAndAFifthOnHay) {
    // The cost is the part past 3 blocks, divided by 5 on hay and then cut to a whole number: 7.5
    // gives 4.5 and so 4, or 0.9 and so 0 on hay.
    struct Case {
        float fallen;
        bool hay;
        int damage;
    } cases[] = {{2.9f, false, 0}, {3.0f, false, 0},   {7.5f, false, 4},
                 {7.5f, true, 0},  {23.0f, false, 20}, {23.0f, true, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(DamageController::FallDamage(c.fallen, c.hay), c.damage) << c.fallen;
}

TEST(DamageControllerTest, ATrackedFallOfSevenAndAHalfBlocksCostsFourAndTheTwentiethPointKills) {
    test::WorldFixture fixture([](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; },
                               1);
    MovementController body(fixture.world, MovementBaseData{}, true);
    PlayerStats stats;
    int deaths = 0;
    auto died = stats.PlayerDied.Subscribe([&](DamageType) { ++deaths; });
    auto landed = body.Landed.Subscribe([&](float fallen) {
        stats.ReceiveDamage(DamageController::FallDamage(fallen, false), DamageType::Falling);
    });
    MovementUpdateData data;
    // The start height adds up the top face of the stone (cell 10 reaches to 10.5), half the
    // body's height (0.9) and the drop to be measured (7.5).
    data.Position = {0, 10.5f + 0.9f + 7.5f, 0};
    // Move returns the new position and the next frame must start from it, or the body would never
    // get down. Sixty frames make two seconds, enough for the landing.
    for (int frame = 0; frame < 60; ++frame) data.Position = body.Move(data, 1.0f / 30.0f);
    EXPECT_EQ(stats.Health(), 16);

    // Health goes from 16 to 1 here, so nobody dies yet. The next hit kills, and the one after it
    // lands on a dead player and must not raise PlayerDied again.
    stats.ReceiveDamage(15, DamageType::Mob);
    EXPECT_EQ(deaths, 0);
    stats.ReceiveDamage(3, DamageType::Mob);
    stats.ReceiveDamage(3, DamageType::Mob);
    EXPECT_TRUE(stats.IsDead());
    EXPECT_EQ(deaths, 1);
    stats.RestoreParametersAfterDeath();
    EXPECT_EQ(stats.Health(), 20);
    EXPECT_EQ(stats.Hunger(), 20);
}

/// Ticks a controller through a sequence of scans and records each hit as (tick, amount, kind).
struct Hits {
    struct Hit {
        std::int64_t tick;
        float amount;
        DamageType type;
        bool operator==(const Hit&) const = default;
    };
    std::vector<Hit> hits;
    // Also the loop variable of Run, so the callback can stamp a hit with the tick being
    // processed. Hits made outside Run carry whatever value it was left with.
    std::int64_t now = 0;
    // The callback captures this, so a Hits has to stay where it was built. The controller comes
    // last so that the list and the tick it writes through exist before it does.
    DamageController controller{true, [this](float amount, glm::vec3, DamageType type) {
                                    hits.push_back({now, amount, type});
                                }};
    /// Runs ticks first..last with the same surroundings, scanned before each tick.
    void Run(std::int64_t first, std::int64_t last, const HazardScan& scan, bool survival = true) {
        for (now = first; now <= last; ++now) {
            // The scan goes in before the tick, so a change of surroundings already counts on the
            // tick where a run begins.
            controller.UpdateHazards(scan, now, survival);
            controller.OnTick(now, survival);
        }
    }
    std::vector<std::int64_t> Ticks(DamageType type) const {
        std::vector<std::int64_t> ticks;
        for (const Hit& h : hits) {
            if (h.type == type) ticks.push_back(h.tick);
        }
        return ticks;
    }
};

TEST(DamageControllerTest, LavaCostsFourEveryTenTicksAndCactusOneEveryTwelve) {
    Hits lava;
    HazardScan inLava;
    inLava.inLava = true;
    lava.Run(1000, 1030, inLava);
    // The first hit comes one tick after the first scan, and the next one would be due at 1031,
    // just past the run.
    EXPECT_EQ(lava.Ticks(DamageType::Lava), (std::vector<std::int64_t>{1001, 1011, 1021}));
    // Standing in lava may also record other kinds of hit, and those cost 1 each.
    for (const auto& hit : lava.hits) {
        EXPECT_EQ(hit.amount, hit.type == DamageType::Lava ? 4.0f : 1.0f);
    }

    Hits cactus;
    HazardScan prick;
    prick.nearCactus = true;
    cactus.Run(200, 230, prick);
    EXPECT_EQ(cactus.Ticks(DamageType::Cactus), (std::vector<std::int64_t>{201, 213, 225}));
    EXPECT_EQ(cactus.hits.front().amount, 1);

    // A creative player burns and pricks on nothing.
    Hits creative;
    creative.Run(0, 100, inLava, false);
    creative.Run(101, 200, prick, false);
    EXPECT_TRUE(creative.hits.empty());
}

TEST(DamageControllerTest, DoorsGatesAndLilyPadsInTheHeadCellNeitherStartNorStopSuffocation) {
    for (const ItemId id : {ItemId::Stone, ItemId::Sand}) {
        EXPECT_TRUE(SuffocatesHead(BlockData(id, 0))) << static_cast<int>(id);
        EXPECT_FALSE(IsPassableHead(BlockData(id, 0)));
    }
    for (const ItemId id :
         {ItemId::Wooden_door, ItemId::Iron_Door, ItemId::Wooden_Trapdoor, ItemId::Iron_Trapdoor,
          ItemId::Oak_fence_gate, ItemId::Acacia_fence_gate, ItemId::Lily_Pad}) {
        EXPECT_FALSE(SuffocatesHead(BlockData(id, 0))) << static_cast<int>(id);
        EXPECT_TRUE(IsPassableHead(BlockData(id, 0))) << static_cast<int>(id);
    }

    Hits hits;
    HazardScan inSand;
    inSand.suffocating = true;
    hits.Run(500, 525, inSand);
    // A gate shut around the head of a body already suffocating keeps it suffocating...
    HazardScan inGate;
    // The suffocating flag stays false here, so the hits at 530 and 540 can come only from the
    // state the sand left behind.
    inGate.headPassable = true;
    hits.Run(526, 545, inGate);
    // ...and a free head ends it.
    hits.Run(546, 570, HazardScan{});
    const std::vector<std::int64_t> ticks = hits.Ticks(DamageType::Suffocation);
    // Hits before 520 are not compared. Were 520 itself missing, the search would return the end
    // and the empty list would fail the comparison.
    EXPECT_EQ(std::vector<std::int64_t>(std::find(ticks.begin(), ticks.end(), 520), ticks.end()),
              (std::vector<std::int64_t>{520, 530, 540}));
}

TEST(DamageControllerTest, LeavingFireSmouldersFor160TicksAndWaterOrRainPutsItOut) {
    Hits burn;
    burn.controller.SetDifficulty(LevelDifficulty::Hard);
    HazardScan fire;
    fire.inFire = true;
    burn.Run(1000, 1021, fire);
    EXPECT_EQ(burn.Ticks(DamageType::Fire), (std::vector<std::int64_t>{1001, 1011, 1021}));
    EXPECT_EQ(burn.hits.front().amount, 3);
    burn.Run(1022, 1300, HazardScan{});
    // The afterburn keeps the burn's phase: a hit every 20 ticks until 160 ticks after leaving.
    const auto after = burn.Ticks(DamageType::AfterBurning);
    // Guards the front and back calls below, which are undefined on an empty vector.
    ASSERT_FALSE(after.empty());
    // The last fire hit was at 1021, so the first afterburn hit is due at 1021 + 20 and the last
    // at 1021 + 160.
    EXPECT_EQ(after.front(), 1041);
    EXPECT_EQ(after.back(), 1181);
    EXPECT_EQ(burn.controller.GetFireState(), FireState::None);
    for (std::size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i] - after[i - 1], 20);

    Hits doused;
    doused.Run(0, 10, fire);
    doused.Run(11, 30, HazardScan{});
    EXPECT_EQ(doused.controller.GetFireState(), FireState::Afterburning);
    HazardScan water;
    water.inWater = true;
    doused.Run(31, 31, water);
    EXPECT_EQ(doused.controller.GetFireState(), FireState::None);
    const std::size_t before = doused.hits.size();
    // An afterburn left alone would end about 160 ticks after tick 10, so running to 300 covers
    // the whole time in which a hit could still come.
    doused.Run(32, 300, HazardScan{});
    EXPECT_EQ(doused.hits.size(), before);

    // Rain on the body's cell puts a burn out as water does.
    Hits rained;
    rained.Run(0, 10, fire);
    rained.Run(11, 30, HazardScan{});
    HazardScan rain;
    rain.underRain = true;
    rained.Run(31, 31, rain);
    EXPECT_EQ(rained.controller.GetFireState(), FireState::None);
    const std::size_t dry = rained.hits.size();
    rained.Run(32, 300, HazardScan{});
    EXPECT_EQ(rained.hits.size(), dry);
}

TEST(DamageControllerTest, FallsPastThreeBlocksReachTheIntakeOnlyOnce) {
    Hits falls;
    falls.controller.FallEnded(3.0f, false);
    falls.controller.FallEnded(7.5f, false);
    falls.controller.FallEnded(7.5f, true);
    // After this call the 20-block fall that follows records nothing, which is why two hits are
    // expected and not three.
    falls.controller.ResetDemageFromFalling();
    falls.controller.FallEnded(20.0f, false);
    ASSERT_EQ(falls.hits.size(), 2u);
    EXPECT_EQ(falls.hits[0].amount, 4);
    // A fall past 3 blocks is reported even when its cost rounds down to nothing, unlike the 3.0
    // fall, which is not reported at all.
    EXPECT_EQ(falls.hits[1].amount, 0);  // on hay: a fifth of 4.5, cut to 0
}

}  // namespace
}  // namespace vm
