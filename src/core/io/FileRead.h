#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vm {

/// The whole content of a file, or none when it is missing, unreadable or larger than `maxBytes`
/// (then `error`, when given, says why). Any thread.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::size_t maxBytes, std::string* error = nullptr);

}  // namespace vm
