#pragma once

#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "core/records/NetRecords.h"
#include "engine/base/Event.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vm {

class Chunk;
class StageEvents;
class TileEntityManager;
class World;
struct BlockData;
struct NetBuildResult;

/// The journal of changed cells of a multiplayer game, per chunk, each cell stamped with the host's
/// clock. On the host every change of the world is journalled and, every fifth game tick, the whole
/// journal goes to every client as one batch. On a client only the player's own digs are journalled,
/// as predictions: a received cell is applied unless the player dug that cell more recently, and a
/// prediction is forgotten five seconds of host time after it was made. One per world scene of a
/// multiplayer game; main thread, except that writing an entry and draining take the journal's lock.
class WorldChangeManager {
  public:
    /// A prediction protects its cell this long, in 100 ns units of the host clock.
    static constexpr std::int64_t kPredictionLifetime = 50'000'000;
    /// Cells for a column the client does not hold yet wait this long for it, in host clock units.
    static constexpr std::int64_t kPendingLifetime = 100'000'000;

    struct PositionOrder {
        bool operator()(const Vector3i& a, const Vector3i& b) const {
            return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        }
        bool operator()(const Vector2i& a, const Vector2i& b) const {
            return std::tie(a.x, a.z) < std::tie(b.x, b.z);
        }
    };
    using CellMap = std::map<Vector3i, NetBlockData, PositionOrder>;
    /// The host clock as the server tick object tells it; none while there is no such object.
    using TimestampSource = std::function<std::optional<std::int64_t>()>;
    /// Hands a drained batch to the network: the id of the player that carries it, none when nobody could.
    using BatchSender = std::function<std::optional<std::string>(const NetWorldChanges&)>;
    /// A batch whose carrier leaves this soon after it was handed over may never have gone out.
    static constexpr std::chrono::milliseconds kCarrierGrace{1000};

    /// `isHost` decides the role; `tiles` may be none (tile entities are then left alone).
    WorldChangeManager(World& world, bool isHost, TimestampSource timestamp, BatchSender send,
                       TileEntityManager* tiles = nullptr);
    ~WorldChangeManager();
    WorldChangeManager(const WorldChangeManager&) = delete;
    WorldChangeManager& operator=(const WorldChangeManager&) = delete;

    /// The game's services are in place: subscribes to the game tick and, on the host, to the world's
    /// cell changes.
    void OnServiceLocatorInjected(StageEvents& stage);
    /// The game's services go: ends exactly those subscriptions.
    void OnServiceLocatorEjected();

    /// Sets the journal entry of a cell, whatever the stamps of the old and the new entry.
    void ProcessSingleBlock(const Vector2i& chunkOrigin, const Vector3i& inChunk, const NetBlockData& record);
    /// Host: a refused build puts the host's cell back on every client with the next batch.
    void RejectedBuild(const NetBuildResult& result);
    /// The local player dug a cell: on a client the prediction that protects it.
    void TraceDig(const NetDigData& dig);
    /// Journals a build's cell with the current stamp.
    void TraceBuild(const NetBuildData& build, const NetBuildResult& result);
    /// The journalled stamp of a cell, or -1 when it has none.
    std::int64_t GetTick(const Vector2i& chunkOrigin, const Vector3i& inChunk) const;
    /// Whether a change of id from `oldId` to `newId` replaces the cell's tile entity: not for the same
    /// id, nor between a cold and a burning furnace.
    static bool CheckItemId(ItemId oldId, ItemId newId);

    /// Client: applies a batch from the host. A batch whose lists do not pair up is dropped whole; a
    /// column whose origin is off the 16-block grid, or whose lists differ in length, is dropped, and
    /// so is a cell outside its column. Cells of a column not held yet wait for it (a little while).
    void UpdateWorld(const NetWorldChanges& batch);

    /// Host, each game tick: on every fifth, sends the journal if it holds anything.
    void OnTick(std::int64_t tick);
    /// Host: takes the whole journal as one batch and empties it.
    NetWorldChanges CollectChanges();
    /// Host: a player left. When it carried the last batch a moment ago, and no batch followed, the
    /// same batch goes again through another player.
    void OnPlayerRemoved(const std::string& playerId);
    /// Client, each game tick: on every hundredth, forgets predictions older than five seconds.
    void ClearChanges(std::int64_t tick);
    /// Client, each game tick: applies waiting cells whose column has arrived.
    void ApplyPending();
    /// Host: the world changed these cells (world positions, old and new cells, index by index).
    void OnBlockChanged(Chunk& chunk, const std::vector<Vector3i>& positions,
                        const std::vector<BlockData>& oldCells, const std::vector<BlockData>& newCells);
    /// Writes one log text with a line per cell of the batch.
    void PrintWorldChanges(const NetWorldChanges& batch) const;

    /// The journalled chunks (tests and diagnostics).
    std::size_t ChunkCount() const;
    std::size_t PendingCount() const { return _pending.size(); }
    bool IsHost() const { return _isHost; }

  private:
    struct PendingCell {
        Vector2i Origin;
        Vector3i InChunk;
        NetBlockData Record;
        std::int64_t ReceivedAt = 0;
    };
    /// Writes the collected cells of one column, swaps tile entities and announces the change.
    void ApplyToChunk(Chunk& chunk, const Vector2i& origin, const std::vector<Vector3i>& positions,
                      const std::vector<NetBlockData>& records);
    std::optional<std::int64_t> Now() const { return _timestamp ? _timestamp() : std::nullopt; }

    World& _world;
    bool _isHost;
    TimestampSource _timestamp;
    BatchSender _send;
    TileEntityManager* _tiles;
    mutable std::mutex _lock;
    std::map<Vector2i, CellMap, PositionOrder> _changes;
    std::vector<PendingCell> _pending;
    std::optional<NetWorldChanges> _lastBatch;
    std::string _lastCarrier;
    std::chrono::steady_clock::time_point _lastSent{};
    std::vector<engine::Connection> _hooks;
};

}  // namespace vm
