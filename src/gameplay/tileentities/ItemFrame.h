#pragma once

#include "gameplay/items/Item.h"
#include "gameplay/tileentities/BaseTileEntityManager.h"

namespace vm {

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
};

}  // namespace vm
