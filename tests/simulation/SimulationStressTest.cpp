// Whole runs of the simulation with its real threads, to their end: what a sanitizer build watches.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "core/threading/Priority.h"
#include "simulation/evolution/EvolutionManager.h"
#include "simulation/liquids/FlowControllers.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace SimulationStressCases {
namespace {

constexpr int kGround = 40;  // the first cell above the stone

BlockData FlatStone(int, int y, int) {
    return y < kGround ? Stone() : BlockDatas::AirBlock;
}

int Count(World& world, ItemId id, int y0, int y1) {
    int count = 0;
    for (int x = -16; x < 32; ++x)
        for (int z = -16; z < 32; ++z)
            for (int y = y0; y <= y1; ++y) count += world.GetBlock({x, y, z}).GetItemId() == id;
    return count;
}

TEST(SimulationStressTest, ABurningForestBurnsToItsEndOnTheRandomTickWorker) {
    WorldFixture fixture{FlatStone, 1};
    RandomManager random{99};
    EvolutionContext context{fixture.world, random};
    context.onMainThread = [&](std::function<void()> action) {
        fixture.world.QueueOnMainThread(std::move(action));
    };
    // Sixteen trees whose crowns touch, and a fire at the foot of each.
    for (int tx = 0; tx < 4; ++tx)
        for (int tz = 0; tz < 4; ++tz) {
            const int x = 2 + 3 * tx, z = 2 + 3 * tz;
            for (int y = kGround; y < kGround + 4; ++y) fixture.Write(x, y, z, BlockData(ItemId::Wood, 0));
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz)
                    for (int y = kGround + 3; y <= kGround + 4; ++y)
                        if (dx != 0 || dz != 0 || y > kGround + 3)
                            fixture.Write(x + dx, y, z + dz, BlockData(ItemId::Leaves, 0));
            fixture.Write(x + 1, kGround, z, BlockDatas::FireBlock);
        }
    const int wood = Count(fixture.world, ItemId::Wood, kGround, kGround + 5);
    const int leaves = Count(fixture.world, ItemId::Leaves, kGround, kGround + 5);

    fixture.threads.StarPool();
    EvolutionManager manager(context, nullptr, false, std::nullopt);
    manager.SetPlayers([] { return std::vector<EvolutionManager::PlayerRange>{{{0, 0}, 7}}; });
    std::size_t mostQueued = 0;
    std::int64_t tick = 0;
    int fires = 1;
    for (; tick < 200000 && fires > 0; ++tick) {
        // At the game's pace the worker keeps up: a tick waits for the pass before it to start.
        while (manager.PendingPasses() > 0) std::this_thread::yield();
        manager.OnTick(tick);
        fixture.threads.RunMainThreadQueue(0);
        mostQueued = std::max(mostQueued, fixture.threads.GetTaskCount(Priority::MainThread));
        EXPECT_LE(manager.PendingPasses(), 1);
        if (tick % 500 == 0) fires = Count(fixture.world, ItemId::Fire, kGround, kGround + 8);
    }
    while (manager.PendingPasses() > 0) std::this_thread::yield();
    fixture.threads.StopPool();
    EXPECT_EQ(fires, 0) << "still burning after " << tick << " ticks";
    const int left = Count(fixture.world, ItemId::Wood, kGround, kGround + 5) +
                     Count(fixture.world, ItemId::Leaves, kGround, kGround + 5);
    EXPECT_LT(left, wood + leaves) << "the fire burnt some of the forest";
    std::printf("the forest burnt out after %lld ticks, %d of %d blocks left\n", static_cast<long long>(tick),
                left, wood + leaves);
    EXPECT_LT(mostQueued, 64u) << "the main-thread queue keeps up";
}

TEST(SimulationStressTest, ALakeBreachedOverACaveRunsToRestWhileAWorkerRunsItToRestToo) {
    WorldFixture fixture{FlatStone, 1};
    WaterFlowController water{fixture.world, nullptr, nullptr};
    // A cave 14 x 14 x 6 under a lake of sources 14 x 14 x 3, a stone roof between them.
    auto box = [&](int y0, int y1, const BlockData& cell) {
        for (int x = 1; x <= 14; ++x)
            for (int z = 1; z <= 14; ++z)
                for (int y = y0; y <= y1; ++y) fixture.Write(x, y, z, cell);
    };
    box(kGround - 12, kGround - 7, BlockDatas::AirBlock);
    box(kGround - 3, kGround - 1, water.LiquidBlock(0, 0));
    const Vector3i breach{7, kGround - 4, 7};
    for (int x = 1; x <= 14; ++x)
        for (int z = 1; z <= 14; ++z) fixture.Write(x, kGround - 6, z, BlockDatas::AirBlock);
    // The roof is one cell (y - 4) and a layer of air (y - 5, y - 6) lets the water spread under it.
    box(kGround - 5, kGround - 5, BlockDatas::AirBlock);
    const BlockData roof = fixture.world.GetBlock(breach);
    ASSERT_EQ(roof.GetItemId(), ItemId::Stone);
    fixture.Write(breach.x, breach.y, breach.z, BlockDatas::AirBlock);
    water.CheckFlow(fixture.At(breach.x, breach.z), {breach}, {roof}, {BlockDatas::AirBlock});

    // A save on a worker runs the water to rest while the tick goes on.
    std::atomic<bool> stop{false};
    std::thread saver([&] {
        while (!stop.load()) {
            water.UpdateBeforeExit();
            std::this_thread::yield();
        }
    });
    std::size_t mostQueued = 0;
    std::int64_t tick = 1;
    for (; tick < 20000; ++tick) {
        water.FlowProcessing(tick);
        mostQueued = std::max(mostQueued, water.QueuedCount());
        if (tick % water.TickCount() == 0 && water.QueuedCount() == 0) break;
    }
    stop = true;
    saver.join();
    water.UpdateBeforeExit();
    EXPECT_EQ(water.QueuedCount(), 0u);
    EXPECT_LT(mostQueued, 2000u);
    // The water fell through the breach and covers the cave floor around it: a fall lands at level 1,
    // so the floor's diamond reaches six cells out.
    EXPECT_EQ(fixture.world.GetBlock({7, kGround - 12, 7}).GetItemId(), ItemId::Flowing_Water);
    EXPECT_EQ(Count(fixture.world, ItemId::Flowing_Water, kGround - 12, kGround - 12), 85);
    EXPECT_EQ(Count(fixture.world, ItemId::Flowing_Water, kGround - 3, kGround - 1), 14 * 14 * 3)
        << "the lake keeps its sources";
}

}  // namespace
}  // namespace SimulationStressCases
}  // namespace vm::test
