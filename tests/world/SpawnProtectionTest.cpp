/*
 * Checks which cells may change once a spawn is set, first in the Upper world and then in the
 * Nether.
 */
#include <gtest/gtest.h>

#include "world/WorldFixture.h"

namespace vm::test {
namespace {

TEST(SpawnProtectionTest, InAGameOfSeveralPlayersTheUpperWorldAroundTheSpawnStaysAsItIs) {
    WorldFixture w([](int, int y, int) { return y < 40 ? Stone() : BlockDatas::AirBlock; }, 1);
    EXPECT_TRUE(w.world.CanChangeBlock({0, 39, 0}));  // alone, everything may change
    w.world.SetProtectedSpawn([] { return Vector3i(4, 70, -3); });
    struct Case {
        Vector3i cell;
        bool may;
    };
    // Around the spawn at x 4, z -3 cells up to 6 away on either axis are refused at any height: x
    // 10 is refused and 11 allowed, x -2 refused and -3 allowed.
    const Case cases[] = {
        {{4, 39, -3}, false}, {{10, 0, -3}, false}, {{11, 39, -3}, true}, {{-2, 39, 3}, false},
        {{-3, 39, 3}, true},  {{4, 127, 3}, false}, {{4, 39, 4}, true},   {{4, 39, -10}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(w.world.CanChangeBlock(c.cell), c.may) << c.cell.ToString();
    // The lower world has no spawn to protect.
    Chunk& nether = w.world.TakeChunk(Chunk2i(64, 0, DimensionType::Nether));
    ASSERT_TRUE(w.world.Register(nether));
    w.world.SetProtectedSpawn([] { return Vector3i(70, 70, 4); });
    EXPECT_TRUE(w.world.CanChangeBlock({70, 39, 4}));
}

}  // namespace
}  // namespace vm::test
