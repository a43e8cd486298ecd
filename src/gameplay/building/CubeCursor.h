#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace engine {
class Material;
class MeshRenderer;
class RenderScene;
}  // namespace engine

namespace vm {

class World;

/// The outline around the aimed block and, while it is dug, the crack over it in nine stages from the
/// block atlas, shaped to the block as it is drawn (slabs, signs, panes, torches, frames, blocks hung on
/// a wall). The local player's build input drives it: `Show` on the aimed cell, `Dig` when a dig starts,
/// `Hide` when the aim ends or the block is dug. A component of its own scene object, made by the local
/// player as its child; main thread only.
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
    CubeCursor(engine::RenderScene& scene, const World& world, const bool& worldLeft);

    /// Whether the box is drawn.
    bool Enabled() const;
    void SetEnabled(bool enabled);
    /// Shapes and places the box for the cell and shows it as a plain outline; a crack under way goes on.
    void Show(const Vector3i& cell, const BlockData& block);
    /// Takes the box away and stops the crack.
    void Hide();
    /// Starts the crack over the shown box, one stage every `breakTime` / 9 seconds, and calls `onDig`
    /// when the last stage has shown its time. A block that cannot be destroyed keeps its outline and
    /// never calls back.
    void Dig(bool isDestroyable, float breakTime, std::function<void()> onDig);
    /// The crack routine, not yet started: a stage every `delay` seconds, then `onDig`.
    engine::Routine BreakAnim(float delay, std::function<void()> onDig);

    /// The crack stage to show next, 0 to 9.
    int CrackStage() const { return _x; }
    const engine::Material& BreakCursorMaterial() const { return *_breakCursorMaterial; }

  protected:
    void OnCreate() override;
    void OnEndOfFrame() override;

  private:
    engine::RenderScene& _scene;
    const World& _world;
    const bool& _worldLeft;
    std::shared_ptr<engine::Material> _breakCursorMaterial;
    std::shared_ptr<engine::Material> _cubeCursorMaterial;  // the plain outline
    engine::MeshRenderer* _meshRenderer = nullptr;          // the box the crack is drawn on
    int _x = 0;
    std::optional<engine::Routine> _breakAnim;
    engine::MeshRenderer* _outline = nullptr;  // the edges of the box
};

}  // namespace vm
