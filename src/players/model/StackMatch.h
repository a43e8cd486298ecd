#pragma once

namespace vm {

/// The two switches of `Backpack::RemoveItem` by name: whether only the item's own slot is taken
/// from, and whether only its variant is.
struct StackMatch {
    static constexpr bool kOwnSlot = true;
    static constexpr bool kAnySlot = false;
    static constexpr bool kOwnVariant = true;
    static constexpr bool kAnyVariant = false;
};

}  // namespace vm
