/*
 * Keeps one column of cells together with its height maps, light, entity lists and links to
 * neighbours, and carries each write through to light and meshes. A write swaps the cell, corrects
 * a height map, then informs the light processor; if it came from a player or a rendered batch,
 * light and mesh requests follow for the chunklets it touches. Objects are pooled: `OnPutToPool`
 * gives their memory back, and `Init` must refill it before cells are read again. The generation
 * raised by `Init` lets queued tasks and entity registrations recognise that the object now holds
 * another column. Cells, heights and links go through atomic access, while entity lists and
 * records have their own mutexes.
 */
#include "world/Chunk.h"

#include "gameplay/drops/DropableItem.h"

#include "core/config/DebugPerf.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "world/World.h"
#include "world/light/BlockLightTable.h"

#include <algorithm>
#include <optional>

namespace vm {

// One counter shared by all chunks. Single writes, batches and stored loads each raise it once,
// before any cell changes; a single write refused for its range has already raised it.
std::atomic<int> Chunk::_worldVersion{0};

namespace {

constexpr uint8_t kVoidId = 232;

// The reference points into the shared table, so the lookup copies nothing and depends on the kind
// id alone, not on the rest of the word.
const BlockLightProperties& Kind(uint64_t word) {
    return BlockLightTable::Instance()[ChunkCell::KindId(word)];
}
const BlockLightProperties& Kind(const BlockData& cell) {
    return Kind(cell.ToWord());
}

// With the game's own mesher a write's mesh requests go through the "hi" worker, one task each. A
// neighbour is asked for only when it is linked at the time of the write, and the task looks the link
// up again when it runs; a chunk object holding another column by then asks for nothing.
void QueueChunkletMesh(Chunk& chunk, std::optional<Chunk::Link> link, int chunkletIndex) {
    if (link && chunk.LiveLink(*link) == nullptr) return;
    // Two separate guards: the weak pointer notices that the chunk was destroyed while the task
    // waited, and the generation notices that it was reused, which the weak pointer cannot see
    // because a pooled object stays alive.
    const std::weak_ptr<Chunk> weak = chunk.weak_from_this();
    const uint32_t generation = chunk.Generation();
    chunk.GetWorld().Threads().AddTask(
        [weak, generation, link, chunkletIndex] {
            // The locked pointer lives until the task returns, so the chunk cannot be destroyed
            // between the check and the request.
            const auto self = weak.lock();
            if (!self || self->Generation() != generation) return;
            Chunk* target = link ? self->LiveLink(*link) : self.get();
            if (target != nullptr) target->GetWorld().RequestChunkletMesh(*target, chunkletIndex, false);
        },
        Priority::High);
}

}  // namespace

// Chunklets, light processor and render handlers all receive this object's address, so a chunk has
// to stay where it was built.
Chunk::Chunk(World& world)
    : _world(world),
      _cells(BLOCKS_COUNT),
      _kinds(BLOCKS_COUNT),
      _lightProcessor(std::make_unique<LightProcessor5>(*this)) {
    const uint64_t air = BlockDatas::AirBlock.ToWord();
    for (int i = 0; i < BLOCKS_COUNT; ++i) StoreCell(i, air);
    // -1 and SIZE_Y stand for a column without colliders. They lie just outside the valid heights,
    // so the first collider at any y passes `y > h` in one map and `y < h` in the other.
    for (auto& h : _heightMap) h.store(-1, std::memory_order_relaxed);
    for (auto& h : _heightMapReverse) h.store(SIZE_Y, std::memory_order_relaxed);
    for (int i = 0; i < CHUNKLET_COUNT; ++i) {
        _chunklets[i].Init(this, i);
        _chunkletRenderedConnections[i] = _chunklets[i].ChunkletRendered.Subscribe(
            [this](const Vector3i& worldPos) { OnChunkletRendered(worldPos); });
    }
}

Chunk::~Chunk() = default;

// A function-local static: the mutex is created on the first call, even when several threads make
// that call together, and the whole process shares it.
std::mutex& Chunk::NativeGlobalLock() {
    static std::mutex lock;
    return lock;
}

// Clears the flag and nothing else. The cell memory is still released at this point, so `Init` has
// to run before the column is used.
void Chunk::OnGetFromPool() {
    SetIsCached(false);
}

void Chunk::OnPutToPool() {
    // Both flags are dropped so that the next column held by this object does not start out marked
    // as changed.
    _isChanged.store(false, std::memory_order_release);
    _isChangedDeferred.store(false, std::memory_order_release);
    _currentTick = 0;
    // A pool filled by a long journey or a larger render distance keeps its objects, not their memory:
    // `Init` writes every cell and light byte again before the object holds a column.
    _cells.Release();
    _kinds.Release();
    _lightProcessor->ReleasePages();
    // The list holds plain pointers, so clearing it forgets the entities without destroying them.
    std::lock_guard bodies(_entitiesLock);
    _entities.clear();
}

void Chunk::Init(const Chunk2i& worldPos) {
    // Raised before anything else is reset, so holders of the old number are refused while the
    // column is still being rebuilt.
    _generation.fetch_add(1, std::memory_order_acq_rel);
    // x fills the low 32 bits and z the high 32, so one atomic load gives a matching pair. The
    // step through uint32_t stops a negative x from spreading its sign over z: -16 becomes
    // 0xFFFFFFF0 in the low half only.
    const auto packed = static_cast<int64_t>(static_cast<uint32_t>(worldPos.Pos.x)) |
                        (static_cast<int64_t>(static_cast<uint32_t>(worldPos.Pos.z)) << 32);
    _packedPos.store(packed, std::memory_order_release);
    _dimension.store(static_cast<int32_t>(worldPos.Dimension), std::memory_order_release);
    // A chunklet's column and height never change; the main thread may still be letting go of the
    // renderers of the column this chunk held before, so only what a new column starts afresh is reset.
    for (Chunklet& chunklet : _chunklets) chunklet.ResetVisibility();
    {
        // A column that never joined the world may have kept what its load read.
        std::lock_guard lock(DropableItem::StateLock());
        _chunkItems.clear();
    }
    const uint64_t air = BlockDatas::AirBlock.ToWord();
    for (int i = 0; i < BLOCKS_COUNT; ++i) StoreCell(i, air);
    for (auto& h : _heightMap) h.store(-1, std::memory_order_relaxed);
    for (auto& h : _heightMapReverse) h.store(SIZE_Y, std::memory_order_relaxed);
    _lightProcessor->ResetLight();
    // Bits still pending here belong to the former column and would otherwise ask for meshes on
    // behalf of the new one.
    _dirtySelfChunklets.store(0, std::memory_order_relaxed);
    _dirtySurroundChunklets.store(0, std::memory_order_relaxed);
    _renderedCount.store(0, std::memory_order_release);
    {
        std::lock_guard records(_entityRecordsLock);
        _entityRecords.clear();
    }
    // After the generation moved on: a body listed for the old column by now is dropped here.
    std::lock_guard bodies(_entitiesLock);
    _entities.clear();
}

// Returns a copy made under the lock, so the caller can iterate while others add or remove. The
// copy does not keep the entities alive.
std::vector<Entity*> Chunk::Entities() const {
    std::lock_guard lock(_entitiesLock);
    return _entities;
}

// The caller passes the generation it saw when it chose this chunk; false means the chunk has
// since been reused or pooled. `Init` raises the generation before clearing the list under this
// same lock, so a late entry is either refused here or wiped there. Adding an entity twice lists
// it once and still returns true.
bool Chunk::AddEntity(Entity& entity, uint32_t generation) {
    std::lock_guard lock(_entitiesLock);
    if (Generation() != generation || IsCached()) return false;
    if (std::find(_entities.begin(), _entities.end(), &entity) == _entities.end())
        _entities.push_back(&entity);
    return true;
}

bool Chunk::RemoveEntity(const Entity& entity) {
    std::lock_guard lock(_entitiesLock);
    const auto found = std::find(_entities.begin(), _entities.end(), &entity);
    if (found == _entities.end()) return false;
    _entities.erase(found);
    return true;
}

std::vector<std::vector<uint8_t>> Chunk::EntityRecords() const {
    std::lock_guard lock(_entityRecordsLock);
    return _entityRecords;
}

// Compares the full contents, order included, and returns true only when something differed, so
// the caller learns whether the records really changed.
bool Chunk::ReplaceEntityRecords(std::vector<std::vector<uint8_t>> records) {
    std::lock_guard lock(_entityRecordsLock);
    if (records == _entityRecords) return false;
    _entityRecords = std::move(records);
    return true;
}

Chunk2i Chunk::WorldPos() const {
    const int64_t packed = _packedPos.load(std::memory_order_acquire);
    Chunk2i pos;
    // Reverses the packing in `Init`: the cast back to a signed type turns 0xFFFFFFF0 into -16
    // again.
    pos.Pos.x = static_cast<int32_t>(static_cast<uint32_t>(packed));
    pos.Pos.z = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(packed) >> 32));
    pos.Dimension = static_cast<DimensionType>(_dimension.load(std::memory_order_acquire));
    return pos;
}

// Takes chunk-local coordinates and does not cross into neighbours; a position outside the column
// gives the void cell, not air.
BlockData Chunk::GetBlock(int x, int y, int z) const {
    if (!IsInRange(x, y, z)) return BlockDatas::VoidBlock;
    return GetBlockUnsafe(Index(x, y, z));
}

uint8_t Chunk::GetKindId(int x, int y, int z) const {
    if (!IsInRange(x, y, z)) return kVoidId;
    return ChunkCell::KindId(GetCellWord(Index(x, y, z)));
}

// Without `player` the write stops after cell, height and simple light: no mesh request, no dirty
// bits, no change flag. `isReverse` selects which of the two height maps is corrected, and the
// other is left as it was.
void Chunk::SetBlock(int x, int y, int z, const BlockData& cell, bool player, bool isReverse,
                     bool justDirtyFlag) {
    _worldVersion.fetch_add(1, std::memory_order_relaxed);
    if (!IsInRange(x, y, z)) {
        engine::LogError("!!! Block is out of range [0, 65535] - {0}", Index(x, y, z));
        return;
    }
    const uint64_t word = cell.ToWord();
    // The exchange hands back the very word it replaced, so the light steps below work from the
    // block that was really there.
    const uint64_t oldWord = ExchangeCell(Index(x, y, z), word);
    const uint8_t kind = ChunkCell::KindId(word);
    if (isReverse) {
        RecalcNewHeightReverse(x, y, z, kind);
    } else {
        RecalcNewHeight(x, y, z, kind);
    }
    const BlockData old = BlockData::FromWord(oldWord);
    _lightProcessor->UpdateLightSimple(Vector3i(x, y, z), old, cell, player);
    if (!player) return;
    BlockChanged(x, y, z, old, justDirtyFlag);
    // Set last and with release order, so a thread that reads the flag with acquire order also
    // sees the new cell.
    _isChanged.store(true, std::memory_order_release);
}

void Chunk::SetBlock(int index, const BlockData& cell, bool player) {
    if (index < 0 || index >= BLOCKS_COUNT) {
        engine::LogError("!!! Block is out of range [0, 65535] - {0}", index);
        return;
    }
    // The index is y * 256 + x * 16 + z. For example 4660 (0x1234) gives y 18, x 3, z 4.
    SetBlock((index >> 4) & 15, index >> 8, index & 15, cell, player);
}

void Chunk::SetBlock(const std::vector<Vector3i>& positions, const std::vector<BlockData>& cells,
                     bool render) {
    _worldVersion.fetch_add(1, std::memory_order_relaxed);
    // Each chunklet is meshed once however many of its cells changed: own, right, left, forward, back.
    std::array<uint8_t, 5> touched{};
    // When the lists differ in length, the surplus of the longer one is ignored.
    const size_t count = std::min(positions.size(), cells.size());
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
        const Vector3i& p = positions[i];
        if (!IsInRange(p)) {
            engine::LogError("!!! Block is out of range [0, 65535] - {0}", Index(p.x, p.y, p.z));
            continue;
        }
        const uint64_t word = cells[i].ToWord();
        const uint64_t oldWord = ExchangeCell(Index(p.x, p.y, p.z), word);
        // The first accepted cell raises a light request whatever it holds. Later cells do so only
        // when they give less light than the block they replace, say 0 instead of 14, because the
        // old level has to be handed over to be taken away.
        if (render && (first || Kind(word).lightLevel < Kind(oldWord).lightLevel)) {
            SetLightDirty(p.x, p.y, p.z, BlockData::FromWord(oldWord));
        }
        first = false;
        RecalcNewHeight(p.x, p.y, p.z, ChunkCell::KindId(word));
        _lightProcessor->UpdateLightSimple(p, BlockData::FromWord(oldWord), cells[i], render);
        // A cell on a chunklet's bottom or top layer also touches the chunklet beyond it. y 32
        // gives k 2, r 0 and bits 2 and 1; y 47 gives k 2, r 15 and bits 2 and 3. The limits on k
        // keep the bit inside the eight chunklets.
        const int k = p.y >> 4;
        const int r = p.y & 15;
        uint8_t own = static_cast<uint8_t>(1u << k);
        if (r == 0 && k > 0) own |= static_cast<uint8_t>(1u << (k - 1));
        if (r == 15 && k < 7) own |= static_cast<uint8_t>(1u << (k + 1));
        touched[0] |= own;
        // x and z are tested independently, so a corner cell marks two side neighbours. Diagonal
        // neighbours are not marked.
        if (p.x == 15 && RightNeighbor() != nullptr) touched[1] |= static_cast<uint8_t>(1u << k);
        if (p.x == 0 && LeftNeighbor() != nullptr) touched[2] |= static_cast<uint8_t>(1u << k);
        if (p.z == 15 && ForwardNeighbor() != nullptr) touched[3] |= static_cast<uint8_t>(1u << k);
        if (p.z == 0 && BackNeighbor() != nullptr) touched[4] |= static_cast<uint8_t>(1u << k);
    }
    if (render) {
        constexpr Link kTargets[] = {Link::Right, Link::Left, Link::Forward, Link::Back};
        const bool native = DebugPerf::IsCpp();
        for (int k = 0; k < CHUNKLET_COUNT; ++k) {
            if ((touched[0] & (1u << k)) == 0) continue;
            if (native) {
                RequestChunkletMesh(k, false);
            } else {
                QueueChunkletMesh(*this, std::nullopt, k);
            }
        }
        for (int n = 0; n < 4; ++n) {
            // The bits only record that the link was set when the cell was written, so it is
            // looked up again and a neighbour pooled since then is passed over.
            Chunk* neighbour = LiveLink(kTargets[n]);
            if (neighbour == nullptr) continue;
            for (int k = 0; k < CHUNKLET_COUNT; ++k) {
                if ((touched[n + 1] & (1u << k)) == 0) continue;
                if (native) {
                    neighbour->RequestChunkletMesh(k, false);
                } else {
                    QueueChunkletMesh(*this, kTargets[n], k);
                }
            }
        }
    }
    // Reached with `render` false too, unlike a single write without `player`, which leaves the
    // flag alone.
    _isChanged.store(true, std::memory_order_release);
}

// Either records what a write touched as dirty bits, for one rebuild at the end of the frame, or
// asks for light and meshes right away.
void Chunk::BlockChanged(int x, int y, int z, const BlockData& old, bool justSetDirtyFlag) {
    const int k = y >> 4;
    const int r = y & 15;
    if (justSetDirtyFlag) {
        uint8_t own = static_cast<uint8_t>(1u << k);
        if (r == 0 && k > 0) {
            own |= static_cast<uint8_t>(1u << (k - 1));
        } else if (r == 15 && k < 7) {
            own |= static_cast<uint8_t>(1u << (k + 1));
        }
        // OR-ing atomically lets several writes gather in one mask without losing each other's
        // bits.
        _dirtySelfChunklets.fetch_or(own, std::memory_order_relaxed);
        // One byte per side, one bit per chunklet: forward in bits 0 to 7, back 8 to 15, right 16
        // to 23, left 24 to 31. A write at x 15, y 40 has k 2 and sets bit 18.
        uint32_t around = 0;
        if (x == 15 && RightNeighbor() != nullptr) {
            around |= (1u << k) << 16;
        } else if (x == 0 && LeftNeighbor() != nullptr) {
            around |= (1u << k) << 24;
        }
        if (z == 15 && ForwardNeighbor() != nullptr) {
            around |= (1u << k);
        } else if (z == 0 && BackNeighbor() != nullptr) {
            around |= (1u << k) << 8;
        }
        if (around != 0) _dirtySurroundChunklets.fetch_or(around, std::memory_order_relaxed);
        // The end-of-frame rebuild makes one request for the chunk; the light the old block gave must still
        // be taken away by it.
        const uint8_t oldLevel = Kind(old).lightLevel;
        if (oldLevel > 0) _lightProcessor->RememberRemovedLight({x, y, z}, oldLevel);
        return;
    }
    // The light is asked for first, whichever mesher: a single player's light runs where a chunk is
    // meshed, so a request made after a mesh that a worker started at once could wait for ever. The
    // native mesher is asked at once, the game's own through tasks.
    const bool native = DebugPerf::IsCppMeshBuilder();
    // An empty link means this chunk. On the native path a side that is missing or pooled is
    // skipped.
    const auto request = [&](std::optional<Link> link, int index) {
        if (!native) {
            QueueChunkletMesh(*this, link, index);
        } else if (Chunk* target = link ? LiveLink(*link) : this) {
            target->RequestChunkletMesh(index, false);
        }
    };
    SetLightDirty(x, y, z, old);
    // One write asks for up to four meshes: x 15, y 16, z 0 requests chunklet 1 here, in the right
    // and in the back neighbour, then chunklet 0 here.
    request(std::nullopt, k);
    if (x == 15) {
        request(Link::Right, k);
    } else if (x == 0) {
        request(Link::Left, k);
    }
    if (z == 15) {
        request(Link::Forward, k);
    } else if (z == 0) {
        request(Link::Back, k);
    }
    if (r == 15 && k < 7) {
        request(std::nullopt, k + 1);
    } else if (r == 0 && k > 0) {
        request(std::nullopt, k - 1);
    }
}

void Chunk::SetLightDirty(int x, int y, int z, const BlockData& old) {
    _lightProcessor->SetDirty({x, y, z}, Kind(old).lightLevel);
}

void Chunk::RequestChunkletMesh(int chunkletIndex, bool onlyLight) {
    _world.RequestChunkletMesh(*this, chunkletIndex, onlyLight);
}

// Masking with 15 lets world coordinates work as well as local ones: -1 becomes 15. The result is
// -1, or SIZE_Y for the reverse map, when no collider is recorded.
int Chunk::GetHeight(int x, int z, bool isReverse) const {
    const auto& map = isReverse ? _heightMapReverse : _heightMap;
    return map[ColumnIndex(x & 15, z & 15)].load(std::memory_order_relaxed);
}

std::array<int, Chunk::COLUMNS_COUNT> Chunk::HeightMap() const {
    std::array<int, COLUMNS_COUNT> map{};
    for (int i = 0; i < COLUMNS_COUNT; ++i) map[i] = _heightMap[i].load(std::memory_order_relaxed);
    return map;
}

void Chunk::SetHeight(int x, int z, int height, bool isReverse) {
    auto& map = isReverse ? _heightMapReverse : _heightMap;
    map[ColumnIndex(x & 15, z & 15)].store(static_cast<int16_t>(height), std::memory_order_relaxed);
}

// Keeps the y of the highest collider without rescanning the column on each write. Placing a
// collider at 75 over a height of 70 raises it to 75; replacing the one at 70 with a non-collider
// searches down from 69 and ends at the next collider, or at -1. Writes below the height change
// nothing.
void Chunk::RecalcNewHeight(int x, int y, int z, uint8_t kindId) {
    const BlockLightTable& table = BlockLightTable::Instance();
    const int h = GetHeight(x, z, false);
    if (y == h) {
        if (table[kindId].collider) return;
        int below = y - 1;
        while (below >= 0 && !table[ChunkCell::KindId(GetCellWord(Index(x, below, z)))].collider) --below;
        SetHeight(x, z, below, false);
    } else if (y > h && table[kindId].collider) {
        SetHeight(x, z, y, false);
    }
}

// Mirror of `RecalcNewHeight` for the lowest collider: if the one at 10 goes and the next is at
// 12, the height becomes 12, or SIZE_Y when nothing is left above.
void Chunk::RecalcNewHeightReverse(int x, int y, int z, uint8_t kindId) {
    const BlockLightTable& table = BlockLightTable::Instance();
    const int h = GetHeight(x, z, true);
    if (y == h) {
        if (table[kindId].collider) return;
        int above = y + 1;
        while (above < SIZE_Y && !table[ChunkCell::KindId(GetCellWord(Index(x, above, z)))].collider) ++above;
        SetHeight(x, z, above, true);
    } else if (y < h && table[kindId].collider) {
        SetHeight(x, z, y, true);
    }
}

// Rebuilds the ordinary map from the cells alone, which is needed after writes that bypass the
// height update, as `LoadStoredColumn` does. The reverse map is not touched.
void Chunk::RecalculateHeightMap() {
    const BlockLightTable& table = BlockLightTable::Instance();
    for (int x = 0; x < SIZE_X; ++x) {
        for (int z = 0; z < SIZE_Z; ++z) {
            int y = SIZE_Y - 1;
            while (y >= 0 && !table[ChunkCell::KindId(GetCellWord(Index(x, y, z)))].collider) --y;
            SetHeight(x, z, y, false);
        }
    }
}

// Outside the column the answer is the `Undefined` marker rather than a light level.
LightData Chunk::GetLightData(int x, int y, int z) const {
    if (!IsInRange(x, y, z)) return LightData(LightData::Undefined);
    return LightData(_lightProcessor->GetLightDataInner(Index(x, y, z), false));
}

LightData Chunk::GetRawLightData(int x, int y, int z) const {
    if (!IsInRange(x, y, z)) return LightData(LightData::Undefined);
    return LightData(_lightProcessor->GetLightDataInner(Index(x, y, z), true));
}

// Copies cells and light straight in, without height, mesh or change-flag work. Both spans must
// follow the chunk's index order. The shorter one sets the limit: with 100 light bytes, 100 cells
// are stored and the rest keep what they held.
void Chunk::LoadStoredColumn(std::span<const uint64_t> cells, std::span<const uint8_t> light) {
    _worldVersion.fetch_add(1, std::memory_order_relaxed);
    const std::size_t n = std::min({cells.size(), light.size(), static_cast<std::size_t>(BLOCKS_COUNT)});
    for (std::size_t i = 0; i < n; ++i) {
        StoreCell(static_cast<int>(i), cells[i]);
        _lightProcessor->SetLightDataInner(static_cast<int>(i), light[i], true);
    }
}

// Packs both levels into one stored value; an index outside the column is ignored without a log
// entry.
void Chunk::SetLight(int index, int skyLight, int blockLight) {
    if (index < 0 || index >= BLOCKS_COUNT) return;
    _lightProcessor->SetLightDataInner(index, LightData::Make(skyLight, blockLight).value, true);
}

// A link can still point at a chunk that has gone back to the pool, so being set is not enough: a
// cached chunk counts as absent.
Chunk* Chunk::LiveLink(Link link) const {
    Chunk* chunk = GetLink(link);
    if (chunk == nullptr || chunk->IsCached()) return nullptr;
    return chunk;
}

// Judges only on which side of this column the world position lies, not how far away: from origin
// 0, x 40 still gives the right neighbour.
Chunk* Chunk::GetNeighbourChunk(const Vector2i& pos) const {
    const Vector2i o = Origin();
    const bool west = pos.x < o.x;
    const bool east = pos.x >= o.x + 16;
    const bool south = pos.z < o.z;
    const bool north = pos.z >= o.z + 16;
    // Corners come before sides, since a corner position also satisfies the single-side tests.
    // From origin (0, 0), the position (-1, 16) is west and north and gives the forward-left
    // chunk.
    if (west && south) return BackLeftNeighbor();
    if (east && south) return BackRightNeighbor();
    if (west && north) return ForwardLeftNeighbor();
    if (east && north) return ForwardRightNeighbor();
    if (west) return LeftNeighbor();
    if (east) return RightNeighbor();
    if (south) return BackNeighbor();
    if (!north) return const_cast<Chunk*>(this);
    return ForwardNeighbor();
}

// Reads the links without the pool check of `LiveLink`, so a chunk that is cached but still linked
// is included.
std::vector<Chunk*> Chunk::GetNeighbors() const {
    std::vector<Chunk*> result;
    result.reserve(LINK_COUNT);
    for (int i = 0; i < LINK_COUNT; ++i) {
        if (Chunk* c = GetLink(static_cast<Link>(i))) result.push_back(c);
    }
    return result;
}

// Sets this chunk's own links only; the neighbours' links back to it need their own refresh.
// Offsets are in blocks: from origin (-16, 32), forward-left is the column at (-32, 48).
void Chunk::RefreshLinks() {
    struct Offset {
        Link link;
        int dx, dz;
    };
    static constexpr Offset kOffsets[] = {
        {Link::Left, -16, 0},   {Link::Right, 16, 0},         {Link::ForwardLeft, -16, 16},
        {Link::Forward, 0, 16}, {Link::ForwardRight, 16, 16}, {Link::BackLeft, -16, -16},
        {Link::Back, 0, -16},   {Link::BackRight, 16, -16},
    };
    const Vector2i o = Origin();
    for (const Offset& off : kOffsets) SetLinkValue(off.link, _world.GetChunk(o.x + off.dx, o.z + off.dz));
}

void Chunk::NotifyOnDispose(const Chunk& chunk) {
    for (auto& link : _links) {
        Chunk* expected = link.load(std::memory_order_acquire);
        // The exchange clears the link only if it still points at the disposed chunk, so a link
        // that another thread has just set to a new chunk survives.
        if (expected == &chunk) link.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    }
}

// Player and batch writes raise the same flag as `priority` does; the deferred flag is kept apart
// so the two kinds of change can be told from each other.
void Chunk::MarkAsChanged(bool priority) {
    if (priority) {
        _isChanged.store(true, std::memory_order_release);
    } else {
        _isChangedDeferred.store(true, std::memory_order_release);
    }
}

}  // namespace vm
