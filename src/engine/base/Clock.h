#pragma once

#include <cstdint>

namespace engine {

/// The source of time for the frame loop, in seconds since an arbitrary start. Main thread.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
    /// Blocks until Now() reaches `time`; a clock of its own making jumps there instead.
    virtual void WaitUntil(double time) = 0;
};

/// Wall-clock time from the monotonic system clock.
class RealClock final : public Clock {
  public:
    RealClock();
    double Now() const override;
    void WaitUntil(double time) override;

  private:
    std::int64_t _startNanoseconds;
};

/// Time that moves only when told: a paced frame loop jumps to each deadline at once, so a test plays
/// ten minutes of 30 frames a second in a moment, with exactly the frame times of a real device.
class ManualClock final : public Clock {
  public:
    double Now() const override { return _now; }
    void WaitUntil(double time) override {
        if (time > _now) _now = time;
    }
    void Advance(double seconds) { _now += seconds; }

  private:
    double _now = 0;
};

/// What the frame loop knows about the current frame.
struct FrameTime {
    std::uint64_t frame = 0;  // 1 for the first frame
    float delta = 0;          // seconds since the previous frame, capped
    double time = 0;          // seconds since the loop started
};

}  // namespace engine
