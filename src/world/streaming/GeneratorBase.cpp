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

GeneratorBase::~GeneratorBase() {
    *_alive = false;
}

void GeneratorBase::Init() {
    _bufSize = 0;
}

void GeneratorClientLocal::Init() {
    GeneratorBase::Init();
    _bufSize = 2;
}

void GeneratorBase::OnWorldPreGenerationFinished(const std::vector<StreamingView>& players) {
    _isWorldPreGenerationFinished = true;
    for (const StreamingView& player : players) Build(player);
}

void GeneratorBase::OnPlayerRegistered(const StreamingView& player) {
    if (_isWorldPreGenerationFinished) Build(player);
}

void GeneratorBase::RequestColumn(const StreamingView& player, int x, int z, Priority priority) {
    // Before the world map is in, a column would be made from nothing; the window is asked for whole
    // from where each player then stands once it is.
    if (!_isWorldPreGenerationFinished) return;
    std::weak_ptr<std::atomic<bool>> alive = _alive;
    _threads.AddTask(
        [this, alive, player, x, z] {
            if (auto a = alive.lock(); !a || !*a) return;
            const bool saved = _isChunkSaved && _isChunkSaved(Chunk2i(x, z, player.Dimension));
            CreateChunkData(player, x, z, saved);
        },
        priority);
}

void GeneratorBase::BuildWorld(const StreamingView& player) {
    const int s = 16 * player.SideSize();
    const Vector2i c = player.CurrentPosChunk;
    for (int x = c.x - s; x <= c.x + s; x += 16) {
        for (int z = c.z - s; z <= c.z + s; z += 16) RequestColumn(player, x, z, Priority::High);
    }
}

void GeneratorBase::RebuildWorld(const StreamingView& player, bool increase) {
    const int s = 16 * player.SideSize();
    const Vector2i c = player.CurrentPosChunk;
    for (int x = c.x - s; x <= c.x + s; x += 16) {
        for (int z = c.z - s; z <= c.z + s; z += 16) {
            if (_world.GetChunk(x, z) == nullptr) RequestColumn(player, x, z, Priority::Medium);
        }
    }
    if (increase) return;
    for (Chunk* chunk : _world.GetAllChunks()) {
        const Vector2i o = chunk->Origin();
        if (o.x < c.x - s || o.x > c.x + s || o.z < c.z - s || o.z > c.z + s) Destroy(player, o);
    }
}

void GeneratorBase::BuildZ(const StreamingView& player, int xX, int zZ) {
    const int s = 16 * player.SideSize();
    for (int z = zZ - s; z <= zZ + s; z += 16) RequestColumn(player, xX, z, Priority::High);
}

void GeneratorBase::BuildX(const StreamingView& player, int zZ, int xX) {
    const int s = 16 * player.SideSize();
    for (int x = xX - s; x <= xX + s; x += 16) RequestColumn(player, x, zZ, Priority::High);
}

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
            if (chunk != nullptr && !chunk->IsCached()) continue;
            RequestColumn(player, x, z, Priority::High);
        }
    }
}

void GeneratorBase::DestroyX(const StreamingView& player, int zZ, int xX, Direction dir) {
    const int s = 16 * player.SideSize();
    const int b = 16 * _bufSize;
    int d = b + 2 * s + 16;
    if (dir == Direction::North) d = -d;
    for (int x = xX - s - b; x <= xX + s + b; x += 16) Destroy(player, {x, zZ + d});
}

void GeneratorBase::DestroyZ(const StreamingView& player, int xX, int zZ, Direction dir) {
    const int s = 16 * player.SideSize();
    const int b = 16 * _bufSize;
    int d = b + 2 * s + 16;
    if (dir == Direction::East) d = -d;
    for (int z = zZ - s - b; z <= zZ + s + b; z += 16) Destroy(player, {xX + d, z});
}

void GeneratorBase::Destroy(const StreamingView& /*player*/, const Vector2i& chunkPos) {
    std::lock_guard lock(_deleteLock);
    _deleteDatas.push_back(chunkPos);
}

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
        maps.HeightMapReverse.emplace();
        for (int x = 0; x < 16; ++x) {
            for (int z = 0; z < 16; ++z) (*maps.HeightMapReverse)[x][z] = made.ceiling[x][z];
        }
    }
    return maps;
}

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
    std::optional<ChunkData> build;
    {
        std::lock_guard lock(_buildLock);
        if (!_buildDatas.empty()) {
            build = std::move(_buildDatas.front());
            _buildDatas.pop_front();
        }
    }
    if (!build) return;
    _threads.AddTask(
        [this, alive, request = std::move(*build)] {
            if (auto a = alive.lock(); !a || !*a) return;
            if (!request.Saved) {
                _world.CreateChunk(request.Window, request.WorldPos, request.Maps);
                return;
            }
            const bool loaded =
                _load && _world.CreateChunk(request.Window, request.WorldPos,
                                            [&](Chunk& chunk) { return _load(chunk, request); });
            if (loaded || _world.GetChunk(request.WorldPos.Pos) != nullptr) return;
            // A column that failed to load is generated instead, behind every request queued before it.
            StreamingView view;
            view.CurrentPosChunk = request.Window.Center;
            view.WorldSize = 2 * (request.Window.BorderSize / 16 - 1) + 1;
            view.Dimension = request.WorldPos.Dimension;
            CreateChunkData(view, request.WorldPos.Pos.x, request.WorldPos.Pos.z, false);
        },
        Priority::High);
}

size_t GeneratorBase::PendingBuilds() const {
    std::lock_guard lock(_buildLock);
    return _buildDatas.size();
}

size_t GeneratorBase::PendingRemovals() const {
    std::lock_guard lock(_deleteLock);
    return _deleteDatas.size();
}

}  // namespace vm
