#pragma once

#include "gameplay/enchanting/Workbench.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/BaseTileEntityManager.h"

#include <string>

namespace vm {

class PlayerBase;
class RandomManager;

/// The anvil at one block: a target item and a sacrifice, from which it offers a result for a price
/// in levels: the target repaired with its material, two items merged, a book's enchantments taken
/// over, or the target renamed. Taking the result uses up both slots (a sacrifice that took no part
/// goes back) and wears the anvil now and then. The slots are the anvil's own copies and live only
/// while its window is open; nothing of an anvil is saved. Main thread, one player at a time.
class Anvil final : public Workbench {
  public:
    /// The chance that taking a result wears the anvil.
    static constexpr float kWearChance = 0.12f;

    explicit Anvil(const Vector3i& worldPos, World* world = nullptr, RandomManager* random = nullptr);

    /// Takes `count` of the stack from the holder's backpack into the slot: a copy into an empty slot,
    /// onto a stack of the same kind and variant up to its room; nothing for anything else.
    void AddTarget(const Item& item, int count);
    void AddSacrifice(const Item& item, int count);
    void TakeTarget();
    void TakeSacrifice();
    /// The result for the present slots and the typed name, kept for `Use`; none when nothing would
    /// change. `cost` is the price in levels, `canUse` whether it may be taken.
    ItemPtr GetResult(const std::string& itemName, int& cost, bool& canUse);
    /// Hands the kept result to the holder and empties the slots, then may wear the anvil. Neither
    /// checks nor charges the price: the window does.
    void Use();
    /// The target and sacrifice go into the world beside the anvil; every slot empties.
    void DropItems();
    /// A falling anvil landed at `worldPos`; `damage` 0..100 is the chance in percent that it wears.
    void ApplyFalling(int damage, const Vector3i& worldPos);

    const ItemPtr& TargetItem() const { return _targetItem; }
    const ItemPtr& SacrificeItem() const { return _sacrificeItem; }
    const ItemPtr& ResultItem() const { return _resultItem; }

    /// The registry's wear handler, held for as long as the anvil is registered.
    void KeepDamageHandler(engine::Connection handler) { _damageHandler = std::move(handler); }
    void DropDamageHandler() { _damageHandler.Disconnect(); }

    /// An item's name before it is renamed: its kind's name with spaces for underscores.
    static std::string DefaultName(ItemId itemId);

  private:
    void AddToSlot(ItemPtr& slot, const Item& item, int count);
    void Damage();

    ItemPtr _targetItem;
    ItemPtr _sacrificeItem;
    ItemPtr _resultItem;
    /// Whether the kept result spends the sacrifice (a repair or a merge), or only renames.
    bool _sacrificeUsed = false;
    engine::Connection _damageHandler;
};

/// The anvils of the world by position; turns an anvil's wear into its cell: two stages, then gone.
class AnvilManager final : public BaseTileEntityManager {
  public:
    explicit AnvilManager(World* world) : BaseTileEntityManager(world) {}
    using BaseTileEntityManager::RegisterEntity;
    bool RegisterEntity(const Vector3i& worldPos) override;
    std::shared_ptr<ITileEntity> UnregisterEntity(const Vector3i& worldPos) override;
    /// The wear handler: the anvil's cell goes one stage on.
    void OnAnvilDamaged(const std::vector<Vector3i>& positions);

  protected:
    void OnUnloaded(const std::shared_ptr<ITileEntity>& entity) override;

  private:
    /// Lets queued work find out that the registry has gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vm
