#include "core/stage/StageEvents.h"

#include "core/log/Diagnostics.h"
#include "core/services/Analytics.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "core/types/DayCycle.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <cmath>

namespace vm {

std::int64_t StageEvents::AddTime(std::int64_t timeSpan) {
    _time += timeSpan;
    _paused = false;
    return _time;
}

void StageEvents::OnStart() {
    _tickInterval = 0.05f;
    if (auto* services = ServiceLocator::Instance()) {
        // Registration has raised the event by now, so this runs at once.
        _injected = services->ServiceLocatorInjectedGame.Subscribe([this] { OnServicesInjected(); });
    }
}

void StageEvents::OnServicesInjected() {
    // A host's tick is replicated by the network layer, which spawns it once it runs; single player
    // gets a local one.
    NetworkRole().TickRelayStarted(GetStage());
    StartRoutine(TickLoop());
}

engine::Routine StageEvents::TickLoop() {
    // The ticks keep to the frames' time: a frame longer than a tick runs every tick it owes, so the
    // world keeps its pace while the drawing is slow. A pause owes nothing, and a stall longer than a
    // few ticks is not made up in one burst.
    constexpr int kMostTicksAFrame = 4;
    constexpr double kTolerance = 1e-6;
    double owed = 0;
    for (;;) {
        co_await engine::NextFrame{};
        if (_paused) {
            owed = 0;
            continue;
        }
        if (_tickInterval <= 0) {  // no interval: one tick every frame
            owed = 0;
            Tick();
            continue;
        }
        owed += GetStage().Time().delta;
        for (int ticks = 0; ticks < kMostTicksAFrame && owed + kTolerance >= _tickInterval; ++ticks) {
            owed -= _tickInterval;
            Tick();
        }
        if (owed >= _tickInterval) owed = std::fmod(owed, _tickInterval);
    }
}

std::int64_t StageEvents::CorrectTick(std::int64_t time, std::int64_t hostTick) {
    const std::int64_t host = hostTick > 0 ? hostTick : time;
    const float difference = std::fabs(static_cast<float>(time - host));
    if (difference >= static_cast<float>(TickCorrectionTresholdAbsolute)) return host;
    if (difference >= static_cast<float>(TickCorrectionTreshold)) {
        auto own = DayCycle::IntervalAt(time);
        auto theirs = DayCycle::IntervalAt(host);
        bool dayAgainstNight = (own == DayNightInterval::Day && theirs == DayNightInterval::Night) ||
                               (own == DayNightInterval::Night && theirs == DayNightInterval::Day);
        return dayAgainstNight ? time : host;
    }
    return time;
}

void StageEvents::Tick() {
    const INetworkRole& network = NetworkRole();
    std::int64_t time = _time;
    if (time % 10 == 0 && network.IsJoinedClient()) {
        if (const auto host = network.HostTick()) time = CorrectTick(time, *host);
    }
    _time = ++time;
    ReportGameTick(time);
    try {
        OnTick.Raise(time);
    } catch (...) {
        auto error = std::current_exception();
        engine::LogError("tick {} failed: {}: {}\n{}", time, Diagnostics::ShortTypeName(error),
                         Diagnostics::Message(error), Diagnostics::CurrentStack());
    }
}

void StageEvents::OnFrame() {
    _stageTime = GetStage().Time().time;
    if (_paused) return;
    _updates.Run();
}

void StageEvents::OnEndOfFrame() {
    if (!_paused) OnLateUpdate.Raise();
}

void StageEvents::OnDestroy() {
    OnDestroying.Raise();
}

void StageEvents::StopEvents() {
    OnStopEvents.Raise();
    OnStopEvents.Clear();
    _updates.Clear();
    OnLateUpdate.Clear();
    OnDestroying.Clear();
    OnTick.Clear();
}

}  // namespace vm
