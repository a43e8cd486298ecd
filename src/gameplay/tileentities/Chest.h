#pragma once

#include "core/math/Direction.h"
#include "core/records/ItemData.h"
#include "gameplay/tileentities/BaseTileEntityManager.h"
#include "players/model/Backpack.h"

#include <atomic>
#include <memory>

namespace vm {

struct NetPlayer;

/// A chest: a tile entity that is also a 16-slot container. Two single chests side by side across
/// their facing, facing the same way, join into a double chest of 32 slots: the primary half holds
/// slots 0 to 15, the secondary half 16 to 31, and each half's cell variant says which it is
/// (0 single, 1 primary, 2 secondary).
///
/// Moves take only what the named slot really holds, between 1 and that many, and never more than
/// the receiver has room for. Main thread; the chunk writer reads the items under `StateLock`.
class Chest final : public Backpack, public ITileEntity, public std::enable_shared_from_this<Chest> {
  public:
    static constexpr int _singleSize = 16;

    /// A chest at `positions`, single unless `isDuple` and joined to `dupleNeighbor` (none for a single
    /// one); it faces South until told its facing.
    Chest(bool isDuple, const Vector3i& positions, const std::shared_ptr<Chest>& dupleNeighbor);

    // Backpack.
    int Size() const override { return _singleSize; }
    int MinBackpackId() const override { return IsPrimary() ? 0 : _singleSize; }
    void AddItem(const ItemPtr& item, int backpackId, bool addToHotbar) override;
    void RemoveItem(const Item& item, int count, bool considedId, bool considerDecorId) override;
    using Backpack::RemoveItem;
    /// Units of a kind over both halves.
    int ItemAvailable(vm::ItemId itemId) const override;

    // ITileEntity. A single-player chest is never claimed: Lock answers false.
    Vector3i WorldPos() const override { return _worldPos; }
    IPlayer* InteractPlayer() const override { return _interactPlayer; }
    bool Lock(IPlayer* player) override;
    bool UnLock() override;

    Direction FaceDirection() const { return _face; }
    void SetFaceDirection(Direction face) { _face = face; }
    /// In single player the device's own player is the one who uses every chest.
    void SetLocalPlayer(IPlayer* localPlayer);
    bool IsDuple() const { return _isDuple; }
    std::shared_ptr<Chest> DupleNeighbor() const { return _neighbor.lock(); }
    bool IsPrimary() const;
    void MakeDuple(const std::shared_ptr<Chest>& neighbor);
    void MakeSingle();
    /// The primary half's items, then the secondary half's.
    std::vector<ItemPtr> AllChestItems() const;

    void FillUpChest(const std::vector<ItemPtr>& items);
    /// Empties a joined device's copy of the chest when its window closes; raises nothing.
    void ClearChest();

    // A joined device's copy of a chest mirrors the host's: the whole list when the chest opens, then
    // each change the host announces, found by its slot. The window follows through OnUpdateItem.
    /// Replaces the copy's list with the host's (both halves, each stack with its slot).
    void AddItems(std::vector<ItemPtr> items);
    void AddItemOnClient(const ItemData& item);
    void RemoveItemOnClient(const ItemData& item);
    void ChangeItemStackOnClient(const ItemData& item);
    /// Backpack to chest: `count` of the backpack stack in `item`'s slot into `target`, what does not
    /// fit there into its other half.
    void PutToChest(Backpack& backpack, const Item& item, const std::shared_ptr<Chest>& target, int count);
    /// Chest to backpack: `count` of the stack in `item`'s slot of either half.
    void CheckItem(Backpack& backpack, const Item& item, int count);
    /// Moves what the other half holds into the primary half as far as it fits.
    void CheckNeighbour();
    static void PutToPrimary(const std::shared_ptr<Chest>& primary, const std::shared_ptr<Chest>& neighbor);
    /// A player who leaves the host's game while holding the chest lets it go.
    void OnPlayerRemoved(const NetPlayer& record);
    /// On the host, has `chest` hear of players leaving for as long as it lives.
    static void ListenForLeavers(const std::shared_ptr<Chest>& chest);

    engine::Event<const ItemPtr&> OnUpdateItem;
    engine::Event<const ItemPtr&> OnShowDescription;
    /// A whole-chest refresh (first slot, items); nothing raises it, the item events carry each change.
    engine::Event<int, const std::vector<ItemPtr>&> OnItemsUpdated;

  private:
    void SwapItem(const ItemPtr& held, Backpack& source, Backpack& receiver, int count);
    void RaiseChange() { OnChange.Raise(std::vector<Vector3i>{_worldPos}); }

    Vector3i _worldPos;
    Direction _face;
    IPlayer* _interactPlayer = nullptr;
    bool _lock = false;
    bool _isDuple = false;
    std::weak_ptr<Chest> _neighbor;
    engine::Connection _playerRemoved;
};

class ChestManager final : public BaseTileEntityManager {
  public:
    using BaseTileEntityManager::BaseTileEntityManager;

    bool RegisterEntity(const Vector3i& worldPos) override;
    bool RegisterEntity(std::shared_ptr<ITileEntity> entity, const Vector3i& worldPos) override;
    bool RegisterFromSave(Chunk& chunk, const Vector3i& worldPos) override;
    std::shared_ptr<ITileEntity> UnregisterEntity(const Vector3i& worldPos) override;
    std::shared_ptr<Chest> GetChest(const Vector3i& worldPos) const;
    /// Pairs `chest` with a single chest of the same facing beside it. On a host, with `lockNeighbour`, a
    /// neighbour that a player has open keeps the new chest for that player instead, and the two pair
    /// when it is closed. `fromSave` and a joined device write no cells. True when the host's or a lone
    /// device's chests were paired.
    bool CheckNeighborChest(const std::shared_ptr<Chest>& chest, const Vector3i& worldPos, bool fromSave,
                            bool lockNeighbour);
    /// The loaded column holding a position; none while it is missing or being cached away.
    Chunk* GetChunk(const Vector3i& worldPos) const;

    // Set on the main thread as players come and go; read by the column loaders as chests load.
    void SetLocalPlayer(IPlayer* player) { _localPlayer.store(player, std::memory_order_release); }
    IPlayer* LocalPlayer() const { return _localPlayer.load(std::memory_order_acquire); }
    /// A new single chest at a cell with a facing, used by the local player in single player.
    std::shared_ptr<Chest> MakeChest(const Vector3i& worldPos, Direction face) const;

  protected:
    void OnUnloaded(const std::shared_ptr<ITileEntity>& entity) override;

  private:
    std::atomic<IPlayer*> _localPlayer{nullptr};
};

}  // namespace vm
