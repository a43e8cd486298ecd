#pragma once

#include "core/ItemId.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vm {

/// One stack in a hotbar slot.
struct HotbarStack {
    ItemId Id = ItemId::Void;
    std::uint8_t DecorId = 0;
    int Count = 0;
    bool IsBlock = true;
};

/// The eight quick slots along the bottom of the screen and which one is in hand. A slot index from a
/// record, a peer or a key outside 0..7 is ignored. Owned by the player; main thread only.
class Hotbar {
  public:
    static constexpr int kSlots = 8;

    int Selected() const { return _selected; }
    /// False, and no change, for an index outside the slots.
    bool Select(int slot);
    const std::optional<HotbarStack>& At(int slot) const;
    const std::optional<HotbarStack>& GetSelected() const { return _slots[_selected]; }
    void Set(int slot, std::optional<HotbarStack> stack);
    /// Takes `count` from the selected stack; an emptied slot is cleared.
    void RemoveFromSelected(int count);

  private:
    std::array<std::optional<HotbarStack>, kSlots> _slots;
    int _selected = 0;
};

}  // namespace vm
