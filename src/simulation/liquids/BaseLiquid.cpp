/*
 * Runs the flow of one liquid, water or lava as the traits say, as a queue of cells worked through
 * once per period. A block change wakes cells through CheckFlow; each pass of FlowProcessing dries
 * up or spreads the queued cells and collects those to visit next in a second queue, so the flow
 * advances in steps. Cells are written quietly during the pass and recorded, and ApplyBatch then
 * repeats the writes chunk by chunk and raises the events. Where water and lava touch, cells turn
 * to rock along the way. One lock guards the queue and the batch.
 */
#include "simulation/liquids/BaseLiquid.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/events/EventManager.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "entities/pathfinding/Pathfinder.h"
#include "simulation/liquids/FlowControllers.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

namespace {

// Packs a cell into one number: (1, 5, 2) gives 1 << 32, plus 2 << 7, plus 5. Keys are distinct
// while y stays within 0..127 and z between -2^24 and 2^24 - 1; beyond that two cells can share a
// key. Columns are keyed the same way with y = 0.
uint64_t Key(const Vector3i& p) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) ^
           (static_cast<uint64_t>(static_cast<uint32_t>(p.z)) << 7) ^ static_cast<uint64_t>(p.y & 127);
}

bool IsFloating(ItemId id) {
    return id == ItemId::Lily_Pad || id == ItemId::Cocoa || id == ItemId::Flower_Pot_Block ||
           id == ItemId::Carpet;
}

bool IsSign(ItemId id) {
    return id == ItemId::Standing_Sign || id == ItemId::Wall_Sign;
}

// Bounds UpdateBeforeExit: entries in columns that are not loaded stay queued, so the queue may
// not empty however many passes run.
constexpr int kRunToRestPasses = 256;

}  // namespace

// Joins two flow directions as bits, with opposite ones cancelling: South and East joined with
// North gives East.
uint8_t BaseLiquid::CalcDirection(uint8_t a, uint8_t b) {
    using D = LiquidDirection;
    const uint8_t any = a | b;
    uint8_t out = D::None;
    if ((any & D::South) && !(any & D::North)) out |= D::South;
    if ((any & D::North) && !(any & D::South)) out |= D::North;
    if ((any & D::East) && !(any & D::West)) out |= D::East;
    if ((any & D::West) && !(any & D::East)) out |= D::West;
    return out;
}

/// The queue entries in order, with a hash from cell to entry.
class BaseLiquid::Queue {
  public:
    std::vector<Liquid> Items;

    Liquid* Find(const Vector3i& p) {
        auto it = _index.find(Key(p));
        return it == _index.end() ? nullptr : &Items[it->second];
    }
    // The cell must not be queued already, or the index would move to the second entry while the
    // first stayed in Items. Callers ask Find first.
    void Append(Liquid liquid) {
        _index[Key(liquid.WorldPos())] = Items.size();
        Items.push_back(std::move(liquid));
    }
    // Marks the entry instead of erasing it, so the places stored for later entries stay right and
    // a pass walking Items by number is not thrown off. Compact takes it out.
    void Remove(const Vector3i& p) {
        auto it = _index.find(Key(p));
        if (it == _index.end()) return;
        Items[it->second].Removed = true;
        _index.erase(it);
    }
    /// Drops removed entries and those `drop` names, keeping the order of the rest.
    template <class Pred>
    void Compact(Pred drop) {
        std::vector<Liquid> kept;
        kept.reserve(Items.size());
        for (Liquid& l : Items) {
            if (!l.Removed && !drop(l)) kept.push_back(std::move(l));
        }
        Items = std::move(kept);
        Reindex();
    }
    void Reindex() {
        _index.clear();
        for (size_t i = 0; i < Items.size(); ++i) _index[Key(Items[i].WorldPos())] = i;
    }
    bool Empty() const { return Items.empty(); }

  private:
    std::unordered_map<uint64_t, size_t> _index;
};

// `stage` and `events` may be null: without a stage no tick drives the flow from here, and without
// events queued cells are not paused or resumed as chunks come and go.
BaseLiquid::BaseLiquid(const LiquidTraits& traits, World& world, EventManager* events, StageEvents* stage)
    : _traits(traits), _world(world), _events(events), _liquids(std::make_unique<Queue>()) {
    if (stage != nullptr) _tick = stage->OnTick.Subscribe([this](int64_t tick) { FlowProcessing(tick); });
    _blockChanged = world.AddBlockChanged(
        [this](Chunk& chunk, const std::vector<Vector3i>& p, const std::vector<BlockData>& o,
               const std::vector<BlockData>& n) { CheckFlow(chunk, p, o, n); });
    if (events != nullptr) {
        _chunkRendered = events->ChunkRendered.Subscribe([this](Chunk& chunk) { OnChunkRendered(chunk); });
        _chunkDisposed = events->ChunkDisposed.Subscribe([this](Chunk& chunk) { OnChunkDisposed(chunk); });
    }
}

// Resumes the entries of a column that came back. The chunk pointer is replaced too, since the
// column may now live in another Chunk object.
void BaseLiquid::OnChunkRendered(Chunk& chunk) {
    std::lock_guard lock(_lock);
    const Vector2i origin = chunk.Origin();
    for (Liquid& l : _liquids->Items) {
        if (l.StartChunkPos != origin) continue;
        l.Chunk = &chunk;
        l.ProcessFlowing = true;
    }
}

// Pauses the column's entries but keeps them queued. Their chunk pointer is left as it was and
// must not be followed until LiveChunk has confirmed it.
void BaseLiquid::OnChunkDisposed(Chunk& chunk) {
    std::lock_guard lock(_lock);
    const Vector2i origin = chunk.Origin();
    for (Liquid& l : _liquids->Items) {
        if (l.StartChunkPos == origin) l.ProcessFlowing = false;
    }
}

// Defined here because the queue's unique_ptr needs the complete Queue type to destroy it.
BaseLiquid::~BaseLiquid() = default;

size_t BaseLiquid::QueuedCount() const {
    std::lock_guard lock(_lock);
    return _liquids->Items.size();
}

// Stores depth upside down as a height: with a HeightScale of 2, level 0 gives 15 and level 3
// gives 9. The level must stay small enough for the result not to fall below 0, or the cast wraps.
BlockData BaseLiquid::LiquidBlock(int level, uint8_t direction) const {
    return BlockData(_traits.Id, 0, static_cast<uint8_t>(15 - _traits.HeightScale * level), direction);
}

// The collider test for neighbour snapshots. Unlike in IsEngineCollider, blueprints block the flow
// and all floating blocks let it through; ladders and signs block in both.
bool BaseLiquid::IsInfoCollider(const BlockData& cell) const {
    if (cell.IsBlueprint()) return true;
    const ItemId id = cell.GetItemId();
    if (cell.GetBlock().IsCollider() && !IsFloating(id)) return true;
    if (id == ItemId::Ladder || IsSign(id)) return true;
    return false;
}

// The collider test for changed and replaced blocks. Flower pots and carpets are let off, but a
// lily pad whose block is a collider counts as one. For water, lava of depth 3 is solid as well.
bool BaseLiquid::IsEngineCollider(const BlockData& cell) const {
    const ItemId id = cell.GetItemId();
    if (cell.GetBlock().IsCollider() && id != ItemId::Flower_Pot_Block && id != ItemId::Carpet) return true;
    if (id == ItemId::Ladder || IsSign(id)) return true;
    return CurrentLiquid() == LiquidType::Water && id == ItemId::Flowing_Lava && cell.Depth() == 3;
}

BaseLiquid::BlockInfo BaseLiquid::BlockInfoExtractorPredicate(Chunk& chunk, int x, int y, int z) const {
    // Void, a collider, outside the height range and in a column on its way out.
    return InfoOf(chunk.IsCached() ? BlockDatas::VoidBlock : chunk.GetBlock(x, y, z));
}

// The lava and water flags are set only for the liquid this object runs: to a water object a lava
// cell has both false and shows only in its BlockId.
BaseLiquid::BlockInfo BaseLiquid::InfoOf(const BlockData& cell) const {
    const ItemId id = cell.GetItemId();
    return {id, IsInfoCollider(cell), id == ItemId::Flowing_Lava && CurrentLiquid() == LiquidType::Lava,
            id == ItemId::Flowing_Water && CurrentLiquid() == LiquidType::Water, cell.Depth()};
}

BaseLiquid::BlockInfo BaseLiquid::BlockInfoDefaultExtractorPredicate(Chunk& /*chunk*/, int /*worldX*/, int y,
                                                                     int /*worldZ*/) const {
    // Above and below the world stays the void, whether its column is loaded or not.
    if (y < 0 || y >= Chunk::SIZE_Y) return InfoOf(BlockDatas::VoidBlock);
    // A column that is not loaded reads as air, so it looks open to the flow; AddNewLiquid then
    // refuses the write because the position carries no chunk.
    return {ItemId::Air, false, false, false, _traits.MaxDepth - 1};
}

BaseLiquid::BlockDataPosition BaseLiquid::BlockDataPositionExtractorPredicate(Chunk& chunk, int x, int y,
                                                                              int z) {
    return {&chunk, {x, y, z}};
}

BaseLiquid::BlockDataPosition BaseLiquid::BlockDataPositionDefaultExtractorPredicate(Chunk& /*chunk*/,
                                                                                     int worldX, int y,
                                                                                     int worldZ) {
    return {nullptr, {worldX, y, worldZ}};
}

BaseLiquid::BlockInfo BaseLiquid::GetNeighbourBlockInfo(Chunk& /*chunk*/, int /*x*/, int /*y*/,
                                                        int /*z*/) const {
    return {ItemId::Air, false, false, false, 0};
}

BaseLiquid::BlockInfo BaseLiquid::ReadNeighbourBlockInfo(Chunk& chunk, int x, int y, int z) const {
    return BlockHelper::GetBlockValue(
        chunk, x, y, z,
        [this](Chunk& c, int cx, int cy, int cz) { return BlockInfoExtractorPredicate(c, cx, cy, cz); },
        [this](Chunk& c, int wx, int wy, int wz) {
            return BlockInfoDefaultExtractorPredicate(c, wx, wy, wz);
        });
}

BaseLiquid::BlockDataPosition BaseLiquid::GetNeighbourBlockDataPosition(Chunk& chunk, int x, int y,
                                                                        int z) const {
    return BlockHelper::GetBlockValue(chunk, x, y, z, &BlockDataPositionExtractorPredicate,
                                      &BlockDataPositionDefaultExtractorPredicate);
}

BaseLiquid::BlockInfo BaseLiquid::GetNeighbourBlockInfo(const Vector3i& p) const {
    Chunk* chunk = _world.GetChunk(p.x, p.z);
    if (chunk == nullptr) {
        if (p.y < 0 || p.y >= Chunk::SIZE_Y) return InfoOf(BlockDatas::VoidBlock);
        return {ItemId::Air, false, false, false, _traits.MaxDepth - 1};
    }
    return GetNeighbourBlockInfo(*chunk, p.x & 15, p.y, p.z & 15);
}

std::array<const BaseLiquid::BlockInfo*, 4> BaseLiquid::GetHorizontalNeighbours(const Liquid& l) {
    return {&l.Left, &l.Right, &l.Forward, &l.Backward};
}

bool BaseLiquid::NonSourceBlock(const BlockData& block) const {
    return !IsThisLiquid(block) || block.Depth() != 0;
}

bool BaseLiquid::NonSourceBlock(const BlockInfo& info) const {
    return info.BlockId == ItemId::Air || (IsCorrectLiquid(info.BlockId) && info.Depth > 0);
}

std::string BaseLiquid::N(const BlockInfo& i) {
    return fmt::format("[{0},{1},{2}]", static_cast<int>(i.BlockId), i.IsWater, i.Depth);
}

void BaseLiquid::PrintLiquid(const Liquid& l) const {
    engine::LogInfo("Pos={0},IsGenBySource={1},D={2},L={3},R={4},F={5},B={6},T={7},B={8}",
                    l.WorldPos().ToString(), l.IsGeneratedBySource, l.Depth, N(l.Left), N(l.Right),
                    N(l.Forward), N(l.Backward), N(l.Top), N(l.Bottom));
}

// Looks the column up anew and compares pointers without following the stored one, which may
// belong to a chunk that has gone or now holds another column.
Chunk* BaseLiquid::LiveChunk(const Liquid& l) const {
    if (l.Chunk == nullptr || _world.GetChunk(l.StartChunkPos.x, l.StartChunkPos.z) != l.Chunk)
        return nullptr;
    return l.Chunk;
}

bool BaseLiquid::IsProcessed(const Liquid& l) const {
    return l.ProcessFlowing && LiveChunk(l) != nullptr;
}

// Without `all`, Top and Bottom keep what they held when the entry was queued or last merged; a
// pass renews only the sides. A cell whose chunk is not live is read through the world by
// position.
void BaseLiquid::RefreshSnapshots(Liquid& l, bool all) const {
    const Vector3i p = l.WorldPos();
    Chunk* chunk = LiveChunk(l);
    const auto read = [&](int dx, int dy, int dz) {
        return chunk != nullptr ? GetNeighbourBlockInfo(*chunk, (p.x & 15) + dx, p.y + dy, (p.z & 15) + dz)
                                : GetNeighbourBlockInfo(p + Vector3i(dx, dy, dz));
    };
    l.Left = read(-1, 0, 0);
    l.Right = read(1, 0, 0);
    l.Forward = read(0, 0, 1);
    l.Backward = read(0, 0, -1);
    if (!all) return;
    l.Top = read(0, 1, 0);
    l.Bottom = read(0, -1, 0);
}

// With a period of 5, work is done on ticks 0, 5, 10 and so on. The batch is applied even when the
// queue is empty, because reactions started by a block change leave writes behind too.
void BaseLiquid::FlowProcessing(int64_t tick) {
    std::lock_guard lock(_lock);
    if (_liquids->Empty() && _updatedBlocks.empty()) return;
    const int64_t period = TickCount();
    if (period <= 0 || tick % period != 0) return;
    if (!_liquids->Empty()) FlowProcessingInternal();
    ApplyBatch();
}

// Runs passes back to back until nothing is queued or pending. Tick 0 is divisible by any positive
// period, so no pass is skipped. FlowProcessing takes the same lock again, so the lock has to be
// recursive.
void BaseLiquid::UpdateBeforeExit() {
    std::lock_guard lock(_lock);
    for (int i = 0; i < kRunToRestPasses; ++i) {
        if (_liquids->Empty() && _updatedBlocks.empty()) return;
        FlowProcessing(0);
    }
}

void BaseLiquid::FlowProcessingInternal() {
    Queue next;
    // Entries appended meanwhile (none today) would be walked too: the count is read at every step.
    for (size_t i = 0; i < _liquids->Items.size(); ++i) {
        if (_liquids->Items[i].Removed || !IsProcessed(_liquids->Items[i])) continue;
        // Worked on as a copy: an append to the queue while the cell spreads may move Items and
        // leave a reference dangling.
        Liquid liquid = _liquids->Items[i];
        RefreshSnapshots(liquid, false);
        _liquids->Items[i] = liquid;
        // Drying comes first: a cell that has lost its feed must not spread in the same pass.
        if (IsSourceDriedUp(liquid)) {
            DryUp(next, liquid);
            continue;
        }
        const bool below = CanSpread(liquid.Bottom);
        // A source goes both down and sideways, skipping the sides only when it can fall and no
        // side takes liquid. A flowing cell goes sideways only when it cannot go down; its own
        // liquid below counts as open, so a falling column does not widen while there is more of
        // it beneath.
        if (liquid.Depth == 0) {
            if (!below || CanSpreadHorizontal(liquid)) SpreadHorizontally(next, liquid);
            if (below) SpreadVertically(next, liquid);
        } else if (below) {
            SpreadVertically(next, liquid);
        } else {
            SpreadHorizontally(next, liquid);
        }
    }
    // Entries in columns that are not loaded stay; every other one was processed and gives way to `next`.
    _liquids->Compact([this](const Liquid& l) { return IsProcessed(l); });
    for (Liquid& l : next.Items) {
        if (l.Removed) continue;
        // A paused entry may still stand for this cell; the newer one takes its place so that the
        // cell is not queued twice.
        if (Liquid* old = _liquids->Find(l.WorldPos())) {
            *old = l;
        } else {
            _liquids->Append(std::move(l));
        }
    }
}

void BaseLiquid::ApplyBatch() {
    // Chunks in the order of their first change; each gets one write and one event.
    std::vector<std::pair<Chunk*, Vector2i>> order;
    std::unordered_map<uint64_t, std::vector<size_t>> byChunk;
    for (size_t i = 0; i < _updatedBlocks.size(); ++i) {
        const BlockDataInfo& c = _updatedBlocks[i];
        auto [it, added] = byChunk.try_emplace(Key({c.Column.x, 0, c.Column.z}));
        if (added) order.emplace_back(c.Chunk, c.Column);
        it->second.push_back(i);
    }
    for (const auto& [chunk, column] : order) {
        // Unloaded since the pass: its quiet writes left with it, and the chunk may hold another column now.
        if (_world.GetChunk(column.x, column.z) != chunk) continue;
        std::vector<Vector3i> local, world;
        std::vector<BlockData> oldCells, newCells;
        for (size_t i : byChunk[Key({column.x, 0, column.z})]) {
            const BlockDataInfo& c = _updatedBlocks[i];
            local.push_back(c.ChunkPos);
            world.emplace_back(column.x + c.ChunkPos.x, c.ChunkPos.y, column.z + c.ChunkPos.z);
            oldCells.push_back(c.OldBlock);
            newCells.push_back(c.NewBlock);
        }
        chunk->SetBlock(local, newCells, true);
        _world.RiseOnLiquidBlockChanged(*chunk, std::move(world), std::move(oldCells), std::move(newCells));
    }
    _updatedBlocks.clear();
    _updatedIndex.clear();
}

void BaseLiquid::SetChunkForUpdate(Chunk& chunk, const Vector3i& chunkPos, const BlockData& oldBlock,
                                   const BlockData& newBlock) {
    const Vector2i column = chunk.Origin();
    const Vector3i worldPos(column.x + chunkPos.x, chunkPos.y, column.z + chunkPos.z);
    // The place offered is the one push_back is about to fill. A cell written twice keeps its
    // first old block and takes the last new one: air to water, then water to rock, is reported as
    // air to rock.
    auto [it, added] = _updatedIndex.try_emplace(Key(worldPos), _updatedBlocks.size());
    if (added) {
        _updatedBlocks.push_back({&chunk, chunkPos, oldBlock, newBlock, column});
    } else {
        _updatedBlocks[it->second].NewBlock = newBlock;
    }
}

// Must be called before the chunk is written, because it reads the old block from there. Besides
// recording the change it starts the reaction with the other liquid and reports a block that was
// washed away.
void BaseLiquid::SetChunkForUpdate(Chunk& chunk, const Vector3i& chunkPos, const BlockData& newBlock) {
    const BlockData old = chunk.GetBlock(chunkPos.x, chunkPos.y, chunkPos.z);
    SetChunkForUpdate(chunk, chunkPos, old, newBlock);
    const Vector2i column = chunk.Origin();
    const Vector3i worldPos(column.x + chunkPos.x, chunkPos.y, column.z + chunkPos.z);
    const ItemId id = old.GetItemId();
    // No washing away is reported for these: air, either liquid, and colliders other than a lily
    // pad. A carpet is reported, as IsEngineCollider lets it off.
    const bool keeps = (IsEngineCollider(old) && id != ItemId::Lily_Pad) || id == ItemId::Flowing_Water ||
                       id == ItemId::Flowing_Lava || id == ItemId::Air;
    // Reacts after the cell has been recorded, so that rock formed here replaces the new block in
    // the record. The other way round, the liquid would replace the rock.
    TryInteraction(worldPos, newBlock, old);
    if (!keeps && _events != nullptr) _events->RaiseNonSolidBlockDestroyedByWater(worldPos, old, true);
}

// Acts only when the new block is the liquid this object runs. Water hardens lava it replaces or
// lies on; lava hardens itself beside water or, at depth 3, the water beneath it.
void BaseLiquid::TryInteraction(const Vector3i& wp, const BlockData& newBl, const BlockData& oldBl) {
    const Vector3i below = wp + Vector3i(0, -1, 0);
    const ItemId newId = newBl.GetItemId();
    if (CurrentLiquid() == LiquidType::Water && newId == ItemId::Flowing_Water) {
        if (newBl.Depth() > 6 || oldBl.Depth() > 2) return;
        if (oldBl.GetItemId() == ItemId::Flowing_Lava) {
            // Water took the place of lava.
            if (oldBl.Depth() == 0) {
                ProcessInteraction(wp, InteractionType::LavaSourceAndWater);
            } else {
                // -1 is not a depth: any value but 0 selects the horizontal type, so cobblestone
                // forms here, and only if another lava cell lies beside it.
                SpreadHorizontaly(wp, ItemId::Flowing_Lava, -1);
            }
        }
        const BlockData under = _world.GetBlock(below);
        if (under.GetItemId() != ItemId::Flowing_Lava) return;
        // A lava source under the water becomes obsidian and lava of depth 1 cobblestone, while
        // depth 3 stays lava.
        if (under.Depth() == 0) {
            ProcessInteraction(below, InteractionType::LavaSourceAndWater);
        } else if (under.Depth() != 3) {
            ProcessInteraction(below, InteractionType::LavaAndWaterHorizontaly);
        }
    } else if (CurrentLiquid() == LiquidType::Lava && newId == ItemId::Flowing_Lava) {
        if (newBl.Depth() == 0 && oldBl.GetItemId() == ItemId::Flowing_Water) {
            ProcessInteraction(wp, InteractionType::LavaSourceAndWater);
        } else if (newBl.Depth() != 3) {
            SpreadHorizontaly(wp, ItemId::Flowing_Water, newBl.Depth());
        } else if (_world.GetBlock(below).GetItemId() == ItemId::Flowing_Water) {
            ProcessInteraction(below, InteractionType::LavaAndWaterVerticaly);
        }
    }
}

// Looks for `idToFind` at the four sides and hardens `wp` itself, not the neighbour. The first
// match ends the search, since one contact is enough.
void BaseLiquid::SpreadHorizontaly(const Vector3i& wp, ItemId idToFind, int whoFindDepth) {
    static constexpr Vector3i kSides[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
    for (const Vector3i& o : kSides) {
        if (_world.GetBlock(wp + o).GetItemId() != idToFind) continue;
        ProcessInteraction(wp, whoFindDepth == 0 ? InteractionType::LavaSourceAndWater
                                                 : InteractionType::LavaAndWaterHorizontaly);
        return;
    }
}

void BaseLiquid::ProcessInteraction(const Vector3i& wp, InteractionType type) {
    if (wp.y < 0 || wp.y >= Chunk::SIZE_Y) return;
    Chunk* chunk = _world.GetChunk(wp.x, wp.z);
    if (chunk == nullptr) return;
    const BlockData old = _world.GetBlock(wp);
    ItemId rock = type == InteractionType::LavaSourceAndWater      ? ItemId::Obsidian
                  : type == InteractionType::LavaAndWaterVerticaly ? ItemId::Stone
                                                                   : ItemId::Cobblestone;
    // A lava source yields obsidian whatever the kind of contact.
    if (type != InteractionType::LavaSourceAndWater && old.GetItemId() == ItemId::Flowing_Lava &&
        old.Depth() == 0)
        rock = ItemId::Obsidian;
    const BlockData result(rock, 0);
    const Vector3i above = wp + Vector3i(0, 1, 0);
    const BlockData top = _world.GetBlock(above);
    // The pad is cleared before the rock is written, so listeners to the rock's event do not find
    // a pad standing on it.
    if (top.GetItemId() == ItemId::Lily_Pad && above.y < Chunk::SIZE_Y) {
        chunk->SetBlock(above.x & 15, above.y, above.z & 15, BlockDatas::AirBlock, true);
        // Its loot follows through the rules of destroyed blocks: one lily pad.
        if (_events != nullptr) _events->RaiseNonSolidBlockDestroyedByWater(above, top, true);
    }
    // A run to rest after the player's death passes on a worker; the sound plays on the main thread.
    if (_extinguishSound) _world.QueueOnMainThread(_extinguishSound);
    chunk->SetBlock(wp.x & 15, wp.y, wp.z & 15, result, false);
    // `old` is passed along because the chunk already holds the rock. This overload only records;
    // the shorter one would start another reaction.
    SetChunkForUpdate(*chunk, Vector3i(wp.x & 15, wp.y, wp.z & 15), old, result);
    _world.RiseOnBlockChanged(*chunk, {wp}, {old}, {result});
}

// The callback is copied into the queued task, so the task does not depend on this object when it
// runs.
void BaseLiquid::DropOne(const Vector3i& worldPos, ItemId id, std::uint8_t decorId) {
    if (!_itemDrop) return;
    _world.QueueOnMainThread([drop = _itemDrop, worldPos, id, decorId] { drop(worldPos, id, decorId); });
}

// Tells whether a neighbour is open at all. This object's own liquid counts as open at any depth;
// comparing depths is left to IsFlowToBlock.
bool BaseLiquid::CanSpread(const BlockInfo& n) const {
    if (n.IsCollider && !IsFloating(n.BlockId)) return false;
    if (n.BlockId == _traits.Id) return true;
    const int id = static_cast<int>(n.BlockId);
    if (id <= 62) return n.BlockId != ItemId::Flowing_Water && n.BlockId != ItemId::Flowing_Lava;
    return !IsSign(n.BlockId);
}

bool BaseLiquid::CanSpreadHorizontal(const Liquid& l) const {
    return CanSpread(l.Backward) || CanSpread(l.Forward) || CanSpread(l.Left) || CanSpread(l.Right);
}

// Depth grows away from the source, so a flow may raise a cell but not lower it: with newDepth 3,
// a cell of depth 5 takes it and one of depth 2 does not. The last line lets a source visit water
// of depth 1 again, which gives AddCollectionItem the chance to make that cell a source.
bool BaseLiquid::IsFlowToBlock(const BlockInfo& info, int newDepth) const {
    const bool same = info.BlockId == _traits.Id;
    if (!info.IsCollider && (info.Depth > newDepth || !same)) return true;
    return CurrentLiquid() == LiquidType::Water && same && info.Depth == 1 && newDepth == 1;
}

// Reads both cells from the world as they are now, not from the snapshots, so a block written
// earlier in the same pass is seen.
bool BaseLiquid::IsNeighborSuitable(const Vector3i& neighborPos, const Vector3i& currentPos) const {
    // Nobody changes the ground round a shared world's spawn, the liquids included.
    const bool canChange = _world.CanChangeBlock(neighborPos);
    const BlockData neighbor = _world.GetBlock(neighborPos);
    const BlockData current = _world.GetBlock(currentPos);
    const ItemId nid = neighbor.GetItemId();
    if (neighbor.GetBlock().IsCollider() && !IsFloating(nid)) return false;
    if (!current.GetBlock().IsCollider()) return canChange;
    const ItemId cid = current.GetItemId();
    if (cid == ItemId::Lily_Pad || cid == ItemId::Flower_Pot_Block || cid == ItemId::Cocoa) return canChange;
    return canChange && (IsSign(nid) || nid == ItemId::Carpet);
}

// Needs freshly read snapshots. Sources are counted at the four sides, not above or diagonally,
// and the cell must rest on a collider or on a source; over a hole or flowing water it stays
// flowing.
bool BaseLiquid::BecomesSource(const Liquid& l) const {
    if (!_traits.MakesSources) return false;
    int sources = 0;
    for (const BlockInfo* n : GetHorizontalNeighbours(l)) {
        if (n->IsWater && n->Depth == 0) ++sources;
    }
    return sources >= WaterFlowController::MIN_WATER_SOURCES_AROUND &&
           (l.Bottom.IsCollider || (l.Bottom.IsWater && l.Bottom.Depth == 0));
}

Borders BaseLiquid::GetBorders(int x, int z) const {
    const int r = _traits.SearchRadius;
    return {{x - r, z - r}, {x + r, z + r}};
}

// Queues a cell or merges a new flow into its entry, without writing to the world. True means
// there is a depth and direction for the caller to write. On false newDepth is -1, yet
// finalDirection still holds the given direction, which DryUp relies on as it ignores the result.
bool BaseLiquid::AddCollectionItem(Queue& list, const Vector3i& p, int depth, bool isGeneratedBySource,
                                   uint8_t direction, uint8_t& finalDirection, int& newDepth) {
    finalDirection = direction;
    newDepth = -1;
    // The flow ends here: with a MaxDepth of 8, depth 7 is the last to be queued.
    if (depth >= _traits.MaxDepth) return false;
    Liquid* found = list.Find(p);
    if (found == nullptr) {
        Liquid l;
        l.Chunk = _world.GetChunk(p.x, p.z);
        l.ChunkPos = Vector3i(p.x & 15, p.y, p.z & 15);
        l.Depth = depth;
        l.IsGeneratedBySource = isGeneratedBySource;
        l.Direction = direction;
        l.StartChunkPos = {p.x & ~15, p.z & ~15};
        RefreshSnapshots(l, true);
        if (BecomesSource(l)) {
            l.Depth = 0;
            l.Direction = LiquidDirection::None;
            finalDirection = LiquidDirection::None;
            depth = 0;
        }
        list.Append(l);
        newDepth = depth;
        return true;
    }
    // A queued source is final. From depth 2 on, a weaker flow is refused: an entry of depth 2
    // ignores 3. Depths 0 and 1 skip that test and go on to the source check below.
    if (found->Depth == 0) return false;
    if (depth >= 2 && found->Depth < depth) return false;
    // Two equally strong flows meet: East and North make a diagonal, while opposite ones cancel.
    if (depth >= 2 && found->Depth == depth) {
        found->Direction = CalcDirection(found->Direction, direction);
        finalDirection = found->Direction;
        RefreshSnapshots(*found, true);
        newDepth = depth;
        return true;
    }
    RefreshSnapshots(*found, true);
    if (BecomesSource(*found)) {
        found->Depth = 0;
        finalDirection = LiquidDirection::None;
        newDepth = 0;
        return true;
    }
    found->Depth = depth;
    found->IsGeneratedBySource = found->IsGeneratedBySource || isGeneratedBySource;
    finalDirection =
        found->Top.BlockId == _traits.Id ? LiquidDirection::None : CalcDirection(found->Direction, direction);
    newDepth = depth;
    return true;
}

BaseLiquid::BlockDataPosition BaseLiquid::NeighbourOf(const Vector3i& worldPos,
                                                      const Vector3i& offset) const {
    Chunk* chunk = _world.GetChunk(worldPos.x, worldPos.z);
    if (chunk == nullptr) return {nullptr, worldPos + offset};
    return GetNeighbourBlockDataPosition(*chunk, (worldPos.x & 15) + offset.x, worldPos.y + offset.y,
                                         (worldPos.z & 15) + offset.z);
}

// Queues the cell, then writes it if that changes anything. AddCollectionItem comes first because
// it settles what to write: a cell offered depth 1 may come out as a source of depth 0.
void BaseLiquid::AddNewLiquid(Queue& list, const BlockDataPosition& data, int depth, bool isGeneratedBySource,
                              uint8_t direction) {
    // A column not loaded: the flow resumes when a change wakes it there.
    if (data.Chunk == nullptr || data.ChunkPos.y < 0 || data.ChunkPos.y >= Chunk::SIZE_Y) return;
    Chunk* chunk = data.Chunk;
    const Vector2i origin = chunk->Origin();
    const Vector3i p(origin.x + data.ChunkPos.x, data.ChunkPos.y, origin.z + data.ChunkPos.z);
    try {
        const BlockData old = chunk->GetBlock(data.ChunkPos.x, p.y, data.ChunkPos.z);
        uint8_t finalDirection = 0;
        int newDepth = 0;
        if (!AddCollectionItem(list, p, depth, isGeneratedBySource, direction, finalDirection, newDepth))
            return;
        // At least as much liquid with the same direction is there already. No write is needed,
        // but the cell stays queued so that the flow goes on from it.
        if (IsThisLiquid(old) && old.Depth() <= newDepth && old.AdditionalData() == finalDirection) return;
        if (old.GetBlock().IsCollider() && !IsFloating(old.GetItemId())) return;  // solid blocks stay
        const BlockData block = LiquidBlock(newDepth, finalDirection);
        // Recorded first, while the chunk still holds the old block. The quiet write then lets
        // later cells of this pass see the liquid before the batch is applied.
        SetChunkForUpdate(*chunk, data.ChunkPos, block);
        chunk->SetBlock(data.ChunkPos.x, p.y, data.ChunkPos.z, block, false);
    } catch (const std::exception& e) {
        // One cell that cannot be written does not stop the pass.
        engine::LogInfo("AddNewLiquid ex: {0}, data.Chunk = {1}, current = ({2},{3}))", e.what(),
                        chunk->WorldPos().ToString(), p.x, p.z);
    }
}

// Wakes a cell that already holds this liquid, at the depth it has, so that a pass checks it
// again. Nothing is written, and a cell without this liquid is left alone.
void BaseLiquid::AddNeighbour(Queue& list, const Vector3i& p, uint8_t direction) {
    if (p.y < 0 || p.y >= 128) return;
    Chunk* chunk = _world.GetChunk(p.x, p.z);
    if (chunk == nullptr) return;
    try {
        const BlockData cell = _world.GetBlock(p);
        if (!IsThisLiquid(cell)) return;
        uint8_t finalDirection = 0;
        int newDepth = 0;
        AddCollectionItem(list, p, cell.Depth(), false, direction, finalDirection, newDepth);
    } catch (const std::exception& e) {
        engine::LogError("AddNeighbour ex: {0}, data.Chunk = {1}, current = ({2},{3})", e.what(),
                         chunk->WorldPos().ToString(), p.x, p.z);
    }
}

// Called around a cell that has changed, so that neighbours it fed can dry up and others can flow
// in. The direction names the side the neighbour lies on, with z + 1 as North.
void BaseLiquid::AddNeighbourLiquids(Queue& list, const Vector3i& p) {
    AddNeighbour(list, p + Vector3i(-1, 0, 0), LiquidDirection::West);
    AddNeighbour(list, p + Vector3i(1, 0, 0), LiquidDirection::East);
    AddNeighbour(list, p + Vector3i(0, 0, -1), LiquidDirection::South);
    AddNeighbour(list, p + Vector3i(0, 0, 1), LiquidDirection::North);
    AddNeighbour(list, p + Vector3i(0, -1, 0), LiquidDirection::None);
    AddNeighbour(list, p + Vector3i(0, 1, 0), LiquidDirection::None);
}

// Falling liquid starts over at depth 1 however far it had run, so a flow of depth 6 dropping off
// an edge can spread afresh below.
void BaseLiquid::SpreadVertically(Queue& list, const Liquid& l) {
    if (!_world.CanChangeBlock(l.WorldPos() + Vector3i(0, -1, 0))) return;
    AddNewLiquid(list, NeighbourOf(l.WorldPos(), {0, -1, 0}), 1, l.Depth == 0, LiquidDirection::None);
}

// Liquid enters a side that is open and lies toward a way down found by the path search. The
// search is skipped when no side is open.
void BaseLiquid::SpreadHorizontally(Queue& list, const Liquid& l) {
    const int newDepth = l.Depth + 1;
    const Vector3i wp = l.WorldPos();
    struct Side {
        const BlockInfo& Info;
        Vector3i Offset;
        uint8_t Direction;
    };
    const Side sides[] = {{l.Left, {-1, 0, 0}, LiquidDirection::West},
                          {l.Right, {1, 0, 0}, LiquidDirection::East},
                          {l.Forward, {0, 0, 1}, LiquidDirection::North},
                          {l.Backward, {0, 0, -1}, LiquidDirection::South}};
    bool open[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        open[i] = IsFlowToBlock(sides[i].Info, newDepth) && IsNeighborSuitable(wp + sides[i].Offset, wp);
        any = any || open[i];
    }
    if (!any) return;
    PathfindingSettings settings;
    settings.Start = wp;
    const auto ways = Pathfinder::GetWaterDirections(_world, settings, GetBorders(wp.x, wp.z));
    // A way can set two bits: one that lies at both greater x and greater z sets East and North.
    uint8_t preferred = 0;
    for (const Vector3i& w : ways) {
        if (w.x < wp.x) preferred |= LiquidDirection::West;
        if (w.x > wp.x) preferred |= LiquidDirection::East;
        if (w.z < wp.z) preferred |= LiquidDirection::South;
        if (w.z > wp.z) preferred |= LiquidDirection::North;
    }
    if (preferred == 0) preferred = 0x0F;  // no way down within reach: everywhere
    for (int i = 0; i < 4; ++i) {
        if (open[i] && (preferred & sides[i].Direction)) {
            AddNewLiquid(list, NeighbourOf(wp, sides[i].Offset), newDepth, l.Depth == 0, sides[i].Direction);
        }
    }
}

// A flowing cell is fed by its own liquid above or by a side neighbour nearer the source. Depth 3
// beside depth 2 stays; beside 3 and 4, or with no liquid at its sides, it dries. Equal depths do
// not feed each other, or two cells could keep each other alive without a source.
bool BaseLiquid::IsSourceDriedUp(const Liquid& l) const {
    if (l.Depth == 0 || l.Top.BlockId == _traits.Id) return false;
    int minDepth = -1;
    for (const BlockInfo* n : GetHorizontalNeighbours(l)) {
        if (!IsCorrectLiquid(n->BlockId)) continue;
        if (minDepth < 0 || n->Depth < minDepth) minDepth = n->Depth;
    }
    return minDepth < 0 || minDepth >= l.Depth;
}

// Lowers the cell by one depth at a time instead of clearing it at once: with a MaxDepth of 8,
// depth 6 goes to 7 and then to air. The block is read again, since it may have been replaced
// after the entry was queued.
void BaseLiquid::DryUp(Queue& list, const Liquid& l) {
    const Vector3i p = l.WorldPos();
    Chunk* chunk = LiveChunk(l);
    if (chunk != nullptr && IsThisLiquid(chunk->GetBlock(p.x & 15, p.y, p.z & 15))) {
        const int newDepth = l.Depth + 1;
        BlockData block = BlockDatas::AirBlock;
        if (newDepth < _traits.MaxDepth) {
            uint8_t finalDirection = 0;
            int unused = 0;
            AddCollectionItem(list, p, newDepth, false, l.Direction, finalDirection, unused);
            block = LiquidBlock(newDepth, finalDirection);
        }
        SetChunkForUpdate(*chunk, l.ChunkPos, block);
        chunk->SetBlock(p.x & 15, p.y, p.z & 15, block, false);
    }
    // Done even when the cell itself no longer held the liquid, because neighbours it had fed
    // still have to be checked.
    AddNeighbourLiquids(list, p);
}

// The flags mark only this object's liquid, so the other liquid next door does not count.
bool BaseLiquid::CheckLiquidNeighbour(const Vector3i& p) const {
    static constexpr Vector3i kOffsets[] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1},
                                            {0, 0, 1},  {0, 1, 0},  {1, 0, 0}};
    for (const Vector3i& o : kOffsets) {
        const BlockInfo info = GetNeighbourBlockInfo(p + o);
        if (info.IsWater || info.IsLava) return true;
    }
    return false;
}

// The three lists run in parallel, and any surplus in a longer one is ignored. A change with none
// of this liquid in the cell or at its six sides is passed over.
void BaseLiquid::CheckFlow(Chunk& /*chunk*/, const std::vector<Vector3i>& worldPos,
                           const std::vector<BlockData>& oldBlocks, const std::vector<BlockData>& newBlocks) {
    std::lock_guard lock(_lock);
    const size_t n = std::min({worldPos.size(), oldBlocks.size(), newBlocks.size()});
    for (size_t i = 0; i < n; ++i) {
        if (IsThisLiquid(oldBlocks[i]) || IsThisLiquid(newBlocks[i]) || CheckLiquidNeighbour(worldPos[i])) {
            TryInteraction(worldPos[i], newBlocks[i], oldBlocks[i]);
            UpdateList(worldPos[i], oldBlocks[i], newBlocks[i]);
        }
    }
}

// Liquid that appeared or changed depth is queued together with its neighbours. Liquid that was
// removed leaves the queue and wakes its neighbours, to dry up or to flow back in. Where a solid
// block gave way to something that is not solid, only the neighbours are woken, since the cell
// itself holds no liquid yet.
void BaseLiquid::UpdateList(const Vector3i& p, const BlockData& oldBlock, const BlockData& newBlock) {
    const ItemId newId = newBlock.GetItemId();
    if (NonSourceBlock(oldBlock) && IsThisLiquid(newBlock)) {
        uint8_t finalDirection = 0;
        int newDepth = 0;
        AddCollectionItem(*_liquids, p, newBlock.Depth(), true, LiquidDirection::None, finalDirection,
                          newDepth);
        AddNeighbourLiquids(*_liquids, p);
    } else if (IsThisLiquid(oldBlock) &&
               (IsEngineCollider(newBlock) || newId == ItemId::Air || IsAnotherLiquidSource(newId))) {
        _liquids->Remove(p);
        AddNeighbourLiquids(*_liquids, p);
    } else if ((IsEngineCollider(oldBlock) || IsThisLiquid(oldBlock)) && !IsEngineCollider(newBlock)) {
        AddNeighbourLiquids(*_liquids, p);
    }
}

}  // namespace vm
