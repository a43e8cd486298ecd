#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"

#include <memory>

namespace engine {
class Material;
class MeshRenderer;
class RenderScene;
class SceneObject;
class Stage;
}  // namespace engine

namespace vm {

class GameSettings;

/// What the eye sees with its head inside a solid block: that one block drawn around the camera with
/// its faces turned inward and unlit, instead of the world seen through the block's outer faces. Only
/// the local player's surroundings have one; their suffocation check shows and hides it. Its object
/// stands on its own in the scene, at the cell, for the rest of the scene; main thread only.
class SuffocationVisualizer {
  public:
    /// `material` is what opaque chunklets are drawn with. `settings`, when given, is where the camera
    /// view is kept; it must outlive the visualizer.
    SuffocationVisualizer(engine::Stage& stage, engine::RenderScene& scene,
                          std::shared_ptr<engine::Material> material, GameSettings* settings = nullptr);

    /// Shows the block at the cell, with the camera put in the first-person view, the only one that
    /// makes sense from inside a block. Showing again at the shown cell changes nothing, even for
    /// another block.
    void ShowBlock(const BlockData& block, const Vector3i& position);
    void HideBlock();
    bool IsShown() const;
    const Vector3i& Cell() const { return _position; }

  private:
    /// Gives the mesh holder the block's six faces around the origin, turned inward and without light.
    void GenerateBlock(const BlockData& block);

    engine::SceneObject* _blockObject;
    engine::MeshRenderer* _blockMesh;
    GameSettings* _settings;
    Vector3i _position;
};

}  // namespace vm
