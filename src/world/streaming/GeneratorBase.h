#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/math/Chunk2i.h"
#include "core/math/Direction.h"
#include "core/math/Vector2i.h"
#include "core/threading/Priority.h"
#include "world/ChunkWindow.h"
#include "world/World.h"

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

    int SideSize() const { return (WorldSize - 1) / 2; }
    /// Blocks from the player's column to the window's edge.
    int BorderSize() const { return SideSize() * 16 + 16; }
    ChunkWindow Window() const { return {CurrentPosChunk, BorderSize()}; }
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
class GeneratorBase {
  public:
    /// The maps of a generated column. Flat and editor worlds use heights of 6 everywhere.
    using MapSource = std::function<GeneratedMaps(const Chunk2i& pos)>;

    GeneratorBase(World& world, ThreadProcessor& threads);
    virtual ~GeneratorBase();
    GeneratorBase(const GeneratorBase&) = delete;
    GeneratorBase& operator=(const GeneratorBase&) = delete;

    virtual void Init();
    /// The world map is ready: every player's window is requested from now on.
    virtual void OnWorldPreGenerationFinished(const std::vector<StreamingView>& players);
    /// A player entered the world.
    void OnPlayerRegistered(const StreamingView& player);

    virtual void Build(const StreamingView& player) { BuildWorld(player); }
    /// Requests every column of the player's window, x outer, z inner, from the south-west corner.
    virtual void BuildWorld(const StreamingView& player);
    /// The window after the render distance changed: loads what is missing and, when the window shrank,
    /// removes what lies outside it.
    virtual void RebuildWorld(const StreamingView& player, bool increase);
    /// Requests the column line at x = xX around zZ.
    virtual void BuildZ(const StreamingView& player, int xX, int zZ);
    /// Requests the row at z = zZ around xX.
    virtual void BuildX(const StreamingView& player, int zZ, int xX);
    /// Requests the columns of an oval around `newChunkPos` turned to the player's heading, half as wide
    /// across it as along it, that are not loaded yet.
    virtual void BuildOval(const StreamingView& player, const Vector3i& newChunkPos);
    /// Removes the line `BufSize` + 1 lines behind the new trailing edge, widened by `BufSize` each side.
    virtual void DestroyZ(const StreamingView& player, int xX, int zZ, Direction dir);
    virtual void DestroyX(const StreamingView& player, int zZ, int xX, Direction dir);
    /// Queues the removal of one column.
    virtual void Destroy(const StreamingView& player, const Vector2i& chunkPos);
    /// Queues a load of a column from bytes the host sent.
    void AddChunkToQueue(const StreamingView& player, const Chunk2i& chunkPos,
                         std::vector<uint8_t> chunkData);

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
};

/// A host: one window per player. Removing a column that another player's window holds is left to the
/// player registry.
class GeneratorServer : public GeneratorBase {
  public:
    using GeneratorBase::GeneratorBase;
};

/// A joined client: columns arrive only from the host, through `AddChunkToQueue`.
class GeneratorClientRemote : public GeneratorBase {
  public:
    using GeneratorBase::GeneratorBase;
    void Build(const StreamingView&) override {}
    void BuildWorld(const StreamingView&) override {}
    void RebuildWorld(const StreamingView&, bool) override {}
    void BuildZ(const StreamingView&, int, int) override {}
    void BuildX(const StreamingView&, int, int) override {}
    void BuildOval(const StreamingView&, const Vector3i&) override {}
};

}  // namespace vm
