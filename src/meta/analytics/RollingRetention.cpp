/*
 * Moves a stored day number and its date forward together and reports the days passed on the way.
 * Dates travel through the settings as eight digits, written by Text and checked by Parse, and the
 * distance between them is counted in calendar days.
 */
#include "meta/analytics/RollingRetention.h"

#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace vm {

namespace {

// Counting from a fixed day makes month ends and leap years come out right: 20240228 to 20240301
// is 2 days. The date must be a real one, which Parse ensures for stored text.
std::chrono::sys_days Days(const LocalDate& date) {
    return std::chrono::sys_days(std::chrono::year(date.year) / std::chrono::month(date.month) /
                                 std::chrono::day(date.day));
}

}  // namespace

LocalDate LocalDate::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string LocalDate::Text() const {
    return fmt::format("{:04}{:02}{:02}", year, month, day);
}

std::optional<LocalDate> LocalDate::Parse(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const LocalDate date{number(0, 4), number(4, 2), number(6, 2)};
    const std::chrono::year_month_day real(std::chrono::year(date.year), std::chrono::month(date.month),
                                           std::chrono::day(date.day));
    // Digits alone are not enough: "20230230" passes the loop above but names no real day.
    if (!real.ok()) return std::nullopt;
    return date;
}

int LocalDate::DaysUntil(const LocalDate& later) const {
    return static_cast<int>((Days(later) - Days(*this)).count());
}

// With day 3 stored for 20240301 and today 20240304, n is 3: days 4, 5 and 6 are reported, then
// day 6 and today's date are stored.
void RollingRetention::Advance(engine::SettingsStore& settings, const LocalDate& today,
                               const std::function<void(int day)>& report) {
    auto restart = [&] {
        settings.SetString(RetentionDate, today.Text());
        settings.SetInt(RetentionDay, 0);
        settings.Flush();
        report(0);
    };
    // A missing key reads as -1 and so starts the count at day 0.
    const int d = settings.GetInt(RetentionDay, -1);
    if (d < 0) {
        restart();
        return;
    }
    if (d > MaxRollingRetention - 1) return;  // day 90 reached: nothing more is ever reported
    const std::string stored = settings.GetString(RetentionDate, "00000000");
    // The eight zeros stand for a missing date and restart quietly; other unreadable text is
    // logged first.
    const std::optional<LocalDate> since = stored == "00000000" ? std::nullopt : LocalDate::Parse(stored);
    if (!since) {
        if (stored != "00000000")
            engine::LogWarning("Rolling retention: the stored date {} is no date", stored);
        restart();
        return;
    }
    const int n = since->DaysUntil(today);
    // Nothing is written here, so after a clock set back the later date stays and its days are not
    // reported twice.
    if (n < 1) return;  // the same day, or the clock went back
    for (int i = 1; i <= n && d + i <= MaxRollingRetention; ++i) report(d + i);
    settings.SetString(RetentionDate, today.Text());
    // May pass the limit: from day 88 with n = 5 only 89 and 90 are reported, yet 93 is stored,
    // and the check on d ends later runs early.
    settings.SetInt(RetentionDay, d + n);
    settings.Flush();
}

}  // namespace vm
