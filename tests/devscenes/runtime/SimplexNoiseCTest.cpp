#include "devscenes/runtime/SimplexNoiseC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace vm::dev {
namespace {

TEST(SimplexNoiseCTest, TheNativeNoiseStaysInItsRangeRepeatsAndChangesSmoothly) {
    std::set<int> buckets;
    for (int i = 0; i < 2000; ++i) {
        const float x = i * 0.173f, y = i * 0.071f - 20, z = i * 0.029f;
        const float v = SimplexNoiseC::Raw3D(x, y, z);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        EXPECT_EQ(v, SimplexNoiseC::Raw3D(x, y, z));
        // A small step moves the value a little.
        EXPECT_LT(std::fabs(SimplexNoiseC::Raw3D(x + 0.001f, y, z) - v), 0.05f);
        buckets.insert(static_cast<int>(std::floor(v * 4)));
    }
    EXPECT_GE(buckets.size(), 6u);                   // it spreads over the range, not a constant
    EXPECT_EQ(SimplexNoiseC::Raw3D(0, 0, 0), 0.0f);  // every corner of the origin's cell is zero there
}

}  // namespace
}  // namespace vm::dev
