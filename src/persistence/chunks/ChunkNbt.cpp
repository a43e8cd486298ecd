/*
 * Turns a chunk column into an NBT compound and back. Writing walks the cells chunklet by
 * chunklet, splits each 64-bit cell word into a block id and half-byte arrays, and adds light,
 * tile entities and entities. Reading gathers everything in local buffers first, checks it,
 * converts what older data versions stored differently, and then fills the chunk under its lock. A
 * list entry that raises DataError is logged and counted, while a fault in the column itself
 * throws. No state is kept between calls.
 */
#include "persistence/chunks/ChunkNbt.h"

#include "blocks/BlockDatas.h"
#include "core/helpers/Helper.h"
#include "core/io/ByteReader.h"
#include "engine/base/Log.h"
#include "entities/core/EntityData.h"
#include "entities/core/EntityNbt.h"
#include "gameplay/drops/DropableItem.h"
#include "gameplay/enchanting/EnchantmentTable.h"
#include "gameplay/tileentities/TileEntityNbt.h"
#include "persistence/SaveManager.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "world/Chunk.h"

#include <fmt/format.h>

#include <array>
#include <vector>

namespace vm::chunk_nbt {

namespace {

using nbt::Compound;
using nbt::Tag;

// Two cells share a byte, so 4096 cells make arrays of 2048 bytes.
constexpr std::size_t kNibbleBytes = kChunkletCells / 2;
constexpr std::uint8_t kBiomeCount = 13;  // ids 0 to 12
// Read accepts data versions from 0 up to this one and converts the lower ones, so raising it
// calls for a look at both version conditions there.
constexpr std::int32_t kCurrentVersion = 3;

// The nibble arrays of a chunklet, in the order they are written.
enum Plane { Data, FaceDirection, OverlayDirection, Height, Width, BlockLight, SkyLight, AdditionalData };
// Indexed by Plane: a name moved without its enumerator would store one array under another's tag.
constexpr std::array<const char*, 8> kPlaneNames = {"Data",     "FaceDirection", "OverlayDirection",
                                                    "Height",   "Width",         "BlockLight",
                                                    "SkyLight", "AdditionalData"};

// A cell word holds its fields in bytes: 0 the block id, 1 the state, 2 the data, 3 the height
// (high half) and width (low half), 4 the face direction in bits 0 to 2 and the overlay direction
// in bits 3 to 5, 5 the additional data. For the word 0xF2000007, k = 3 gives 0xF2: height 15,
// width 2.
constexpr std::uint8_t CellByte(std::uint64_t word, int k) {
    return static_cast<std::uint8_t>(word >> (8 * k));
}

/// The even cell goes into the high four bits, the odd one into the low four.
void PutNibble(std::vector<std::int8_t>& plane, int i, unsigned value) {
    // Replaces just one half of the byte, so the two cells sharing it can be written in either
    // order. The value is cut to its low four bits: 0x1A for cell 5 puts 10 into the low half of
    // byte 2.
    auto& b = reinterpret_cast<std::uint8_t&>(plane[static_cast<std::size_t>(i / 2)]);
    b = (i & 1) == 0 ? static_cast<std::uint8_t>((b & 0x0F) | ((value & 15) << 4))
                     : static_cast<std::uint8_t>((b & 0xF0) | (value & 15));
}

unsigned GetNibble(const std::vector<std::int8_t>& plane, int i) {
    // Made unsigned before the shift: a stored byte of -112 is 0x90 and must give 9 for its even
    // cell, not a negative number.
    const auto b = static_cast<std::uint8_t>(plane[static_cast<std::size_t>(i / 2)]);
    return (i & 1) == 0 ? b >> 4 : b & 15u;
}

// Tells a missing tag from one of another type, so that the error names the real trouble. The
// reference returned points into `c` and lives no longer than it does.
template <class T>
const T& Need(const Compound& c, const char* name, const char* what) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) throw DataError(fmt::format("{} without \"{}\"", what, name));
    const T* value = std::get_if<T>(&tag->value);
    if (value == nullptr) throw DataError(fmt::format("{} tag \"{}\" has the wrong type", what, name));
    return *value;
}

const nbt::List& NeedList(const Compound& c, const char* name) {
    const auto& list = Need<std::shared_ptr<nbt::List>>(c, name, "chunk");
    if (!list) throw DataError(fmt::format("chunk list \"{}\" is empty", name));
    // An empty list passes with whatever element type it carries, as there is nothing in it to
    // misread.
    if (!list->items.empty() && list->elementType != nbt::TagType::Compound)
        throw DataError(fmt::format("chunk list \"{}\" does not hold compounds", name));
    return *list;
}

/// An optional byte array: empty when missing; an error when present with another length.
const std::vector<std::int8_t>* Plane(const Compound& c, const char* name, std::size_t length,
                                      bool required) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) {
        if (required) throw DataError(fmt::format("chunklet without \"{}\"", name));
        return nullptr;
    }
    const auto* bytes = tag->AsByteArray();
    if (bytes == nullptr) throw DataError(fmt::format("chunklet tag \"{}\" has the wrong type", name));
    // Length 0 counts as not given, even for a required array: the caller then uses its default
    // for every cell of the chunklet.
    if (bytes->empty()) return nullptr;
    if (bytes->size() != length)
        throw DataError(
            fmt::format("chunklet array \"{}\" holds {} bytes, wanted {}", name, bytes->size(), length));
    return bytes;
}

Tag ByteArray(std::vector<std::int8_t> bytes) {
    return Tag{std::move(bytes)};
}

/// Ice that is not a full block was a thin layer left by old versions: it settles onto flowing water
/// below it as a full block, and leaves air behind either way.
void SettleThinIceOfOldVersions(std::vector<std::uint64_t>& cells) {
    // Index i - 256 is the cell directly below: ice at 300 (y 1, x 2, z 12) looks at cell 44. Ice
    // in the lowest layer has nothing beneath it and just becomes air.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const BlockData cell = BlockData::FromWord(cells[i]);
        if (cell.InnerItemId() != ItemId::Ice || cell.GetHeight() >= 15) continue;
        if (i >= Chunk::SIZE_X * Chunk::SIZE_Z) {
            const std::size_t below = i - Chunk::SIZE_X * Chunk::SIZE_Z;
            if (BlockData::FromWord(cells[below]).InnerItemId() == ItemId::Flowing_Water) {
                // The ice's word moves down with its state byte cleared and its height half-byte
                // set to 15; its width, directions and data come along.
                cells[below] = (cells[i] & ~(std::uint64_t{0xFF} << 8) & ~(std::uint64_t{0xF0} << 24)) |
                               (std::uint64_t{0xF0} << 24);
            }
        }
        cells[i] = BlockDatas::AirBlock.ToWord();
    }
}

/// A tile-entity record's cell index in its column (y * 256 + x * 16 + z), for the list's order.
int RecordCell(std::span<const std::uint8_t> record, const Vector2i& origin) {
    // A record too short to hold its position sorts as cell 0. In the others the position follows
    // the two-byte id: y 2, with x 3 and z 5 inside the column, gives 2 * 256 + 3 * 16 + 5 = 565.
    if (record.size() < 14) return 0;
    ByteReader in(record.subspan(2, 12));
    const std::int32_t x = in.I32(), y = in.I32(), z = in.I32();
    return y * 256 + ((x - origin.x) & 15) * 16 + ((z - origin.z) & 15);
}

std::vector<Tag> TileCompounds(std::span<const std::vector<std::uint8_t>> tiles, const Vector2i& origin) {
    // Pointers are sorted, so no record is copied. The sort is stable: records naming the same
    // cell keep the order they came in.
    std::vector<const std::vector<std::uint8_t>*> sorted;
    for (const auto& record : tiles) sorted.push_back(&record);
    std::stable_sort(sorted.begin(), sorted.end(), [&origin](const auto* a, const auto* b) {
        return RecordCell(*a, origin) < RecordCell(*b, origin);
    });
    std::vector<Tag> out;
    for (const auto* record : sorted) {
        try {
            // An empty answer adds nothing; a DataError costs this one record, and the loop goes
            // on to the next.
            if (auto tag = TileEntityNbt::FromRecord(*record)) out.push_back(std::move(*tag));
        } catch (const DataError& error) {
            engine::LogError("!!! [ChunkNbt] - a tile entity of {},{} is not kept: {}", origin.x, origin.z,
                             error.what());
        }
    }
    return out;
}

/// A creature's compound; none, logged, for a kind without one (a horse).
std::optional<Tag> GetMobEntityData(EntityId kind, const EntityData& record) {
    auto tag = EntityNbt::Serialize(record);
    if (!tag) engine::LogError("entityId={}", static_cast<int>(kind));
    return tag;
}

/// The dropped items (stacks of at least one), then the creatures.
std::vector<Tag> EntityCompounds(const Chunk& chunk) {
    std::vector<Tag> out;
    const Vector2i origin = chunk.Origin();
    chunk.VisitItems([&](const DropableItem& item) {
        if (item.StackCount() < 1) return;
        try {
            out.push_back(SaveManager::SerializeItemEntity(item));
        } catch (const DataError& error) {
            engine::LogError("!!! [ChunkNbt] - a dropped item of {},{} is not kept: {}", origin.x, origin.z,
                             error.what());
        }
    });
    for (const auto& blob : chunk.EntityRecords()) {
        // A creature record that does not decode is passed over; the others are written from their
        // decoded form, not from the bytes.
        const auto record = EntityRecordCodec::LoadEntity_U(blob);
        if (!record) continue;
        try {
            if (auto tag = GetMobEntityData(record->Id(), *record)) out.push_back(std::move(*tag));
        } catch (const DataError& error) {
            engine::LogError("!!! [ChunkNbt] - a {} of {},{} is not kept: {}", ToString(record->Id()),
                             origin.x, origin.z, error.what());
        }
    }
    return out;
}

// Holds what the entity list gave until the checks of the column have passed: items as objects,
// creatures as the binary records the chunk keeps. Both are then moved into the chunk.
struct ColumnEntities {
    std::vector<std::shared_ptr<DropableItem>> items;
    std::vector<std::vector<std::uint8_t>> creatures;
};

/// One record of a column's lists that cannot be read is left out with a line naming it; the column
/// and its other records stay.
void Skip(const char* what, std::size_t index, const Vector2i& origin, const char* reason,
          std::size_t& skipped) {
    engine::LogError("!!! [ChunkNbt] - {} {} of column {},{} is damaged and left out: {}", what, index,
                     origin.x, origin.z, reason);
    ++skipped;
}

ColumnEntities ReadEntities(const nbt::List& list, const Vector2i& origin, std::size_t& skipped) {
    ColumnEntities out;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        // Only DataError costs a single entry; another kind of exception still ends the load.
        try {
            ChunkSerializer::DeserializeEntity(out.items, out.creatures, list.items[i]);
        } catch (const DataError& error) {
            Skip("entity", i, origin, error.what(), skipped);
        }
    }
    return out;
}

TileRecords ReadTiles(const nbt::List& list, const Vector2i& origin, std::size_t& skipped) {
    TileRecords out;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        try {
            ChunkSerializer::RegisterInteractableItems(out, list.items[i]);
        } catch (const DataError& error) {
            Skip("tile entity", i, origin, error.what(), skipped);
        }
    }
    return out;
}

}  // namespace

void SettleThinIce(std::span<std::uint64_t> cells) {
    constexpr std::size_t kLayer = Chunk::SIZE_X * Chunk::SIZE_Z;
    // The state byte belongs to the place, not to the ice: both cells keep theirs here, whereas
    // SettleThinIceOfOldVersions clears it below and writes the standard air word above.
    constexpr std::uint64_t kStateByte = std::uint64_t{0xFF} << 8;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::uint64_t word = cells[i];
        // Byte 3 has the height in its high half, so a value up to 15 means height code 0: 0x0F is
        // thin ice of full width, while 0x1F has height code 1 and stays.
        if (CellByte(word, 0) != static_cast<std::uint8_t>(ItemId::Ice) || CellByte(word, 3) > 15) continue;
        if (i >= kLayer &&
            CellByte(cells[i - kLayer], 0) == static_cast<std::uint8_t>(ItemId::Flowing_Water)) {
            // Everything of the ice but its state byte, full height; the cell below keeps its own state.
            cells[i - kLayer] =
                (cells[i - kLayer] & kStateByte) | (word & ~kStateByte) | (std::uint64_t{0xF0} << 24);
        }
        // What remains is block id 0 with height and width 15 (255 in byte 3) and the old state
        // byte; directions and data become zero.
        cells[i] = (word & kStateByte) | (std::uint64_t{255} << 24);
    }
}

namespace {

// Builds the compound for both forms of Write. With `tileAt` set, each cell that is no ghost is
// offered to it and `tiles` is not used. Without it, `tiles` are sorted by cell, and the
// enchanting tables met among the cells are appended after them.
nbt::Tag WriteColumn(const Chunk& chunk, std::int64_t tick, std::span<const std::vector<std::uint8_t>> tiles,
                     const TileAt* tileAt) {
    const Vector2i origin = chunk.Origin();
    Tag tag = Tag::MakeCompound();
    Compound& c = *tag.AsCompound();
    c.Set("xPos", Tag{origin.x});
    c.Set("zPos", Tag{origin.z});
    c.Set("LastUpdate", Tag{tick});
    c.Set("LightPopulated", Tag{static_cast<std::int8_t>(chunk.LightProcessor().IsReady() ? 1 : 0)});
    // This tag, "V" and "InhabitedTime" hold fixed values; Read does not look at them.
    c.Set("TerrainPopulated", Tag{std::int8_t{1}});
    c.Set("V", Tag{std::int8_t{1}});
    c.Set("InhabitedTime", Tag{std::int64_t{1}});
    std::vector<std::int8_t> biomes(Chunk::COLUMNS_COUNT);
    std::vector<std::int32_t> heights(Chunk::COLUMNS_COUNT), reverse(Chunk::COLUMNS_COUNT);
    for (int i = 0; i < Chunk::COLUMNS_COUNT; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Surface order is x * 16 + z: i = 37 is x 2, z 5. Read splits the index the same way, so
        // both must change together.
        biomes[k] = static_cast<std::int8_t>(chunk.GetBiome(i >> 4, i & 15));
        heights[k] = chunk.GetHeight(i >> 4, i & 15);
        reverse[k] = chunk.GetHeight(i >> 4, i & 15, true);
    }
    c.Set("Biomes", ByteArray(std::move(biomes)));
    c.Set("HeightMap", Tag{std::move(heights)});
    c.Set("HeightMapReverse", Tag{std::move(reverse)});
    // Stored as a signed byte: 128 becomes -128, which Read casts back to 128 before its range
    // check.
    c.Set("WaterHeight", Tag{static_cast<std::int8_t>(chunk.WaterHeight())});

    std::vector<Tag> chunklets;
    std::vector<Vector3i> tables;  // enchanting tables keep no record, only their compound
    std::vector<Tag> cellTiles;    // what `tileAt` gives, cell by cell
    for (int y = 0; y < kChunklets; ++y) {
        std::vector<std::int8_t> blocks(kChunkletCells);
        std::array<std::vector<std::int8_t>, kPlaneNames.size()> planes;
        for (auto& plane : planes) plane.assign(kNibbleBytes, 0);
        for (int i = 0; i < kChunkletCells; ++i) {
            const int index = y * kChunkletCells + i;
            const std::uint64_t word = chunk.GetCellWord(index);
            // Bit 0 of the state byte marks a ghost cell. It is written as block 0 and gets no
            // tile entity, but its half-byte arrays and its light are written like any other
            // cell's.
            const bool ghost = (CellByte(word, 1) & 1) != 0;
            blocks[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(ghost ? 0 : CellByte(word, 0));
            if (!ghost && tileAt != nullptr) {
                if (auto compound = (*tileAt)(BlockData::FromWord(word).GetItemId(), index))
                    cellTiles.push_back(std::move(*compound));
            } else if (!ghost && CellByte(word, 0) == static_cast<std::uint8_t>(ItemId::Enchantment_Table)) {
                // The low four bits of the index are z, the next four x, and the rest y: 1077 is y
                // 4, x 3, z 5.
                tables.emplace_back(origin.x + ((index >> 4) & 15), index >> 8, origin.z + (index & 15));
            }
            PutNibble(planes[Data], i, CellByte(word, 2));
            PutNibble(planes[FaceDirection], i, CellByte(word, 4) & 7u);
            PutNibble(planes[OverlayDirection], i, (CellByte(word, 4) >> 3) & 7u);
            PutNibble(planes[Height], i, CellByte(word, 3) >> 4);
            PutNibble(planes[Width], i, CellByte(word, 3) & 15u);
            PutNibble(planes[BlockLight], i, static_cast<unsigned>(chunk.GetBlockLight(index)));
            PutNibble(planes[SkyLight], i, static_cast<unsigned>(chunk.GetSkyLight(index)));
            PutNibble(planes[AdditionalData], i, CellByte(word, 5));
        }
        Tag chunklet = Tag::MakeCompound();
        Compound& s = *chunklet.AsCompound();
        s.Set("Y", Tag{static_cast<std::int8_t>(y)});
        s.Set("Blocks", ByteArray(std::move(blocks)));
        for (std::size_t p = 0; p < planes.size(); ++p)
            s.Set(kPlaneNames[p], ByteArray(std::move(planes[p])));
        chunklets.push_back(std::move(chunklet));
    }
    c.Set("Chunklets", Tag::MakeCompoundList(std::move(chunklets)));
    std::vector<Tag> tileCompounds = tileAt != nullptr ? std::move(cellTiles) : TileCompounds(tiles, origin);
    // With `tileAt` given this list is empty, so a table is not written a second time.
    for (const Vector3i& at : tables)
        tileCompounds.push_back(SaveManager::SerializeEnchantmentTable(EnchantmentTable(at, nullptr)));
    c.Set("TileEntities", Tag::MakeCompoundList(std::move(tileCompounds)));
    c.Set("Entities", Tag::MakeCompoundList(EntityCompounds(chunk)));
    return tag;
}

}  // namespace

nbt::Tag Write(const Chunk& chunk, std::int64_t tick, std::span<const std::vector<std::uint8_t>> tiles) {
    return WriteColumn(chunk, tick, tiles, nullptr);
}

nbt::Tag Write(const Chunk& chunk, std::int64_t tick, const TileAt& tileAt) {
    return WriteColumn(chunk, tick, {}, &tileAt);
}

nbt::File WriteFile(const Chunk& chunk, std::int64_t tick, std::int32_t dataVersion, const std::string& name,
                    std::span<const std::vector<std::uint8_t>> tiles) {
    nbt::File file;
    file.rootName = "Root";
    file.root.AsCompound()->Set("DataVersion", Tag{dataVersion});
    file.root.AsCompound()->Set(name, Write(chunk, tick, tiles));
    return file;
}

// A missing name is no error, since a region may simply not hold the column; a name that holds
// something other than a compound is one.
const nbt::Compound* FindColumn(const nbt::File& file, const std::string& name) {
    const Compound* root = file.root.AsCompound();
    if (root == nullptr) return nullptr;
    const Tag* tag = root->Find(name);
    if (tag == nullptr) return nullptr;
    const Compound* column = tag->AsCompound();
    if (column == nullptr) throw DataError(fmt::format("chunk \"{}\" is not a compound", name));
    return column;
}

// Nothing changes the chunk before its lock is taken near the end. Until then everything lives in
// local buffers, so a DataError from the checks leaves the chunk as it was. The two height maps
// must be present with the right type, but their values are not used.
TileRecords Read(const nbt::Compound& c, std::int32_t dataVersion, Chunk& chunk,
                 std::size_t* skippedRecords) {
    const Vector2i origin = chunk.Origin();
    const std::int32_t x = Need<std::int32_t>(c, "xPos", "chunk");
    const std::int32_t z = Need<std::int32_t>(c, "zPos", "chunk");
    if (x != origin.x || z != origin.z)
        throw DataError(
            fmt::format("chunk compound holds column {},{} instead of {},{}", x, z, origin.x, origin.z));
    if (dataVersion < 0 || dataVersion > kCurrentVersion)
        throw DataError(fmt::format("chunk of data version {} is newer than this game", dataVersion));
    const nbt::List& chunklets = NeedList(c, "Chunklets");
    (void)Need<std::vector<std::int32_t>>(c, "HeightMap", "chunk");
    (void)Need<std::vector<std::int32_t>>(c, "HeightMapReverse", "chunk");
    const auto& biomes = Need<std::vector<std::int8_t>>(c, "Biomes", "chunk");
    const auto waterHeight = static_cast<std::uint8_t>(Need<std::int8_t>(c, "WaterHeight", "chunk"));
    // With any value but 1 the stored light is ignored: its arrays are still checked for length,
    // yet no light is set on the chunk.
    const bool lightPopulated = Need<std::int8_t>(c, "LightPopulated", "chunk") == 1;
    std::size_t skipped = 0;
    // The lists are read before the remaining column checks, so entries may be logged as left out
    // even when the column itself is then refused.
    TileRecords tiles = ReadTiles(NeedList(c, "TileEntities"), origin, skipped);
    ColumnEntities entities = ReadEntities(NeedList(c, "Entities"), origin, skipped);
    if (biomes.size() != static_cast<std::size_t>(Chunk::COLUMNS_COUNT))
        throw DataError(fmt::format("chunk holds {} biome ids, wanted 256", biomes.size()));
    for (std::int8_t id : biomes) {
        if (static_cast<std::uint8_t>(id) >= kBiomeCount)
            throw DataError(fmt::format("chunk biome id {} is not known", static_cast<std::uint8_t>(id)));
    }
    if (waterHeight > Chunk::SIZE_Y)
        throw DataError(fmt::format("chunk water height {} outside the column", waterHeight));
    if (chunklets.items.size() > static_cast<std::size_t>(kChunklets))
        throw DataError(fmt::format("chunk holds {} chunklets, at most 8", chunklets.items.size()));

    // Missing chunklets stay air; the lowest one must be there, or the column is broken.
    std::vector<std::uint64_t> cells(Chunk::BLOCKS_COUNT, BlockDatas::AirBlock.ToWord());
    // One byte per cell, block light in the low half and sky light in the high half.
    std::vector<std::uint8_t> light(Chunk::BLOCKS_COUNT, 0);
    // Finds a chunklet number given twice, and tells after the loop whether the lowest chunklet
    // was there.
    std::array<bool, kChunklets> seen{};
    for (const Tag& entry : chunklets.items) {
        const Compound* s = entry.AsCompound();
        if (s == nullptr) throw DataError("chunklet entry is not a compound");
        const std::int8_t y = Need<std::int8_t>(*s, "Y", "chunklet");
        if (y < 0 || y >= kChunklets)
            throw DataError(fmt::format("chunklet number {} outside the column", y));
        if (seen[static_cast<std::size_t>(y)]) throw DataError(fmt::format("chunklet {} appears twice", y));
        seen[static_cast<std::size_t>(y)] = true;
        // Null here means an array of length 0: an upper chunklet then reads as block 0
        // throughout, while the lowest one is refused.
        const auto* blocks = Plane(*s, "Blocks", kChunkletCells, true);
        if (blocks == nullptr && y == 0)
            throw DataError(fmt::format("Lower chunklet is empty, so chunk with pos {} is broken",
                                        chunk.WorldPos().ToString()));
        std::array<const std::vector<std::int8_t>*, kPlaneNames.size()> planes{};
        // AdditionalData alone may be missing; the other seven must be present, though they may be
        // empty.
        for (std::size_t p = 0; p < planes.size(); ++p)
            planes[p] = Plane(*s, kPlaneNames[p], kNibbleBytes, p != AdditionalData);
        // An array that is read here but not written by WriteColumn. Where present, it replaces
        // the additional data of flowing water cells and of no others.
        const auto* waterDirection = Plane(*s, "WaterDirection", kNibbleBytes, false);
        // `empty` is the value each cell gets when the array is missing or has length 0.
        auto nibble = [&](int plane, int i, unsigned empty) {
            const auto* bytes = planes[static_cast<std::size_t>(plane)];
            return bytes ? GetNibble(*bytes, i) : empty;
        };
        for (int i = 0; i < kChunkletCells; ++i) {
            const unsigned id =
                blocks ? static_cast<std::uint8_t>((*blocks)[static_cast<std::size_t>(i)]) : 0u;
            unsigned additional = nibble(AdditionalData, i, 0);
            if (id == static_cast<unsigned>(ItemId::Flowing_Water) && waterDirection)
                additional = GetNibble(*waterDirection, i);
            // An empty height or width array stands for a full block.
            const unsigned heightWidth = nibble(Width, i, 15) | (nibble(Height, i, 15) << 4);
            // The overlay direction starts at bit 3: face 2 and overlay 5 give 5 * 8 + 2 = 42,
            // which the writer splits again as 42 & 7 and 42 >> 3. When both arrays are empty, 6
            // and 6 give 54.
            const unsigned directions =
                ((nibble(OverlayDirection, i, 6) << 3) & 0x78u) | nibble(FaceDirection, i, 6);
            const std::size_t index =
                static_cast<std::size_t>(y) * kChunkletCells + static_cast<std::size_t>(i);
            // The state byte (bits 8 to 15) has no array in the file and starts at 0.
            cells[index] = std::uint64_t{id} | std::uint64_t{nibble(Data, i, 0)} << 16 |
                           std::uint64_t{heightWidth} << 24 | std::uint64_t{directions} << 32 |
                           std::uint64_t{additional} << 40;
            if (lightPopulated)
                light[index] =
                    static_cast<std::uint8_t>(nibble(BlockLight, i, 0) | (nibble(SkyLight, i, 0) << 4));
        }
    }
    if (!seen[0])
        throw DataError(fmt::format("Lower chunklet is empty, so chunk with pos {} is broken",
                                    chunk.WorldPos().ToString()));
    // Needs the cells of all chunklets in place, since ice at the bottom of one chunklet settles
    // into the top layer of the chunklet below.
    if (dataVersion == 1) SettleThinIceOfOldVersions(cells);
    // Versions 0, 1 and 2 take this path; their door and bed records go behind those read from the
    // list.
    if (dataVersion != kCurrentVersion) {
        // Older versions kept no records of doors and beds: each such cell is offered to its registry.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int index = static_cast<int>(i);
            ChunkSerializer::CheckForOldVersion(
                tiles, static_cast<ItemId>(CellByte(cells[i], 0)),
                Vector3i(origin.x + ((index >> 4) & 15), index >> 8, origin.z + (index & 15)));
        }
    }

    // The column's checks are behind us. One hold of the lock covers cells, biomes, light flag,
    // items and creatures, so that nobody else taking the lock meets a half-filled column.
    std::lock_guard lock(chunk.ObjectLock());
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (lightPopulated) chunk.SetLight(i, light[k] >> 4, light[k] & 15);
        chunk.SetBlock(i, BlockData::FromWord(cells[k]), false);
    }
    const std::vector<std::uint8_t> biomeIds = Helper::ToBiomeIdArray(biomes);
    for (int i = 0; i < Chunk::COLUMNS_COUNT; ++i)
        chunk.SetBiomes(i >> 4, i & 15, biomeIds[static_cast<std::size_t>(i)]);
    chunk.SetWaterHeight(waterHeight);
    chunk.LightProcessor().SetIsLightPopulated(lightPopulated);
    chunk.RestoreItems(std::move(entities.items));
    chunk.ReplaceEntityRecords(std::move(entities.creatures));
    // Set on success alone: after a DataError the caller's number is what it was before the call.
    if (skippedRecords != nullptr) *skippedRecords = skipped;
    return tiles;
}

}  // namespace vm::chunk_nbt
