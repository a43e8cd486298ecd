/*
 * Checks how a camera position and a dimension turn into the two flags for being in water and in
 * the lower world. Each test builds a small world and asks the static function directly, with no
 * manager made.
 */
#include "environment/sky/EnvironmentManager.h"

#include "world/WorldFixture.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

BlockData Water(int height = 15) {
    return BlockData(ItemId::Flowing_Water, 0, static_cast<std::uint8_t>(height));
}

TEST(CameraStateTest, TheCameraIsInWaterBelowTheSurfaceOfItsCell) {
    // Water from y 60 to 62; the top cell half full, its surface at 62.0.
    test::WorldFixture fixture([](int, int y, int) {
        if (y < 60) return test::Stone();
        if (y < 62) return Water();
        if (y == 62) return Water(7);
        return BlockData();
    });
    const World& world = fixture.world;
    EXPECT_TRUE(EnvironmentManager::CameraState(world, {3, 60.9f, 3}, DimensionType::Upper)._isInWater);
    // Cells are centred on whole heights, so the one at 62 spans 61.5 to 62.5. This point lies in
    // it below the surface at 62.0, and 62.2 lies in the same cell above it.
    EXPECT_TRUE(EnvironmentManager::CameraState(world, {3, 61.9f, 3}, DimensionType::Upper)._isInWater);
    EXPECT_FALSE(EnvironmentManager::CameraState(world, {3, 62.2f, 3}, DimensionType::Upper)._isInWater);
    EXPECT_FALSE(EnvironmentManager::CameraState(world, {3, 70, 3}, DimensionType::Upper)._isInWater);
    EXPECT_FALSE(EnvironmentManager::CameraState(world, {3, 70, 3}, DimensionType::Upper)._isInNether);
}

TEST(CameraStateTest, TheLowerWorldStaysTheLowerWorldAboveItsTopAndWhereNothingIsLoaded) {
    test::WorldFixture fixture([](int, int y, int) { return y < 40 ? test::Stone() : BlockData(); }, 0);
    // The one chunk of the lower world; x 70 falls inside it, while x 700 has no chunk at all.
    Chunk& lower = fixture.world.TakeChunk(Chunk2i(64, 0, DimensionType::Nether));
    lower.SetIsBiomeInited(true);
    ASSERT_TRUE(fixture.world.Register(lower));
    const World& world = fixture.world;
    EXPECT_TRUE(EnvironmentManager::CameraState(world, {70, 60, 5}, DimensionType::Nether)._isInNether);
    EXPECT_TRUE(EnvironmentManager::CameraState(world, {70, 127, 5}, DimensionType::Nether)._isInNether);
    EXPECT_TRUE(EnvironmentManager::CameraState(world, {700, 60, 5}, DimensionType::Nether)._isInNether);
    // The same height as above gives the other answer, so the dimension passed in decides.
    EXPECT_FALSE(EnvironmentManager::CameraState(world, {5, 127, 5}, DimensionType::Upper)._isInNether);
}

}  // namespace
}  // namespace vm
