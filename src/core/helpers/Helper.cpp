/*
 * Turns raw values into the forms gameplay, storage and interface code need: cells from positions,
 * packed nibbles, dates from ticks, and readable texts. The time functions build on one pair of
 * day-count conversions: LocalTicksNow and TicksFromCalendar go from date to ticks,
 * CalendarFromTicks goes back, and GetLastPlayingTime compares two such dates. Texts are looked up
 * through a callback the caller passes in, so no language is fixed here. No function keeps state
 * between calls.
 */
#include "core/helpers/Helper.h"

#include "core/math/MathHelper.h"

#include "engine/base/Log.h"

#include <fmt/core.h>
#include <malloc.h>
#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace vm::Helper {
namespace {

// One tick is 100 ns, so a day has 864,000,000,000 of them and tick arithmetic needs 64 bits.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 24 * 3600;
constexpr std::int64_t kDaysFromYearOneTo1970 = 719162;

// Days since 1 January 1970 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Counts January and February as months of the previous year, so that the year starts in March
    // and a leap day falls at its very end, where it shifts no other month.
    y -= m <= 2;
    // Years repeat in eras of 400, each 146097 days long. Subtracting 399 first makes the division
    // round down for negative years too.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    // The day within the March-based year: 1 March gives 0, 1 January gives (153 * 10 + 2) / 5 =
    // 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, through the same March-based eras. Day 0 becomes 719468, which is
// era 4, year 369 of the era, day 306 of that year, hence 1 January 1970.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    // Takes out the leap days passed so far before dividing by 365; without that, days late in an
    // era would land in the following year.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

}  // namespace

Vector3i GetPlayerWorldPosition(const glm::vec3& p) {
    return {MathHelper::RoundToInt(p.x), MathHelper::Floor(p.y), MathHelper::RoundToInt(p.z)};
}

// Adding a half and flooring sends 2.5 to 3 and -2.5 to -2, whereas the player's x and z above
// round halves to even.
Vector3i WorldToMapPos(const glm::vec3& p) {
    return {MathHelper::Floor(p.x + 0.5f), MathHelper::Floor(p.y + 0.5f), MathHelper::Floor(p.z + 0.5f)};
}

int FastFloor(float x) {
    return MathHelper::Floor(x);
}

// The even index of a pair must be stored first, because its result clears the low nibble. Storing
// 5 at index 0 gives 0x50, then 9 at index 1 gives 0x59. An odd index reads the stored byte, so
// that byte must exist, and a value above 15 would spill into its neighbour.
std::uint8_t CodeByte(std::span<const std::uint8_t> bytes, int index, std::uint8_t value) {
    if (index % 2 == 0) return static_cast<std::uint8_t>(value << 4);
    return static_cast<std::uint8_t>(value | bytes[static_cast<std::size_t>(index / 2)]);
}

std::vector<std::uint8_t> ToBiomeIdArray(std::span<const std::int8_t> bytes) {
    std::vector<std::uint8_t> ids(bytes.size());
    // The cast wraps negative bytes into the upper half: -1 becomes 255.
    for (std::size_t i = 0; i < bytes.size(); ++i) ids[i] = static_cast<std::uint8_t>(bytes[i]);
    return ids;
}

// The keys do not always mirror the enumerators: AfterBurning shares the key of Fire, and
// AggressiveFish maps to a piranha. The views point to string literals and so never expire.
std::string_view CauseOfDeathElement(DamageType cause) {
    switch (cause) {
        case DamageType::Mob:
            return "SlainByMonster";
        case DamageType::Hunger:
            return "SlainByHunger";
        case DamageType::Drowning:
            return "SlainByDrowning";
        case DamageType::Blast:
            return "SlainByBlast";
        case DamageType::Cactus:
            return "SlainByCactus";
        case DamageType::Player:
            return "SlainByPlayer";
        case DamageType::Falling:
            return "SlainByFalling";
        case DamageType::Fire:
        case DamageType::AfterBurning:
            return "SlainByFire";
        case DamageType::Suffocation:
            return "SlainBySuffocation";
        case DamageType::Lava:
            return "SlainByLava";
        case DamageType::Zombie:
            return "SlainByZombie";
        case DamageType::Spider:
            return "SlainBySpider";
        case DamageType::Skeleton:
            return "SlainBySkeleton";
        case DamageType::Lion:
            return "SlainByLion";
        case DamageType::Scorpion:
            return "SlainByScorpion";
        case DamageType::PolarBear:
            return "SlainByPolarBear";
        case DamageType::GrizzlyBear:
            return "SlainByBear";
        case DamageType::ServerPlayer:
            return "SlainByServerPlayer";
        case DamageType::AggressiveFish:
            return "SlainByPiranha";
        case DamageType::Mummy:
            return "SlainByMummy";
        case DamageType::BlackSkeleton:
            return "SlainByBlackSkeleton";
        case DamageType::Mantis:
            return "SlainByMantis";
        case DamageType::Anvil:
            return "SlainByAnvil";
        case DamageType::Magma:
            return "SlainByMagma";
        default:
            return "Slain";
    }
}

std::string GetCauseOfDeath(DamageType cause, std::string_view enemy,
                            const std::function<std::string(std::string_view)>& text) {
    // A killer whose name never came is only another player.
    if (cause == DamageType::ServerPlayer && enemy.empty())
        return text(CauseOfDeathElement(DamageType::Player));
    std::string result = text(CauseOfDeathElement(cause));
    if (cause != DamageType::ServerPlayer) return result;
    // The search resumes behind the inserted name, so a name that itself contains "{0}" is not
    // expanded again and the loop ends.
    for (std::size_t at = result.find("{0}"); at != std::string::npos;
         at = result.find("{0}", at + enemy.size())) {
        result.replace(at, 3, enemy);
    }
    return result;
}

CalendarTime CalendarFromTicks(std::int64_t ticks) {
    // Rounding down keeps the remainder non-negative for ticks before the year 1: -1 gives day -1
    // at 23:59:59. Fractions of a second are dropped.
    const std::int64_t days = MathHelper::FloorDiv(ticks, kTicksPerDay);
    std::int64_t seconds = (ticks - days * kTicksPerDay) / kTicksPerSecond;
    CalendarTime time;
    CivilFromDays(days - kDaysFromYearOneTo1970, time.year, time.month, time.day);
    time.hour = static_cast<int>(seconds / 3600);
    time.minute = static_cast<int>(seconds / 60 % 60);
    time.second = static_cast<int>(seconds % 60);
    return time;
}

std::int64_t TicksFromCalendar(const CalendarTime& time) {
    const std::int64_t days = DaysFromCivil(time.year, time.month, time.day) + kDaysFromYearOneTo1970;
    return days * kTicksPerDay + (time.hour * 3600LL + time.minute * 60LL + time.second) * kTicksPerSecond;
}

std::int64_t LocalTicksNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    CalendarTime time{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
    // The calendar fields stop at whole seconds, so the part below a second is added from the
    // clock itself, 100 ns to a tick.
    auto fraction =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1000000000;
    return TicksFromCalendar(time) + fraction / 100;
}

// Walks from the smallest unit to the largest, and each test relies on the earlier ones having
// returned. A moment later than now gives a negative age and reads as today. Ten days give 10 / 7
// = 1 week, and 30 calendar months give 30 / 12 = 2 years.
std::string GetLastPlayingTime(std::int64_t then, std::int64_t now,
                               const std::function<std::string(std::string_view)>& text) {
    const double days = static_cast<double>(now - then) / static_cast<double>(kTicksPerDay);
    const auto whole = static_cast<std::int64_t>(days);
    const CalendarTime a = CalendarFromTicks(then);
    const CalendarTime b = CalendarFromTicks(now);
    // Months that have elapsed on the calendar, so December seen in January is one month ago.
    const int months = (b.year * 12 + b.month) - (a.year * 12 + a.month);
    auto ago = [&](std::int64_t count, std::string_view unit) {
        return fmt::format("{} - {} {}", text("LastTimePlayed"), count, text(unit));
    };
    if (days < 1) return fmt::format("{} - {}", text("LastTimePlayed"), text("Today"));
    if (days < 2) return ago(whole, "DayAgo");
    if (days < 7) return ago(whole, "DaysAgo");
    if (whole <= 13) return ago(whole / 7, "WeekAgo");
    // 28 to 30 days within one calendar month still read as weeks rather than as nothing.
    if (whole <= 27 || months < 1) return ago(whole / 7, "WeeksAgo");
    if (months == 1) return ago(1, "MonthAgo");
    if (months <= 11) return ago(months, "MonthsAgo");
    const int years = months / 12;
    if (years == 1) return ago(1, "YearAgo");
    return ago(years, "YearsAgo");
}

// The list starts at 1 because ShellSort walks it backwards and must finish with a pass over
// neighbours to be fully sorted. For n = 100 the powers 3, 9, 27 and 81 give log3 = 4, hence three
// gaps: 1, 4, 13.
std::vector<int> GenerateIntervals(int n) {
    if (n < 2) return {};
    int log3 = 0;  // whole powers of 3 up to n, counted exactly
    // The power is wider than n so that tripling it past a large n cannot overflow.
    for (long long power = 3; power <= n; power *= 3) ++log3;
    const int count = std::max(1, log3 - 1);
    std::vector<int> gaps;
    int gap = 1;
    for (int i = 0; i < count; ++i) {
        gaps.push_back(gap);
        gap = gap * 3 + 1;
    }
    return gaps;
}

std::pair<float, int> GetAspectRatio(int x, int y) {
    const float r = static_cast<float>(x) / static_cast<float>(y);
    auto twoDecimals = [](float v) {
        return static_cast<float>(std::nearbyint(static_cast<double>(v) * 100.0) / 100.0);
    };
    // Tries each n until r * n is whole to two decimals. For 1920 x 1080, n = 1 gives 1.78 and
    // fails, and n = 9 gives 16.
    for (int n = 1;; ++n) {
        const float scaled = r * static_cast<float>(n);
        if (twoDecimals(scaled) == static_cast<float>(std::nearbyint(scaled)))
            return {twoDecimals(scaled), n};
        // Also the way out for 0 by 0, whose ratio is NaN and equals nothing.
        if (n > 10000) return {twoDecimals(scaled), n};  // a ratio with no small whole form
    }
}

std::string GetTotalMemory(std::string_view after) {
    const struct mallinfo2 heap = mallinfo2();
    // Large blocks that malloc maps separately are counted in hblkhd and not in uordblks, so both
    // are added.
    const float megabytes = static_cast<float>(heap.uordblks + heap.hblkhd) / 1024.0f / 1024.0f;
    std::string line = fmt::format("Total memory {} : {}", after, megabytes);
    engine::LogInfo("{}", line);
    return line;
}

std::string HeightmapText(std::span<const int> heightmap, std::string_view custom) {
    std::string list;
    for (int height : heightmap) list += fmt::format("{},", height);
    // Drops the comma after the last height. An empty map has none, and pop_back on an empty
    // string is undefined; its text ends in "[]".
    if (!list.empty()) list.pop_back();
    return fmt::format("{}  [{}]", custom, list);
}

void ShowHeightmap(std::span<const int> heightmap, const Vector2i& pos, std::string_view custom) {
    engine::LogInfo("Chunk pos {}, chunk heighmap {}", pos.ToString(), HeightmapText(heightmap, custom));
}

}  // namespace vm::Helper
