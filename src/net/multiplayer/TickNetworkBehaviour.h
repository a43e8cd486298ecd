#pragma once

#include "engine/base/Event.h"
#include "net/rpc/OrvikNetworkSpawnableObject.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>

namespace vm {

/// The game's tick as the host sees it: the host's tick number and clock, which a joined client's
/// clock and the world-change journal follow. The host spawns it when its world starts ticking and
/// every joined client gets a replica through two sync variables; in single player it is a plain
/// local object that nothing advances. One per game; registered with the network service locator
/// while it lives. Tick and Timestamp are whole 64-bit atomics: written on the main thread (host)
/// or where sync records are applied (client), read anywhere.
class TickNetworkBehaviour final : public rpc::OrvikNetworkSpawnableObject {
  public:
    static constexpr std::string_view kTypeName = "VMark.Multiplayer.Orvik.TickNetworkBehaviour";
    std::string_view TypeName() const override { return kTypeName; }

    std::int64_t Tick() const { return _tick.load(); }
    void SetTick(std::int64_t tick) { _tick = tick; }
    /// The host's UTC time in 100 ns units since 1 January of the year 1: read live on the host's
    /// copy, the last value received on a client's.
    std::int64_t Timestamp() const;
    /// Ignored on the host's copy.
    void SetTimestamp(std::int64_t timestamp);

    /// The current UTC time in 100 ns units since 1 January of the year 1.
    static std::int64_t UtcTicksNow();

  protected:
    std::span<const rpc::OrvikSyncVarAttribute> SyncVars() const override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    void OnServiceLocatorInjected();
    /// Host: the game's tick advanced.
    void OnTick(std::int64_t tick) { _tick = tick; }

    std::atomic<std::int64_t> _tick{0};
    std::atomic<std::int64_t> _timestamp{0};
    engine::Connection _injected;
    engine::Connection _onTick;
    engine::Connection _worldGone;
};

}  // namespace vm
