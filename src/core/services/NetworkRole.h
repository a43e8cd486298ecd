#pragma once

#include <cstdint>
#include <optional>

namespace engine {
class Stage;
}

namespace vm {

/// What the folders below the network code ask of it: this process's role in the game and the host's
/// tick. The network service locator answers for the process. Main thread, except that workers may
/// read the role flags.
class INetworkRole {
  public:
    /// This process hosts the game. Not about whether a game is multiplayer.
    virtual bool IsServer() const = 0;
    /// The game being played is multiplayer.
    virtual bool IsMultiplayer() const = 0;
    /// The host's tick as the replicated tick of the game holds it; none while that object is absent.
    virtual std::optional<std::int64_t> HostTick() const = 0;
    /// The tick relay of a world scene has started its ticks on `stage`; a single-player game then
    /// gets its local replicated tick.
    virtual void TickRelayStarted(engine::Stage& stage) = 0;

  protected:
    ~INetworkRole() = default;
};

/// The process's network role, made on first use; it lives as long as the process.
INetworkRole& NetworkRole();

}  // namespace vm
