#pragma once

#include "blocks/tiles/BlockAtlas.h"
#include "core/ItemId.h"

#include <cstdint>

namespace vm {

/// The atlas tiles of every block look, chosen by a cell's block id, variant and, for the two
/// trapdoors only, additional data. Built once on first use, read-only afterwards; any thread may look
/// up at any time without a lock, and a lookup neither allocates nor copies.
class TileSet {
  public:
    /// Never fails: an id or variant without a look of its own gives its row's fallback or `Default`.
    static const TileFaces& GetTiles(ItemId itemId, int decorId, std::uint8_t addData);
    static BlockLook GetLook(ItemId itemId, int decorId, std::uint8_t addData);
};

}  // namespace vm
