#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "blocks/BlockData.h"
#include "core/math/Chunk2i.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"

#include <glm/vec3.hpp>
#include "world/ChunkMap.h"
#include "world/ChunkWindow.h"
#include "world/IWorld.h"

namespace engine {
class RenderScene;
}

namespace vm::gen {
class Biome;
class WorldGeneration;
}  // namespace vm::gen

namespace vm {

class Chunk;
class ChunkletGO;
class IPoolManager;
class PoolManager;
class EventManager;
class ILiquidFlow;
class IRandomTicks;
class IWorldSimulation;
class MeshBuilder;
class ThreadProcessor;
class WorldObjects;

/// The changed cells of one chunk: parallel lists in the order the cells were added.
struct UpdatedBlocks {
    std::vector<Vector3i> WorldPositions;
    std::vector<BlockData> OldBlocks;
    std::vector<BlockData> NewBlocks;
};

/// A batch of changed cells over several chunks, in the order the columns were first touched. A batch
/// made empty is not a success; the first recorded cell makes one that is.
struct EvolvedBlocks {
    bool Success = false;
    std::vector<Chunk*> Chunks;
    std::map<std::pair<int, int>, UpdatedBlocks> Blocks;  // by column origin (x, z)

    UpdatedBlocks* Find(const Chunk& chunk);
};

/// The maps a generated column is made from, each indexed [x][z] over its 16 x 16 columns.
struct GeneratedMaps {
    using Map = std::array<std::array<int, 16>, 16>;
    Map HeightMap{};
    std::optional<Map> HeightMapReverse;
    Map Temperature{};
    Map Humidity{};
};

/// What a host's world needs of its chunk store to hand columns to the players. A column goes out as it
/// lies in the store, so a column is stored before it is sent. Any thread (the "hi" worker).
struct HostChunkStore {
    /// Whether the column is kept in the store.
    std::function<bool(const Chunk2i&)> isSaved;
    /// Writes the column now, on the calling thread; false when the write failed.
    std::function<bool(Chunk&)> save;
    /// Sends the stored column to one player by network id, or with an empty id to every player whose
    /// window holds it. Returns at once: the file is read behind the calling task.
    std::function<void(const Chunk2i&, const std::string&)> send;
};

/// The loaded columns of the world being played: the dictionary of live chunks, the chunk objects
/// themselves (pooled, freed only with the world), cell reads by world position, chunk creation and
/// removal, batches of changed cells and the world's events. It answers `IWorld` for the game's rules.
///
/// One per world scene; it outlives every thread that touches chunks. `GetChunk` and `GetBlock` may be
/// called from any thread and take no lock. Creation and removal run on the "hi" worker under the
/// dictionary lock, which is taken before any chunk's own lock and before the native lock, never after.
/// The events are raised on the main thread only: the raising operations queue them there.
class World final : public IWorld {
  public:
    using CellsChanged = engine::Event<Chunk&, const std::vector<Vector3i>&, const std::vector<BlockData>&,
                                       const std::vector<BlockData>&>;

    explicit World(ThreadProcessor& threads, EventManager* events = nullptr);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World() override;

    /// What the world's start hands to the game's services above it, set by the registry before `Init`.
    /// `showLoading` puts up the loading screen of the world being built; `washedAway` settles the tile
    /// entity and the drops of a cell of a loaded column that water washed away (main thread);
    /// `updateChangedScores` sends the changed leaderboard scores.
    struct Services {
        std::function<void()> showLoading;
        std::function<void(const Vector3i&, const BlockData&, bool drop)> washedAway;
        std::function<void()> updateChangedScores;
        /// Whether the world was ever played in creative mode: such a world sends no scores.
        std::function<bool()> wasCreative;
    };
    void SetServices(Services services) { _services = std::move(services); }
    /// Shows the first loading screen and follows the washed-away cells. Main thread, once.
    void Init() override;
    /// A non-solid cell that water, fire or dried farmland removed: in a loaded column its tile entity
    /// and drops are settled on the main thread as if it had been dug.
    void OnNonSolidBlockDestroyedByWater(const Vector3i& worldPos, const BlockData& oldBlock, bool drop);

    // Events, raised on the main thread.
    CellsChanged BlockChanged;
    CellsChanged LiquidBlockChanged;
    engine::Event<Chunk&, Vector3i> BuildSign;
    engine::Event<Chunk&> OnChunkRenderer;
    engine::Event<> StartWorldBuilded;

    engine::Connection AddOnChunkRenderer(ChunkHandler handler) override {
        return OnChunkRenderer.Subscribe(std::move(handler));
    }
    void RemoveOnChunkRenderer(engine::Connection& connection) override { connection.Disconnect(); }
    engine::Connection AddStartWorldBuilded(std::function<void()> handler) override {
        return StartWorldBuilded.Subscribe(std::move(handler));
    }
    void RemoveStartWorldBuilded(engine::Connection& connection) override { connection.Disconnect(); }
    engine::Connection AddBuildSign(SignHandler handler) override {
        return BuildSign.Subscribe(std::move(handler));
    }
    void RemoveBuildSign(engine::Connection& connection) override { connection.Disconnect(); }
    engine::Connection AddBlockChanged(CellsHandler handler) override {
        return BlockChanged.Subscribe(std::move(handler));
    }
    void RemoveBlockChanged(engine::Connection& connection) override { connection.Disconnect(); }
    engine::Connection AddLiquidBlockChanged(CellsHandler handler) override {
        return LiquidBlockChanged.Subscribe(std::move(handler));
    }
    void RemoveLiquidBlockChanged(engine::Connection& connection) override { connection.Disconnect(); }

    /// Heard for each cell holding a mushroom whose block light a recomputation changed, on the light's
    /// thread while the light lock is held: a handler only hands the cell on.
    using MushroomLitHandler = std::function<void(Chunk&, const Vector3i&)>;
    void SetMushroomLitHandler(MushroomLitHandler handler);
    void RaiseMushroomLit(Chunk& chunk, const Vector3i& inChunkPos) const;

    /// The live chunk of the column holding (x, z), in blocks; null when it is not loaded.
    Chunk* GetChunk(int x, int z) const override { return _chunks.Find(x & ~15, z & ~15); }
    Chunk* GetChunk(const Vector2i& pos) const override { return GetChunk(pos.x, pos.z); }
    /// A copy of the live chunks.
    std::vector<Chunk*> GetAllChunks() const override;

    /// The cell at a world position; the solid void cell outside y 0..127 or in a column not loaded.
    BlockData GetBlock(const Vector3i& worldPos) const override;
    /// The cell a hit recorded among a body's surrounding blocks.
    BlockData GetBlock(const AABBRaycastResult& hit) const override;
    /// The block id of the hit cell; air for a hit without a face.
    ItemId GetBlockId(const AABBRaycastResult& hit) const override;

    /// Spawn protection of a multiplayer game: nobody may change the upper world's 13 x 13 columns
    /// around the world's spawn, which `spawn` reads when asked. Without a source (single player)
    /// nothing is protected. Main thread.
    void SetProtectedSpawn(std::function<Vector3i()> spawn) { _protectedSpawn = std::move(spawn); }
    /// Whether the cell may be changed: false inside the protected spawn area of the upper world.
    bool CanChangeBlock(const Vector3i& worldPos) const override;

    /// In a game of several players: whether some player's body (its feet or head cell) stands in a
    /// cell. Without it, as in single player, no body is in the way. Main thread.
    void SetPlayerBodies(std::function<bool(const Vector3i&)> occupied) {
        _playerBodies = std::move(occupied);
    }
    /// Whether a player's body stands in the cell, so that nothing may be built there.
    bool IsDummyPlayerPosition(const Vector3i& worldPos) const override;

    /// Whether a body may stand in the cell: true in a column not loaded.
    bool IsPositionCorrect(const Vector3i& pos) const override;
    /// Moves a position up out of solid cells: true when it was free already; otherwise `correctedPos` is the
    /// first free cell above (y 128 when there is none) and the answer false.
    bool CorrectPosition(const Vector3i& pos, Vector3i& correctedPos) const override;

    /// The cell a ray hit at `point` on a face with normal `normal`: a coordinate lying on a cell boundary
    /// moves half the normal into the cell hit, or with `adjacent` into the cell in front of the face, then
    /// each rounds to the nearest integer, halves to even.
    static Vector3i GetWorldBlockPos(const glm::vec3& point, const glm::vec3& normal, bool adjacent);
    /// The cell the ray hit itself.
    static Vector3i GetBlockPos(const glm::vec3& point, const glm::vec3& normal) {
        return GetWorldBlockPos(point, normal, false);
    }
    Vector3i GetWorldBlockPos(const AABBRaycastResult& hit, bool adjacent) const override;
    Vector3i GetBlockPos(const AABBRaycastResult& hit) const override { return GetWorldBlockPos(hit, false); }

    /// The chunklet visibility masks of the worldSize x worldSize columns centred on `centre`, in the layout
    /// of `ChunkletVisibilityFilter`; a column not loaded is open.
    void GatherVisibilityMasks(const Vector2i& centre, int worldSize, std::vector<int32_t>& masks) const;

    /// Creates a column from generated maps; nothing when it is loaded already. "hi" worker.
    void CreateChunk(const ChunkWindow& window, const Chunk2i& pos, const GeneratedMaps& maps) override;
    /// Creates a column by loading it: `load` fills a fresh chunk and answers whether it could. The chunk
    /// joins the world only when it did. A column loaded already answers false: on a host it is sent to
    /// the window's player (stored first when it changed or was never stored); on a joined client the
    /// column the host sent again replaces the one held; elsewhere nothing changes.
    bool CreateChunk(const ChunkWindow& window, const Chunk2i& pos,
                     const std::function<bool(Chunk&)>& load) override;
    /// Stores a populated column and sends it to one player, or with an empty id to every player whose
    /// window holds it. A host only; nothing for a column not yet populated (its population does this).
    /// "hi" worker.
    void StoreAndSend(Chunk& chunk, const std::string& playerId, bool storeFirst = true);
    /// Removes and disposes one column. "hi" worker.
    void DestroyChunk(const Vector2i& worldPos) override;
    /// Removes and disposes every column, then the chunks rendered from now on count towards a new
    /// `StartWorldBuilded`: the world is built anew around the player (after a passage between the worlds
    /// or a respawn far off). Main thread.
    void DestroyAllChunk() override;

    /// The saves that the world's columns and whole save go through, set by the game; without them
    /// nothing is written. `chunk` writes one column now, on the calling thread, when it holds changes;
    /// `players` writes the record of every player of the game; `periodic` hands the saver a pass of the
    /// changed columns and the header (never two at once); `world` writes the header and every changed
    /// column behind the calling thread and then calls `done` on the main thread, showing the loading
    /// screen over the columns when asked.
    struct Saves {
        std::function<void(Chunk&)> chunk;
        std::function<void()> players;
        std::function<void(std::int64_t tick)> periodic;
        std::function<void(std::function<void()> done, bool showLoadingScreen)> world;
    };
    void SetSaves(Saves saves);
    /// Writes one column now, on the calling thread. Any thread.
    void SaveChunk(Chunk& chunk) const;
    /// Writes the record of every player of the game. Main thread.
    void SavePlayers() const;
    /// Lands falling blocks and, in single player, brings the flows to rest, then writes the players and
    /// hands the rest of the save over. Main thread.
    void SaveWorld(std::function<void()> onComplete, bool showLoadingScreen) override;

    // Changed-cell batches.
    static void AddUpdatedBlock(std::optional<EvolvedBlocks>& result, Chunk& chunk, const Vector3i& worldPos,
                                const BlockData& oldBlock, const BlockData& newBlock);
    /// One `BlockChanged` per chunk of the batch, raised by the world the chunk belongs to; the cells
    /// were written already.
    static void RaiseUpdatedBlockEvents(const std::optional<EvolvedBlocks>& updated);
    /// Writes a batch into its chunks with light and meshes, announcing each chunk when asked.
    void UpdateBlockWithRender(const std::optional<EvolvedBlocks>& origin, bool raiseEvent);

    void RiseOnBlockChanged(Chunk& chunk, std::vector<Vector3i> positions, std::vector<BlockData> oldCells,
                            std::vector<BlockData> newCells) override;
    void RiseOnLiquidBlockChanged(Chunk& chunk, std::vector<Vector3i> positions,
                                  std::vector<BlockData> oldCells, std::vector<BlockData> newCells) override;
    void RiseOnSignBuilt(Chunk& chunk, const Vector3i& inChunkPos) override;

    /// True once enough chunks rendered since the world was started or emptied.
    bool WorldBuilded() const override { return _worldBuilded.load(std::memory_order_acquire); }
    /// The render distance R: the world counts as built after R x R rendered chunks.
    void SetRenderDistance(int renderDistance) { _renderDistance.store(renderDistance); }
    /// On a host the first rendered chunk counts the world as built.
    void SetIsHost(bool host) { _isHost.store(host); }
    /// On a host light runs on the "light" worker.
    bool IsHost() const { return _isHost.load(); }
    /// A joined client: its columns come only from the host.
    void SetIsRemote(bool remote) { _isRemote.store(remote); }
    bool IsRemote() const { return _isRemote.load(); }
    /// The host's chunk store, through which columns reach the players. Set once before any column streams.
    void SetHostChunkStore(HostChunkStore store);
    /// Main thread: a chunk reported all eight chunklets meshed.
    void OnChunkRendered(Chunk& chunk);
    /// What the world sets running once it counts as built; none makes nothing. It outlives the world.
    void SetSimulation(IWorldSimulation* simulation) { _simulation = simulation; }

    // Frame hooks, on the main thread.
    /// Every tick: keeps the game tick that spaces light refreshes; in single player and on a host it
    /// also hands the saver a periodic pass every `_tickToSave` ticks and sends the changed scores every
    /// 1200th tick of a world never played in creative mode. A joined client does neither.
    void OnTick(int64_t tick);
    /// Every frame: light refreshes of meshed chunklets.
    void OnUpdate();
    /// End of every frame: rebuilds of chunklets marked by deferred writes.
    void OnLateUpdate();
    int64_t GameTick() const { return _gameTick.load(std::memory_order_relaxed); }

    /// Asks the mesher for a chunklet's mesh.
    void RequestChunkletMesh(Chunk& chunk, int chunkletIndex, bool onlyLight);
    /// Asks the mesher for the meshes of all the column's chunklets, the top one first.
    void RequestChunkMesh(Chunk& chunk, bool onlyLight);
    /// The mesher that builds chunklet meshes; without one nothing is meshed. It must outlive the world's
    /// use of it (the application owns both).
    void SetMeshBuilder(MeshBuilder* builder) { _meshBuilder.store(builder); }

    // Drawing, main thread only. Without a scene (a server that draws nothing) mesh results are counted
    // but not drawn. The chunklet renderers come from the game's pools when given (they build theirs
    // for this scene), else from a pool of the world's own.
    void SetRenderer(engine::RenderScene* scene, const WorldObjects* materials,
                     IPoolManager* pools = nullptr);
    bool DrawsChunklets() const { return _scene != nullptr && _materials != nullptr; }
    engine::RenderScene* Scene() const { return _scene; }
    const WorldObjects& Materials() const { return *_materials; }
    /// A renderer from the pool, held by the world until it is put back; none when nothing is drawn.
    ChunkletGO* TakeChunkletGO();
    void PutChunkletGO(ChunkletGO* go);
    size_t ChunkletGOsInUse() const { return _chunkletGOs.size(); }

    /// Runs an action on the main thread, unless the world is gone by then.
    void QueueOnMainThread(std::function<void()> action);

    /// The terrain of the world being played: the maps of new columns and their population. Without it new
    /// columns are flat and stay unpopulated. It must outlive the world's use of it.
    void SetGeneration(gen::WorldGeneration* generation) { _generation.store(generation); }
    gen::WorldGeneration* Generation() const { return _generation.load(); }
    /// The population job of a biome pair, one object per pair for the world's life (none without a
    /// generator, or for ids the generator does not know).
    const gen::Biome* GetBiome(int biomeId, int subBiomeId) const override;

    ThreadProcessor& Threads() const { return _threads; }
    EventManager* Events() const { return _events; }

    // The chunk pool. Chunk objects are never freed before the world.
    /// Takes a chunk object from the pool, initialised as an empty column at `pos`, not yet registered.
    Chunk& TakeChunk(const Chunk2i& pos);
    /// Returns a chunk object that was never registered, or whose disposal has finished.
    void ReturnChunk(Chunk& chunk);
    /// Makes a filled chunk live. False (and the chunk stays out) when the column is loaded already.
    bool Register(Chunk& chunk);
    /// Removes a chunk from the dictionary (its disposal follows).
    void Unregister(Chunk& chunk);
    size_t ChunkObjectCount() const;

    /// The lock held while columns are created or removed.
    std::recursive_mutex& DictionaryLock() const { return _dictionaryLock; }

  private:
    void RaiseCellsChanged(CellsChanged& event, Chunk& chunk, std::vector<Vector3i> positions,
                           std::vector<BlockData> oldCells, std::vector<BlockData> newCells);

    ThreadProcessor& _threads;
    EventManager* _events;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // queued tasks check it
    mutable std::mutex _mushroomLitLock;
    MushroomLitHandler _mushroomLit;

    mutable std::recursive_mutex _dictionaryLock;
    ChunkMap _chunks;
    // The live chunks, under a lock of their own so that a frame never waits for a column being loaded.
    mutable std::mutex _liveLock;
    std::vector<Chunk*> _live;

    mutable std::mutex _poolLock;
    std::vector<std::shared_ptr<Chunk>> _chunkObjects;  // shared with the mesher's jobs
    std::vector<Chunk*> _freeChunks;

    std::atomic<bool> _worldBuilded{false};
    std::atomic<int> _renderDistance{7};
    std::atomic<bool> _isHost{false};
    IWorldSimulation* _simulation = nullptr;
    // The flows of the present build (single player and a host), made by the simulation, which owns them.
    ILiquidFlow* _waterFlowController = nullptr;
    ILiquidFlow* _lavaFlowController = nullptr;
    IRandomTicks* _evolutionManager = nullptr;
    Services _services;                        // main thread
    engine::Connection _washedAwayConnection;  // while the world lives
    std::atomic<bool> _isRemote{false};
    std::function<Vector3i()> _protectedSpawn;           // main thread
    std::function<bool(const Vector3i&)> _playerBodies;  // main thread
    mutable std::mutex _hostStoreLock;
    std::shared_ptr<const HostChunkStore> _hostStore;  // under _hostStoreLock
    std::shared_ptr<const HostChunkStore> HostStore() const;
    std::shared_ptr<const Saves> _saves;  // under _hostStoreLock
    std::shared_ptr<const Saves> CurrentSaves() const;
    /// Counts the tick; at `_tickToSave` hands the saver a periodic pass.
    void CheckToSave(int64_t tick);
    float _tickToSave = 200;    // ten seconds of play
    float _currentTick = 0;     // ticks since the last periodic save; main thread
    int _startWorldChunks = 0;  // main thread
    std::atomic<int64_t> _gameTick{0};

    std::atomic<MeshBuilder*> _meshBuilder{nullptr};
    std::atomic<gen::WorldGeneration*> _generation{nullptr};
    engine::RenderScene* _scene = nullptr;
    const WorldObjects* _materials = nullptr;
    IPoolManager* _pools = nullptr;          // where chunklet renderers come from
    std::unique_ptr<PoolManager> _ownPools;  // when the game gave none
    std::map<const ChunkletGO*, std::unique_ptr<ChunkletGO>> _chunkletGOs;  // in use by chunklets
};

}  // namespace vm
