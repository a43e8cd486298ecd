/*
 * Feeds one cake to a hungry player bite by bite, checking after each Eat both the player's hunger
 * and the cell left in the world. The same stats run through the whole test, so the order of the
 * steps matters.
 */
#include "blocks/kinds/BlockCake.h"

#include "blocks/BlockDatas.h"
#include "blocks/BlockSet.h"
#include "players/model/PlayerStats.h"
#include "world/BlockHelper.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(BlockCakeTest, EachBiteGivesTwoHungerAndTheSeventhTakesTheCake) {
    const Vector3i at(2, 20, 3);
    test::WorldFixture fixture([&](int x, int y, int z) {
        return Vector3i(x, y, z) == at ? BlockDatas::CakeBlock : BlockDatas::AirBlock;
    });
    // Hunger starts at 2, so seven bites of 2 end at 16 and no bite is refused for a full player.
    PlayerStats stats(false, 20, 2, 0, 20);
    const auto& cake = static_cast<const BlockCake&>(BlockSet::GetBlock(ItemId::Cake_Block, 0));
    // No tool harvests it, the hand included.
    EXPECT_TRUE(cake.HarvestTools().Empty());
    for (int bite = 1; bite <= 6; ++bite) {
        ASSERT_TRUE(cake.Eat(fixture.world, at, stats, false));
        EXPECT_EQ(stats.Hunger(), 2 + 2 * bite);
        const BlockData cell = fixture.world.GetBlock(at);
        EXPECT_EQ(cell.GetItemId(), ItemId::Cake_Block);
        // The decor value counts the bites taken, 1 to 6; the seventh bite replaces the cell with
        // air.
        EXPECT_EQ(cell.DecorId(), bite);
        EXPECT_EQ(cell.FaceDirection(), Direction::East);
    }
    ASSERT_TRUE(cake.Eat(fixture.world, at, stats, false));
    EXPECT_EQ(stats.Hunger(), 16);
    EXPECT_EQ(fixture.world.GetBlock(at).GetItemId(), ItemId::Air);
    EXPECT_FALSE(cake.Eat(fixture.world, at, stats, false));  // nothing left to eat

    // A full player and a creative one leave the cake alone.
    const Vector3i other(5, 20, 5);
    fixture.At(5, 5).SetBlock(BlockHelper::WorldToBlockArrayPos(other), BlockDatas::CakeBlock, false);
    PlayerStats full;
    EXPECT_FALSE(cake.Eat(fixture.world, other, full, false));
    // These stats stand at 16 after seven bites, so the last argument is what refuses this bite.
    EXPECT_FALSE(cake.Eat(fixture.world, other, stats, true));
    EXPECT_EQ(fixture.world.GetBlock(other).DecorId(), 0);
}

}  // namespace
}  // namespace vm
