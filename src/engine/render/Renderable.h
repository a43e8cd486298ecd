#pragma once

#include "engine/render/Bounds.h"
#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <optional>

namespace engine {

class Material;
class Mesh;
class RenderScene;

/// One mesh placed in the scene with a material per sub-mesh, on one layer. Registered with its scene
/// for as long as it lives (a scene component or a chunklet owns it); the scene does not own it.
/// Sub-meshes without a material are not drawn. Main thread only.
class Renderable {
  public:
    static constexpr int kMaxMaterials = 9;

    explicit Renderable(RenderScene& scene);
    ~Renderable();
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool on) { _enabled = on; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer & 31; }

    const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
    const std::shared_ptr<Material>& GetMaterial(int subMesh) const {
        return _materials[std::size_t(subMesh)];
    }
    void SetMaterial(int subMesh, std::shared_ptr<Material> material);
    /// The same material for every sub-mesh.
    void SetMaterials(const std::shared_ptr<Material>& material);

    const glm::mat4& Matrix() const { return _matrix; }
    void SetMatrix(const glm::mat4& localToWorld) { _matrix = localToWorld; }

    /// A colour that replaces the material's `_Color` for this draw alone, so that many items can share
    /// one material and still differ in tint.
    const std::optional<Color>& TintOverride() const { return _tint; }
    void SetTintOverride(std::optional<Color> tint) { _tint = tint; }

    /// The mesh's box moved into the world; empty without a mesh.
    Bounds WorldBounds() const;

  private:
    RenderScene* _scene;
    bool _enabled = true;
    int _layer = 0;
    std::shared_ptr<Mesh> _mesh;
    std::array<std::shared_ptr<Material>, kMaxMaterials> _materials;
    glm::mat4 _matrix{1};
    std::optional<Color> _tint;
};

}  // namespace engine
