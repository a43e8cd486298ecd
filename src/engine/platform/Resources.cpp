/*
 * Turns relative asset names into paths under _root and reads the files whole into memory. The
 * lookups all pass through Resolve, and a failed read is logged by ReportMissing and returned as
 * none. The mutex guards only the set of names already logged, so reads on several threads do not
 * wait for each other unless they fail.
 */
#include "engine/platform/Resources.h"

#include "engine/base/Log.h"

#include <fstream>

namespace engine {

std::optional<std::filesystem::path> Resources::Resolve(std::string_view relative) const {
    const std::filesystem::path path(relative);
    if (relative.empty() || path.is_absolute() || path.has_root_name()) return std::nullopt;
    for (const auto& part : path) {
        // Whole parts are compared, so "a..b.png" passes, while "a/../b.png" is refused although
        // it would stay inside the root.
        if (part == "..") return std::nullopt;
    }
    return _root / path;
}

bool Resources::Exists(std::string_view relative) const {
    const auto path = Resolve(relative);
    std::error_code error;
    return path && std::filesystem::is_regular_file(*path, error);
}

void Resources::ReportMissing(std::string_view relative, const char* why) const {
    std::lock_guard lock(_mutex);
    // The name alone is the key, so a later failure of the same asset stays silent even if its
    // reason differs.
    if (_reported.insert(std::string(relative)).second) LogError("asset {}: {}", relative, why);
}

std::optional<std::vector<std::uint8_t>> Resources::ReadBytes(std::string_view relative) const {
    const auto path = Resolve(relative);
    if (!path) {
        ReportMissing(relative, "not a path inside the asset folder");
        return std::nullopt;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(*path, error);
    if (error) {
        ReportMissing(relative, "missing");
        return std::nullopt;
    }
    // Checked before the buffer is allocated.
    if (size > kMaxBytes) {
        ReportMissing(relative, "too large");
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // This also catches a file that could not be opened. An empty file succeeds and gives an empty
    // vector, not none.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        ReportMissing(relative, "unreadable");
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> Resources::ReadText(std::string_view relative) const {
    auto bytes = ReadBytes(relative);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::string> Resources::FirstMissing(const std::vector<std::string>& relatives) const {
    for (const std::string& relative : relatives) {
        // A path that Resolve refuses counts as missing too, and nothing is logged.
        if (!Exists(relative)) return relative;
    }
    return std::nullopt;
}

}  // namespace engine
