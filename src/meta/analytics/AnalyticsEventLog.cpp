/*
 * Writes analytics events as lines of tab-separated text: local time, kind of event, then its
 * fields. Design and Business build a line and hand it to Write, which appends it to the file or,
 * while no file is set, holds it in a limited buffer. SetFile sends the held lines through Write
 * again.
 */
#include "meta/analytics/AnalyticsEventLog.h"

#include "core/io/FileWrite.h"
#include "engine/base/Log.h"

#include <fmt/format.h>

#include <ctime>
#include <utility>

namespace vm {

namespace {

std::string LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so tm_year 100 and tm_mon 0 are
    // written as 2000-01.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace

std::string AnalyticsEventLog::Field(std::string_view text) {
    std::string field(text);
    // A tab or line break inside a field would split the record, so "a\tb" becomes "a b". Bytes
    // from 0x80 up are kept, which leaves UTF-8 text whole.
    for (char& c : field)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return field;
}

std::string AnalyticsEventLog::Number(float value) {
    return fmt::format("{}", value);
}

void AnalyticsEventLog::SetFile(std::optional<std::filesystem::path> file) {
    _file = std::move(file);
    _failed = false;
    // Moved out first, because Write puts lines back into _pending when the new file is none.
    std::vector<std::string> pending = std::move(_pending);
    _pending.clear();
    for (std::string& line : pending) Write(std::move(line));
}

void AnalyticsEventLog::Design(std::string_view eventName, std::optional<float> value) {
    std::string line = LocalTime() + "\tDesign\t" + Field(eventName);
    if (value) line += "\t" + Number(*value);
    Write(std::move(line));
}

void AnalyticsEventLog::Business(const std::vector<std::string>& fields) {
    std::string line = LocalTime() + "\tBusiness";
    for (const std::string& field : fields) line += "\t" + Field(field);
    Write(std::move(line));
}

void AnalyticsEventLog::Write(std::string line) {
    if (!_file) {
        // Once the buffer is full new lines are dropped and the earliest are kept.
        if (_pending.size() < kMaxPending) _pending.push_back(std::move(line));
        return;
    }
    line += '\n';
    // A line that fails to be written is not held for another try.
    const FileWriteResult written = AppendToLogFile(*_file, line);
    if (!written && !_failed)
        engine::LogWarning("Analytics: the events cannot be written: {}", written.error);
    _failed = !written;  // told once until a write goes through again
}

}  // namespace vm
