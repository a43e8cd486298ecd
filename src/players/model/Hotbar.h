#pragma once

#include "engine/base/Event.h"
#include "gameplay/items/Item.h"

#include <array>

namespace vm {

class Backpack;

/// The eight quick slots along the bottom of the screen. A slot owns nothing: it shows one stack of
/// the player's backpack, known by its slot number there (`BackpackId`), so count changes of that
/// stack show at once. One slot is selected; its stack is the item in hand. A slot index from a
/// record, a peer or a key outside 0..7 is ignored. Owned by the player with its backpack, which
/// outlives it; main thread only.
class Hotbar {
  public:
    static constexpr int kSlots = 8;

    explicit Hotbar(Backpack& backpack);
    Hotbar(const Hotbar&) = delete;
    Hotbar& operator=(const Hotbar&) = delete;

    /// 0..7, or -1 for none (a blueprint build deselects). Writing it raises nothing.
    int SelectedSlot() const { return _selected; }
    void SetSelectedSlot(int slot) { _selected = slot; }
    /// The stack of the selected slot; null when none is selected or the slot is empty.
    ItemPtr GetSelected() const { return GetItemInSlot(_selected); }
    /// Points `slot` (-1: the selected one) at the backpack stack with the item's slot number. A
    /// stack the backpack does not hold is logged and ignored; a slot outside 0..7 is ignored.
    void SetItem(const Item& item, int slot, bool send);
    /// Puts a new backpack stack on the lowest empty slot, unless it is on the hotbar already.
    void AddItem(const Item& item);
    int GetEmptySlot() const;
    /// The item of the lowest slot showing this backpack slot; null when absent.
    ItemPtr ContainsItem(int backpackId) const;
    /// The last slot item of this kind and variant that is not full, or the first match when every
    /// later match is full; null when absent.
    ItemPtr ContainsItemId(vm::ItemId itemId, std::uint8_t decorId) const;
    /// The lowest slot showing the item's backpack slot; -1 when absent or for null.
    int GetSlot(const Item* item) const;
    void RemoveItem(const Item& item, bool send);
    /// Empties a slot; -1 and slots outside 0..7 change nothing. The selection stays.
    void RemoveItem(int slot, bool send);
    /// Selects a slot (any value; only 0..7 has an item) and raises `ItemSelected`.
    void SelectItem(int slot);
    /// The backpack slot number of a slot's stack; -1 when empty or outside 0..7.
    int GetSlotItem(int slot) const;
    ItemPtr GetItemInSlot(int slot) const;
    /// The player asks to drop `count` units of a slot's stack; dropping it all empties the slot first.
    void DropItem(const ItemPtr& item, int count);
    void RaiseOnShowStackCounts(bool show) { OnShowStackCounts.Raise(show); }
    void RaiseOnShowDurability(bool show) { OnShowDurability.Raise(show); }

    /// A slot emptied because its stack left the backpack.
    engine::Event<int> OnItemChange;
    /// A slot was selected, or the selected slot got a stack; the item may be null.
    engine::Event<const ItemPtr&, int> ItemSelected;
    engine::Event<const ItemPtr&, int> OnItemDrop;
    /// A stack was put in a slot; the flag tells whether that slot is the selected one.
    engine::Event<const ItemPtr&, int, bool> OnItemInitialize;
    /// A slot emptied by a removal.
    engine::Event<int> OnItemRemove;
    /// A slot was pointed at a stack, or is about to be emptied, by a change to be sent to the other end
    /// of a multiplayer game (the send flag was set).
    engine::Event<const ItemPtr&, int> SlotSetToSend;
    engine::Event<const ItemPtr&, int> SlotRemovedToSend;
    engine::Event<bool> OnShowStackCounts;
    engine::Event<bool> OnShowDurability;

    /// One of the hotbar's slots.
    static bool InRange(int slot) { return slot >= 0 && slot < kSlots; }

  private:
    void OnItemRemoved(const Item& item);

    Backpack& _backpack;
    std::array<ItemPtr, kSlots> _items;
    int _selected = 0;
    engine::Connection _backpackRemoved;
};

}  // namespace vm
