#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vm {

/// The outcome of a file write: empty error text means the new content is in place.
struct FileWriteResult {
    std::string error;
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

/// The steps of WriteFileAtomically, in order.
enum class FileWriteStep { Create, Write, Flush, Close, Rename };

/// Makes writes fail as a failing disk would: while a hook is set, it is asked before each step of
/// every write and a true answer fails that step (with EIO). For tests; none is set in the game.
using FileWriteFault = std::function<bool(FileWriteStep, const std::filesystem::path&)>;
void SetFileWriteFault(FileWriteFault fault);

/// Removes the temporary files that writes interrupted by a crash left in a folder (not below it).
/// Call only while no write into that folder is running. Returns how many were removed.
int RemoveInterruptedWrites(const std::filesystem::path& folder);

/// Appends text to a log file, creating it when missing. Only for append-only diagnostic logs,
/// where a torn last line after a crash is harmless; everything else uses WriteFileAtomically.
[[nodiscard]] FileWriteResult AppendToLogFile(const std::filesystem::path& path, std::string_view text);

}  // namespace vm
