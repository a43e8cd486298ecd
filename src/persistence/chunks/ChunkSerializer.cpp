#include "persistence/chunks/ChunkSerializer.h"

#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "core/io/FileRead.h"
#include "engine/base/Log.h"
#include "gameplay/drops/ItemEntitySerializer.h"
#include "native/StoreCoder.h"
#include "world/Chunk.h"

#include <fmt/format.h>

#include <array>
#include <system_error>

namespace vm {

namespace {

// Entry types of a chunk store; stored, so they never change.
constexpr std::uint8_t kTypeHeader = 0;
constexpr std::uint8_t kTypeBiomes = 1;
constexpr std::uint8_t kTypeHeights = 2;
constexpr std::uint8_t kTypeCells = 3;
constexpr std::uint8_t kTypeItem = 5;    // one blob per dropped item
constexpr std::uint8_t kTypeLight = 4;   // two streams: block light, then sky light
constexpr std::uint8_t kTypeEntity = 6;  // one blob per entity record
constexpr std::uint8_t kTypePopulation = 101;
constexpr std::size_t kMaxEntityRecordBytes = 4096;

constexpr std::size_t kHeaderBytes = 25;
constexpr std::uint8_t kBiomeCount = 13;  // ids 0 to 12

std::span<const std::uint64_t, store::kCellCount> AsCells(const std::vector<std::uint64_t>& v) {
    return std::span<const std::uint64_t, store::kCellCount>(v.data(), store::kCellCount);
}

/// What a store holds, read and checked before any of it reaches the chunk.
struct DecodedColumn {
    std::int32_t populationCounter = 0;
    std::int32_t village = 0;
    std::int32_t waterHeight = 0;
    std::vector<std::uint8_t> biomes;
    std::array<std::int32_t, 256> heights{};
    std::vector<std::uint64_t> cells;
    std::vector<std::uint8_t> blockLight;
    std::vector<std::uint8_t> skyLight;
    std::vector<std::vector<std::uint8_t>> entities;
};

}  // namespace

ChunkSerializer::ChunkSerializer(std::filesystem::path worldFolder, std::int32_t dataVersion)
    : _worldFolder(std::move(worldFolder)), _dataVersion(dataVersion) {}

std::string ChunkSerializer::ChunkName(const Chunk2i& pos) {
    const char* prefix = pos.Dimension == DimensionType::Upper ? "c" : "cn";
    return fmt::format("{}.{}.{}", prefix, pos.Pos.x, pos.Pos.z);
}

std::filesystem::path ChunkSerializer::StorePath(const Chunk2i& pos) const {
    return _worldFolder / (ChunkName(pos) + ".rcs");
}

bool ChunkSerializer::IsChunkSaved(const Chunk2i& pos) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(StorePath(pos), ec);
}

std::vector<std::uint8_t> ChunkSerializer::EncodeStore(const Chunk& chunk, std::int64_t tick) const {
    const Chunk2i pos = chunk.WorldPos();
    store::StoreEncoder encoder;

    ByteWriter population;
    population.I32(chunk.BiomeInitedCounter());
    population.I32(chunk.HasVillage() ? 1 : 0);
    encoder.CodeBlob(population.Data(), kTypePopulation);

    ByteWriter header;
    header.I64(tick);
    header.I32(_dataVersion);
    header.I32(pos.Pos.x);
    header.I32(pos.Pos.z);
    header.I32(chunk.WaterHeight());
    header.U8(chunk.LightProcessor().IsReady() ? 1 : 0);
    encoder.CodeBlob(header.Data(), kTypeHeader);

    encoder.ResetShortCoder(chunk.GetBiome(0, 0), kTypeBiomes);
    for (int i = 1; i < Chunk::COLUMNS_COUNT; ++i) encoder.CodeShort(chunk.GetBiome(i >> 4, i & 15));
    encoder.CompleteShortCoder();

    std::array<std::int32_t, 256> heights{};
    for (int i = 0; i < Chunk::COLUMNS_COUNT; ++i)
        heights[static_cast<std::size_t>(i)] = chunk.GetHeight(i >> 4, i & 15);
    encoder.Code16x16Int(heights, kTypeHeights);

    std::vector<std::uint64_t> cells(store::kCellCount);
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) cells[static_cast<std::size_t>(i)] = chunk.GetCellWord(i);
    encoder.CodeBlockData(AsCells(cells), kTypeCells);

    encoder.ResetShortCoder(static_cast<std::uint8_t>(chunk.GetBlockLight(0)), kTypeLight);
    for (int i = 1; i < Chunk::BLOCKS_COUNT; ++i)
        encoder.CodeShort(static_cast<std::uint8_t>(chunk.GetBlockLight(i)));
    encoder.CompleteShortCoder();
    encoder.ResetShortCoder(static_cast<std::uint8_t>(chunk.GetSkyLight(0) << 4), kTypeLight);
    for (int i = 1; i < Chunk::BLOCKS_COUNT; ++i)
        encoder.CodeShort(static_cast<std::uint8_t>(chunk.GetSkyLight(i) << 4));
    encoder.CompleteShortCoder();

    chunk.VisitItems([&](const DropableItem& item) {
        if (item.StackCount() < 1) return;
        ByteWriter record;
        try {
            ItemEntitySerializer::Serialize_U(record, item);
        } catch (const DataError& error) {
            // One stack that cannot be kept must not cost the column.
            engine::LogError("!!! [ChunkSerializer] - dropped item in {} not saved: {}", pos.ToString(),
                             error.what());
            return;
        }
        encoder.CodeBlob(record.Data(), kTypeItem);
    });
    for (const auto& record : chunk.EntityRecords()) {
        if (!record.empty() && record.size() <= kMaxEntityRecordBytes) encoder.CodeBlob(record, kTypeEntity);
    }
    return encoder.Close();
}

void ChunkSerializer::DecodeStore(std::span<const std::uint8_t> bytes, Chunk& chunk) const {
    const store::StoreDecoder decoder(bytes);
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
    if (dataVersion < 0 || dataVersion > _dataVersion)
        throw DataError(fmt::format("chunk store of data version {} is newer than this game", dataVersion));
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
        if (h < -1 || h >= Chunk::SIZE_Y)
            throw DataError(fmt::format("chunk store height {} outside the column", h));
    }
    column.cells = decoder.Cells(kTypeCells);

    const auto light = decoder.Entries(kTypeLight);
    if (light.size() != 2)
        throw DataError(fmt::format("chunk store has {} light streams, wanted 2", light.size()));
    for (const auto& stream : light) {
        if (stream.form != store::EntryForm::Values || stream.bytes.size() != store::kCellCount)
            throw DataError("chunk store light stream of wrong length");
    }
    column.blockLight.assign(light[0].bytes.begin(), light[0].bytes.end());
    column.skyLight.assign(light[1].bytes.begin(), light[1].bytes.end());
    // An entity record that cannot be right is left out; the column and its other records still load.
    for (const auto& entry : decoder.Entries(kTypeEntity)) {
        if (entry.form != store::EntryForm::Blob || entry.bytes.size() < 18 ||
            entry.bytes.size() > kMaxEntityRecordBytes) {
            engine::LogError("ChunkSerializer: an entity record of {} bytes in {} is skipped",
                             entry.bytes.size(), ChunkName(pos));
            continue;
        }
        column.entities.emplace_back(entry.bytes.begin(), entry.bytes.end());
    }

    // A damaged or unknown dropped item is left out; the rest of the column still loads.
    std::vector<std::shared_ptr<DropableItem>> items;
    for (const auto& entry : decoder.Entries(kTypeItem)) {
        if (entry.form != store::EntryForm::Blob) throw DataError("chunk store dropped item is not a blob");
        try {
            if (auto item = ItemEntitySerializer::Deserialize_U(entry.bytes)) {
                items.push_back(std::move(item));
            } else {
                engine::LogError("!!! [ChunkSerializer] - {}: item id not found", pos.ToString());
            }
        } catch (const DataError& error) {
            engine::LogError("!!! [ChunkSerializer] - {}: dropped item skipped: {}", pos.ToString(),
                             error.what());
        }
    }

    std::lock_guard lock(chunk.ObjectLock());
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
        const auto k = static_cast<std::size_t>(i);
        chunk.SetBlock(i, BlockData::FromWord(column.cells[k]), false);
        chunk.SetLight(i, (column.skyLight[k] >> 4) & 15, column.blockLight[k] & 15);
    }
    for (int i = 0; i < Chunk::COLUMNS_COUNT; ++i) {
        const auto k = static_cast<std::size_t>(i);
        chunk.SetBiome(i >> 4, i & 15, column.biomes[k]);
        chunk.SetHeight(i >> 4, i & 15, column.heights[k], false);
    }
    chunk.SetWaterHeight(column.waterHeight);
    chunk.SetBiomeInitedCounter(column.populationCounter);
    chunk.SetHasVillage(column.village);
    chunk.RestoreItems(std::move(items));
    chunk.ReplaceEntityRecords(std::move(column.entities));
}

FileWriteResult ChunkSerializer::Serialize(Chunk& chunk, std::int64_t tick) {
    if (chunk.IsCached()) return {};
    std::lock_guard disk(_diskLock);
    std::vector<std::uint8_t> bytes;
    Chunk2i pos;
    try {
        std::lock_guard lock(chunk.ObjectLock());
        if (chunk.IsCached()) return {};
        const std::uint32_t generation = chunk.Generation();
        pos = chunk.WorldPos();
        bytes = EncodeStore(chunk, tick);
        // Pooled chunks are reused: a column released while it was copied must not be written under
        // its old name with another column's cells.
        if (chunk.IsCached() || chunk.Generation() != generation) return {};
    } catch (const std::exception& error) {
        FileWriteResult failed{
            fmt::format("chunk {} could not be encoded: {}", pos.ToString(), error.what())};
        engine::LogError("!!! [ChunkSerializer] - {}", failed.error);
        return failed;
    }
    FileWriteResult written = WriteFileAtomically(StorePath(pos), bytes);
    if (!written)
        engine::LogError("!!! [ChunkSerializer] - saving {} failed: {}", pos.ToString(), written.error);
    return written;
}

bool ChunkSerializer::Deserialize(Chunk& chunk, const std::vector<std::uint8_t>* received) {
    const Chunk2i pos = chunk.WorldPos();
    if (received != nullptr) {
        try {
            DecodeStore(*received, chunk);
            return true;
        } catch (const DataError& error) {
            engine::LogError("!!! [ChunkSerializer] - received column {} is damaged: {}", pos.ToString(),
                             error.what());
            return false;
        }
    }
    std::lock_guard disk(_diskLock);
    const std::filesystem::path path = StorePath(pos);
    std::string readError;
    const auto bytes = ReadFileBytes(path, store::kMaxStoreBytes, &readError);
    if (!bytes) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return false;
        // Present but unreadable or oversized: the same as damaged.
        const auto aside = SetAside(path);
        engine::LogError("!!! [ChunkSerializer] - chunk store {} cannot be read ({}); kept as {}",
                         path.string(), readError, aside.string());
        return false;
    }
    try {
        DecodeStore(*bytes, chunk);
        return true;
    } catch (const DataError& error) {
        const auto aside = SetAside(path);
        engine::LogError("!!! [ChunkSerializer] - chunk store {} is damaged ({}); kept as {}", path.string(),
                         error.what(), aside.string());
        return false;
    }
}

std::filesystem::path ChunkSerializer::SetAside(const std::filesystem::path& path) {
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += n == 0 ? std::string(".damaged") : fmt::format(".damaged{}", n);
        std::error_code ec;
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(path, aside, ec);
        if (!ec) return aside;
        engine::LogError("!!! [ChunkSerializer] - could not set {} aside: {}", path.string(), ec.message());
        return {};
    }
    return {};
}

}  // namespace vm
