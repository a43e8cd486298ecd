#pragma once

#include "core/Enum.h"
#include "core/types/DayCycle.h"
#include "engine/base/Event.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class GlobalShaderValues;
}

namespace vm {

class EventManager;
class IPlayer;
class StageEvents;

/// Turns the world tick into a time of day (24000 ticks) and the sky light level of the upper world
/// (15 by day, 3 by night, blended over 450-tick dawns and dusks; always 15 in the lower world), and
/// publishes it as a property, as the shader value "_GlobalSkyLight" and as events. Keeps nothing on
/// disk: the day follows the world tick. One per game, made by game registration; it starts with the
/// first registered player. Main thread; SkyLightLevel may be read from any thread.
class DayNightTimeManager {
  public:
    static constexpr std::int64_t DawnBegin = DayCycle::DawnBegin, Dawn = DayCycle::Dawn,
                                  DawnEnd = DayCycle::DawnEnd, Sunrise = DayCycle::Sunrise;
    static constexpr std::int64_t DuskBegin = DayCycle::DuskBegin, Dusk = DayCycle::Dusk,
                                  DuskEnd = DayCycle::DuskEnd, Sunset = DayCycle::Sunset;
    static constexpr std::int64_t DayLength = DayCycle::DayLength;
    static constexpr float DaySkyLightLevel = 15, NightSkyLightLevel = 3;
    static constexpr float MinSkyLightLevel = 0, MaxSkyLightLevel = 15;

    /// Whether the local player stands in the lower world now.
    using LowerWorldQuery = std::function<bool()>;

    /// Starts with the first player registered with `events`, then follows `stage`'s tick. `globals`
    /// (may be null, as on a server) receives "_GlobalSkyLight".
    DayNightTimeManager(EventManager& events, StageEvents& stage, engine::GlobalShaderValues* globals,
                        LowerWorldQuery inLowerWorld = {});
    DayNightTimeManager(const DayNightTimeManager&) = delete;
    DayNightTimeManager& operator=(const DayNightTimeManager&) = delete;

    /// Read by the random-tick worker too.
    std::int64_t Now() const { return _now.load(std::memory_order_relaxed); }
    DayNightInterval State() const { return _state; }
    float StateProgress() const { return _stateProgress; }
    float SkyLightLevel() const { return _skyLightLevel.load(std::memory_order_relaxed); }
    float SkyLightLevelNormalized() const { return SkyLightLevel() / MaxSkyLightLevel; }
    /// Night and dawn: outside 225..12224.
    bool IsNight() const { return CheckNight(Now()); }
    std::int64_t TimeToSunset() const {
        const std::int64_t now = Now();
        return now <= Sunset ? Sunset - now : DayLength + Sunset - now;
    }

    engine::Event<float> DawnInProgress;
    engine::Event<float> DuskInProgress;
    engine::Event<> DayHasStarted;
    engine::Event<> NightHasStarted;
    engine::Event<float> SkyLightLevelChanged;

    static DayNightInterval GetDayNightInterval(std::int64_t time);
    /// The time itself, not reduced to a day, lies outside 225..12224.
    static bool CheckNight(std::int64_t time) { return time < Sunrise || time >= Sunset; }
    /// Ticks from start forward to end over the day.
    static std::int64_t IntervalLength(std::int64_t start, std::int64_t end) {
        return end >= start ? end - start : end + DayLength - start;
    }
    /// start <= value < end, over the wrap when start > end.
    static bool IsInInterval(std::int64_t value, std::int64_t start, std::int64_t end) {
        return start <= end ? (value >= start && value < end) : (value >= start || value < end);
    }

    /// The tick handler; public so that a test can drive the clock tick by tick.
    void OnTick(std::int64_t tick);

  private:
    void Start();
    void SetSkyLightLevel(float value, bool lowerWorld);

    StageEvents& _stage;
    engine::GlobalShaderValues* _globals;
    LowerWorldQuery _inLowerWorld;
    std::atomic<std::int64_t> _now{0};
    DayNightInterval _state = DayNightInterval::Day;
    float _stateProgress = 0;
    std::atomic<float> _skyLightLevel{0};
    bool _nightStarted = false;
    bool _dayStarted = false;
    bool _wasInLowerWorld = false;
    bool _started = false;
    engine::Connection _playerRegistered;
    engine::Connection _tick;
    engine::Connection _lightMultiplier;
    EventManager& _events;
};

}  // namespace vm
