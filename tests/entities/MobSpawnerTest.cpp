/*
 * Checks when a mob spawner asks the manager for creatures: a player has to be near, too many
 * bodies must not crowd it, its columns have to be there and its block has to be built. The tests
 * call the spawner's OnTick by hand with rising tick numbers and do not tick the fixture, so what
 * it asks for stays queued and shows in PendingCount. A pass that was made also leaves the spawner
 * on pause, which tells it apart from a tick that ended early.
 */
#include "entities/EntityFixture.h"
#include "entities/spawning/MobSpawner.h"
#include "net/multiplayer/NetworkServiceLocator.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

TEST(MobSpawnerTest, ANearPlayerWakesItEachPassAsksAndPausesAndCrowdingStopsIt) {
    EntityFixture f;
    MobSpawner spawner(f.land.world, f.manager, {4, 11, 4});
    spawner.InitSpawner(EntityId::Pig, 0);
    ASSERT_TRUE(spawner.IsActive());
    // The box is 9 by 3 by 9, 243 cells, of which one is no candidate: 242.
    EXPECT_EQ(spawner.CandidateCount(), 9u * 3u * 9u - 1u);

    // A player exactly 16 cells away is not near: the spawner freezes and asks nothing.
    f.player.position = {20, 11.9f, 4};
    spawner.OnTick(1);
    EXPECT_TRUE(spawner.IsFrozen());
    EXPECT_EQ(f.manager.PendingCount(), 0u);

    // Ten cells away it wakes, passes at once and pauses 200 to 798 ticks.
    f.player.position = {14, 11.9f, 4};
    spawner.OnTick(2);
    EXPECT_FALSE(spawner.IsFrozen());
    EXPECT_GT(f.manager.PendingCount(), 0u);
    EXPECT_TRUE(spawner.OnPause());
    EXPECT_GE(spawner.TicksLeft(), 200);
    EXPECT_LT(spawner.TicksLeft(), 799);

    // Away again, the pause does not count down.
    const int left = spawner.TicksLeft();
    f.player.position = {40, 11.9f, 4};
    // The player is 36 cells off. A pause that ran on while the spawner was frozen would be ten
    // ticks shorter after this loop.
    for (int i = 0; i < 10; ++i) spawner.OnTick(3 + i);
    EXPECT_EQ(spawner.TicksLeft(), left);
}

TEST(MobSpawnerTest, SixBodiesWithinFourCellsStopEveryPassAndFiveDoNot) {
    EntityFixture f;
    MobSpawner spawner(f.land.world, f.manager, {4, 11, 4});
    spawner.InitSpawner(EntityId::Pig, 0);
    // The cows stand at x 2 to 6 and z 6, at most 2.8 cells from the spawner at (4, 4). They count
    // although it spawns pigs: any body crowds it.
    for (int i = 0; i < 5; ++i) f.Spawn(EntityId::Cow, 2 + i, 6);
    f.Spawn(EntityId::Cow, 12, 12);  // beyond 4 cells
    EXPECT_TRUE(spawner.CanSpawnAnyEntity());
    // Two cells away, this is the sixth near body. Had the far cow counted, the limit would have
    // been reached one check earlier.
    f.Spawn(EntityId::Pig, 4, 2);
    EXPECT_FALSE(spawner.CanSpawnAnyEntity());
}

TEST(MobSpawnerTest, ASpawnerWithoutAKindOrWhoseColumnsLeftAsksNothing) {
    EntityFixture f;
    // Two cells from the spawner, so a player too far away cannot be the reason for the silence.
    f.player.position = {6, 11.9f, 4};
    MobSpawner empty(f.land.world, f.manager, {4, 11, 4});
    empty.InitSpawner(EntityId::NotSet, 0);
    empty.OnTick(1);
    EXPECT_EQ(f.manager.PendingCount(), 0u);

    MobSpawner spawner(f.land.world, f.manager, {4, 11, 4});
    spawner.InitSpawner(EntityId::Zombie, 0);
    // Every column around leaves; the pooled objects may come back for other columns.
    for (int x = -16; x <= 16; x += 16) {
        for (int z = -16; z <= 16; z += 16) f.land.world.DestroyChunk({x, z});
    }
    // The spawner's own place is loaded again, now with air in every cell, while the eight columns
    // around it stay away.
    f.land.Load(0, 0, [](int, int, int) { return BlockDatas::AirBlock; });
    spawner.OnTick(2);
    EXPECT_EQ(f.manager.PendingCount(), 0u);
    EXPECT_FALSE(spawner.OnPause());
}

TEST(MobSpawnerTest, AGhostSpawnerOfABlueprintAsksNothingUntilItIsBuilt) {
    EntityFixture f;
    f.player.position = {10, 11.9f, 4};
    const Vector3i cell{4, 11, 4};
    // The flag is set on a copy, so BlockDatas::SpawnerBlock itself stays a built block for the
    // second half of the test.
    BlockData ghost = BlockDatas::SpawnerBlock;
    ghost.SetIsBlueprint(true);
    f.land.At(4, 4).SetBlock(cell, ghost, false);
    MobSpawner spawner(f.land.world, f.manager, cell);
    spawner.InitSpawner(EntityId::Pig, 0);
    for (int tick = 1; tick <= 5; ++tick) spawner.OnTick(tick);
    EXPECT_EQ(f.manager.PendingCount(), 0u);
    // The idle ticks must not start a pause, or the first tick after building would wait instead
    // of asking.
    EXPECT_FALSE(spawner.OnPause());

    f.land.At(4, 4).SetBlock(cell, BlockDatas::SpawnerBlock, false);
    spawner.ShowCreature();
    spawner.OnTick(6);
    EXPECT_GT(f.manager.PendingCount(), 0u);
}

}  // namespace
}  // namespace vm::test

namespace vm::test {
namespace {

TEST(MobSpawnerTest, AnyPlayerOfTheGameWakesItNotOnlyThisDevicesOwn) {
    EntityFixture f;
    MobSpawner spawner(f.land.world, f.manager, {4, 11, 4});
    spawner.InitSpawner(EntityId::Pig, 0);
    f.player.position = {40, 11.9f, 4};
    spawner.OnTick(1);
    ASSERT_TRUE(spawner.IsFrozen());
    // Another player, as a host has its joined ones, comes within ten cells.
    auto joined = std::make_shared<StandingPlayer>();
    joined->id = "joined-1";
    joined->position = {14, 11.9f, 4};
    // The locator's player list is not part of the fixture, so the joined player has to be taken
    // out again by its id; the removal is also the last step under test.
    PlayerManager& players = NetworkServiceLocator::I().PlayerManager();
    players.AddPlayer({joined->id, nullptr, joined, true});
    spawner.OnTick(2);
    EXPECT_FALSE(spawner.IsFrozen());
    EXPECT_GT(f.manager.PendingCount(), 0u);
    players.RemovePlayer(joined->id);
    spawner.OnTick(3);
    EXPECT_TRUE(spawner.IsFrozen()) << "a player who left keeps it awake no more";
}

}  // namespace
}  // namespace vm::test
