#include "core/log/LogFile.h"

#include "engine/base/Log.h"
#include "engine/base/LogText.h"

#include <fmt/core.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>

namespace vm {
namespace {

constexpr const char* kLevelNames[] = {"info", "warning", "error"};

/// The log file and the one before it: once the file would pass its limit it becomes "<name>.1"
/// (the older one goes) and a new file begins, so the two never hold much more than twice the limit.
class RotatingFile {
  public:
    RotatingFile(std::filesystem::path path, std::uintmax_t maxBytes)
        : _path(std::move(path)), _max(maxBytes) {}
    ~RotatingFile() { Close(); }
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    bool Open() {
        _file = std::fopen(_path.c_str(), "a");
        if (!_file) return false;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(_path, ec);
        _size = ec ? 0 : size;
        return true;
    }
    /// Lines are flushed one by one, so the file holds everything up to a crash.
    void Write(std::string_view text) {
        if (!_file) return;
        if (_size > 0 && _size + text.size() > _max) Rotate();
        if (!_file) return;
        std::fwrite(text.data(), 1, text.size(), _file);
        std::fflush(_file);
        _size += text.size();
    }

  private:
    void Rotate() {
        Close();
        std::error_code ec;
        std::filesystem::rename(_path, std::filesystem::path(_path.string() + ".1"), ec);
        if (ec) std::filesystem::remove(_path, ec);  // rather a fresh file than one without end
        Open();
    }
    void Close() {
        if (_file) std::fclose(_file);
        _file = nullptr;
    }

    std::filesystem::path _path;
    std::uintmax_t _max;
    std::FILE* _file = nullptr;
    std::uintmax_t _size = 0;
};

std::string UtcTime() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return fmt::format("{}.{:03}", text, millis);
}

}  // namespace

std::string StartLogFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    auto file = std::make_shared<RotatingFile>(path, maxBytes);
    std::string problem;
    if (!file->Open())
        problem = fmt::format("cannot open the log file {} ({})", path.string(), std::strerror(errno));
    // The engine serialises calls of the sink, so the file needs no lock of its own.
    engine::SetLogSink([file](engine::LogLevel level, std::string_view text) {
        const char* name = kLevelNames[static_cast<int>(level)];
        const std::string line = engine::OneLine(text);  // a peer's text makes no line of its own
        std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(line.size()), line.data());
        file->Write(fmt::format("{} [{}] {}\n", UtcTime(), name, line));
    });
    return problem;
}

void StopLogFile() {
    engine::SetLogSink({});
}

}  // namespace vm
