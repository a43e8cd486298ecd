/*
 * Each tick becomes a time within the day, a phase and a sky light level. The first player
 * registration runs Start, which subscribes OnTick to the stage. Dawn and dusk publish their
 * progress and a blended level on every tick, while day and night publish once on entry, guarded
 * by two flags. SetSkyLightLevel is the single place where a level is stored, sent to the shader
 * and raised as an event.
 */
#include "environment/DayNightTimeManager.h"

#include "core/events/EventManager.h"
#include "core/stage/StageEvents.h"
#include "engine/render/RenderScene.h"

#include <algorithm>

namespace vm {

DayNightTimeManager::DayNightTimeManager(EventManager& events, StageEvents& stage,
                                         engine::GlobalShaderValues* globals, LowerWorldQuery inLowerWorld)
    : _stage(stage), _globals(globals), _inLowerWorld(std::move(inLowerWorld)), _events(events) {
    _playerRegistered = events.PlayerRegistered.Subscribe([this](const std::shared_ptr<IPlayer>&) {
        if (!_started) Start();
    });
}

void DayNightTimeManager::Start() {
    _started = true;
    _nightStarted = false;
    _dayStarted = false;
    _tick = _stage.OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); });
    // Day and night announce themselves only on entry, so a changed multiplier raises the current
    // one's event again. Dawn and dusk need no repeat because they raise on every tick.
    _lightMultiplier = _events.LightMultiplierChanged.Subscribe([this] {
        if (_state == DayNightInterval::Night) NightHasStarted.Raise();
        if (_state == DayNightInterval::Day) DayHasStarted.Raise();
    });
    // Later registrations (players joining a host) no longer reach the clock. Disconnecting here,
    // inside the delivery, is allowed: the hub's lock is re-entrant.
    _playerRegistered.Disconnect();
}

DayNightInterval DayNightTimeManager::GetDayNightInterval(std::int64_t time) {
    return DayCycle::IntervalAt(time);
}

void DayNightTimeManager::OnTick(std::int64_t tick) {
    const std::int64_t d = tick % DayLength;
    _now.store(d, std::memory_order_relaxed);
    const bool lowerWorld = _inLowerWorld ? _inLowerWorld() : false;
    // Clearing both flags makes a steady day or night publish its level again on this very tick,
    // since the level depends on the world the player is in.
    if (lowerWorld != _wasInLowerWorld) {
        _nightStarted = false;
        _dayStarted = false;
    }
    if (d >= DawnBegin || d < DawnEnd) {
        _state = DayNightInterval::Dawn;
        // Dawn spans the day's wrap: after it the count goes on from 225, so d = 0 gives 225 / 450
        // = 0.5 and a level of 3 + 12 * 0.5 = 9.
        float progress = d >= DawnBegin ? static_cast<float>(d - DawnBegin) / 450.0f
                                        : static_cast<float>(d + 225) / 450.0f;
        _stateProgress = progress;
        DawnInProgress.Raise(progress);
        SetSkyLightLevel(NightSkyLightLevel + (DaySkyLightLevel - NightSkyLightLevel) * progress, lowerWorld);
    } else if (d >= DuskBegin && d < DuskEnd) {
        _state = DayNightInterval::Dusk;
        float progress = static_cast<float>(d - DuskBegin) / 450.0f;
        _stateProgress = progress;
        DuskInProgress.Raise(progress);
        SetSkyLightLevel(DaySkyLightLevel + (NightSkyLightLevel - DaySkyLightLevel) * progress, lowerWorld);
    } else if (d >= DuskEnd) {
        _state = DayNightInterval::Night;
        if (!_nightStarted) {
            // The level is set before the event is raised, so listeners that read SkyLightLevel
            // see the night value.
            SetSkyLightLevel(NightSkyLightLevel, lowerWorld);
            NightHasStarted.Raise();
            _nightStarted = true;
            _dayStarted = false;
        }
    } else {
        _state = DayNightInterval::Day;
        if (!_dayStarted) {
            SetSkyLightLevel(DaySkyLightLevel, lowerWorld);
            DayHasStarted.Raise();
            _dayStarted = true;
            _nightStarted = false;
        }
    }
    _wasInLowerWorld = lowerWorld;
}

void DayNightTimeManager::SetSkyLightLevel(float value, bool lowerWorld) {
    float level = lowerWorld ? MaxSkyLightLevel : std::clamp(value, MinSkyLightLevel, MaxSkyLightLevel);
    _skyLightLevel.store(level, std::memory_order_relaxed);
    // The shader gets a share of the maximum, the event the raw level: 9 goes out as 0.6 and as 9.
    if (_globals) _globals->SetFloat("_GlobalSkyLight", level / MaxSkyLightLevel);
    SkyLightLevelChanged.Raise(level);
}

}  // namespace vm
