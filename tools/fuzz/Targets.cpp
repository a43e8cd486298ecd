/*
 * Holds the table of named fuzz targets, and the targets and seeds for the game's own file and
 * record formats. A target takes raw bytes, runs one reader and treats DataError as a normal
 * refusal; some also write the result back and abort when it does not read the same. Targets that
 * need a chunk borrow it from one shared world and must give it back, and those that read items
 * build the item catalogue first. Seeds are mostly made with the game's own writers from a sampled
 * column, game, player and items. Find gives access to the table by name.
 */
#include "fuzz/Targets.h"

#include "fuzz/OnlineTargets.h"
#include "fuzz/RpcTargets.h"

#include "blocks/BlockDatas.h"
#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "core/threading/ThreadProcessor.h"
#include "entities/core/EntityData.h"
#include "entities/core/EntityNbt.h"
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSerializer.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "gameplay/tileentities/TileEntityNbt.h"
#include "generation/worldmap/WorldMapFile.h"
#include "native/StoreCoder.h"
#include "net/transport/NetworkPacker.h"
#include "persistence/GZipHelper.h"
#include "persistence/chunks/ChunkNbt.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "persistence/nbt/Nbt.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldSerializer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <zstd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <regex>
#include <span>

namespace fuzz {
namespace {

using namespace vm;
using Bytes = std::vector<std::uint8_t>;

/// Gunzipped output allowed in one input: far above any real file, far below what would exhaust memory.
constexpr std::size_t kInflateCap = 64 * 1024 * 1024;

/// A world to take pooled chunks from, as the streamer hands them to the loaders.
struct Columns {
    // The world is built from threads, so threads must be declared first. Destruction runs the
    // other way round, and the world goes before the threads it refers to.
    ThreadProcessor threads;
    World world{threads};
    // The code here gives the serializer bytes in memory and takes bytes from it, so the folder
    // does not have to exist.
    ChunkSerializer serializer{std::filesystem::path("/nonexistent/vellmark-fuzz")};

    /// A generated-looking column: stone with ores below, water, grass, a tree trunk and lit air.
    Chunk& Sample(const Chunk2i& pos) {
        // The chunk is still taken from the pool when it is returned, and the caller has to hand
        // it back with ReturnChunk.
        Chunk& chunk = world.TakeChunk(pos);
        for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) {
            // The upper bits of the index are the height and the low eight the cell within the
            // layer. Index 15633 is height 61, cell 17, which becomes wood below.
            const int y = i >> 8;
            BlockData cell = BlockDatas::AirBlock;
            // Since 7919 is not a multiple of 97, the ore falls exactly where the index is one: 0,
            // 97, 194 and so on.
            if (y < 50) cell = BlockData((i * 7919) % 97 == 0 ? ItemId::Coal_Ore : ItemId::Stone, 0);
            if (y >= 50 && y < 60) cell = BlockData(ItemId::Dirt, 0);
            if (y == 60) cell = BlockData(ItemId::Grass_Block, 0);
            if (y > 60 && y < 66 && (i & 255) == 17) cell = BlockData(ItemId::Wood, 1);
            // Covers cells 201 to 255 at heights 61 and 62, clear of the trunk in cell 17, so the
            // order of these two tests does not matter.
            if (y > 60 && y < 63 && (i & 255) > 200) cell = BlockData(ItemId::Flowing_Water, 0, 12);
            chunk.SetBlock(i, cell, false);
            // The two light values follow different patterns: the first is 15 above the grass and
            // 0 elsewhere, the second 14 at every 61st index. A reader that swapped them would
            // give a different column.
            chunk.SetLight(i, y > 60 ? 15 : 0, (i % 61 == 0) ? 14 : 0);
        }
        // Splits the column number into two coordinates from 0 to 15 and cycles through the biome
        // numbers 0 to 12.
        for (int c = 0; c < Chunk::COLUMNS_COUNT; ++c)
            chunk.SetBiomes(c >> 4, c & 15, static_cast<std::uint8_t>(c % 13));
        // 62 is the top layer that holds water above.
        chunk.SetWaterHeight(62);
        return chunk;
    }
};

// Built on first use and kept until the program ends. All targets share its pool, so a chunk that
// one run fails to return stays missing for later runs.
Columns& Shared() {
    static Columns columns;
    return columns;
}

// The static makes this run once however often it is called, so each target that needs items can
// simply call it at its start. The recipes are added first because ItemSet::Build is given the
// manager that holds them.
void BuildCatalogue() {
    static const bool built = [] {
        CraftManager::AddAllRecipes();
        ItemSet::Build(CraftManager::Instance());
        return true;
    }();
    (void)built;
}

/// Runs a reader on a fresh chunk at the position and returns the chunk to the pool.
template <class F>
void WithChunk(const Chunk2i& pos, F&& read) {
    // The error is caught here, between taking and returning, so a reader that gives up halfway
    // still has its chunk returned.
    Columns& c = Shared();
    Chunk& chunk = c.world.TakeChunk(pos);
    try {
        read(chunk);
    } catch (const DataError&) {
    }
    c.world.ReturnChunk(chunk);
}

// --- Targets ---------------------------------------------------------------------------------------

void Nbt(const std::uint8_t* data, std::size_t size) {
    try {
        const nbt::File file = nbt::Read({data, size});
        // What was read is written the same way and reads back.
        const Bytes again = nbt::Write(file);
        // Compared with the first rewriting and not with the input, because the input may encode
        // the same document differently.
        if (nbt::Write(nbt::Read(again)) != again) std::abort();
    } catch (const DataError&) {
    }
}

// The cap bounds the output, so a small input that inflates enormously cannot use up memory.
void Gzip(const std::uint8_t* data, std::size_t size) {
    try {
        (void)GZipHelper::Uncompressed({data, size}, kInflateCap);
    } catch (const DataError&) {
    }
}

void Header(const std::uint8_t* data, std::size_t size) {
    try {
        GameData game;
        // Inflating, parsing and filling the game may each refuse the input; any of them ends the
        // run.
        WorldSerializer::FromNbt(nbt::Read(GZipHelper::Uncompressed({data, size}, kInflateCap)), game);
    } catch (const DataError&) {
    }
}

void Store(const std::uint8_t* data, std::size_t size) {
    WithChunk(Chunk2i(0, 0, DimensionType::Upper), [&](Chunk& chunk) {
        Shared().serializer.LoadChunkData({data, size}, chunk);
    });
}

/// Any payload behind a valid frame, so that the entries themselves are reached past the checksum.
void StorePayload(const std::uint8_t* data, std::size_t size) {
    Bytes file;
    try {
        // The frame is computed from the input, so a mutated payload still has a matching
        // checksum. Given to Store directly, nearly every mutation would stop at the checksum.
        file = store::StoreEncoder::Frame({data, size});
    } catch (const DataError&) {
        return;  // too large for a store
    }
    Store(file.data(), file.size());
}

void ChunkNbt(const std::uint8_t* data, std::size_t size) {
    WithChunk(Chunk2i(0, 0, DimensionType::Upper), [&](Chunk& chunk) {
        const nbt::File file = nbt::Read({data, size});
        if (const nbt::Compound* column = chunk_nbt::FindColumn(file, "c.0.0")) {
            const nbt::Tag* version = file.root.AsCompound()->Find("DataVersion");
            // Version 3 stands in when DataVersion is absent or is not an integer.
            chunk_nbt::Read(*column, version && version->AsInt() ? *version->AsInt() : 3, chunk);
        }
    });
}

/// A region file: every column compound it names is read into a chunk at its own position.
void Region(const std::uint8_t* data, std::size_t size) {
    // Read outside WithChunk because the file decides how many chunks are needed and where they
    // lie.
    nbt::File file;
    try {
        file = nbt::Read(GZipHelper::Uncompressed({data, size}, kInflateCap));
    } catch (const DataError&) {
        return;
    }
    // Six digits at most, so the std::stoi calls below cannot overflow. Names of any other shape
    // are skipped.
    static const std::regex columnName(R"(^(cn?)[.](-?\d{1,6})[.](-?\d{1,6})$)");
    for (const auto& [key, tag] : file.root.AsCompound()->entries) {
        std::smatch m;
        if (!std::regex_match(key, m, columnName)) continue;
        // Clearing the low four bits rounds down to a multiple of 16, for negative numbers too: 35
        // becomes 32 and -5 becomes -16.
        const Chunk2i pos(std::stoi(m[2]) & ~15, std::stoi(m[3]) & ~15,
                          m[1] == "c" ? DimensionType::Upper : DimensionType::Nether);
        const std::string& name = key;  // clang 14 cannot capture a structured binding
        WithChunk(pos, [&](Chunk& chunk) {
            // Looked up by the name as written in the file, not by the rounded position.
            if (const nbt::Compound* column = chunk_nbt::FindColumn(file, name))
                chunk_nbt::Read(*column, 3, chunk);
        });
    }
}

/// What a joined player receives from its host: a store, or an NBT column file.
void Received(const std::uint8_t* data, std::size_t size) {
    // Copied because Deserialize takes a pointer to a vector, not a view of bytes.
    const Bytes bytes(data, data + size);
    // The same position that ReceivedSeeds samples and names in its NBT form.
    WithChunk(Chunk2i(16, -32, DimensionType::Nether),
              [&](Chunk& chunk) { (void)Shared().serializer.Deserialize(chunk, &bytes); });
}

void Map(const std::uint8_t* data, std::size_t size) {
    std::string error;
    (void)gen::SphericalWorldSerializer::Deserialize({data, size}, &error);
}

/// Packed item records, one after another, as chunk and tile-entity records hold them.
void ItemRecords(const std::uint8_t* data, std::size_t size) {
    BuildCatalogue();
    // The records carry no separators, so after a failed one the start of the next is unknown, and
    // the error ends the loop.
    ByteReader in({data, size});
    try {
        while (!in.AtEnd()) (void)ItemSerializer::Deserialize_U(in);
    } catch (const DataError&) {
    }
}

void ItemCompounds(const std::uint8_t* data, std::size_t size) {
    BuildCatalogue();
    try {
        const nbt::File file = nbt::Read({data, size});
        for (const auto& [key, tag] : file.root.AsCompound()->entries) {
            // Tags that are not compounds are passed over without ending the run.
            if (tag.AsCompound() != nullptr) (void)ItemSerializer::Deserialize(tag);
        }
    } catch (const DataError&) {
    }
}

/// Player records, as the header lists them, read both outside and in multiplayer.
void PlayerRecords(const std::uint8_t* data, std::size_t size) {
    BuildCatalogue();
    try {
        const nbt::File file = nbt::Read({data, size});
        for (const auto& [key, tag] : file.root.AsCompound()->entries) {
            // The inner try lets the remaining players be read after a bad one. The entry named
            // multi is read with the multiplayer flag set, any other without it.
            try {
                (void)PlayerSerializer::Deserialize(tag, key == "multi", "local-key");
            } catch (const DataError&) {
            }
        }
    } catch (const DataError&) {
    }
}

/// One creature or primed-TNT record, as a column's store holds them.
void EntityRecords(const std::uint8_t* data, std::size_t size) {
    (void)EntityRecordCodec::LoadEntity_U({data, size});
}

/// One tile-entity record read into the column it names, as a store's tile-entity entries are.
void TileRecords(const std::uint8_t* data, std::size_t size) {
    BuildCatalogue();
    Columns& c = Shared();
    // Kept between runs and tied to the shared world. It is created after Shared() has built that
    // world, so it is destroyed before it.
    static TileEntityManager tiles(&c.world, nullptr, nullptr);
    Chunk& chunk = c.world.TakeChunk(Chunk2i(0, 0, DimensionType::Upper));
    try {
        tiles.SetTileEntityData_U(chunk, {data, size});
    } catch (const DataError&) {
    }
    // The manager outlives this run, so what it registered is dropped before the chunk goes back
    // to the pool; otherwise entities of one input would still be there for the next.
    tiles.UnregisterTileEntities();
    c.world.ReturnChunk(chunk);
}

/// Every compound of a file read as a creature and as a tile entity, as a column's lists are; a tile
/// entity read is written back as a compound again.
void RecordCompounds(const std::uint8_t* data, std::size_t size) {
    BuildCatalogue();
    nbt::File file;
    try {
        file = nbt::Read({data, size});
    } catch (const DataError&) {
        return;
    }
    // Nothing marks a compound as creature or tile entity here, so each is tried as both, with
    // separate try blocks so that one refusal does not hide the other reading.
    for (const auto& [name, tag] : file.root.AsCompound()->entries) {
        const nbt::Compound* compound = tag.AsCompound();
        if (compound == nullptr) continue;
        try {
            (void)EntityNbt::Deserialize(*compound);
        } catch (const DataError&) {
        }
        try {
            if (const auto record = TileEntityNbt::ToRecord(*compound))
                (void)TileEntityNbt::FromRecord(*record);
        } catch (const DataError&) {
        }
    }
}

// --- Seeds -----------------------------------------------------------------------------------------

Bytes StoreSeed() {
    // Encoding copies the column into bytes, so the chunk can go back before the bytes are used.
    Columns& c = Shared();
    Chunk& chunk = c.Sample(Chunk2i(0, 0, DimensionType::Upper));
    Bytes bytes = c.serializer.EncodeStore(chunk, 1234);
    c.world.ReturnChunk(chunk);
    return bytes;
}

std::vector<Bytes> StoreSeeds() {
    return {StoreSeed()};
}

std::vector<Bytes> PayloadSeeds() {
    const Bytes file = StoreSeed();
    Bytes payload(store::kMaxPayloadBytes);
    // The compressed part of the store starts at byte 20. What comes out is the bare payload,
    // which StorePayload frames again by itself.
    const std::size_t n = ZSTD_decompress(payload.data(), payload.size(), file.data() + 20, file.size() - 20);
    // A store that does not unpack gives no seed, since n is then an error code and not a size.
    if (ZSTD_isError(n)) return {};
    payload.resize(n);
    return {payload};
}

// Declared ahead because ColumnFile needs the tile records, whose builder stands further down.
std::vector<Bytes> TileRecordSeeds();

/// A sampled column in the NBT form; the one at the origin also holds tile entities and creatures.
nbt::File ColumnFile(const Chunk2i& pos, const std::string& name) {
    Columns& c = Shared();
    Chunk& chunk = c.Sample(pos);
    std::vector<Bytes> tiles;
    // Compares the position alone, so a column at the origin gets the extra records in either
    // dimension.
    if (pos.Pos == Vector2i(0, 0)) {
        BuildCatalogue();
        tiles = TileRecordSeeds();
        EntityData sheep;
        sheep.SetId(EntityId::Sheep);
        sheep.SetPos({3, 70, 5});
        // The records are attached to the chunk before WriteFile runs, so that they are part of
        // the column it writes. The tile records travel separately, as an argument.
        chunk.ReplaceEntityRecords({*EntityRecordCodec::SaveEntity_U(sheep)});
    }
    nbt::File file = chunk_nbt::WriteFile(chunk, 77, 3, name, tiles);
    c.world.ReturnChunk(chunk);
    return file;
}

std::vector<Bytes> ChunkNbtSeeds() {
    return {nbt::Write(ColumnFile(Chunk2i(0, 0, DimensionType::Upper), "c.0.0"))};
}

std::vector<Bytes> RegionSeeds() {
    nbt::File region = ColumnFile(Chunk2i(0, 0, DimensionType::Upper), "c.0.0");
    // Name and position have to agree: Region reads cn.0.16 back as x 0, z 16 in the Nether.
    const nbt::File lower = ColumnFile(Chunk2i(0, 16, DimensionType::Nether), "cn.0.16");
    // Moves the second column's compound into the first file under its own name, so that one
    // region holds columns of both dimensions.
    region.root.AsCompound()->Set("cn.0.16", *lower.root.AsCompound()->Find("cn.0.16"));
    return {nbt::Write(region)};
}

std::vector<Bytes> ReceivedSeeds() {
    Columns& c = Shared();
    Chunk& chunk = c.Sample(Chunk2i(16, -32, DimensionType::Nether));
    // Both forms are made from the same chunk while it is still taken: the store as encoded, the
    // NBT column compressed.
    Bytes store = c.serializer.EncodeStore(chunk, 5);
    Bytes column = GZipHelper::Compress(nbt::Write(chunk_nbt::WriteFile(chunk, 5, 3, "cn.16.-32")));
    c.world.ReturnChunk(chunk);
    return {store, column};
}

GameData SampleGame() {
    GameData game;
    WorldData& w = game.WorldData;
    w.DataVersion = 3;
    // Negative and beyond 32 bits, so a reader that narrows or drops the sign would change it.
    w.RandomSeed = -8812345678;
    w.WorldSpawnPosition = Vector3i(100, 126, -300);
    w.Portals.push_back({DimensionType::Nether, Vector3i(1, 2, 3), true});
    w.WeatherData.TimeWhenEndWeatherEvent = 400;
    nbt::Tag player = nbt::Tag::MakeCompound();
    player.AsCompound()->Set("Id", nbt::Tag{std::string("key")});
    player.AsCompound()->Set("Health", nbt::Tag{std::int32_t{20}});
    game._playersData.push_back(player);
    return game;
}

std::vector<Bytes> HeaderSeeds() {
    const Bytes plain = nbt::Write(WorldSerializer::ToNbt(SampleGame(), 48123, 638000000000000000, true));
    // The order matters: NbtSeeds takes the first entry as plain NBT, GzipSeeds the last as a
    // compressed stream.
    return {plain, GZipHelper::Compress(plain)};
}

std::vector<Bytes> NbtSeeds() {
    return {HeaderSeeds().front(), ChunkNbtSeeds().front()};
}

std::vector<Bytes> GzipSeeds() {
    return {HeaderSeeds().back()};
}

std::vector<Bytes> MapSeeds() {
    gen::TileGrid tiles;
    return {gen::SphericalWorldSerializer::Serialize(tiles, 3)};
}

// One item with a non-ASCII name and an enchantment, one without either. TileRecordSeeds relies on
// the order, with the sword at 0 and the planks at 1.
std::vector<ItemPtr> SampleItems() {
    BuildCatalogue();
    auto sword = ItemSet::GetItemClone(ItemId::Iron_Sword, 0);
    sword->SetItemName(std::string("Ädel"));
    sword->ItemProperties().Enchantment().Enchantments = {{3, EnchantmentType::Sharpness}};
    auto planks = ItemSet::GetItemClone(ItemId::Wooden_Planks, 2);
    return {sword, planks};
}

std::vector<Bytes> ItemRecordSeeds() {
    ByteWriter out;
    // Written end to end into one buffer, the layout that ItemRecords reads in its loop.
    for (const auto& item : SampleItems()) ItemSerializer::Serialize_U(out, *item);
    return {out.Take()};
}

std::vector<Bytes> PlayerSeeds() {
    PlayerData player(PlayerData::kHotbarSize, PlayerData::kArmorCount);
    player.PlayerId = "key";
    player.HealthLevel = 17;
    for (const auto& item : SampleItems()) player.InventoryItems.push_back(DataMapper::Convert(*item));
    player.HotbarIds[0] = 0;
    nbt::File file;
    file.rootName = "Players";
    // The same player under both names, so that PlayerRecords reads it once with the multiplayer
    // flag and once without.
    file.root.AsCompound()->Set("single", PlayerSerializer::Serialize(player));
    file.root.AsCompound()->Set("multi", PlayerSerializer::Serialize(player));
    return {nbt::Write(file)};
}

std::vector<Bytes> EntitySeeds() {
    std::vector<Bytes> seeds;
    // Header: kind (two bytes), cell x, y, z and the yaw's bits, big-endian; then the kind's block.
    for (const std::uint8_t kind : {1, 2, 6, 7, 10, 13, 17, 21}) {
        // Two bytes of kind and four numbers of four bytes, 18 in all. Here x is 0x00000100, or
        // 256, y is 70, z is 0xFFFFFF00, or -256, and the yaw bits 0x42340000 are 45.0.
        Bytes blob = {0, kind, 0, 0, 1, 0, 0, 0, 0, 70, 255, 255, 255, 0, 0x42, 0x34, 0, 0};
        // Adds 24 zero bytes as the kind's block, which makes every seed 42 bytes long.
        blob.resize(blob.size() + 24, 0);
        seeds.push_back(blob);
    }
    return seeds;
}

std::vector<Bytes> TileRecordSeeds() {
    // Header: block id (two bytes), world x, y, z, a count the kind gives; then the kind's payload.
    auto record = [](ItemId id, std::uint32_t count, const Bytes& payload, bool littleEndianCount = false) {
        return TileEntityManager::Record(id, Vector3i(3, 64, 5), count, payload, littleEndianCount);
    };
    const auto items = SampleItems();
    ByteWriter chest;
    for (const auto& item : items) ItemSerializer::Serialize_U(chest, *item);
    ByteWriter furnace;
    // Two 32-bit numbers and a 64-bit one, 16 bytes in all, come before the item.
    furnace.I32(120);
    furnace.I32(40);
    furnace.I64(9000);
    ItemSerializer::Serialize_U(furnace, *items[1]);
    ByteWriter sign;
    sign.U32(0);
    const std::string text = "Grüße";
    sign.Text(text);
    ByteWriter frame;
    frame.U32(0);
    frame.U8(3);
    ItemSerializer::Serialize_U(frame, *items[0]);
    // The chest's count is its number of items, here 2. The sign's count is in bytes and not
    // letters: the text has five letters but seven bytes in UTF-8. The item frame is the one
    // record here whose count is little-endian, and the bed has neither count nor payload.
    return {record(ItemId::Chest, static_cast<std::uint32_t>(items.size()), chest.Data()),
            record(ItemId::Furnace, 1, furnace.Data()),
            record(ItemId::Standing_Sign, static_cast<std::uint32_t>(text.size()), sign.Data()),
            record(ItemId::Item_Frame, 1, frame.Data(), true), record(ItemId::Bed, 0, {})};
}

std::vector<Bytes> RecordCompoundSeeds() {
    nbt::File file;
    file.rootName = "Records";
    int n = 0;
    for (const auto& record : TileRecordSeeds()) {
        // The number advances only when a compound was made, so the names have no gaps. The
        // creatures below carry on with the same counter: after five tile records the first
        // creature is e5.
        if (auto tag = TileEntityNbt::FromRecord(record))
            file.root.AsCompound()->Set("t" + std::to_string(n++), *tag);
    }
    for (const EntityId kind : {EntityId::Sheep, EntityId::Creeper, EntityId::Chicken, EntityId::Rabbit,
                                EntityId::PrimedTNT, EntityId::Blueprint, EntityId::Mummy}) {
        EntityData record;
        record.SetId(kind);
        record.SetPos({3, 64, 5});
        record.SetAdditionalData(
            std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 2, 3}));
        // A kind that Serialize gives no compound for is left out of the file.
        if (auto tag = EntityNbt::Serialize(record))
            file.root.AsCompound()->Set("e" + std::to_string(n++), *tag);
    }
    return {nbt::Write(file)};
}

std::vector<Bytes> ItemCompoundSeeds() {
    nbt::File file;
    file.rootName = "Items";
    int n = 0;
    for (const auto& item : SampleItems())
        file.root.AsCompound()->Set("i" + std::to_string(n++), ItemSerializer::Serialize(*item));
    return {nbt::Write(file)};
}

// --- TCP frames --------------------------------------------------------------------------------

/// A byte stream cut into receives of changing sizes, as a socket hands them over. Every message
/// it yields, framed again, reads back as itself.
void TcpFrames(const std::uint8_t* data, std::size_t size) {
    NetworkPacker packer;
    std::vector<Bytes> messages;
    std::size_t position = 0;
    std::size_t step = 1;
    while (position < size) {
        const std::size_t n = std::min(step, size - position);
        // A refusal ends the stream, but the messages completed before it are still checked below.
        if (!packer.Deserialize({data + position, n}, messages)) break;
        position += n;
        // The sizes run 1, 4, 13, 40, 121, 364, 75 and so on. They stay between 1 and 509, so the
        // loop always moves forward and cuts fall at many different places in a frame.
        step = step * 3 % 509 + 1;
    }
    for (const Bytes& message : messages) {
        if (message.empty()) continue;  // a frame of length 0 is read, never written
        // A new packer for each message, so that nothing left over from the stream can affect the
        // check. It must give back exactly one message, equal to the one framed.
        NetworkPacker again;
        std::vector<Bytes> back;
        if (!again.Deserialize(NetworkPacker::Serialize(message), back) || back.size() != 1 ||
            back[0] != message)
            std::abort();
    }
}

std::vector<Bytes> TcpFrameSeeds() {
    const Bytes text = {'a', 'b', 'c'};
    Bytes two = NetworkPacker::Serialize(text);
    // With 600 bytes of content this frame is larger than the largest receive of 509, so TcpFrames
    // always has to join it from pieces.
    const Bytes other = NetworkPacker::Serialize(Bytes(600, 0x42));
    two.insert(two.end(), other.begin(), other.end());
    Bytes damaged = NetworkPacker::Serialize(text);
    // Flips one bit of an otherwise valid frame, which gives a seed that is damaged in a single
    // place.
    damaged[7] ^= 1;
    return {NetworkPacker::Serialize(text), two, damaged};
}

}  // namespace

const std::vector<Target>& Targets() {
    // Each row gives the name Find looks for, a description, the target and the function that
    // makes its seeds. The seeds are held as a function, so listing the targets builds none of
    // them.
    static const std::vector<Target> targets = {
        {"nbt", "NBT documents", Nbt, NbtSeeds},
        {"gzip", "gzip and zlib streams", Gzip, GzipSeeds},
        {"header", "world header files (level, level_buff)", Header, HeaderSeeds},
        {"store", "chunk store files (.rcs)", Store, StoreSeeds},
        {"store-payload", "chunk store entries behind a valid frame", StorePayload, PayloadSeeds},
        {"chunk-nbt", "NBT column files", ChunkNbt, ChunkNbtSeeds},
        {"region", "region files (r.X.Z)", Region, RegionSeeds},
        {"received", "column bytes sent by a host", Received, ReceivedSeeds},
        {"map", "world map files (sw_data)", Map, MapSeeds},
        {"item-records", "packed item records", ItemRecords, ItemRecordSeeds},
        {"item-nbt", "item compounds", ItemCompounds, ItemCompoundSeeds},
        {"player", "player records", PlayerRecords, PlayerSeeds},
        {"entity-records", "creature and primed TNT records", EntityRecords, EntitySeeds},
        {"tile-records", "tile-entity records (chests, furnaces, signs, frames, beds, doors)", TileRecords,
         TileRecordSeeds},
        {"record-nbt", "creature and tile-entity compounds of NBT columns", RecordCompounds,
         RecordCompoundSeeds},
        {"tcp-frames", "TCP frame streams from a peer", TcpFrames, TcpFrameSeeds},
        {"rpc-packet", "packets of the command channel and their batches", RpcPacket, RpcPacketSeeds},
        {"rpc-objects", "object streams of message records", RpcObjects, RpcObjectSeeds},
        {"rpc-syncvars", "sync-variable lists, applied to an object", RpcSyncVars, RpcSyncVarSeeds},
        {"rpc-chunk", "chunk records of the chunk channel", RpcChunk, RpcChunkSeeds},
        {"online-frames", "raw TCP frames from the online service", OnlineFrames, OnlineFrameSeeds},
        {"online-blocks", "sealed blocks from the online service", OnlineBlocks, OnlineBlockSeeds},
        {"online-json", "JSON messages of the online service and their records", OnlineMessages,
         OnlineMessageSeeds},
    };
    return targets;
}

// Matches the whole name exactly and returns null when there is none. The pointer stays valid
// until the program ends, because the table is static and constant.
const Target* Find(std::string_view name) {
    for (const Target& t : Targets()) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

}  // namespace fuzz
