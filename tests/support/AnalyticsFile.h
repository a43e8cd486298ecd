#pragma once

#include "services/GameAnalyticsController.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vm::test {

/// The analytics events a test causes, written to a file of their own and read back from it as the
/// game's event log holds them; the file the events went to before comes back with the object's end.
class AnalyticsFile {
  public:
    AnalyticsFile()
        : _folder("vellmark-analytics"), _previous(GameAnalyticsController::Instance().EventFile()) {
        GameAnalyticsController::Instance().SetEventFile(_folder.Path() / "analytics.log");
        // Events reported earlier with no file to go to are written as the file is set: not this test's.
        _before = DesignEventsIn(_folder.Path() / "analytics.log").size();
        _beforeBusiness = BusinessEventsIn(_folder.Path() / "analytics.log").size();
    }
    ~AnalyticsFile() { GameAnalyticsController::Instance().SetEventFile(_previous); }
    AnalyticsFile(const AnalyticsFile&) = delete;
    AnalyticsFile& operator=(const AnalyticsFile&) = delete;

    /// The names of the design events reported since the object was made, in order.
    std::vector<std::string> DesignEvents() const {
        std::vector<std::string> names = DesignEventsIn(_folder.Path() / "analytics.log");
        names.erase(names.begin(),
                    names.begin() + static_cast<std::ptrdiff_t>(std::min(_before, names.size())));
        return names;
    }

    /// The store purchases reported since the object was made: each line's fields after its kind.
    std::vector<std::string> BusinessEvents() const {
        std::vector<std::string> lines = BusinessEventsIn(_folder.Path() / "analytics.log");
        lines.erase(lines.begin(),
                    lines.begin() + static_cast<std::ptrdiff_t>(std::min(_beforeBusiness, lines.size())));
        return lines;
    }

    static std::vector<std::string> BusinessEventsIn(const std::filesystem::path& file) {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            const auto kind = line.find('\t');
            if (kind == std::string::npos || line.compare(kind + 1, 9, "Business\t") != 0) continue;
            lines.push_back(line.substr(kind + 10));
        }
        return lines;
    }

    /// The names of the design events in an event log, in order (a line is time, kind, name [, value]).

    static std::vector<std::string> DesignEventsIn(const std::filesystem::path& file) {
        std::vector<std::string> names;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            const auto kind = line.find('\t');
            if (kind == std::string::npos || line.compare(kind + 1, 7, "Design\t") != 0) continue;
            const auto start = kind + 8;
            names.push_back(line.substr(start, line.find('\t', start) - start));
        }
        return names;
    }

  private:
    TempFolder _folder;
    std::optional<std::filesystem::path> _previous;
    std::size_t _before = 0;
    std::size_t _beforeBusiness = 0;
};

}  // namespace vm::test
