/*
 * Checks that sign text colour follows the light value, from a fifth of full chalk at 0 to all of
 * it at 255.
 */
#include "gameplay/tileentities/SignGO.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(SignViewTest, SignTextDimsWithTheLightAroundItAndNeverOutshinesItsChalk) {
    const glm::vec3 full = SignGO::TextColour(255);
    EXPECT_NEAR(full.r, 0.96f, 1e-5f);
    EXPECT_NEAR(full.g, 0.92f, 1e-5f);
    EXPECT_NEAR(full.b, 0.84f, 1e-5f);
    EXPECT_NEAR(SignGO::TextColour(0).r, 0.2f * 0.96f, 1e-5f);
    // Every light between gives a colour between, brighter with more light.
    float last = 0;
    // 255 is 17 steps of 15, so the last pass reaches full light, where equality is allowed.
    for (int light = 0; light <= 255; light += 15) {
        const glm::vec3 chalk = SignGO::TextColour(static_cast<std::uint8_t>(light));
        EXPECT_GT(chalk.r, last) << light;
        EXPECT_LE(chalk.r, full.r) << light;
        last = chalk.r;
    }
}

}  // namespace
}  // namespace vm
