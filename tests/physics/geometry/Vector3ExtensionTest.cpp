/*
 * Checks the vector helpers with hand-worked values: comparison within a tolerance, mirroring on
 * x, squared distance, and the point where a segment crosses an axis plane.
 */
#include "physics/geometry/Vector3Extension.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using namespace Vector3Extension;

TEST(Vector3ExtensionTest, ComparesWithinAStrictToleranceOnEveryAxis) {
    EXPECT_TRUE(EqualTo({1, 2, 3}, {1.05f, 1.95f, 3.09f}));
    EXPECT_FALSE(EqualTo({0, 0, 0}, {0, 0.1f, 0}));  // exactly the tolerance apart
    // A difference of -0.2 must fail as well, so the size of the gap counts and not its sign.
    EXPECT_FALSE(EqualTo({0, 0, 0}, {0, 0, -0.2f}));
    EXPECT_TRUE(EqualToByPrecision({0, 0, 0}, {0.4f, -0.4f, 0.4f}, 0.5f));
    EXPECT_FALSE(EqualToByPrecision({0, 0, 0}, {0.4f, -0.6f, 0.4f}, 0.5f));
    EXPECT_EQ(InvertXCoord({2, -3, 4}), glm::vec3(-2, -3, 4));
    // The differences are 1, 2 and -2, giving 1 + 4 + 4 = 9 with no square root taken.
    EXPECT_FLOAT_EQ(SquareDistanceTo({1, 1, 1}, {2, 3, -1}), 9.0f);
}

TEST(Vector3ExtensionTest, FindsWhereASegmentCrossesAnAxisPlane) {
    const glm::vec3 a(0, 0, 0), b(4, 8, -2);
    // Axis 0, 1 or 2 selects x, y or z. The plane x = 1 lies a quarter along the segment, giving
    // (1, 2, -0.5). Planes through either end still count as crossings; x = 5 and x = -0.5 lie
    // beyond the ends and give no point.
    struct Case {
        int axis;
        float value;
        std::optional<glm::vec3> point;
    } cases[] = {
        {0, 1, glm::vec3(1, 2, -0.5f)},
        {1, 2, glm::vec3(1, 2, -0.5f)},
        {2, -1, glm::vec3(2, 4, -1)},
        {0, 0, a},
        {1, 8, b},
        {0, 5, std::nullopt},
        {0, -0.5f, std::nullopt},
        {2, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = c.axis == 0   ? GetIntermediateWithXValue(a, b, c.value)
                         : c.axis == 1 ? GetIntermediateWithYValue(a, b, c.value)
                                       : GetIntermediateWithZValue(a, b, c.value);
        // Past this check both points are present or both absent, so testing got alone also covers
        // the expected point.
        ASSERT_EQ(got.has_value(), c.point.has_value()) << c.axis << " " << c.value;
        if (got) {
            EXPECT_TRUE(EqualToByPrecision(*got, *c.point, 1e-5f)) << c.axis << " " << c.value;
        }
    }
    // Ends closer than about 0.0003 along the axis count as parallel, even with the plane between them.
    EXPECT_FALSE(GetIntermediateWithXValue({0, 0, 0}, {0.0003f, 1, 0}, 0.0001f));
    EXPECT_TRUE(GetIntermediateWithXValue({0, 0, 0}, {0.001f, 1, 0}, 0.0005f));
}

}  // namespace
}  // namespace vm
