#pragma once

#include <filesystem>
#include <string>

namespace vm {

/// Sends every engine and game log line to standard error and appends it, with its UTC time and
/// level, to `path` (created with its folder). Standard output stays free for the console pipe of
/// a dedicated server. Call once at start-up on the main thread; returns the reason when the file
/// cannot be opened, in which case lines still go to standard error. Lines are flushed one by one,
/// so the file holds everything up to a crash.
std::string StartLogFile(const std::filesystem::path& path);

/// Restores the engine's default sink (standard error only) and closes the file.
void StopLogFile();

}  // namespace vm
