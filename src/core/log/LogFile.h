#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vm {

/// The size past which the log file is set aside as "<name>.1" and begun anew.
constexpr std::uintmax_t kMaxLogFileBytes = 16u << 20;

/// Sends every engine and game log line to standard error and appends it, with its UTC time and
/// level, to `path` (created with its folder). Standard output stays free for the console pipe of
/// a dedicated server. Call once at start-up on the main thread; returns the reason when the file
/// cannot be opened, in which case lines still go to standard error. Lines are flushed one by one,
/// so the file holds everything up to a crash. Once the file would pass `maxBytes` it becomes the
/// one before (replacing the last such) and a new one begins: the two hold at most about twice it.
std::string StartLogFile(const std::filesystem::path& path, std::uintmax_t maxBytes = kMaxLogFileBytes);

/// Restores the engine's default sink (standard error only) and closes the file.
void StopLogFile();

}  // namespace vm
