#pragma once

#include <filesystem>

namespace vm {

/// Moves a damaged file aside, under the first free name of "<name>.damaged", "<name>.damaged1" and
/// so on, so that nothing ever overwrites it; returns where it went (empty, logged, when it could not
/// be moved). Any thread.
std::filesystem::path SetAside(const std::filesystem::path& path);
/// Copies a file that stays in use but holds something damaged to such a name.
std::filesystem::path KeepCopy(const std::filesystem::path& path);

}  // namespace vm
