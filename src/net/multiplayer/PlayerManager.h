#pragma once

#include "core/math/Vector2i.h"
#include "engine/base/Event.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class IPlayer;
class INetworkBehaviour;

/// One player taking part in the game this process runs.
struct NetPlayer {
    /// The player's network id: the identity's public key when bridged to the backend, else the
    /// local-network user id. Compared as plain strings.
    std::string Id;
    /// The player's networked behaviour; none for the single-player local player.
    INetworkBehaviour* NetworkPlayer = nullptr;
    std::shared_ptr<IPlayer> Player;
    bool IsConnected = false;
};

/// The one list of the game's players, in registration order: the local player alone in single
/// player, one record per connected player on a host, the own and every seen player on a client.
/// Owned by the network service locator for the whole process. Changed on the main thread only;
/// other threads read it through a snapshot.
class PlayerManager {
  public:
    engine::Event<const NetPlayer&> OnPlayerAdded;
    engine::Event<const NetPlayer&> OnPlayerRemoved;

    /// The live list; main thread only.
    const std::vector<NetPlayer>& GetNetPlayers() const { return _players; }
    /// A copy of the list as it stands, for readers on other threads (the chunk sender).
    std::vector<NetPlayer> Snapshot() const;
    std::vector<std::shared_ptr<IPlayer>> GetPlayers() const;
    /// Empties the list without raising events.
    void ClearPlayers();

    /// The empty id names the local player: the first record in single player, the record whose
    /// networked player is local in multiplayer. Otherwise the first record with that id.
    std::shared_ptr<IPlayer> GetPlayer(const std::string& id) const;
    const NetPlayer* GetNetPlayer(const std::string& id) const;

    /// Adds the record, or updates the stored one with the same id in its place; raises OnPlayerAdded
    /// with the record passed in either way.
    void AddPlayer(const NetPlayer& record);
    /// Removes the first record with that id, if any, and raises OnPlayerRemoved with it.
    void RemovePlayer(const std::string& id);

    /// Whether a chunk position lies in the square window of a player centred on `center` with the
    /// player's world size (its view distance in chunks): both within ((size - 1) / 2) x 16 blocks
    /// and on the centre's 16-block grid.
    static bool IsInWindow(Vector2i center, int worldSize, Vector2i chunkPos);

  private:
    std::vector<NetPlayer> _players;
    mutable std::mutex _snapshotMutex;  // held by changes and snapshots
};

}  // namespace vm
