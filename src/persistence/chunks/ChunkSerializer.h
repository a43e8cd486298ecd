#pragma once

#include "core/io/FileWrite.h"
#include "core/math/Chunk2i.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace vm {

class Chunk;

/// What keeps the records of a column's tile entities: written with the column and read back after
/// its cells. Any thread.
class ITileEntityRecords {
  public:
    virtual ~ITileEntityRecords() = default;
    virtual std::vector<std::vector<std::uint8_t>> WriteRecords(const Chunk& chunk) const = 0;
    virtual void ReadRecord(Chunk& chunk, std::span<const std::uint8_t> record) = 0;
};

/// Chunk storage of one world: the saved test, the store file names and paths, chunk save and
/// chunk load in the native store form (one "c.X.Z.rcs" file per column, "cn." in the lower world).
///
/// Owned by the game's save services, one per open world folder. Any thread: saves run on the
/// workers. Lock order: this object's disk lock, then the chunk's own lock; the chunk lock is held
/// only while its cells are copied, never while the disk is written.
class ChunkSerializer {
  public:
    /// The data version written into every store of worlds made by this version.
    static constexpr std::int32_t kDataVersion = 3;

    explicit ChunkSerializer(std::filesystem::path worldFolder, std::int32_t dataVersion = kDataVersion);

    const std::filesystem::path& WorldFolder() const { return _worldFolder; }
    /// "c.{x}.{z}", or "cn.{x}.{z}" for the lower world; x and z are the column origin in blocks.
    static std::string ChunkName(const Chunk2i& pos);
    std::filesystem::path StorePath(const Chunk2i& pos) const;
    bool IsChunkSaved(const Chunk2i& pos) const;

    /// Writes the chunk's store file atomically; `tick` is the game tick stamped into it. A cached
    /// (pooled) chunk is skipped and reported as written. A failure is logged, the previous file stays
    /// whole, and the caller keeps the chunk marked changed so a later save tries again.
    FileWriteResult Serialize(Chunk& chunk, std::int64_t tick);

    /// Reads the chunk's store file into a fresh chunk (from `received` when a host sent the bytes).
    /// False when there is none or it cannot be read; a damaged file is logged and set aside under a
    /// ".damaged" name, never overwritten, and the chunk is left for the caller to return to the pool.
    bool Deserialize(Chunk& chunk, const std::vector<std::uint8_t>* received = nullptr);

    /// The store bytes of a chunk. Throws DataError when they would not fit a store.
    std::vector<std::uint8_t> EncodeStore(const Chunk& chunk, std::int64_t tick) const;
    /// Fills the chunk from store bytes, all or nothing: every field is checked before the first
    /// cell is written. Throws DataError naming what is wrong.
    void DecodeStore(std::span<const std::uint8_t> bytes, Chunk& chunk) const;

    /// The tile entities whose records travel with the columns; none keeps the cells alone.
    void SetTileEntities(ITileEntityRecords* records) { _tileEntities.store(records); }

    /// Moves a damaged file aside and returns where it went (empty when it could not be moved).
    static std::filesystem::path SetAside(const std::filesystem::path& path);

  private:
    std::filesystem::path _worldFolder;
    std::int32_t _dataVersion;
    std::mutex _diskLock;
    std::atomic<ITileEntityRecords*> _tileEntities{nullptr};
};

}  // namespace vm
