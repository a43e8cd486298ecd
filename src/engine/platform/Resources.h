#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The game's built assets, read by path relative to one root folder (`assets/` beside the program).
/// A path that is absolute or climbs out of the root is refused. A missing file is logged once, by
/// name, and read as none. Any thread.
class Resources {
  public:
    explicit Resources(std::filesystem::path root) : _root(std::move(root)) {}

    const std::filesystem::path& Root() const { return _root; }
    /// The full path of an asset, or none for a path outside the root.
    std::optional<std::filesystem::path> Resolve(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view relative) const;
    std::optional<std::string> ReadText(std::string_view relative) const;
    /// The first of these assets that is missing, or none when all are there.
    std::optional<std::string> FirstMissing(const std::vector<std::string>& relatives) const;

    /// Assets larger than this are refused rather than read.
    static constexpr std::uintmax_t kMaxBytes = 256u * 1024 * 1024;

  private:
    void ReportMissing(std::string_view relative, const char* why) const;

    std::filesystem::path _root;
    mutable std::mutex _mutex;
    mutable std::set<std::string, std::less<>> _reported;
};

}  // namespace engine
