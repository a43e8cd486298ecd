/*
 * Checks that rain puts out the fires the extinguish controller watches, as long as they still
 * burn and lie under open sky. RainWorld supplies the weather and the sky test as callbacks, Fire
 * both writes a fire and registers it, and Checks ticks the controller before letting the queued
 * change events through.
 */
#include <gtest/gtest.h>

#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "simulation/explosions/FireExtinguishController.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace RainOnFireCases {
namespace {

constexpr int kGround = 10;

struct RainWorld {
    WorldFixture fixture{[](int, int y, int) { return y < kGround ? Stone() : BlockDatas::AirBlock; }, 1};
    // A fixed seed, so each run draws the same numbers.
    RandomManager random{5};
    bool raining = true;
    FireExtinguishController rain{
        fixture.world, nullptr, random, [this] { return raining; },
        [this](const Vector3i& p) {
            if (!raining) return false;
            // Looks at the twenty cells above the fire, both ends included: y 11 to 30 for a fire
            // at y 10. A single cell that is not air counts as a roof.
            for (int y = p.y + 1; y <= p.y + 20; ++y)
                if (fixture.world.GetBlock({p.x, y, p.z}).GetItemId() != ItemId::Air) return false;
            return true;
        }};
    // Counts changed cells rather than events, since one event can carry several positions.
    int announced = 0;
    engine::Connection watch = fixture.world.BlockChanged.Subscribe(
        [this](Chunk&, const std::vector<Vector3i>& p, const std::vector<BlockData>&,
               const std::vector<BlockData>&) { announced += static_cast<int>(p.size()); });

    RainWorld() {
        fixture.threads.StarPool();
        rain.Init();
    }
    void Fire(int x, int z) {
        fixture.Write(x, kGround, z, BlockDatas::FireBlock);
        rain.AddFireToProcess({x, kGround, z});
    }
    void Checks(int count) {
        // The ticks are multiples of ten: Checks(60) passes 10, 20 and so on up to 600.
        for (int i = 1; i <= count; ++i) rain.OnTick(10 * i);
        fixture.threads.RunMainThreadQueue(0);
    }
    ItemId At(int x, int z) { return fixture.world.GetBlock({x, kGround, z}).GetItemId(); }
};

TEST(RainOnFireTest, RainPutsOutOpenFiresAndAnnouncesItButSparesRoofedOnes) {
    RainWorld w;
    w.Fire(2, 2);
    w.Fire(6, 6);
    w.fixture.Write(6, kGround + 20, 6, Stone());  // a roof at the twentieth cell above
    w.Checks(60);
    EXPECT_EQ(w.At(2, 2), ItemId::Air);
    EXPECT_EQ(w.At(6, 6), ItemId::Fire);
    // The two fires and the roof are written during setup, yet one change is expected: the fire
    // that went out. The roofed fire stays on the watch list.
    EXPECT_EQ(w.announced, 1);
    EXPECT_EQ(w.rain.WatchedCount(), 1u);
}

TEST(RainOnFireTest, AWatchedCellThatNoLongerBurnsKeepsWhatItHolds) {
    RainWorld w;
    w.Fire(3, 3);
    // The controller is not told, so it still has this cell on its list. It has to look at the
    // block before clearing it, or the planks would vanish.
    w.fixture.Write(3, kGround, 3, BlockData(ItemId::Wooden_Planks, 0));  // the fire went some other way
    w.Checks(60);
    EXPECT_EQ(w.At(3, 3), ItemId::Wooden_Planks);
}

TEST(RainOnFireTest, NothingGoesOutWithoutRain) {
    RainWorld w;
    // The controller asks through a callback, so setting the flag after it was built still takes
    // effect.
    w.raining = false;
    w.Fire(4, 4);
    w.Checks(60);
    EXPECT_EQ(w.At(4, 4), ItemId::Fire);
}

}  // namespace
}  // namespace RainOnFireCases
}  // namespace vm::test
