#pragma once

#include "core/types/BlockTypes.h"
#include "gameplay/items/Item.h"

#include <array>
#include <vector>

namespace vm {

class IPlayer;

/// The four tabs of a creative player's inventory: the catalogue's own definitions in display
/// order, empty positions left out. Read-only; a player takes a copy of an entry, never the entry.
/// Made by the player of a creative world once the catalogue is built and kept as long as it;
/// main thread.
class CreativeBackpackFiller {
  public:
    /// The lists of the creative player it serves; it keeps no hold on the player.
    explicit CreativeBackpackFiller(const IPlayer& player);

    /// The same list on every call; null for `None`.
    const std::vector<ConstItemPtr>* GetCreativeBackpackItems(BlockInventoryType type) const;

  private:
    /// Builds the four lists, one per tab in the order of the tab values.
    void FillItems();

    std::array<std::vector<ConstItemPtr>, 4> _items;
};

}  // namespace vm
