#pragma once

#include "core/math/Vector2i.h"
#include "engine/base/Event.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class Chunk;
class IPlayer;
class World;
class INetworkBehaviour;
struct JavaPlayer;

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

/// Where one player's window of columns stands, as the host's chunk streaming last moved it.
struct ChunkInterest {
    std::string Id;
    /// The origin of the column the window is centred on.
    Vector2i CurrentPosChunk;
    /// The player's view distance in chunks: the window's side.
    int WorldSize = 5;
    /// The origin of the column the player entered on the tick the window was published for. The host
    /// publishes its windows once they have followed the players, so it is their centre as well.
    Vector2i NewChunkPos;

    bool Holds(Vector2i chunkPos) const;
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
    /// Removes the record that is that very object, if it is still listed, and raises OnPlayerRemoved.
    void RemovePlayer(const NetPlayer* record);
    /// On a host: the first record with no id yet ("" or "0") takes the owner's public key. Raises nothing.
    void SetOwner(const JavaPlayer& owner);
    /// The chunks around a player as the host's chunk streaming last placed its window: a square of
    /// 2 x (world size / 2) + 1 columns on a side, x outer and z inner, none where a chunk is not
    /// loaded; empty for a player with no window. Main thread.
    std::vector<Chunk*> GetPlayerChunks(const std::string& id, const World& world) const;

    /// Whether a chunk position lies in the square window of a player centred on `center` with the
    /// player's world size (its view distance in chunks): both within ((size - 1) / 2) x 16 blocks
    /// and on the centre's 16-block grid.
    static bool IsInWindow(Vector2i center, int worldSize, Vector2i chunkPos);

    // Chunk interest. The windows are published on the main thread by the host's chunk streaming as the
    // players move; the chunk sender reads them on the workers, so every read takes the whole published
    // list at once and never sees one half changed.
    /// Replaces the published windows. Main thread.
    void PublishChunkInterest(std::vector<ChunkInterest> windows);
    /// The published windows as one snapshot. Any thread.
    std::shared_ptr<const std::vector<ChunkInterest>> ChunkInterestSnapshot() const;
    /// The players whose window holds the column (its world is not looked at), in registration order.
    /// Any thread.
    std::vector<ChunkInterest> GetPlayersByChunkPos(Vector2i chunkPos) const;
    /// As `GetPlayersByChunkPos`, with each window centred on the player's new column. Any thread.
    std::vector<ChunkInterest> GetPlayersByChunkPos2(Vector2i chunkPos) const;
    /// Whether a window other than that of `ignoreId` reaches the column: within its half side on both
    /// axes, whether or not on its grid. Logs each window it weighs. Nothing in the game asks it; the
    /// host's streaming judges on the windows it follows. Any thread.
    bool IsChunkNeeded(Vector2i chunkPos, const std::string& ignoreId) const;

  private:
    std::vector<NetPlayer> _players;
    mutable std::mutex _snapshotMutex;  // held by changes and snapshots
    mutable std::mutex _interestLock;
    std::shared_ptr<const std::vector<ChunkInterest>> _interest =
        std::make_shared<const std::vector<ChunkInterest>>();  // under _interestLock
};

}  // namespace vm
