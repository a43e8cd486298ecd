#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace app {

/// Holds the data folder for this process, so that a second game or host on the same folder stops
/// before it writes anything rather than overwrite the first one's saves in turn. The hold is the
/// system's lock on the folder itself, which ends with the process however it ends, so a game killed
/// leaves nothing that blocks the next one. The holder's process id is kept beside it in
/// "vellmark.pid" to be named. Main thread; released when destroyed.
class DataFolderLock {
  public:
    /// Takes the folder (which must exist), or none with `error` saying why: who holds it, or what the
    /// system answered.
    static std::unique_ptr<DataFolderLock> Take(const std::filesystem::path& folder, std::string& error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// The file naming the holder's process.
    static constexpr const char* kHolderFile = "vellmark.pid";

  private:
    explicit DataFolderLock(int fd) : _fd(fd) {}
    int _fd = -1;
};

}  // namespace app
