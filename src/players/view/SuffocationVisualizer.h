#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"

#include <memory>

namespace engine {
class Material;
class RenderScene;
class SceneObject;
class Stage;
}  // namespace engine

namespace vm {

class GameSettings;

/// What the eye sees with its head inside a solid block: that one block drawn around the camera with
/// its faces turned inward, unlit, instead of the world seen through the block's outer faces. Shown
/// and hidden by the local player as its head cell fills and clears. Owns a child object of the
/// player's; main thread only.
class SuffocationVisualizer {
  public:
    /// `settings`, when given, is where the camera view is kept; it must outlive the visualizer.
    SuffocationVisualizer(engine::Stage& stage, engine::RenderScene& scene, engine::SceneObject& parent,
                          GameSettings* settings = nullptr);

    /// Shows the block at the cell, with the camera put in the first-person view, the only one that
    /// makes sense from inside a block; showing again at the same cell keeps the mesh it has. Called
    /// each frame while the head is inside the block, since the view hangs under the moving body.
    void ShowBlock(const BlockData& block, const Vector3i& cell);
    void HideBlock();
    bool IsShown() const;
    const Vector3i& Cell() const { return _position; }

  private:
    /// Gives the object the block's mesh, drawn from inside; false when there is nothing to draw it with.
    bool GenerateBlock(const BlockData& block);

    engine::SceneObject* _object;
    GameSettings* _settings;
    std::shared_ptr<engine::Material> _material;
    Vector3i _position;
};

}  // namespace vm
