#include "physics/bodies/DamageController.h"

#include "physics/bodies/ControllerBase.h"

#include "blocks/BlockDatas.h"
#include "physics/bodies/MovementController.h"
#include "physics/bounds/BoundsController.h"
#include "physics/bounds/SurroundingsController.h"
#include "players/model/PlayerStats.h"
#include "world/WorldFixture.h"
#include "world/light/LightController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vm {
namespace {

TEST(DamageControllerTest, FallsCostWholePointsPastThreeBlocksAndAFifthOnHay) {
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
    SurroundingsController surroundings(fixture.world, MovementBaseData{}.BoundBox.Size());
    MovementController body(fixture.world, MovementBaseData{}, true);
    body.AttachBounds(surroundings);
    PlayerStats stats;
    int deaths = 0;
    auto died = stats.PlayerDied.Subscribe([&](DamageType) { ++deaths; });
    // The body's falls reach its damage controller as the players wire them; a tick every 0.05 s.
    DamageController damage(nullptr, true, [&](float amount, glm::vec3, DamageType type) {
        stats.ReceiveDamage(static_cast<int>(amount), type);
    });
    auto falling = body.FallingStateChangedEvent.Subscribe(
        [&](bool isFalling, float height) { damage.FallingStateChaged(isFalling, height); });
    MovementUpdateData data;
    data.Position = {0, 10.5f + 0.9f + 7.5f, 0};
    for (int frame = 0; frame < 120; ++frame) {
        data.Position = body.Move(data, 1.0f / 60.0f);
        if (frame % 3 == 2) damage.OnTick(frame / 3, data.Position.y, false);
    }
    EXPECT_EQ(stats.Health(), 16);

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

/// A body on stone whose surroundings' hazard states reach its damage controller.
class HazardBody final : public ControllerBase {
  public:
    HazardBody(const World& world, vm::DamageController::Impact impact) {
        InitDamage(true, std::move(impact));
        InitMovement(world, true);
    }
    glm::vec3 TrPosition() const override { return {0, 11, 0}; }
    glm::quat TrRotation() const override { return {1, 0, 0, 0}; }
    Vector3i NearestPosition() const override { return {0, 11, 0}; }
    Box BoundBox() const override { return Box::Around({0, 11.4f, 0}, {0.6f, 1.8f, 0.6f}); }
};

/// Ticks a body through a sequence of scans and records each hit as (tick, amount, kind).
struct Hits {
    struct Hit {
        std::int64_t tick;
        float amount;
        DamageType type;
        bool operator==(const Hit&) const = default;
    };
    std::vector<Hit> hits;
    std::int64_t now = 0;
    test::WorldFixture field{[](int, int y, int) { return y <= 10 ? test::Stone() : BlockDatas::AirBlock; }};
    HazardBody body{field.world, [this](float amount, glm::vec3, DamageType type) {
                        hits.push_back({now, amount, type});
                    }};
    DamageController& controller = *body.DamageController();
    SurroundingsController& surroundings = *body.SurroundingsController();
    /// One tick: the scan's hazard checks, the damage due, then the burning timer.
    void Tick(const HazardScan& scan, float height, bool survival = true) {
        surroundings.UpdateHazards(scan, now, survival);
        controller.OnTick(now, height, false, survival);
        surroundings.OnTick(now);
    }
    /// Runs ticks first..last with the same surroundings, scanned before each tick.
    void Run(std::int64_t first, std::int64_t last, const HazardScan& scan, bool survival = true) {
        for (now = first; now <= last; ++now) Tick(scan, 0, survival);
    }
    /// A fall from `from`, one tick at each of `ticks` (a height and what the body is in there), landing
    /// at `to`.
    void Fall(float from, const std::vector<std::pair<float, HazardScan>>& ticks, float to,
              bool hay = false) {
        controller.FallingStateChaged(true, from);
        for (const auto& [height, scan] : ticks) {
            ++now;
            Tick(scan, height);
        }
        controller.FallingStateChaged(false, to, hay);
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
    inLava.InLava = true;
    inLava.lavaDepth = InLiquidState::Low;
    lava.Run(1000, 1030, inLava);
    EXPECT_EQ(lava.Ticks(DamageType::Lava), (std::vector<std::int64_t>{1001, 1011, 1021}));
    for (const auto& hit : lava.hits) {
        EXPECT_EQ(hit.amount, hit.type == DamageType::Lava ? 4.0f : 1.0f);
    }

    Hits cactus;
    HazardScan prick;
    prick.IsNearCactus = true;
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
    inSand.IsSuffocating = true;
    hits.Run(500, 525, inSand);
    // A gate shut around the head of a body already suffocating keeps it suffocating...
    HazardScan inGate;
    inGate.headPassable = true;
    hits.Run(526, 545, inGate);
    // ...and a free head ends it.
    hits.Run(546, 570, HazardScan{});
    const std::vector<std::int64_t> ticks = hits.Ticks(DamageType::Suffocation);
    EXPECT_EQ(std::vector<std::int64_t>(std::find(ticks.begin(), ticks.end(), 520), ticks.end()),
              (std::vector<std::int64_t>{520, 530, 540}));
}

TEST(DamageControllerTest, LeavingFireSmouldersFor160TicksAndWaterOrRainPutsItOut) {
    Hits burn;
    burn.controller.OnDifficultyChanged(LevelDifficulty::Hard);
    HazardScan fire;
    fire.InFire = true;
    burn.Run(1000, 1021, fire);
    EXPECT_EQ(burn.Ticks(DamageType::Fire), (std::vector<std::int64_t>{1001, 1011, 1021}));
    EXPECT_EQ(burn.hits.front().amount, 3);
    burn.Run(1022, 1300, HazardScan{});
    // The afterburn keeps the burn's phase: a hit every 20 ticks until 160 ticks after leaving.
    const auto after = burn.Ticks(DamageType::AfterBurning);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), 1041);
    EXPECT_EQ(after.back(), 1181);
    EXPECT_EQ(burn.controller.GetFireState(), FireState::None);
    for (std::size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i] - after[i - 1], 20);

    Hits doused;
    doused.Run(0, 10, fire);
    doused.Run(11, 30, HazardScan{});
    EXPECT_EQ(doused.controller.GetFireState(), FireState::Afterburning);
    HazardScan water;
    water.waterDepth = InLiquidState::Low;
    doused.Run(31, 31, water);
    EXPECT_EQ(doused.controller.GetFireState(), FireState::None);
    const std::size_t before = doused.hits.size();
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

TEST(DamageControllerTest, AFallIsCountedTickByTickPastThreeBlocksAndForgottenInWaterAndHalvedInLava) {
    HazardScan dry, water, lava;
    water.waterDepth = InLiquidState::Low;
    lava.InLava = true;
    lava.lavaDepth = InLiquidState::Low;
    // Ticks from `from` down to `to`, a block apart, dry.
    auto steps = [&](float from, float to) {
        std::vector<std::pair<float, HazardScan>> ticks;
        for (float h = from; h >= to; h -= 1) ticks.push_back({h, dry});
        return ticks;
    };
    auto with = [](std::vector<std::pair<float, HazardScan>> a, float h, const HazardScan& scan) {
        a.push_back({h, scan});
        return a;
    };
    struct Case {
        const char* name;
        float from;
        std::vector<std::pair<float, HazardScan>> ticks;
        float to;
        bool hay;
        std::vector<float> hits;  // the fall's impacts
    } cases[] = {
        {"three blocks", 13, steps(12, 11), 10, false, {}},
        {"3.9 blocks: an impact of nothing", 13.9f, steps(13, 11), 10, false, {0}},
        // The landing counts the height passed after the last tick too.
        {"7.5 blocks", 17.5f, steps(17, 11), 10, false, {4}},
        {"7.5 blocks onto hay", 17.5f, steps(17, 11), 10, true, {0}},
        // Water at the 20th block forgets the 10 counted above it: 1 + 4 remain.
        {"through water", 30, with(with(steps(29, 21), 20, water), 19, dry), 15, false, {2}},
        // Eight blocks, then two ticks in lava: (9 / 2 + 1) / 2 = 2.75, and 2 more after it.
        {"through lava", 30, with(with(with(steps(29, 22), 21, lava), 20, lava), 19, dry), 18, false, {1}},
    };
    for (const Case& c : cases) {
        Hits falls;
        falls.Fall(c.from, c.ticks, c.to, c.hay);
        std::vector<float> got;
        for (const auto& hit : falls.hits)
            if (hit.type == DamageType::Falling) got.push_back(hit.amount);
        EXPECT_EQ(got, c.hits) << c.name;
        EXPECT_FALSE(falls.controller.IsFalling()) << c.name;
    }

    // A fall forgotten on the way (after a portal) costs nothing; the next is counted whole again.
    Hits reset;
    reset.controller.FallingStateChaged(true, 60);
    reset.controller.OnTick(1, 50, false);
    reset.controller.ResetDemageFromFalling();
    reset.controller.FallingStateChaged(false, 10);
    reset.Fall(17.5f, steps(17, 11), 10);
    // Taking off ends one without harm too.
    reset.controller.FallingStateChaged(true, 60);
    reset.controller.OnTick(2, 20, false);
    reset.controller.CancelFall();
    reset.controller.FallingStateChaged(false, 10);
    ASSERT_EQ(reset.hits.size(), 1u);
    EXPECT_EQ(reset.hits[0].amount, 4);

    // A ladder forgets the fall as water does.
    Hits ladder;
    ladder.controller.FallingStateChaged(true, 40);
    ladder.controller.OnTick(1, 30, true);
    ladder.controller.FallingStateChaged(false, 29);
    EXPECT_TRUE(ladder.hits.empty());
}

TEST(DamageControllerTest, EachChangeOfLavaDepthMovesTheBeatOfItsHits) {
    HazardScan low, high;
    low.InLava = high.InLava = true;
    low.lavaDepth = InLiquidState::Low;
    high.lavaDepth = InLiquidState::High;
    Hits hits;
    hits.Run(100, 124, low);
    // Sinking deeper while the beat runs drops it to the tens of the tick count...
    hits.Run(125, 142, high);
    // ...and the next change starts it afresh.
    hits.Run(143, 160, low);
    EXPECT_EQ(hits.Ticks(DamageType::Lava), (std::vector<std::int64_t>{101, 111, 121, 130, 140, 144, 154}));

    // The depth is read from the feet cell's half the soles stand in, and the head.
    test::WorldFixture pool([](int, int y, int) {
        return y <= 10 ? test::Stone() : (y == 11 ? BlockDatas::LavaBlock : BlockDatas::AirBlock);
    });
    SurroundingsController surroundings(pool.world, {0.6f, 1.8f, 0.6f});
    BoundsController bounds(surroundings, 0.1f, Box::Around({0, 0, 0}, {0.6f, 1.8f, 0.6f}));
    auto depthAt = [&](float soles) {
        return ScanHazards(surroundings, bounds, Box::Around({0, soles + 0.9f, 0}, {0.6f, 1.8f, 0.6f}),
                           glm::quat(1, 0, 0, 0))
            .lavaDepth;
    };
    EXPECT_EQ(depthAt(11.3f), InLiquidState::Low);
    EXPECT_EQ(depthAt(10.7f), InLiquidState::High);
    EXPECT_EQ(depthAt(12.6f), InLiquidState::None);
    pool.Write(0, 12, 0, BlockDatas::LavaBlock);
    EXPECT_EQ(depthAt(11.3f), InLiquidState::Full);

    // Water over the head counts full while at most three deep, shallower above that; at the feet only
    // it is low.
    const auto waterAt = [&](BlockData head, BlockData feet) {
        pool.Write(0, 12, 0, head);
        pool.Write(0, 11, 0, feet);
        return ScanHazards(surroundings, bounds, Box::Around({0, 11.3f + 0.9f, 0}, {0.6f, 1.8f, 0.6f}),
                           glm::quat(1, 0, 0, 0))
            .waterDepth;
    };
    BlockData shallow = BlockDatas::WaterBlock;
    shallow.SetDepth(4);
    ASSERT_EQ(shallow.Depth(), 4);
    EXPECT_EQ(waterAt(BlockDatas::WaterBlock, BlockDatas::WaterBlock), InLiquidState::Full);
    EXPECT_EQ(waterAt(shallow, BlockDatas::WaterBlock), InLiquidState::High);
    EXPECT_EQ(waterAt(BlockDatas::AirBlock, BlockDatas::WaterBlock), InLiquidState::Low);
    EXPECT_EQ(waterAt(BlockDatas::AirBlock, BlockDatas::AirBlock), InLiquidState::None);
}

TEST(DamageControllerTest, TheBlocksAgainstABodyAreThoseItsTurnedBoundsBoxTouchesWhereItStands) {
    // A narrow, long body (0.4 across x, 1.4 along z) standing on stone at the origin, a cactus in the
    // next cell east: only the body turned a quarter reaches it with its long side.
    test::WorldFixture field([](int x, int y, int z) {
        if (y <= 10) return x == 0 && z == 3 ? BlockDatas::MagmaBlock : test::Stone();
        return x == 1 && z == 0 && y == 11 ? BlockData(ItemId::Cactus, 0) : BlockDatas::AirBlock;
    });
    const glm::vec3 size(0.4f, 1.0f, 1.4f);
    SurroundingsController surroundings(field.world, size);
    BoundsController bounds(surroundings, 0.1f, Box::Around({0, 0, 0}, size));
    struct Case {
        const char* what;
        glm::vec3 centre;
        float yaw;
        bool nearCactus, onMagma;
    } cases[] = {
        {"along z", {0, 11, 0}, 0, false, false},
        {"turned a quarter", {0, 11, 0}, 90, true, false},
        {"turned a half", {0, 11, 0}, 180, false, false},
        {"along z over the magma", {0, 11, 3}, 0, false, true},
        {"turned over the magma", {0, 11, 3}, 270, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Box body = Box::Around(c.centre, size);
        const glm::quat turn = glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0));
        const HazardScan scan = ScanHazards(surroundings, bounds, body, turn);
        EXPECT_EQ(scan.IsNearCactus, c.nearCactus);
        EXPECT_EQ(scan.IsOnMagmaBlock, c.onMagma);
        // The bounds box is left where the body stands: grown by the margin, its bottom half the margin
        // under the soles, its horizontal sides swapped by a quarter turn.
        const Box& box = bounds.BoundBox();
        const bool quarter = std::fmod(c.yaw, 180.0f) != 0;
        EXPECT_NEAR(box.Min.y, body.Min.y - 0.05f, 1e-4f);
        EXPECT_NEAR(box.Size().y, 1.1f, 1e-4f);
        EXPECT_NEAR(box.Size().x, quarter ? 1.5f : 0.5f, 1e-4f);
        EXPECT_NEAR(box.Size().z, quarter ? 0.5f : 1.5f, 1e-4f);
        EXPECT_NEAR(box.Centre().x, c.centre.x, 1e-4f);
        EXPECT_NEAR(box.Centre().z, c.centre.z, 1e-4f);
    }
}

/// A body made by the body base, which the test steps frame by frame as its owner does.
class SteppedBody final : public ControllerBase {
  public:
    SteppedBody(const World& world, vm::DamageController::Impact impact) {
        InitDamage(true, std::move(impact));
        InitMovement(world, true);
    }
    glm::vec3 Step(const MovementUpdateData& data) { return _movementController->Move(data, 1.0f / 60.0f); }
    glm::vec3 TrPosition() const override { return {}; }
    glm::quat TrRotation() const override { return {1, 0, 0, 0}; }
    Vector3i NearestPosition() const override { return {}; }
    Box BoundBox() const override { return {}; }
};

TEST(DamageControllerTest, TheBodyBaseTellsItsDamageControllerOfItsFallsAndHayTakesTheBlow) {
    for (const bool hay : {false, true}) {
        test::WorldFixture fixture(
            [hay](int, int y, int) {
                if (y == 10 && hay) return BlockData(ItemId::Hay_Bale, 0);
                return y <= 10 ? test::Stone() : BlockDatas::AirBlock;
            },
            1);
        std::vector<float> falls;
        SteppedBody body(fixture.world, [&](float amount, glm::vec3, DamageType type) {
            if (type == DamageType::Falling) falls.push_back(amount);
        });
        MovementUpdateData data;
        data.Position = {0, 10.5f + 0.9f + 7.5f, 0};
        for (int frame = 0; frame < 120; ++frame) {
            data.Position = body.Step(data);
            if (frame % 3 == 2) body.DamageController()->OnTick(frame / 3, data.Position.y, false);
        }
        EXPECT_EQ(falls, (hay ? std::vector<float>{0} : std::vector<float>{4})) << hay;
        EXPECT_FALSE(body.DamageController()->IsFalling());
    }
}

/// A creature standing on the stone at (0, 11, 0), of a kind that fears the sun.
class SunFearingBody final : public ControllerBase {
  public:
    SunFearingBody(const World& world, vm::DamageController::Impact impact) {
        Init(world, false, std::move(impact));
        _damageController->SetFearOfSun(true);
    }
    glm::vec3 TrPosition() const override { return {0, 11, 0}; }
    glm::quat TrRotation() const override { return {1, 0, 0, 0}; }
    Vector3i NearestPosition() const override { return {0, 11, 0}; }
    Box BoundBox() const override { return Box::Around({0, 11.4f, 0}, {0.6f, 1.8f, 0.6f}); }
};

TEST(DamageControllerTest, TheSunBurnsTheKindsThatFearItEveryTenTicksUnderTheOpenSkyByDay) {
    struct Case {
        int performance;
        bool roof;
        bool night;
        std::vector<std::int64_t> burns;
    } cases[] = {
        {LightController::PerformanceMedium, false, false, {10, 20, 30}},
        {LightController::PerformanceMedium, true, false, {}},
        // The simple light knows no roofs, only the clock.
        {LightController::PerformanceLow, true, false, {10, 20, 30}},
        {LightController::PerformanceLow, false, true, {}},
    };
    const int performance = LightController::Performance();
    for (const Case& c : cases) {
        LightController::SetPerformance(c.performance);
        test::WorldFixture field([&](int x, int y, int z) {
            if (c.roof && x == 0 && z == 0 && y == 14) return test::Stone();
            return y <= 10 ? test::Stone() : BlockDatas::AirBlock;
        });
        field.LightAll();
        std::vector<std::int64_t> burns;
        std::int64_t now = 0;
        SunFearingBody body(field.world, [&](float amount, glm::vec3, DamageType type) {
            EXPECT_EQ(amount, 1);
            if (type == DamageType::Natural) burns.push_back(now);
        });
        if (c.night) body.DamageController()->OnNightHasStarted();
        for (now = 1; now <= 30; ++now) body.DamageController()->OnTick(now, 11, false);
        EXPECT_EQ(burns, c.burns) << c.performance << c.roof << c.night;
    }
    LightController::SetPerformance(performance);
}

}  // namespace
}  // namespace vm
