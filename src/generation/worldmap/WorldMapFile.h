#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "generation/worldmap/Tile.h"

namespace vm::nbt {
struct Compound;
struct File;
}  // namespace vm::nbt

namespace vm::gen {

/// The stored form of a world map: an NBT compound "Root" of twenty per-tile arrays and a "Version",
/// kept gzipped in the world folder as "sw_data.gz" and, uncompressed, as the built-in maps. An
/// instance keeps one world's map: it writes and reads that world's copy and holds the root it built
/// or read last.
class SphericalWorldSerializer {
  public:
    // The tag names, in the order the file holds them.
    static constexpr const char* ROOT = "Root";
    static constexpr const char* DATA_VERSION = "Version";
    static constexpr const char* HEIGHT_TYPE = "A";
    static constexpr const char* HEAT_TYPE = "B";
    static constexpr const char* MOISTURE_TYPE = "C";
    static constexpr const char* BIOME_ID = "D";
    static constexpr const char* HEIGHT_VALUE = "E";
    static constexpr const char* HEAT_VALUE = "F";
    static constexpr const char* MOISTURE_VALUE = "J";
    static constexpr const char* WATER_HEIGHT_VALUE = "H";
    static constexpr const char* X = "I";
    static constexpr const char* Y = "G";
    static constexpr const char* BIT_MASK = "K";
    static constexpr const char* BIOME_MASK = "L";
    static constexpr const char* COLLIDABLE = "M";
    static constexpr const char* FLOOD_FILLED = "N";
    static constexpr const char* HEIGHT_UPDATED = "O";
    static constexpr const char* RIVER_SIZE = "P";
    static constexpr const char* VILLAGE_PATTERN_INDEX = "R";
    static constexpr const char* VILLAGE_ID = "Q";
    static constexpr const char* POSITION_IN_VILLAGE_X = "S";
    static constexpr const char* POSITION_IN_VILLAGE_Z = "T";

    /// The serializer of the world whose folder is `worldFolder` (empty for a world not kept on disk),
    /// writing maps of data version `version`.
    explicit SphericalWorldSerializer(std::filesystem::path worldFolder = {}, int32_t version = 3);
    ~SphericalWorldSerializer();
    SphericalWorldSerializer(SphericalWorldSerializer&&) noexcept;
    SphericalWorldSerializer& operator=(SphericalWorldSerializer&&) noexcept;

    /// Writes `tiles` gzipped as the world's "sw_data.gz"; a stored map is never overwritten. The
    /// world folder is made when missing. True when the copy was written; a failed write is logged.
    bool Serialize(const TileGrid& tiles);
    /// Fills `tiles` from `file`, or from the world's stored map when `file` is null: a plain "sw_data"
    /// found there is read and compressed once into "sw_data.gz". A stored map of an old version is
    /// deleted and one that is damaged set aside, so that the map given instead takes its place. True
    /// when `tiles` now holds the map; `Note` then or else says what was skipped.
    bool Deserialize(TileGrid& tiles, const nbt::File* file);
    /// What the last Deserialize skipped and why, for the log; empty when nothing was.
    const std::string& Note() const { return _note; }
    /// The root compound built or read last; null before any.
    const nbt::File* Root() const { return _root.get(); }

    /// The uncompressed NBT bytes of a map.
    static std::vector<uint8_t> Serialize(const TileGrid& tiles, int32_t version);
    /// A map read from uncompressed NBT bytes, or null when the bytes are not a readable map of version 2
    /// or later: a missing version, array or tile count, or a village index out of range all count as
    /// unreadable. Throws nothing.
    static std::unique_ptr<TileGrid> Deserialize(std::span<const uint8_t> bytes,
                                                 std::string* error = nullptr);
    /// As Deserialize, for the developer tools, without looking at the version: any map file whose
    /// arrays are whole and whose village indices are in range.
    static std::unique_ptr<TileGrid> DeserializeForEditorTools(std::span<const uint8_t> bytes,
                                                               std::string* error = nullptr);
    /// Where a world keeps its map: "sw_data.gz", or the plain "sw_data" that is converted when found.
    static std::filesystem::path LevelPath(const std::filesystem::path& worldFolder, bool zipped);
    /// Stores values as the file does: truncated to thousandths, so a generated map is used exactly as it
    /// will later be read back.
    static void RoundToStored(TileGrid& tiles);
    /// The built-in map a seed selects, 1 to 10, by its low 32 bits.
    static int BuiltInMapIndex(int64_t seed);

  private:
    /// The tiles of a map's root compound; null when an array is missing or of the wrong size or a
    /// village index is out of range.
    static std::unique_ptr<TileGrid> ReadTiles(const nbt::Compound& root, std::string* error);
    /// The tiles of a map file of version 2 or later; null (with `error`) otherwise.
    static std::unique_ptr<TileGrid> ReadVersioned(const nbt::File& file, std::string* error);
    /// The tiles of map bytes, as the static Deserialize reads them; the root read is kept.
    std::unique_ptr<TileGrid> ReadKept(std::span<const uint8_t> bytes, std::string* error);
    /// The world's own stored map, plain or gzipped, as `Deserialize` with no file reads it.
    std::unique_ptr<TileGrid> ReadStored();

    std::filesystem::path _worldFolder;
    int32_t _version;
    std::unique_ptr<nbt::File> _root;
    std::string _note;
};

/// Where a world's map comes from, in order: the world's own stored copy, the built-in map of its seed,
/// and last a map generated from the seed. A damaged source is skipped, never overwritten.
struct WorldMapSource {
    std::filesystem::path worldFolder;   // holds "sw_data.gz"; may be empty for a world not kept on disk
    std::filesystem::path assetsFolder;  // holds the built-in "sw_data_{n}"
};

/// Takes the built-in map a seed chooses ("sw_data_1" to "sw_data_10" among the assets) for a world that
/// has no map of its own yet, and keeps a compressed copy of it as the world's "sw_data.gz".
class WorldExtractor {
  public:
    WorldExtractor(WorldMapSource source, int64_t seed);
    /// The location of the chosen built-in map.
    const std::filesystem::path& GetDataPath() const { return _path; }
    /// The map number (1 to 10) the seed chooses.
    int GetRndBasedOnSeed() const { return SphericalWorldSerializer::BuiltInMapIndex(_seed); }
    /// The chosen map, parsed; the world's copy is written first when the world has none ("Compress swdata
    /// first time"). Reads the map first when it is not read yet. Null when the map is missing or cannot be
    /// read; `why` then says which.
    std::unique_ptr<TileGrid> Extract(std::string& why);
    /// Reads the chosen map's file now; a missing one leaves the bytes empty. Sets the ready flag either
    /// way, once the bytes are kept.
    void LoadSynchronously();

  private:
    /// The reading routine: the file's bytes into `_result`, then the flag.
    void Load();

    std::atomic<bool> _isReady{false};
    WorldMapSource _source;  // the world whose folder receives the copy
    int64_t _seed;
    std::optional<std::vector<uint8_t>> _result;  // none when the file could not be read
    std::filesystem::path _path;
};

struct LoadedWorldMap {
    std::shared_ptr<TileGrid> tiles;
    enum class From { Stored, BuiltIn, Generated } from = From::Generated;
    std::string note;  // what was skipped and why, for the log
};

/// The world's stored map, else the built-in map of the seed, which then becomes the world's stored
/// copy. `tiles` is null when neither can be read; the map must then be generated.
LoadedWorldMap ReadWorldMap(const WorldMapSource& source, int64_t seed);

/// Brings a newly generated map to its stored form and keeps it as the world's copy when it has none.
void KeepGeneratedMap(const WorldMapSource& source, TileGrid& tiles, int32_t dataVersion);

/// Loads (or makes) the map of an endless world at once. Writes the world's stored copy when it has none.
LoadedWorldMap LoadWorldMap(const WorldMapSource& source, int64_t seed, int32_t dataVersion);

}  // namespace vm::gen
