#pragma once

#include "core/stage/UpdateList.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace vm {

/// The relay through which the game's services get the frame, the end of the frame and the game's
/// own tick, 20 a second: a routine counts the frames' time in TickInterval steps, keeping the
/// overshoot, and a frame longer than a tick runs the ticks it owes, at most four, so the world keeps
/// its pace while the drawing is slow. On a joined client every tenth tick is compared with the host's. Lives
/// on the "StageEvents" object of the world scene, made by game registration; main thread, except that any
/// thread may subscribe and read Time.
class StageEvents final : public engine::Component {
  public:
    static constexpr std::int64_t TickCorrectionTreshold = 200;
    static constexpr std::int64_t TickCorrectionTresholdAbsolute = 1000;

    /// The current tick number.
    std::int64_t Time() const { return _time.load(); }
    void SetTime(std::int64_t time) { _time = time; }
    /// Seconds between two ticks; 0.05 from the start.
    float TickInterval() const { return _tickInterval; }
    void SetTickInterval(float seconds) { _tickInterval = seconds; }
    bool Paused() const { return _paused; }
    void Pause(bool pause) { _paused = pause; }
    /// Adds to Time, resumes ticking and returns the new Time (sleeping skips the night this way).
    std::int64_t AddTime(std::int64_t timeSpan);
    /// The engine's time at the start of this frame, in seconds.
    double StageTime() const { return _stageTime; }

    /// Called every frame unless paused.
    [[nodiscard]] engine::Connection OnUpdate(std::function<void()> callback) {
        return _updates.Subscribe(std::move(callback));
    }
    engine::Event<> OnLateUpdate;
    engine::Event<> OnDestroying;
    engine::Event<> OnStopEvents;
    /// The new tick number; a failing handler is logged and skips the rest of that tick's handlers.
    engine::Event<std::int64_t> OnTick;

    /// Detaches every subscriber at once (leaving the world). The clock itself keeps running.
    void StopEvents();

    /// The joined client's correction: the host's tick when they differ by 1000 or more, or by 200
    /// or more unless one lies in the day and the other in the night; else the own tick. A host
    /// tick of 0 or less means none has arrived.
    static std::int64_t CorrectTick(std::int64_t time, std::int64_t hostTick);
    std::size_t UpdateCount() const { return _updates.Count(); }

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnEndOfFrame() override;
    void OnDestroy() override;

  private:
    void OnServicesInjected();
    engine::Routine TickLoop();
    void Tick();

    std::atomic<std::int64_t> _time{0};
    float _tickInterval = 0.05f;
    bool _paused = false;
    double _stageTime = 0;
    UpdateList _updates;
    engine::Connection _injected;
};

}  // namespace vm
