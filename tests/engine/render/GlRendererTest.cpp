/*
 * Draws small scenes through the GL renderer and checks the pixels read back, along with the
 * renderer's counters. Each test first makes a GlTestContext and leaves through
 * VELLMARK_REQUIRE_GL when it holds no renderer, so that check has to come before Get() is
 * dereferenced. Most tests then attach a Renderable with a Wall mesh and a Plain material to a
 * Scene, let Centre draw a frame and fetch the middle pixel, and compare it through ExpectNear.
 * Renderables and extra cameras are built from the scene they belong to, so they are declared
 * after it and go away before it.
 */
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/GlTestContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderable.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/WorldText.h"
#include "engine/render/text/FontLibrary.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

using testing::GlTestContext;

// A square in the plane z = `depth`, wide enough to fill a 90-degree view from the origin; wound
// clockwise as the camera sees it unless `flipped`.
std::shared_ptr<Mesh> Wall(float depth, Color32 color, bool flipped = false) {
    auto mesh = std::make_shared<Mesh>("wall");
    // The corners run lower left, upper left, upper right, lower right. At 90 degrees the view
    // reaches as far sideways as it is deep, so a half-size of 20 fills a square view up to depth
    // 20. A wall at depth 40 covers just the middle, which is enough for Centre.
    glm::vec3 p[] = {{-20, -20, depth}, {-20, 20, depth}, {20, 20, depth}, {20, -20, depth}};
    glm::vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Color32 c[] = {color, color, color, color};
    mesh->SetPositions(p);
    mesh->SetUvs(uv);
    mesh->SetColors(c);
    // Both lists cut the square along the diagonal from 0 to 2. Swapping the last two indices of
    // each triangle reverses the winding, while positions, UVs and colours stay as they are.
    std::uint32_t cw[] = {0, 1, 2, 0, 2, 3};
    std::uint32_t ccw[] = {0, 2, 1, 0, 3, 2};
    mesh->SetIndices(0, flipped ? std::span<const std::uint32_t>(ccw) : std::span<const std::uint32_t>(cw));
    return mesh;
}

// The single white texel leaves vertex colours as they are, so a test can expect the wall's own
// colour on the screen. Each call makes a new material, so changing one does not affect walls made
// with another.
std::shared_ptr<Material> Plain(const char* shader = "Unlit") {
    return Material::Create(Shader::Find(shader),
                            Texture::Create("white", Image(1, 1, {255, 255, 255, 255})));
}

// The camera is constructed from `scene`, so `scene` must stay declared first. The opaque black
// background makes a pixel that nothing covered read as 0, 0, 0.
struct Scene {
    RenderScene scene;
    Camera camera{scene};
    Scene() {
        camera.SetFieldOfView(90);
        camera.SetBackground({0, 0, 0, 1});
    }
};

// Draws one whole frame without an interface, so the counters can be checked right after it. For a
// 64 x 64 view it returns pixel (32, 32). A failed read is recorded as a test failure and gives a
// default colour instead of dereferencing an empty optional.
Color32 Centre(Renderer& renderer, const RenderScene& scene, glm::ivec2 size) {
    renderer.RenderFrame(scene, size, nullptr);
    auto image = renderer.ReadScreen();
    EXPECT_TRUE(image.has_value());
    return image ? image->At(size.x / 2, size.y / 2) : Color32{};
}

// Alpha is not compared. The slack absorbs rounding between 8-bit and floating-point colour: 255 x
// 0.5 is 127.5, which may come back as 127 or 128.
void ExpectNear(Color32 actual, Color32 expected, int slack = 2) {
    EXPECT_NEAR(actual.r, expected.r, slack);
    EXPECT_NEAR(actual.g, expected.g, slack);
    EXPECT_NEAR(actual.b, expected.b, slack);
}

TEST(GlRenderer, ScreenStartsBlackWhenNoCameraClearsIt) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    RenderScene scene;  // the menu: no camera, only the interface
    gl.Get()->RenderFrame(scene, gl.Size(), nullptr);
    auto image = gl.Get()->ReadScreen();
    ASSERT_TRUE(image.has_value());
    // The comparison is exact and takes in alpha, so one pixel left uncleared anywhere fails the
    // test.
    for (auto c : image->pixels) ASSERT_EQ(c, (Color32{0, 0, 0, 255}));
}

TEST(GlRenderer, BlockShaderLightsTexelsByTheBrighterOfBlockAndScaledSkyLight) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    struct Case {
        std::uint8_t block, sky;
        float skyLevel;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {64, 255, 0.5f, 128},   // sky wins: 255 x 0.5
        {200, 255, 0.5f, 200},  // a torch beats the night sky
        {0, 255, 1.0f, 255},
        {0, 255, 0.0f, 0},
    };
    for (const Case& c : cases) {
        Scene s;
        s.scene.Globals().SetFloat("_GlobalSkyLight", c.skyLevel);
        Renderable wall(s.scene);
        // Block light travels in the green channel of the vertex colour and sky light in the blue
        // one. In the first case green gives 64 and blue gives 255 x 0.5, so the pixel is grey at
        // about 128 in all three channels.
        wall.SetMesh(Wall(5, {255, c.block, c.sky, 255}));
        wall.SetMaterials(Plain("Block"));
        ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {c.expected, c.expected, c.expected, 255});
    }
}

TEST(GlRenderer, CullsBackFacesWoundAntiClockwiseUnlessCullingIsOff) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    Scene s;
    Renderable wall(s.scene);
    wall.SetMesh(Wall(5, {255, 0, 0, 255}, /*flipped=*/true));
    auto material = Plain();
    wall.SetMaterials(material);
    ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {0, 0, 0, 255});
    // The wall shares this material, so the change shows in the next frame without setting the
    // material again. The black pixel before it was the background seen through the culled wall.
    material->SetCull(CullMode::Off);
    ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {255, 0, 0, 255});
}

TEST(GlRenderer, SkipsRenderablesOutsideTheViewOrOffTheCamerasLayers) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    Scene s;
    Renderable behind(s.scene), hand(s.scene), front(s.scene);
    behind.SetMesh(Wall(-5, {255, 0, 0, 255}));
    hand.SetMesh(Wall(3, {0, 0, 255, 255}));
    hand.SetLayer(29);
    front.SetMesh(Wall(5, {0, 255, 0, 255}));
    auto material = Plain();
    for (Renderable* r : {&behind, &hand, &front}) r->SetMaterials(material);
    // The hand stands at 3, in front of the green wall at 5, so it would cover the centre if the
    // mask let layer 29 through.
    s.camera.SetCullingMask(kAllLayers & ~LayerBit(29));
    ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {0, 255, 0, 255});
    // Only the wall behind the camera counts as culled. The hand is turned away by its layer and
    // does not enter this counter, which leaves one draw call for the front wall.
    EXPECT_EQ(gl.Get()->Stats().culled, 1);
    EXPECT_EQ(gl.Get()->Stats().drawCalls, 1);
}

TEST(GlRenderer, SecondCameraClearingDepthDrawsOverTheFirstWithoutErasingIt) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    Scene s;
    Camera handCamera(s.scene);
    handCamera.SetDepth(1);
    handCamera.SetFieldOfView(90);
    handCamera.SetCullingMask(LayerBit(29));
    // Clearing depth alone forgets how near the first camera's wall was but keeps its colours.
    // Without that, the red wall at 2 would hide the blue one at 8.
    handCamera.SetClear(ClearMode::DepthOnly);
    s.camera.SetCullingMask(LayerBit(0));
    Renderable world(s.scene), hand(s.scene);
    world.SetMesh(Wall(2, {255, 0, 0, 255}));  // nearer than the hand, yet the hand shows
    hand.SetMesh(Wall(8, {0, 0, 255, 255}));
    hand.SetLayer(29);
    hand.SetMaterials(Plain());
    world.SetMaterials(Plain());
    ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {0, 0, 255, 255});
    // With the hand off, the second camera still runs but has nothing to draw. Red at the centre
    // then proves that its clear left the first camera's picture in place.
    hand.SetEnabled(false);
    ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {255, 0, 0, 255});
}

TEST(GlRenderer, CameraDrawsIntoARenderTargetThatCanBeReadBack) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    Scene s;
    auto target = Texture::CreateRenderTarget("preview", 32, 16);
    s.camera.SetTarget(target);
    // This only asks for a drawing: the target has nothing to read until RenderFrame runs, and
    // after that frame the camera is found disabled.
    s.camera.RenderOnce();
    EXPECT_FALSE(gl.Get()->ReadTarget(*target).has_value());
    Renderable wall(s.scene);
    wall.SetMesh(Wall(5, {10, 200, 30, 255}));
    wall.SetMaterials(Plain());
    gl.Get()->RenderFrame(s.scene, gl.Size(), nullptr);
    EXPECT_FALSE(s.camera.Enabled());
    auto image = gl.Get()->ReadTarget(*target);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 16);
    ExpectNear(image->At(5, 5), {10, 200, 30, 255});

    // Drawn at once outside the frame: a camera off, whose target shows a new colour, and none at all
    // for a camera that draws to the screen.
    wall.SetMesh(Wall(5, {200, 20, 40, 255}));
    // RenderCamera draws even though the camera was disabled by its single rendering, and the
    // target is up to date as soon as the call returns.
    gl.Get()->RenderCamera(s.scene, s.camera);
    image = gl.Get()->ReadTarget(*target);
    ASSERT_TRUE(image.has_value());
    ExpectNear(image->At(5, 5), {200, 20, 40, 255});
    Camera screen(s.scene);
    const int drawn = gl.Get()->Stats().cameras;
    gl.Get()->RenderCamera(s.scene, screen);
    EXPECT_EQ(gl.Get()->Stats().cameras, drawn);
}

TEST(GlRenderer, AnInterfaceCoveringTheScreenLeavesOutTheScreenCamerasButNotRenderTargets) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    Scene s;
    Camera preview(s.scene);
    auto target = Texture::CreateRenderTarget("preview", 16, 16);
    preview.SetTarget(target);
    preview.SetFieldOfView(90);
    preview.SetBackground({0, 0, 0, 1});
    Renderable wall(s.scene);
    wall.SetMesh(Wall(5, {200, 40, 10, 255}));
    wall.SetMaterials(Plain());
    DrawList2D cover;
    // The list holds nothing to draw, so it is the flag alone that keeps the screen camera out.
    // Had that camera run, the wall's colour would stand at the centre instead of black.
    cover.hidesScene = true;
    gl.Get()->RenderFrame(s.scene, gl.Size(), &cover);
    auto screen = gl.Get()->ReadScreen();
    ASSERT_TRUE(screen.has_value());
    ExpectNear(screen->At(gl.Size().x / 2, gl.Size().y / 2), {0, 0, 0, 255});
    auto drawn = gl.Get()->ReadTarget(*target);
    ASSERT_TRUE(drawn.has_value());
    ExpectNear(drawn->At(8, 8), {200, 40, 10, 255});
    cover.hidesScene = false;
    ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {200, 40, 10, 255});
}

TEST(GlRenderer, TextureRowZeroIsTheBottomAndCutoutLeavesHoles) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    Scene s;
    Image pixels(1, 2);
    pixels.At(0, 0) = {255, 0, 0, 255};  // bottom: opaque red
    // The green is there to be noticed: if the cutout failed to drop this transparent texel, the
    // upper part of the screen would turn green instead of showing the black background.
    pixels.At(0, 1) = {0, 255, 0, 0};    // top: a hole
    auto material = Material::Create(Shader::Find("Unlit"), Texture::Create("two", pixels));
    material->SetBlend(BlendMode::Cutout);
    Renderable wall(s.scene);
    wall.SetMesh(Wall(5, {255, 255, 255, 255}));
    wall.SetMaterials(material);
    gl.Get()->RenderFrame(s.scene, gl.Size(), nullptr);
    auto image = gl.Get()->ReadScreen();
    ASSERT_TRUE(image.has_value());
    // At depth 5 the view spans 10 of the wall's 40 units, so v runs from 0.375 to 0.625 and the
    // two texels meet at mid-screen. Row 4 samples v at about 0.39, in the bottom texel, and row
    // 60 at about 0.61, in the top one. Row 0 of the image read back is therefore the bottom as
    // well.
    ExpectNear(image->At(32, 4), {255, 0, 0, 255});
    ExpectNear(image->At(32, 60), {0, 0, 0, 255});
}

TEST(GlRenderer, NewColoursAloneReachTheScreen) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    Scene s;
    auto mesh = Wall(5, {255, 0, 0, 255});
    Renderable wall(s.scene);
    wall.SetMesh(mesh);
    wall.SetMaterials(Plain());
    ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {255, 0, 0, 255});
    // The version is taken after the first draw, when the mesh has already been on the screen. New
    // colours leave it alone, so the renderer cannot rely on it to learn that colours have
    // changed.
    auto version = mesh->Version();
    Color32 blue[] = {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    mesh->SetColors(blue);
    EXPECT_EQ(mesh->Version(), version);  // geometry stays uploaded
    ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {0, 0, 255, 255});
}

TEST(GlRenderer, FarGeometryFadesIntoTheFogColour) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    Scene s;
    auto& globals = s.scene.Globals();
    globals.fogEnabled = true;
    globals.fogColor = {0, 0, 1, 1};
    // A wall at 40 lies beyond the fog's end at 20, so no red is left in it. Anything nearer than
    // the start at 10 keeps its own colour.
    globals.fogStart = 10;
    globals.fogEnd = 20;
    Renderable wall(s.scene);
    wall.SetMesh(Wall(40, {255, 0, 0, 255}));
    wall.SetMaterials(Plain());
    ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {0, 0, 255, 255});
    wall.SetMatrix(glm::translate(glm::mat4(1), {0, 0, -35}));  // now 5 away: no fog
    ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {255, 0, 0, 255});
}

TEST(GlRenderer, SubMeshPointingPastItsVerticesIsSkippedAndTheRestDrawn) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    Scene s;
    auto mesh = Wall(5, {0, 255, 0, 255});
    // The wall has four vertices, 0 to 3, so index 99 points outside them. The sub-mesh holding it
    // is left out whole and is not counted as a draw call, while sub-mesh 0 is drawn as usual.
    std::uint32_t bad[] = {0, 1, 99};
    mesh->SetIndices(1, bad);
    Renderable wall(s.scene);
    wall.SetMesh(mesh);
    wall.SetMaterials(Plain());
    ExpectNear(Centre(*gl.Get(), s.scene, gl.Size()), {0, 255, 0, 255});
    EXPECT_EQ(gl.Get()->Stats().drawCalls, 1);
}

TEST(GlRenderer, TintOverrideReplacesTheSharedMaterialColourForOneDraw) {
    GlTestContext gl;
    VELLMARK_REQUIRE_GL(gl);
    Scene s;
    auto material = Plain("Item");
    material->SetColor({1, 1, 1, 1.0f / 255});
    Renderable item(s.scene);
    item.SetMesh(Wall(5, {255, 255, 255, 255}));
    item.SetMaterials(material);
    item.SetTintOverride(Color{0.5f, 0.5f, 0.5f, 1.0f / 255});
    Color32 c = Centre(*gl.Get(), s.scene, gl.Size());
    // The accepted range is about 69 to 129. The black background falls below it, and the
    // material's own white, which would give about 199, lies above it.
    EXPECT_NEAR(c.r, 0.5 * 255 * 0.78, 30);  // tint alpha ignored, the item still shows
    // The override stays with the renderable. The material keeps its colour for whatever else uses
    // it.
    EXPECT_EQ(material->GetColor().r, 1.0f);
}

TEST(GlRenderer, WorldTextAndBlobShadowBlendOverTheScene) {
    GlTestContext gl(128, 64);
    VELLMARK_REQUIRE_GL(gl);
    Scene s;
    WorldFonts fonts;
    WorldText sign(s.scene, fonts.Fonts());
    TextStyle style;
    style.size = 40;
    style.color = {255, 255, 0, 255};
    sign.SetStyle(style);
    sign.SetBoxSize({200, 100});
    sign.SetText("МИР");
    // Scaling applies before the move, so the sign stays 3 units away while its 200 x 100 box
    // shrinks to 8 x 4 units.
    sign.SetMatrix(glm::translate(glm::mat4(1), {0, 0, 3}) * glm::scale(glm::mat4(1), glm::vec3(0.04f)));
    sign.Refresh();
    Renderable shadow(s.scene);
    shadow.SetMesh(BlobShadowMesh());
    shadow.SetMaterials(BlobShadowMaterial());
    shadow.SetMatrix(glm::translate(glm::mat4(1), {0, -1, 3}) * glm::scale(glm::mat4(1), glm::vec3(2)));
    // White lets both effects show: the shadow can only darken it, and yellow letters differ from
    // it by their missing blue.
    s.camera.SetBackground({1, 1, 1, 1});
    gl.Get()->RenderFrame(s.scene, gl.Size(), nullptr);
    auto image = gl.Get()->ReadScreen();
    ASSERT_TRUE(image.has_value());
    int yellow = 0, dark = 0;
    for (auto c : image->pixels) {
        // Each comparison adds 0 or 1. Plain white passes neither, and a pixel counted as yellow
        // cannot count as dark, because its red and green are above 200 but a dark one needs all
        // three below 220 and the letters keep red and green full.
        yellow += c.r > 200 && c.g > 200 && c.b < 60;
        dark += c.r < 220 && c.g < 220 && c.b < 220;
    }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(dark, 20);
    // The three letters share one draw call, and the shadow takes the other.
    EXPECT_EQ(gl.Get()->Stats().drawCalls, 2);
}

}  // namespace
}  // namespace engine
