#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"

#include <atomic>
#include <cstdint>

namespace vm {

/// The game's tick as the host sees it: the host's tick number and clock, which a joined client's
/// clock and the world-change journal follow. In single player it is a plain local object that
/// nothing advances. One per game, on a scene object of the world scene; registered with the network
/// service locator while it lives. Tick and Timestamp are whole 64-bit atomics: written on the main
/// thread (host) or the receive thread (client), read anywhere.
class TickNetworkBehaviour final : public engine::Component {
  public:
    /// `isServer`: this copy belongs to the host, whose clock is read live.
    explicit TickNetworkBehaviour(bool isServer = false) : _isServer(isServer) {}

    std::int64_t Tick() const { return _tick.load(); }
    void SetTick(std::int64_t tick) { _tick = tick; }
    /// The host's UTC time in 100 ns units since 1 January of the year 1; on a client the last
    /// value received.
    std::int64_t Timestamp() const;
    /// Ignored on the host copy.
    void SetTimestamp(std::int64_t timestamp);
    bool IsServer() const { return _isServer; }

    /// The current UTC time in 100 ns units since 1 January of the year 1.
    static std::int64_t UtcTicksNow();

  protected:
    void OnStart() override;
    void OnDestroy() override;

  private:
    bool _isServer;
    std::atomic<std::int64_t> _tick{0};
    std::atomic<std::int64_t> _timestamp{0};
    engine::Connection _injected;
    engine::Connection _onTick;
};

}  // namespace vm
