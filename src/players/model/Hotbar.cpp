/*
 * Keeps references to backpack stacks in eight slots and raises events as the slots change.
 * `SetItem` finds the stack in the backpack by slot number and stores that same shared object;
 * `AddItem` and `DropItem` build on `SetItem` and `RemoveItem`. The `send` flag adds an event
 * meant for the other end, while a stack leaving the backpack arrives through the `ItemRemoved`
 * subscription and clears its slots without one.
 */
#include "players/model/Hotbar.h"

#include "engine/base/Log.h"
#include "players/model/Backpack.h"

namespace vm {

Hotbar::Hotbar(Backpack& backpack) : _backpack(backpack) {
    _backpackRemoved = _backpack.ItemRemoved.Subscribe([this](const ItemPtr& item) { OnItemRemoved(*item); });
}

void Hotbar::SetItem(const Item& item, int slot, bool send) {
    ItemPtr stack;
    for (const ItemPtr& held : _backpack.GetItems()) {
        if (held->BackpackId() == item.BackpackId()) {
            stack = held;
            break;
        }
    }
    if (!stack) {
        engine::LogError("Cant find this item {}", static_cast<int>(item.ItemId()));
        return;
    }
    // Read once, so a handler that changes the selection during the events below does not alter
    // which of them are raised.
    const int selected = _selected;
    if (slot == -1) {
        if (selected == -1) return;
        slot = selected;
    }
    if (!InRange(slot)) return;
    // A slot already showing this backpack slot raises nothing, not even the event to send.
    if (_items[slot] && _items[slot]->BackpackId() == stack->BackpackId()) return;
    _items[slot] = stack;
    if (send) SlotSetToSend.Raise(stack, slot);
    OnItemInitialize.Raise(stack, slot, slot == selected);
    if (slot == selected) ItemSelected.Raise(stack, slot);
}

void Hotbar::AddItem(const Item& item) {
    const int slot = GetEmptySlot();
    if (slot != -1 && !ContainsItem(item.BackpackId())) SetItem(item, slot, true);
}

int Hotbar::GetEmptySlot() const {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!_items[slot]) return slot;
    }
    return -1;
}

ItemPtr Hotbar::ContainsItem(int backpackId) const {
    for (const ItemPtr& item : _items) {
        if (item && item->BackpackId() == backpackId) return item;
    }
    return nullptr;
}

ItemPtr Hotbar::ContainsItemId(vm::ItemId itemId, std::uint8_t decorId) const {
    ItemPtr found;
    for (const ItemPtr& item : _items) {
        if (!item || item->ItemId() != itemId || item->DecorId() != decorId) continue;
        // A later match replaces the found one only if it has room: with a maximum of 64, counts
        // of 64, 10 and 64 give the stack of 10.
        if (!found || item->StackCount() != item->MaxStackCount()) found = item;
    }
    return found;
}

int Hotbar::GetSlot(const Item* item) const {
    if (item == nullptr) return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (_items[slot] && _items[slot]->BackpackId() == item->BackpackId()) return slot;
    }
    return -1;
}

void Hotbar::RemoveItem(const Item& item, bool send) {
    const int slot = GetSlot(&item);
    if (slot != -1) RemoveItem(slot, send);
}

void Hotbar::RemoveItem(int slot, bool send) {
    if (!InRange(slot)) return;
    // Raised before the reset because the event carries the stack. `OnItemRemove` below is raised
    // even if the slot was already empty.
    if (send && _items[slot]) SlotRemovedToSend.Raise(_items[slot], slot);
    _items[slot].reset();
    OnItemRemove.Raise(slot);
}

void Hotbar::SelectItem(int slot) {
    _selected = slot;
    ItemSelected.Raise(GetSelected(), slot);
}

int Hotbar::GetSlotItem(int slot) const {
    return InRange(slot) && _items[slot] ? _items[slot]->BackpackId() : -1;
}

ItemPtr Hotbar::GetItemInSlot(int slot) const {
    return InRange(slot) ? _items[slot] : nullptr;
}

void Hotbar::DropItem(const ItemPtr& item, int count) {
    if (!item) return;
    // Only the slot is cleared here; the backpack keeps its stack, and the drop itself is left to
    // the handlers of `OnItemDrop`.
    if (count == item->StackCount()) RemoveItem(*item, true);
    OnItemDrop.Raise(item, count);
}

void Hotbar::OnItemRemoved(const Item& item) {
    // The loop does not stop at the first match, since `SetItem` lets several slots show the same
    // stack.
    for (int slot = 0; slot < kSlots; ++slot) {
        const ItemPtr& held = _items[slot];
        if (held && held->ItemId() == item.ItemId() && held->BackpackId() == item.BackpackId()) {
            _items[slot].reset();
            OnItemChange.Raise(slot);
        }
    }
}

}  // namespace vm
