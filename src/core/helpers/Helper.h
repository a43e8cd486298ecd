#pragma once

#include "core/ItemId.h"
#include "core/helpers/ISortElement.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "core/types/DamageType.h"

#include <glm/vec3.hpp>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm {

/// Operations several gameplay subsystems share: float positions to cells, nibble coding for chunk
/// storage, liquid ids, the cause-of-death and last-played texts and a shell sort for interface lists.
/// Stateless. The forms that read the world are in `world/WorldHelper.h`.
namespace Helper {

/// The cell of a player's feet: x and z rounded halves to even, y floored.
Vector3i GetPlayerWorldPosition(const glm::vec3& p);
/// The nearest cell with halves upwards.
Vector3i WorldToMapPos(const glm::vec3& p);
int FastFloor(float x);

constexpr bool IsWaterId(ItemId id) {
    return id == ItemId::Flowing_Water;
}
constexpr bool IsLavaId(ItemId id) {
    return id == ItemId::Flowing_Lava;
}

/// Two four-bit values a byte, the even index in the high nibble. The byte to store at
/// bytes[index / 2] after adding `value` at `index`; an odd index adds to what is stored.
std::uint8_t CodeByte(std::span<const std::uint8_t> bytes, int index, std::uint8_t value);
constexpr std::uint8_t DecodeByte(std::uint8_t b, int index) {
    return index % 2 == 0 ? static_cast<std::uint8_t>(b >> 4) : static_cast<std::uint8_t>(b & 15);
}
/// The biome ids a stored byte array holds, one a byte, each the byte's number 0 to 255.
std::vector<std::uint8_t> ToBiomeIdArray(std::span<const std::int8_t> bytes);

/// Each element as a byte, in order: an enumeration by its number, a number cut to its low byte.
template <class T>
std::vector<std::uint8_t> ToByteArray(std::span<const T> values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(values.size());
    for (const T& value : values) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}
/// A two-dimensional table flattened row by row.
template <class T>
std::vector<T> ToSingleArray(const std::vector<std::vector<T>>& rows) {
    std::vector<T> flat;
    for (const auto& row : rows) flat.insert(flat.end(), row.begin(), row.end());
    return flat;
}

/// The interface text naming a cause of death ("SlainByLava"...); "Slain" for causes without one.
std::string_view CauseOfDeathElement(DamageType cause);
/// The localized cause of death; `text` gives an element's text in the player's language. The name
/// of a player who killed is put in place of "{0}"; without a name the text says another player did.
std::string GetCauseOfDeath(DamageType cause, std::string_view enemy,
                            const std::function<std::string(std::string_view)>& text);

/// A moment as a calendar date and time; both ends of an age must be on the same clock.
struct CalendarTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};
/// The calendar date of 100 ns ticks counted from 1 January of the year 1.
CalendarTime CalendarFromTicks(std::int64_t ticks);
std::int64_t TicksFromCalendar(const CalendarTime& time);
/// The local time now, in 100 ns ticks from 1 January of the year 1: the clock worlds store their
/// last save in.
std::int64_t LocalTicksNow();

/// How long ago a moment was, for the world and friend lists: "<LastTimePlayed> - <Today>", or
/// "<LastTimePlayed> - <n> <DayAgo|DaysAgo|WeekAgo|WeeksAgo|MonthAgo|MonthsAgo|YearAgo|YearsAgo>".
/// `then` and `now` are ticks of one clock; months and years count elapsed calendar months.
std::string GetLastPlayingTime(std::int64_t then, std::int64_t now,
                               const std::function<std::string(std::string_view)>& text);

/// The gaps of the shell sort: 1, 4, 13, 40 ... (max(1, floor(log3 n) - 1) of them); none below 2.
std::vector<int> GenerateIntervals(int n);
/// Sorts in place, ascending by `less`; equal elements keep their order within a gap pass.
template <class T, class Less>
std::vector<T>& ShellSort(std::vector<T>& data, Less less) {
    auto gaps = GenerateIntervals(static_cast<int>(data.size()));
    for (auto gap = gaps.rbegin(); gap != gaps.rend(); ++gap) {
        const std::size_t g = static_cast<std::size_t>(*gap);
        for (std::size_t j = 0; j < g; ++j) {
            for (std::size_t a = g + j; a < data.size(); a += g) {
                for (std::size_t b = a; b >= g && less(data[b], data[b - g]); b -= g)
                    std::swap(data[b], data[b - g]);
            }
        }
    }
    return data;
}

/// Sorts elements that order themselves (`ISortElement`) ascending.
template <class T>
std::vector<std::unique_ptr<T>>& ShellSort(std::vector<std::unique_ptr<T>>& data) {
    static_assert(std::derived_from<T, ISortElement<T>>, "the elements order themselves");
    return ShellSort(data, [](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
        return a->CheckIfLessThen(*b);
    });
}

/// Logs and returns "Total memory {after} : {megabytes}", the heap the process has in use.
std::string GetTotalMemory(std::string_view after);
/// Logs "Chunk pos {pos}, chunk heighmap {custom}  [h0,h1,...]" for a column's height map.
void ShowHeightmap(std::span<const int> heightmap, const Vector2i& pos, std::string_view custom);
/// The list text of a height map: `custom` + "  [" + the heights, comma-separated + "]".
std::string HeightmapText(std::span<const int> heightmap, std::string_view custom);

/// The ratio x : y as w : n with the smallest whole n (1920 x 1080 gives 16 : 9).
std::pair<float, int> GetAspectRatio(int x, int y);

}  // namespace Helper
}  // namespace vm
