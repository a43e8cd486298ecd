#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "core/math/Chunk2i.h"
#include "core/math/Vector3i.h"
#include "core/pool/PageArray.h"
#include "world/ChunkCell.h"
#include "world/ChunkWindow.h"
#include "world/Chunklet.h"
#include "world/IChunk.h"
#include "world/light/LightData.h"
#include "world/light/LightProcessor5.h"

namespace vm::gen {
class Biome;
}

namespace vm {

class ChunkletNeighbourhood;
class RectBoundaries;
struct Recti;
class DropableItem;
class Entity;
class RandomManager;
class IChunkletMeshSource;
class World;
struct ChunkletMeshResult;
struct GeneratedMaps;

/// One column of the world: 16 x 128 x 16 cells at a column origin, its height maps, biome ids, eight
/// chunklets, light store and links to its eight horizontal neighbours.
///
/// Chunk objects are pooled and never freed while the world lives, so a pointer to one stays valid memory
/// on every thread (a pooled one gives its cell and light pages back to the system and reads as zeros);
/// whether it still holds the same column is told by `Generation`, which changes each time the object is
/// initialised for a position. Anything that keeps a chunk across a task compares it.
///
/// Threads: cells, heights, biome ids, light bytes, links and flags are atomics and may be read and written
/// by any thread without a lock (the mesher and the saver copy what they need first). Frame handlers
/// (`OnUpdate`, `OnLateUpdate`, `OnChunkletRendered`, `OnTick`) run on the main thread only.
class Chunk final : public IChunk, public std::enable_shared_from_this<Chunk> {
  public:
    static constexpr int CHUNKLET_COUNT = 8;
    static constexpr int SIZE_X_BITS = 4;
    static constexpr int SIZE_Z_BITS = 4;
    static constexpr int SIZE_Y_BITS = 7;
    static constexpr int SIZE_XZ_BITS = 8;
    static constexpr int SIZE_X = 16;
    static constexpr int SIZE_Z = 16;
    static constexpr int SIZE_Y = 128;
    static constexpr int BLOCKS_COUNT = 32768;
    static constexpr int COLUMNS_COUNT = 256;

    /// Neighbour links, in the order `GetNeighbors` visits them.
    enum class Link : uint8_t { Left, Right, Forward, Back, ForwardLeft, ForwardRight, BackLeft, BackRight };
    static constexpr int LINK_COUNT = 8;

    static constexpr int Index(int x, int y, int z) { return z + (x << 4) + (y << 8); }
    static constexpr int ColumnIndex(int x, int z) { return (x << 4) + z; }
    static constexpr bool IsInRange(int x, int y, int z) {
        return x >= 0 && x < SIZE_X && y >= 0 && y < SIZE_Y && z >= 0 && z < SIZE_Z;
    }
    static constexpr bool IsInRange(const Vector3i& p) { return IsInRange(p.x, p.y, p.z); }

    explicit Chunk(World& world);
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    ~Chunk() override;

    // Pool hooks.
    void OnGetFromPool();
    void OnPutToPool();
    void OnPoolInitialize() {}
    bool IsCached() const { return _isCached.load(std::memory_order_acquire); }
    void SetIsCached(bool value) { _isCached.store(value, std::memory_order_release); }
    bool IsDisposing() const { return _isDisposing.load(std::memory_order_acquire); }
    /// Changes each time the object is initialised for a column; a late result for an older one is dropped.
    uint32_t Generation() const { return _generation.load(std::memory_order_acquire); }

    /// Makes the object an empty column of air at a position (every trip through the pool).
    void Init(const Chunk2i& worldPos);

    /// A generated column: its heights and the climate maps population reads.
    void InitializeData(const GeneratedMaps& maps);

    Chunk2i WorldPos() const override;
    Vector2i Origin() const { return WorldPos().Pos; }
    World& GetWorld() const { return _world; }

    // Cells.
    BlockData GetBlock(int x, int y, int z) const;
    BlockData GetBlock(const Vector3i& p) const { return GetBlock(p.x, p.y, p.z); }
    uint64_t GetCellWord(int index) const { return _cells[index].load(std::memory_order_relaxed); }
    /// Every cell's kind id (`ChunkCell::KindId` of its word), by cell index: what light asks of a cell,
    /// one byte each, so that a scan over many cells reads an eighth of the memory the words take.
    const std::atomic<uint8_t>* KindIds() const { return &_kinds[0]; }
    /// The cell words in cell order, read in place by the native mesher.
    const std::atomic<uint64_t>* CellWords() const { return &_cells[0]; }
    BlockData GetBlockUnsafe(int index) const { return BlockData::FromWord(GetCellWord(index)); }
    /// The kind id of a cell (a blueprint ghost reads as air); `Void` outside the column.
    uint8_t GetKindId(int x, int y, int z) const;

    /// The single write. x and z must lie in 0..15 and y in 0..127: any other position is refused with an
    /// error line. `player` marks a change made during play: light, meshes and saving follow. Without it
    /// (generation, loading) only the cell and the height map change.
    void SetBlock(int x, int y, int z, const BlockData& cell, bool player, bool isReverse = false,
                  bool justDirtyFlag = false);
    void SetBlock(const Vector3i& p, const BlockData& cell, bool player, bool justDirtyFlag = false) {
        SetBlock(p.x, p.y, p.z, cell, player, false, justDirtyFlag);
    }
    /// A change made during play at an in-column position: light, meshes and saving follow.
    void SetBlockInPlay(const Vector3i& p, const BlockData& cell) { SetBlock(p, cell, true); }
    void SetBlock(int index, const BlockData& cell, bool player);
    /// The batch write of parallel lists of in-chunk positions and cells; a position outside the column is
    /// refused with an error line and the rest of the batch still applies.
    void SetBlock(const std::vector<Vector3i>& positions, const std::vector<BlockData>& cells, bool render);

    // Height maps and biomes.
    int GetHeight(int x, int z, bool isReverse = false) const;
    std::array<int, COLUMNS_COUNT> HeightMap() const override;
    void SetHeight(int x, int z, int height, bool isReverse);
    uint8_t GetBiome(int x, int z) const {
        return _biomes[ColumnIndex(x, z)].load(std::memory_order_relaxed);
    }
    /// The lower world is one biome throughout: there every column stores the hell biome, whatever id
    /// is given.
    void SetBiomes(int x, int z, uint8_t id) {
        const bool lower =
            _dimension.load(std::memory_order_relaxed) == static_cast<int32_t>(DimensionType::Nether);
        _biomes[ColumnIndex(x, z)].store(lower ? kHellBiomeId : id, std::memory_order_relaxed);
    }
    static constexpr uint8_t kHellBiomeId = 11;
    /// The population job the column was made with; a restored column has that of its commonest biome
    /// id with the default sub-biome. None while pooled.
    const gen::Biome* Biome() const override { return _biome.load(std::memory_order_acquire); }
    void SetBiome(const gen::Biome* biome) { _biome.store(biome, std::memory_order_release); }
    /// Picks the biome of a restored column from its biome ids (the commonest; the first met on a tie).
    void ChooseRestoredBiome();
    /// Fills the top height map from the cells (for generated or loaded chunks whose writes skipped it).
    void RecalculateHeightMap();

    // Light: every read sees the published copy except `GetRawLightData`, the working one.
    LightProcessor5& LightProcessor() { return *_lightProcessor; }
    const LightProcessor5& LightProcessor() const { return *_lightProcessor; }
    LightData GetLightData(int x, int y, int z) const;
    LightData GetRawLightData(int x, int y, int z) const;
    LightData GetLightDataUnsafe(int index) const { return LightData(_lightProcessor->Published(index)); }
    int GetBlockLight(int index) const { return _lightProcessor->Published(index) & 0x0F; }
    int GetSkyLight(int index) const { return _lightProcessor->Published(index) >> 4; }
    /// The published light byte's low half (block light) and high half in place (sky light << 4).
    int GetLowLight(int index) const { return _lightProcessor->Published(index) & 0x0F; }
    int GetHighLight(int index) const { return _lightProcessor->Published(index) & 0xF0; }
    void SetLight(int index, int skyLight, int blockLight);
    /// A whole column from storage in one pass: the cells and light bytes (block light in the low four
    /// bits) exactly as stored, both light copies, nothing recomputed: the loader sets the stored height
    /// map. Not a player's change. The caller holds the chunk's lock.
    void LoadStoredColumn(std::span<const uint64_t> cells, std::span<const uint8_t> light);

    // Neighbours.
    Chunk* GetLink(Link link) const { return _links[static_cast<int>(link)].load(std::memory_order_acquire); }
    Chunk* LeftNeighbor() const { return GetLink(Link::Left); }
    Chunk* RightNeighbor() const { return GetLink(Link::Right); }
    Chunk* ForwardNeighbor() const { return GetLink(Link::Forward); }
    Chunk* BackNeighbor() const { return GetLink(Link::Back); }
    Chunk* ForwardLeftNeighbor() const { return GetLink(Link::ForwardLeft); }
    Chunk* ForwardRightNeighbor() const { return GetLink(Link::ForwardRight); }
    Chunk* BackLeftNeighbor() const { return GetLink(Link::BackLeft); }
    Chunk* BackRightNeighbor() const { return GetLink(Link::BackRight); }
    /// A linked neighbour that is live: a pooled or disposed one counts as missing.
    Chunk* LiveLink(Link link) const;
    /// The chunk holding a world column, among this one and its links.
    Chunk* GetNeighbourChunk(const Vector2i& pos) const override;
    /// The existing links, in the order Left, Right, Forward, Back, ForwardLeft, ForwardRight, BackLeft,
    /// BackRight.
    std::vector<Chunk*> GetNeighbors() const;
    /// Looks every link up again in the world's dictionary.
    void RefreshLinks();
    /// Clears the links that point to the column of `chunk`.
    void NotifyOnDispose(const Chunk& chunk);

    // The population gate (all needed neighbours exist) and the mesh gate (they are populated too), for the
    // window of the player whose streaming caused the evaluation. Called on the "hi" worker.
    bool CheckNeighbors(const ChunkWindow& window);
    bool CheckInitedNeighbors(const ChunkWindow& window);
    void CheckNeighborsAndGenerateBiome(const ChunkWindow& window);
    void NotifyNeighborsBiome(const ChunkWindow& window);
    /// Requests the first full light and the meshes of all eight chunklets once the mesh gate opens.
    void CheckNeighborsAndUpdateMesh(const ChunkWindow& window);
    void NotifyNeighborsMesh(const ChunkWindow& window);

    /// Saves the chunk if it is populated, unlinks it, releases what it holds and returns it to the pool.
    /// The world calls it after removing the chunk from its dictionary, on the "hi" worker.
    void Dispose();
    /// Writes the column now, on the calling thread, through the world's chunk save when it is populated
    /// and holds changes, with the chunk's lock held, then calls `onComplete`. A joined client writes
    /// nothing: its host keeps the world. Its periodic saves come with the world's save passes.
    void SaveMe(const std::function<void()>& onComplete);
    /// Main thread, end of frame: rebuilds the chunklets that deferred writes marked.
    void OnLateUpdate();
    void RebuildDirtyChunklets(uint8_t mask);
    /// Main thread, every frame: turns pending light changes of meshed chunklets into mesh requests.
    void OnUpdate(int64_t gameTick);
    /// Main thread: a chunklet handled a mesh result (the handler of every chunklet's
    /// `ChunkletRendered`). Raises `ChunkletRendered`; the eighth since the chunk was taken into use
    /// reports the chunk rendered.
    void OnChunkletRendered(const Vector3i& worldPos);
    /// Raised with a chunklet's world position each time one of its mesh results has been handled;
    /// nothing in the game listens to it yet.
    engine::Event<Vector3i> ChunkletRendered;

    // What the mesher asks of the chunk (any thread, except `OnChunkletMeshed` on the main thread).
    bool IsLiveForMeshing() const { return !IsCached() && !IsDisposing(); }
    void ApplyPendingLight();
    /// Copies the chunklet's cells and published light and its neighbours' (a pooled neighbour reads as
    /// missing), and refreshes the chunklet's visibility mask.
    void CopyNeighbourhood(int chunkletIndex, ChunkletNeighbourhood& into);
    void OnChunkletMeshed(ChunkletMeshResult& result);
    /// What the mesher's jobs hold of the chunk.
    std::shared_ptr<IChunkletMeshSource> MeshSource();
    /// When a mesh of any of its chunklets was last asked for; the epoch until the first.
    std::chrono::system_clock::time_point MeshUpdatedTime() const {
        return std::chrono::system_clock::time_point(
            std::chrono::system_clock::duration(_meshUpdatedTime.load(std::memory_order_relaxed)));
    }
    void SetMeshUpdatedTime(int chunkletIndex, std::chrono::system_clock::time_point when);

    // Wander targets of creatures around the chunk. Positions are world positions; `random` is the shared
    // random source.
    /// A random column within maxDist (and at least minDist) of pos in this chunk or a loaded neighbour.
    bool GetNearRandomPosition(const Vector2i& pos, float maxDist, float minDist, Vector2i& newPos,
                               RandomManager& random) const override;
    /// A dry spot on the chunk's ground; false (pos still set above the ground) when it is under water.
    bool FindPositionWithoutWater(Vector3i& pos, RandomManager& random) const override;
    bool GetRandomWaterNearPosition(const Vector3i& pos, float maxDist, float minDist, Vector3i& newPos,
                                    RandomManager& random) const;
    /// The first cell above the column's highest collider.
    int GetBotWaterY(const Vector2i& pos) const;
    /// The highest water cell of the unbroken run above `GetBotWaterY`, or that y when there is none.
    int GetTopWaterY(const Vector2i& pos) const;
    /// Whether a column of this chunk is dry land by the terrain's map.
    bool Check(const Vector2i& pos) const override;
    /// The chunk's 16 x 16 columns.
    Recti GetBoundaries() const;
    /// The chunk's own rectangle, then those of its linked neighbours (in `GetNeighbors` order) made
    /// with the same biome object.
    std::vector<RectBoundaries> GetSameBiomeNeigborsRectBoundaries() const;

    // Chunklets.
    std::span<const Chunklet, CHUNKLET_COUNT> Chunklets() const override { return _chunklets; }
    Chunklet& GetChunklet(int index) { return _chunklets[index]; }
    const Chunklet& GetChunklet(int index) const { return _chunklets[index]; }
    Chunklet& ChunkletAtY(int y) { return _chunklets[y >> 4]; }

    // Population state.
    int Temperature(int x, int z) const { return TemperatureMap[x & 15][z & 15]; }
    int Humidity(int x, int z) const { return HumidityMap[x & 15][z & 15]; }
    bool IsBiomeInited() const { return _isBiomeInited.load(std::memory_order_acquire); }
    void SetIsBiomeInited(bool v) { _isBiomeInited.store(v, std::memory_order_release); }
    bool IsChunkInProcessing() const { return _isChunkInProcessing.load(std::memory_order_acquire); }
    void SetIsChunkInProcessing(bool v) { _isChunkInProcessing.store(v, std::memory_order_release); }
    int BiomeInitedCounter() const { return _biomeInitedCounter.load(std::memory_order_relaxed); }
    void SetBiomeInitedCounter(int v) { _biomeInitedCounter.store(v, std::memory_order_relaxed); }
    bool HasVillage() const { return _hasVillage.load(std::memory_order_relaxed) != 0; }
    void SetHasVillage(int v) { _hasVillage.store(v, std::memory_order_relaxed); }
    int WaterHeight() const { return _waterHeight.load(std::memory_order_relaxed); }
    void SetWaterHeight(int v) { _waterHeight.store(v, std::memory_order_relaxed); }
    bool RenderMeshInProgress() const { return _renderMeshInProgress.load(std::memory_order_acquire); }
    int RenderedCount() const { return _renderedCount.load(std::memory_order_acquire); }

    // Saving.
    bool IsChanged() const { return _isChanged.load(std::memory_order_acquire); }
    /// With `priority` the column must be saved; without, the change is of low priority, noted and
    /// left for a save that happens anyway.
    void MarkAsChanged(bool priority) override;
    /// Clears the change flags and says whether the column must be saved: a save takes them before
    /// copying the cells.
    bool TakeChanged() {
        _isChangedDeferred.store(false, std::memory_order_release);
        _isChangedDeferredCounter.store(0, std::memory_order_release);
        return _isChanged.exchange(false, std::memory_order_acq_rel);
    }
    /// The stored records of the column's entities (creatures, primed TNT), as the store keeps them: filled
    /// by a load and kept current by the entity registry, read by a save. Any thread.
    std::vector<std::vector<uint8_t>> EntityRecords() const;
    /// Replaces them; false when they were the same already.
    bool ReplaceEntityRecords(std::vector<std::vector<uint8_t>> records);

    /// The bodies standing in the column (creatures, primed TNT, blueprints), in the order they came, as a
    /// copy. Whoever adds or removes a body holds the column's entity lock; a column that leaves or is
    /// made anew starts empty.
    std::vector<Entity*> Entities() const;
    /// Lists a body that came into the column while the object still holds the column of `generation`;
    /// false (and not listed) when it holds another by now.
    bool AddEntity(Entity& entity, uint32_t generation);
    /// Takes a body off the list; false when it was not listed.
    bool RemoveEntity(const Entity& entity);
    std::mutex& EntitiesLock() const { return _entitiesLock; }

    /// The chunk object's own lock (re-entrant): held while it is saved or a whole-chunk mesh is set up.
    std::recursive_mutex& ObjectLock() { return _objectLock; }

    // Dropped items lying in the column, saved with it. The list is guarded by
    // `DropableItem::StateLock`; the items themselves belong to the main thread.
    /// Appends the item and marks the chunk changed.
    void AddItem(const std::shared_ptr<DropableItem>& item);
    /// Removes the item's first occurrence; false when it is not listed.
    bool RemoveItem(const DropableItem& item);
    bool HasItem(const DropableItem& item) const;
    /// A copy of the list.
    std::vector<std::shared_ptr<DropableItem>> ChunkItems() const;
    /// Calls `visit` for each item, in list order, holding the state lock: the saver reads the items'
    /// saved state this way while the main thread may be changing it.
    void VisitItems(const std::function<void(const DropableItem&)>& visit) const;
    /// The items a store held, read on a worker: listed now, handed to the drop manager on the main
    /// thread once (unless the column is gone by then).
    void RestoreItems(std::vector<std::shared_ptr<DropableItem>> items);

    /// Chunklets marked by deferred writes, taken and cleared at the end of the frame.
    uint8_t DirtySelfChunklets() const { return _dirtySelfChunklets.load(std::memory_order_relaxed); }
    uint32_t DirtySurroundChunklets() const {
        return _dirtySurroundChunklets.load(std::memory_order_relaxed);
    }

    /// The lock around every operation of the native support layer on chunks (light, population, water).
    static std::mutex& NativeGlobalLock();
    /// Process-wide count of cell writes; culling skips its pass while it is unchanged.
    static int WorldVersion() { return _worldVersion.load(std::memory_order_relaxed); }

  private:
    friend class World;

    void RecalcNewHeight(int x, int y, int z, uint8_t kindId);
    void RecalcNewHeightReverse(int x, int y, int z, uint8_t kindId);
    void BlockChanged(int x, int y, int z, const BlockData& old, bool justSetDirtyFlag);
    void SetLightDirty(int x, int y, int z, const BlockData& old);
    void RequestChunkletMesh(int chunkletIndex, bool onlyLight);
    void Release();
    // Every write of a cell goes through these two, which keep its kind id beside it.
    void StoreCell(int index, uint64_t word) {
        _cells[index].store(word, std::memory_order_relaxed);
        _kinds[index].store(ChunkCell::KindId(word), std::memory_order_relaxed);
    }
    uint64_t ExchangeCell(int index, uint64_t word) {
        const uint64_t old = _cells[index].exchange(word, std::memory_order_relaxed);
        _kinds[index].store(ChunkCell::KindId(word), std::memory_order_relaxed);
        return old;
    }
    void SetLinkValue(Link link, Chunk* chunk) {
        _links[static_cast<int>(link)].store(chunk, std::memory_order_release);
    }

    /// Takes the item list away and disposes of its items on the main thread.
    void DisposeItems();

    World& _world;
    std::vector<std::shared_ptr<DropableItem>> _chunkItems;  // under DropableItem::StateLock
    PageArray<std::atomic<uint64_t>> _cells;  // its pages go back to the system while the chunk is pooled
    PageArray<std::atomic<uint8_t>> _kinds;   // the kind id of each cell, written after its word
    std::array<std::atomic<int16_t>, COLUMNS_COUNT> _heightMap{};
    std::array<std::atomic<int16_t>, COLUMNS_COUNT> _heightMapReverse{};
    std::array<std::atomic<uint8_t>, COLUMNS_COUNT> _biomes{};
    std::array<std::atomic<Chunk*>, LINK_COUNT> _links{};
    std::array<Chunklet, CHUNKLET_COUNT> _chunklets;
    // The chunk's handler on each chunklet's `ChunkletRendered`, for the chunk object's life: a chunklet
    // keeps its place in the chunk, and a result for a column the chunk no longer holds is refused first.
    std::array<engine::Connection, CHUNKLET_COUNT> _chunkletRenderedConnections;
    std::unique_ptr<LightProcessor5> _lightProcessor;
    std::shared_ptr<IChunkletMeshSource> _meshSource;  // made on first use
    std::mutex _meshSourceLock;
    std::atomic<std::chrono::system_clock::rep> _meshUpdatedTime{0};

    std::atomic<int64_t> _packedPos{0};  // x in the low 32 bits, z in the high
    std::atomic<int32_t> _dimension{0};
    std::atomic<uint32_t> _generation{0};

    std::atomic<const gen::Biome*> _biome{nullptr};
    std::atomic<bool> _isCached{true};
    std::atomic<bool> _isDisposing{false};
    std::atomic<bool> _isBiomeInited{false};
    std::atomic<bool> _isChunkInProcessing{false};
    std::atomic<bool> _renderMeshInProgress{false};
    std::atomic<bool> _isChanged{false};
    std::atomic<bool> _isChangedDeferred{false};
    std::atomic<int> _isChangedDeferredCounter{0};
    std::atomic<int> _biomeInitedCounter{0};
    std::atomic<int> _hasVillage{0};
    std::atomic<int> _waterHeight{0};

    std::atomic<uint8_t> _dirtySelfChunklets{0};
    std::atomic<uint32_t> _dirtySurroundChunklets{0};  // bytes: Forward, Back, Right, Left neighbour

    // Written before population and read by it, on the "hi" worker.
    std::array<std::array<int, 16>, 16> TemperatureMap{};
    std::array<std::array<int, 16>, 16> HumidityMap{};
    int AvgHeight = 0;
    int AvgHumidity = 0;

    std::atomic<int> _renderedCount{0};
    int _currentTick = 0;  // main thread

    std::recursive_mutex _objectLock;
    mutable std::mutex _entityRecordsLock;  // a leaf: nothing is called while it is held
    std::vector<std::vector<uint8_t>> _entityRecords;
    mutable std::mutex _entitiesLock;  // a leaf: nothing is called while it is held
    std::vector<Entity*> _entities;

    static std::atomic<int> _worldVersion;
};

}  // namespace vm
