#pragma once

#include "core/math/Vector3i.h"

namespace engine {
class Camera;
struct Image;
}  // namespace engine

namespace vm {

/// How the pictures of the built-in blueprints are taken: a square, orthographic three-quarter view from
/// the south-west and above, framing the whole box, so that they all read the same way in the list.
namespace BlueprintPicture {

/// The side of a picture in pixels, as a captured blueprint's, and the JPEG quality it is stored at.
inline constexpr int kSide = 512;
inline constexpr int kJpegQuality = 95;

/// Turns and sizes `camera` (orthographic, square) so that the world box of cells from `corner` to
/// `corner + size - 1`, with `margin` cells of room around it, fills its view. Cells are centred on
/// their whole-number positions.
void FrameBox(engine::Camera& camera, const Vector3i& corner, const Vector3i& size, float margin = 0.5f);

/// The picture halved in each direction, each pixel the mean of four: a picture drawn at twice the size
/// loses its stair-stepped edges this way.
engine::Image HalfSize(const engine::Image& image);

}  // namespace BlueprintPicture

}  // namespace vm
