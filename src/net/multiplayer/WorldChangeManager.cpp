/*
 * Keeps, per column, the latest stamped record of each changed cell and uses that journal in two
 * ways. On the host, block and liquid changes fill it and every fifth tick drains it into one
 * batch; the last batch and its carrier are remembered for a resend. On a client it holds the
 * predictions that incoming cells are compared with. UpdateWorld writes cells of columns that are
 * held and parks the others, which ApplyPending tries again each tick; both paths end in
 * ApplyToChunk. The lock covers the journal only, not the parked cells or the resend state.
 */
#include "net/multiplayer/WorldChangeManager.h"

#include "blocks/BlockData.h"
#include "core/log/Diagnostics.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <fmt/format.h>

#include <algorithm>

namespace vm {

namespace {

// Tests chunk-local coordinates before they are used to read or write a chunk. x = 16 already
// belongs to the neighbouring column, so such a cell is dropped and not wrapped round.
bool InsideColumn(const Vector3i& p) {
    return p.x >= 0 && p.x < 16 && p.y >= 0 && p.y < Chunk::SIZE_Y && p.z >= 0 && p.z < 16;
}

// Origins are counted in blocks, so both parts must be multiples of 16. The mask also works below
// zero: -16 & 15 is 0 and passes, -8 & 15 is 8 and fails.
bool OnColumnGrid(const Vector2i& origin) {
    return (origin.x & 15) == 0 && (origin.z & 15) == 0;
}

/// The cell a dug block leaves.
NetBlockData AirRecord(std::int64_t timestamp) {
    NetBlockData air;
    // Only the stamp differs from one air record to the next; on a client it is the value GetTick
    // later returns for the dug cell.
    air.ItemId = ItemId::Air;
    air.DecorId = 0;
    air.Height = 15;
    air.Width = 15;
    air.FaceDirection = Direction::South;
    air.OverlayDirection = Direction::None;
    air.AdditionalData = 0;
    air.StateData = 0;
    air.Timestamp = timestamp;
    return air;
}

}  // namespace

// Both functions may be empty: without a clock Now() gives none and nothing is journalled, without
// a sender a drained batch finds no carrier. The world is held by reference and the tile manager
// by plain pointer, so both must outlive this object.
WorldChangeManager::WorldChangeManager(World& world, bool isHost, TimestampSource timestamp, BatchSender send,
                                       TileEntityManager* tiles)
    : _world(world),
      _isHost(isHost),
      _timestamp(std::move(timestamp)),
      _send(std::move(send)),
      _tiles(tiles) {}

WorldChangeManager::~WorldChangeManager() {
    // The subscribed handlers capture this, so they have to be gone before the members are.
    OnServiceLocatorEjected();
}

void WorldChangeManager::OnServiceLocatorInjected(StageEvents& stage) {
    // Old subscriptions end first; otherwise a second injection would run the tick handler twice
    // per tick and journal each change twice.
    OnServiceLocatorEjected();
    // Only the host listens to world changes. A client's ApplyToChunk raises the same kind of
    // event, and hearing it here would put received cells into the journal as if they were the
    // player's predictions.
    if (_isHost) {
        _hooks.push_back(stage.OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); }));
        auto changed = [this](Chunk& chunk, const std::vector<Vector3i>& positions,
                              const std::vector<BlockData>& oldCells,
                              const std::vector<BlockData>& newCells) {
            OnBlockChanged(chunk, positions, oldCells, newCells);
        };
        _hooks.push_back(_world.AddBlockChanged(changed));
        _hooks.push_back(_world.AddLiquidBlockChanged(changed));
    } else {
        _hooks.push_back(stage.OnTick.Subscribe([this](std::int64_t tick) {
            // Waiting cells go first, so they are still compared with predictions that the sweep
            // may remove in this same tick.
            ApplyPending();
            ClearChanges(tick);
        }));
    }
}

void WorldChangeManager::OnServiceLocatorEjected() {
    _hooks.clear();
}

void WorldChangeManager::ProcessSingleBlock(const Vector2i& chunkOrigin, const Vector3i& inChunk,
                                            const NetBlockData& record) {
    // The mutex is not recursive, so this must not be called by code that already holds it.
    std::lock_guard lock(_lock);
    // One record per cell: a cell changed three times between two sends travels once, in its last
    // state.
    _changes[chunkOrigin][inChunk] = record;
}

void WorldChangeManager::RejectedBuild(const NetBuildResult& result) {
    const auto now = Now();
    if (!now) return;
    const WorldPositionInfo info = BlockHelper::GetWorldPositionInfo(result.WorldPos);
    // The fresh stamp matters: a client drops a record older than its own prediction for the cell,
    // and this one has to get past that test.
    ProcessSingleBlock(info.ChunkPos, info.InChunkPos, DataMapper::Convert(result.Block, *now));
}

void WorldChangeManager::TraceDig(const NetDigData& dig) {
    const auto now = Now();
    // Without a host stamp the entry could be neither compared with received records nor expired,
    // so none is made.
    if (!now) return;
    const WorldPositionInfo info = BlockHelper::GetWorldPositionInfo(dig.WorldBlockPos);
    ProcessSingleBlock(info.ChunkPos, info.InChunkPos, AirRecord(*now));
}

void WorldChangeManager::TraceBuild(const NetBuildData&, const NetBuildResult& result) {
    const auto now = Now();
    if (!now) return;
    const WorldPositionInfo info = BlockHelper::GetWorldPositionInfo(result.WorldPos);
    ProcessSingleBlock(info.ChunkPos, info.InChunkPos, DataMapper::Convert(result.Block, *now));
}

// The -1 for an unknown cell lets any record with a stamp of 0 or more pass the test in
// ApplyToChunk. That test is strict: against a prediction stamped 1000, a record stamped 900 is
// skipped and one stamped 1000 is applied.
std::int64_t WorldChangeManager::GetTick(const Vector2i& chunkOrigin, const Vector3i& inChunk) const {
    std::lock_guard lock(_lock);
    const auto chunk = _changes.find(chunkOrigin);
    if (chunk == _changes.end()) return -1;
    const auto cell = chunk->second.find(inChunk);
    return cell == chunk->second.end() ? -1 : cell->second.Timestamp;
}

bool WorldChangeManager::CheckItemId(ItemId oldId, ItemId newId) {
    if (oldId == newId) return false;
    // Lighting or cooling a furnace changes the block id, but the tile entity registered at that
    // position must stay.
    const bool furnaces = (oldId == ItemId::Furnace && newId == ItemId::Burning_Furnace) ||
                          (oldId == ItemId::Burning_Furnace && newId == ItemId::Furnace);
    return !furnaces;
}

void WorldChangeManager::UpdateWorld(const NetWorldChanges& batch) {
    // The three lists are parallel and read with one index below, so unequal lengths would run
    // past the end of the shorter ones.
    if (batch.Chunks.size() != batch.Positions.size() || batch.Chunks.size() != batch.Blocks.size()) {
        engine::LogWarning("World changes dropped: {} chunks, {} position lists, {} cell lists",
                           batch.Chunks.size(), batch.Positions.size(), batch.Blocks.size());
        return;
    }
    const std::int64_t receivedAt = Now().value_or(0);
    for (std::size_t i = 0; i < batch.Chunks.size(); ++i) {
        const Vector2i origin = batch.Chunks[i];
        const auto& positions = batch.Positions[i];
        const auto& records = batch.Blocks[i];
        if (!OnColumnGrid(origin) || positions.size() != records.size()) {
            engine::LogWarning("World changes for column {} {} dropped: {} positions, {} cells", origin.x,
                               origin.z, positions.size(), records.size());
            continue;
        }
        std::vector<Vector3i> cells;
        std::vector<NetBlockData> values;
        cells.reserve(positions.size());
        values.reserve(records.size());
        for (std::size_t j = 0; j < positions.size(); ++j) {
            // Position and record are kept or skipped together, so index j still names the same
            // cell in both filtered lists.
            if (!InsideColumn(positions[j])) continue;
            cells.push_back(positions[j]);
            values.push_back(records[j]);
        }
        Chunk* chunk = _world.GetChunk(origin);
        if (chunk == nullptr || chunk->IsCached()) {
            // The column is still on its way (it travels on another channel): its cells wait for it.
            for (std::size_t j = 0; j < cells.size(); ++j)
                _pending.push_back({origin, cells[j], values[j], receivedAt});
            continue;
        }
        ApplyToChunk(*chunk, origin, cells, values);
    }
}

// Filters the cells first, then writes them in one call, then swaps tile entities, then raises the
// event. The four lists built in the loop share one index, and the later steps rely on that.
void WorldChangeManager::ApplyToChunk(Chunk& chunk, const Vector2i& origin,
                                      const std::vector<Vector3i>& positions,
                                      const std::vector<NetBlockData>& records) {
    std::vector<Vector3i> inChunk, world;
    std::vector<BlockData> oldCells, newCells;
    for (std::size_t j = 0; j < positions.size(); ++j) {
        const Vector3i& p = positions[j];
        const BlockData current = chunk.GetBlock(p.x, p.y, p.z);
        const BlockData incoming = DataMapper::Convert(records[j]);
        // Cells that already match cause no write, no tile entity change and no event.
        if (current.EqualsBlockData(incoming)) continue;
        // The player dug this cell after the host recorded what it sends.
        if (records[j].Timestamp < GetTick(origin, p)) continue;
        inChunk.push_back(p);
        // Columns have no height offset, so only x and z move: cell (3, 60, 5) of the column at
        // (32, -16) is world cell (35, 60, -11).
        world.push_back(p + Vector3i(origin.x, 0, origin.z));
        oldCells.push_back(current);
        newCells.push_back(incoming);
    }
    if (inChunk.empty()) return;
    // The old cells had to be read before this write, which replaces them. Tile entities and
    // listeners come after it and so meet the new blocks.
    chunk.SetBlock(inChunk, newCells, true);
    if (_tiles != nullptr) {
        for (std::size_t j = 0; j < inChunk.size(); ++j) {
            if (!CheckItemId(oldCells[j].GetItemId(), newCells[j].GetItemId())) continue;
            // The old entity leaves before the new one takes the same position.
            _tiles->UnregisterTileEntity(oldCells[j], world[j]);
            _tiles->RegisterTileEntity(newCells[j].GetItemId(), world[j], newCells[j]);
        }
    }
    // The lists are moved away here, so this has to stay behind the tile entity loop that reads
    // them.
    _world.RiseOnBlockChanged(chunk, std::move(world), std::move(oldCells), std::move(newCells));
}

void WorldChangeManager::ApplyPending() {
    if (_pending.empty()) return;
    const std::int64_t now = Now().value_or(0);
    // In the order they came, column by column; what waited too long is given up.
    std::vector<PendingCell> waiting;
    std::map<Vector2i, std::pair<std::vector<Vector3i>, std::vector<NetBlockData>>, PositionOrder> ready;
    // The map sorts columns by x and then z; this list keeps the order in which their first cells
    // arrived.
    std::vector<Vector2i> order;
    for (PendingCell& cell : _pending) {
        Chunk* chunk = _world.GetChunk(cell.Origin);
        if (chunk == nullptr || chunk->IsCached()) {
            // The limit is 100,000,000 units of 100 ns, or ten seconds: a cell of exactly that age
            // still waits, one unit more and it is dropped. Age is looked at only while the column
            // is missing.
            if (now - cell.ReceivedAt <= kPendingLifetime) waiting.push_back(std::move(cell));
            continue;
        }
        auto [entry, added] = ready.try_emplace(cell.Origin);
        if (added) order.push_back(cell.Origin);
        entry->second.first.push_back(cell.InChunk);
        entry->second.second.push_back(cell.Record);
    }
    // Replaced before anything is written, because writing raises events: cells that a listener
    // causes to be parked join this new list and are not overwritten by it.
    _pending = std::move(waiting);
    for (const Vector2i& origin : order) {
        // Looked up again, since the events raised for an earlier column may have changed which
        // columns are held.
        if (Chunk* chunk = _world.GetChunk(origin)) {
            const auto& [positions, records] = ready[origin];
            // A cell that came twice is written in its last state only.
            for (std::size_t j = 0; j < positions.size(); ++j) {
                bool later = false;
                // For positions A, B, A the first A finds its twin at index 2 and is skipped; B
                // and the last A are written, each by its own call.
                for (std::size_t k = j + 1; k < positions.size() && !later; ++k)
                    later = positions[k] == positions[j];
                if (!later) ApplyToChunk(*chunk, origin, {positions[j]}, {records[j]});
            }
        }
    }
}

void WorldChangeManager::OnTick(std::int64_t tick) {
    if (tick % 5 != 0) return;
    {
        // This lock must be released before CollectChanges, which takes the same mutex and would
        // otherwise block for good.
        std::lock_guard lock(_lock);
        if (_changes.empty()) return;
    }
    NetWorldChanges batch = CollectChanges();
    const std::optional<std::string> carrier = _send ? _send(batch) : std::nullopt;
    if (!carrier) {
        engine::LogWarning("World changes of {} columns dropped: no player", batch.Chunks.size());
        // Forgetting the earlier batch as well keeps OnPlayerRemoved from sending it after this
        // gap.
        _lastBatch.reset();
        return;
    }
    _lastBatch = std::move(batch);
    _lastCarrier = *carrier;
    _lastSent = std::chrono::steady_clock::now();
}

void WorldChangeManager::OnPlayerRemoved(const std::string& playerId) {
    if (!_isHost || !_lastBatch || playerId != _lastCarrier) return;
    // A carrier that leaves 400 ms after the hand-over triggers a resend, one that leaves after
    // 1200 ms does not.
    if (std::chrono::steady_clock::now() - _lastSent > kCarrierGrace) return;
    // Sent again at once: nothing newer has been sent since, so the order of batches holds.
    const std::optional<std::string> carrier = _send ? _send(*_lastBatch) : std::nullopt;
    if (!carrier) {
        _lastBatch.reset();
        return;
    }
    // The send time is left as it was, so the grace period runs from the first hand-over even if
    // several carriers leave in turn.
    _lastCarrier = *carrier;
}

NetWorldChanges WorldChangeManager::CollectChanges() {
    // Copying and clearing happen under one lock, so an entry written meanwhile by another thread
    // falls into this batch or the next, never between them.
    std::lock_guard lock(_lock);
    NetWorldChanges batch;
    batch.Chunks.reserve(_changes.size());
    batch.Positions.reserve(_changes.size());
    batch.Blocks.reserve(_changes.size());
    for (const auto& [origin, cells] : _changes) {
        batch.Chunks.push_back(origin);
        auto& positions = batch.Positions.emplace_back();
        auto& blocks = batch.Blocks.emplace_back();
        positions.reserve(cells.size());
        blocks.reserve(cells.size());
        for (const auto& [position, record] : cells) {
            positions.push_back(position);
            blocks.push_back(record);
        }
    }
    _changes.clear();
    return batch;
}

void WorldChangeManager::ClearChanges(std::int64_t tick) {
    if (tick % 100 != 0) return;
    // The clock is asked before the lock is taken, so this outside function does not run while the
    // journal is locked.
    const auto now = Now();
    if (!now) {
        // The sweep's failure and where it was met.
        engine::LogWarning("World changes not swept at tick {}: no server tick , {}", tick,
                           Diagnostics::CurrentStack());
        return;
    }
    std::lock_guard lock(_lock);
    for (auto& [origin, cells] : _changes) {
        // A prediction lives while its stamp plus 50,000,000 units (five seconds) is not below the
        // present. As the sweep runs only on every hundredth tick, it can protect its cell
        // somewhat longer than that.
        std::erase_if(cells,
                      [&](const auto& entry) { return entry.second.Timestamp + kPredictionLifetime < *now; });
    }
}

void WorldChangeManager::OnBlockChanged(Chunk& chunk, const std::vector<Vector3i>& positions,
                                        const std::vector<BlockData>&,
                                        const std::vector<BlockData>& newCells) {
    const auto now = Now();
    if (!now) return;
    const Vector2i origin = chunk.Origin();
    const std::size_t count = std::min(positions.size(), newCells.size());
    for (std::size_t i = 0; i < count; ++i) {
        // The event gives world positions while the journal is keyed by chunk-local ones; this
        // undoes the shift made in ApplyToChunk. All cells of one event share one stamp.
        const Vector3i inChunk = positions[i] - Vector3i(origin.x, 0, origin.z);
        ProcessSingleBlock(origin, inChunk, DataMapper::Convert(newCells[i], *now));
    }
}

void WorldChangeManager::PrintWorldChanges(const NetWorldChanges& batch) const {
    const std::int64_t now = Now().value_or(0);
    std::string text;
    // Each list is bounded separately, because a batch reaches this method without the pairing
    // checks of UpdateWorld.
    for (std::size_t i = 0; i < batch.Chunks.size() && i < batch.Positions.size() && i < batch.Blocks.size();
         ++i) {
        const Vector2i origin = batch.Chunks[i];
        for (std::size_t j = 0; j < batch.Positions[i].size() && j < batch.Blocks[i].size(); ++j) {
            const Vector3i& p = batch.Positions[i][j];
            const NetBlockData& cell = batch.Blocks[i][j];
            if (!text.empty()) text += '\n';
            text += fmt::format("[{0},{1},{2}]={3},{4} of {5} at {6}", origin.x + p.x, p.y, origin.z + p.z,
                                static_cast<int>(cell.ItemId), cell.DecorId, cell.Timestamp, now);
        }
    }
    engine::LogInfo("{}", text);
}

std::size_t WorldChangeManager::ChunkCount() const {
    std::lock_guard lock(_lock);
    return _changes.size();
}

}  // namespace vm
