#pragma once

#include "core/math/Direction.h"
#include "engine/scene/ObjectId.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/BaseTileEntityManager.h"

#include <glm/vec3.hpp>

#include <memory>
#include <optional>

namespace engine {
class Stage;
}  // namespace engine

namespace vm {

struct BlockData;
struct EvolvedBlocks;
class ItemGO;

/// An item frame: a thin cell hung on a block's side showing one item, turned in steps of 45°.
class ItemFrame final : public LockableTileEntity, public std::enable_shared_from_this<ItemFrame> {
  public:
    explicit ItemFrame(const Vector3i& worldPos) : LockableTileEntity(worldPos) {}

    ItemPtr GetItem() const;
    /// Puts this very stack in (none empties the frame, resets the turn and frees the view); the view
    /// follows on the main thread unless the cell is still a blueprint's ghost. Any thread.
    void AssignItem(ItemPtr item);
    /// A copy of one of the item, or none (which also resets the turn).
    void SetItem(const ItemPtr& item);
    /// The turn, then that very stack, as a stored frame comes back.
    void Init(int rotation, ItemPtr item);
    int ItemRotation() const { return _itemRotation; }
    void SetItemRotation(int rotation);
    void IncreaseRotation();
    /// Asks for the item's view on the main thread.
    void SetItemGo();
    /// Turns the view to the frame's facing and turn; nothing without a view. Main thread.
    void UpdateRotation();
    /// Hands the view back to its pool and forgets it; nothing without one. Main thread.
    void Clear();
    /// The item's view, or none; main thread.
    ItemGO* ItemGo() const;
    /// The view's turn in degrees about the facing axis; -1 without a view. Main thread.
    float ShownTurn() const;
    /// The frame has left its registry: its view goes back to the pool. Main thread.
    void OnUnregistered() override;

    /// Where the item sits (7/16 of a block toward the supporting block) and its Euler angles for the
    /// frame's facing and a turn.
    static glm::vec3 GetPositionOffset(Direction dir);
    static glm::vec3 GetRotation(Direction dir, int turn);
    glm::vec3 GetRotation(Direction dir) const { return GetRotation(dir, _itemRotation); }

  private:
    /// The queued set-up of the view: the item shown at its place, turned.
    void ShowItem();

    ItemPtr _item;
    int _itemRotation = 0;
    engine::Stage* _stage = nullptr;     // of `_itemGo`; main thread
    engine::ObjectId _itemGo;            // main thread
    Direction _face = Direction::South;  // of the cell, when the view was set up
    int _shownTurn = -1;                 // main thread
    bool _unregistered = false;          // main thread
};

class ItemFrameManager final : public BaseTileEntityManager {
  public:
    using BaseTileEntityManager::BaseTileEntityManager;
    using BaseTileEntityManager::RegisterEntity;

    bool RegisterEntity(const Vector3i& worldPos) override;
    /// The frame's view goes back to the pool with it.
    std::shared_ptr<ITileEntity> UnregisterEntity(const Vector3i& worldPos) override;
    /// Hangs a frame into `wp`, whose cell is `currentBlock`, on the side of the solid block in
    /// `buildDirection` from it (not glass), facing `faceDirection`, away from that block. The cell is
    /// written for the player and recorded in `updated`, and the frame registered. False when it cannot
    /// hang there.
    bool BuildItemFrame(const BlockData& currentBlock, const Vector3i& wp, Direction faceDirection,
                        Direction buildDirection, std::optional<EvolvedBlocks>& updated);
};

}  // namespace vm
