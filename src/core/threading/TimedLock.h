#pragma once

#include <chrono>
#include <mutex>
#include <stdexcept>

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
        std::unique_lock<TimedMutex> guard(o, std::defer_lock);
        if (!guard.try_lock_for(timeout)) throw LockTimeoutException();
        return guard;
    }
};

}  // namespace vm
