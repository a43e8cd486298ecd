#pragma once

#include <cstdint>

#include "core/ItemId.h"
#include "core/math/Vector3i.h"

namespace vm {

class IPlayer;
class Item;

/// The manager of items lying or flying in the world, one per game by role: what the building rules and
/// the block simulation hand their loot to. Main thread only.
class DropManagerBase {
  public:
    virtual ~DropManagerBase() = default;

    /// Drops a copy of the stack at the cell, unless the cell holds flowing lava.
    virtual void DropItem(const Vector3i& dropPos, const Item& item) = 0;
    /// Drops the loot of a broken block as its drop set gives it (nothing in creative), unless the cell
    /// holds flowing lava.
    virtual void DropItem(const Vector3i& dropPos, ItemId itemId, std::uint8_t decorId, bool isBlock,
                          bool silkTouch, const IPlayer* player, std::uint8_t additionalData) = 0;
};

}  // namespace vm
