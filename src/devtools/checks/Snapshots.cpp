/*
 * Writes snapshot texts and reads them back, reporting failures through the log and the result.
 */
#include "devtools/checks/Snapshots.h"

#include "core/io/FileWrite.h"
#include "engine/base/Log.h"

#include <fstream>
#include <sstream>

namespace vm::devtools {

bool SnapshotFolder::Save(const std::string& fileName, const std::string& text) const {
    const std::filesystem::path path = PathOf(fileName);
    std::error_code ec;
    // The error_code overload does not throw; if the lookup fails, exists answers false and the
    // write is tried.
    if (!_overwrite && std::filesystem::exists(path, ec)) {
        engine::LogError("{} exists already; it is kept", path.string());
        return false;
    }
    if (auto r = WriteFileAtomically(path, text); !r) {
        engine::LogError("{}", r.error);
        return false;
    }
    engine::LogInfo("Saved {}", path.string());
    return true;
}

std::optional<std::string> SnapshotFolder::Load(const std::string& name) const {
    // Save takes a full file name, whereas Load adds the extension. Binary mode returns the bytes
    // without line-end translation.
    std::ifstream in(PathOf(name + ".xml"), std::ios::binary);
    if (!in) {
        engine::LogError("No file {} at this address!", name);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace vm::devtools
