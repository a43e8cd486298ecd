#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// Where the analytics events go: a text file in the data folder, one event a line, appended as they
/// come. A line is the local time, the kind ("Design" or "Business") and the event's fields, separated
/// by tabs; a design event's number follows its name when it has one. Line breaks and tabs inside a
/// field are written as blanks, so an event always stays on its line. Lines reported before a file is
/// given are kept (the first thousand) and written when it is. Owned by the analytics controller; main
/// thread.
class AnalyticsEventLog {
  public:
    static constexpr std::string_view kFileName = "analytics.log";
    static constexpr std::size_t kMaxPending = 1000;

    /// The file the lines go to from now on; none keeps them waiting (the first thousand).
    void SetFile(std::optional<std::filesystem::path> file);
    const std::optional<std::filesystem::path>& File() const { return _file; }

    void Design(std::string_view eventName, std::optional<float> value);
    /// A store purchase: currency, amount in hundredths, item type, item id, cart type, receipt and
    /// signature, in that order.
    void Business(const std::vector<std::string>& fields);

    /// One field as it is written: control characters become blanks.
    static std::string Field(std::string_view text);
    /// A number as it is written: its shortest exact form ("1.5", "100", "nan").
    static std::string Number(float value);

  private:
    void Write(std::string line);

    std::optional<std::filesystem::path> _file;
    std::vector<std::string> _pending;
    bool _failed = false;
};

}  // namespace vm
