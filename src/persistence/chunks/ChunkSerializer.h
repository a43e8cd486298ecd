#pragma once

#include "core/io/FileWrite.h"
#include "core/math/Chunk2i.h"
#include "persistence/nbt/Nbt.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vm {

class Chunk;

/// Chunk storage of one world: the saved test, the file names and paths, chunk save and chunk load.
/// Columns are kept in the native store form, one "c.X.Z.rcs" file per column ("cn." in the lower
/// world). A column whose store would not fit 131072 bytes is written in the NBT form into its region
/// file ("r.X.Z", 4 x 4 columns of both worlds); region files and per-column NBT files ("c.X.Z") of
/// older worlds are read too, and each column moves into its own store on its next save.
///
/// Owned by the save manager, one per open world folder. Any thread: saves and loads run on the
/// workers. Lock order: this object's disk lock (which also guards the region cache), then the
/// chunk's own lock; the chunk lock is held only while its cells are copied, never during disk I/O.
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
    std::filesystem::path StorePath(const Chunk2i& pos) const;
    /// The column's own NBT file, as region rebuilds leave them.
    std::filesystem::path NbtChunkPath(const Chunk2i& pos) const;
    std::filesystem::path RegionPath(const Chunk2i& pos) const;
    /// Whether the column is kept in any form: its store, its NBT file, or a compound in its region.
    bool IsChunkSaved(const Chunk2i& pos);

    /// Writes the chunk atomically; `tick` is the game tick stamped into it. A cached (pooled) chunk is
    /// skipped and reported as written. A failure is logged, the previous file stays whole, and the
    /// caller keeps the chunk marked changed so a later save tries again. Once the new file is in
    /// place, older forms of the column are retired, so a stale copy never wins on reading.
    FileWriteResult Serialize(Chunk& chunk, std::int64_t tick);

    /// Reads the column into a fresh chunk: the store, then the NBT file, then the region (from
    /// `received` when a host sent the bytes: a store, or an NBT file plain or gzipped). False when
    /// there is none or it cannot be read; a damaged file is logged and set aside under a ".damaged"
    /// name, never overwritten, and the chunk is left for the caller to return to the pool. A column
    /// read from an older form is marked changed, so its next save moves it into its own store.
    bool Deserialize(Chunk& chunk, const std::vector<std::uint8_t>* received = nullptr);

    /// The store bytes of a chunk. Throws DataError when they would not fit a store.
    std::vector<std::uint8_t> EncodeStore(const Chunk& chunk, std::int64_t tick) const;
    /// Fills the chunk from store bytes, all or nothing: every field is checked before the first
    /// cell is written. Throws DataError naming what is wrong.
    void DecodeStore(std::span<const std::uint8_t> bytes, Chunk& chunk) const;

    /// The bytes a host sends a joined player for the column: its store file as it lies on disk. None
    /// when the column has no store (not saved yet, or kept only in an older form).
    std::optional<std::vector<std::uint8_t>> StoredBytes(const Chunk2i& pos);

    /// Drops cached regions outside the 5 x 5 regions around the one holding `position` (block units).
    void UnloadRegions(Vector2i position);
    std::size_t CachedRegions();

    /// Every region file of every world under the save root is split into per-column NBT files (both
    /// worlds), each region deleted only once all its columns are written. Returns the columns written.
    static int RebuildRegions(const std::filesystem::path& saveRoot);
    /// The columns that RebuildRegions would write.
    static int GetWorldsCount(const std::filesystem::path& saveRoot);
    /// "r.X.Z" with integer X and Z.
    static bool IsRegionFileName(const std::string& name);
    /// "c.X.Z" or "cn.X.Z" with integer X and Z.
    static bool IsChunkName(const std::string& name);

    /// Moves a damaged file aside and returns where it went (empty when it could not be moved).
    static std::filesystem::path SetAside(const std::filesystem::path& path);
    /// Copies a damaged file that stays in use (a region with other columns) to a ".damaged" name.
    static std::filesystem::path KeepCopy(const std::filesystem::path& path);

  private:
    /// The cached region, read from disk when not cached; null when there is no region file. A
    /// damaged region file is set aside. Under the disk lock.
    std::shared_ptr<nbt::File> LoadRegion(const Chunk2i& pos);
    FileWriteResult WriteRegionColumn(const Chunk2i& pos, nbt::Tag column);
    /// After the column's store is written: removes its NBT file and its compound in the region,
    /// deleting the region once it holds no column. Under the disk lock.
    void RetireOlderForms(const Chunk2i& pos);
    bool ReadNbtColumn(const nbt::File& file, const std::filesystem::path& source, Chunk& chunk,
                       bool singleColumn);
    bool DeserializeReceived(Chunk& chunk, const std::vector<std::uint8_t>& bytes);

    std::filesystem::path _worldFolder;
    std::int32_t _dataVersion;
    std::mutex _diskLock;
    std::map<std::pair<int, int>, std::shared_ptr<nbt::File>> _regions;
};

}  // namespace vm
