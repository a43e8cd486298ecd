/*
 * Records SIGINT and SIGTERM in one atomic flag, which the program polls and clears through
 * TakeQuitSignal.
 */
#include "engine/platform/QuitSignals.h"

#include <atomic>
#include <csignal>

namespace engine {
namespace {

std::atomic<bool> gQuitSignal{false};
// A signal handler may only touch atomics that are lock-free.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnQuitSignal(int) {
    gQuitSignal.store(true);
}

}  // namespace

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool TakeQuitSignal() {
    // Reads and clears in one step; signals arriving between two calls count as one.
    return gQuitSignal.exchange(false);
}

}  // namespace engine
