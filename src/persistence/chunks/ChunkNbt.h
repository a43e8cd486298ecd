#pragma once

#include "core/math/Chunk2i.h"
#include "persistence/nbt/Nbt.h"

#include <cstdint>
#include <span>
#include <string>

namespace vm {

class Chunk;

/// The NBT form of a chunk column: the compound kept in region files and per-column NBT files, and
/// what a column that does not fit a store is written as. Standard big-endian NBT that outside
/// readers open; tag names and their order are file format. Stateless; any thread.
namespace chunk_nbt {

/// Chunklets in a column, and cells in one.
constexpr int kChunklets = 8;
constexpr int kChunkletCells = 4096;

/// The column's compound ("xPos", "zPos", ..., eight chunklets). The caller holds the chunk's lock,
/// so that the cells and light copied are those of one moment.
nbt::Tag Write(const Chunk& chunk, std::int64_t tick);

/// A file holding one column: root "Root" with "DataVersion" and the compound under the column's name.
nbt::File WriteFile(const Chunk& chunk, std::int64_t tick, std::int32_t dataVersion, const std::string& name);

/// Fills a fresh chunk from its compound, all or nothing: every tag, array length, chunklet number
/// and value is checked before the first cell is written. Throws DataError naming what is wrong.
/// `dataVersion` is the version of the file the compound came from.
void Read(const nbt::Compound& compound, std::int32_t dataVersion, Chunk& chunk);

/// The load-time pass over a stored column's cells (index y * 256 + x * 16 + z): ice of height code 0
/// is a thin layer that settles onto flowing water below it as full ice, and leaves air behind.
void SettleThinIce(std::span<std::uint64_t> cells);

/// The compound named for the column in a file's root, or null.
const nbt::Compound* FindColumn(const nbt::File& file, const std::string& name);

}  // namespace chunk_nbt
}  // namespace vm
