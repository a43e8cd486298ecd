#pragma once

#include "core/ItemId.h"
#include "core/io/FileWrite.h"
#include "core/math/Chunk2i.h"
#include "core/math/Vector3i.h"
#include "entities/core/EntityId.h"
#include "persistence/nbt/Nbt.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace vm::store {
struct StoreXCfg;
}  // namespace vm::store

namespace vm {

class ByteReader;
class Chunk;
class DropableItem;
class EntityData;
class WeatherController;
struct TileCfg;

/// What keeps the records of a column's tile entities: written with the column and read back after
/// its cells. Any thread.
class ITileEntityRecords {
  public:
    virtual ~ITileEntityRecords() = default;
    virtual std::vector<std::vector<std::uint8_t>> WriteRecords(const Chunk& chunk) const = 0;
    /// The record of the one entity of kind `id` at `worldPos`; none when there is none.
    virtual std::optional<std::vector<std::uint8_t>> WriteRecord(ItemId id,
                                                                 const Vector3i& worldPos) const = 0;
    virtual void SetTileEntityData_U(Chunk& chunk, std::span<const std::uint8_t> record) = 0;
    /// Registers the tile entity a record's header (`t_cfg`, in host order) names at `worldPos` and,
    /// once registered, restores it from the payload `in` stands at.
    virtual void DeserializeTileEntity(const TileCfg& t_cfg, ByteReader& in, const Vector3i& worldPos,
                                       Chunk& chunk) = 0;
};

/// One column's save, copied from its chunk and encoded, on its way to the disk. Snapshots are
/// numbered as they are taken, so a later one of a column always wins over an earlier one, whichever
/// reaches the disk first.
struct EncodedColumn {
    Chunk2i pos;
    std::uint64_t sequence = 0;
    std::uint32_t generation = 0;  // of the pooled chunk it was copied from
    /// The file written whole for the column (its store, or its own NBT file), and where it goes;
    /// empty for a column written into its region.
    std::vector<std::uint8_t> store;
    std::filesystem::path file;
    std::optional<nbt::Tag> nbt;  // the column's NBT compound, in the NBT form
    bool inRegion = false;        // the compound goes into the column's region file
};

/// Chunk storage of one world: the saved test, the file names and paths, chunk save and chunk load.
/// With the native store switch on, columns are kept in the native store form, one "c.X.Z.rcs" file
/// per column ("cn." in the lower world), and a column whose store would not fit 131072 bytes takes
/// the NBT form. With the switch off every column takes the NBT form: into its region file ("r.X.Z",
/// 4 x 4 columns of both worlds) when regions are enabled, else into its own file ("c.X.Z"), with
/// ".gz" appended and the file gzipped when gzip is enabled. Every form is read whatever the switches,
/// so a world saved under other settings opens whole, and a column read from a form the settings do
/// not write moves into theirs on its next save.
///
/// Owned by the save manager, one per open world folder. Any thread: saves and loads run on the
/// workers. Lock order: the commit lock (writes only), this object's disk lock (which also guards the
/// region cache), then the chunk's own lock; the chunk lock is held only while its cells are copied,
/// never during disk I/O, and a store's flush and rename hold no lock that a load takes.
class ChunkSerializer {
  public:
    /// The data version written into every store of worlds made by this version.
    static constexpr std::int32_t kDataVersion = 3;

    explicit ChunkSerializer(std::filesystem::path worldFolder, std::int32_t dataVersion = kDataVersion);

    const std::filesystem::path& WorldFolder() const { return _worldFolder; }
    /// "c.{x}.{z}", or "cn.{x}.{z}" for the lower world; x and z are the column origin in blocks.
    static std::string ChunkName(const Chunk2i& pos);
    /// The region of a column origin: floor(origin / 64) on each axis.
    static Vector2i Region(const Chunk2i& pos);
    /// The column's store, "c.X.Z.rcs".
    std::filesystem::path RCSChunkPath(const Chunk2i& pos) const;
    /// The column's own NBT file, "c.X.Z", with ".gz" when gzip is enabled (`gzipped` chooses).
    std::filesystem::path NbtChunkPath(const Chunk2i& pos) const;
    std::filesystem::path NbtChunkPath(const Chunk2i& pos, bool gzipped) const;
    /// The file the settings write the column to: its store, or its own NBT file.
    std::filesystem::path ChunkPath(const Chunk2i& pos) const;
    /// The column's region file, "r.X.Z", with ".gz" when gzip is enabled (`gzipped` chooses).
    std::filesystem::path RegionPath(const Chunk2i& pos) const;
    std::filesystem::path RegionPath(const Chunk2i& pos, bool gzipped) const;
    /// Whether the column's region file is on disk, under the current gzip setting's name.
    bool RegionExists(const Chunk2i& pos) const;
    /// Whether the column is kept in any form: its store, its NBT file, or a compound in its region.
    bool IsSaved(const Chunk2i& pos);

    /// Writes the chunk atomically; `tick` is the game tick stamped into it. A cached (pooled) chunk is
    /// skipped and reported as written. A failed write is returned (its caller logs it), the previous
    /// file stays whole, and the
    /// caller keeps the chunk marked changed so a later save tries again. Once the new file is in
    /// place, older forms of the column are retired, so a stale copy never wins on reading.
    FileWriteResult Serialize(Chunk& chunk, std::int64_t tick);

    /// The first half of a save: the chunk's content copied and encoded under the chunk's own lock,
    /// with no disk access. None for a cached chunk or one released while it was copied; a column that
    /// cannot be encoded is logged and reported in `error`.
    std::optional<EncodedColumn> Encode(Chunk& chunk, std::int64_t tick, std::string* error = nullptr);
    /// The second half: writes one encoded column with a flush of its own. A snapshot older than one
    /// already written is skipped as written.
    FileWriteResult Commit(const EncodedColumn& column);
    /// Writes many encoded columns with one flush of the disk for all of them, which is what makes a
    /// periodic save of a whole window cheap. Failed writes are returned, not logged: a full disk fails
    /// every column, and the caller says so once. The files are written, flushed and renamed outside the
    /// disk lock (a load meanwhile takes the kept copy), so loads wait for neither a flush nor a rename.
    /// Returns one result per column, in order.
    std::vector<FileWriteResult> CommitAll(const std::vector<EncodedColumn>& columns);
    /// An encoded column is kept until it, or a later snapshot of it, is on disk: a column released
    /// and loaded again meanwhile (its save queued, or its write failed) is loaded from the kept copy
    /// rather than from its older file. `RetryOwed` writes again those whose write failed, and returns
    /// how many columns are still owed to the disk afterwards.
    std::size_t RetryOwed();
    /// How many columns are owed to the disk; never waits. Any thread.
    std::size_t OwedColumns() const { return _owedCount.load(std::memory_order_acquire); }
    /// How many of those are owed because their write failed. Any thread.
    std::size_t FailedColumns();
    /// The number the next snapshot of a column will get. Any thread.
    std::uint64_t NextSequence() const { return _nextSequence.load(); }
    /// Whether every snapshot numbered below `sequence` is on disk, itself or in a later snapshot of its
    /// column: none is still being written, nor failed (`failed` tells the two apart). Any thread.
    bool WrittenBefore(std::uint64_t sequence, bool* failed = nullptr);

    /// Reads the column into a fresh chunk: the store, then the NBT file, then the region (from
    /// `received` when a host sent the bytes: a store, or an NBT file plain or gzipped). False when
    /// there is none or it cannot be read; a damaged file is logged and set aside under a ".damaged"
    /// name, never overwritten, and the chunk is left for the caller to return to the pool. A column
    /// read from an older form is marked changed, so its next save moves it into its own store.
    bool Deserialize(Chunk& chunk, const std::vector<std::uint8_t>* received = nullptr);

    /// The store bytes of a chunk. Throws DataError when they would not fit a store.
    std::vector<std::uint8_t> EncodeStore(const Chunk& chunk, std::int64_t tick) const;
    /// Fills a fresh chunk from the store the record holds (`store_ptr` and `store_size`, the buffer
    /// left as it is). False when the store does not open; nothing is written then, and the record
    /// says why (`store::StoreError`). A store that opens is taken all or nothing: every field is
    /// checked before the first cell is written, and one that cannot be right throws DataError
    /// naming what is wrong.
    bool LoadChunkData(store::StoreXCfg& record, Chunk& chunk) const;
    /// The same over store bytes; a store that does not open throws DataError too.
    void LoadChunkData(std::span<const std::uint8_t> bytes, Chunk& chunk) const;

    /// The weather, told of every fire cell of a column read from storage so that rain can put it out;
    /// none while the world has no weather.
    void SetWeather(WeatherController* weather) { _weather.store(weather); }
    /// The tile entities whose records travel with the columns; none keeps the cells alone.
    void SetTileEntities(ITileEntityRecords* records) { _tileEntities.store(records); }
    /// The bytes a host sends a joined player for the column: its store file as it lies on disk, or
    /// for a column kept in the NBT form its own NBT file, or its compound from the region as a
    /// one-column NBT file, gzipped. None when the column is not saved.
    std::optional<std::vector<std::uint8_t>> StoredBytes(const Chunk2i& pos);
    /// Sends the column's stored bytes to one player (by network id) or, with an empty id, to every
    /// player whose window holds it. Host only; on the worker that asked, behind the column's save. The
    /// players are looked up and the bytes handed over on the main thread, where the records change.
    void SendChunk(const Chunk2i& pos, const std::string& playerId);

    /// Drops cached regions outside the 5 x 5 regions around the one holding `position` (block units).
    void UnloadRegions(Vector2i position);
    std::size_t CachedRegions();

    /// Every region file of every world under the save root is split into per-column NBT files (both
    /// worlds), each region deleted only once all its columns are written; `onColumn`, when given, is
    /// called after each column file is written. Returns the columns written.
    static int RebuildRegions(const std::filesystem::path& saveRoot,
                              const std::function<void()>& onColumn = nullptr);
    /// The columns that RebuildRegions would write.
    static int GetWorldsCount(const std::filesystem::path& saveRoot);
    /// "r.X.Z" with integer X and Z.
    static bool IsRegionFileName(const std::string& name);
    /// "c.X.Z" or "cn.X.Z" with integer X and Z.
    static bool IsChunkName(const std::string& name);

    /// Reads one stored creature record into `data`: its header, then its kind's block. False for a
    /// record of no creature kind that keeps one (none, a horse, an unknown kind), which the load
    /// leaves out; a creature of a known kind is taken even when its block cannot be read.
    static bool LoadEntity_U(std::span<const std::uint8_t> record, EntityData& data);
    /// The size of the scratch buffer one tile-entity record is written into.
    static constexpr std::size_t kTileRecordBytes = 4096;
    /// Writes the store record of the tile entity of kind `itemId` at `worldPos`, as `tiles` keeps it,
    /// into `buf_ptr` and returns its length: 0 for an enchanting table, which keeps nothing; -1 when
    /// the id has no tile entity, none is registered there, or its record does not fit (logged).
    static std::int32_t SerializeTileEntity(const ITileEntityRecords* tiles, std::span<std::uint8_t> buf_ptr,
                                            ItemId itemId, const Vector3i& worldPos);
    /// The size of the scratch buffer a column's save writes its tile-entity records into: a full
    /// chest of named, enchanted stacks takes more than a blueprint's buffer.
    static constexpr std::size_t kColumnTileRecordBytes = 64 * 1024;
    /// The store record of the tile entity of the cell `index` of `chunk` (whose block is `itemId`),
    /// written into `buf_ptr`, with its length as `SerializeTileEntity` gives it. A record is the
    /// entity's own cell's only: the other cell of a bed gives -1, so the bed is kept once.
    std::int32_t GetTileEntityData_U(std::span<std::uint8_t> buf_ptr, ItemId itemId, const Chunk& chunk,
                                     int index) const;
    /// The NBT compound of the same cell's tile entity; an enchanting table's compound keeps only where
    /// it stands, so every table cell has one. None where the cell has no tile entity (or its record
    /// has no NBT form, logged).
    std::optional<nbt::Tag> GetTileEntityData(ItemId itemId, const Chunk& chunk, int index) const;
    /// Hands one stored tile-entity record of a loaded column to the tile entities kept with it.
    void SetTileEntityData_U(std::span<const std::uint8_t> record, Chunk& chunk) const;
    /// Restores one tile entity of a loaded column from its record's header and payload.
    void DeserializeTileEntity(const TileCfg& t_cfg, ByteReader& in, const Vector3i& worldPos,
                               Chunk& chunk) const;
    /// Reads a tile-entity record's 18-byte header into `t_cfg`, in host order, leaving `in` at the
    /// payload. False, logged, for a record cut short or one outside the chunk's own column, which
    /// would register an entity nobody unloads.
    static bool ReadTileCfg(ByteReader& in, const Chunk& chunk, TileCfg& t_cfg);
    /// The creature kind an entry's "Id" names; none for a name of no kind.
    static std::optional<EntityId> CheckEntityId(const std::string& name);

    /// The records of a column's NBT lists as its load meets them, one entry at a time. A dropped
    /// item's or creature's entry of "Entities" (its "Id" an item's or a creature kind's name) joins
    /// `items` or, as its packed record, `creatures`; an entry naming neither, or a creature kind
    /// without a record, is skipped. Throws DataError for an entry that cannot be read.
    static void DeserializeEntity(std::vector<std::shared_ptr<DropableItem>>& items,
                                  std::vector<std::vector<std::uint8_t>>& creatures, const nbt::Tag& entry);
    /// An entry of "TileEntities" adds the record its tile entity is registered from once the
    /// column's cells are in place (none for a kind that registers nothing). Throws DataError for an
    /// entry that cannot be read.
    static void RegisterInteractableItems(std::vector<std::vector<std::uint8_t>>& records,
                                          const nbt::Tag& entry);
    /// The record an NBT tile entity of kind `id` is restored from, added to `records`; nothing for a
    /// missing compound or a kind that keeps none.
    static void DeserializeTileEntity(std::vector<std::vector<std::uint8_t>>& records, ItemId id,
                                      const nbt::Compound* compound);
    /// Columns of older versions kept no records of doors and beds: a door or bed cell adds a bare
    /// record at its world position, from which its registry keeps one entity; other cells add none.
    static void CheckForOldVersion(std::vector<std::vector<std::uint8_t>>& records, ItemId blockId,
                                   const Vector3i& worldPos);

    /// Moves a damaged file aside and returns where it went (empty when it could not be moved).
    static std::filesystem::path SetAside(const std::filesystem::path& path);
    /// Copies a damaged file that stays in use (a region with other columns) to a ".damaged" name.
    static std::filesystem::path KeepCopy(const std::filesystem::path& path);

  private:
    /// The cached region, read from disk when not cached; null when there is no region file. A
    /// damaged region file is set aside. Under the disk lock.
    std::shared_ptr<nbt::File> LoadRegion(const Chunk2i& pos);
    FileWriteResult WriteRegionColumn(const Chunk2i& pos, nbt::Tag column);
    /// Puts the compounds (by column name) of columns of one region into it with one write.
    FileWriteResult WriteRegionColumns(const Chunk2i& pos,
                                       std::vector<std::pair<std::string, nbt::Tag>> columns);
    /// Whether a snapshot is older than the one of its column already on disk. Under the disk lock.
    bool IsSuperseded(const EncodedColumn& column) const;
    /// Notes a snapshot as written and retires the column's other form. Under the disk lock.
    void Written(const EncodedColumn& column);
    /// Keeps a snapshot until it is written, unless a newer one of the column is kept. Under the disk lock.
    void Owe(const EncodedColumn& column, bool failed);
    /// Fills the chunk from a kept snapshot of its column; false when none is kept. Under the disk lock.
    bool LoadOwed(Chunk& chunk);
    /// After the column is written in one form: removes its other files and, unless it went there,
    /// its compound in the region, deleting the region once it holds no column. Under the disk lock.
    void RetireOlderForms(const EncodedColumn& column);
    /// Whether a column read from this file is kept in the form the settings write.
    bool IsWrittenForm(const Chunk2i& pos, const std::filesystem::path& source) const;
    /// Writes a region whole under the name the settings give, then caches it. Under the disk lock.
    FileWriteResult WriteRegion(const Chunk2i& pos, nbt::File updated);
    bool ReadNbtColumn(const nbt::File& file, const std::filesystem::path& source, Chunk& chunk,
                       bool singleColumn);
    bool DeserializeReceived(Chunk& chunk, const std::vector<std::uint8_t>& bytes);
    bool Load(Chunk& chunk, const std::vector<std::uint8_t>* received);
    /// Registers the tile entities of a column read from NBT, once its cells are in place.
    void RegisterTiles(Chunk& chunk, const std::vector<std::vector<std::uint8_t>>& records);
    /// Hands the world position of every fire cell of a loaded column to the weather.
    void ReportFires(const Chunk& chunk) const;

    std::filesystem::path _worldFolder;
    std::int32_t _dataVersion;
    std::mutex _diskLock;
    /// Serialises the writes that put files in place (a store's rename, a region's write), so that of
    /// two snapshots of one column the later is the one left. Taken before the disk lock, and by no load.
    std::mutex _commitLock;
    std::atomic<ITileEntityRecords*> _tileEntities{nullptr};
    std::atomic<WeatherController*> _weather{nullptr};
    std::map<std::pair<int, int>, std::shared_ptr<nbt::File>> _regions;
    /// Cached regions read from the file of the other gzip setting, which goes once the region is
    /// written under the current name. Under the disk lock.
    std::set<std::pair<int, int>> _regionsUnderOtherName;
    /// The snapshot last written of each column, so an older one arriving later never replaces it.
    /// Under the disk lock.
    std::map<std::tuple<int, int, int>, std::uint64_t> _written;
    std::atomic<std::uint64_t> _nextSequence{1};
    /// The newest snapshot of each column not yet on disk, and whether its write failed. Under the disk lock.
    struct Owed {
        EncodedColumn column;
        bool failed = false;
        std::uint64_t since = 0;  // the first snapshot of the column not on disk, which `column` holds too
    };
    std::map<std::tuple<int, int, int>, Owed> _owed;
    /// The files already copied aside for records left out of their columns. Under the disk lock.
    std::set<std::string> _keptCopies;
    std::atomic<std::size_t> _owedCount{0};  // its size, for readers that must not wait for the disk lock
};

}  // namespace vm
