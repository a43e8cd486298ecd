/*
 * Saves chunk columns and loads them again, as a binary store, an NBT file per column or a
 * compound in a shared region file, as the settings choose. Encode takes a numbered snapshot under
 * the chunk's lock and notes it as owed; Commit or CommitAll puts it on disk, and Written then
 * clears the debt and removes older forms. Loading looks at the owed copy first, then at the
 * store, the column's NBT file and the region. The disk lock guards the owed, written and region
 * maps; the commit lock is taken before it and keeps two commits apart.
 */
#include "persistence/chunks/ChunkSerializer.h"

#include "core/config/Constants.h"
#include "core/config/DebugPerf.h"
#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "core/io/FileRead.h"
#include "core/log/LogUtility.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "entities/core/EntityData.h"
#include "entities/core/EntityNbt.h"
#include "environment/weather/WeatherController.h"
#include "gameplay/drops/DropableItem.h"
#include "gameplay/drops/ItemEntitySerializer.h"
#include "gameplay/enchanting/EnchantmentTable.h"
#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSerializer.h"
#include "gameplay/tileentities/TileEntityNbt.h"
#include "native/StoreCoder.h"
#include "native/StoreX.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "persistence/GZipHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/chunks/ChunkNbt.h"
#include "persistence/files/DamagedFiles.h"
#include "persistence/tileentities/TileEntitySerializers.h"
#include "world/Chunk.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <zlib.h>

namespace vm {

namespace {

/// The local time of day and date, for the transfer log.
std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this struct instead of a shared one, so threads do not disturb each other.
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%x %X", &local);
    return text;
}

// Entry types of a chunk store; stored, so they never change.
constexpr std::uint8_t kTypeHeader = 0;
// One stream of 256 ids in x * 16 + z order.
constexpr std::uint8_t kTypeBiomes = 1;
constexpr std::uint8_t kTypeHeights = 2;
constexpr std::uint8_t kTypeCells = 3;
constexpr std::uint8_t kTypeLight = 4;       // two streams: block light, then sky light
constexpr std::uint8_t kTypeItem = 5;        // one blob per dropped item
constexpr std::uint8_t kTypeEntity = 6;      // one blob per entity record
constexpr std::uint8_t kTypeTileEntity = 7;  // one entry per tile entity
// One blob of two 32-bit numbers: the population counter, then the village flag.
constexpr std::uint8_t kTypePopulation = 101;
// Applied on both sides: EncodeStore leaves out a longer creature record, and LoadChunkData skips
// one.
constexpr std::size_t kMaxEntityRecordBytes = 4096;

// Eight bytes of tick, four each for data version, x, z and water height, and one for the light
// flag: 8 + 4 * 4 + 1 = 25. A field added in EncodeStore changes this number.
constexpr std::size_t kHeaderBytes = 25;
// An NBT column is about 300 KiB; a region holds 32 of them.
constexpr std::size_t kMaxColumnNbtBytes = 2 * 1024 * 1024;
// Limits both the bytes read from a region file and the size they unpack to.
constexpr std::size_t kMaxRegionBytes = 64 * 1024 * 1024;

/// The blocks whose cells keep a tile entity's record with the column.
bool HasTileEntity(ItemId id) {
    // A kind that is not listed here is never asked for in the registry, so a new kind of tile
    // entity must be added or its records are not saved.
    switch (id) {
        case ItemId::Bed:
        case ItemId::Monster_Spawner:
        case ItemId::Chest:
        case ItemId::Crafting_Table:
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign:
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
        case ItemId::Enchantment_Table:
        case ItemId::Item_Frame:
            return true;
        default:
            return false;
    }
}

// The dimension is part of the key, because an upper and a Nether column can have the same
// position.
std::tuple<int, int, int> ColumnKey(const Chunk2i& pos) {
    return {pos.Pos.x, pos.Pos.z, static_cast<int>(pos.Dimension)};
}

bool Exists(const std::filesystem::path& path) {
    // A folder of that name does not count, and an error while asking is taken as no file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

/// An NBT file: gzip when its name says so, else plain or gzip or zlib.
nbt::File ReadNbtFile(const std::filesystem::path& path, std::size_t maxBytes) {
    if (path.extension() == ".gz") return GZipHelper::DecompressNbt(path, maxBytes);
    std::string error;
    const auto bytes = ReadFileBytes(path, maxBytes, &error);
    if (!bytes) throw DataError(error.empty() ? "cannot be read" : error);
    return nbt::Read(GZipHelper::Uncompressed(*bytes, maxBytes), path.string());
}

std::int32_t DataVersionOf(const nbt::File& file) {
    // A version of another type counts as missing: chunk_nbt::Read picks its conversions by this
    // number, so no default is put in its place.
    const nbt::Tag* tag = file.root.AsCompound()->Find("DataVersion");
    if (tag == nullptr || tag->AsInt() == nullptr)
        throw DataError("NBT chunk file without its \"DataVersion\"");
    return *tag->AsInt();
}
/// The names of the columns a damaged region file still shows, in file order: each column is a
/// compound tag of the root (type 10, a two-byte length, its name), so its name can be found where
/// the rest of the file no longer reads. A compressed file is inflated as far as it goes.
std::vector<std::string> ColumnNamesIn(const std::filesystem::path& path) {
    std::vector<std::string> names;
    // Serves a log line only, so a file that cannot be read gives no names instead of an error.
    const auto raw = ReadFileBytes(path, kMaxRegionBytes);
    if (!raw) return names;
    std::vector<std::uint8_t> bytes;
    if (GZipHelper::IsGzip(*raw) || GZipHelper::IsZlib(*raw)) {
        z_stream z{};
        // Window bits 15 with 32 added let zlib tell a gzip header from a zlib one by itself.
        if (inflateInit2(&z, 15 + 32) != Z_OK) return names;
        z.next_in = const_cast<Bytef*>(raw->data());
        z.avail_in = static_cast<uInt>(raw->size());
        std::array<std::uint8_t, 65536> out{};
        int status = Z_OK;
        // Ends at the end of the stream, at damage, or when the input runs out and zlib can make
        // no more progress. What the last call produced is appended before its status is looked
        // at, so the part before the damage is searched too.
        while (status == Z_OK && bytes.size() < kMaxRegionBytes) {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            status = inflate(&z, Z_NO_FLUSH);
            bytes.insert(bytes.end(), out.data(), out.data() + (out.size() - z.avail_out));
        }
        inflateEnd(&z);
    } else {
        bytes = *raw;
    }
    for (std::size_t i = 0; i + 3 < bytes.size(); ++i) {
        // A byte of 10 can occur anywhere in the data, so a match must also have a fitting length
        // and a valid column name.
        if (bytes[i] != 10) continue;
        const std::size_t length = (std::size_t{bytes[i + 1]} << 8) | bytes[i + 2];
        // The shortest name, "c.0.0", has 5 characters and the longest,
        // "cn.-2147483648.-2147483648", has 26. The bytes 10, 0, 5 followed by c.0.0 pass, with 0
        // * 256 + 5 = 5 as the length.
        if (length < 5 || length > 26 || i + 3 + length > bytes.size()) continue;
        std::string name(reinterpret_cast<const char*>(&bytes[i + 3]), length);
        if (!ChunkSerializer::IsChunkName(name)) continue;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
        // With the loop's own step this lands just behind the name: for a name of 5 characters
        // whose tag starts at 0, the search goes on at 0 + 2 + 5 + 1 = 8.
        i += 2 + length;
    }
    return names;
}

/// The log's account of what a damaged region takes with it: the columns whose names still read, and
/// the area of the region, since a column whose name the damage took is lost as well.
std::string LostColumns(const std::filesystem::path& path, const Vector2i& region) {
    const std::vector<std::string> names = ColumnNamesIn(path);
    // A region spans 64 blocks each way, which is four columns with origins 0, 16, 32 and 48 from
    // its corner. Region -1 thus covers origins -64 to -16.
    return fmt::format(
        "{} (and any other column of x {} to {}, z {} to {} that it held)",
        names.empty() ? std::string("no name readable") : fmt::format("{}", fmt::join(names, ", ")),
        region.x * 64, region.x * 64 + 48, region.z * 64, region.z * 64 + 48);
}

constexpr std::uint8_t kBiomeCount = 13;  // ids 0 to 12

/// What a store holds, read and checked before any of it reaches the chunk.
struct DecodedColumn {
    std::int32_t populationCounter = 0;
    std::int32_t village = 0;
    std::int32_t waterHeight = 0;
    bool lightReady = false;
    std::vector<std::uint8_t> biomes;
    std::array<std::int32_t, 256> heights{};
    std::vector<std::uint64_t> cells;
    std::vector<std::uint8_t> blockLight;
    std::vector<std::uint8_t> skyLight;
    // Kept as the stored bytes, the form in which the chunk takes creatures.
    std::vector<std::vector<std::uint8_t>> entities;
};

}  // namespace

ChunkSerializer::ChunkSerializer(std::filesystem::path worldFolder, std::int32_t dataVersion)
    : _worldFolder(std::move(worldFolder)), _dataVersion(dataVersion) {}

// The name is both the stem of the column's files and its tag inside an NBT root, so writers and
// readers must agree on it and IsChunkName must accept it. The upper column at 16, -32 is
// "c.16.-32", the Nether one "cn.16.-32".
std::string ChunkSerializer::ChunkName(const Chunk2i& pos) {
    const char* prefix = nullptr;
    switch (pos.Dimension) {
        case DimensionType::Upper:
            prefix = "c";
            break;
        case DimensionType::Nether:
            prefix = "cn";
            break;
        // A column of neither world has no file: the save or load that asked fails with this.
        default:
            throw std::invalid_argument("Unexpected value (dimType)");
    }
    return fmt::format("{}.{}.{}", prefix, pos.Pos.x, pos.Pos.z);
}

std::filesystem::path ChunkSerializer::RCSChunkPath(const Chunk2i& pos) const {
    return _worldFolder / (ChunkName(pos) + ".rcs");
}

std::filesystem::path ChunkSerializer::NbtChunkPath(const Chunk2i& pos) const {
    return NbtChunkPath(pos, Constants::GZipEnabled());
}

// The plain form is the bare name with nothing added; ReadNbtFile goes by the ".gz" ending.
std::filesystem::path ChunkSerializer::NbtChunkPath(const Chunk2i& pos, bool gzipped) const {
    return _worldFolder / (ChunkName(pos) + (gzipped ? ".gz" : ""));
}

// Gives the column's own file under the present settings; regions are not considered.
std::filesystem::path ChunkSerializer::ChunkPath(const Chunk2i& pos) const {
    return DebugPerf::IsCpp() ? RCSChunkPath(pos) : NbtChunkPath(pos);
}

// Names the 64 by 64 block area a column lies in: x 80 gives 1, and x -16 gives -1, where a
// division would give 0. The dimension plays no part, so upper and Nether columns share a region
// file and differ there by name.
Vector2i ChunkSerializer::Region(const Chunk2i& pos) {
    // Arithmetic shifts floor toward minus infinity, as the region rule wants for negative origins.
    return Vector2i(pos.Pos.x >> 6, pos.Pos.z >> 6);
}

std::filesystem::path ChunkSerializer::RegionPath(const Chunk2i& pos) const {
    return RegionPath(pos, Constants::GZipEnabled());
}

std::filesystem::path ChunkSerializer::RegionPath(const Chunk2i& pos, bool gzipped) const {
    const Vector2i region = Region(pos);
    return _worldFolder / fmt::format("r.{}.{}{}", region.x, region.z, gzipped ? ".gz" : "");
}

bool ChunkSerializer::RegionExists(const Chunk2i& pos) const {
    return Exists(RegionPath(pos));
}

bool ChunkSerializer::IsWrittenForm(const Chunk2i& pos, const std::filesystem::path& source) const {
    if (DebugPerf::IsCpp()) return false;  // the NBT form is only the fallback of the store
    // A path under the other gzip setting does not match either, so a column found there is marked
    // as changed and moves to the current name with its next save.
    return source == (Constants::RegionsEnabled() ? RegionPath(pos) : NbtChunkPath(pos));
}

// Looks for the column's own files without the lock, then takes it for the owed copies and the
// region. A column that is encoded but not yet on disk counts as saved, because a load would get
// it from memory. The region file may be read into the cache on the way.
bool ChunkSerializer::IsSaved(const Chunk2i& pos) {
    if (Exists(RCSChunkPath(pos)) || Exists(NbtChunkPath(pos, false)) || Exists(NbtChunkPath(pos, true)))
        return true;
    std::lock_guard disk(_diskLock);
    if (_owed.contains(ColumnKey(pos))) return true;
    const std::shared_ptr<nbt::File> region = LoadRegion(pos);
    return region && region->root.AsCompound()->Find(ChunkName(pos)) != nullptr;
}

// The caller must hold the chunk's lock, as Encode does, since the chunk is read in many separate
// passes that have to show one moment. Throws DataError when the store cannot be opened or
// completed; Encode answers that with the NBT form.
std::vector<std::uint8_t> ChunkSerializer::EncodeStore(const Chunk& chunk, std::int64_t tick) const {
    const Chunk2i pos = chunk.WorldPos();
    // The store is built in a buffer of the largest size a column may take; a larger one is refused.
    std::vector<std::uint8_t> buffer(store::kMaxStoreBytes);
    // A size of 0 without a file name starts a new store here. LoadChunkData passes the number of
    // bytes it already has, and StoredBytes passes -1 together with a file name.
    store::StoreXCfg record{buffer.data(), 0, {}};
    if (store::OpenStore(record, nullptr) < 0) throw DataError(store::StoreError(record));
    const auto blob = [&record](std::span<const std::uint8_t> bytes, std::uint8_t type) {
        store::CodeBlob(record, bytes.data(), static_cast<int>(bytes.size()), type);
    };

    ByteWriter population;
    population.I32(chunk.BiomeInitedCounter());
    population.I32(chunk.HasVillage() ? 1 : 0);
    blob(population.Data(), kTypePopulation);

    // The column's origin in blocks, as the header names it.
    const std::int32_t Pos_x = pos.Pos.x;
    const std::int32_t Pos_z = pos.Pos.z;
    ByteWriter header;
    header.I64(tick);
    header.I32(_dataVersion);
    header.I32(Pos_x);
    header.I32(Pos_z);
    header.I32(chunk.WaterHeight());
    header.U8(chunk.LightProcessor().IsReady() ? 1 : 0);
    blob(header.Data(), kTypeHeader);

    // The first value goes in with the reset, so the loop starts at 1; starting at 0 would store
    // that value twice.
    store::ResetShortCoder(record, chunk.GetBiome(0, 0), 0, kTypeBiomes);
    for (int i = 1; i < Chunk::COLUMNS_COUNT; ++i) store::CodeShort(record, chunk.GetBiome(i >> 4, i & 15));
    store::CompleteShortCoder(record);

    std::array<std::int32_t, 256> heights{};
    for (int i = 0; i < Chunk::COLUMNS_COUNT; ++i)
        heights[static_cast<std::size_t>(i)] = chunk.GetHeight(i >> 4, i & 15);
    store::Code16x16Int(record, heights.data(), kTypeHeights);

    std::vector<std::uint64_t> cells(store::kCellCount);
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) cells[static_cast<std::size_t>(i)] = chunk.GetCellWord(i);
    store::CodeBlockData(record, cells.data(), kTypeCells);

    // Two entries of one type, told apart by their order alone: block light first, sky light
    // second. LoadChunkData uses the low half of each byte in the first and the high half in the
    // second.
    store::ResetShortCoder(record, chunk.GetLowLight(0) & 0xFF, 0, kTypeLight);
    for (int i = 1; i < Chunk::BLOCKS_COUNT; ++i) store::CodeShort(record, chunk.GetLowLight(i) & 0xFF);
    store::CompleteShortCoder(record);
    store::ResetShortCoder(record, chunk.GetHighLight(0) & 0xFF, 0, kTypeLight);
    for (int i = 1; i < Chunk::BLOCKS_COUNT; ++i) store::CodeShort(record, chunk.GetHighLight(i) & 0xFF);
    store::CompleteShortCoder(record);

    chunk.VisitItems([&](const DropableItem& dropped) {
        if (dropped.StackCount() < 1) return;
        // Each stack has its own writer: when serializing throws halfway, nothing of that stack
        // has reached the store.
        ByteWriter item;
        try {
            ItemEntitySerializer::Serialize_U(item, dropped);
        } catch (const DataError& error) {
            // One stack that cannot be kept must not cost the column.
            engine::LogError("!!! [ChunkSerializer] - dropped item in {} not saved: {}", pos.ToString(),
                             error.what());
            return;
        }
        blob(item.Data(), kTypeItem);
    });
    for (const auto& entity : chunk.EntityRecords()) {
        if (entity.empty()) continue;
        if (entity.size() > kMaxEntityRecordBytes) {
            // Readers refuse a longer record, so writing it would only hide the loss until the next load.
            engine::LogError("!!! [ChunkSerializer] - {}: a creature record of {} bytes is too long to keep",
                             pos.ToString(), entity.size());
            continue;
        }
        blob(entity, kTypeEntity);
    }
    std::vector<std::uint8_t> scratch;  // made at the first cell that may hold a tile entity
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
        // The id test keeps the registry from being asked about each of the column's cells.
        const ItemId id = chunk.GetBlockUnsafe(i).GetItemId();
        if (!HasTileEntity(id)) continue;
        if (scratch.empty()) scratch.resize(kColumnTileRecordBytes);
        // A result below 1 means there is no usable record, and the cell is then stored without
        // one.
        const std::int32_t n = GetTileEntityData_U(scratch, id, chunk, i);
        if (n >= 1)
            blob(std::span<const std::uint8_t>(scratch.data(), static_cast<std::size_t>(n)), kTypeTileEntity);
    }
    // The coder calls above are not checked one by one; a store that cannot be completed is
    // refused here.
    if (store::CloseStore(record, nullptr) < 0) throw DataError(store::StoreError(record));
    // Cuts the buffer from the largest allowed size to what the store really takes.
    buffer.resize(static_cast<std::size_t>(record.store_size));
    return buffer;
}

// Turns the false of the other overload into a DataError, so that callers have a single way of
// failing to handle.
void ChunkSerializer::LoadChunkData(std::span<const std::uint8_t> bytes, Chunk& chunk) const {
    // Reading leaves the buffer as it is.
    store::StoreXCfg record{
        const_cast<std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()), {}};
    if (!LoadChunkData(record, chunk)) throw DataError(store::StoreError(record));
}

// Returns false when the store does not open; wrong contents throw DataError. The column's own
// parts are decoded and checked into `column` before the chunk's lock is taken, while creatures
// and dropped items that do not read are left out one by one.
bool ChunkSerializer::LoadChunkData(store::StoreXCfg& record, Chunk& chunk) const {
    if (store::OpenStore(record, nullptr) < 0) return false;
    const store::StoreDecoder& decoder = store::OpenedStore(record);
    const Chunk2i pos = chunk.WorldPos();
    DecodedColumn column;

    ByteReader population(decoder.Single(kTypePopulation, store::EntryForm::Blob).bytes);
    column.populationCounter = population.I32();
    column.village = population.I32();

    const auto headerBytes = decoder.Single(kTypeHeader, store::EntryForm::Blob).bytes;
    if (headerBytes.size() != kHeaderBytes) throw DataError("chunk store header of wrong length");
    ByteReader header(headerBytes);
    (void)header.I64();  // the tick of the save
    const std::int32_t dataVersion = header.I32();
    const std::int32_t x = header.I32();
    const std::int32_t z = header.I32();
    column.waterHeight = header.I32();
    column.lightReady = header.U8() != 0;
    // Stores from version 0 up to the serializer's own version are accepted.
    if (dataVersion < 0 || dataVersion > _dataVersion)
        throw DataError(fmt::format("chunk store of data version {} is newer than this game", dataVersion));
    // Catches a store under the wrong name, or bytes received for another place, before they
    // overwrite this chunk.
    if (x != pos.Pos.x || z != pos.Pos.z)
        throw DataError(
            fmt::format("chunk store holds column {},{} instead of {},{}", x, z, pos.Pos.x, pos.Pos.z));
    if (column.waterHeight < 0 || column.waterHeight > Chunk::SIZE_Y)
        throw DataError(fmt::format("chunk store water height {} outside the column", column.waterHeight));

    column.biomes = decoder.Values(kTypeBiomes, Chunk::COLUMNS_COUNT);
    for (std::uint8_t id : column.biomes) {
        if (id >= kBiomeCount) throw DataError(fmt::format("chunk store biome id {} is not known", id));
    }
    column.heights = decoder.Ints16x16(kTypeHeights);
    for (std::int32_t h : column.heights) {
        // A column height may be -1 but must stay below SIZE_Y, whereas the water height checked
        // above runs from 0 to SIZE_Y inclusive.
        if (h < -1 || h >= Chunk::SIZE_Y)
            throw DataError(fmt::format("chunk store height {} outside the column", h));
    }
    try {
        column.cells = decoder.Cells(kTypeCells);
    } catch (const DataError&) {
        // The cells are the column: without them it is refused whole, and the caller says which.
        engine::LogError("block data fuckup");
        throw;
    }
    // Done on every load whatever the data version, while the cells are still local.
    chunk_nbt::SettleThinIce(column.cells);

    const auto light = decoder.DecodeData(kTypeLight);
    if (light.size() != 2)
        throw DataError(fmt::format("chunk store has {} light streams, wanted 2", light.size()));
    for (const auto& stream : light) {
        if (stream.form != store::EntryForm::Values || stream.bytes.size() != store::kCellCount)
            throw DataError("chunk store light stream of wrong length");
    }
    column.blockLight.assign(light[0].bytes.begin(), light[0].bytes.end());
    column.skyLight.assign(light[1].bytes.begin(), light[1].bytes.end());
    // An entity record that cannot be right is left out; the column and its other records still load.
    for (const auto& entry : decoder.DecodeData(kTypeEntity)) {
        if (entry.form != store::EntryForm::Blob || entry.bytes.size() < 18 ||
            entry.bytes.size() > kMaxEntityRecordBytes) {
            engine::LogError("ChunkSerializer: an entity record of {} bytes in {} is skipped",
                             entry.bytes.size(), ChunkName(pos));
            continue;
        }
        // Decoded just to see that it can be; the chunk then gets the stored bytes unchanged.
        if (EntityData record; !LoadEntity_U(entry.bytes, record)) continue;
        column.entities.emplace_back(entry.bytes.begin(), entry.bytes.end());
    }

    // A damaged or unknown dropped item is left out; the rest of the column still loads.
    std::vector<std::shared_ptr<DropableItem>> items;
    auto item = std::make_shared<DropableItem>();  // filled by the next record that reads
    for (const auto& entry : decoder.DecodeData(kTypeItem)) {
        if (entry.form != store::EntryForm::Blob) {
            engine::LogError("!!! [ChunkSerializer] - {}: a dropped item that is no record is skipped",
                             pos.ToString());
            continue;
        }
        try {
            if (ItemEntitySerializer::Deserialize_U(entry.bytes, *item) == 1) {
                // The filled object moves into the list and a fresh one takes its place, so no two
                // entries share an object.
                items.push_back(std::exchange(item, std::make_shared<DropableItem>()));
            } else {
                engine::LogError("!!! [ChunkSerializer] - {}: item id not found", pos.ToString());
            }
        } catch (const DataError& error) {
            engine::LogError("!!! [ChunkSerializer] - {}: dropped item skipped: {}", pos.ToString(),
                             error.what());
        }
    }

    // Light bytes merged in place: block light low, sky light high.
    for (std::size_t k = 0; k < store::kCellCount; ++k)
        column.blockLight[k] =
            static_cast<std::uint8_t>((column.blockLight[k] & 15) | (column.skyLight[k] & 0xF0));
    // Load comes here with the disk lock already held, so the order is disk lock first, chunk lock
    // second. Code that holds a chunk's lock must not wait for the disk lock.
    std::lock_guard lock(chunk.ObjectLock());
    // After the merge `blockLight` holds both lights of a cell: block light 7 and sky light 15
    // make 0xF7.
    chunk.LoadStoredColumn(column.cells, column.blockLight);
    for (int i = 0; i < Chunk::COLUMNS_COUNT; ++i) {
        const auto k = static_cast<std::size_t>(i);
        chunk.SetBiomes(i >> 4, i & 15, column.biomes[k]);
        chunk.SetHeight(i >> 4, i & 15, column.heights[k], false);
    }
    chunk.SetWaterHeight(column.waterHeight);
    // Light saved with no work pending is whole: the first sky-light pass after the load is skipped.
    chunk.LightProcessor().SetIsLightPopulated(column.lightReady);
    chunk.SetBiomeInitedCounter(column.populationCounter);
    chunk.SetHasVillage(column.village);
    chunk.RestoreItems(std::move(items));
    chunk.ReplaceEntityRecords(std::move(column.entities));
    // Tile entities come back once their cells are in place: several rebuild from them.
    if (_tileEntities.load() != nullptr) {
        for (const auto& entry : decoder.DecodeData(kTypeTileEntity)) {
            if (entry.form == store::EntryForm::Blob) {
                // A record that is refused here is dropped alone; the column stays loaded.
                SetTileEntityData_U(entry.bytes, chunk);
            } else {
                engine::LogError("!!! [ChunkSerializer] - {}: a tile entity that is no record is skipped",
                                 pos.ToString());
            }
        }
    }
    return true;
}

// Copies the column into a form that no longer depends on the chunk, so that it can be written
// later and without the chunk's lock. Returns nothing for a chunk released to the pool, leaving
// `error` untouched, and nothing with `error` set when encoding fails.
std::optional<EncodedColumn> ChunkSerializer::Encode(Chunk& chunk, std::int64_t tick, std::string* error) {
    if (chunk.IsCached()) return std::nullopt;
    EncodedColumn column;
    try {
        std::lock_guard lock(chunk.ObjectLock());
        // Asked again under the lock: the first test is a shortcut, and the chunk may have been
        // released between the two.
        if (chunk.IsCached()) return std::nullopt;
        const std::uint32_t generation = chunk.Generation();
        column.pos = chunk.WorldPos();
        column.generation = generation;
        // Numbered under the chunk's lock, so that of two snapshots of one column the later state
        // has the higher number. The commits rely on this to keep an old snapshot from replacing a
        // newer one.
        column.sequence = _nextSequence.fetch_add(1);
        bool nbtForm = !DebugPerf::IsCpp();
        if (!nbtForm) {
            try {
                column.store = EncodeStore(chunk, tick);
                column.file = RCSChunkPath(column.pos);
            } catch (const DataError& tooLarge) {
                // A column too varied for a store still has a home: the NBT form.
                engine::LogWarning("[ChunkSerializer] - {} takes the NBT form: {}", column.pos.ToString(),
                                   tooLarge.what());
                nbtForm = true;
            }
        }
        // Reached through the setting or through the fallback above. For a column that goes into a
        // region, `file` and `store` stay empty and the compound alone is kept.
        if (nbtForm) {
            column.nbt = chunk_nbt::Write(chunk, tick, [this, &chunk](ItemId id, int index) {
                return GetTileEntityData(id, chunk, index);
            });
            column.inRegion = Constants::RegionsEnabled();
        }
        // Pooled chunks are reused: a column released while it was copied must not be written under
        // its old name with another column's cells.
        if (chunk.IsCached() || chunk.Generation() != generation) return std::nullopt;
    } catch (const std::exception& failure) {
        const std::string text =
            fmt::format("chunk {} could not be encoded: {}", column.pos.ToString(), failure.what());
        engine::LogError("!!! [ChunkSerializer] - {}", text);
        if (error != nullptr) *error = text;
        return std::nullopt;
    }
    // The compound is a finished copy, so turning it into bytes and compressing it happens after
    // the chunk's lock has been released.
    if (column.nbt && !column.inRegion) {
        // A column of its own: root "Root" with the data version and the compound under its name.
        nbt::File file;
        file.rootName = "Root";
        file.root.AsCompound()->Set("DataVersion", nbt::Tag{_dataVersion});
        file.root.AsCompound()->Set(ChunkName(column.pos), *column.nbt);
        const bool gzipped = Constants::GZipEnabled();
        // `store` carries the bytes of the file for every column with a file of its own, here an
        // NBT file, so the commits can write it without knowing the form.
        column.store = gzipped ? GZipHelper::Compress(nbt::Write(file)) : nbt::Write(file);
        column.file = NbtChunkPath(column.pos, gzipped);
    }
    // The chunk's lock is gone by now, and has to be: loads take the disk lock first and the
    // chunk's lock inside it, so taking them here the other way round could block both threads for
    // good. Once noted, the snapshot is what loads of this column get.
    std::lock_guard disk(_diskLock);
    Owe(column, false);
    return column;
}

// The caller holds the disk lock. The comparison is strict: with number 7 on disk, snapshot 5 is
// superseded, while 7 itself and 8 are not.
bool ChunkSerializer::IsSuperseded(const EncodedColumn& column) const {
    const auto it = _written.find(ColumnKey(column.pos));
    return it != _written.end() && it->second > column.sequence;
}

// Called under the disk lock once the snapshot is in place. It records the number, so that older
// snapshots arriving late are turned away, settles the debt, and only then removes the column's
// other forms.
void ChunkSerializer::Written(const EncodedColumn& column) {
    _written[ColumnKey(column.pos)] = column.sequence;
    if (const auto it = _owed.find(ColumnKey(column.pos)); it != _owed.end()) {
        if (it->second.column.sequence <= column.sequence) {
            _owed.erase(it);
            _owedCount.store(_owed.size(), std::memory_order_release);
        } else {
            // Example: snapshots 5 to 9 are owed, so `since` is 5, and number 7 reaches the disk.
            // `since` becomes 8, and WrittenBefore(8) no longer waits for this column although 9
            // is still owed.
            it->second.since = std::max(it->second.since, column.sequence + 1);  // a later one is kept
        }
    }
    RetireOlderForms(column);
}

// Keeps the newest snapshot of a column that is not on disk yet. Encode calls it with `failed`
// false, the commits with true after a write that did not succeed. The caller holds the disk lock.
void ChunkSerializer::Owe(const EncodedColumn& column, bool failed) {
    if (IsSuperseded(column)) return;
    Owed& kept = _owed[ColumnKey(column.pos)];
    // The count is copied into an atomic, so that it can be read without the disk lock.
    _owedCount.store(_owed.size(), std::memory_order_release);
    // `since` is the number of the first snapshot still missing on disk. It stays when a newer
    // snapshot replaces the copy, so that WrittenBefore sees how far back the debt reaches.
    if (kept.since == 0) kept.since = column.sequence;
    if (kept.column.sequence < column.sequence) {
        kept.column = column;
        kept.failed = failed;
    } else if (kept.column.sequence == column.sequence) {
        // A failure sticks to its snapshot, while a newer snapshot starts with its own flag.
        kept.failed = kept.failed || failed;
    }
}

// True when no column owes a snapshot numbered below `sequence`. `failed` is raised here but never
// lowered, so the caller sets it to false first. The loop does not stop at the first debt, because
// a later one may be the one that failed.
bool ChunkSerializer::WrittenBefore(std::uint64_t sequence, bool* failed) {
    std::lock_guard disk(_diskLock);
    bool written = true;
    for (const auto& [key, kept] : _owed) {
        if (kept.since >= sequence) continue;
        written = false;
        if (failed != nullptr && kept.failed) *failed = true;
    }
    return written;
}

// The caller holds the disk lock. Serves a column whose newest snapshot has not reached the disk,
// where the files may still show an older state. With false, Load goes on to the files.
bool ChunkSerializer::LoadOwed(Chunk& chunk) {
    const auto it = _owed.find(ColumnKey(chunk.WorldPos()));
    if (it == _owed.end()) return false;
    const EncodedColumn& column = it->second.column;
    try {
        // The compound is asked for first, because a column in NBT form with a file of its own has
        // `store` filled too, with NBT bytes that LoadChunkData could not open.
        if (column.nbt) {
            RegisterTiles(chunk, chunk_nbt::Read(*column.nbt->AsCompound(), _dataVersion, chunk));
        } else {
            LoadChunkData(column.store, chunk);
        }
    } catch (const DataError& error) {
        engine::LogError("!!! [ChunkSerializer] - the unsaved copy of {} does not load: {}",
                         column.pos.ToString(), error.what());
        return false;
    }
    chunk.MarkAsChanged(true);  // still owed to the disk
    return true;
}

std::size_t ChunkSerializer::FailedColumns() {
    std::lock_guard disk(_diskLock);
    return static_cast<std::size_t>(
        std::count_if(_owed.begin(), _owed.end(), [](const auto& entry) { return entry.second.failed; }));
}

// Copies the failed snapshots under the disk lock and commits them after releasing it, as
// CommitAll takes that lock itself. Columns that are owed but have not failed are left to the
// commit still ahead of them. Returns how many columns remain owed.
std::size_t ChunkSerializer::RetryOwed() {
    std::vector<EncodedColumn> owed;
    {
        std::lock_guard disk(_diskLock);
        for (const auto& [key, kept] : _owed) {
            if (kept.failed) owed.push_back(kept.column);
        }
    }
    if (!owed.empty()) (void)CommitAll(owed);
    return OwedColumns();
}

FileWriteResult ChunkSerializer::Serialize(Chunk& chunk, std::int64_t tick) {
    std::string error;
    const std::optional<EncodedColumn> column = Encode(chunk, tick, &error);
    if (!column) return {error};
    return Commit(*column);
}

// The test for a newer snapshot and the note of the write lie within one hold of the commit lock;
// otherwise a newer snapshot could reach the disk in between and be overwritten by this one. The
// commit lock comes before the disk lock, as in CommitAll.
FileWriteResult ChunkSerializer::Commit(const EncodedColumn& column) {
    std::lock_guard commit(_commitLock);
    {
        std::lock_guard disk(_diskLock);
        if (IsSuperseded(column)) return {};
    }
    // A store is written, flushed and put in place outside the disk lock: loads meanwhile take the
    // kept copy, and the commit lock keeps any other write of the column out until it is noted.
    FileWriteResult written;
    if (!column.inRegion) written = WriteFileAtomically(column.file, column.store);
    std::lock_guard disk(_diskLock);
    // Region writes stay inside the disk lock, because they read and replace the cached region
    // that loads use as well.
    if (column.inRegion) written = WriteRegionColumn(column.pos, *column.nbt);
    if (!written) {
        Owe(column, true);
        return written;
    }
    Written(column);
    return written;
}

// Writes many columns with a single flush. Files are staged and flushed with no lock held, renamed
// under the commit lock, and region writes and bookkeeping follow under both locks. The results
// stand in the order of `columns`.
std::vector<FileWriteResult> ChunkSerializer::CommitAll(const std::vector<EncodedColumn>& columns) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<FileWriteResult> results(columns.size());
    FileWriteBatch batch;
    // The place of each staged file in the batch. It is empty for region columns, for a file whose
    // staging failed, and for all of them after a failed flush.
    std::vector<std::optional<std::size_t>> staged(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].inRegion) continue;  // regions are shared by columns: written one by one below
        std::size_t index = 0;
        results[i] = batch.Stage(columns[i].file, columns[i].store, index);
        if (results[i]) staged[i] = index;
    }
    const auto staging = std::chrono::steady_clock::now();
    FileWriteResult flushed = batch.Flush();
    const auto flushing = std::chrono::steady_clock::now();
    if (!flushed) {
        // Without the flush no staged file may be put in place, so each takes the flush's error
        // and, unless a newer snapshot is on disk, is owed as failed further down.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (staged[i]) results[i] = flushed;
            staged[i].reset();
        }
    }
    {
        // The renames run outside the disk lock, so that no load waits for them; the commit lock keeps
        // other writes out between the check that a snapshot is the newest and the note that it is on disk.
        std::lock_guard commit(_commitLock);
        std::vector<bool> superseded(columns.size());
        {
            std::lock_guard disk(_diskLock);
            // The answers stay true after the disk lock is released, since `_written` changes in
            // Written, which the commits call with the commit lock held.
            for (std::size_t i = 0; i < columns.size(); ++i) superseded[i] = IsSuperseded(columns[i]);
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (superseded[i]) {
                // A newer snapshot is already on disk: the staged file is given up, and the column
                // is noted neither as written nor as owed.
                if (staged[i]) batch.Drop(*staged[i]);
                results[i] = {};
            } else if (!columns[i].inRegion && staged[i]) {
                results[i] = batch.Commit(*staged[i]);
            }
        }
        std::lock_guard disk(_diskLock);
        // A region takes all its columns of the pass in one write: it is rewritten whole each time.
        std::map<std::pair<int, int>, std::vector<std::size_t>> regions;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (superseded[i] || !columns[i].inRegion) continue;
            const Vector2i key = Region(columns[i].pos);
            regions[{key.x, key.z}].push_back(i);
        }
        for (const auto& [key, members] : regions) {
            std::vector<std::pair<std::string, nbt::Tag>> compounds;
            for (const std::size_t i : members)
                compounds.emplace_back(ChunkName(columns[i].pos), *columns[i].nbt);
            // One write carries all columns of the region, so they share its result. Any member's
            // position will do, as it just names the region.
            const FileWriteResult written =
                WriteRegionColumns(columns[members.front()].pos, std::move(compounds));
            for (const std::size_t i : members) results[i] = written;
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const EncodedColumn& column = columns[i];
            if (superseded[i]) continue;
            if (results[i]) {
                Written(column);
            } else {
                Owe(column, true);
            }
        }
    }
    // Runs after both locks are released, so it holds up neither loads nor other commits.
    batch.Finish();
    const auto done = std::chrono::steady_clock::now();
    // The rename figure is all the time after the flush, with the waits for the locks and the
    // writing of regions in it.
    if (columns.size() > 1) {
        auto seconds = [](auto from, auto to) { return std::chrono::duration<double>(to - from).count(); };
        engine::LogInfo(
            "[ChunkSerializer] - {} columns written in {:.3f} s (write {:.3f} s, flush {:.3f} s, "
            "rename {:.3f} s)",
            columns.size(), seconds(start, done), seconds(start, staging), seconds(staging, flushing),
            seconds(flushing, done));
    }
    return results;
}

// Tries the bytes as a store first and as an NBT file second, and logs both errors when neither
// reads. Files of this world are not opened, moved or marked as damaged, since the bytes did not
// come from them.
bool ChunkSerializer::DeserializeReceived(Chunk& chunk, const std::vector<std::uint8_t>& bytes) {
    const Chunk2i pos = chunk.WorldPos();
    // Too short for a store or an NBT file: refused, never taken as a reason to open a file here.
    if (bytes.size() < 9) {
        engine::LogError("!!! [ChunkSerializer] - received column {} of {} bytes is refused", pos.ToString(),
                         bytes.size());
        return false;
    }
    std::string storeError;
    try {
        LoadChunkData(bytes, chunk);
        return true;
    } catch (const DataError& error) {
        storeError = error.what();
    }
    try {
        const nbt::File file = nbt::Read(GZipHelper::Uncompressed(bytes, kMaxColumnNbtBytes));
        const nbt::Compound* compound = chunk_nbt::FindColumn(file, ChunkName(pos));
        if (compound == nullptr) throw DataError("no compound for the column");
        RegisterTiles(chunk, chunk_nbt::Read(*compound, DataVersionOf(file), chunk));
        return true;
    } catch (const DataError& error) {
        engine::LogError("!!! [ChunkSerializer] - received column {} is damaged: {} (as NBT: {})",
                         pos.ToString(), storeError, error.what());
        return false;
    }
}

bool ChunkSerializer::Deserialize(Chunk& chunk, const std::vector<std::uint8_t>* received) {
    if (!Load(chunk, received)) return false;
    ReportFires(chunk);
    return true;
}

// Hands each fire cell of a freshly loaded column to the weather controller, if one is set.
// Deserialize calls it after Load has returned, so the disk lock is no longer held.
void ChunkSerializer::ReportFires(const Chunk& chunk) const {
    WeatherController* weather = _weather.load();
    if (weather == nullptr) return;
    const Vector2i origin = chunk.Origin();
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
        if (static_cast<std::uint8_t>(chunk.GetCellWord(i)) != static_cast<std::uint8_t>(ItemId::Fire))
            continue;
        // Cell index: y × 256 + x × 16 + z.
        weather->DeserializeFireToProcess(Vector3i(origin.x + ((i >> 4) & 15), i >> 8, origin.z + (i & 15)));
    }
}

// Sources are asked in this order: received bytes, the owed copy, the store, the column's own NBT
// file, its region. The first file found decides, and a damaged one ends the load with false. An
// owed copy that does not load is the exception: the files are tried after it.
bool ChunkSerializer::Load(Chunk& chunk, const std::vector<std::uint8_t>* received) {
    if (chunk.IsCached()) {
        // Released to the pool meanwhile: a load into it would fill a chunk nobody holds.
        if (received == nullptr) engine::LogInfo("No deserialize True");
        return false;
    }
    if (received != nullptr) return DeserializeReceived(chunk, *received);
    const Chunk2i pos = chunk.WorldPos();
    std::lock_guard disk(_diskLock);
    if (LoadOwed(chunk)) return true;
    const std::filesystem::path path = RCSChunkPath(pos);
    if (Exists(path)) {
        std::string readError;
        const auto bytes = ReadFileBytes(path, store::kMaxStoreBytes, &readError);
        if (!bytes) {
            // Present but unreadable or oversized: the same as damaged.
            const auto aside = SetAside(path);
            engine::LogError("!!! [ChunkSerializer] - chunk store {} cannot be read ({}); kept as {}",
                             path.string(), readError, aside.string());
            return false;
        }
        try {
            LoadChunkData(*bytes, chunk);
            // With the store switched off, its next save moves it into the NBT form.
            if (!DebugPerf::IsCpp()) chunk.MarkAsChanged(true);
            return true;
        } catch (const DataError& error) {
            const auto aside = SetAside(path);
            engine::LogError("!!! [ChunkSerializer] - chunk store {} is damaged ({}); kept as {}",
                             path.string(), error.what(), aside.string());
            return false;
        }
    }
    // The name the settings would write comes first, then the other one, so that a changed gzip
    // setting does not hide the file.
    for (const bool gzipped : {Constants::GZipEnabled(), !Constants::GZipEnabled()}) {
        const auto nbtPath = NbtChunkPath(pos, gzipped);
        if (!Exists(nbtPath)) continue;
        nbt::File file;
        try {
            file = ReadNbtFile(nbtPath, kMaxColumnNbtBytes);
        } catch (const DataError& error) {
            const auto aside = SetAside(nbtPath);
            engine::LogError("!!! [ChunkSerializer] - chunk file {} is damaged ({}); kept as {}",
                             nbtPath.string(), error.what(), aside.string());
            return false;
        }
        return ReadNbtColumn(file, nbtPath, chunk, true);
    }
    const std::shared_ptr<nbt::File> region = LoadRegion(pos);
    if (!region) return false;
    const Vector2i key = Region(pos);
    // The path is needed for messages and copies, so it must be the file the region really came
    // from. With gzip on and the region read under the other name, true != true gives false, the
    // plain name.
    const bool otherName = _regionsUnderOtherName.contains({key.x, key.z});
    return ReadNbtColumn(*region, RegionPath(pos, Constants::GZipEnabled() != otherName), chunk, false);
}

// The caller holds the disk lock, under which `_keptCopies` is used too. False is returned both
// when the file has no compound for this column, where the file is left alone, and when the column
// is damaged.
bool ChunkSerializer::ReadNbtColumn(const nbt::File& file, const std::filesystem::path& source, Chunk& chunk,
                                    bool singleColumn) {
    const Chunk2i pos = chunk.WorldPos();
    chunk_nbt::TileRecords tiles;
    std::size_t skipped = 0;
    try {
        const nbt::Compound* compound = chunk_nbt::FindColumn(file, ChunkName(pos));
        if (compound == nullptr) return false;
        tiles = chunk_nbt::Read(*compound, DataVersionOf(file), chunk, &skipped);
    } catch (const DataError& error) {
        // A region holds other columns, which stay readable where they are: a copy of the file as it
        // was keeps the damaged one before its regenerated column replaces it.
        const auto aside = singleColumn ? SetAside(source) : KeepCopy(source);
        engine::LogError("!!! [ChunkSerializer] - column {} in {} is damaged ({}); kept as {}",
                         pos.ToString(), source.string(), error.what(), aside.string());
        return false;
    }
    if (skipped != 0) {
        // The column is played without the records it could not read; its next save retires this
        // file, so a copy keeps them as they were found (one copy of a region for all its columns).
        std::filesystem::path copy;
        // insert tells whether this path is new: the first column of a region that lost records
        // makes the copy, and later ones log that it was copied before.
        if (_keptCopies.insert(source.string()).second) copy = KeepCopy(source);
        engine::LogError(
            "!!! [ChunkSerializer] - column {} in {} loaded without {} damaged record(s); the file is kept "
            "as {}",
            pos.ToString(), source.string(), skipped,
            copy.empty() ? std::string("copied before") : copy.string());
    }
    // Done after the cells are in place, as the registry is given the chunk along with each
    // record.
    RegisterTiles(chunk, tiles);
    // Kept in a form the settings do not write: its next save moves it and retires this one.
    if (!IsWrittenForm(pos, source)) chunk.MarkAsChanged(true);
    return true;
}

void ChunkSerializer::RegisterTiles(Chunk& chunk, const chunk_nbt::TileRecords& records) {
    for (const auto& record : records) SetTileEntityData_U(record, chunk);
}

// Returns the length written, or -1 without a registry, without a record for the cell, or when the
// record does not fit the buffer. A record is copied whole or not at all.
std::int32_t ChunkSerializer::SerializeTileEntity(const ITileEntityRecords* tiles,
                                                  std::span<std::uint8_t> buf_ptr, ItemId itemId,
                                                  const Vector3i& worldPos) {
    if (!tiles) return -1;
    const auto record = tiles->WriteRecord(itemId, worldPos);
    if (!record) return -1;
    if (record->size() > buf_ptr.size()) {
        engine::LogError("!!! [TileEntities] - the record at {},{},{} takes {} bytes, more than {}",
                         worldPos.x, worldPos.y, worldPos.z, record->size(), buf_ptr.size());
        return -1;
    }
    std::copy(record->begin(), record->end(), buf_ptr.begin());
    return static_cast<std::int32_t>(record->size());
}

std::int32_t ChunkSerializer::GetTileEntityData_U(std::span<std::uint8_t> buf_ptr, ItemId itemId,
                                                  const Chunk& chunk, int index) const {
    if (!HasTileEntity(itemId)) return -1;
    const Vector2i origin = chunk.Origin();
    const Vector3i worldPos(origin.x + ((index >> 4) & 15), index >> 8, origin.z + (index & 15));
    const std::int32_t n = SerializeTileEntity(_tileEntities.load(), buf_ptr, itemId, worldPos);
    // Two bytes of id and three times four of position make 14. A shorter result, -1 included, has
    // no position to compare and is returned as it is.
    if (n < static_cast<std::int32_t>(sizeof(std::uint16_t) + 3 * sizeof(std::int32_t))) return n;
    ByteReader at(buf_ptr.subspan(2, 12));
    const std::int32_t x = at.I32(), y = at.I32(), z = at.I32();
    // The registry may answer with a record that names another cell. Only the cell named in the
    // record keeps it, so that one record is not stored for two cells.
    return Vector3i(x, y, z) == worldPos ? n : -1;
}

std::optional<nbt::Tag> ChunkSerializer::GetTileEntityData(ItemId itemId, const Chunk& chunk,
                                                           int index) const {
    // Built from the cell's position alone, without the registry, so a table gets its compound
    // even when no registry is set.
    if (itemId == ItemId::Enchantment_Table) {
        const Vector2i origin = chunk.Origin();
        const Vector3i at(origin.x + ((index >> 4) & 15), index >> 8, origin.z + (index & 15));
        return SaveManager::SerializeEnchantmentTable(EnchantmentTable(at, nullptr));
    }
    if (!HasTileEntity(itemId)) return std::nullopt;
    std::vector<std::uint8_t> scratch(kColumnTileRecordBytes);
    const std::int32_t n = GetTileEntityData_U(scratch, itemId, chunk, index);
    if (n < 1) return std::nullopt;
    try {
        return TileEntityNbt::FromRecord(
            std::span<const std::uint8_t>(scratch.data(), static_cast<std::size_t>(n)));
    } catch (const DataError& error) {
        const Vector2i origin = chunk.Origin();
        engine::LogError("!!! [ChunkNbt] - a tile entity of {},{} is not kept: {}", origin.x, origin.z,
                         error.what());
        return std::nullopt;
    }
}

// ReadTileCfg checks the header and moves the reader past it, so the registry receives a reader
// that stands at the data behind the header. A record whose header is refused is dropped.
void ChunkSerializer::SetTileEntityData_U(std::span<const std::uint8_t> record, Chunk& chunk) const {
    if (_tileEntities.load() == nullptr) return;
    ByteReader in(record);
    TileCfg header;
    if (!ReadTileCfg(in, chunk, header)) return;
    DeserializeTileEntity(header, in, Vector3i(header.pos_x, header.pos_y, header.pos_z), chunk);
}

void ChunkSerializer::DeserializeTileEntity(const TileCfg& t_cfg, ByteReader& in, const Vector3i& worldPos,
                                            Chunk& chunk) const {
    // Loaded once into a local, so that the test and the call use the same pointer even if another
    // thread changes it in between.
    if (ITileEntityRecords* tiles = _tileEntities.load())
        tiles->DeserializeTileEntity(t_cfg, in, worldPos, chunk);
}

bool ChunkSerializer::ReadTileCfg(ByteReader& in, const Chunk& chunk, TileCfg& t_cfg) {
    if (in.Remaining() < sizeof(TileCfg)) {
        engine::LogError("!!! [TileEntities] - a tile-entity record of {} bytes is cut short",
                         in.Remaining());
        return false;
    }
    // Copied byte by byte, because a record may start at any address and cannot be read in place
    // as a struct.
    std::memcpy(&t_cfg, in.Bytes(sizeof(TileCfg), "tile-entity header").data(), sizeof(TileCfg));
    Item::Deserialize_TC(t_cfg);
    // Compared in 64 bits: a stored position may be any 32-bit value.
    const Vector2i origin = chunk.Origin();
    // With an origin of 16 and a stored x of -2147483648 the difference does not fit 32 bits; in
    // 64 bits it is plainly below 0 and the record is refused.
    const std::int64_t dx = static_cast<std::int64_t>(t_cfg.pos_x) - origin.x;
    const std::int64_t dz = static_cast<std::int64_t>(t_cfg.pos_z) - origin.z;
    if (dx < 0 || dx >= 16 || dz < 0 || dz >= 16 || t_cfg.pos_y < 0 || t_cfg.pos_y >= Chunk::SIZE_Y) {
        // Copied out: the header is packed, and the log takes its arguments by reference.
        const std::int32_t x = t_cfg.pos_x, y = t_cfg.pos_y, z = t_cfg.pos_z;
        engine::LogError("!!! [TileEntities] - a record at {},{},{} lies outside its column", x, y, z);
        return false;
    }
    return true;
}

// Byte 1 of the record is the kind and must lie in the range from Zombie to Mantis. False is
// returned for a record shorter than the header or a kind outside that range; when only the part
// behind the header is unreadable, the creature is still built from the header.
bool ChunkSerializer::LoadEntity_U(std::span<const std::uint8_t> record, EntityData& data) {
    if (record.size() < EntityRecordCodec::kHeaderBytes) return false;
    const auto kind = static_cast<std::int32_t>(record[1]);
    if (kind < static_cast<std::int32_t>(EntityId::Zombie) ||
        kind > static_cast<std::int32_t>(EntityId::Mantis))
        return false;
    if (auto read = EntityRecordCodec::LoadEntity_U(record)) {
        data = std::move(*read);
        return true;
    }
    // The block could not be read: the creature keeps what its header says.
    EntityCfg header{};
    std::memcpy(&header, record.data(), EntityRecordCodec::kHeaderBytes);
    // Cleared first, so that nothing from an earlier use of `data` remains in the creature.
    data.Clear();
    data.Init_(static_cast<EntityId>(kind), header);
    return true;
}

std::optional<EntityId> ChunkSerializer::CheckEntityId(const std::string& name) {
    return EntityNbt::CheckEntityId(name);
}

// The caller holds the disk lock. Gives the cached region, or reads and caches it; null means
// there is no file or it is damaged. The cached object is shared between callers, so it must not
// be changed in place: writers work on a copy.
std::shared_ptr<nbt::File> ChunkSerializer::LoadRegion(const Chunk2i& pos) {
    const Vector2i key = Region(pos);
    if (auto it = _regions.find({key.x, key.z}); it != _regions.end()) return it->second;
    auto path = RegionPath(pos);
    bool otherName = false;
    if (!RegionExists(pos)) {
        // Written under the other gzip setting: read, and renamed by its next write.
        path = RegionPath(pos, !Constants::GZipEnabled());
        otherName = true;
        if (!Exists(path)) return nullptr;
    }
    try {
        auto file = std::make_shared<nbt::File>(ReadNbtFile(path, kMaxRegionBytes));
        _regions[{key.x, key.z}] = file;
        // Remembered for the next write, which uses the current name and then removes the file
        // under this one.
        if (otherName) _regionsUnderOtherName.insert({key.x, key.z});
        return file;
    } catch (const DataError& error) {
        // The region's columns are made anew; the log names them so that the loss can be seen.
        const std::string lost = LostColumns(path, key);
        // The names of the lost columns are collected before this step, since they are read from
        // the file under its present path.
        const auto aside = SetAside(path);
        engine::LogError(
            "!!! [ChunkSerializer] - region file {} is damaged ({}); kept as {}; columns lost: {}",
            path.string(), error.what(), aside.string(), lost);
        return nullptr;
    }
}

FileWriteResult ChunkSerializer::WriteRegionColumn(const Chunk2i& pos, nbt::Tag column) {
    std::vector<std::pair<std::string, nbt::Tag>> compounds;
    compounds.emplace_back(ChunkName(pos), std::move(column));
    return WriteRegionColumns(pos, std::move(compounds));
}

// Adds or replaces the given compounds and rewrites the whole file. `pos` may be any column of the
// region. Where LoadRegion gives nothing, a new root is started with the serializer's data
// version.
FileWriteResult ChunkSerializer::WriteRegionColumns(const Chunk2i& pos,
                                                    std::vector<std::pair<std::string, nbt::Tag>> columns) {
    std::shared_ptr<nbt::File> region = LoadRegion(pos);
    // The cached copy changes only once the file holding the change is in place.
    nbt::File updated;
    if (region) {
        updated = *region;
        // The root gets a compound of its own before the entries are copied in, so that the
        // changes below stay out of the cached region until the write has succeeded.
        updated.root = nbt::Tag::MakeCompound();
        *updated.root.AsCompound() = *region->root.AsCompound();
    } else {
        updated.rootName = "Root";
        updated.root.AsCompound()->Set("DataVersion", nbt::Tag{_dataVersion});
    }
    for (auto& [name, column] : columns) updated.root.AsCompound()->Set(name, std::move(column));
    return WriteRegion(pos, std::move(updated));
}

// The order matters: the file is written, then the cache is replaced, then the file under the
// other gzip name is deleted. A failed write returns before the last two steps, so the cache and
// the old file still agree.
FileWriteResult ChunkSerializer::WriteRegion(const Chunk2i& pos, nbt::File updated) {
    const Vector2i key = Region(pos);
    const bool gzipped = Constants::GZipEnabled();
    const auto path = RegionPath(pos, gzipped);
    FileWriteResult written =
        gzipped ? GZipHelper::CompressNbt(updated, path) : WriteFileAtomically(path, nbt::Write(updated));
    if (!written) return written;
    _regions[{key.x, key.z}] = std::make_shared<nbt::File>(std::move(updated));
    if (_regionsUnderOtherName.erase({key.x, key.z}) > 0) {
        std::error_code ec;
        std::filesystem::remove(RegionPath(pos, !gzipped), ec);  // its columns are all in the new file
    }
    return written;
}

// The caller holds the disk lock and the new form is in place. For a region column `file` is empty
// and matches none of the three paths, so all of the column's own files go.
void ChunkSerializer::RetireOlderForms(const EncodedColumn& column) {
    const Chunk2i pos = column.pos;
    std::error_code ec;
    // An older form left beside the new one would win on reading, or come back after a change of
    // settings.
    for (const auto& path : {RCSChunkPath(pos), NbtChunkPath(pos, false), NbtChunkPath(pos, true)}) {
        if (path != column.file) std::filesystem::remove(path, ec);
    }
    if (column.inRegion) return;
    const Vector2i key = Region(pos);
    // Without a cached region or a region file under either name there is nothing to take the
    // column out of, and no file needs to be read.
    if (!_regions.contains({key.x, key.z}) && !Exists(RegionPath(pos, false)) &&
        !Exists(RegionPath(pos, true)))
        return;
    const std::shared_ptr<nbt::File> region = LoadRegion(pos);
    if (!region || region->root.AsCompound()->Find(ChunkName(pos)) == nullptr) return;
    nbt::File updated = *region;
    updated.root = nbt::Tag::MakeCompound();
    *updated.root.AsCompound() = *region->root.AsCompound();
    updated.root.AsCompound()->Erase(ChunkName(pos));
    const auto& entries = updated.root.AsCompound()->entries;
    // "DataVersion" stays in the root after the last column has gone, so the test looks for column
    // names and not for an empty root.
    const bool empty = std::none_of(entries.begin(), entries.end(),
                                    [](const auto& entry) { return IsChunkName(entry.first); });
    if (empty) {
        // Every column of the region now has a file of its own.
        const bool otherName = _regionsUnderOtherName.contains({key.x, key.z});
        std::filesystem::remove(RegionPath(pos, Constants::GZipEnabled() != otherName), ec);
        // When the file could not be removed, the cache keeps its entry, which still describes
        // that file.
        if (ec) return;
        _regions.erase({key.x, key.z});
        _regionsUnderOtherName.erase({key.x, key.z});
        return;
    }
    (void)WriteRegion(pos, std::move(updated));
}

// Reads the stored bytes and picks the recipients on the calling thread, then leaves the sending
// to the main thread. A given `playerId` means that player alone; an empty one means the players
// found for the column's position.
void ChunkSerializer::SendChunk(const Chunk2i& pos, const std::string& playerId) {
    if (!NetworkServiceLocator::I().IsServer()) return;
    auto stored = StoredBytes(pos);
    if (!stored) return;  // not saved yet, or kept only in an older form
    if (DebugPerf::IsCpp()) engine::LogInfo("original RCS size = {}", stored->size());
    // Shared by all recipients, and held by the task after this method has returned.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*stored));
    // The windows are read here, on the worker, from one snapshot; the records (and the networked
    // players they point at) only on the main thread, where they change.
    std::vector<std::string> to;
    if (!playerId.empty()) {
        to.push_back(playerId);
    } else {
        for (const ChunkInterest& window :
             NetworkServiceLocator::I().PlayerManager().GetPlayersByChunkPos(pos.Pos))
            to.push_back(window.Id);
    }
    if (to.empty()) return;
    ThreadProcessor::Instance().AddTask(
        [pos, to = std::move(to), single = !playerId.empty(), store = DebugPerf::IsCpp(), bytes] {
            auto& players = NetworkServiceLocator::I().PlayerManager();
            for (const std::string& id : to) {
                // Looked up again by id when the task runs, since the player may have left in the
                // meantime.
                const NetPlayer* record = players.GetNetPlayer(id);
                if (record == nullptr || record->NetworkPlayer == nullptr) continue;
                record->NetworkPlayer->SendChunk(pos, bytes);
                LogUtility::Instance().Log("Send chunk",
                                           fmt::format("Pos {}, Size {}", pos.ToString(), bytes->size()));
                if (single && store) {
                    engine::LogInfo("Send chunk single {}, Time {}, zipped Length {}", pos.ToString(),
                                    LocalTimeText(), bytes->size());
                } else if (single) {
                    engine::LogInfo("Send chunk single {}, Time {}, Length {}", pos.ToString(),
                                    LocalTimeText(), bytes->size());
                } else {
                    engine::LogInfo("Send chunk {}, Time {}", pos.ToString(), LocalTimeText());
                }
            }
        },
        Priority::MainThread);
}

// Gives the column as bytes that DeserializeReceived can take, from the first source that has
// them: the owed copy, the store, the NBT file, the region. Fewer than 9 bytes count as nothing,
// which matches the length below which the receiving side refuses.
std::optional<std::vector<std::uint8_t>> ChunkSerializer::StoredBytes(const Chunk2i& pos) {
    std::lock_guard disk(_diskLock);
    // A store still on its way to the disk is newer than the file there: it is what the column now is.
    if (const auto it = _owed.find(ColumnKey(pos));
        it != _owed.end() && !it->second.column.inRegion && it->second.column.store.size() >= 9)
        return it->second.column.store;
    // The store file's bytes as they lie on disk, through the coder, which refuses one too large.
    std::vector<std::uint8_t> buffer(store::kMaxStoreBytes);
    store::StoreXCfg record{buffer.data(), -1, {}};
    if (const std::string name = RCSChunkPath(pos).string();
        Exists(RCSChunkPath(pos)) && store::OpenStore(record, name.c_str()) >= 0) {
        // The size is taken from the record after the close, and the buffer is cut to it before
        // its length is tested.
        store::CloseStore(record, nullptr);
        buffer.resize(static_cast<std::size_t>(record.store_size));
        if (buffer.size() >= 9) return buffer;
    }
    // A column kept in the NBT form goes as its own NBT file: as it lies on disk, or, from its region,
    // as a one-column file, gzipped.
    for (const bool gzipped : {true, false}) {
        if (auto bytes = ReadFileBytes(NbtChunkPath(pos, gzipped), kMaxColumnNbtBytes);
            bytes && bytes->size() >= 9)
            return bytes;
    }
    try {
        const std::shared_ptr<nbt::File> region = LoadRegion(pos);
        if (!region) return std::nullopt;
        const std::string name = ChunkName(pos);
        const nbt::Compound* column = chunk_nbt::FindColumn(*region, name);
        if (column == nullptr) return std::nullopt;
        nbt::File file;
        file.rootName = "Root";
        file.root.AsCompound()->Set("DataVersion", nbt::Tag{DataVersionOf(*region)});
        nbt::Tag copy = nbt::Tag::MakeCompound();
        *copy.AsCompound() = *column;
        file.root.AsCompound()->Set(name, std::move(copy));
        return GZipHelper::Compress(nbt::Write(file));
    } catch (const DataError& error) {
        engine::LogError("!!! [ChunkSerializer] - column {} cannot be sent: {}", pos.ToString(),
                         error.what());
        return std::nullopt;
    }
}

// Drops cached regions more than two regions away on either axis: around centre 3 those from 1 to
// 5 stay, at most 25 in all. Files are not touched, and a dropped region is read again when
// needed. The dimension passed here has no effect, as Region ignores it.
void ChunkSerializer::UnloadRegions(Vector2i position) {
    const Vector2i centre = Region(Chunk2i(position, DimensionType::Upper));
    std::lock_guard disk(_diskLock);
    std::erase_if(_regions, [&](const auto& entry) {
        return std::abs(entry.first.first - centre.x) > 2 || std::abs(entry.first.second - centre.z) > 2;
    });
}

std::size_t ChunkSerializer::CachedRegions() {
    std::lock_guard disk(_diskLock);
    return _regions.size();
}

// Matches "r.-1.0" but not "r.-1.0.gz", so the folder scans below take in plain region files. The
// pattern is static and built once.
bool ChunkSerializer::IsRegionFileName(const std::string& name) {
    static const std::regex pattern(R"(^r[.]-?\d+[.]-?\d+$)");
    return std::regex_match(name, pattern);
}

// Accepts what ChunkName makes: c or cn, then two whole numbers, each with an optional minus.
// "DataVersion" does not match, which keeps it apart from the columns in a root.
bool ChunkSerializer::IsChunkName(const std::string& name) {
    static const std::regex pattern(R"(^cn?[.]-?\d+[.]-?\d+$)");
    return std::regex_match(name, pattern);
}

namespace {

/// The region files directly in one world folder, in name order.
std::vector<std::filesystem::path> RegionFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries, and the result
    // is an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && ChunkSerializer::IsRegionFileName(entry.path().filename().string()))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::filesystem::path> WorldFolders(const std::filesystem::path& saveRoot) {
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(saveRoot, ec)) {
        if (entry.is_directory(ec)) folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

}  // namespace

// Counts the column compounds in the plain region files of all folders directly under `saveRoot`,
// so the result is a number of columns, not of folders. It is the number of columns RebuildRegions
// looks at. A file that does not read is logged and adds nothing.
int ChunkSerializer::GetWorldsCount(const std::filesystem::path& saveRoot) {
    int count = 0;
    for (const auto& folder : WorldFolders(saveRoot)) {
        for (const auto& path : RegionFiles(folder)) {
            try {
                const nbt::File file = ReadNbtFile(path, kMaxRegionBytes);
                for (const auto& [name, tag] : file.root.AsCompound()->entries)
                    count += IsChunkName(name) && tag.AsCompound() != nullptr ? 1 : 0;
            } catch (const DataError& error) {
                engine::LogError("!!! [ChunkSerializer] - region file {} is damaged: {}", path.string(),
                                 error.what());
            }
        }
    }
    return count;
}

// Splits each plain region file into one NBT file per column, keeping the region's own data
// version in each. Returns how many files were written and calls `onColumn` after each. A region
// that cannot be read is logged and left where it is.
int ChunkSerializer::RebuildRegions(const std::filesystem::path& saveRoot,
                                    const std::function<void()>& onColumn) {
    int written = 0;
    for (const auto& folder : WorldFolders(saveRoot)) {
        for (const auto& path : RegionFiles(folder)) {
            nbt::File region;
            std::int32_t version = 0;
            try {
                region = ReadNbtFile(path, kMaxRegionBytes);
                version = DataVersionOf(region);
            } catch (const DataError& error) {
                engine::LogError("!!! [ChunkSerializer] - region file {} is damaged and kept: {}",
                                 path.string(), error.what());
                continue;
            }
            bool complete = true;
            for (const auto& [name, tag] : region.root.AsCompound()->entries) {
                if (!IsChunkName(name) || tag.AsCompound() == nullptr) continue;
                const bool gzipped = Constants::GZipEnabled();
                const auto target = folder / (name + (gzipped ? ".gz" : ""));
                // A column already kept in a newer form keeps it.
                if (Exists(folder / (name + ".rcs")) || Exists(folder / name) ||
                    Exists(folder / (name + ".gz")))
                    continue;
                nbt::File column;
                column.rootName = "Root";
                column.root.AsCompound()->Set("DataVersion", nbt::Tag{version});
                column.root.AsCompound()->Set(name, tag);
                if (FileWriteResult result = gzipped ? GZipHelper::CompressNbt(column, target)
                                                     : WriteFileAtomically(target, nbt::Write(column));
                    !result) {
                    engine::LogError("!!! [ChunkSerializer] - {}", result.error);
                    // The region then stays, and a later run writes just the columns that still
                    // have no file of their own.
                    complete = false;
                    continue;
                }
                ++written;
                if (onColumn) onColumn();
            }
            // The region goes last, and only when every column it held has a file of its own.
            std::error_code ec;
            if (complete) std::filesystem::remove(path, ec);
        }
    }
    return written;
}

// Sorts one entry of the "Entities" list by its "Id": a name that parses as an item becomes a
// dropped item, otherwise a known creature name becomes a binary record. Malformed entries throw
// DataError, which the caller turns into a skipped record.
void ChunkSerializer::DeserializeEntity(std::vector<std::shared_ptr<DropableItem>>& items,
                                        std::vector<std::vector<std::uint8_t>>& creatures,
                                        const nbt::Tag& entry) {
    const nbt::Compound* e = entry.AsCompound();
    if (e == nullptr) throw DataError("entity entry is not a compound");
    const nbt::Tag* id = e->Find("Id");
    if (id == nullptr) throw DataError("entity without \"Id\"");
    const auto* name = std::get_if<std::string>(&id->value);
    if (name == nullptr) throw DataError("entity tag \"Id\" has the wrong type");
    if (ItemId item{}; ParseName(*name, item)) {
        items.push_back(SaveManager::DeserializeItemEntity(entry));
        return;
    }
    // An unknown name is passed over without an exception, so it is not counted among the damaged
    // records.
    if (!CheckEntityId(*name)) return;
    const EntityData record = EntityNbt::Deserialize(*e);
    if (record.IsEmpty()) return;  // a kind without a record of its own (a horse)
    if (auto blob = EntityRecordCodec::SaveEntity_U(record)) creatures.push_back(std::move(*blob));
}

// Id and position are both read before a record is built, so an entry on which either read throws
// adds nothing to `records`.
void ChunkSerializer::RegisterInteractableItems(std::vector<std::vector<std::uint8_t>>& records,
                                                const nbt::Tag& entry) {
    const nbt::Compound* t = entry.AsCompound();
    if (t == nullptr) throw DataError("tile-entity entry is not a compound");
    const BlockEntitySerializer& base = SharedBlockEntitySerializer();
    const ItemId id = base.GetId(*t);
    (void)base.GetPos(*t);
    DeserializeTileEntity(records, id, t);
}

void ChunkSerializer::DeserializeTileEntity(std::vector<std::vector<std::uint8_t>>& records, ItemId id,
                                            const nbt::Compound* compound) {
    if (compound == nullptr) return;
    if (auto record = TileEntityNbt::ToRecord(id, *compound)) records.push_back(std::move(*record));
}

// Makes a minimal record for a door or bed cell and ignores other blocks. It has the common
// layout, two bytes of id and three 32-bit coordinates, followed by four zero bytes: 2 + 12 + 4 =
// 18 bytes.
void ChunkSerializer::CheckForOldVersion(std::vector<std::vector<std::uint8_t>>& records, ItemId blockId,
                                         const Vector3i& worldPos) {
    if (blockId != ItemId::Wooden_door && blockId != ItemId::Iron_Door && blockId != ItemId::Bed) return;
    ByteWriter record;
    record.U16(static_cast<std::uint16_t>(blockId));
    record.I32(worldPos.x);
    record.I32(worldPos.y);
    record.I32(worldPos.z);
    record.U32(0);
    records.push_back(record.Take());
}

std::filesystem::path ChunkSerializer::SetAside(const std::filesystem::path& path) {
    // The qualified name picks the free function; without it the call would find this member and
    // recurse.
    return vm::SetAside(path);
}

std::filesystem::path ChunkSerializer::KeepCopy(const std::filesystem::path& path) {
    return vm::KeepCopy(path);
}

}  // namespace vm
