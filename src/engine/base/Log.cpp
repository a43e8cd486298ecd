/*
 * Sends each log line to the installed sink, or to standard error when there is none. One mutex
 * covers both installing and writing, so lines from different threads do not mix.
 */
#include "engine/base/Log.h"
#include "engine/base/LogText.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Built on first use, so logging works even from the initialisers of other static objects.
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

// Indexed by the value of LogLevel, so the order must match the enum.
constexpr const char* kLevelNames[] = {"info", "warning", "error"};

}  // namespace

void SetLogSink(LogSink sink) {
    std::lock_guard lock(SinkMutex());
    Sink() = std::move(sink);
}

std::string OneLine(std::string_view text) {
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; the cast keeps UTF-8 text intact.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7F;
    });
    if (plain) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // One digit per half byte: 0x1B is written as \x1b.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

void WriteLog(LogLevel level, std::string_view line) {
    std::lock_guard lock(SinkMutex());
    if (Sink()) {
        // The sink gets the line unescaped and runs under the lock, so it must not log: the mutex
        // is not recursive.
        Sink()(level, line);
        return;
    }
    // What reaches the terminal is one line, whatever the text held.
    const std::string shown = OneLine(line);
    std::fprintf(stderr, "[%s] %.*s\n", kLevelNames[static_cast<int>(level)], static_cast<int>(shown.size()),
                 shown.data());
}

}  // namespace engine
