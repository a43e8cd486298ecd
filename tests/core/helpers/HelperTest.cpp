/*
 * Covers a broad set of helpers: positions, nibble packing, array and log output, sorting, texts
 * and the place where dropped items land. Text helpers receive their lookup as a function, so the
 * tests pass in a simple one and compare exact strings. Log output is caught by a fixture that
 * replaces the engine's log sink for its lifetime. The drop cases run on small worlds built from a
 * function that gives the block for each cell.
 */
#include "core/helpers/Helper.h"
#include "world/WorldHelper.h"

#include "blocks/BlockDatas.h"
#include "engine/base/Log.h"
#include "persistence/world/WorldSerializer.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace vm {
namespace {

// Text lookup that returns the key itself in angle brackets, so that an expected string shows
// which text was chosen without needing any language data.
std::string Element(std::string_view name) {
    return "<" + std::string(name) + ">";
}

TEST(HelperPositions, RoundFeetAndMapCells) {
    // Halves go up, as with floor(v + 0.5): -0.5 gives 0 and 2.5 gives 3.
    EXPECT_EQ(Helper::WorldToMapPos({-0.5f, 0.49f, 2.5f}), Vector3i(0, 0, 3));
    // Unlike the map position above, x and z give 2 and -2 at a half. y loses its fraction, so
    // feet at 1.9 are in cell 1 and not 2.
    EXPECT_EQ(Helper::GetPlayerWorldPosition({2.5f, 1.9f, -2.5f}), Vector3i(2, 1, -2));
    EXPECT_EQ(Helper::FastFloor(-0.1f), -1);
}

TEST(HelperNibbles, PackTwoValuesPerByte) {
    std::vector<std::uint8_t> bytes(4, 0);
    // Two values share a byte, so index 4 lies in byte 4 / 2 = 2. An even index takes the high
    // half: 3 * 16 = 48. CodeByte returns the new byte and the caller has to store it.
    bytes[2] = Helper::CodeByte(bytes, 4, 3);
    EXPECT_EQ(bytes[2], 48);
    // Index 5 takes the low half of the same byte and must keep the other half: 48 + 9 = 57.
    bytes[2] = Helper::CodeByte(bytes, 5, 9);
    EXPECT_EQ(bytes[2], 57);
    EXPECT_EQ(Helper::DecodeByte(57, 4), 3);
    EXPECT_EQ(Helper::DecodeByte(57, 5), 9);
}

/// Keeps the information lines written while it lives.
class HelperLogs : public ::testing::Test {
  protected:
    // The sink captures this fixture by pointer and keeps only lines at the Info level.
    HelperLogs() {
        engine::SetLogSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Info) lines.emplace_back(line);
        });
    }
    // The sink is global to the engine, so it must be taken out here; otherwise later log lines
    // would be written into a destroyed fixture.
    ~HelperLogs() override { engine::SetLogSink(nullptr); }
    std::vector<std::string> lines;
};

TEST(HelperArrays, ConvertAndFlattenRowByRow) {
    const std::vector<DamageType> causes{DamageType::Lava, DamageType::None, DamageType::Magma};
    // Each enumerator is stored as its own number, so changing these values in the enum would
    // change the bytes.
    EXPECT_EQ(Helper::ToByteArray<DamageType>(causes), (std::vector<std::uint8_t>{12, 0, 28}));
    const std::vector<int> numbers{1, 255, 256, -1};
    // Only the low byte of a number is kept: 256 becomes 0 and -1 becomes 255.
    EXPECT_EQ(Helper::ToByteArray<int>(numbers), (std::vector<std::uint8_t>{1, 255, 0, 255}));
    EXPECT_EQ(Helper::ToSingleArray<int>({{1, 2, 3}, {4, 5, 6}}), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(HelperLogs, TheMemoryAndHeightMapLinesCarryTheirValues) {
    EXPECT_TRUE(Helper::GetTotalMemory("after load").starts_with("Total memory after load : "));
    const std::vector<int> heights{3, 4, 5};
    Helper::ShowHeightmap(heights, Vector2i(16, -32), "start");
    EXPECT_EQ(lines.back(), "Chunk pos " + Vector2i(16, -32).ToString() + ", chunk heighmap start  [3,4,5]");
    test::WorldFixture flat(
        [](int, int y, int) { return y <= 10 ? BlockData(ItemId::Stone, 0) : BlockDatas::AirBlock; }, 1);
    Helper::ShowHeightmap(flat.At(0, 0), "x");
    const std::string& line = lines.back();
    EXPECT_TRUE(line.starts_with("Hash ")) << line;
    const auto at = line.find(", chunk heighmap x  [");
    ASSERT_NE(at, std::string::npos) << line;
    // The searched text is 21 characters long, so this starts right behind the opening bracket and
    // the commas counted below separate heights only.
    const std::string heightsText = line.substr(at + 21);
    // A column has 16 x 16 = 256 heights, hence 255 commas.
    EXPECT_EQ(std::count(heightsText.begin(), heightsText.end(), ','), 255);
    EXPECT_TRUE(heightsText.ends_with("]"));
}

TEST(HelperSort, UsesTheGapSequenceAndSortsAscending) {
    EXPECT_TRUE(Helper::GenerateIntervals(1).empty());
    // Each gap is three times the previous one plus 1. The list stops well short of the length: 40
    // is left out for 100 elements and taken for 243, where 121 is left out. A single element
    // needs no gaps at all.
    EXPECT_EQ(Helper::GenerateIntervals(100), (std::vector<int>{1, 4, 13}));
    EXPECT_EQ(Helper::GenerateIntervals(243), (std::vector<int>{1, 4, 13, 40}));
    // Holds a duplicate and a negative number, and is long enough for a gap wider than 1.
    std::vector<int> values{5, -1, 9, 3, 3, 0, 12, 7, 2, 8, 1, 4, 6};
    Helper::ShellSort(values, [](int a, int b) { return a < b; });
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // Elements that order themselves sort by their own comparison.
    struct Ranked final : ISortElement<Ranked> {
        explicit Ranked(int r) : rank(r) {}
        // Calls the higher rank "less", so sorting puts 9 first and 1 last. A sort that compared
        // the pointers or the plain ranks would not give this order.
        bool CheckIfLessThen(const Ranked& other) const override { return rank > other.rank; }
        int rank;
    };
    std::vector<std::unique_ptr<Ranked>> ranked;
    for (int r : {2, 7, 1, 9, 4}) ranked.push_back(std::make_unique<Ranked>(r));
    Helper::ShellSort(ranked);
    EXPECT_EQ(ranked.front()->rank, 9);
    EXPECT_EQ(ranked.back()->rank, 1);
    auto ratio = Helper::GetAspectRatio(1920, 1080);
    EXPECT_FLOAT_EQ(ratio.first, 16);
    EXPECT_EQ(ratio.second, 9);
}

TEST(HelperTexts, NameTheCauseOfDeath) {
    // This cause gets the general text; the name "x" does not appear because the text has no place
    // for it.
    EXPECT_EQ(Helper::GetCauseOfDeath(DamageType::Lightning, "x", Element), "<Slain>");
    EXPECT_EQ(Helper::GetCauseOfDeath(DamageType::AfterBurning, "x", Element), "<SlainByFire>");
    // Ignores the key and names the killer twice, to check that every {0} is replaced.
    auto named = [](std::string_view) { return std::string("{0} slew you, {0}!"); };
    EXPECT_EQ(Helper::GetCauseOfDeath(DamageType::ServerPlayer, "Ada", named), "Ada slew you, Ada!");
    // With an empty name the result is a text that needs none.
    EXPECT_EQ(Helper::GetCauseOfDeath(DamageType::ServerPlayer, "", Element), "<SlainByPlayer>");
}

TEST(HelperTexts, LastPlayedCountsElapsedTimeOnOneClock) {
    using Helper::CalendarTime;
    // All times are at noon, so the differences below are whole days.
    auto at = [](int y, int m, int d) { return Helper::TicksFromCalendar(CalendarTime{y, m, d, 12, 0, 0}); };
    struct Case {
        std::int64_t then, now;
        const char* text;
    };
    // Units are cut down, never rounded up: 10 days are 1 week, 19 days are 2 and 29 days are 4.
    // Months are counted across the turn of the year, so December 2025 to January 2026 is 1, and
    // 14 months make 1 year.
    const Case kCases[] = {
        {at(2026, 3, 10), at(2026, 3, 10), "<LastTimePlayed> - <Today>"},
        {at(2026, 3, 9), at(2026, 3, 10), "<LastTimePlayed> - 1 <DayAgo>"},
        {at(2026, 3, 5), at(2026, 3, 10), "<LastTimePlayed> - 5 <DaysAgo>"},
        {at(2026, 3, 1), at(2026, 3, 11), "<LastTimePlayed> - 1 <WeekAgo>"},
        {at(2026, 3, 1), at(2026, 3, 20), "<LastTimePlayed> - 2 <WeeksAgo>"},
        {at(2026, 1, 1), at(2026, 1, 30), "<LastTimePlayed> - 4 <WeeksAgo>"},  // no month boundary yet
        {at(2026, 2, 1), at(2026, 3, 13), "<LastTimePlayed> - 1 <MonthAgo>"},
        {at(2025, 12, 1), at(2026, 1, 20), "<LastTimePlayed> - 1 <MonthAgo>"},  // December seen in January
        {at(2025, 11, 1), at(2026, 3, 1), "<LastTimePlayed> - 4 <MonthsAgo>"},
        {at(2025, 1, 1), at(2026, 3, 1), "<LastTimePlayed> - 1 <YearAgo>"},
        {at(2020, 1, 1), at(2026, 3, 1), "<LastTimePlayed> - 6 <YearsAgo>"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Helper::GetLastPlayingTime(c.then, c.now, Element), c.text) << c.text;
    // A leap day must survive the way to ticks and back.
    auto date = Helper::CalendarFromTicks(at(2024, 2, 29));
    EXPECT_EQ(date.year, 2024);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 29);
    EXPECT_EQ(Helper::CalendarFromTicks(0).year, 1);
}

TEST(HelperTexts, TheStoredLastPlayedTimeAndTheListsNowShareOneClock) {
    // Nine hours east of Greenwich, a clock read as UTC on one side would put every world 9 hours off.
    const char* saved = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    const std::string previous = saved ? saved : "";
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
    // Both clocks are read while the changed zone is in force; reading either one after the
    // restore would defeat the test.
    const std::int64_t stored = WorldSerializer::LocalTimeStamp();
    const std::int64_t now = Helper::LocalTicksNow();
    // The zone applies to the whole process, so it is put back before the checks. A variable that
    // was not set is removed again instead of being left empty.
    if (saved) {
        ::setenv("TZ", previous.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    // A tick is 100 nanoseconds, so ten million of them are one second.
    EXPECT_LT(std::llabs(now - stored), 10'000'000LL) << "more than a second apart";
    EXPECT_EQ(Helper::GetLastPlayingTime(stored, now, Element), "<LastTimePlayed> - <Today>");
}

/// Stone up to y 10 with a wall of stone at x = 5.
class HelperDrops : public ::testing::Test {
  protected:
    HelperDrops()
        : fixture([](int x, int y, int) {
              // The wall reaches y 20, ten blocks above the ground, so a throw at y 15 runs into
              // it.
              return (y <= 10 || (x == 5 && y <= 20)) ? BlockData(ItemId::Stone, 0) : BlockDatas::AirBlock;
          }) {}
    test::WorldFixture fixture;
};

TEST_F(HelperDrops, AThrownItemStopsBeforeAWallOrFallsToTheGround) {
    const World& world = fixture.world;
    // The way is clear, so the item goes to the target column and falls to y 11, the first free
    // cell above the ground.
    EXPECT_EQ(Helper::GetDropPosition(world, glm::vec3(0, 15, 0), glm::vec3(3, 15, 0)), Vector3i(3, 11, 0));
    // The wall at x = 5 stops the item in the cell before it, at 4. It keeps the height of the
    // throw there and is not lowered to the ground.
    EXPECT_EQ(Helper::GetDropPosition(world, glm::vec3(2, 15, 0), glm::vec3(8, 15, 0)), Vector3i(4, 15, 0));
    // A throw that starts inside the wall stays in its starting cell.
    EXPECT_EQ(Helper::GetDropPosition(world, glm::vec3(5, 15, 0), glm::vec3(8, 15, 0)), Vector3i(5, 15, 0));
}

TEST_F(HelperDrops, SpilledItemsFindFreeGroundOrNothing) {
    const World& world = fixture.world;
    // The form with a single cell searches downward from free air, here from 30 to 11.
    EXPECT_EQ(Helper::GetDropPosition(world, Vector3i(0, 30, 0)), Vector3i(0, 11, 0));
    EXPECT_EQ(Helper::GetDropPosition(world, Vector3i(5, 12, 0)),
              Vector3i(5, 21, 0));  // climbs out of the wall
    // With stone in every cell the search upward finds no free place, and the caller gets nullopt,
    // which it has to handle.
    test::WorldFixture solid([](int, int, int) { return BlockData(ItemId::Stone, 0); }, 1);
    EXPECT_EQ(Helper::GetDropPosition(solid.world, Vector3i(0, 60, 0)), std::nullopt);
}

}  // namespace
}  // namespace vm
