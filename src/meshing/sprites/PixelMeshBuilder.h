#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Mesh;
class Texture;
struct Image;
}  // namespace engine

namespace vm {

/// A rectangle of a readable texture, in pixels from its bottom-left corner, named uniquely within
/// its set. The pixels must outlive the build; `GpuTexture` is the same picture for drawing.
struct PixelSprite {
    const engine::Image* Texture = nullptr;
    float X = 0, Y = 0, Width = 0, Height = 0;
    std::string Name;
    std::shared_ptr<engine::Texture> GpuTexture;
};

enum class MeshQuality : std::uint8_t { Low = 0, Medium = 1, High = 2 };

/// Turns a flat sprite into a closed slab: every pixel whose alpha is above zero gets a front and
/// a back face showing the sprite, and side faces close the outline. Low makes one box per run of
/// pixels in a row, Medium merges equal runs of consecutive rows, High shares corners and follows
/// the exact outline. One builder builds one mesh at a time; main thread (it makes engine meshes).
class PixelMeshBuilder {
  public:
    explicit PixelMeshBuilder(MeshQuality quality) : _quality(quality) {}
    MeshQuality Quality() const { return _quality; }

    /// Pixel (x, y) spans `scale.x` by `scale.y`; the slab is `scale.z` thick, centred on z = 0, its
    /// front facing -z. With `recalcNormals` the engine computes normals; otherwise each corner
    /// gets a fixed slanted one. `optimized` is accepted for callers and changes nothing.
    /// A missing sprite logs an error and gives no mesh.
    std::unique_ptr<engine::Mesh> BuildMesh(const PixelSprite* sprite, glm::vec3 scale, bool optimized,
                                            bool recalcNormals);

    enum class Corner : std::uint8_t { TopLeft = 0, TopRight = 2, BottomLeft = 4, BottomRight = 6 };
    enum class Side : std::uint8_t { Front = 0, Back = 1 };
    /// x -0.6 left / +0.6 right, y +0.6 top / -0.6 bottom, z -0.6 front / +0.6 back.
    static glm::vec3 GetNormal(Corner corner, Side side);

  private:
    struct Geometry;
    MeshQuality _quality;
};

}  // namespace vm
