#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vm::devtools {

/// Where the developer checks keep their snapshots: "Tests/<name>.xml" under a folder, the built assets
/// (the snapshots are asset sources) or one named on the command line.
class SnapshotFolder {
  public:
    explicit SnapshotFolder(std::filesystem::path root, bool overwrite = false)
        : _root(std::move(root)), _overwrite(overwrite) {}

    std::filesystem::path PathOf(const std::string& fileName) const { return _root / "Tests" / fileName; }
    /// Writes through the atomic writer. An existing file is kept unless the folder was opened to
    /// overwrite; both that and a failed write are logged as errors and answer false.
    bool Save(const std::string& fileName, const std::string& text) const;
    /// The text of "Tests/<name>.xml"; logs "No file <name> at this address!" when there is none.
    std::optional<std::string> Load(const std::string& name) const;

  private:
    std::filesystem::path _root;
    bool _overwrite;
};

}  // namespace vm::devtools
