/*
 * Holds the slots and the selected index. Select refuses an index out of range, which lets
 * RemoveFromSelected use the array unchecked.
 */
#include "players/Hotbar.h"

namespace vm {

namespace {
// At returns a reference, so its empty answer needs storage that outlives the call.
const std::optional<HotbarStack> kEmpty;
}

bool Hotbar::Select(int slot) {
    if (slot < 0 || slot >= kSlots) return false;
    _selected = slot;
    return true;
}

const std::optional<HotbarStack>& Hotbar::At(int slot) const {
    return slot >= 0 && slot < kSlots ? _slots[slot] : kEmpty;
}

void Hotbar::Set(int slot, std::optional<HotbarStack> stack) {
    if (slot < 0 || slot >= kSlots) return;
    _slots[slot] = stack;
}

void Hotbar::RemoveFromSelected(int count) {
    auto& stack = _slots[_selected];
    if (!stack) return;
    stack->Count -= count;
    if (stack->Count <= 0) stack.reset();
}

}  // namespace vm
