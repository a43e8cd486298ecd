/*
 * Collects log lines in memory by installing itself as the log sink when made and removing the
 * sink when destroyed. The sink writes under a lock, and the query methods return copies made
 * under the same lock, so other threads may log meanwhile.
 */
#pragma once

#include "engine/base/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace vm::test {

/// Keeps every log line written while it lives, with its level, from any thread.
class LevelLog {
  public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    LevelLog() {
        engine::SetLogSink([this](engine::LogLevel level, std::string_view line) {
            std::lock_guard lock(_mutex);
            lines.push_back({level, std::string(line)});
        });
    }
    ~LevelLog() { engine::SetLogSink(nullptr); }
    // The installed sink keeps the address of this object, so a copy would not be the one
    // receiving lines.
    LevelLog(const LevelLog&) = delete;
    LevelLog& operator=(const LevelLog&) = delete;

    std::vector<std::string> Texts(engine::LogLevel level) const {
        std::lock_guard lock(_mutex);
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> Infos() const { return Texts(engine::LogLevel::Info); }
    std::vector<std::string> Errors() const { return Texts(engine::LogLevel::Error); }
    void Clear() {
        std::lock_guard lock(_mutex);
        lines.clear();
    }

    // Reading this directly takes no lock.
    std::vector<Line> lines;

  private:
    mutable std::mutex _mutex;
};

}  // namespace vm::test
