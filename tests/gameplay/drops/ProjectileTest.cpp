/*
 * Checks the arithmetic behind thrown items: turning a view pitch into a launch elevation, aiming
 * at a point, the number of hatch attempts for a roll, and the columns searched for creatures
 * around a cell. Each test calls static functions with plain values, so no world or entity is
 * built and the tests share no state.
 */
#include "gameplay/drops/BaseProjectile.h"
#include "gameplay/drops/Projectiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vm {
namespace {

// Pitches up to 90 are negated and larger ones are taken from 360: 330 gives 30, while 90.5 gives
// 269.5 and not -90.5.
TEST(ProjectileTest, AViewsPitchGivesTheLaunchElevation) {
    const struct {
        float pitch, elevation;
    } cases[] = {{330, 30}, {30, -30}, {90, -90}, {90.5f, 269.5f}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BaseProjectile::ElevationOfPitch(c.pitch), c.elevation) << c.pitch;
}

TEST(ProjectileTest, AnAimedShotTakesTheFlatterArcOrNoneOutOfReach) {
    const auto near = BaseProjectile::AimAt(15, {0, 0, 0}, {20, 0, 0});
    ASSERT_TRUE(near);
    // With a pull of 9.8, sin 2a = 9.8 * 20 / 225 = 0.871, so a is 30.3 or 59.7 and the lower one
    // is taken. At distance 30 the sine would be 1.31, which no angle has.
    EXPECT_NEAR(near->Elevation, 30.3f, 0.2f);
    EXPECT_NEAR(near->Direction.x, std::cos(near->Elevation * 3.14159265f / 180), 1e-4f);
    EXPECT_FALSE(BaseProjectile::AimAt(15, {0, 0, 0}, {30, 0, 0}));
    // Straight above or below the target there is no horizontal distance to divide by.
    const auto up = BaseProjectile::AimAt(15, {0, 0, 0}, {0, 5, 0});
    ASSERT_TRUE(up);
    EXPECT_FLOAT_EQ(up->Elevation, 90.0f);
    EXPECT_TRUE(std::isfinite(up->Direction.y));
    const auto down = BaseProjectile::AimAt(15, {0, 5, 0}, {0, 0, 0});
    ASSERT_TRUE(down);
    EXPECT_FLOAT_EQ(down->Elevation, -90.0f);
}

TEST(ProjectileTest, AnEggTriesToHatchFourTimesOnceOrNotAtAll) {
    // Both limits are inclusive: 0.025 still gives 4 and 0.125 still gives 1.
    EXPECT_EQ(Egg::HatchAttempts(0.0f), 4);
    EXPECT_EQ(Egg::HatchAttempts(0.025f), 4);
    EXPECT_EQ(Egg::HatchAttempts(0.0250001f), 1);
    EXPECT_EQ(Egg::HatchAttempts(0.125f), 1);
    EXPECT_EQ(Egg::HatchAttempts(0.1250001f), 0);
    EXPECT_EQ(Egg::HatchAttempts(0.99f), 0);
}

// Columns are 16 wide and named by their lowest corner, rounded down and not toward zero: x -17
// belongs to -32, and being at its edge it adds -16.
TEST(ProjectileTest, ACellMeetsTheCreaturesOfItsColumnAndOfTheColumnsABodyReachesOverFrom) {
    auto sorted = [](std::vector<Vector2i> corners) {
        std::sort(corners.begin(), corners.end(),
                  [](const Vector2i& a, const Vector2i& b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
        return corners;
    };
    const struct {
        Vector3i cell;
        std::vector<Vector2i> columns;
    } cases[] = {
        // Inside a column, the corner (0, 0) column included, only that column.
        {{8, 64, 8}, {{0, 0}}},
        {{40, 64, 24}, {{32, 16}}},
        // Near an edge or a corner, the neighbours over it too.
        {{1, 64, 8}, {{-16, 0}, {0, 0}}},
        {{15, 64, 14}, {{0, 0}, {0, 16}, {16, 0}, {16, 16}}},
        {{-17, 64, -1}, {{-32, -16}, {-32, 0}, {-16, -16}, {-16, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sorted(BaseProjectile::CreatureColumns(c.cell)), sorted(c.columns))
            << c.cell.x << "," << c.cell.z;
}

}  // namespace
}  // namespace vm
