#pragma once

#include "core/ItemId.h"
#include "core/types/BlockTypes.h"

#include <cstdint>
#include <span>

namespace vm {

class Block;

/// Turns a block id (and, for the two stems, the variant) into the shared object of its kind. The
/// kind objects are made together before the first lookup and live for the whole run; lookups take
/// no lock and may run on any thread.
class BlockSet {
  public:
    /// Never fails: an id without a kind of its own (9, 11, 22, 95, 239, most item ids, negative ids)
    /// gives the Void kind, a solid cube. Variant 8 of the pumpkin and melon stems is the ripe stem.
    static const Block& GetBlock(ItemId blockId, std::uint8_t decorId = 0);

    /// The inventory group of any id of the game; throws std::out_of_range for an id that has none.
    static BlockInventoryType GetBlockInventoryType(ItemId itemId);

    /// Every kind object once, in table order.
    static std::span<const Block* const> Kinds();
};

}  // namespace vm
