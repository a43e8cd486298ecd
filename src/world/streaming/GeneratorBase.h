#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/math/Chunk2i.h"
#include "core/math/Direction.h"
#include "core/math/Vector2i.h"
#include "core/threading/Priority.h"
#include "world/ChunkWindow.h"
#include "world/World.h"
#include "world/streaming/IGenerator.h"

namespace vm {

class ThreadProcessor;

/// What the streamer needs of a player: the column it stands in, its render distance (the side of its
/// square window, odd, 3 to 13) and the world it is in. The player model hands it over on every call.
struct StreamingView {
    Vector2i CurrentPosChunk;
    int WorldSize = 7;
    DimensionType Dimension = DimensionType::Upper;
    /// The player's heading about the vertical axis, in radians.
    float Heading = 0;
    /// The player's network id; empty for the single-player player.
    std::string PlayerId;

    int SideSize() const { return (WorldSize - 1) / 2; }
    /// Blocks from the player's column to the window's edge.
    int BorderSize() const { return SideSize() * 16 + 16; }
    ChunkWindow Window() const { return {CurrentPosChunk, BorderSize(), PlayerId}; }
    /// Whether a column origin lies in the window: on the centre's 16-block grid, at most SideSize()
    /// columns away on each axis.
    bool Holds(const Vector2i& chunkPos) const {
        const int dx = chunkPos.x - CurrentPosChunk.x, dz = chunkPos.z - CurrentPosChunk.z;
        const int s = 16 * SideSize();
        return dx % 16 == 0 && dz % 16 == 0 && dx >= -s && dx <= s && dz >= -s && dz <= s;
    }
};

/// One build request: load the column (from `Data`, or from storage) or generate it from the maps.
struct ChunkData {
    ChunkWindow Window;
    Chunk2i WorldPos;
    GeneratedMaps Maps;
    std::optional<std::vector<uint8_t>> Data;
    bool Saved = false;
};

/// The chunk streamer: it decides which columns must be loaded around each player, turns each into a
/// build request and feeds the world at most one creation and one removal per tick, both run on the "hi"
/// worker; a removal of a column that is not loaded takes no tick. The role variants below differ in what
/// they keep and request.
///
/// One per game, created by the service registry. `OnTick` and the window operations run on the main
/// thread; requests are computed on the workers and the two queues are guarded each by its own lock.
class GeneratorBase : public IGenerator {
  public:
    /// The maps of a generated column. Flat and editor worlds use heights of 6 everywhere.
    using MapSource = std::function<GeneratedMaps(const Chunk2i& pos)>;

    GeneratorBase(World& world, ThreadProcessor& threads);
    ~GeneratorBase() override;
    GeneratorBase(const GeneratorBase&) = delete;
    GeneratorBase& operator=(const GeneratorBase&) = delete;

    void Init() override;
    /// The world map is ready: every player's window is requested from now on.
    virtual void OnWorldPreGenerationFinished(const std::vector<StreamingView>& players);
    /// A player entered the world.
    void OnPlayerRegistered(const StreamingView& player);

    virtual void Build(const StreamingView& player) { BuildWorld(player); }
    /// Requests every column of the player's window, x outer, z inner, from the south-west corner.
    void BuildWorld(const StreamingView& player) override;
    /// The window after the render distance changed: loads what is missing and, when the window shrank,
    /// removes what lies outside it.
    void RebuildWorld(const StreamingView& player, bool increase) override;
    /// Requests the column line at x = xX around zZ.
    void BuildZ(const StreamingView& player, int xX, int zZ) override;
    /// Requests the row at z = zZ around xX.
    void BuildX(const StreamingView& player, int zZ, int xX) override;
    /// Requests the columns of an oval around `newChunkPos` turned to the player's heading, half as wide
    /// across it as along it, that are not loaded yet.
    void BuildOval(const StreamingView& player, const Vector3i& newChunkPos) override;
    /// Removes the line `BufSize` + 1 lines behind the new trailing edge, widened by `BufSize` each side.
    void DestroyZ(const StreamingView& player, int xX, int zZ, Direction dir) override;
    void DestroyX(const StreamingView& player, int zZ, int xX, Direction dir) override;
    /// Queues the removal of one column.
    void Destroy(const StreamingView& player, const Vector2i& chunkPos) override;
    /// Queues a load of a column from bytes the host sent.
    void AddChunkToQueue(const StreamingView& player, const Chunk2i& chunkPos,
                         std::vector<uint8_t> chunkData) override;

    /// The player model's chunk tracking: one removal and one request per axis that changed, x first.
    void OnPlayerChunkChanged(const StreamingView& player, const Vector2i& oldPos);

    /// Every tick on the main thread: starts at most one removal of a loaded column and one creation.
    void OnTick(int64_t tick);

    /// Reads a stored column into a fresh chunk (from the request's bytes when it has them); false when
    /// it could not.
    using ChunkLoader = std::function<bool(Chunk& chunk, const ChunkData& request)>;
    /// Whether a column is stored.
    using StoredQuery = std::function<bool(const Chunk2i& pos)>;

    /// Replaces the maps of the world's generation (for tools and tests); without either every column is
    /// flat.
    void SetMapSource(MapSource source) { _mapSource = std::move(source); }
    /// The chunk store; without one nothing is stored and every column is generated.
    void SetChunkStore(StoredQuery isChunkSaved, ChunkLoader load) {
        _isChunkSaved = std::move(isChunkSaved);
        _load = std::move(load);
    }
    int BufSize() const { return _bufSize; }
    /// The maps a column generated now would be made from. Any thread.
    GeneratedMaps MapsFor(const Chunk2i& pos) const { return MapsOf(pos); }
    size_t PendingBuilds() const;
    size_t PendingRemovals() const;

  protected:
    /// The player's position before its window is built: kept as it is, since the player is placed on
    /// its spawn column before the world streams.
    void FixPlayerPosition(const StreamingView& /*player*/) {}
    /// Whether the next build may start now, and the window to judge it by when not the request's own.
    virtual bool WindowForBuilds(std::optional<ChunkWindow>& /*window*/) const { return true; }
    void RequestColumn(const StreamingView& player, int x, int z, Priority priority);
    void CreateChunkData(const StreamingView& player, int x, int z, bool saved);
    GeneratedMaps MapsOf(const Chunk2i& pos) const;

    World& _world;
    ThreadProcessor& _threads;
    int _bufSize = 0;
    bool _isWorldPreGenerationFinished = false;
    MapSource _mapSource;
    StoredQuery _isChunkSaved;
    ChunkLoader _load;
    // Cleared on the main thread when the generator goes; its queued jobs read it on the workers.
    std::shared_ptr<std::atomic<bool>> _alive = std::make_shared<std::atomic<bool>>(true);

    mutable std::mutex _buildLock;
    std::deque<ChunkData> _buildDatas;
    mutable std::mutex _deleteLock;
    std::deque<Vector2i> _deleteDatas;
};

/// Single player: two lines behind the window stay loaded, so walking to and fro over a border reloads
/// nothing.
class GeneratorClientLocal : public GeneratorBase {
  public:
    using GeneratorBase::GeneratorBase;
    void Init() override;
    void Build(const StreamingView& player) override {
        FixPlayerPosition(player);
        GeneratorBase::Build(player);
    }
};

/// A host: one window per player, for any number of players, none included. It follows the players
/// itself: once a tick it is handed every player's window as it stands, builds the window of a player
/// new to it, requests the new edge line and removes the one left behind as a player steps to the next
/// column, rebuilds a window whose view distance changed or that jumped, and lets go of the columns of a
/// player who left. A column goes only when no player's window holds it, while the player who left it
/// is told to drop it at once. Main thread, like the base.
class GeneratorServer : public GeneratorBase {
  public:
    using GeneratorBase::GeneratorBase;

    /// Tells one player's device (by network id) to drop a column.
    using DropNotice = std::function<void(const std::string& playerId, const Vector2i& chunkPos)>;
    void SetDropNotice(DropNotice notice) { _dropNotice = std::move(notice); }

    /// Every tick, before `OnTick`: the windows of the players as they stand now, each with its player's
    /// id. Nothing is followed before the world map is in; from then on the first call builds every window.
    void FollowPlayers(const std::vector<StreamingView>& players);
    /// The windows as last followed, one per player, in the order they were handed over.
    std::vector<StreamingView> FollowedWindows() const;

    /// Queues the removal only when no followed window holds the column; tells the player's device to
    /// drop it in any case.
    void Destroy(const StreamingView& player, const Vector2i& chunkPos) override;

  private:
    /// A window that jumped, or whose view distance changed: the columns it now holds that are not
    /// loaded are requested, loaded ones it did not hold before are sent, and the ones it left go.
    void Rebuild(const StreamingView& old, const StreamingView& now);
    /// Sends a loaded column to one player, storing it first when it changed, on the "hi" worker.
    void SendLoaded(const Chunk2i& pos, const std::string& playerId);
    bool HeldByAnyone(const Vector2i& chunkPos) const;

    DropNotice _dropNotice;
    std::map<std::string, StreamingView> _followed;  // by player id
    std::vector<std::string> _order;                 // the ids in the order they were handed over
};

/// A joined client: columns arrive only from the host, through `AddChunkToQueue`, and are built one a
/// tick, each judged by the own player's window as it stands when it is built. Until the own player is
/// in the world the columns wait; a column the host drops while it waits is not built.
class GeneratorClientRemote : public GeneratorBase {
  public:
    using GeneratorBase::GeneratorBase;
    /// The own player's window now; none while the player is not in the world yet. Main thread.
    using ViewSource = std::function<std::optional<StreamingView>()>;
    void SetViewSource(ViewSource source) { _viewSource = std::move(source); }

    void Build(const StreamingView&) override {}
    void BuildWorld(const StreamingView&) override {}
    void RebuildWorld(const StreamingView&, bool) override {}
    void BuildZ(const StreamingView&, int, int) override {}
    void BuildX(const StreamingView&, int, int) override {}
    void BuildOval(const StreamingView&, const Vector3i&) override {}
    void Destroy(const StreamingView& player, const Vector2i& chunkPos) override;

  protected:
    bool WindowForBuilds(std::optional<ChunkWindow>& window) const override;

  private:
    ViewSource _viewSource;
};

}  // namespace vm
