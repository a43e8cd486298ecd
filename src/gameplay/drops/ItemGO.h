#pragma once

#include "core/math/Vector3i.h"
#include "core/pool/ActiveViewsUpdater.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "meshing/chunklets/GroundShadow.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Material;
class Mesh;
class Renderable;
class RenderScene;
class Transform;
}  // namespace engine

namespace vm {

class Chunk;
class Item;
class ItemMeshBuilder;
class World;
struct ItemMeshRequest;

/// What an item's mesh is built from, read off a stack.
ItemMeshRequest MeshRequestOf(const Item& item);

/// What item objects draw with and read: the render scene (none when nothing is drawn), the block
/// atlas material, the mesh builder and the world whose light tints them. Set by the world scene.
struct ItemGOContext {
    engine::RenderScene* Scene = nullptr;
    std::shared_ptr<engine::Material> BlockMaterial;
    ItemMeshBuilder* Meshes = nullptr;
    const vm::World* GameWorld = nullptr;
    bool LowPerformance = false;
};

/// The scene object of one item in the world: dropped, flying or framed. It only shows an item that
/// its owner holds: the item's mesh tinted by the light around it, a blob shadow, a slow turn while it
/// lies on the ground, and glides to a target over frames. Pooled: owners take it from the game's
/// pool and give it back with `Dispose`; `IsCached` is true while it lies in the pool. Driven once a
/// frame by `ItemGOUpdater`. Main thread only, except `Dispose`, which may come from any thread.
class ItemGO final : public engine::Component {
  public:
    /// World units per second of a glide.
    static constexpr float _moveSpeed = 6.0f;
    /// A glide ends once the object is this close (squared) to its target.
    static constexpr float kArrivedSquared = 0.1f;
    /// Frames after Init during which the surround light pass alone sets the tint.
    static constexpr std::uint64_t kSurroundLightFrames = 60;

    ItemGO();
    /// A copy of the template: its parts are made again when the copy is created.
    ItemGO(const ItemGO& other);
    ~ItemGO() override;

    static void SetContext(ItemGOContext context);
    static const ItemGOContext& Context();

    void Init(glm::vec3 position, const Item& item, bool rotate, bool forItemFrame);
    /// Glides to `targetPos`, replacing a running glide and its callbacks; either callback may be empty.
    void MoveTo(glm::vec3 targetPos, std::function<void()> onPositionChange,
                std::function<void()> onMoveFinish);
    engine::Transform& MeshTr();
    /// Gives the object back to its pool.
    void Dispose();
    /// The per-frame entry of the updater: the light tint and the turning.
    void UpdateCore();
    bool IsMoving() const { return _moving; }
    /// The grey tint last given to the item, 0 to 255.
    std::uint8_t Tint() const { return _tint; }
    /// The mesh the item is drawn with; none before its first `Init`.
    std::shared_ptr<engine::Mesh> ShownMesh() const;

    /// Raised after every step of a glide.
    engine::Event<> OnPositionChanged;
    /// Written by the pool only.
    bool IsCached = true;

    void OnGetFromPool();
    void OnPutToPool();
    void OnPoolInitialize() {}

  protected:
    void OnCreate() override;
    void OnEndOfFrame() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::Routine MoveToCor(glm::vec3 target, std::function<void()> onPositionChange,
                              std::function<void()> onMoveFinish);
    void RaisePositionChanged() { OnPositionChanged.Raise(); }
    /// The light of a new chunk may arrive a frame late: the surround pass once more, one frame on.
    engine::Routine UpdateItemLightNextFrame();
    void UpdateLightBySurround();
    void UpdateLight();
    void SetTint(std::uint8_t level);
    void DisableShadowInWater();
    void ShowShadow(bool show);
    bool ShadowShown() const;

    std::unique_ptr<engine::Renderable> _meshRenderer;
    std::shared_ptr<engine::Mesh> _meshFilter;         // the mesh of the mesh child, which the renderer draws
    engine::Transform* _meshTr = nullptr;              // of the mesh child
    std::shared_ptr<engine::Material> _blockMaterial;  // what block meshes are drawn with
    Shadow* _shadow = nullptr;                         // a child of the object, made on first need
    static constexpr float kShadowScale = 0.5f;        // the blob across, small and large alike
    bool _rotate = false;
    bool _moving = false;
    std::uint64_t _initFrame = 0;
    // The glide routine last started by `MoveTo`, by number: a routine runs on only while the number
    // is still its own, so bumping it stops the one that runs.
    std::uint64_t _moveCor = 0;
    Vector3i _previousBlockPos;  // the cell a glide started in
    Vector3i _currentBlockPos;   // the cell after its latest step
    Vector3i _lastPos{0, -1000, 0};
    Vector3i _lastLocalPos;
    int _dataIndex = -1;
    const Chunk* _chunk = nullptr;
    std::uint32_t _chunkGeneration = 0;
    std::uint8_t _lastLightLevel = 255;
    std::uint8_t _tint = 255;
    float _spin = 0;
};

/// Calls `UpdateCore` on every item object in use, once per frame, in the order they were taken.
/// One in the world scene.
class ItemGOUpdater final : public ActiveViewsUpdater<ItemGO> {};

}  // namespace vm
