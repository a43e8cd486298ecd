#include "core/log/LogFile.h"

#include "engine/base/Log.h"

#include <fmt/core.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>

namespace vm {
namespace {

constexpr const char* kLevelNames[] = {"info", "warning", "error"};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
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

std::string StartLogFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "a"), FileCloser{});
    std::string problem;
    if (!file) problem = fmt::format("cannot open the log file {} ({})", path.string(), std::strerror(errno));
    // The engine serialises calls of the sink, so the file needs no lock of its own.
    engine::SetLogSink([file](engine::LogLevel level, std::string_view line) {
        const char* name = kLevelNames[static_cast<int>(level)];
        std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(line.size()), line.data());
        if (file) {
            std::fprintf(file.get(), "%s [%s] %.*s\n", UtcTime().c_str(), name, static_cast<int>(line.size()),
                         line.data());
            std::fflush(file.get());
        }
    });
    return problem;
}

void StopLogFile() {
    engine::SetLogSink({});
}

}  // namespace vm
