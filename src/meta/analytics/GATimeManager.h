#pragma once

#include "core/types/GameEnums.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vm {

/// How one run of the game was spent: one stopwatch and the totals behind the end-of-run summary
/// (time in the world scene, time actually played, the daylight part of it, time per difficulty, ads
/// shown, deaths). A run is one process; nothing is stored. Times are seconds since the stopwatch
/// started, whole milliseconds × 0.001, as floats. Owned by the analytics controller and reached
/// through its forwarding operations. Calls out of order do no harm: a close without an open stretch
/// adds nothing. Main thread.
class GATimeManager {
  public:
    /// Milliseconds of a monotonic clock; the steady clock unless a test gives its own.
    using Clock = std::function<std::int64_t()>;
    explicit GATimeManager(Clock clock = {});

    /// The 25 bands a duration in seconds is reported in: "0 - 1 min" ... "55 - 60 min", "> 60 min".
    static std::string TimeBand(float seconds);

    void SetStartTime();
    void SetDestroyTime();
    /// Opens a world-scene stay under the player's current difficulty.
    void SetStartGameTime(LevelDifficulty current);
    void SetEndGameTime();
    void SetLevelDifficulty(LevelDifficulty difficulty);
    void SetPureStartGameTime();
    void SetPureEndGameTime();
    void SetGameTick(std::int64_t tick);
    void SetDeath(std::int64_t tick);
    void SetPlayAfterDeath() { ++_playsAfterDeath; }
    void SetAdShowed() { ++_adShowsCount; }

    // What the summary reads.
    int GetAdInSessions() const { return _adShowsCount; }
    float GetMenuTimePercent() const;
    /// False when there was no pure play.
    bool GetDayTimeInGame(float& percent) const;
    /// False when no death was recorded.
    bool GetPlayAfterDeath(int& notResumed, int& plays) const;
    /// The band of the difficulty's total, or "" when none was played at it.
    std::string GetSessionTimeByDifficulty(LevelDifficulty difficulty) const;
    std::string GetSessionTime() const { return GetTime(_destroyTime - _startTime); }
    std::string GetGameSessionTime() const { return GetTime(_gameTime); }
    std::string GetPureGameTime() const { return GetTime(_pureGameTime); }
    /// The day-time band of the last death, "12000 - 12500"; false when none was recorded.
    bool GetDeathTime(std::string& band) const;

    // The totals, for a view of them.
    float GameTime() const { return _gameTime; }
    float PureGameTime() const { return _pureGameTime; }
    float DayTime() const { return _dayTime; }
    float DifficultyTime(LevelDifficulty difficulty) const;
    bool IsGame() const { return _isGame; }
    bool IsPureGame() const { return _isPureGame; }

  private:
    float Now() const;
    void StopDay();
    static std::string GetTime(float seconds) { return TimeBand(seconds); }
    struct Stretch {
        float start = 0, end = 0, total = 0;
    };

    /// Whole milliseconds of the clock since it was started; not running until then, and standing
    /// still once stopped.
    struct Stopwatch {
        Clock clock;
        bool running = false;
        std::int64_t startedAt = 0;
        std::int64_t stoppedElapsed = 0;
        void Start() {
            startedAt = clock();
            running = true;
        }
        void Stop() {
            if (!running) return;
            stoppedElapsed = clock() - startedAt;
            running = false;
        }
        std::int64_t ElapsedMilliseconds() const { return running ? clock() - startedAt : stoppedElapsed; }
    };

    Stopwatch _stopwatch;

    float _startTime = 0;
    float _destroyTime = 0;
    int _adShowsCount = 0;
    float _startGameTime = 0, _endGameTime = 0, _gameTime = 0;
    bool _isGame = false;
    float _startDayTime = 0, _endDayTime = 0, _dayTime = 0;
    bool _isInitDayTime = false;
    bool _isDay = false;
    bool _death = false;
    int _playsAfterDeath = 0;
    int _deathes = 0;
    std::array<Stretch, 4> _gameTimeByDifficulty{};
    LevelDifficulty _difficulty = LevelDifficulty::Peaceful;
    float _startPureGameTime = 0, _endPureGameTime = 0, _pureGameTime = 0;
    bool _isPureGame = false;
    std::int64_t _deathTick = 0;
};

}  // namespace vm
