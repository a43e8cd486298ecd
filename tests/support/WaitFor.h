#pragma once

#include <chrono>
#include <thread>

namespace vm::test {

/// Polls until the condition holds; false only if it never does within a generous safety limit,
/// which a passing test never reaches.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace vm::test
