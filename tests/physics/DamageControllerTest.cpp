#include "physics/DamageController.h"

#include "blocks/BlockDatas.h"
#include "physics/MovementController.h"
#include "players/PlayerStats.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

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
    MovementController body(fixture.world, MovementBaseData{}, true);
    PlayerStats stats;
    int deaths = 0;
    auto died = stats.PlayerDied.Subscribe([&](DamageType) { ++deaths; });
    auto landed = body.Landed.Subscribe([&](float fallen) {
        stats.ReceiveDamage(DamageController::FallDamage(fallen, false), DamageType::Falling);
    });
    MovementUpdateData data;
    data.Position = {0, 10.5f + 0.9f + 7.5f, 0};
    for (int frame = 0; frame < 60; ++frame) data.Position = body.Move(data, 1.0f / 30.0f);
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

}  // namespace
}  // namespace vm
