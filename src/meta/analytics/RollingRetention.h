#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
}

namespace vm {

/// A calendar date of the device's own calendar.
struct LocalDate {
    int year = 0, month = 0, day = 0;
    static LocalDate Today();
    /// "YYYYMMDD".
    std::string Text() const;
    /// The date of eight digits naming a real day; none for anything else.
    static std::optional<LocalDate> Parse(std::string_view text);
    /// Whole days from this date to `later` (negative when `later` is earlier).
    int DaysUntil(const LocalDate& later) const;
};

/// Rolling retention: on how many days since the first run the player came back. Once per run the
/// stored day ("ROLLING_RETENTION_DAY") is advanced by the days since the stored date
/// ("ROLLING_RETENTION_DATE"), and each day reached is reported, up to day 90. A stored date that is
/// not a real date of eight digits counts as absent: the count starts again at day 0 today.
class RollingRetention {
  public:
    static constexpr std::string_view RetentionDay = "ROLLING_RETENTION_DAY";
    static constexpr std::string_view RetentionDate = "ROLLING_RETENTION_DATE";
    static constexpr int MaxRollingRetention = 90;

    static void Advance(engine::SettingsStore& settings, const LocalDate& today,
                        const std::function<void(int day)>& report);
};

}  // namespace vm
