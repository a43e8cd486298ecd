#include "core/io/FileWrite.h"

#include <fmt/core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

namespace vm {
namespace {

std::string Describe(const std::filesystem::path& path, std::string_view step, int error) {
    return fmt::format("cannot write {} ({}: {})", path.string(), step, std::strerror(error));
}

FileWriteResult Failure(const std::filesystem::path& path, std::string_view step, int error) {
    return {Describe(path, step, error), error};
}

constexpr std::string_view kTemporaryPrefix = ".vmwrite.";
constexpr std::string_view kTemporarySuffix = ".tmp";

// Distinct temporary names, so two threads writing different targets in one folder never meet. The
// target's name is left out: folder listings look for names such as "level", and a leftover of a
// crash must never pass for one of those files.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
    static std::atomic<std::uint64_t> counter{0};
    auto name =
        fmt::format("{}{}.{}{}", kTemporaryPrefix, ::getpid(), counter.fetch_add(1), kTemporarySuffix);
    return path.parent_path() / name;
}

std::atomic<bool> gFaultSet{false};
std::mutex gFaultLock;
FileWriteFault gFault;
int gFaultCode = EIO;

/// True when the test hook fails this step; errno is then set as a failing disk would set it.
bool Injected(FileWriteStep step, const std::filesystem::path& path) {
    if (!gFaultSet.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(gFaultLock);
    if (!gFault || !gFault(step, path)) return false;
    errno = gFaultCode;
    return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

/// Makes the target's folder and writes the bytes to a new temporary file beside it, left open in `fd`;
/// on failure nothing is left behind.
FileWriteResult WriteTemporary(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                               unsigned mode, std::filesystem::path& temporary, int& fd) {
    std::error_code ec;
    const auto folder = path.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return {fmt::format("cannot write {} (create folder: {})", path.string(), ec.message()),
                    ec.value()};
    }
    temporary = TemporaryBeside(path);
    if (Injected(FileWriteStep::Create, path)) return Failure(path, "create", errno);
    // The umask can only narrow these bits, so a private file stays private.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return Failure(path, "create", errno);
    if (Injected(FileWriteStep::Write, path) || !WriteAll(fd, bytes.data(), bytes.size())) {
        int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return Failure(path, "write", error);
    }
    return {};
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // Makes the rename itself durable; a failure here leaves a valid file either way.
    ::close(fd);
}

}  // namespace

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                    unsigned mode) {
    std::filesystem::path temporary;
    int fd = -1;
    if (FileWriteResult made = WriteTemporary(path, bytes, mode, temporary, fd); !made) return made;
    if (Injected(FileWriteStep::Flush, path) || ::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return Failure(path, "flush", error);
    }
    if (::close(fd) != 0 || Injected(FileWriteStep::Close, path)) {
        int error = errno;
        ::unlink(temporary.c_str());
        return Failure(path, "close", error);
    }
    if (Injected(FileWriteStep::Rename, path) || ::rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return Failure(path, "rename", error);
    }
    SyncFolder(path.parent_path());
    return {};
}

FileWriteBatch::~FileWriteBatch() {
    for (Entry& entry : _entries) {
        if (entry.open) ::unlink(entry.temporary.c_str());
    }
    Finish();
}

FileWriteResult FileWriteBatch::Stage(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                      std::size_t& index) {
    std::filesystem::path temporary;
    int fd = -1;
    if (FileWriteResult made = WriteTemporary(path, bytes, 0644, temporary, fd); !made) return made;
    // The disk starts on it now; the flush of the batch then waits for every file at once.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0 || Injected(FileWriteStep::Close, path)) {
        int error = errno;
        ::unlink(temporary.c_str());
        return Failure(path, "close", error);
    }
    index = _entries.size();
    _entries.push_back({path, temporary, true});
    return {};
}

FileWriteResult FileWriteBatch::Flush() {
    _flushed = false;
    // Each staged file is flushed on its own: a flush of the whole file system would also wait for
    // whatever other programs have written, which on a busy machine takes far longer than ours.
    FileWriteResult failure;
    for (Entry& entry : _entries) {
        if (!entry.open) continue;
        int error = 0;
        if (Injected(FileWriteStep::Flush, entry.target)) {
            error = errno;
        } else if (int fd = ::open(entry.temporary.c_str(), O_RDONLY | O_CLOEXEC); fd < 0) {
            error = errno;
        } else {
            if (::fdatasync(fd) != 0) error = errno;
            ::close(fd);
        }
        if (error != 0) {
            failure = Failure(entry.target, "flush", error);
            break;
        }
    }
    if (!failure) {
        for (Entry& entry : _entries) {
            if (!entry.open) continue;
            ::unlink(entry.temporary.c_str());
            entry.open = false;
        }
        return failure;
    }
    _flushed = true;
    return {};
}

FileWriteResult FileWriteBatch::Commit(std::size_t index) {
    Entry& entry = _entries.at(index);
    if (!entry.open) return {fmt::format("cannot write {} (not staged)", entry.target.string())};
    entry.open = false;
    if (!_flushed) {
        ::unlink(entry.temporary.c_str());
        return {fmt::format("cannot write {} (not flushed)", entry.target.string())};
    }
    if (Injected(FileWriteStep::Rename, entry.target) ||
        ::rename(entry.temporary.c_str(), entry.target.c_str()) != 0) {
        int error = errno;
        ::unlink(entry.temporary.c_str());
        return Failure(entry.target, "rename", error);
    }
    _committed = true;
    return {};
}

void FileWriteBatch::Drop(std::size_t index) {
    Entry& entry = _entries.at(index);
    if (!entry.open) return;
    entry.open = false;
    ::unlink(entry.temporary.c_str());
}

void FileWriteBatch::Finish() {
    if (!_committed) return;
    _committed = false;
    std::vector<std::filesystem::path> folders;
    for (const Entry& entry : _entries) {
        const auto folder = entry.target.parent_path();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const auto& folder : folders) SyncFolder(folder);
}

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void SetFileWriteFault(FileWriteFault fault, int code) {
    std::lock_guard lock(gFaultLock);
    gFault = std::move(fault);
    gFaultCode = code;
    gFaultSet.store(static_cast<bool>(gFault), std::memory_order_release);
}

int RemoveInterruptedWrites(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) continue;
        std::error_code removeError;
        if (std::filesystem::remove(entry.path(), removeError)) ++removed;
    }
    return removed;
}

FileWriteResult AppendToLogFile(const std::filesystem::path& path, std::string_view text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Failure(path, "open", errno);
    bool ok = WriteAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    int error = errno;
    ::close(fd);
    if (!ok) return Failure(path, "append", error);
    return {};
}

}  // namespace vm
