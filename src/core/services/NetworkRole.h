#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Stage;
}

namespace vm {

class IPlayer;

/// What the folders below the network code ask of it: this process's role in the game and the host's
/// tick. The network service locator answers for the process. Main thread, except that workers may
/// read the role flags.
class INetworkRole {
  public:
    /// This process hosts the game. Not about whether a game is multiplayer.
    virtual bool IsServer() const = 0;
    /// The game being played is multiplayer.
    virtual bool IsMultiplayer() const = 0;
    /// The network root's online-service flag: the game's control traffic goes through the online
    /// service, not a local world service. False without a root.
    virtual bool IsOrlo() const = 0;
    /// A device joined to a host's multiplayer game: multiplayer, and not the host.
    bool IsJoinedClient() const { return IsMultiplayer() && !IsServer(); }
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

/// The players of the game being played as the network code's player registry holds them (on a host
/// the joined ones too; in single player the one of this device, once it is listed). Main thread.
std::vector<std::shared_ptr<IPlayer>> GamePlayers();
/// The player of `id` in that registry, or none; the empty id names the player of this device.
std::shared_ptr<IPlayer> FindGamePlayer(const std::string& id);
/// The id that the player of this device goes by in a game with others.
std::string OwnNetworkPlayerId();
/// Asks the host, through the networked object of the player of `id`, whether that player lies in a
/// bed; nothing where the registry holds no such object.
void AskHostForBed(const std::string& id);

}  // namespace vm
