#pragma once

#include <functional>

namespace vm {

/// What gameplay calls for each action a host must hear of. In single player every call does
/// nothing, except that leaving runs its callback at once. One per game, made when a world is
/// chosen and dropped when it is left; immutable; main thread.
class NetworkTransport {
  public:
    explicit NetworkTransport(bool isMultiplayer) : _isMultiplayer(isMultiplayer) {}

    /// The flag the whole game reads to know whether the game being played is multiplayer.
    bool IsMultiplayer() const { return _isMultiplayer; }

    /// Leaves the host; `onComplete` runs once the connection is closed (at once when there is none).
    void SendPlayerDisconnected(const std::function<void()>& onComplete) const;

  private:
    bool _isMultiplayer;
};

}  // namespace vm
