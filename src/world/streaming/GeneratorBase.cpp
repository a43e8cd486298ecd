/*
 * Streams chunk columns in and out of the world as players' windows appear, move and go. Column
 * requests are prepared on worker threads and join a build queue, and places to unload join a
 * removal queue; OnTick takes from both and posts the real work back to the workers. Nothing is
 * requested until OnWorldPreGenerationFinished has run. The server variant follows several players
 * and unloads a column once no window holds it, while the remote client also cancels builds still
 * queued for a dropped place. Positions are in blocks, 16 to a column.
 */
#include "world/streaming/GeneratorBase.h"

#include <cmath>

#include "core/threading/ThreadProcessor.h"
#include "generation/WorldGeneration.h"
#include "world/Chunk.h"

namespace vm {

namespace {

GeneratedMaps FlatMaps() {
    GeneratedMaps maps;
    for (auto& row : maps.HeightMap) row.fill(6);
    for (auto& row : maps.Temperature) row.fill(6);
    for (auto& row : maps.Humidity) row.fill(6);
    return maps;
}

}  // namespace

GeneratorBase::GeneratorBase(World& world, ThreadProcessor& threads) : _world(world), _threads(threads) {}

// Posted tasks hold a weak reference to this flag and return before touching the generator if it
// is gone or false.
GeneratorBase::~GeneratorBase() {
    *_alive = false;
}

// `_bufSize` is how many extra columns stay loaded behind the window before DestroyX and DestroyZ
// name them.
void GeneratorBase::Init() {
    _bufSize = 0;
}

// The base call resets the buffer to 0, so it has to come before the 2 is set.
void GeneratorClientLocal::Init() {
    GeneratorBase::Init();
    _bufSize = 2;
}

// The flag goes up first, since RequestColumn turns requests away while it is down. Players
// registered earlier got no columns then, so they need to be in `players` now.
void GeneratorBase::OnWorldPreGenerationFinished(const std::vector<StreamingView>& players) {
    _isWorldPreGenerationFinished = true;
    for (const StreamingView& player : players) Build(player);
}

void GeneratorBase::OnPlayerRegistered(const StreamingView& player) {
    if (_isWorldPreGenerationFinished) Build(player);
}

// Asks for the column at block position `x`, `z` without checking whether it is loaded or already
// asked for; callers that care check first. The view is copied into the task, so the request
// carries the window as it was at the time of the call.
void GeneratorBase::RequestColumn(const StreamingView& player, int x, int z, Priority priority) {
    // Before the world map is in, a column would be made from nothing; the window is asked for whole
    // from where each player then stands once it is.
    if (!_isWorldPreGenerationFinished) return;
    std::weak_ptr<std::atomic<bool>> alive = _alive;
    _threads.AddTask(
        [this, alive, player, x, z] {
            if (auto a = alive.lock(); !a || !*a) return;
            // The saved check runs on the worker. With no `_isChunkSaved` set, the column counts
            // as unsaved and is generated.
            const bool saved = _isChunkSaved && _isChunkSaved(Chunk2i(x, z, player.Dimension));
            CreateChunkData(player, x, z, saved);
        },
        priority);
}

// Requests the full square around the player, loaded columns included. A side of 2 gives s = 32,
// so x and z each run from -32 to 32 around the centre: 25 columns.
void GeneratorBase::BuildWorld(const StreamingView& player) {
    const int s = 16 * player.SideSize();
    const Vector2i c = player.CurrentPosChunk;
    for (int x = c.x - s; x <= c.x + s; x += 16) {
        for (int z = c.z - s; z <= c.z + s; z += 16) RequestColumn(player, x, z, Priority::High);
    }
}

// Fills the gaps of a window whose size changed, then drops what lies outside it. `increase` skips
// the second half, as a window that grew in place leaves nothing outside.
void GeneratorBase::RebuildWorld(const StreamingView& player, bool increase) {
    const int s = 16 * player.SideSize();
    const Vector2i c = player.CurrentPosChunk;
    for (int x = c.x - s; x <= c.x + s; x += 16) {
        for (int z = c.z - s; z <= c.z + s; z += 16) {
            if (_world.GetChunk(x, z) == nullptr) RequestColumn(player, x, z, Priority::Medium);
        }
    }
    if (increase) return;
    // Goes through the loaded chunks rather than the old window, so columns kept behind by the
    // buffer are caught too.
    for (Chunk* chunk : _world.GetAllChunks()) {
        const Vector2i o = chunk->Origin();
        if (o.x < c.x - s || o.x > c.x + s || o.z < c.z - s || o.z > c.z + s) Destroy(player, o);
    }
}

// Requests one line of columns. The first number is the line's fixed coordinate and the second its
// centre along the other axis; BuildX takes them in the same order with the axes swapped.
void GeneratorBase::BuildZ(const StreamingView& player, int xX, int zZ) {
    const int s = 16 * player.SideSize();
    for (int z = zZ - s; z <= zZ + s; z += 16) RequestColumn(player, xX, z, Priority::High);
}

void GeneratorBase::BuildX(const StreamingView& player, int zZ, int xX) {
    const int s = 16 * player.SideSize();
    for (int x = xX - s; x <= xX + s; x += 16) RequestColumn(player, x, zZ, Priority::High);
}

// Requests the columns in an ellipse turned by the heading, half as wide across as it is long.
// With a side of 4 the limit is 4.5 squared, 20.25. At heading 0, offset (2, 0) gives 16 and
// stays, (3, 0) gives 36 and is left out, and (0, 4) gives 16 and stays. The extra half column
// keeps places such as (1, 4), which gives 20.
void GeneratorBase::BuildOval(const StreamingView& player, const Vector3i& newChunkPos) {
    const int side = player.SideSize();
    const float c = std::cos(player.Heading), s = std::sin(player.Heading);
    const float limit = (static_cast<float>(side) + 0.5f) * (static_cast<float>(side) + 0.5f);
    for (int i = -side; i <= side; ++i) {
        for (int j = -side; j <= side; ++j) {
            const float u = static_cast<float>(i) * c - static_cast<float>(j) * s;
            const float v = static_cast<float>(i) * s + static_cast<float>(j) * c;
            if (4 * u * u + v * v > limit) continue;
            const int x = newChunkPos.x + 16 * i, z = newChunkPos.z + 16 * j;
            const Chunk* chunk = _world.GetChunk(x, z);
            // A cached chunk counts as not loaded and is requested again.
            if (chunk != nullptr && !chunk->IsCached()) continue;
            RequestColumn(player, x, z, Priority::High);
        }
    }
}

// Drops the line of columns a step along z has left behind. `zZ` is the new front line and `d` the
// way back from it. With a side of 2 and no buffer, a step from z = 0 to 16 puts the front at 48
// and d at -80, which names -32, the old window's last line. A buffer of 2 names -64 instead and
// widens the line by 32 at both ends.
void GeneratorBase::DestroyX(const StreamingView& player, int zZ, int xX, Direction dir) {
    const int s = 16 * player.SideSize();
    const int b = 16 * _bufSize;
    int d = b + 2 * s + 16;
    if (dir == Direction::North) d = -d;
    for (int x = xX - s - b; x <= xX + s + b; x += 16) Destroy(player, {x, zZ + d});
}

// The same as DestroyX for a step along x, where East is the move towards greater x.
void GeneratorBase::DestroyZ(const StreamingView& player, int xX, int zZ, Direction dir) {
    const int s = 16 * player.SideSize();
    const int b = 16 * _bufSize;
    int d = b + 2 * s + 16;
    if (dir == Direction::East) d = -d;
    for (int z = zZ - s - b; z <= zZ + s + b; z += 16) Destroy(player, {xX + d, z});
}

// Only notes the place, loaded or not; the chunk goes when OnTick's task runs. This lets callers
// walk the loaded chunks while dropping some.
void GeneratorBase::Destroy(const StreamingView& /*player*/, const Vector2i& chunkPos) {
    std::lock_guard lock(_deleteLock);
    _deleteDatas.push_back(chunkPos);
}

// Queues a column whose bytes are already at hand. Marking it saved sends it through `_load` in
// OnTick; if that fails, the column is generated.
void GeneratorBase::AddChunkToQueue(const StreamingView& player, const Chunk2i& chunkPos,
                                    std::vector<uint8_t> chunkData) {
    ChunkData request;
    request.Window = player.Window();
    request.WorldPos = chunkPos;
    request.Data = std::move(chunkData);
    request.Saved = true;
    std::lock_guard lock(_buildLock);
    _buildDatas.push_back(std::move(request));
}

// Handles a step of one column at most on each axis, since it adds one line per axis; longer jumps
// need a rebuild. Removal lines are centred on the old position and new lines on the new one, so a
// diagonal step covers the corners of both windows.
void GeneratorBase::OnPlayerChunkChanged(const StreamingView& player, const Vector2i& oldPos) {
    const int s = 16 * player.SideSize();
    const Vector2i n = player.CurrentPosChunk;
    if (n.x > oldPos.x) {
        DestroyZ(player, n.x + s, oldPos.z, Direction::East);
        BuildZ(player, n.x + s, n.z);
    } else if (n.x < oldPos.x) {
        DestroyZ(player, n.x - s, oldPos.z, Direction::West);
        BuildZ(player, n.x - s, n.z);
    }
    if (n.z > oldPos.z) {
        DestroyX(player, n.z + s, oldPos.x, Direction::North);
        BuildX(player, n.z + s, n.x);
    } else if (n.z < oldPos.z) {
        DestroyX(player, n.z - s, oldPos.x, Direction::South);
        BuildX(player, n.z - s, n.x);
    }
}

// A saved request carries no maps, because its content comes from `_load` later. An unsaved one
// joins the queue once its maps are done.
void GeneratorBase::CreateChunkData(const StreamingView& player, int x, int z, bool saved) {
    ChunkData request;
    request.Window = player.Window();
    request.WorldPos = Chunk2i(x, z, player.Dimension);
    request.Saved = saved;
    // The maps are computed here, on the worker, before the queue's lock is taken.
    if (!saved) request.Maps = MapsOf(request.WorldPos);
    std::lock_guard lock(_buildLock);
    _buildDatas.push_back(std::move(request));
}

// Tries the map source first, then the world's generation, then the flat maps. Runs on worker
// threads.
GeneratedMaps GeneratorBase::MapsOf(const Chunk2i& pos) const {
    if (_mapSource) return _mapSource(pos);
    const gen::WorldGeneration* generation = _world.Generation();
    if (generation == nullptr) return FlatMaps();
    const gen::WorldGeneration::ChunkMaps made = generation->CreateChunkMaps(pos);
    GeneratedMaps maps;
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            maps.HeightMap[x][z] = made.height[x][z];
            maps.Temperature[x][z] = made.temperature[x][z];
            maps.Humidity[x][z] = made.humidity[x][z];
        }
    }
    if (made.hasCeiling) {
        // The ceiling map is optional and has to exist before its cells are written; without a
        // ceiling it stays empty.
        maps.HeightMapReverse.emplace();
        for (int x = 0; x < 16; ++x) {
            for (int z = 0; z < 16; ++z) (*maps.HeightMapReverse)[x][z] = made.ceiling[x][z];
        }
    }
    return maps;
}

// Hands out at most one build a tick, and removals up to and including the first loaded column.
void GeneratorBase::OnTick(int64_t /*tick*/) {
    std::weak_ptr<std::atomic<bool>> alive = _alive;
    // A removed line is wider than the window, so some of the places it names were never loaded. Those
    // take no tick of their own: they go along with the next loaded one, or a steady walk would fall ever
    // further behind and leave more and more columns loaded behind the player. They still run on the "hi"
    // worker, in order, in case a creation queued there before them loads one after all.
    std::vector<Vector2i> removals;
    {
        std::lock_guard lock(_deleteLock);
        while (!_deleteDatas.empty()) {
            removals.push_back(_deleteDatas.front());
            _deleteDatas.pop_front();
            // The check follows the push, so the loaded column goes along: with A and B not loaded
            // and C and D loaded, this tick takes A, B and C and leaves D.
            if (_world.GetChunk(removals.back()) != nullptr) break;
        }
    }
    if (!removals.empty()) {
        _threads.AddTask(
            [this, alive, removals = std::move(removals)] {
                if (auto a = alive.lock(); !a || !*a) return;
                for (const Vector2i& pos : removals) _world.DestroyChunk(pos);
            },
            Priority::High);
    }
    std::optional<ChunkWindow> window;
    // A false answer leaves the builds queued for a later tick; the removals above have gone out
    // regardless.
    if (!WindowForBuilds(window)) return;
    std::optional<ChunkData> build;
    {
        std::lock_guard lock(_buildLock);
        if (!_buildDatas.empty()) {
            build = std::move(_buildDatas.front());
            _buildDatas.pop_front();
        }
    }
    if (!build) return;
    // The request may have waited many ticks, so a current window replaces the one it was queued
    // with.
    if (window) build->Window = *window;
    _threads.AddTask(
        [this, alive, request = std::move(*build)] {
            if (auto a = alive.lock(); !a || !*a) return;
            if (!request.Saved) {
                _world.CreateChunk(request.Window, request.WorldPos, request.Maps);
                return;
            }
            // With no `_load` set this is false, and the column falls through to being generated.
            const bool loaded =
                _load && _world.CreateChunk(request.Window, request.WorldPos,
                                            [&](Chunk& chunk) { return _load(chunk, request); });
            if (loaded || _world.GetChunk(request.WorldPos.Pos) != nullptr) return;
            // A column that failed to load is generated instead, behind every request queued before it.
            StreamingView view;
            view.CurrentPosChunk = request.Window.Center;
            // Works the window's size back from its border: 48 gives 2 * (3 - 1) + 1 = 5 columns
            // across.
            view.WorldSize = 2 * (request.Window.BorderSize / 16 - 1) + 1;
            view.Dimension = request.WorldPos.Dimension;
            view.PlayerId = request.Window.PlayerId;
            // Passing false for `saved` makes the retry use maps, so a column that cannot be
            // loaded does not come back to loading.
            CreateChunkData(view, request.WorldPos.Pos.x, request.WorldPos.Pos.z, false);
        },
        Priority::High);
}

// Compares the given players with those followed so far and sorts them into new, changed and gone.
// Before the world map is in, nothing is recorded, so the first call after it treats everyone as
// new.
void GeneratorServer::FollowPlayers(const std::vector<StreamingView>& players) {
    if (!_isWorldPreGenerationFinished) return;
    // The newest windows are noted before any removal is judged, so a column another player has just
    // walked into stays.
    std::vector<std::pair<std::optional<StreamingView>, StreamingView>> changes;
    std::map<std::string, StreamingView> next;
    std::vector<std::string> order;
    for (const StreamingView& now : players) {
        // If an id appears twice, its first view counts.
        if (next.count(now.PlayerId) != 0) continue;
        next.emplace(now.PlayerId, now);
        order.push_back(now.PlayerId);
        auto it = _followed.find(now.PlayerId);
        if (it == _followed.end()) {
            changes.emplace_back(std::nullopt, now);
            continue;
        }
        const StreamingView& old = it->second;
        if (old.CurrentPosChunk != now.CurrentPosChunk || old.WorldSize != now.WorldSize ||
            old.Dimension != now.Dimension)
            changes.emplace_back(old, now);
    }
    std::vector<StreamingView> gone;
    for (const auto& [id, old] : _followed) {
        if (next.count(id) == 0) gone.push_back(old);
    }
    _followed = std::move(next);
    _order = std::move(order);

    for (const auto& [old, now] : changes) {
        if (!old) {
            BuildWorld(now);
            continue;
        }
        const int dx = now.CurrentPosChunk.x - old->CurrentPosChunk.x;
        const int dz = now.CurrentPosChunk.z - old->CurrentPosChunk.z;
        // A shift of up to 16 blocks on both axes, with size and dimension unchanged, needs just
        // the edge lines. A jump of 32, or any other change, compares the two windows whole.
        if (old->WorldSize == now.WorldSize && old->Dimension == now.Dimension && dx >= -16 && dx <= 16 &&
            dz >= -16 && dz <= 16) {
            OnPlayerChunkChanged(now, old->CurrentPosChunk);
        } else {
            Rebuild(*old, now);
        }
    }
    // A player who left: what no other window holds goes; nobody is told to drop anything.
    for (StreamingView old : gone) {
        const std::string id = old.PlayerId;
        // Destroy takes an empty id to mean that there is no one to notify.
        old.PlayerId.clear();
        const int s = 16 * old.SideSize();
        for (int x = old.CurrentPosChunk.x - s; x <= old.CurrentPosChunk.x + s; x += 16)
            for (int z = old.CurrentPosChunk.z - s; z <= old.CurrentPosChunk.z + s; z += 16)
                Destroy(old, {x, z});
    }
}

// Returns the windows in the order the players were given, which the map, sorted by id, does not
// keep. FollowPlayers replaces both together, so each id is found.
std::vector<StreamingView> GeneratorServer::FollowedWindows() const {
    std::vector<StreamingView> windows;
    windows.reserve(_order.size());
    for (const std::string& id : _order) windows.push_back(_followed.at(id));
    return windows;
}

// Moves a player from one window to another. Absent, cached or other-dimension columns are
// requested, loaded ones new to this player are sent, and those the player already had are left
// alone. With a side of 2, a jump from x = 0 to 48 keeps 16 and 32, brings in 48 to 80 and drops
// -32 to 0.
void GeneratorServer::Rebuild(const StreamingView& old, const StreamingView& now) {
    const int s = 16 * now.SideSize();
    const Vector2i c = now.CurrentPosChunk;
    const bool sameWorld = old.Dimension == now.Dimension;
    for (int x = c.x - s; x <= c.x + s; x += 16) {
        for (int z = c.z - s; z <= c.z + s; z += 16) {
            const Chunk* chunk = _world.GetChunk(x, z);
            if (chunk == nullptr || chunk->IsCached() || chunk->WorldPos().Dimension != now.Dimension) {
                RequestColumn(now, x, z, Priority::Medium);
            } else if (!sameWorld || !old.Holds({x, z})) {
                SendLoaded(chunk->WorldPos(), now.PlayerId);
            }
        }
    }
    const int o = 16 * old.SideSize();
    for (int x = old.CurrentPosChunk.x - o; x <= old.CurrentPosChunk.x + o; x += 16) {
        for (int z = old.CurrentPosChunk.z - o; z <= old.CurrentPosChunk.z + o; z += 16) {
            if (!sameWorld || !now.Holds({x, z})) Destroy(now, {x, z});
        }
    }
}

// Takes the position rather than the chunk, and looks it up again on the worker, since the column
// may have been unloaded or replaced by then.
void GeneratorServer::SendLoaded(const Chunk2i& pos, const std::string& playerId) {
    std::weak_ptr<std::atomic<bool>> alive = _alive;
    _threads.AddTask(
        [this, alive, pos, playerId] {
            if (auto a = alive.lock(); !a || !*a) return;
            Chunk* chunk = _world.GetChunk(pos.Pos);
            if (chunk == nullptr || chunk->IsCached() || chunk->WorldPos() != pos) return;
            _world.StoreAndSend(*chunk, playerId);
        },
        Priority::High);
}

bool GeneratorServer::HeldByAnyone(const Vector2i& chunkPos) const {
    for (const auto& [id, view] : _followed) {
        if (view.Holds(chunkPos)) return true;
    }
    return false;
}

// Two separate decisions: the world unloads the column if no followed window holds it, while this
// player is told to drop it either way. `_followed` must already hold the new windows when this is
// called.
void GeneratorServer::Destroy(const StreamingView& player, const Vector2i& chunkPos) {
    if (!HeldByAnyone(chunkPos)) GeneratorBase::Destroy(player, chunkPos);
    if (_dropNotice && !player.PlayerId.empty()) _dropNotice(player.PlayerId, chunkPos);
}

// With no view source, builds go ahead with their own windows. With a source that has no view yet,
// they wait; otherwise the view's window is used.
bool GeneratorClientRemote::WindowForBuilds(std::optional<ChunkWindow>& window) const {
    if (!_viewSource) return true;
    const std::optional<StreamingView> view = _viewSource();
    if (!view) return false;
    window = view->Window();
    return true;
}

// A build already handed to a worker is past cancelling here, so the removal is queued as well.
// The build lock is released before the removal lock is taken.
void GeneratorClientRemote::Destroy(const StreamingView& player, const Vector2i& chunkPos) {
    {
        // A column the host dropped before it was built is not built at all.
        std::lock_guard lock(_buildLock);
        std::erase_if(_buildDatas,
                      [&](const ChunkData& request) { return request.WorldPos.Pos == chunkPos; });
    }
    GeneratorBase::Destroy(player, chunkPos);
}

// Counts queued requests, not those whose maps are still being made or that a worker has already
// been given.
size_t GeneratorBase::PendingBuilds() const {
    std::lock_guard lock(_buildLock);
    return _buildDatas.size();
}

// May include places where no column is loaded.
size_t GeneratorBase::PendingRemovals() const {
    std::lock_guard lock(_deleteLock);
    return _deleteDatas.size();
}

}  // namespace vm
