#pragma once

#include <chrono>
#include <thread>

namespace vm::test {

/// Polls until the condition holds; false only if it never does within a generous safety limit,
/// which a passing test never reaches. `pace` is the pause between two looks: a condition that reads
/// a file or drives frames itself looks less often, so that a busy machine's cores go to the game.
/// The limit is the only time a test states: what it waits on is always a state.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20),
             std::chrono::microseconds pace = std::chrono::microseconds(200)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(pace);
    }
    return true;
}

}  // namespace vm::test
