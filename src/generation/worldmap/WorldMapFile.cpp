/*
 * Stores the world map as NBT and decides where a world's map comes from. `LoadWorldMap` tries the
 * world's own copy first, then the built-in map its seed selects, and runs the generator when both
 * fail. Reading checks the version, the array sizes and the village indices before a grid is
 * handed out; a refused map yields null and a reason, which is gathered in a note while the next
 * source is tried. A map taken from the built-in set or generated is also written to the world
 * folder, so that later visits read the same map. Generated values are first rounded to what the
 * file can hold.
 */
#include "generation/worldmap/WorldMapFile.h"

#include <optional>

#include <cmath>

#include "core/io/FileRead.h"
#include "core/io/FileWrite.h"
#include "core/math/MathHelper.h"
#include "engine/base/Log.h"
#include "generation/worldmap/SphericalGenerator.h"
#include "persistence/GZipHelper.h"
#include "persistence/files/DamagedFiles.h"
#include "persistence/nbt/Nbt.h"

namespace vm::gen {

namespace {

// The length of every tag array, 256 x 256. Writing and reading both loop over exactly this many
// values, so an array of another length is refused.
constexpr size_t kTiles = 65536;
// The limit passed to file reads and to decompression. A full map holds ten byte arrays and ten
// int arrays, 65536 x (10 + 40) = 3,276,800 bytes plus the tag names, which leaves ample room
// below 8,388,608.
constexpr size_t kMaxMapBytes = 8 * 1024 * 1024;
// Must equal the number of entries in `kVillageLayoutSizes`. If a layout is added there alone,
// maps that use its index 5 are refused on reading.
constexpr int kVillageLayouts = 5;
constexpr int kMaxVillages = 3;

// Float fields are stored as whole thousandths: 0.25 becomes 250 and `Loaded` turns it back into
// 0.25. Detail finer than a thousandth does not survive the trip, which is why `RoundToStored`
// applies the same pair of steps to a fresh map.
int32_t Stored(float v) {
    return MathHelper::Truncate(v * 1000.0f);
}
float Loaded(int32_t v) {
    return static_cast<float>(v) / 1000.0f;
}

// The tags in file order: byte arrays hold the low eight bits, int arrays the whole value.
enum class Field {
    HeightType,
    HeatType,
    MoistureType,
    Biome,
    Height,
    Heat,
    Moisture,
    WaterHeight,
    X,
    Y,
    Bitmask,
    BiomeBitmask,
    Collidable,
    FloodFilled,
    HeightUpdated,
    RiverSize,
    PatternIndex,
    VillageId,
    VillageX,
    VillageZ
};
// How one tile field is stored. `bytes` picks the array type for writing and the one demanded on
// reading; a tag that is not `required` may be absent, but only from a map without villages.
struct TagSpec {
    const char* name;
    Field field;
    bool bytes;
    bool required;
};
using S = SphericalWorldSerializer;
// Drives both directions: `BuildRoot` writes the tags in this order and `ReadTiles` looks each one
// up by name. A new field needs a row here and a case in both `Get` and `Put`. Making it required
// would refuse the maps already stored without it.
constexpr TagSpec kTags[] = {
    {S::HEIGHT_TYPE, Field::HeightType, true, true},
    {S::HEAT_TYPE, Field::HeatType, true, true},
    {S::MOISTURE_TYPE, Field::MoistureType, true, true},
    {S::BIOME_ID, Field::Biome, true, true},
    {S::HEIGHT_VALUE, Field::Height, false, true},
    {S::HEAT_VALUE, Field::Heat, false, true},
    {S::MOISTURE_VALUE, Field::Moisture, false, true},
    {S::WATER_HEIGHT_VALUE, Field::WaterHeight, false, true},
    {S::X, Field::X, false, true},
    {S::Y, Field::Y, false, true},
    {S::BIT_MASK, Field::Bitmask, true, true},
    {S::BIOME_MASK, Field::BiomeBitmask, true, true},
    {S::COLLIDABLE, Field::Collidable, true, true},
    {S::FLOOD_FILLED, Field::FloodFilled, true, true},
    {S::HEIGHT_UPDATED, Field::HeightUpdated, true, true},
    {S::RIVER_SIZE, Field::RiverSize, true, true},
    {S::VILLAGE_PATTERN_INDEX, Field::PatternIndex, false, false},
    {S::VILLAGE_ID, Field::VillageId, false, false},
    {S::POSITION_IN_VILLAGE_X, Field::VillageX, false, false},
    {S::POSITION_IN_VILLAGE_Z, Field::VillageZ, false, false},
};

// The value of one field as the integer to be stored. `Put` is its inverse, and a change to the
// encoding in one has to be matched in the other.
int32_t Get(const Tile& t, Field f) {
    switch (f) {
        case Field::HeightType:
            return static_cast<int32_t>(t.HeightType);
        case Field::HeatType:
            return static_cast<int32_t>(t.HeatType);
        case Field::MoistureType:
            return static_cast<int32_t>(t.MoistureType);
        case Field::Biome:
            return t.BiomeType;
        case Field::Height:
            return Stored(t.HeightValue);
        case Field::Heat:
            return Stored(t.HeatValue);
        case Field::Moisture:
            return Stored(t.MoistureValue);
        case Field::WaterHeight:
            return Stored(t.WaterHeightValue);
        case Field::X:
            return t.X;
        case Field::Y:
            return t.Y;
        case Field::Bitmask:
            return t.Bitmask;
        case Field::BiomeBitmask:
            return t.BiomeBitmask;
        case Field::Collidable:
            return t.Collidable ? 1 : 0;
        case Field::FloodFilled:
            return t.FloodFilled ? 1 : 0;
        case Field::HeightUpdated:
            return t.HeightUpdated ? 1 : 0;
        case Field::RiverSize:
            return t.RiverSize;
        case Field::PatternIndex:
            return t.VillagePatternIndex;
        case Field::VillageId:
            return t.VillageId;
        case Field::VillageX:
            return t.PositionInVillage.x;
        case Field::VillageZ:
            return t.PositionInVillage.z;
    }
    return 0;
}

// Sets one field from a stored integer. Values from byte arrays arrive as 0 to 255, so a negative
// value in such a field would not come back: -1 is written as the byte 255 and read as 255. The
// village fields, where -1 means none, are therefore int arrays.
void Put(Tile& t, Field f, int32_t v) {
    switch (f) {
        case Field::HeightType:
            t.HeightType = static_cast<HeightType>(v);
            break;
        case Field::HeatType:
            t.HeatType = static_cast<HeatType>(v);
            break;
        case Field::MoistureType:
            t.MoistureType = static_cast<MoistureType>(v);
            break;
        case Field::Biome:
            t.BiomeType = v;
            break;
        case Field::Height:
            t.HeightValue = Loaded(v);
            break;
        case Field::Heat:
            t.HeatValue = Loaded(v);
            break;
        case Field::Moisture:
            t.MoistureValue = Loaded(v);
            break;
        case Field::WaterHeight:
            t.WaterHeightValue = Loaded(v);
            break;
        case Field::X:
            t.X = v;
            break;
        case Field::Y:
            t.Y = v;
            break;
        case Field::Bitmask:
            t.Bitmask = v;
            break;
        case Field::BiomeBitmask:
            t.BiomeBitmask = v;
            break;
        case Field::Collidable:
            // Only the value 1 counts as true; another non-zero byte reads as false.
            t.Collidable = v == 1;
            break;
        case Field::FloodFilled:
            t.FloodFilled = v == 1;
            break;
        case Field::HeightUpdated:
            t.HeightUpdated = v == 1;
            break;
        case Field::RiverSize:
            t.RiverSize = v;
            break;
        case Field::PatternIndex:
            t.VillagePatternIndex = v;
            break;
        case Field::VillageId:
            t.VillageId = v;
            break;
        case Field::VillageX:
            t.PositionInVillage.x = v;
            break;
        case Field::VillageZ:
            t.PositionInVillage.z = v;
            break;
    }
}

/// Why a map of version 1, which this game no longer reads, is refused.
constexpr std::string_view kOldVersion = "map of an old version";

/// A stored map that cannot be used goes, so that the map the world is given instead is kept in its
/// place: one of an old version is deleted, a damaged one is set aside under a ".damaged" name.
void Retire(const std::filesystem::path& path, const std::string& why) {
    // The reason text doubles as the marker for an old version. `ReadVersioned` must hand over
    // exactly this text: with a prefix or other wording, an old map would be set aside as damaged
    // instead of deleted.
    if (why == kOldVersion) {
        std::error_code ec;
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not stop the search for a map.
        std::filesystem::remove(path, ec);
        engine::LogInfo("World map: {} is of an old version and is deleted", path.string());
        return;
    }
    const auto aside = vm::SetAside(path);
    engine::LogWarning("World map: {} is damaged ({}); kept as {}", path.string(), why, aside.string());
}

/// The write of the world's own copy of its map. Without it the next visit makes or reads the map
/// again; a map made anew may differ slightly and leave seams against the columns already stored, so
/// a failure is worth a line in the log.
void KeepCopy(const FileWriteResult& written) {
    if (!written)
        engine::LogError("World map: the world's copy of its map cannot be kept: {}", written.error);
}

}  // namespace

namespace {

/// The root compound of a map, the tags in the file's order.
nbt::File BuildRoot(const TileGrid& tiles, int32_t version) {
    using S = SphericalWorldSerializer;
    nbt::File file;
    file.rootName = S::ROOT;
    // A reference into `file`, so the tags set below end up in the returned object.
    nbt::Compound& root = *file.root.AsCompound();
    root.Set(S::DATA_VERSION, nbt::Tag{version});
    for (const TagSpec& spec : kTags) {
        if (spec.bytes) {
            std::vector<int8_t> values(kTiles);
            // Index k stands for tile (k / 256, k % 256), the same order as in `TileGrid`: k = 515
            // is tile (2, 3). The reading loops use the same formula, and changing one side alone
            // would misplace the tiles.
            for (size_t k = 0; k < kTiles; ++k)
                values[k] = static_cast<int8_t>(
                    static_cast<uint8_t>(Get(tiles.At(static_cast<int>(k / 256), k % 256), spec.field)));
            root.Set(spec.name, nbt::Tag{std::move(values)});
        } else {
            std::vector<int32_t> values(kTiles);
            for (size_t k = 0; k < kTiles; ++k)
                values[k] = Get(tiles.At(static_cast<int>(k / 256), k % 256), spec.field);
            root.Set(spec.name, nbt::Tag{std::move(values)});
        }
    }
    return file;
}

}  // namespace

std::vector<uint8_t> SphericalWorldSerializer::Serialize(const TileGrid& tiles, int32_t version) {
    return nbt::Write(BuildRoot(tiles, version));
}

namespace {

// Lets a failing reader set the reason and return null in one statement. `error` may be null when
// the caller does not want the reason.
std::unique_ptr<TileGrid> Failed(std::string* error, const std::string& why) {
    if (error) *error = why;
    return nullptr;
}

// The bytes as a map file's root compound, or null (with `error` set) when they are not NBT.
std::optional<nbt::File> ReadRoot(std::span<const uint8_t> bytes, std::string* error) {
    // The parser reports bad data by throwing. Turning that into an empty result here lets the
    // callers go on to the next source of a map.
    try {
        return nbt::Read(bytes);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace

// Fills a new grid from the arrays without looking at the version, which is the caller's part. The
// grid is returned only when every check has passed, so no caller sees a half-filled one.
// Neighbour links and river lists are not stored and stay empty.
std::unique_ptr<TileGrid> SphericalWorldSerializer::ReadTiles(const nbt::Compound& root, std::string* error) {
    const auto fail = [error](const std::string& why) { return Failed(error, why); };
    auto tiles = std::make_unique<TileGrid>();
    // The village id array decides for all four village arrays: when it is there, the other three
    // must be too. When none is there, the tiles keep their defaults of -1, meaning no village.
    const bool hasVillages = root.Find(VILLAGE_ID) != nullptr;
    for (const TagSpec& spec : kTags) {
        const nbt::Tag* tag = root.Find(spec.name);
        if (!tag) {
            if (spec.required || hasVillages) return fail(std::string("map without array ") + spec.name);
            continue;
        }
        if (spec.bytes) {
            const auto* values = tag->AsByteArray();
            // The size is checked before the loop, which indexes the array without a check of its
            // own.
            if (!values || values->size() != kTiles)
                return fail(std::string("map array of wrong size: ") + spec.name);
            for (size_t k = 0; k < kTiles; ++k)
                Put(tiles->At(static_cast<int>(k / 256), k % 256), spec.field,
                    static_cast<uint8_t>((*values)[k]));
        } else {
            const auto* values = tag->AsIntArray();
            if (!values || values->size() != kTiles)
                return fail(std::string("map array of wrong size: ") + spec.name);
            for (size_t k = 0; k < kTiles; ++k)
                Put(tiles->At(static_cast<int>(k / 256), k % 256), spec.field, (*values)[k]);
        }
    }
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            const Tile& t = tiles->At(x, y);
            // A tile has either no village, with both indices -1, or a full set in range: layout 0
            // to 4, village 0 to 2 and a cell within 4 x 3, the largest layout. A mixture, such as
            // layout 2 with village -1, refuses the whole map.
            const bool noVillage = t.VillagePatternIndex == -1 && t.VillageId == -1;
            const bool village = t.VillagePatternIndex >= 0 && t.VillagePatternIndex < kVillageLayouts &&
                                 t.VillageId >= 0 && t.VillageId < kMaxVillages &&
                                 t.PositionInVillage.x >= 0 && t.PositionInVillage.x < 4 &&
                                 t.PositionInVillage.z >= 0 && t.PositionInVillage.z < 3;
            if (!noVillage && !village) return fail("map with a village index out of range");
        }
    return tiles;
}

std::unique_ptr<TileGrid> SphericalWorldSerializer::ReadVersioned(const nbt::File& file, std::string* error) {
    const nbt::Compound* root = file.root.AsCompound();
    if (!root) return Failed(error, "map without a root compound");
    const nbt::Tag* version = root->Find(DATA_VERSION);
    if (!version || !version->AsInt()) return Failed(error, "map without a version");
    // Version 2 is the lowest one accepted. There is no upper bound, so a later version is read
    // with the same tag table.
    if (*version->AsInt() < 2) return Failed(error, std::string(kOldVersion));
    return ReadTiles(*root, error);
}

std::unique_ptr<TileGrid> SphericalWorldSerializer::Deserialize(std::span<const uint8_t> bytes,
                                                                std::string* error) {
    const std::optional<nbt::File> file = ReadRoot(bytes, error);
    if (!file) return nullptr;
    return ReadVersioned(*file, error);
}

// Leaves out the version test that `Deserialize` makes, so a map of version 1, or one without a
// version tag, can be read as long as its arrays pass the checks.
std::unique_ptr<TileGrid> SphericalWorldSerializer::DeserializeForEditorTools(std::span<const uint8_t> bytes,
                                                                              std::string* error) {
    const std::optional<nbt::File> file = ReadRoot(bytes, error);
    if (!file) return nullptr;
    return ReadTiles(*file->root.AsCompound(), error);
}

std::filesystem::path SphericalWorldSerializer::LevelPath(const std::filesystem::path& worldFolder,
                                                          bool zipped) {
    return worldFolder / (zipped ? "sw_data.gz" : "sw_data");
}

// Passes the four float fields through the file's precision in place. `KeepGeneratedMap` calls it
// before saving, so the grid in memory matches the one a later visit loads.
void SphericalWorldSerializer::RoundToStored(TileGrid& tiles) {
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            Tile& t = tiles.At(x, y);
            t.HeightValue = Loaded(Stored(t.HeightValue));
            t.HeatValue = Loaded(Stored(t.HeatValue));
            t.MoistureValue = Loaded(Stored(t.MoistureValue));
            t.WaterHeightValue = Loaded(Stored(t.WaterHeightValue));
            t.Rivers.clear();  // river paths belong to the generator and are not stored
        }
}

// The table is weighted by repetition: map 1 fills three of the 30 places, map 4 four and map 7
// one. Seed 42 leaves remainder 12, and place 12 holds map 4. Reordering the table would give
// existing seeds another map.
int SphericalWorldSerializer::BuiltInMapIndex(int64_t seed) {
    static constexpr int kMaps[30] = {1, 1, 1, 2, 2, 2, 3,  3,  3,  4,  4, 4, 4, 5, 5,
                                      5, 5, 6, 6, 6, 6, 10, 10, 10, 10, 8, 8, 9, 9, 7};
    // Chosen by the seed's low 32 bits, as a signed number: a seed beyond the int range takes the map of
    // the int it wraps to.
    const auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seed)));
    return kMaps[MathHelper::Mod(static_cast<int64_t>(low), 30)];
}

SphericalWorldSerializer::SphericalWorldSerializer(std::filesystem::path worldFolder, int32_t version)
    : _worldFolder(std::move(worldFolder)), _version(version) {}

SphericalWorldSerializer::~SphericalWorldSerializer() = default;
SphericalWorldSerializer::SphericalWorldSerializer(SphericalWorldSerializer&&) noexcept = default;
SphericalWorldSerializer& SphericalWorldSerializer::operator=(SphericalWorldSerializer&&) noexcept = default;

// Writes the gzipped copy and returns true only when this call stored it. An empty folder path, a
// copy that already exists and a failed write all give false; an existing copy is not overwritten.
bool SphericalWorldSerializer::Serialize(const TileGrid& tiles) {
    if (_worldFolder.empty()) return false;
    const auto stored = LevelPath(_worldFolder, true);
    if (std::filesystem::exists(stored)) return false;
    std::error_code ec;
    // The error is not examined here: if the folder could not be made, the write below fails and
    // `KeepCopy` logs it.
    std::filesystem::create_directories(_worldFolder, ec);
    _root = std::make_unique<nbt::File>(BuildRoot(tiles, _version));
    const FileWriteResult written = WriteFileAtomically(stored, GZipHelper::Compress(nbt::Write(*_root)));
    KeepCopy(written);
    return static_cast<bool>(written);
}

// Reads the given file, or the world folder when `file` is null. `tiles` is replaced only on
// success, and on failure it keeps its former content while the reason stands in `_note`.
bool SphericalWorldSerializer::Deserialize(TileGrid& tiles, const nbt::File* file) {
    _note.clear();
    std::unique_ptr<TileGrid> read;
    if (file != nullptr) {
        _root = std::make_unique<nbt::File>(*file);
        std::string why;
        read = ReadVersioned(*file, &why);
        if (!read) _note = "map skipped: " + why + "; ";
    } else {
        read = ReadStored();
    }
    if (!read) return false;
    tiles = std::move(*read);
    return true;
}

std::unique_ptr<TileGrid> SphericalWorldSerializer::ReadKept(std::span<const uint8_t> bytes,
                                                             std::string* error) {
    std::optional<nbt::File> file = ReadRoot(bytes, error);
    if (!file) return nullptr;
    // The tiles are read before the parsed file is moved into `_root`. `_root` receives the file
    // even when its tiles are refused.
    auto tiles = ReadVersioned(*file, error);
    _root = std::make_unique<nbt::File>(std::move(*file));
    return tiles;
}

// Tries the plain copy first, then the gzipped one. Each copy that fails adds its reason to
// `_note` and is retired, so it is not met again under the same name on the next visit.
std::unique_ptr<TileGrid> SphericalWorldSerializer::ReadStored() {
    if (_worldFolder.empty()) return nullptr;
    const auto stored = LevelPath(_worldFolder, true);
    const auto plain = LevelPath(_worldFolder, false);
    std::string why;
    // A plain copy found in the world folder is compressed once and replaces the gzipped one.
    if (auto bytes = ReadFileBytes(plain, kMaxMapBytes)) {
        std::vector<uint8_t> content = *bytes;
        bool gzip = false;
        // The plain file may itself hold gzip data, which is recognised by content and not by
        // name. An exception from unpacking is caught here, so that the gzipped copy can still be
        // tried.
        try {
            gzip = GZipHelper::IsGzip(content);
            if (gzip) content = GZipHelper::Decompress(content, kMaxMapBytes);
        } catch (const std::exception& e) {
            why = e.what();
            content.clear();
        }
        if (auto tiles = ReadKept(content, &why)) {
            // A plain copy that was gzip inside is kept as its content.
            const bool written =
                gzip ? static_cast<bool>(WriteFileAtomically(stored, GZipHelper::Compress(content)))
                     : static_cast<bool>(GZipHelper::CompressFile(plain, kMaxMapBytes));
            // The plain copy goes only once the compressed one is written. After a failed write it
            // stays and is read again next time.
            if (written) std::filesystem::remove(plain);
            return tiles;
        }
        _note += "plain stored map skipped: " + why + "; ";
        Retire(plain, why);
        // A plain copy stands in for the gzipped one, which is older: when the plain map is of an old
        // version, the map is made again rather than taken from that older copy.
        if (why == kOldVersion && std::filesystem::exists(stored)) {
            std::error_code ec;
            std::filesystem::remove(stored, ec);
            engine::LogInfo("World map: {} is older than {} and is deleted with it", stored.string(),
                            plain.string());
        }
    }
    // Reached when there is no plain copy, or when it was damaged. After a plain copy of an old
    // version, the gzipped one has just been deleted as well, and the search normally ends without
    // a map.
    if (auto bytes = ReadFileBytes(stored, kMaxMapBytes)) {
        try {
            const auto content = GZipHelper::Decompress(*bytes, kMaxMapBytes);
            if (auto tiles = ReadKept(content, &why)) return tiles;
        } catch (const std::exception& e) {
            why = e.what();
        }
        _note += "stored map skipped: " + why + "; ";
        Retire(stored, why);
    }
    return nullptr;
}

// Tries the stored map, then the built-in one, and does not generate anything itself. When both
// fail, `tiles` stays null and `from` says `Generated`, which leaves that work to the caller. The
// note keeps the reason for a failed stored map even when the built-in one succeeds.
LoadedWorldMap ReadWorldMap(const WorldMapSource& source, int64_t seed) {
    LoadedWorldMap result;
    std::string why;
    if (!source.worldFolder.empty()) {
        SphericalWorldSerializer serializer(source.worldFolder);
        auto tiles = std::make_shared<TileGrid>();
        if (serializer.Deserialize(*tiles, nullptr)) {
            result.tiles = std::move(tiles);
            result.from = LoadedWorldMap::From::Stored;
            return result;
        }
        result.note += serializer.Note();
    }
    WorldExtractor extractor(source, seed);
    if (auto tiles = extractor.Extract(why)) {
        result.tiles = std::move(tiles);
        result.from = LoadedWorldMap::From::BuiltIn;
        return result;
    }
    result.note += why + "; ";
    result.from = LoadedWorldMap::From::Generated;
    return result;
}

// The path is built from `_source`, since the parameter has already been moved from. This needs
// `_source` to be declared before `_path` in the class, because members are initialised in the
// order of declaration.
WorldExtractor::WorldExtractor(WorldMapSource source, int64_t seed)
    : _source(std::move(source)),
      _seed(seed),
      _path(_source.assetsFolder /
            ("sw_data_" + std::to_string(SphericalWorldSerializer::BuiltInMapIndex(seed)))) {}

void WorldExtractor::Load() {
    _result = ReadFileBytes(_path, kMaxMapBytes);
    // The release store comes after the result is written and pairs with the acquire load in
    // `Extract`: a thread that sees the flag set also sees the bytes. The flag is set for a
    // missing file too, and `Extract` then finds no bytes.
    _isReady.store(true, std::memory_order_release);
}

void WorldExtractor::LoadSynchronously() {
    Load();
}

std::unique_ptr<TileGrid> WorldExtractor::Extract(std::string& why) {
    // Without an earlier `Load`, the file is read now on the calling thread.
    if (!_isReady.load(std::memory_order_acquire)) LoadSynchronously();
    const auto& bytes = _result;
    if (!bytes) {
        why = "built-in map " + _path.string() + " missing";
        return nullptr;
    }
    std::string error;
    auto tiles = SphericalWorldSerializer::Deserialize(*bytes, &error);
    if (!tiles) {
        why = "built-in map " + std::to_string(GetRndBasedOnSeed()) + " skipped: " + error;
        return nullptr;
    }
    const auto stored = SphericalWorldSerializer::LevelPath(_source.worldFolder, true);
    // The world gets its copy from the bytes just read, not from a new serialisation, and only if
    // it has none yet. A failed copy is logged, and the tiles are returned all the same.
    if (!_source.worldFolder.empty() && !std::filesystem::exists(stored)) {
        engine::LogInfo("Compress swdata first time");
        KeepCopy(GZipHelper::CompressFile(*bytes,
                                          SphericalWorldSerializer::LevelPath(_source.worldFolder, false)));
    }
    return tiles;
}

void KeepGeneratedMap(const WorldMapSource& source, TileGrid& tiles, int32_t dataVersion) {
    // The map is used as it will be read back, so later chunks meet earlier ones.
    SphericalWorldSerializer::RoundToStored(tiles);
    // The result can be ignored: a failed write is already logged, and without a world folder the
    // map is simply used unsaved.
    SphericalWorldSerializer(source.worldFolder, dataVersion).Serialize(tiles);
}

LoadedWorldMap LoadWorldMap(const WorldMapSource& source, int64_t seed, int32_t dataVersion) {
    LoadedWorldMap result = ReadWorldMap(source, seed);
    if (result.tiles) return result;
    // The generator takes the low 32 bits of the seed as a signed number, as `BuiltInMapIndex`
    // does: 2^32 + 5 gives 5.
    SphericalGenerator generator(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seed))));
    // The folder is captured by value, so the callback does not depend on the lifetime of
    // `source`. It has to be set before `Generate` runs.
    generator.SetTerrainSource(
        [assets = source.assetsFolder](const std::string& name) { return LoadTerrainImage(assets, name); });
    generator.Generate();
    // Moving the grid hands over its storage without relocating the tiles, so the neighbour links
    // between them stay valid.
    result.tiles = std::make_shared<TileGrid>(std::move(generator.Tiles()));
    // Must run before the generator goes out of scope: it clears the tiles' river lists, whose
    // pointers lead to rivers the generator owns.
    KeepGeneratedMap(source, *result.tiles, dataVersion);
    return result;
}

}  // namespace vm::gen
