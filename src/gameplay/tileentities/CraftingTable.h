/*
 * Tracks which player is using a crafting table, and lets its manager register a fresh table from
 * a position alone.
 */
#pragma once

#include "gameplay/tileentities/BaseTileEntityManager.h"
#include "gameplay/tileentities/ITileEntity.h"

namespace vm {

/// A crafting table only remembers who uses it; nothing is ever refused.
class CraftingTable final : public ITileEntity {
  public:
    explicit CraftingTable(const Vector3i& worldPos) : _worldPos(worldPos) {}
    Vector3i WorldPos() const override { return _worldPos; }
    IPlayer* InteractPlayer() const override { return _interactPlayer; }
    // A newer player replaces an earlier one unchecked. The answer is false although the player
    // was recorded, so it does not signal a failure.
    bool Lock(IPlayer* player) override {
        _interactPlayer = player;
        return false;
    }
    bool UnLock() override {
        _interactPlayer = nullptr;
        return true;
    }

  private:
    Vector3i _worldPos;
    IPlayer* _interactPlayer = nullptr;
};

class CraftingTableManager final : public BaseTileEntityManager {
  public:
    using BaseTileEntityManager::BaseTileEntityManager;
    using BaseTileEntityManager::RegisterEntity;

    bool RegisterEntity(const Vector3i& worldPos) override;
};

}  // namespace vm
