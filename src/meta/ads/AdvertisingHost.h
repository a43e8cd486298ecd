#pragma once

#include <functional>

namespace vm {

/// What an ad network's wrapper needs of the game: a way onto the main thread for the network's
/// reports, a timer on the engine's time, and the screen's height. The advertising controller
/// gives it.
struct AdvertisingHost {
    /// Any thread: runs the work on the main thread within the next frame.
    std::function<void(std::function<void()>)> post;
    /// Main thread: runs the work on the main thread after that many seconds of engine time.
    std::function<void(double seconds, std::function<void()>)> schedule;
    /// Main thread: the screen's height in pixels.
    std::function<int()> screenHeight;
};

/// The wait before a failed advert load is tried again: 2 s, then twice as long after each failure,
/// at most 5 minutes; a load that succeeds starts it again from 2 s.
class LoadRetryDelay {
  public:
    static constexpr double kFirst = 2.0;
    static constexpr double kLongest = 300.0;
    double Next() {
        const double wait = _next;
        _next = _next * 2 > kLongest ? kLongest : _next * 2;
        return wait;
    }
    void Reset() { _next = kFirst; }

  private:
    double _next = kFirst;
};

}  // namespace vm
