/*
 * Grows wheat with bone meal many times from a fixed seed and checks the range of the growth, the
 * stop at ripe, and the refusals.
 */
#include "blocks/kinds/BoneMeal.h"

#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(BoneMealTest, WheatGrowsTwoToFiveStagesUpToRipe) {
    test::WorldFixture fixture([](int, int, int) { return BlockDatas::AirBlock; });
    RandomManager random = RandomManager::WithSeed(7);
    const Vector3i at(1, 30, 1);
    Chunk& chunk = fixture.At(1, 1);
    bool sawTwo = false, sawFive = false;
    for (int round = 0; round < 200; ++round) {
        // The crop is reset to stage 0 each round, so the stage read back is the growth of a
        // single call.
        chunk.SetBlock(at, BlockData(ItemId::Crops, 0), false);
        ASSERT_TRUE(BoneMeal::GrowCrops(fixture.world, at, random));
        const int stage = fixture.world.GetBlock(at).DecorId();
        ASSERT_GE(stage, 2);
        ASSERT_LE(stage, 5);
        sawTwo |= stage == 2;
        sawFive |= stage == 5;
    }
    // Both ends must turn up, or a narrower range would pass too.
    EXPECT_TRUE(sawTwo && sawFive);
    chunk.SetBlock(at, BlockData(ItemId::Crops, 6), false);
    ASSERT_TRUE(BoneMeal::GrowCrops(fixture.world, at, random));
    // From stage 6 even the smallest growth of 2 would reach 8, so the result is held at 7.
    EXPECT_EQ(fixture.world.GetBlock(at).DecorId(), 7);
    EXPECT_FALSE(BoneMeal::GrowCrops(fixture.world, at, random));  // ripe
    chunk.SetBlock(at, BlockDatas::AirBlock, false);
    EXPECT_FALSE(BoneMeal::GrowCrops(fixture.world, at, random));  // no crop
}

}  // namespace
}  // namespace vm
