#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

constexpr const char* kLevelNames[] = {"info", "warning", "error"};

}  // namespace

void SetLogSink(LogSink sink) {
    std::lock_guard lock(SinkMutex());
    Sink() = std::move(sink);
}

void WriteLog(LogLevel level, std::string_view line) {
    std::lock_guard lock(SinkMutex());
    if (Sink()) {
        Sink()(level, line);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", kLevelNames[static_cast<int>(level)], static_cast<int>(line.size()),
                 line.data());
}

}  // namespace engine
