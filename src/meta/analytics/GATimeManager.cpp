/*
 * Turns paired start and end calls into totals of seconds read from one stopwatch, then words
 * those totals for the summary. World-scene time, pure play and daylight nest: closing the scene
 * stay closes pure play, and that closes the day. A stretch's length is added only while its flag
 * says it is open, so a repeated close adds nothing. SetDestroyTime fixes the run's length and has
 * to come before the getters that report the whole run or the menu's share.
 */
#include "meta/analytics/GATimeManager.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

namespace vm {

namespace {

struct Band {
    float below;
    const char* text;
};
// Bounds must stay in rising order because the first match wins, and each is exclusive: 60 seconds
// exactly falls in "1 - 2 min". Bands are one minute wide up to 900 seconds and five minutes wide
// after that.
constexpr Band kBands[] = {
    {60, "0 - 1 min"},     {120, "1 - 2 min"},    {180, "2 - 3 min"},    {240, "3 - 4 min"},
    {300, "4 - 5 min"},    {360, "5 - 6 min"},    {420, "6 - 7 min"},    {480, "7 - 8 min"},
    {540, "8 - 9 min"},    {600, "9 - 10 min"},   {660, "10 - 11 min"},  {720, "11 - 12 min"},
    {780, "12 - 13 min"},  {840, "13 - 14 min"},  {900, "14 - 15 min"},  {1200, "15 - 20 min"},
    {1500, "20 - 25 min"}, {1800, "25 - 30 min"}, {2100, "30 - 35 min"}, {2400, "35 - 40 min"},
    {2700, "40 - 45 min"}, {3000, "45 - 50 min"}, {3300, "50 - 55 min"}, {3600, "55 - 60 min"},
};

// A steady clock is not moved by changes to the device's time, so an elapsed time cannot come out
// negative.
std::int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Keeps a value outside the four difficulties from indexing past the array; its time is booked
// under slot 0.
std::size_t Index(LevelDifficulty difficulty) {
    const auto i = static_cast<std::size_t>(difficulty);
    return i < 4 ? i : 0;
}

}  // namespace

GATimeManager::GATimeManager(Clock clock)
    : _stopwatch{clock ? std::move(clock) : Clock(SteadyMilliseconds)} {}

std::string GATimeManager::TimeBand(float seconds) {
    for (const Band& band : kBands)
        if (seconds < band.below) return band.text;  // a NaN is below nothing
    return "> 60 min";
}

float GATimeManager::Now() const {
    return static_cast<float>(_stopwatch.ElapsedMilliseconds()) * 0.001f;
}

void GATimeManager::SetStartTime() {
    _stopwatch.Start();
    _startTime = 0;
}

void GATimeManager::SetDestroyTime() {
    SetEndGameTime();
    _stopwatch.Stop();
    // Read after the stop, so it is the frozen length; calling again gives the same figure.
    _destroyTime = Now();
}

void GATimeManager::SetStartGameTime(LevelDifficulty current) {
    _startGameTime = Now();
    _difficulty = current;
    _gameTimeByDifficulty[Index(_difficulty)].start = _startGameTime;
    _isGame = true;
}

void GATimeManager::SetEndGameTime() {
    SetPureEndGameTime();
    _endGameTime = Now();
    Stretch& entry = _gameTimeByDifficulty[Index(_difficulty)];
    entry.end = _endGameTime;
    // Without this test a second close would add the time since the old start once more.
    if (_isGame) {
        _gameTime += _endGameTime - _startGameTime;
        entry.total += entry.end - entry.start;
    }
    _isGame = false;
}

// Splits a running stay at one instant, so no time is lost or counted twice. A stay opened at 0,
// switched at 100 and closed at 250 gives 100 to the old difficulty, 150 to the new and 250 to the
// game time.
void GATimeManager::SetLevelDifficulty(LevelDifficulty difficulty) {
    if (!_isGame) return;
    const float now = Now();
    Stretch& old = _gameTimeByDifficulty[Index(_difficulty)];
    old.end = now;
    old.total += old.end - old.start;
    _difficulty = difficulty;
    _gameTimeByDifficulty[Index(_difficulty)].start = now;
}

void GATimeManager::SetPureStartGameTime() {
    if (_isPureGame) return;
    _startPureGameTime = Now();
    _isPureGame = true;
}

void GATimeManager::SetPureEndGameTime() {
    // StopDay does nothing once _isPureGame is false, so daylight has to be closed before that
    // flag is cleared.
    if (_isDay) StopDay();
    const float now = Now();
    _endPureGameTime = now;
    if (_isPureGame) _pureGameTime += now - _startPureGameTime;
    _isPureGame = false;
}

void GATimeManager::SetGameTick(std::int64_t tick) {
    if (!_isPureGame) return;
    // Day is a remainder from 0 to 11999: tick 36500 leaves 12500 and is night. A negative
    // remainder also counts as night.
    const bool day = tick % 24000 >= 0 && tick % 24000 < 12000;
    if (day != _isDay) {
        _isDay = day;
        if (day) {
            _startDayTime = Now();
        } else {
            StopDay();
        }
    }
    _isInitDayTime = true;
}

void GATimeManager::StopDay() {
    if (!_isPureGame) return;
    _isDay = false;
    if (_isInitDayTime) {
        const float now = Now();
        _endDayTime = now;
        _dayTime += now - _startDayTime;
    }
    _isInitDayTime = true;
}

void GATimeManager::SetDeath(std::int64_t tick) {
    _death = true;
    ++_deathes;
    _deathTick = tick;
}

float GATimeManager::GetMenuTimePercent() const {
    const float run = _destroyTime - _startTime;
    // A run of 200 seconds with 150 in the world scene gives 25.
    return (run - _gameTime) * 100 / run;  // 0/0 for a run that lasted no millisecond
}

bool GATimeManager::GetDayTimeInGame(float& percent) const {
    if (!(_pureGameTime > 0)) return false;
    percent = _dayTime * 100 / _pureGameTime;
    return true;
}

bool GATimeManager::GetPlayAfterDeath(int& notResumed, int& plays) const {
    if (!_death) return false;
    plays = _playsAfterDeath;
    notResumed = _deathes - _playsAfterDeath;
    return true;
}

std::string GATimeManager::GetSessionTimeByDifficulty(LevelDifficulty difficulty) const {
    const float total = DifficultyTime(difficulty);
    return total > 0 ? GetTime(total) : std::string();
}

float GATimeManager::DifficultyTime(LevelDifficulty difficulty) const {
    return _gameTimeByDifficulty[Index(difficulty)].total;
}

bool GATimeManager::GetDeathTime(std::string& band) const {
    if (!_death) return false;
    const std::int64_t r = _deathTick % 24000;
    // Integer division drops to the band's lower edge: a remainder of 12740 gives 12500 and the
    // text "12500 - 13000".
    const std::int64_t low = r / 500 * 500;
    band = fmt::format("{0} - {1}", low, low + 500);
    return true;
}

}  // namespace vm
