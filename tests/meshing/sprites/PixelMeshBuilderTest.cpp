/*
 * Checks the meshes that PixelMeshBuilder makes from tiny sprites at the Low, Medium and High
 * qualities, and what PMBComponent hands on to a renderer. Picture turns rows of text into an
 * image, a PixelSprite points at that image and picks a rectangle of it, and Build reduces the
 * resulting mesh to its two counts. The image has to stay alive while a sprite is built, because
 * the sprite is given only its address. The last test goes through a scene object instead and
 * looks at the mesh and material that arrive in its MeshRenderer.
 */
#include "meshing/sprites/PixelMeshBuilder.h"

#include "engine/render/Material.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Shader.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "meshing/sprites/PMBComponent.h"

#include "engine/render/Image.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include <string>
#include <vector>

namespace vm::PMB {
namespace {

/// An image from rows of text, top row first: '#' opaque, anything else transparent.
engine::Image Picture(const std::vector<std::string>& rows, int width = 0, int height = 0) {
    // The given size is a minimum: {"#"} with 16 and 16 makes a 16 by 16 image, and a smaller size
    // crops nothing. The width is taken from the first row alone, so a longer row further down
    // would be written outside the image unless `width` covers it.
    const int h = std::max<int>(height, int(rows.size()));
    const int w = std::max<int>(width, int(rows.empty() ? 0 : rows[0].size()));
    engine::Image image(w, h);
    // Text runs downwards and image rows upwards, so row r lands at y = rows.size() - 1 - r. In
    // {"##", "#."} the full row is y 1 and the half row y 0. Extra height is added above the
    // drawing, which keeps its last row at y 0.
    for (int r = 0; r < int(rows.size()); ++r)
        for (int x = 0; x < int(rows[r].size()); ++x)
            if (rows[r][x] == '#') image.At(x, int(rows.size()) - 1 - r) = engine::Color32{200, 100, 50, 255};
    return image;
}

struct Counts {
    std::size_t vertices, triangles;
};

// A negative w or h stands for the whole image; a 0 is passed on as a real size.
Counts Build(MeshQuality quality, const engine::Image& image, float w = -1, float h = -1) {
    PixelSprite sprite{&image, 0, 0, w < 0 ? float(image.width) : w, h < 0 ? float(image.height) : h, "test"};
    PixelMeshBuilder builder(quality);
    // The result is used without a null check, so this helper suits only a quality that has a
    // builder. A picture without opaque pixels still gives a mesh, with both counts 0.
    auto mesh = builder.BuildMesh(&sprite, {1, 1, 1}, true, true);
    return {mesh->VertexCount(), mesh->Indices(0).size() / 3};
}

TEST(PixelMesh, EachQualityBuildsTheSlabsOfItsOwnSize) {
    const engine::Image empty = Picture({"..", ".."});
    const engine::Image one = Picture({"#"});
    const engine::Image square = Picture({"##", "##"});
    const engine::Image ell = Picture({"##", "#."});
    const engine::Image ring = Picture({"###", "#.#", "###"});
    // A lone box has 8 vertices and 6 faces of 2 triangles, hence {8, 12}. Low gives the square
    // twice that, while Medium and High merge it into one box. The ell's 20 triangles add up as 6
    // outline sides (12) and 2 rectangles on the front and the back (8); the ring's 32 as 8 sides,
    // the hole's included (16), and 4 rectangles on both faces (16).
    const struct {
        const char* name;
        const engine::Image& image;
        MeshQuality quality;
        Counts expected;
    } cases[] = {
        {"empty", empty, MeshQuality::Low, {0, 0}},       {"empty", empty, MeshQuality::High, {0, 0}},
        {"one", one, MeshQuality::Low, {8, 12}},          {"one", one, MeshQuality::Medium, {8, 12}},
        {"one", one, MeshQuality::High, {8, 12}},         {"square", square, MeshQuality::Low, {16, 24}},
        {"square", square, MeshQuality::Medium, {8, 12}}, {"square", square, MeshQuality::High, {8, 12}},
        {"ell", ell, MeshQuality::High, {14, 20}},        {"ring", ring, MeshQuality::High, {24, 32}},
    };
    for (const auto& c : cases) {
        const Counts got = Build(c.quality, c.image);
        EXPECT_EQ(got.vertices, c.expected.vertices) << c.name << " quality " << int(c.quality);
        EXPECT_EQ(got.triangles, c.expected.triangles) << c.name << " quality " << int(c.quality);
    }
}

TEST(PixelMesh, OnePixelSpansOnePixelAndItsTexture) {
    const engine::Image image = Picture({"#"}, 16, 16);
    PixelSprite sprite{&image, 0, 0, 1, 1, "dot"};
    for (MeshQuality q : {MeshQuality::Low, MeshQuality::Medium, MeshQuality::High}) {
        auto mesh = PixelMeshBuilder(q).BuildMesh(&sprite, {1, 1, 1}, true, false);
        // This must stop the test on failure: with no vertices the loop over the positions would
        // pass without checking anything.
        ASSERT_EQ(mesh->VertexCount(), 8u);
        for (const glm::vec3& v : mesh->Positions()) {
            EXPECT_TRUE(v.x == 0 || v.x == 1);
            EXPECT_TRUE(v.y == 0 || v.y == 1);
            EXPECT_TRUE(v.z == -0.5f || v.z == 0.5f);
        }
        // Every corner reads just inside the pixel, never on its border with the empty ones around.
        for (const glm::vec2& uv : mesh->Uvs()) {
            EXPECT_GT(uv.x, 0);
            EXPECT_LT(uv.x, 1.0f / 16);
            EXPECT_GT(uv.y, 0);
            EXPECT_LT(uv.y, 1.0f / 16);
            // The inset is less than a twentieth of a pixel: one pixel is 0.0625 wide here, so a
            // coordinate lies below 0.003125 or above 0.059375. A larger inset would visibly trim
            // the pixel's colour at its edges.
            EXPECT_TRUE(std::fabs(uv.x) < 0.05f / 16 || std::fabs(uv.x - 1.0f / 16) < 0.05f / 16);
            EXPECT_TRUE(std::fabs(uv.y) < 0.05f / 16 || std::fabs(uv.y - 1.0f / 16) < 0.05f / 16);
        }
        EXPECT_EQ(mesh->Normals().size(), 8u);
    }
}

// Two equal rows merge at this quality, as the square above shows; rows of different length stay
// apart, and the count then depends on which faces between them are left out.
TEST(PixelMesh, MediumClosesARowOnlyWhereItsNeighbourRowIsOpen) {
    // Upper row x 0..1 and lower row x 0..2: two boxes; the upper without a bottom (10 triangles),
    // the lower with a top, because the pixel above its right end is empty (12).
    EXPECT_EQ(Build(MeshQuality::Medium, Picture({"##.", "###"})).triangles, 22u);
}

TEST(PixelMesh, TheRectangleNeverReadsPastTheTexture) {
    const engine::Image image = Picture({"##", "##"});
    // The rectangle covers x 1 to 4 and y 0 to 2 of a 2 by 2 image, so only the column at x 1 has
    // pixels to build from.
    PixelSprite sprite{&image, 1, 0, 4, 3, "wide"};
    for (MeshQuality q : {MeshQuality::Low, MeshQuality::Medium, MeshQuality::High}) {
        auto mesh = PixelMeshBuilder(q).BuildMesh(&sprite, {1, 1, 1}, true, true);
        EXPECT_GT(mesh->VertexCount(), 0u);
    }
    // No sprite gives no mesh at all, unlike an empty picture, which gives a mesh without
    // vertices. Callers have to tell the two apart.
    EXPECT_EQ(PixelMeshBuilder(MeshQuality::High).BuildMesh(nullptr, {1, 1, 1}, true, true), nullptr);
    // A quality outside the three has no builder and builds nothing.
    PixelMeshBuilder unknown(static_cast<MeshQuality>(3));
    EXPECT_EQ(unknown.BuildMesh(&sprite, {1, 1, 1}, true, true), nullptr);
    // The same corner value is handled in two ways: the coordinates throw, while the normal below
    // comes back as a zero vector.
    EXPECT_THROW(
        LowPMB::GetVertCoordinates({0, 0}, static_cast<BasePMB::Corner>(1), BasePMB::Side::Front, {1, 1, 1}),
        std::out_of_range);
    EXPECT_EQ(BasePMB::GetNormal(static_cast<BasePMB::Corner>(1), BasePMB::Side::Back), glm::vec3(0, 0, 0));
    EXPECT_EQ(BasePMB::Int2({3, 4}).ToString(), "(3,4)");
}

TEST(PixelMesh, OneBuilderBuildsIndependentMeshes) {
    PixelMeshBuilder builder(MeshQuality::High);
    const engine::Image a = Picture({"###"}), b = Picture({"#"});
    PixelSprite sa{&a, 0, 0, 3, 1, "a"}, sb{&b, 0, 0, 1, 1, "b"};
    // The result is dropped on purpose; only the builder's state afterwards matters. Anything left
    // over from this row would push the next count above the 8 vertices of a single box.
    builder.BuildMesh(&sa, {1, 1, 1}, true, true);
    EXPECT_EQ(builder.BuildMesh(&sb, {1, 1, 1}, true, true)->VertexCount(), 8u);
}

TEST(PixelMeshComponent, GivesItsRendererTheNamedMeshAndTheMaterialItsSettingsChoose) {
    const engine::Image one = Picture({"#"});
    // Declared before the stage and so destroyed after it, because a renderer on the stage is
    // created with this scene.
    engine::RenderScene scene;
    engine::Stage stage;
    engine::SceneObject& bare = stage.CreateObject("Bare");
    auto& lone = bare.AddComponent<PMBComponent>();
    lone.Sprite = PixelSprite{&one, 0, 0, 1, 1, "gem"};
    lone.GenerateMesh();  // no renderer: nothing to give the mesh to, and no failure

    engine::SceneObject& object = stage.CreateObject("Gem");
    auto& renderer = object.AddComponent<engine::MeshRenderer>(scene);
    auto& component = object.AddComponent<PMBComponent>();
    component.GenerateMesh();  // no sprite yet
    EXPECT_EQ(renderer.Drawable().GetMesh(), nullptr);

    component.Sprite = PixelSprite{&one, 0, 0, 1, 1, "gem"};
    const engine::Shader* unlit = engine::Shader::Find("Unlit");
    const engine::Shader* other = engine::Shader::Find("UnlitColor");
    // Uses the shader that is not the fallback, so a material that was passed over shows up as the
    // wrong shader.
    auto given = engine::Material::Create(other);
    // With an automatic material, the unlit switch beats the component's own shader, and a missing
    // shader falls back to unlit. Without one, the given material is used whatever the switch
    // says, and a missing material again ends in unlit.
    const struct {
        const char* what;
        bool autoMaterial, useUnlit;
        const engine::Shader* shader;
        std::shared_ptr<engine::Material> material;
        const engine::Shader* expected;
    } cases[] = {
        {"auto, unlit", true, true, other, nullptr, unlit},
        {"auto, own shader", true, false, other, nullptr, other},
        {"auto, no shader", true, false, nullptr, nullptr, unlit},
        {"given material", false, true, nullptr, given, other},
        {"no material given", false, true, nullptr, nullptr, unlit},
    };
    // The same component is generated again for each case, so all four settings are written each
    // time; one left out would carry over from the case before.
    for (const auto& c : cases) {
        component.UseAutoMaterial = c.autoMaterial;
        component.UseUnlit = c.useUnlit;
        component.Shader = c.shader;
        component.Material = c.material;
        component.GenerateMesh();
        ASSERT_NE(renderer.Drawable().GetMesh(), nullptr) << c.what;
        EXPECT_EQ(renderer.Drawable().GetMesh()->Name(), "mesh_gem") << c.what;
        EXPECT_EQ(renderer.Drawable().GetMesh()->VertexCount(), 8u) << c.what;
        ASSERT_NE(renderer.Drawable().GetMaterial(0), nullptr) << c.what;
        EXPECT_EQ(renderer.Drawable().GetMaterial(0)->GetShader(), c.expected) << c.what;
        // Compares the pointers, not just the shaders: the renderer must hold the given material
        // itself and not a copy.
        if (c.material) {
            EXPECT_EQ(renderer.Drawable().GetMaterial(0), c.material) << c.what;
        }
    }
}

}  // namespace
}  // namespace vm::PMB
