#pragma once

#include "gameplay/items/Item.h"
#include "meshing/items/ItemMeshBuilder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Material;
class RenderScene;
class SceneObject;
class Stage;
}  // namespace engine

namespace vm {

/// The model of the item a player holds, hung under a holder object (the first-person hand or the
/// avatar's hand): a small block, a tool model or the item's icon made thick. It keeps its own
/// materials so that its light tint is its own. Owned by the hand or avatar that made it; main thread.
class HeldItemModel {
  public:
    /// Where it hangs: the first-person arm holds things nearer and larger than the avatar's hand.
    enum class Holder { FirstPerson, Avatar };

    HeldItemModel(engine::Stage& stage, engine::RenderScene& scene, engine::SceneObject& holder, Holder kind);

    /// Shows the stack, or nothing for none; rebuilt only when the kind or variant changed.
    void SetItem(const ItemPtr& item);
    /// Light 0 to 255.
    void SetLight(std::uint8_t value);
    /// What is shown: none, a block, a tool or a flat item.
    MeshType Kind() const { return _kind; }
    /// A tool or weapon is held (shown as its model, or as its icon where no model exists).
    bool IsTool() const { return _tool; }
    engine::SceneObject& Object() { return *_object; }

  private:
    void Place();

    engine::SceneObject* _object;
    Holder _holder;
    MeshType _kind = MeshType::None;
    bool _tool = false;
    bool _bow = false;  // the bow's model: drawn smaller than the other tools'
    std::uint64_t _shown = 0;
    std::shared_ptr<engine::Material> _material;
    std::uint8_t _light = 255;
};

}  // namespace vm
