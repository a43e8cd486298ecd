#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// The outcome of a file write: empty error text means the new content is in place.
struct FileWriteResult {
    std::string error;
    int code = 0;  // the system's error number of a failure, when it gave one (ENOSPC, EROFS, ...)
    explicit operator bool() const { return error.empty(); }
};

/// The one way the game writes a file. The bytes go to a temporary file beside the target, are
/// flushed to the disk, and replace the target by rename, so a reader sees the old content or the
/// new one, never a part. On failure the old file stays untouched, the temporary file is removed
/// and the error names the path and the cause. Missing parent folders are created. Any thread;
/// two writers of one path must be serialised by their owner.
/// `mode` is the new file's permission bits (0600 for a file only its owner may read).
[[nodiscard]] FileWriteResult WriteFileAtomically(const std::filesystem::path& path,
                                                  std::span<const std::uint8_t> bytes, unsigned mode = 0644);
[[nodiscard]] FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

/// Many files replaced together, with the flushes that cost the most made once for the batch: each
/// file is written beside its target by `Stage` (its write-back starts at once), `Flush` waits until
/// all are durable, and `Commit` then puts each in place by rename, as
/// WriteFileAtomically does for one. A staged file that is never committed is removed with the
/// batch, and its target stays as it was. One thread uses a batch; staging needs no lock of its
/// owner, since nobody else sees the temporary files, while committing is serialised by the owner
/// like any other write of the target.
class FileWriteBatch {
  public:
    FileWriteBatch() = default;
    ~FileWriteBatch();
    FileWriteBatch(const FileWriteBatch&) = delete;
    FileWriteBatch& operator=(const FileWriteBatch&) = delete;

    /// Writes the bytes beside the target, not yet flushed; returns the entry's index, which
    /// `Commit` takes. A failure is reported at once, and that entry is left out of the batch.
    [[nodiscard]] FileWriteResult Stage(const std::filesystem::path& path,
                                        std::span<const std::uint8_t> bytes, std::size_t& index);
    /// Makes every staged file durable. On failure nothing can be committed: each staged file is
    /// removed and the targets stay as they were.
    [[nodiscard]] FileWriteResult Flush();
    /// Replaces the entry's target by its staged file (after `Flush`). A failure keeps the old target.
    [[nodiscard]] FileWriteResult Commit(std::size_t index);
    /// Leaves the entry's target as it is and removes its staged file.
    void Drop(std::size_t index);
    /// Makes the renames durable: one flush of each folder holding a committed file, not one per file.
    void Finish();

  private:
    struct Entry {
        std::filesystem::path target;
        std::filesystem::path temporary;
        bool open = false;  // staged, neither committed nor dropped
    };
    std::vector<Entry> _entries;
    bool _flushed = false;
    bool _committed = false;
};

/// The steps of WriteFileAtomically, in order.
enum class FileWriteStep { Create, Write, Flush, Close, Rename };

/// Makes writes fail as a failing disk would: while a hook is set, it is asked before each step of
/// every write and a true answer fails that step with `code` (EIO unless given: ENOSPC for a full
/// disk, EROFS for a read-only one). For tests; none is set in the game.
using FileWriteFault = std::function<bool(FileWriteStep, const std::filesystem::path&)>;
void SetFileWriteFault(FileWriteFault fault, int code = EIO);

/// Removes the temporary files that writes interrupted by a crash left in a folder (not below it).
/// Call only while no write into that folder is running. Returns how many were removed.
int RemoveInterruptedWrites(const std::filesystem::path& folder);

/// Appends text to a log file, creating it when missing. Only for append-only diagnostic logs,
/// where a torn last line after a crash is harmless; everything else uses WriteFileAtomically.
[[nodiscard]] FileWriteResult AppendToLogFile(const std::filesystem::path& path, std::string_view text);

}  // namespace vm
