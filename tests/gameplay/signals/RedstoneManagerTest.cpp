#include "gameplay/signals/RedstoneManager.h"

#include "../tileentities/TileEntityTestSupport.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

const BlockData kTorch(ItemId::Torch, 0);
const BlockData kLeaves(ItemId::Leaves, 0);

/// Feeds the manager block changes as the world would report them.
struct Network {
    test::TileWorld w;
    RedstoneManager manager{&w.tiles};
    std::int64_t tick = 0;

    void Change(const Vector3i& p, const BlockData& oldCell, const BlockData& newCell) {
        manager.OnBlockChanged(w.fixture.At(p.x, p.z), {p}, {oldCell}, {newCell});
    }
    void Place(const Vector3i& p, const BlockData& cell) { Change(p, BlockDatas::AirBlock, cell); }
    /// One even game tick: one signal tick.
    void SignalTick() {
        tick += 2;
        manager.OnTick(tick);
    }
    int Level(const Vector3i& p) const {
        const RedstoneComponent* c = manager.At(p);
        return c ? c->PowerLevel() : -1;
    }
};

constexpr int y = test::kGround + 1;

TEST(RedstoneManagerTest, ATorchPowersARowOfLeavesOneLevelLessEachAndNothingAboveOrBelow) {
    Network n;
    n.Place({0, y, 0}, kTorch);
    for (int x = 1; x <= 15; ++x) n.Place({x, y, 0}, kLeaves);
    n.Place({0, y + 1, 0}, kLeaves);  // above the torch: never connected
    n.SignalTick();
    EXPECT_EQ(n.Level({0, y, 0}), 15);
    for (int x = 1; x <= 14; ++x) EXPECT_EQ(n.Level({x, y, 0}), 15 - x) << x;
    EXPECT_EQ(n.Level({15, y, 0}), 0);
    EXPECT_EQ(n.Level({0, y + 1, 0}), 0);

    // Two torches feeding one carrier: the larger level less one.
    n.Place({20, y, 0}, kTorch);
    n.Place({21, y, 0}, kLeaves);
    n.Place({22, y, 0}, kLeaves);
    n.Place({23, y, 0}, kLeaves);
    n.Place({24, y, 0}, kTorch);
    n.SignalTick();
    EXPECT_EQ(n.Level({22, y, 0}), 13);
    EXPECT_EQ(n.Level({23, y, 0}), 14);
}

TEST(RedstoneManagerTest, ADoorBesideAPoweredLeafOpensAndClosesWhenTheTorchGoes) {
    Network n;
    const Vector3i door{3, y, 1};
    ASSERT_TRUE(n.w.tiles.GetDoorManager().BuildDoor(ItemId::Wooden_door, door, Direction::South));
    ASSERT_TRUE(n.w.tiles.GetDoorManager().RegisterEntity(door));
    auto entity = n.w.tiles.GetDoor(door);
    ASSERT_TRUE(entity && entity->IsClosed());

    n.Place({0, y, 0}, kTorch);
    for (int x = 1; x <= 4; ++x) n.Place({x, y, 0}, kLeaves);
    n.Place(door, n.w.Cell(door));
    // An odd game tick runs nothing.
    n.manager.OnTick(1);
    EXPECT_TRUE(entity->IsClosed());
    n.SignalTick();
    EXPECT_EQ(n.Level({3, y, 0}), 12);
    EXPECT_EQ(n.Level(door), 11);
    EXPECT_FALSE(entity->IsClosed());

    // Opening rewrites the door's variant: that only wakes its component.
    const std::size_t count = n.manager.Count();
    n.Change(door, BlockData(ItemId::Wooden_door, 0), BlockData(ItemId::Wooden_door, 4));
    EXPECT_EQ(n.manager.Count(), count);

    // Breaking the torch counts the row down to 0 within one signal tick, and the door closes.
    n.Change({0, y, 0}, kTorch, BlockDatas::AirBlock);
    n.SignalTick();
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(n.Level({x, y, 0}), 0) << x;
    EXPECT_TRUE(entity->IsClosed());
    // Nothing is left behind that the next ticks could reach.
    n.SignalTick();
    n.SignalTick();
}

TEST(RedstoneManagerTest, TorchTurnedToLeavesSwapsItsComponentAndOnlyLowerDoorHalvesTakePart) {
    Network n;
    n.Place({0, y, 0}, kTorch);
    n.Place({1, y, 0}, kLeaves);
    n.SignalTick();
    EXPECT_EQ(n.Level({1, y, 0}), 14);
    n.Change({0, y, 0}, kTorch, kLeaves);
    n.SignalTick();
    EXPECT_EQ(n.Level({0, y, 0}), 0);
    EXPECT_EQ(n.Level({1, y, 0}), 0);
    EXPECT_EQ(n.manager.Count(), 2u);

    EXPECT_TRUE(RedstoneManager::IsRedstoneComponent(BlockData(ItemId::Wooden_door, 0)));
    EXPECT_FALSE(RedstoneManager::IsRedstoneComponent(BlockData(ItemId::Wooden_door, 1)));
    EXPECT_FALSE(RedstoneManager::IsRedstoneComponent(BlockData(ItemId::Iron_Door, 0)));
    EXPECT_EQ(RedstoneManager::GetBlockPower(kTorch), 15);
    EXPECT_EQ(RedstoneManager::GetBlockPower(kLeaves), 0);
}

}  // namespace
}  // namespace vm
