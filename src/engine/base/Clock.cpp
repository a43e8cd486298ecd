/*
 * Measures seconds since construction on the steady clock, which changes to the system's date and
 * time do not move.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <thread>

namespace engine {
namespace {
std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

RealClock::RealClock() : _startNanoseconds(SteadyNanoseconds()) {}

double RealClock::Now() const {
    // Subtracting as integers first keeps nanosecond precision that a double would lose on a large
    // count.
    return static_cast<double>(SteadyNanoseconds() - _startNanoseconds) * 1e-9;
}

void RealClock::WaitUntil(double time) {
    const double wait = time - Now();
    // A deadline already passed returns at once.
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace engine
