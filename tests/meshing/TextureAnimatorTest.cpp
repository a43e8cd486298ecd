/*
 * Ticks an animator over three materials and checks the offsets and scales it leaves on them: fire
 * follows the tick number, water and lava follow the time argument.
 */
#include "meshing/TextureAnimator.h"

#include "engine/render/Material.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(TextureAnimator, FireShowsOneOfNineFramesATickAndLiquidsScrollWithTime) {
    auto water = engine::Material::Create(nullptr), fire = engine::Material::Create(nullptr);
    auto lava = engine::Material::Create(nullptr);
    TextureAnimator animator(water, fire, lava);
    // Four frames make a row: tick 3 gives x 3 * 0.25, tick 8 starts the third row at y 0.75 - 2 *
    // 0.25, and tick 9 wraps round to the first frame.
    const struct {
        std::uint64_t tick;
        glm::vec2 offset;
    } frames[] = {{0, {0, 0.75f}}, {3, {0.75f, 0.75f}}, {8, {0, 0.25f}}, {9, {0, 0.75f}}};
    for (const auto& f : frames) {
        animator.OnTick(f.tick, 10.0);
        EXPECT_EQ(fire->TextureOffset(), f.offset) << f.tick;
        EXPECT_EQ(fire->TextureScale(), glm::vec2(1, 0.25f));
    }
    EXPECT_FLOAT_EQ(water->TextureOffset().x, 1.5f);
    EXPECT_EQ(lava->TextureOffset(), water->TextureOffset());
    EXPECT_EQ(water->TextureScale(), glm::vec2(1, 1));
}

}  // namespace
}  // namespace vm
