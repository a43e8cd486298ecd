#pragma once

#include "blocks/BlockData.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <memory>

namespace engine {
class Material;
class MeshRenderer;
class RenderScene;
}  // namespace engine

namespace vm {

class BuildManager;
class World;

/// The outline around the aimed block and, while it is dug, the crack over it in nine stages from the
/// block atlas. It follows the local player's build input every frame and shapes itself to the block as
/// it is drawn (slabs, signs, panes, torches, frames, blocks hung on a wall).
/// A component of its own scene object, made by the local player as its child; main thread only.
class CubeCursor final : public engine::Component {
  public:
    static constexpr int SpriteCount = 9;
    /// Atlas column of the first crack tile and the row of all of them, in tiles from the bottom left.
    static constexpr int X = 18;
    static constexpr int Y = 22;
    static constexpr float NormalSize = 1.01f;

    /// The outline's extent and its centre's offset from the cell's centre.
    struct CursorShape {
        glm::vec3 size{NormalSize};
        glm::vec3 offset{0.0f};
    };
    static CursorShape ShapeOf(const BlockData& block);

    /// `worldLeft` turns true when the registry that owns the world goes; the cursor hides for good.
    CubeCursor(engine::RenderScene& scene, const World& world, const BuildManager& builder,
               const bool& worldLeft);

  protected:
    void OnCreate() override;
    void OnEndOfFrame() override;

  private:
    engine::RenderScene& _scene;
    const World& _world;
    const BuildManager& _builder;
    const bool& _worldLeft;
    engine::MeshRenderer* _outline = nullptr;
    engine::MeshRenderer* _crack = nullptr;
    std::shared_ptr<engine::Material> _cubeCursorMaterial;  // the plain outline
    std::shared_ptr<engine::Material> _breakCursorMaterial;
    int _shownStage = -2;
};

}  // namespace vm
