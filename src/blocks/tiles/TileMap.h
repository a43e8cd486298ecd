#pragma once

#include "core/ItemId.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vm {

/// The looks of block cells in the flat form that the native mesh path reads: a remap from a tile
/// index (a pure function of block id and variant) to a row, and rows of six atlas tiles. The rows are
/// the block looks of `BlockAtlas.h` in their order, followed by the 89 painting pieces, so the native
/// and the managed paths show the same tiles; liquids and fire, which draw from textures of their own,
/// keep all-zero rows. Built once by its owner; read-only afterwards and safe on any thread.
class TileMap {
  public:
    /// The native library's tile index of a (block id, variant) pair, 0 to 65535.
    using TileIndexFn = int (*)(std::uint16_t itemId, std::uint8_t decorId);

    /// A (block id, variant) pair with a look of its own and the row that shows it.
    struct Pair {
        ItemId id;
        std::uint8_t decorId;
        std::uint16_t row;
    };

    static constexpr int kRemapSize = 65536;
    /// Entries per row: x then y of the South, East, North, West, Up and Down faces.
    static constexpr int kRowEntries = 12;
    static int RowCount();
    /// The first painting row; painting piece k lies at this row + k, pictures in order.
    static int FirstPaintingRow();

    /// Every registered pair, in registration order.
    static std::span<const Pair> RegisteredPairs();

    /// The tables of the native mesh path, indexed by the native library's tile index; built on first use.
    static const TileMap& Native();

    /// Builds the tables with the given index function. Two pairs that share an index are logged as a
    /// conflict; the later pair's row stands there.
    explicit TileMap(TileIndexFn tileIndex);

    const std::vector<std::uint16_t>& remap_table() const { return _remap; }
    /// Atlas columns and rows, one byte each, `kRowEntries` a row.
    const std::vector<std::uint8_t>& tile_map_array_new_32() const { return _tiles; }
    /// The same in texture units (entry times the tile size).
    const std::vector<float>& tile_coords() const { return _coords; }
    /// The number of registered pairs that lost their entry to a later pair.
    int ConflictCount() const { return _conflicts; }

  private:
    std::vector<std::uint16_t> _remap;
    std::vector<std::uint8_t> _tiles;
    std::vector<float> _coords;
    int _conflicts = 0;
};

}  // namespace vm
