#pragma once

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vm {

/// The failure of a `TimedLock` to get its lock in time.
class LockTimeoutException : public std::runtime_error {
  public:
    LockTimeoutException() : std::runtime_error("Timeout waiting for lock") {}
};

/// A scoped lock with a timeout, for any shared object guarded by a timed mutex: the guard returned
/// holds the lock until it goes out of scope; a lock not got in time throws `LockTimeoutException`.
class TimedLock {
  public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    template <class TimedMutex>
    [[nodiscard]] static std::unique_lock<TimedMutex> Lock(
        TimedMutex& o, std::chrono::milliseconds timeout = kDefaultTimeout) {
        // Tries and naps rather than waiting inside the library's timed lock, whose clock-based wait
        // the thread checker cannot see: every lock it takes must be one it watches.
        std::unique_lock<TimedMutex> guard(o, std::defer_lock);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!guard.try_lock()) {
            if (std::chrono::steady_clock::now() >= deadline) throw LockTimeoutException();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return guard;
    }
};

}  // namespace vm
