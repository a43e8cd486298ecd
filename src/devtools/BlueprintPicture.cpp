/*
 * Aims an orthographic camera at a box of cells so that the whole box fits a square picture, and
 * shrinks a finished picture to half its size by averaging. The two functions share no state.
 */
#include "devtools/BlueprintPicture.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace vm::BlueprintPicture {

void FrameBox(engine::Camera& camera, const Vector3i& corner, const Vector3i& size, float margin) {
    // Cells reach half a block to each side of their whole-number position. With corner 0, size 3
    // and margin 0.5 the box runs from -1 to 3: the cells cover -0.5 to 2.5, plus the margin.
    const glm::vec3 low = glm::vec3(corner.x, corner.y, corner.z) - glm::vec3(0.5f + margin);
    const glm::vec3 high = glm::vec3(corner.x + size.x, corner.y + size.y, corner.z + size.z) -
                           glm::vec3(0.5f) + glm::vec3(margin);
    const glm::vec3 centre = (low + high) * 0.5f;
    // From the south-west, 30 degrees above the ground: the south front and the west side both show.
    const glm::vec3 forward = glm::normalize(glm::vec3(0.62f, -0.5f, 0.6f));
    const glm::quat rotation = engine::LookRotation(forward);
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0), up = rotation * glm::vec3(0, 1, 0);
    float halfWidth = 0, halfHeight = 0, depth = 0;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the low or high side of each axis, so i = 5 is high x, low
        // y, high z.
        const glm::vec3 p{(i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z};
        const glm::vec3 d = p - centre;
        halfWidth = std::max(halfWidth, std::abs(glm::dot(d, right)));
        halfHeight = std::max(halfHeight, std::abs(glm::dot(d, up)));
        depth = std::max(depth, std::abs(glm::dot(d, forward)));
    }
    // Puts the nearest corner 10 in front of the camera, beyond the near plane at 1. The farthest
    // is at 2 * depth + 10, with 10 to spare before the far plane.
    const float distance = depth + 10;
    camera.SetProjection(engine::Projection::Orthographic);
    camera.SetOrthographicSize(std::max(halfWidth, halfHeight));  // the picture is square
    camera.SetClipPlanes(1, distance + depth + 10);
    camera.SetPose(centre - forward * distance, rotation);
}

engine::Image HalfSize(const engine::Image& image) {
    // An odd last row or column is dropped: a width of 5 gives 2, and column 4 is not read.
    engine::Image half(image.width / 2, image.height / 2);
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const engine::Color32 c = image.At(2 * x + dx, 2 * y + dy);
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                }
            // Adding 2 rounds to the nearest value instead of down: a sum of 42 gives 11, not 10.
            // The largest sum, 1020, still gives 255.
            half.At(x, y) = {
                static_cast<std::uint8_t>((sum[0] + 2) / 4), static_cast<std::uint8_t>((sum[1] + 2) / 4),
                static_cast<std::uint8_t>((sum[2] + 2) / 4), static_cast<std::uint8_t>((sum[3] + 2) / 4)};
        }
    return half;
}

}  // namespace vm::BlueprintPicture
