/*
 * Finds a free sibling name for a damaged file and renames or copies the file to it, the two
 * public functions differing only in the flag they pass.
 */
#include "persistence/files/DamagedFiles.h"

#include "engine/base/Log.h"

#include <fmt/format.h>

#include <system_error>

namespace vm {
namespace {

std::filesystem::path Aside(const std::filesystem::path& path, bool copy) {
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += n == 0 ? std::string(".damaged") : fmt::format(".damaged{}", n);
        std::error_code ec;
        // A failed lookup also counts as a free name; the rename or copy then sets `ec` afresh and
        // decides the outcome.
        if (std::filesystem::exists(aside, ec)) continue;
        if (copy) {
            std::filesystem::copy_file(path, aside, ec);
        } else {
            std::filesystem::rename(path, aside, ec);
        }
        if (!ec) return aside;
        engine::LogError("!!! could not set {} aside: {}", path.string(), ec.message());
        return {};
    }
    // Reached only once every name through ".damaged999" is taken.
    return {};
}

}  // namespace

std::filesystem::path SetAside(const std::filesystem::path& path) {
    return Aside(path, false);
}

std::filesystem::path KeepCopy(const std::filesystem::path& path) {
    return Aside(path, true);
}

}  // namespace vm
