#include "core/events/EventManager.h"
#include "core/stage/StageEvents.h"
#include "entities/EntityFixture.h"
#include "environment/DayNightTimeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace vm::test {
namespace {

/// Three game days of natural spawning with a clock, a player walking a circle across column borders
/// and hitting what comes near, creatures hunting and striking back, and one column leaving and
/// coming back from its records every game hour.
TEST(EntityStressTest, ThreeDaysOfSpawningFightingAndWalkingKeepTheCountersEqualToTheLiving) {
#if defined(__SANITIZE_THREAD__)
    // Everything here runs on this one thread: the thread checker would find nothing, and it makes the
    // three days take minutes.
    GTEST_SKIP() << "one thread only";
#endif
    EntityFixture f(3);
    f.manager.DisableSpawn = false;
    EventManager events;
    StageEvents stage;
    DayNightTimeManager clock(events, stage, nullptr);
    events.RaisePlayerRegistered(std::make_shared<StandingPlayer>());
    f.manager.SetDayNight(&clock);

    std::map<EntityId, int> seen;
    const auto flat = [](int, int y, int) { return y <= 10 ? Stone() : BlockDatas::AirBlock; };
    for (int t = 0; t < 3 * 24000; ++t) {
        stage.OnTick.Raise(f.tick + 1);
        const float angle = static_cast<float>(t) * 0.0005f;
        f.player.position = {20 * std::cos(angle), 11.9f, 20 * std::sin(angle)};
        if (f.playerHealth <= 0) f.playerHealth = 20;
        f.Tick(1);
        if (t % 9 == 0) {
            const auto [creature, distance] = f.manager.RaycastCreature(
                f.player.HeadPosition(), {std::cos(angle + 1.6f), -0.3f, std::sin(angle + 1.6f)}, 5);
            if (creature != nullptr) {
                creature->ProduceImpact(6, creature->TrPosition() - f.player.position, nullptr,
                                        DamageType::Player, &f.player);
            }
        }
        for (const auto& entity : f.manager.Entities()) ++seen[entity->Id()];
        if (t % 1000 == 500) {
            // The column at (32, 32) leaves with its records and comes back from them.
            Chunk* column = f.land.world.GetChunk(32, 32);
            ASSERT_NE(column, nullptr);
            f.manager.StoreEntityRecords(*column, false);
            const auto records = column->EntityRecords();
            f.land.world.DestroyChunk({32, 32});
            f.Tick(1);
            Chunk& again = f.land.Load(32, 32, flat);
            again.RecalculateHeightMap();
            again.ReplaceEntityRecords(records);
        }
    }
    f.manager.RunPendingInsertions();
    f.Tick(SpawnManagerBase::DeathTicks + 1);

    EXPECT_GT(
        seen[EntityId::Zombie] + seen[EntityId::Skeleton] + seen[EntityId::Spider] + seen[EntityId::Creeper],
        0);
    EXPECT_GT(seen[EntityId::Pig] + seen[EntityId::Cow] + seen[EntityId::Sheep] + seen[EntityId::Chicken], 0);
    EXPECT_EQ(f.manager.PendingCount(), 0u);
    EXPECT_EQ(f.manager.AnimalCounter(), f.Living(MobType::Animal));
    EXPECT_EQ(f.manager.MobCounter(), f.Living(MobType::Hostile));
    EXPECT_EQ(f.manager.AggressiveAnimalCounter(), f.Living(MobType::AggressiveAnimal));
}

}  // namespace
}  // namespace vm::test
