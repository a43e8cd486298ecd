/*
 * Keeps the loaded columns of the world and passes them between a pool, a dictionary by origin and
 * a list of live chunks. A new column is taken from the pool, filled from maps or by a load
 * callback, registered, and then made known to its neighbours; removal unregisters it before
 * disposing it. Cell changes are announced through tasks queued for the main thread, which are
 * dropped when the world is gone or the chunk object has been reused. Rendered chunks are counted
 * until the world counts as built, which starts the liquid flows and random ticks. Saving, sending
 * and score updates go through callbacks that may be unset.
 */
#include "world/World.h"

#include <algorithm>

#include "blocks/BlockDatas.h"
#include "core/events/EventManager.h"
#include "core/pool/PoolManager.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "meshing/buffers/MeshBuilder.h"
#include "physics/bounds/AABBHelper.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/IWorldSimulation.h"
#include "world/render/ChunkletGO.h"

namespace vm {

// The map is keyed by the column origin in blocks, the same key AddUpdatedBlock writes. Null means
// that no changed cell was recorded for this column.
UpdatedBlocks* EvolvedBlocks::Find(const Chunk& chunk) {
    const Vector2i o = chunk.Origin();
    auto it = Blocks.find({o.x, o.z});
    return it == Blocks.end() ? nullptr : &it->second;
}

namespace {

/// Whether a fence or wall post reaches toward the cell beside it: a fence toward fences, a wall toward
/// walls, either toward a gate. A gate keeps its cell.
bool PostJoins(const BlockData& post, const BlockData& beside) {
    // Both fence materials count as one kind, so an oak fence reaches toward a nether brick one,
    // but neither reaches toward a wall.
    const auto fence = [](ItemId id) { return id == ItemId::Oak_Fence || id == ItemId::Nether_Brick_Fence; };
    const ItemId id = post.GetItemId();
    const ItemId other = beside.GetItemId();
    if (fence(id)) return fence(other) || BlockHelper::IsFenceGate(beside);
    if (id == ItemId::Cobblestone_Wall)
        return other == ItemId::Cobblestone_Wall || BlockHelper::IsFenceGate(beside);
    // Anything else, a gate included, is no post here and never gains an arm, even when a fence
    // stands beside it.
    return false;
}

/// Adds the arm from `post` (at `from`) toward `to` when it joins `beside` and lacks it; true when added.
bool AddArm(BlockData& post, const BlockData& beside, const Vector3i& from, const Vector3i& to) {
    if (!PostJoins(post, beside)) return false;
    const int bits = BlockHelper::AddDirectionToByte(post.AdditionalData(), from, to);
    // Unchanged bits mean the arm was there already. Returning false then keeps the caller from
    // writing, storing and sending a column in which nothing changed.
    if (bits == post.AdditionalData()) return false;
    post.SetAdditionalData(static_cast<std::uint8_t>(bits));
    return true;
}

/// A stored column has come in beside loaded ones: a fence or wall post on either side of a shared
/// border that stands against a post of its kind (or a gate) across it reaches toward it. A post laid
/// while the column across was not loaded could not see what stood there. Not on a joined device,
/// whose cells are the host's.
void JoinPostsAcrossBorders(World& world, Chunk& chunk) {
    if (world.IsRemote()) return;
    const Vector2i o = chunk.Origin();
    struct Side {
        int dx, dz;  // toward the column across
    };
    // All four sides are tried, as any of the columns around may have been loaded before this one.
    static constexpr Side kSides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    bool own = false;
    for (const Side& side : kSides) {
        Chunk* across = world.GetChunk(o.x + side.dx * 16, o.z + side.dz * 16);
        // A pooled neighbour, or one whose biome is not set up yet, is passed over; StoreAndSend
        // would turn such a column away as well.
        if (across == nullptr || across == &chunk || across->IsCached() || !across->IsBiomeInited()) continue;
        bool theirs = false;
        for (int i = 0; i < 16; ++i) {
            // The border cell on this side and the one facing it across.
            const int x = side.dx > 0 ? 15 : side.dx < 0 ? 0 : i;
            // The coordinate across the border is fixed at 0 or 15 and the other runs with i. For
            // side (1, 0) and i = 5, the cell (15, 5) here faces (0, 5) across; for side (0, -1),
            // the cell (5, 0) faces (5, 15).
            const int z = side.dz > 0 ? 15 : side.dz < 0 ? 0 : i;
            const int ax = side.dx != 0 ? 15 - x : x;
            const int az = side.dz != 0 ? 15 - z : z;
            for (int y = 0; y < Chunk::SIZE_Y; ++y) {
                BlockData mine = chunk.GetBlock(x, y, z);
                BlockData facing = across->GetBlock(ax, y, az);
                const Vector3i here(o.x + x, y, o.z + z);
                const Vector3i there(here.x + side.dx, y, here.z + side.dz);
                if (AddArm(mine, facing, here, there)) {
                    // AddArm altered only the local copy, so the cell has to be written back. The
                    // flag beside it puts off marking and storing until the whole border has been
                    // walked, once per column and not per post.
                    chunk.SetBlock(x, y, z, mine, false);
                    own = true;
                }
                if (AddArm(facing, mine, there, here)) {
                    across->SetBlock(ax, y, az, facing, false);
                    theirs = true;
                }
            }
        }
        if (!theirs) continue;
        // Meshed again as this column's neighbour once this one is in; stored again, and sent again
        // to the players who hold it already.
        across->MarkAsChanged(true);
        world.StoreAndSend(*across, {});
    }
    // This column is stored once after all four sides, since each of them may have added arms to
    // it.
    if (!own) return;
    chunk.MarkAsChanged(true);
    world.StoreAndSend(chunk, {});
}

}  // namespace

World::World(ThreadProcessor& threads, EventManager* events) : _threads(threads), _events(events) {}

// Queued tasks hold only a weak reference to this flag. Once the flag is released they cannot lock
// it; setting it to false covers the time in which the members are still being torn down.
World::~World() {
    *_alive = false;
}

// Both the loading callback and the event manager are optional; without the latter no washed-away
// cells are reported.
void World::Init() {
    if (_services.showLoading) _services.showLoading();
    if (_events != nullptr) {
        _washedAwayConnection = _events->NonSolidBlockDestroyedByWater.Subscribe(
            [this](Vector3i at, const BlockData& old, bool drop) {
                OnNonSolidBlockDestroyedByWater(at, old, drop);
            });
    }
}

// The cell is captured by value because the task runs after this call has returned and the
// caller's reference may be gone by then. A position in a column that is not loaded is ignored.
void World::OnNonSolidBlockDestroyedByWater(const Vector3i& worldPos, const BlockData& oldBlock, bool drop) {
    if (GetChunk(worldPos.x, worldPos.z) == nullptr) return;
    QueueOnMainThread([this, worldPos, oldBlock, drop] {
        if (_services.washedAway) _services.washedAway(worldPos, oldBlock, drop);
    });
}

// The copy lets callers walk the chunks while others are registered or removed. DestroyAllChunk
// depends on it: Unregister erases from the live list during its loop, which would break an
// iteration over the list itself.
std::vector<Chunk*> World::GetAllChunks() const {
    std::lock_guard lock(_liveLock);
    return _live;
}

BlockData World::GetBlock(const Vector3i& worldPos) const {
    if (worldPos.y < 0 || worldPos.y >= Chunk::SIZE_Y) return BlockDatas::VoidBlock;
    const Chunk* chunk = GetChunk(worldPos.x, worldPos.z);
    if (chunk == nullptr || chunk->IsCached()) return BlockDatas::VoidBlock;
    // The mask gives the in-chunk coordinate for negative positions too: x = -1 becomes 15, the
    // last cell of the column with origin -16, where a plain remainder would give -1.
    return chunk->GetBlock(worldPos.x & 15, worldPos.y, worldPos.z & 15);
}

// This is the cell as it was recorded when the hit was made, whereas GetBlockId looks the cell up
// in the world again and sees later changes.
BlockData World::GetBlock(const AABBRaycastResult& hit) const {
    return hit.SurroundingBlock.GetBlockData();
}

ItemId World::GetBlockId(const AABBRaycastResult& hit) const {
    if (hit.Normal == Vector3i(0, 0, 0)) return ItemId::Air;
    return GetBlock(GetBlockPos(hit)).GetItemId();
}

Vector3i World::GetWorldBlockPos(const AABBRaycastResult& hit, bool adjacent) const {
    return GetWorldBlockPos(hit.Point, glm::vec3(hit.Normal.x, hit.Normal.y, hit.Normal.z), adjacent);
}

// Without a callback for player bodies no cell counts as occupied; the test comes first because
// calling an empty std::function throws.
bool World::IsDummyPlayerPosition(const Vector3i& worldPos) const {
    if (!_playerBodies || !_playerBodies(worldPos)) return false;
    engine::LogInfo("YOU ARE TRYING TO BUILD ON PLAYER");
    return true;
}

// Without a spawn callback everything may be changed. Only the Upper dimension is protected, and a
// column that is not loaded is treated as lying in it.
bool World::CanChangeBlock(const Vector3i& worldPos) const {
    if (!_protectedSpawn) return true;
    const Chunk* chunk = GetChunk(worldPos.x, worldPos.z);
    if (chunk != nullptr && chunk->WorldPos().Dimension != DimensionType::Upper) return true;
    const Vector3i spawn = _protectedSpawn();
    // The borders themselves are free: with the spawn at x = 100, x from 94 to 106 is protected
    // while 93 and 107 are not. The area is a square of 13 by 13 columns of cells, and height
    // plays no part.
    return worldPos.x >= spawn.x + 7 || worldPos.x <= spawn.x - 7 || worldPos.z >= spawn.z + 7 ||
           worldPos.z <= spawn.z - 7;
}

void World::CreateChunk(const ChunkWindow& window, const Chunk2i& pos, const GeneratedMaps& maps) {
    // Held over the whole creation, so that no other thread can add the same column between the
    // lookup and the registration. Register locks it again on this thread, so the mutex has to be
    // a recursive one.
    std::lock_guard lock(_dictionaryLock);
    if (GetChunk(pos.Pos) != nullptr) return;
    Chunk& chunk = TakeChunk(pos);
    chunk.InitializeData(maps);
    if (!Register(chunk)) {
        ReturnChunk(chunk);
        return;
    }
    // Neighbours are told only after registration, so a chunk that was refused is never announced
    // to them.
    chunk.CheckNeighborsAndGenerateBiome(window);
    chunk.NotifyNeighborsBiome(window);
}

bool World::CreateChunk(const ChunkWindow& window, const Chunk2i& pos,
                        const std::function<bool(Chunk&)>& load) {
    std::lock_guard lock(_dictionaryLock);
    // A column already present is handled by role: a host sends it to the asking player and keeps
    // it, a joined client replaces it, and single player leaves it alone. Only the replacement
    // goes on to load.
    if (Chunk* present = GetChunk(pos.Pos)) {
        if (_isHost.load()) {
            StoreAndSend(*present, window.PlayerId);
            return false;
        }
        if (!_isRemote.load()) return false;
        // The host sent the column again: the new bytes take the place of the column held.
        Unregister(*present);
        present->Dispose();
    } else if (_isHost.load()) {
        // The stored column goes to the player as it lies on disk, and is loaded here meanwhile.
        if (const auto store = HostStore(); store && store->send) store->send(pos, window.PlayerId);
    }
    // Until Register succeeds, the chunk is in neither the dictionary nor the live list, so no
    // update or lookup by position meets it half loaded.
    Chunk& chunk = TakeChunk(pos);
    bool loaded = false;
    try {
        // An exception counts as a failed load: the flag stays false and the chunk goes back to
        // the pool below.
        loaded = load(chunk);
    } catch (const std::exception& error) {
        engine::LogError("!!! [World] - the stored column {} could not be read: {}", pos.ToString(),
                         error.what());
    }
    // A column that did not load never joins the world: back to the pool, neither ticking nor active.
    if (!loaded || !Register(chunk)) {
        ReturnChunk(chunk);
        return false;
    }
    chunk.ChooseRestoredBiome();
    // Arms are added before the mesh calls below, so that those start from the final cells of both
    // columns.
    JoinPostsAcrossBorders(*this, chunk);
    chunk.CheckNeighborsAndGenerateBiome(window);
    chunk.NotifyNeighborsBiome(window);
    chunk.CheckNeighborsAndUpdateMesh(window);
    chunk.NotifyNeighborsMesh(window);
    return true;
}

// Only a host with a store set gets past the first check. With storeFirst, the column is saved
// when it has changed, when the store cannot tell whether it is saved, or when it is not saved
// yet; an unchanged column already on disk is only sent.
void World::StoreAndSend(Chunk& chunk, const std::string& playerId, bool storeFirst) {
    const auto store = HostStore();
    if (!_isHost.load() || !store || !chunk.IsBiomeInited() || chunk.IsCached()) return;
    const Chunk2i pos = chunk.WorldPos();
    if (storeFirst && (chunk.IsChanged() || !store->isSaved || !store->isSaved(pos))) {
        // The mark is taken before the save and not after it, so a change made while the save runs
        // marks the chunk again and is not lost.
        chunk.TakeChanged();
        if (!store->save || !store->save(chunk)) {
            // Owed to the disk still: the next save tries again, and sends nothing older meanwhile.
            chunk.MarkAsChanged(true);
            return;
        }
    }
    if (store->send) store->send(pos, playerId);
}

// The store is replaced as a whole, never edited. Users copy the shared pointer under the lock and
// call it without the lock, so slow disk or network work blocks nobody here, and the old store
// lives until its last user is done.
void World::SetHostChunkStore(HostChunkStore store) {
    std::lock_guard lock(_hostStoreLock);
    _hostStore = std::make_shared<const HostChunkStore>(std::move(store));
}

std::shared_ptr<const HostChunkStore> World::HostStore() const {
    std::lock_guard lock(_hostStoreLock);
    return _hostStore;
}

void World::DestroyChunk(const Vector2i& worldPos) {
    std::lock_guard lock(_dictionaryLock);
    Chunk* chunk = GetChunk(worldPos);
    if (chunk == nullptr) return;
    // Out of the dictionary and the live list first, so that nobody can look the chunk up while it
    // is being disposed.
    Unregister(*chunk);
    chunk->Dispose();
}

void World::DestroyAllChunk() {
    {
        std::lock_guard lock(_dictionaryLock);
        for (Chunk* chunk : GetAllChunks()) {
            Unregister(*chunk);
            chunk->Dispose();
        }
    }
    // The count starts over, so the next build raises StartWorldBuilded again and replaces the
    // flow controllers and the random ticks.
    _startWorldChunks = 0;
    _worldBuilded.store(false, std::memory_order_release);
}

// Shares the host store's lock and its way of swapping in a new constant object.
void World::SetSaves(Saves saves) {
    std::lock_guard lock(_hostStoreLock);
    _saves = std::make_shared<const Saves>(std::move(saves));
}

std::shared_ptr<const World::Saves> World::CurrentSaves() const {
    std::lock_guard lock(_hostStoreLock);
    return _saves;
}

void World::SaveChunk(Chunk& chunk) const {
    if (const auto saves = CurrentSaves(); saves && saves->chunk) saves->chunk(chunk);
}

void World::SavePlayers() const {
    if (const auto saves = CurrentSaves(); saves && saves->players) saves->players();
}

// The order matters: falling blocks and flows still change cells, so they must finish before the
// world is written. Without a world callback the call ends at once and onComplete is not run.
void World::SaveWorld(std::function<void()> onComplete, bool showLoadingScreen) {
    const auto saves = CurrentSaves();
    if (!saves || !saves->world) return;  // a joined client: its host keeps the world
    // No block is saved in flight and, in single player, no flow half way down: a host's liquids go on
    // for the players still in its world.
    if (_simulation != nullptr) _simulation->FinishFalling();
    if (!_isHost.load() && !IsRemote()) {
        // Both controllers are null until the world has first counted as built.
        if (_waterFlowController != nullptr) _waterFlowController->UpdateBeforeExit();
        if (_lavaFlowController != nullptr) _lavaFlowController->UpdateBeforeExit();
    }
    SavePlayers();
    saves->world(std::move(onComplete), showLoadingScreen);
}

// Counts its own calls and uses the tick only as an argument. With _tickToSave at 100, calls 1 to
// 99 return early and the 100th saves and restarts the count, which also restarts when no callback
// is set.
void World::CheckToSave(int64_t tick) {
    _currentTick += 1;
    if (_currentTick < _tickToSave) return;
    _currentTick = 0;
    const auto saves = CurrentSaves();
    // The players write their own records on the same period, each once it stands in the world.
    if (saves && saves->periodic) saves->periodic(tick);
}

// The first cell creates the result, so an empty optional means that nothing changed. The three
// lists of a column run in parallel: index i in each describes the same cell. A cell added twice
// is kept twice, in the order of the calls.
void World::AddUpdatedBlock(std::optional<EvolvedBlocks>& result, Chunk& chunk, const Vector3i& worldPos,
                            const BlockData& oldBlock, const BlockData& newBlock) {
    if (!result) result.emplace().Success = true;
    const Vector2i o = chunk.Origin();
    const bool known = std::any_of(result->Chunks.begin(), result->Chunks.end(),
                                   [&](const Chunk* c) { return c->Origin() == o; });
    if (!known) result->Chunks.push_back(&chunk);
    UpdatedBlocks& cells = result->Blocks[{o.x, o.z}];
    cells.WorldPositions.push_back(worldPos);
    cells.OldBlocks.push_back(oldBlock);
    cells.NewBlocks.push_back(newBlock);
}

// Announces changes without writing any cell. The lists are copied into each event, so the result
// may be discarded right after this call.
void World::RaiseUpdatedBlockEvents(const std::optional<EvolvedBlocks>& updated) {
    if (!updated || !updated->Success) return;
    for (Chunk* chunk : updated->Chunks) {
        auto it = updated->Blocks.find({chunk->Origin().x, chunk->Origin().z});
        if (it == updated->Blocks.end()) continue;
        chunk->GetWorld().RiseOnBlockChanged(*chunk, it->second.WorldPositions, it->second.OldBlocks,
                                             it->second.NewBlocks);
    }
}

void World::UpdateBlockWithRender(const std::optional<EvolvedBlocks>& origin, bool raiseEvent) {
    if (!origin || !origin->Success) return;
    for (Chunk* chunk : origin->Chunks) {
        const Vector2i o = chunk->Origin();
        auto it = origin->Blocks.find({o.x, o.z});
        if (it == origin->Blocks.end() || chunk->IsCached()) continue;
        // Setting cells takes in-chunk positions, while the events carry world positions. With the
        // origin at (-16, 16), the world cell (-3, 70, 20) becomes (13, 70, 4).
        std::vector<Vector3i> local;
        local.reserve(it->second.WorldPositions.size());
        for (const Vector3i& p : it->second.WorldPositions) local.push_back({p.x - o.x, p.y, p.z - o.z});
        chunk->SetBlock(local, it->second.NewBlocks, true);
        if (raiseEvent) {
            RiseOnBlockChanged(*chunk, it->second.WorldPositions, it->second.OldBlocks, it->second.NewBlocks);
        }
    }
}

void World::SetMushroomLitHandler(MushroomLitHandler handler) {
    std::lock_guard lock(_mushroomLitLock);
    _mushroomLit = std::move(handler);
}

// The handler runs under the lock, so once another thread has replaced it through
// SetMushroomLitHandler, the former one is neither running nor called again.
void World::RaiseMushroomLit(Chunk& chunk, const Vector3i& inChunkPos) const {
    std::lock_guard lock(_mushroomLitLock);
    if (_mushroomLit) _mushroomLit(chunk, inChunkPos);
}

void World::QueueOnMainThread(std::function<void()> action) {
    std::weak_ptr<bool> alive = _alive;
    _threads.AddTask(
        [alive, action = std::move(action)] {
            if (auto a = alive.lock(); a && *a) action();
        },
        Priority::MainThread);
}

void World::RaiseCellsChanged(CellsChanged& event, Chunk& chunk, std::vector<Vector3i> positions,
                              std::vector<BlockData> oldCells, std::vector<BlockData> newCells) {
    // The lists travel with the task; an event for a chunk reused meanwhile would name another column.
    const uint32_t generation = chunk.Generation();
    // The event and the chunk travel by reference. Both belong to this world, and
    // QueueOnMainThread skips the action once the world is gone; the generation covers a chunk
    // object that now serves another column.
    QueueOnMainThread([&event, &chunk, generation, positions = std::move(positions),
                       oldCells = std::move(oldCells), newCells = std::move(newCells)] {
        if (chunk.Generation() != generation) return;
        event.Raise(chunk, positions, oldCells, newCells);
    });
}

void World::RiseOnBlockChanged(Chunk& chunk, std::vector<Vector3i> positions, std::vector<BlockData> oldCells,
                               std::vector<BlockData> newCells) {
    RaiseCellsChanged(BlockChanged, chunk, std::move(positions), std::move(oldCells), std::move(newCells));
}

void World::RiseOnLiquidBlockChanged(Chunk& chunk, std::vector<Vector3i> positions,
                                     std::vector<BlockData> oldCells, std::vector<BlockData> newCells) {
    RaiseCellsChanged(LiquidBlockChanged, chunk, std::move(positions), std::move(oldCells),
                      std::move(newCells));
}

// The same generation rule as for changed cells: a sign in a column unloaded meanwhile is not
// announced.
void World::RiseOnSignBuilt(Chunk& chunk, const Vector3i& inChunkPos) {
    const uint32_t generation = chunk.Generation();
    QueueOnMainThread([this, &chunk, generation, inChunkPos] {
        if (chunk.Generation() == generation) BuildSign.Raise(chunk, inChunkPos);
    });
}

// A host counts as built with its first rendered chunk. Others wait for the square of the render
// distance: with 8, the first 63 calls return and the 64th goes on. OnChunkRenderer is raised for
// every call, also after that.
void World::OnChunkRendered(Chunk& chunk) {
    OnChunkRenderer.Raise(chunk);
    if (WorldBuilded()) return;
    if (!_isHost.load()) {
        const int r = _renderDistance.load();
        if (++_startWorldChunks < r * r) return;
    }
    // Set before the event is raised, so handlers that ask WorldBuilded already get true.
    _worldBuilded.store(true, std::memory_order_release);
    StartWorldBuilded.Raise();
    // A joined client runs none of the world's rules: its host does.
    if (_simulation == nullptr || IsRemote()) return;
    const IWorldSimulation::FlowControllers flows = _simulation->CreateFlowControllers();
    _waterFlowController = flows.Water;
    _lavaFlowController = flows.Lava;
    // The old manager must stop before a new one is created, because the simulation keeps it only
    // until then and the pointer would be dead afterwards.
    if (_evolutionManager != nullptr) _evolutionManager->Unsubscribe();
    _evolutionManager = _simulation->CreateEvolutionManager();
}

void World::OnTick(int64_t tick) {
    // Stored before the check for a joined client, since OnUpdate hands this tick to the chunks
    // there too.
    _gameTick.store(tick, std::memory_order_relaxed);
    // A joined client saves nothing and sends no scores: its host keeps the world.
    if (IsRemote()) return;
    CheckToSave(tick);
    if (tick % 1200 != 0 || !_services.updateChangedScores) return;
    // A missing wasCreative callback counts as not creative, so the scores are still updated.
    if (_services.wasCreative && _services.wasCreative()) return;
    _services.updateChangedScores();
}

void World::OnUpdate() {
    // Read once, so that all chunks of one pass get the same tick even if it advances meanwhile.
    const int64_t tick = GameTick();
    for (Chunk* chunk : GetAllChunks()) chunk->OnUpdate(tick);
}

void World::OnLateUpdate() {
    for (Chunk* chunk : GetAllChunks()) chunk->OnLateUpdate();
}

void World::RequestChunkletMesh(Chunk& chunk, int chunkletIndex, bool onlyLight) {
    // The pointer is loaded once, so the one tested is the one used. Without a builder, or for a
    // chunk that is not live, the request is dropped and not kept for later.
    MeshBuilder* builder = _meshBuilder.load();
    if (builder == nullptr || !chunk.IsLiveForMeshing()) return;
    builder->CalculateChunkletMesh(chunk.MeshSource(), chunkletIndex, onlyLight);
}

void World::RequestChunkMesh(Chunk& chunk, bool onlyLight) {
    MeshBuilder* builder = _meshBuilder.load();
    if (builder == nullptr || !chunk.IsLiveForMeshing()) return;
    builder->CalculateMesh(chunk.MeshSource(), Chunk::CHUNKLET_COUNT - 1, onlyLight);
}

void World::SetRenderer(engine::RenderScene* scene, const WorldObjects* materials, IPoolManager* pools) {
    // Null pools with an unchanged scene keep the present pools and renderers; only the materials
    // are replaced then.
    if (scene != _scene || (pools != nullptr && pools != _pools)) {
        // The renderers belong to the old scene: every chunklet lets go of its one first.
        std::vector<std::shared_ptr<Chunk>> chunks;
        {
            std::lock_guard lock(_poolLock);
            chunks = _chunkObjects;
        }
        // Goes over pooled chunks as well as live ones. The pools must not be switched before
        // this, as PutChunkletGO returns renderers to whatever _pools points to.
        for (const auto& chunk : chunks) {
            for (int k = 0; k < Chunk::CHUNKLET_COUNT; ++k) chunk->GetChunklet(k).Dispose();
        }
        _chunkletGOs.clear();
        _pools = pools;
        _ownPools.reset();
        // Without pools from the caller, the world builds its own, tied to this scene by the
        // factory's capture. With no scene there is none, and TakeChunkletGO returns null.
        if (_pools == nullptr && scene != nullptr) {
            _ownPools = std::make_unique<PoolManager>(_threads);
            _ownPools->Build<ChunkletGO>("ChunkletGOs", 0, 0, true, PoolReturn::MainThread, [scene, this] {
                return std::make_unique<ChunkletGO>(*scene, _threads);
            });
            _pools = _ownPools.get();
        }
    }
    _scene = scene;
    _materials = materials;
}

// The world keeps ownership in its map and the caller gets a plain pointer, valid until it is
// passed to PutChunkletGO or SetRenderer clears the map.
ChunkletGO* World::TakeChunkletGO() {
    if (_scene == nullptr || _pools == nullptr) return nullptr;
    std::unique_ptr<ChunkletGO> go = _pools->GetChunkletGo();
    if (!go) return nullptr;
    ChunkletGO* held = go.get();
    _chunkletGOs.emplace(held, std::move(go));
    return held;
}

void World::PutChunkletGO(ChunkletGO* go) {
    // Extracting the entry moves ownership out of the map. A pointer that is unknown or was
    // returned before finds no entry, so nothing reaches the pool twice.
    auto node = _chunkletGOs.extract(go);
    if (node.empty()) return;
    // On the main thread the pool takes it back at once, hidden and emptied.
    _pools->Put(std::move(node.mapped()));
}

// Reuses the chunk returned last and makes a new one only when none is free. The objects are held
// by shared pointers, so their addresses stay the same when the vector grows.
Chunk& World::TakeChunk(const Chunk2i& pos) {
    Chunk* chunk = nullptr;
    {
        std::lock_guard lock(_poolLock);
        if (_freeChunks.empty()) {
            _chunkObjects.push_back(std::make_shared<Chunk>(*this));
            chunk = _chunkObjects.back().get();
        } else {
            chunk = _freeChunks.back();
            _freeChunks.pop_back();
        }
    }
    chunk->OnGetFromPool();
    chunk->Init(pos);
    return *chunk;
}

void World::ReturnChunk(Chunk& chunk) {
    chunk.SetIsCached(true);
    chunk.OnPutToPool();
    std::lock_guard lock(_poolLock);
    // Comes last, because another thread may take the chunk as soon as it is in the free list;
    // anything done to it after this could hit a column in use.
    _freeChunks.push_back(&chunk);
}

// An occupied origin is refused silently, a full dictionary with a log entry. In both cases the
// live list is untouched and the caller still has to return the chunk to the pool.
bool World::Register(Chunk& chunk) {
    std::lock_guard lock(_dictionaryLock);
    const Vector2i o = chunk.Origin();
    if (_chunks.Find(o.x, o.z) != nullptr) return false;
    if (!_chunks.Insert(chunk)) {
        engine::LogError("!!! [World] - no room in the chunk dictionary for {}, {}", o.x, o.z);
        return false;
    }
    // The live lock is taken inside the dictionary lock, here and in Unregister. Taking them the
    // other way round elsewhere could deadlock.
    std::lock_guard live(_liveLock);
    _live.push_back(&chunk);
    return true;
}

void World::Unregister(Chunk& chunk) {
    std::lock_guard lock(_dictionaryLock);
    _chunks.Remove(chunk);
    std::lock_guard live(_liveLock);
    _live.erase(std::remove(_live.begin(), _live.end(), &chunk), _live.end());
}

// Counts the chunk objects made by the pool, whether they are in use or free.
size_t World::ChunkObjectCount() const {
    std::lock_guard lock(_poolLock);
    return _chunkObjects.size();
}

}  // namespace vm
