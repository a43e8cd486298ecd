#pragma once

#include <time.h>

#include <chrono>
#include <fstream>

namespace vm::test {

/// The processor time the calling thread has used: what its work cost, whatever else the machine ran
/// meanwhile.
inline std::chrono::nanoseconds ThreadProcessorTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

/// How long the calling thread has been ready to run and waited for a core, as the system counts it;
/// zero where it does not. Taken from a stretch of wall time, it leaves what the thread itself spent
/// (working, or blocked on a lock or a sleep): a busy machine lengthens the wall time, not that.
inline std::chrono::nanoseconds ThreadWaitedForCore() {
    std::ifstream stat("/proc/thread-self/schedstat");
    long long running = 0, waiting = 0;
    if (!(stat >> running >> waiting)) return {};
    return std::chrono::nanoseconds(waiting);
}

}  // namespace vm::test
