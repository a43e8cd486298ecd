/*
 * Checks the geometry and image rules that rendering relies on, using small cases whose results
 * can be worked out by hand. Camera tests turn world points into pixels and pixels into rays, then
 * cull boxes with a frustum built from the same camera. The mesh test ties the order of triangle
 * corners to the direction of normals, and the image test sends pixels through PNG and back.
 */
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float slack = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, slack);
    EXPECT_NEAR(a.y, b.y, slack);
    EXPECT_NEAR(a.z, b.z, slack);
}

TEST(Camera, ScreenPointsAndRaysAgreeInTheLeftHandedFrame) {
    RenderScene scene;
    Camera camera(scene);
    // Yaw 90 degrees looks along +x (east); pixels count from the bottom left.
    camera.SetPose({1, 2, 3}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    glm::vec2 size(1280, 800);
    auto ray = camera.ScreenPointToRay(size * 0.5f, size);
    ExpectNear(ray.direction, {1, 0, 0});
    glm::vec3 ahead = camera.WorldToScreenPoint({11, 2, 3}, size);
    EXPECT_NEAR(ahead.x, 640, 0.01f);
    EXPECT_NEAR(ahead.y, 400, 0.01f);
    // Depth is the distance ahead of the camera in world units: 11 - 1 = 10.
    EXPECT_NEAR(ahead.z, 10, 1e-3f);
    // Up on the screen is up in the world; right on the screen is south (-z) when looking east.
    EXPECT_GT(camera.WorldToScreenPoint({11, 4, 3}, size).y, 400);
    EXPECT_GT(camera.WorldToScreenPoint({11, 2, 1}, size).x, 640);
    EXPECT_LT(camera.WorldToScreenPoint({-9, 2, 3}, size).z, 0);  // behind
    auto corner = camera.ScreenPointToRay({1280, 800}, size);
    EXPECT_GT(corner.direction.y, 0);
    EXPECT_LT(corner.direction.z, 0);
}

TEST(Camera, OrthographicSizeIsHalfTheViewHeightAndFrustumCullsByBox) {
    RenderScene scene;
    Camera camera(scene);
    camera.SetProjection(Projection::Orthographic);
    camera.SetOrthographicSize(2);
    camera.SetClipPlanes(0.1f, 50);
    glm::vec2 size(800, 400);
    // Size 2 puts the top edge at y = 2, which is pixel 400. The 2:1 screen makes the half width
    // 4, so x = 4 lands on pixel 800.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 2, 5}, size).y, 400, 0.01f);
    EXPECT_NEAR(camera.WorldToScreenPoint({4, 0, 5}, size).x, 800, 0.01f);  // twice as wide as high
    Frustum frustum(camera.ViewProjection(2));
    EXPECT_TRUE(frustum.Intersects(Bounds::FromCentreExtents({0, 0, 10}, glm::vec3(0.5f))));
    // This box spans x from 3.9 to 4.9 across the edge at 4. The next starts at 4.5 and is fully
    // outside, and the last starts at z = 59.5, past the far plane at 50.
    EXPECT_TRUE(frustum.Intersects(Bounds::FromCentreExtents({4.4f, 0, 10}, glm::vec3(0.5f))));  // straddles
    EXPECT_FALSE(frustum.Intersects(Bounds::FromCentreExtents({5, 0, 10}, glm::vec3(0.5f))));
    EXPECT_FALSE(frustum.Intersects(Bounds::FromCentreExtents({0, 0, 60}, glm::vec3(0.5f))));
    EXPECT_FALSE(frustum.Intersects(Bounds{}));  // an empty mesh is never drawn
}

TEST(Mesh, NormalsPointOutOfClockwiseFrontFacesAndBoundsFollowPositions) {
    Mesh mesh;
    // The top of a cell: clockwise seen from above.
    glm::vec3 p[] = {{-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}};
    std::uint32_t i[] = {0, 1, 2, 0, 2, 3};
    mesh.SetPositions(p);
    mesh.SetIndices(0, i);
    mesh.RecalculateNormals();
    // For corners 0, 1, 2 the edges are (0,0,1) and (1,0,1), whose cross product in that order is
    // (0,1,0), pointing up.
    for (auto n : mesh.Normals()) ExpectNear(n, {0, 1, 0});
    ExpectNear(mesh.LocalBounds().min, {-0.5f, 0.5f, -0.5f});
    Bounds moved =
        mesh.LocalBounds().Transformed(glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 0, 1)));
    // The turn maps (x, y) to (-y, x): the flat side at y = 0.5 moves to x = -0.5, and the old x
    // range becomes the y range.
    ExpectNear(moved.min, {-0.5f, -0.5f, -0.5f});
    ExpectNear(moved.max, {-0.5f, 0.5f, 0.5f});
    mesh.SetSubMeshCount(20);
    EXPECT_EQ(mesh.SubMeshCount(), Mesh::kMaxSubMeshes);
}

TEST(Image, PngKeepsRowZeroAtTheBottomAndDamagedBytesDecodeToNothing) {
    Image image(3, 2, {0, 0, 0, 255});
    image.At(0, 0) = {255, 0, 0, 255};
    // The two marked pixels sit in opposite corners, so a flipped or mirrored row would show. The
    // partial alpha also reveals any change to colour or transparency on the way.
    image.At(2, 1) = {0, 0, 255, 128};
    auto bytes = EncodePng(image);
    auto back = DecodeImage(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pixels, image.pixels);
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(DecodeImage(bytes).has_value());
    // A header that claims 100000 x 100000 pixels is refused before anything is allocated.
    auto huge = EncodePng(Image(1, 1));
    const std::uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
    // In a PNG the width starts at byte 16, after the 8-byte signature and the chunk's length and
    // type, and the height follows at 20. Both are stored highest byte first, so 0x000186A0 reads
    // as 100000.
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    EXPECT_FALSE(DecodeImage(huge).has_value());
    EXPECT_FALSE(DecodeImage({}).has_value());
}

}  // namespace
}  // namespace engine
