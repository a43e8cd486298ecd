#include "meshing/chunklets/GroundShadow.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Runs half a second of frames with the owner held still.
float Settle(Shadow& shadow, float rise, int floor) {
    for (int frame = 0; frame < 30; ++frame) shadow.UpdateCore(rise, floor, kFrame);
    return shadow.Size();
}

TEST(ShadowTest, TheBlobIsFullOnTheFloorShrinksAsItsOwnerRisesAndIsGoneFromFiveSixthsUp) {
    struct Case {
        float rise;
        float size;
    } cases[] = {
        {0, 1.2f}, {0.5f, 0.48f}, {0.8f, 0.048f}, {5.0f / 6.0f + 0.001f, 0}, {1.5f, 0}, {-0.3f, 1.2f},
    };
    for (const Case& c : cases) {
        Shadow shadow(1.2f);
        EXPECT_NEAR(Settle(shadow, c.rise, 10), c.size, 1e-3f) << c.rise;
    }
}

TEST(ShadowTest, TheSizeCatchesUpOverATenthOfASecondAndGrowsInAgainOnlyAfterADrop) {
    Shadow shadow(1.2f);
    // A new owner's blob grows in rather than appearing at full size.
    const float first = shadow.UpdateCore(0, 10, kFrame);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.2f);
    EXPECT_NEAR(Settle(shadow, 0, 10), 1.2f, 1e-3f);

    // Stepping up onto a higher floor keeps it; a jump shrinks it smoothly, never past the target.
    shadow.UpdateCore(0, 11, kFrame);
    EXPECT_NEAR(shadow.Size(), 1.2f, 1e-3f);
    const float rising = shadow.UpdateCore(0.5f, 11, kFrame);
    EXPECT_LT(rising, 1.2f);
    EXPECT_GT(rising, 0.48f);
    EXPECT_NEAR(Settle(shadow, 0.5f, 11), 0.48f, 1e-3f);

    // Down onto a lower floor: from nothing again, as at the start.
    EXPECT_NEAR(shadow.UpdateCore(0, 8, kFrame), first, 1e-5f);
    EXPECT_NEAR(Settle(shadow, 0, 8), 1.2f, 1e-3f);

    shadow.Reset();
    EXPECT_EQ(shadow.Size(), 0.0f);
    EXPECT_NEAR(shadow.UpdateCore(0, 3, kFrame), first, 1e-5f);
}

TEST(ShadowTest, TheClassSwitchPicksTheSmallOrLargeSizeOfEveryShadowOnceReapplied) {
    Shadow creature;
    creature.SetScale(0.9f, 1.5f);
    Shadow item(0.5f);
    EXPECT_EQ(creature.Scale(), 1.5f);

    Shadow::UseMin = true;
    EXPECT_EQ(creature.Scale(), 1.5f);  // nothing moves until the sizes are applied again
    Shadow::ReaaplyScales();
    EXPECT_EQ(creature.Scale(), 0.9f);
    EXPECT_EQ(item.Scale(), 0.5f);
    EXPECT_NEAR(Settle(creature, 0, 10), 0.9f, 1e-3f);
    creature.SetScale(0.6f, 1.2f);
    EXPECT_EQ(creature.Scale(), 0.6f);

    Shadow::UseMin = false;
    Shadow::ReaaplyScales();
    EXPECT_EQ(creature.Scale(), 1.2f);
}

}  // namespace
}  // namespace vm
