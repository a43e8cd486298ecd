#include "meshing/items/ToolModels.h"

#include "engine/platform/Paths.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <set>

namespace vm {
namespace {

TEST(ToolModels, EveryToolKindIsAModelAsLargeAsAnIconAndEachMaterialHasItsOwnPicture) {
    const ToolMeshes tools = LoadToolMeshes(engine::ExecutableDirectory() / "assets" / "models", nullptr);
    struct Kind {
        const char* name;
        const std::shared_ptr<engine::Mesh>& mesh;
    } kinds[] = {{"pickaxe", tools.Pickaxe},
                 {"shovel", tools.Showel},
                 {"axe", tools.Axe},
                 {"hoe", tools.Hoe},
                 {"sword", tools.Sword}};
    for (const Kind& kind : kinds) {
        ASSERT_TRUE(kind.mesh) << kind.name;
        const engine::Bounds& b = kind.mesh->LocalBounds();
        // Drawn at 2.5 times this on the ground: about half a block tall, flat, about its middle.
        const glm::vec3 size = b.max - b.min;
        EXPECT_GT(size.y, 0.15f) << kind.name;
        EXPECT_LE(size.y, 0.26f) << kind.name;
        EXPECT_LT(size.z, size.y / 3) << kind.name;
        EXPECT_LT(glm::length(b.Centre()), 1e-4f) << kind.name;
    }
    // The bow at its own size, its arrow left out (it lies across the string, 14 texels long).
    ASSERT_TRUE(tools.BowZornik);
    const engine::Bounds& bow = tools.BowZornik->LocalBounds();
    EXPECT_NEAR(bow.max.y - bow.min.y, 1.25f, 0.01f);
    EXPECT_LT(bow.max.z - bow.min.z, 0.3f);
    // The bow's animation comes with it; there is no older bow to carry.
    EXPECT_TRUE(tools.BowAnimatorZornik);
    EXPECT_FALSE(tools.Bow);
    EXPECT_FALSE(tools.BowAnimator);

    // Wood, stone, iron, diamond, gold and the bow's.
    ASSERT_EQ(tools.ToolMaterials.size(), 6u);
    std::set<const engine::Texture*> pictures;
    for (const auto& material : tools.ToolMaterials) {
        ASSERT_TRUE(material);
        ASSERT_TRUE(material->MainTexture());
        pictures.insert(material->MainTexture().get());
    }
    EXPECT_EQ(pictures.size(), 6u);
}

}  // namespace
}  // namespace vm
