#pragma once

#include "gameplay/items/Item.h"
#include "persistence/nbt/Nbt.h"

namespace vm {

/// The NBT compound of a stack, as chest, furnace, dropped-item and player records nest it.
/// Enumerations are stored by member name. Constant values come from the catalogue definition, or
/// from the stack itself for a kind that has none (loot of undefined kinds). Keeps no state; any
/// thread once the catalogue is built.
class ItemNbt {
  public:
    static nbt::Tag Write(const Item& stack);
    /// Null for a compound without "Properties" or "ItemType"; throws DataError for a missing or
    /// mistyped tag or a name that is no member of its enumeration.
    static ItemPtr Read(const nbt::Tag& compound);
};

}  // namespace vm
