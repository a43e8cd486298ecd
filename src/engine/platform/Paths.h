#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// The folder holding the running program; its `assets/` sub-folder holds what the game loads.
std::filesystem::path ExecutableDirectory();
/// The user's data folder for the game: $XDG_DATA_HOME/vellmark, else ~/.local/share/vellmark.
std::filesystem::path DefaultDataDirectory();
/// Creates the folder if needed and proves it writable; the reason when it is not, else empty.
std::string PrepareWritableFolder(const std::filesystem::path& folder);

}  // namespace engine
