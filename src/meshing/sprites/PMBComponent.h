#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "meshing/sprites/PixelMeshBuilder.h"

namespace engine {
class Material;
class Shader;
}  // namespace engine

namespace vm::PMB {

/// Gives its object's renderer the extruded mesh of a sprite set on it, with an unlit material of the
/// sprite's picture, a shader of the object's choosing or a material given outright. Builds on start
/// when asked to, and on every `GenerateMesh`, each time with a new builder. The object needs a mesh
/// renderer, which both holds and draws the mesh. Main thread only.
class PMBComponent final : public engine::Component {
  public:
    std::optional<PixelSprite> Sprite;
    glm::vec3 Scale{1.0f, 1.0f, 1.0f};
    MeshQuality Quality = MeshQuality::High;
    bool Optimized = true;
    bool RecalcNormals = true;
    bool RunOnStart = false;
    std::shared_ptr<engine::Material> Material;
    bool UseAutoMaterial = true;
    const engine::Shader* Shader = nullptr;
    bool UseUnlit = true;

    /// Builds the mesh, names it "mesh_" and the sprite's name, and gives it and its material to the
    /// object's renderer; logs why and leaves the renderer as it was when something is missing.
    void GenerateMesh();
    /// A new material showing the sprite's picture, with `shader` or, without one, the plain unlit
    /// textured shader.
    std::shared_ptr<engine::Material> GenerateMaterial(const engine::Shader* shader) const;

  protected:
    void OnStart() override;
};

}  // namespace vm::PMB
