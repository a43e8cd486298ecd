/*
 * Checks which kind of mesh and material ItemMeshBuilder picks for an item: a small block model, a
 * shared tool model, an extruded icon or nothing. The fixture supplies stand-alone tool meshes and
 * a plain two-icon atlas, so results can be told apart by pointer and mesh type. The last test
 * runs the same path on the game's real item textures, which must lie beside the executable.
 */
#include "meshing/items/ItemMeshBuilder.h"

#include "core/sprites/SpriteManager.h"
#include "engine/platform/Paths.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

struct Items : ::testing::Test {
    // Declared before the builder because the icon callback hands out pointers to it; members are
    // destroyed in reverse order, so the atlas outlives the builder.
    engine::Image icons{32, 16, engine::Color32{90, 60, 30, 255}};
    ToolMeshes tools;
    std::unique_ptr<ItemMeshBuilder> builder;

    Items() {
        tools.Pickaxe = std::make_shared<engine::Mesh>("pickaxe");
        tools.Sword = std::make_shared<engine::Mesh>("sword");
        tools.BowZornik = std::make_shared<engine::Mesh>("bow");
        for (int i = 0; i < 6; ++i) tools.ToolMaterials.push_back(engine::Material::Create(nullptr));
        // The callback stands in for the sprite lookup. Stick has no icon, to exercise the empty
        // case, and each sprite is named after its item id, which keeps the builder's per-name
        // cache entries apart.
        builder = std::make_unique<ItemMeshBuilder>(tools, nullptr, [this](ItemId id, std::uint8_t) {
            if (id == ItemId::Stick) return std::optional<PixelSprite>();
            // Every other item shows the left or right half of the atlas, by id parity.
            const float x = static_cast<int>(id) % 2 == 0 ? 0.0f : 16.0f;
            return std::optional<PixelSprite>(
                PixelSprite{&icons, x, 0, 16, 16, std::to_string(static_cast<int>(id)), nullptr});
        });
    }
    // HeightCode 15 is a full block. Code 7 fills (7 + 1) / 16 = half of it, so a model that
    // starts at y -0.5 ends at 0.
    static ItemMeshRequest Block(ItemId id, std::uint8_t height = 15) {
        ItemMeshRequest r;
        r.Id = id;
        r.IsBlock = true;
        r.HeightCode = height;
        return r;
    }
};

glm::vec3 Min(const engine::Mesh& m) {
    return m.LocalBounds().min;
}
glm::vec3 Max(const engine::Mesh& m) {
    return m.LocalBounds().max;
}

// Block results carry no material and no vertex colours, so whoever draws them must cope with a
// null Material. A pane goes the other way: its request is marked as a block, yet GetMesh answers
// with a sprite, and only the static GetBlockMesh gives its model.
TEST_F(Items, BlockItemsAreSmallBlockModelsWithoutMaterial) {
    const ItemMeshRequest stone = Block(ItemId::Stone);
    const ItemMesh cube = builder->GetMesh(&stone);
    EXPECT_EQ(cube.meshType, MeshType::Block);
    EXPECT_EQ(cube.Material, nullptr);
    ASSERT_EQ(cube.Mesh->VertexCount(), 24u);
    EXPECT_TRUE(cube.Mesh->Colors().empty());
    EXPECT_EQ(Min(*cube.Mesh), glm::vec3(-0.5f));
    EXPECT_EQ(Max(*cube.Mesh), glm::vec3(0.5f));
    const ItemMeshRequest half = Block(ItemId::Stone, 7);
    EXPECT_FLOAT_EQ(Max(*builder->GetMesh(&half).Mesh).y, 0.0f);

    const ItemMeshRequest fence = Block(ItemId::Oak_Fence);
    const ItemMesh posts = builder->GetMesh(&fence);
    EXPECT_EQ(posts.Mesh->VertexCount(), 6u * 24);  // two posts, two rails each way between them
    EXPECT_NEAR(Min(*posts.Mesh).z, -0.2f, 1e-4f);
    EXPECT_NEAR(Max(*posts.Mesh).z, 1.2f, 1e-4f);
    // A pane's model is one west-east span (hand and ground show panes as their icon).
    const auto span = ItemMeshBuilder::GetBlockMesh(BlockData(ItemId::Glass_Pane, 0));
    EXPECT_NEAR(Min(*span).x, -0.5f, 1e-4f);
    EXPECT_NEAR(Max(*span).z, 0.05f, 1e-4f);
    const ItemMeshRequest pane = Block(ItemId::Glass_Pane);
    EXPECT_EQ(builder->GetMesh(&pane).meshType, MeshType::Sprite);
}

// The frame variant differs from GetMesh for the fence, which is a block model there and an icon
// here. Stone shows that ordinary cubes keep their block model in a frame.
TEST_F(Items, FramesShowFencesAndToolsAsTheirIcons) {
    const ItemMeshRequest fence = Block(ItemId::Oak_Fence);
    EXPECT_EQ(builder->GetMeshForItemFrame(&fence).meshType, MeshType::Sprite);
    ItemMeshRequest hoe;
    hoe.Id = ItemId::Diamond_Hoe;
    hoe.Tool = ToolType::Hoe;
    EXPECT_EQ(builder->GetMeshForItemFrame(&hoe).meshType, MeshType::Sprite);
    const ItemMeshRequest stone = Block(ItemId::Stone);
    EXPECT_EQ(builder->GetMeshForItemFrame(&stone).meshType, MeshType::Block);
}

// Meshes and materials are compared by pointer, so the builder must hand out the shared objects
// and not copies. The material's place in ToolMaterials follows from the item material: Stone
// takes entry 1 and Golden entry 4. Shears are a tool without a model of their own and fall back
// to the icon.
TEST_F(Items, ToolsAndWeaponsTakeTheSceneModelAndTheirMaterial) {
    ItemMeshRequest pick;
    pick.Id = ItemId::Stone_Pickaxe;
    pick.Tool = ToolType::Pickaxe;
    pick.ToolMaterial = ItemMaterial::Stone;
    const ItemMesh p = builder->GetMesh(&pick);
    EXPECT_EQ(p.meshType, MeshType::Tool);
    EXPECT_EQ(p.Mesh, tools.Pickaxe);
    EXPECT_EQ(p.Material, tools.ToolMaterials[1]);
    ItemMeshRequest sword;
    sword.Id = ItemId::Golden_Sword;
    sword.Weapon = WeaponType::Sword;
    sword.WeaponMaterial = ItemMaterial::Golden;
    EXPECT_EQ(builder->GetMesh(&sword).Material, tools.ToolMaterials[4]);
    ItemMeshRequest bow;
    bow.Id = ItemId::Bow;
    bow.Weapon = WeaponType::Bow;
    bow.WeaponMaterial = ItemMaterial::Bow;
    EXPECT_EQ(builder->GetMesh(&bow).Mesh, tools.BowZornik);
    ItemMeshRequest shears;
    shears.Id = ItemId::Shears;
    shears.Tool = ToolType::Shears;
    EXPECT_EQ(builder->GetMesh(&shears).meshType, MeshType::Sprite);
}

TEST_F(Items, IconsExtrudeOncePerNameAndMissingIconsGiveNothing) {
    ItemMeshRequest apple;
    apple.Id = ItemId::Apple;
    const ItemMesh first = builder->GetMesh(&apple);
    ASSERT_EQ(first.meshType, MeshType::Sprite);
    EXPECT_EQ(first.Material->GetColor(), engine::Color(0, 1, 1, 1));
    EXPECT_GT(first.Mesh->VertexCount(), 0u);
    // This sprite has the same name as the apple's icon, so the cached mesh and material must come
    // back instead of a second extrusion.
    const ItemMesh again = builder->GetSpriteMesh(
        PixelSprite{&icons, 0, 0, 16, 16, std::to_string(static_cast<int>(ItemId::Apple)), nullptr},
        {1, 1, 1});
    EXPECT_EQ(again.Mesh, first.Mesh);
    EXPECT_EQ(again.Material, first.Material);
    // The builder was given no shader: the first material filled the slot, and every later one shares it.
    ItemMeshRequest bread;
    bread.Id = ItemId::Bread;
    const ItemMesh other = builder->GetMesh(&bread);
    ASSERT_EQ(other.meshType, MeshType::Sprite);
    EXPECT_NE(first.Material->GetShader(), nullptr);
    EXPECT_EQ(other.Material->GetShader(), first.Material->GetShader());
    // GenerateMaterial takes the slot by reference and fills it when it is null, so the pointer
    // can be compared after the call with the shader the builder's own materials use.
    const engine::Shader* slot = nullptr;
    const PixelSprite plain{&icons, 0, 0, 16, 16, "plain", nullptr};
    EXPECT_EQ(ItemMeshBuilder::GenerateMaterial(plain, slot)->GetShader(), slot);
    EXPECT_EQ(slot, first.Material->GetShader());
    ItemMeshRequest stick;
    stick.Id = ItemId::Stick;
    const ItemMesh none = builder->GetMesh(&stick);
    EXPECT_EQ(none.meshType, MeshType::None);
    EXPECT_EQ(none.Mesh, nullptr);
    EXPECT_EQ(builder->GetMesh(nullptr).meshType, MeshType::None);
}

TEST(ItemIcons, TheGamesItemAtlasExtrudesIntoClosedSlabs) {
    SpriteManager sprites(engine::ExecutableDirectory() / "assets" / "textures");
    // Stops here when no icons were loaded, before the lookups below depend on them.
    ASSERT_GT(sprites.ItemIconCount(), 0u);
    ItemMeshBuilder builder(ToolMeshes{}, nullptr, ItemMeshBuilder::IconsFrom(sprites));
    ItemMeshRequest apple;
    apple.Id = ItemId::Apple;
    const ItemMesh mesh = builder.GetMesh(&apple);
    ASSERT_EQ(mesh.meshType, MeshType::Sprite);
    // A front and a back quad alone would make 8 vertices, so more than that means the slab has
    // side walls too.
    EXPECT_GT(mesh.Mesh->VertexCount(), 8u);
    // Centred on the item's origin, a little over a third of a block wide.
    const auto& b = mesh.Mesh->LocalBounds();
    EXPECT_LT(b.max.x - b.min.x, 0.4f);
    EXPECT_NEAR(b.max.z - b.min.z, ItemMeshBuilder::kItemScale.z, 1e-5f);
    // The material must point at the texture of the icon itself, not at a copy made for the item.
    EXPECT_EQ(mesh.Material->MainTexture(), sprites.GetItemIcon(ItemId::Apple, 0)->Texture);
}

}  // namespace
}  // namespace vm
