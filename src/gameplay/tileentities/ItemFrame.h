#pragma once

#include "core/math/Direction.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/BaseTileEntityManager.h"

#include <optional>

namespace vm {

struct BlockData;
struct EvolvedBlocks;

/// An item frame: a thin cell hung on a block's side showing one item, turned in steps of 45°.
class ItemFrame final : public LockableTileEntity {
  public:
    explicit ItemFrame(const Vector3i& worldPos) : LockableTileEntity(worldPos) {}

    ItemPtr GetItem() const;
    /// A copy of one of the item, or none (which also resets the turn).
    void SetItem(const ItemPtr& item);
    void Init(int rotation, ItemPtr item);
    int ItemRotation() const { return _itemRotation; }
    void IncreaseRotation();

  private:
    ItemPtr _item;
    int _itemRotation = 0;
};

class ItemFrameManager final : public BaseTileEntityManager {
  public:
    using BaseTileEntityManager::BaseTileEntityManager;
    using BaseTileEntityManager::RegisterEntity;

    bool RegisterEntity(const Vector3i& worldPos) override;
    /// Hangs a frame into `wp`, whose cell is `currentBlock`, on the side of the solid block in
    /// `buildDirection` from it (not glass), facing `faceDirection`, away from that block. The cell is
    /// written for the player and recorded in `updated`, and the frame registered. False when it cannot
    /// hang there.
    bool BuildItemFrame(const BlockData& currentBlock, const Vector3i& wp, Direction faceDirection,
                        Direction buildDirection, std::optional<EvolvedBlocks>& updated);
};

}  // namespace vm
