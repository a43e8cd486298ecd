/*
 * Collects event and failure lines in one text buffer and appends them to the world's log file in
 * batches. Both Log overloads and WriteToFile take the lock and go through WriteLocked, which
 * alone decides whether to keep, trim, rotate or write. The buffer and its counter are reset only
 * after a write got through, so lines outlive a missing world folder or a failed append.
 */
#include "core/log/LogUtility.h"

#include "core/io/FileWrite.h"
#include "core/log/Diagnostics.h"

#include <fmt/core.h>
#include "engine/base/Log.h"
#include "engine/base/LogText.h"

#include <chrono>
#include <cstdint>
#include <ctime>

namespace vm {
namespace {

/// Past this an event log is set aside as "<name>.1" (the older one goes) and begun anew.
constexpr std::uintmax_t kMaxFileBytes = 8u << 20;
/// Lines kept while no file is named; past this the oldest half goes.
constexpr std::size_t kMaxUnwrittenBytes = 1u << 20;

std::string FirstLine(std::string_view text) {
    auto end = text.find_first_of("\r\n");
    // With no line break, end is npos and the whole text is taken.
    return std::string(text.substr(0, end));
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    // Fourteen digits and the terminator fit in 16 bytes.
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &utc);
    return text;
}

}  // namespace

LogUtility& LogUtility::Instance() {
    static LogUtility instance;
    return instance;
}

std::string LogUtility::FormatLine(std::string_view name, std::string_view description,
                                   std::string_view stack) {
    // A name or description from a peer stays on its line.
    return fmt::format("{};{};{};{};\n", UtcStamp(), engine::OneLine(name), engine::OneLine(description),
                       FirstLine(stack));
}

void LogUtility::InitPath(std::string_view /*worldName*/, std::string_view worldId) {
    std::lock_guard lock(_mutex);
    _path = fmt::format("{}.log", worldId);
}

void LogUtility::SetWorldFolder(std::function<std::filesystem::path()> worldFolder) {
    std::lock_guard lock(_mutex);
    _worldFolder = std::move(worldFolder);
}

void LogUtility::SetMultiplayer(bool multiplayer) {
    std::lock_guard lock(_mutex);
    _multiplayer = multiplayer;
}

void LogUtility::Log(const std::exception& error, std::string_view description) {
    std::lock_guard lock(_mutex);
    // A C++ exception carries no stack of its own, so the stack field stays empty.
    _stringBuilder += FormatLine(Diagnostics::ShortTypeName(error), description, "");
    // Outside multiplayer the line is buffered without being counted, so it goes out with
    // whichever later write succeeds.
    if (_multiplayer) WriteLocked(false);
}

void LogUtility::Log(std::string_view eventName, std::string_view description) {
    // The stack is taken before the lock, so other threads need not wait for the walk. Skipping
    // one frame leaves out this function and starts at its caller.
    std::string stack = Diagnostics::CurrentStack(1);
    std::lock_guard lock(_mutex);
    _stringBuilder += FormatLine(eventName, description, stack);
    WriteLocked(false);
}

void LogUtility::WriteToFile(bool forced) {
    std::lock_guard lock(_mutex);
    WriteLocked(forced);
}

// The caller must hold _mutex. Each call counts as one line, whether or not text was added.
void LogUtility::WriteLocked(bool forced) {
    ++_stringsToWrite;
    if (_stringsToWrite < STRINGS_TO_WRITE && !forced) return;
    std::filesystem::path target;
    if (!_path.empty() && _worldFolder) {
        try {
            // Runs with _mutex held, and the mutex is not recursive, so the callback must not log
            // through this class.
            target = _worldFolder() / _path;
        } catch (const std::exception&) {
            target.clear();  // no world is being played yet
        }
    }
    if (target.empty()) {  // Kept until the game names its file and world, but not without end.
        if (_stringBuilder.size() > kMaxUnwrittenBytes) {
            // Cuts at the first line end past the middle, so what remains starts with a whole
            // line. If there is none, the entire buffer goes.
            const std::size_t cut = _stringBuilder.find('\n', _stringBuilder.size() / 2);
            _stringBuilder.erase(0, cut == std::string::npos ? _stringBuilder.size() : cut + 1);
        }
        // The counter is left at its value, so once 100 is reached each further call looks for the
        // folder again.
        return;
    }
    if (!_stringBuilder.empty()) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(target, ec);
        // The pending text counts toward the limit, so the file is set aside before it would grow
        // past it. A file that does not exist yet sets ec and skips this.
        if (!ec && size + _stringBuilder.size() > kMaxFileBytes)
            std::filesystem::rename(target, std::filesystem::path(target.string() + ".1"), ec);
        if (auto result = AppendToLogFile(target, _stringBuilder); !result) {
            engine::LogWarning("event log: {}", result.error);
            // Text and counter stay, so the next call tries the same lines again.
            return;
        }
    }
    Clear(_stringBuilder);
    _stringsToWrite = 0;
}

void DebugLogUtility::Log(std::string_view) {}

void DebugLogUtility::WriteToFile() {
    std::lock_guard lock(_mutex);
    if (auto result = AppendToLogFile(std::filesystem::path(_path), _stringBuilder); !result) {
        engine::LogWarning("debug log: {}", result.error);
        return;
    }
    LogUtility::Clear(_stringBuilder);
}

void LogUtility::Clear(std::string& buffer) {
    buffer.clear();
    // clear() alone would keep the capacity of the largest batch.
    buffer.shrink_to_fit();
}

std::string LogUtility::BufferedText() const {
    std::lock_guard lock(_mutex);
    return _stringBuilder;
}

int LogUtility::CountedLines() const {
    std::lock_guard lock(_mutex);
    return _stringsToWrite;
}

}  // namespace vm
