#pragma once

namespace engine {

/// Turns SIGINT and SIGTERM into a quit request that the frame loop picks up, so that the terminal
/// and the service manager stop the game through its saving exit.
void InstallQuitSignals();
/// True once for each signal received since the last call. Any thread.
bool TakeQuitSignal();

}  // namespace engine
