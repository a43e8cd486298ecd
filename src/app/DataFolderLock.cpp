#include "app/DataFolderLock.h"

#include "core/io/FileWrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace app {
namespace {

/// "process 1234 (vellmark)": the id the holder wrote, and the program's name while it runs.
std::string HolderText(const std::filesystem::path& folder) {
    std::ifstream in(folder / DataFolderLock::kHolderFile);
    long pid = 0;
    if (!(in >> pid) || pid <= 0) return "another process";
    std::string text = "process " + std::to_string(pid);
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (std::getline(comm, name) && !name.empty()) text += " (" + name + ")";
    return text;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder,
                                                     std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        // A file system without locks keeps the game as it was: playing, unguarded.
        if (code == ENOLCK || code == EOPNOTSUPP)
            return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
        ::close(fd);
        error = code == EWOULDBLOCK ? "it is in use by " + HolderText(folder) +
                                          "; only one game or host may use a data folder at a time"
                                    : std::strerror(code);
        return nullptr;
    }
    // The id is only a name for the message above: a folder that cannot take it is reported by the
    // write check that follows the lock.
    (void)vm::WriteFileAtomically(folder / kHolderFile, std::to_string(::getpid()) + "\n");
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);  // closing the last descriptor ends the lock
}

}  // namespace app
