#pragma once

#include "core/math/Chunk2i.h"
#include "persistence/nbt/Nbt.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vm {

class Chunk;
enum class ItemId : std::int16_t;

/// The NBT form of a chunk column: the compound kept in region files and per-column NBT files, and
/// what a column that does not fit a store is written as. Standard big-endian NBT that outside
/// readers open; tag names and their order are file format. Stateless; any thread.
namespace chunk_nbt {

/// Chunklets in a column, and cells in one.
constexpr int kChunklets = 8;
constexpr int kChunkletCells = 4096;

/// The binary records of a column's tile entities, as their registry writes and reads them.
using TileRecords = std::vector<std::vector<std::uint8_t>>;

/// The column's compound ("xPos", "zPos", ..., eight chunklets, "TileEntities", "Entities"). The
/// caller holds the chunk's lock, so that the cells and light copied are those of one moment.
/// "TileEntities" holds the compounds of `tiles`; "Entities" the column's dropped items, then its
/// creatures. A record that has no NBT form, or cannot be read, is logged and left out.
nbt::Tag Write(const Chunk& chunk, std::int64_t tick, std::span<const std::vector<std::uint8_t>> tiles = {});
/// The compound of the tile entity of one cell (its block, its index in the column), or none.
using TileAt = std::function<std::optional<nbt::Tag>(ItemId, int)>;
/// The same, asking `tileAt` for each cell in index order while its chunklet is written, and keeping
/// in "TileEntities" what it gives, in that order.
nbt::Tag Write(const Chunk& chunk, std::int64_t tick, const TileAt& tileAt);

/// A file holding one column: root "Root" with "DataVersion" and the compound under the column's name.
nbt::File WriteFile(const Chunk& chunk, std::int64_t tick, std::int32_t dataVersion, const std::string& name,
                    std::span<const std::vector<std::uint8_t>> tiles = {});

/// Fills a fresh chunk from its compound, all or nothing: every tag, array length, chunklet number and
/// value is checked before the first cell is written; dropped items and creatures are restored with
/// the cells. Throws DataError naming what is wrong. A single tile-entity, dropped-item or creature
/// entry that cannot be read is logged and left out, never failing the column; `skippedRecords`, when
/// given, gets how many were. `dataVersion` is the version of the file the compound came from.
/// Returns the tile entities' records, for the caller to register once the column's cells are in
/// place; a column of an older version, which kept no records of doors and beds, also gives one for
/// each door and bed cell.
TileRecords Read(const nbt::Compound& compound, std::int32_t dataVersion, Chunk& chunk,
                 std::size_t* skippedRecords = nullptr);

/// The load-time pass over a stored column's cells (index y * 256 + x * 16 + z): ice of height code 0
/// is a thin layer that settles onto flowing water below it as full ice, and leaves air behind.
void SettleThinIce(std::span<std::uint64_t> cells);

/// The compound named for the column in a file's root, or null.
const nbt::Compound* FindColumn(const nbt::File& file, const std::string& name);

}  // namespace chunk_nbt
}  // namespace vm
