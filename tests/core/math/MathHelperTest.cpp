/*
 * Pins the rounding, floor, remainder and clamp rules at the values where C++ defaults differ:
 * halves, negative numbers, overflow and NaN. Floor, Mod and FloorDiv belong together, since all
 * round toward negative infinity, so cells left of zero are numbered like those to the right.
 */
#include "core/math/MathHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vm {
namespace {

TEST(MathHelperRounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float in;
        int out;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. A value too large for int
    // stops at the maximum instead of overflowing.
    constexpr Case kCases[] = {{2.5f, 2},    {3.5f, 4},   {-2.5f, -2}, {-3.5f, -4},
                               {0.5f, 0},    {-0.5f, 0},  {1.49f, 1},  {1.51f, 2},
                               {-1.51f, -2}, {-0.49f, 0}, {7.0f, 7},   {1e10f, 2147483647}};
    for (const auto& c : kCases) EXPECT_EQ(MathHelper::RoundToInt(c.in), c.out) << c.in;
    // NaN has no nearest number and gives the smallest int, a fixed result instead of an undefined
    // conversion.
    EXPECT_EQ(MathHelper::RoundToInt(std::numeric_limits<float>::quiet_NaN()),
              std::numeric_limits<int>::min());
}

TEST(MathHelperFloorAndMod, RoundTowardNegativeInfinity) {
    EXPECT_EQ(MathHelper::Floor(-0.5f), -1);
    EXPECT_EQ(MathHelper::Floor(-16.0f), -16);
    EXPECT_EQ(MathHelper::Floor(3.9f), 3);
    // The result does not fit in 32 bits, so this form must return a wider integer.
    EXPECT_EQ(MathHelper::Floor(-1e12), -1000000000000);
    // With a positive divisor the result is never negative, unlike the % operator: -1 gives 15,
    // and -17 gives -17 + 32 = 15.
    EXPECT_EQ(MathHelper::Mod(-1, 16), 15);
    EXPECT_EQ(MathHelper::Mod(-16, 16), 0);
    EXPECT_EQ(MathHelper::Mod(std::int64_t{-17}, 16), 15);
    EXPECT_FLOAT_EQ(MathHelper::Mod(-0.5f, 16), 15.5f);
    EXPECT_TRUE(std::isnan(MathHelper::Mod(1.0f, 0)));
    struct Div {
        int x, m, q;
    };
    // Plain division cuts toward zero and would give 0 for -1 / 16 and -1 for -17 / 16. A negative
    // divisor follows the same rule: 7 / -2 = -3.5 becomes -4.
    constexpr Div kDivisions[] = {{-1, 16, -1}, {-16, 16, -1}, {-17, 16, -2},
                                  {15, 16, 0},  {16, 16, 1},   {7, -2, -4}};
    for (const auto& d : kDivisions) EXPECT_EQ(MathHelper::FloorDiv(d.x, d.m), d.q) << d.x << "/" << d.m;
    EXPECT_EQ(MathHelper::FloorDiv(std::int64_t{-1}, std::int64_t{24000}), -1);
}

TEST(MathHelperClamp, RefusesAnEmptyRange) {
    // Bounds in the wrong order throw, while equal bounds are a valid range with one value.
    EXPECT_THROW(MathHelper::Clamp(5, 10, 0), std::invalid_argument);
    EXPECT_EQ(MathHelper::Clamp(5, 0, 0), 0);
    EXPECT_EQ(MathHelper::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(MathHelper::Clamp(9, 0, 3), 3);
    EXPECT_FLOAT_EQ(MathHelper::Pow(2, 10), 1024);
}

}  // namespace
}  // namespace vm
