/*
 * Takes light requests for one chunk, runs the newest and hands the changed chunklets on for
 * refreshing. SetDirty and UpdateSkyLight number and queue a request, then a host passes a task to
 * its light worker, while elsewhere DoLight runs the queue on the calling thread. Both ways meet
 * in RunNewestRequest, and the recomputation works under the chunks' native lock. Locks nest in
 * one order: the native lock, then `_requestLock`, then `LockInc`.
 */
#include "world/light/LightProcessor5.h"

#include "core/threading/ThreadProcessor.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/LightController.h"
#include "world/light/LightData.h"
#include "world/light/LightRecomputation.h"

namespace vm {

std::mutex LightProcessor5::LockInc;
std::mutex LightProcessor5::Lock;

// With simple light the chunk starts out ready, because both request methods then return early and
// no run would clear the flag.
LightProcessor5::LightProcessor5(Chunk& chunk)
    : _chunk(chunk),
      _light(Chunk::BLOCKS_COUNT),
      _prevLight(Chunk::BLOCKS_COUNT),
      _isDirty(!LightController::IsSimpleLight()) {
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) SetLightDataInner(i, LightData::Fresh, true);
    // The chunk is still being made and holds no column yet; `ResetLight` places the table when it does.
    FillChunkIndexToVector2I({0, 0});
}

void LightProcessor5::ResetLight() {
    for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i) SetLightDataInner(i, LightData::Fresh, true);
    FillChunkIndexToVector2I(_chunk.Origin());
}

void LightProcessor5::FillChunkIndexToVector2I(const Vector2i& origin) {
    // Code 9 (8 + 1) for an origin of (32, -16) gives (48, 0). Codes 3 and 7 are filled as well,
    // but NeighbourCode never yields them.
    for (int code = 0; code < kNeighbourCodes; ++code) {
        const int dx = (code & 1) != 0 ? 16 : ((code & 2) != 0 ? -16 : 0);
        const int dz = (code & 8) != 0 ? 16 : ((code & 4) != 0 ? -16 : 0);
        _chunkIndexToVector2I[code].store(Pack({origin.x + dx, origin.z + dz}), std::memory_order_release);
    }
}

int LightProcessor5::NeighbourCode(const Vector2i& own, const Vector2i& other) {
    const int x = other.x > own.x ? 1 : (other.x < own.x ? 2 : 0);
    const int z = other.z > own.z ? 8 : (other.z < own.z ? 4 : 0);
    return x + z;
}

void LightProcessor5::AddChunkletForUpdate(const Vector2i& chunkPos, int chunkletIndex) {
    if (chunkletIndex < 0 || chunkletIndex >= Chunk::CHUNKLET_COUNT) return;
    _chunkletForUpdate[NeighbourCode(ChunkAt(0), chunkPos)][chunkletIndex] = true;
}

std::uint64_t LightProcessor5::Pack(const Vector2i& position) {
    // Each half goes through 32 unsigned bits first: a negative z widened directly would be
    // sign-extended and overwrite the x in the upper half.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(position.x)) << 32) |
           static_cast<std::uint32_t>(position.z);
}

Vector2i LightProcessor5::ChunkAt(int code) const {
    const std::uint64_t packed = _chunkIndexToVector2I[code].load(std::memory_order_acquire);
    return {static_cast<int>(static_cast<std::uint32_t>(packed >> 32)),
            static_cast<int>(static_cast<std::uint32_t>(packed))};
}

void LightProcessor5::MarkChunkletsForUpdate() {
    World& world = _chunk.GetWorld();
    for (int code = 0; code < kNeighbourCodes; ++code) {
        Chunk* chunk = nullptr;
        bool looked = false;
        for (int k = 0; k < Chunk::CHUNKLET_COUNT; ++k) {
            if (!_chunkletForUpdate[code][k]) continue;
            std::lock_guard lock(Lock);
            // The chunk is looked up at its first mark, so a neighbour without marks costs no
            // lookup and one with several costs a single one.
            if (!looked) {
                chunk = world.GetChunk(ChunkAt(code));
                looked = true;
            }
            if (chunk == nullptr) break;  // that neighbour has gone: nothing of it to refresh
            chunk->GetChunklet(k).SetChunkletDirty();
        }
    }
    // Marks of a neighbour that has gone are dropped too; otherwise they would pass to whatever
    // chunk stands there at a later run.
    for (auto& marks : _chunkletForUpdate) marks.fill(false);
}

void LightProcessor5::OnDispose() {
    {
        std::lock_guard lock(_requestLock);
        // A task already handed to the worker will find the queue empty and return.
        lightQueue.WithLock([](auto& queue) { queue.clear(); });
        _removed.clear();
        _isDirty.store(true, std::memory_order_release);
        // A newer number stops every run still working on this chunk.
        std::lock_guard inc(LockInc);
        _increment.fetch_add(1, std::memory_order_acq_rel);
    }
    // Left set, the flag would make the chunk's next column skip its first full request.
    _isLightPopulated.store(false, std::memory_order_release);
    if (!LightController::IsSimpleLight()) ResetLight();
}

void LightProcessor5::ReleasePages() {
    _light.Release();
    _prevLight.Release();
}

// Callers hold `_requestLock` from here until the request is queued, so queue order is number
// order and the back of the queue is the newest.
int32_t LightProcessor5::NextRequestNumber() {
    // The number this request runs under is the one its own step made: read again after the lock, a
    // second request's step could give two requests one number.
    std::lock_guard lock(LockInc);
    return _increment.fetch_add(1, std::memory_order_acq_rel) + 1;
}

bool LightProcessor5::HasQueuedRequests() const {
    return lightQueue.Count() > 0;
}

void LightProcessor5::RememberRemovedLight(const Vector3i& localPos, uint8_t level) {
    if (LightController::IsSimpleLight() || level == 0) return;
    std::lock_guard lock(_requestLock);
    _removed.push_back({localPos, level});
}

void LightProcessor5::SetDirty(const Vector3i& localPos, uint8_t oldLightLevel) {
    if (LightController::IsSimpleLight()) return;
    {
        std::lock_guard lock(_requestLock);
        // Stored under the same lock as the request, so a run that takes the request also finds
        // the light it has to clear.
        if (oldLightLevel > 0) _removed.push_back({localPos, oldLightLevel});
        const int32_t inc = NextRequestNumber();
        lightQueue.Enqueue({inc, localPos, oldLightLevel});
        _isDirty.store(true, std::memory_order_release);
    }
    RunOnLightWorker(true);
}

void LightProcessor5::UpdateSkyLight() {
    if (LightController::IsSimpleLight()) return;
    // The exchange uses the flag up: restored light is kept once, and a later call queues a full
    // run. A request queued in the meantime keeps the chunk dirty.
    if (_isLightPopulated.exchange(false, std::memory_order_acq_rel)) {
        std::lock_guard lock(_requestLock);
        if (lightQueue.Count() == 0) _isDirty.store(false, std::memory_order_release);
        return;
    }
    {
        std::lock_guard lock(_requestLock);
        const int32_t inc = NextRequestNumber();
        lightQueue.Enqueue({inc, {0, 0, 0}, 0});
        _isDirty.store(true, std::memory_order_release);
    }
    RunOnLightWorker(false);
}

void LightProcessor5::RunOnLightWorker(bool important) {
    // Elsewhere the mesher's thread runs the queue before it meshes one of the chunk's chunklets.
    World& world = _chunk.GetWorld();
    if (!world.IsHost()) return;
    // The task holds no ownership, so a chunk destroyed while it waits is simply skipped.
    std::weak_ptr<Chunk> chunk = _chunk.weak_from_this();
    auto run = [chunk] {
        if (auto c = chunk.lock()) c->LightProcessor().RunNewestRequest();
    };
    if (important) {
        world.Threads().AddImportantLightTask(run, {});
    } else {
        world.Threads().AddTask(run, Priority::Light);
    }
}

void LightProcessor5::DoLight() {
    if (_chunk.GetWorld().IsHost()) return;
    RunNewestRequest();
}

// A burst of requests 7, 8 and 9 on a host leaves three tasks: the first to run takes 9 and
// empties the queue, and the others return at once.
void LightProcessor5::RunNewestRequest() {
    LightUpConfig newest;
    {
        std::lock_guard lock(_requestLock);
        // Requests are numbered in order, so the last one supersedes every other.
        const bool queued = lightQueue.WithLock([&newest](auto& queue) {
            if (queue.empty()) return false;
            newest = queue.back();
            queue.clear();
            return true;
        });
        if (!queued) return;
    }
    // The run starts with `_requestLock` released, so new requests can still be queued; their
    // higher number is what stops it.
    UpdateLightInternal(newest.inc, newest.l_pos, newest.prev_light, false);
}

void LightProcessor5::UpdateLightInternal(int32_t inc, const Vector3i& /*localPos*/, uint8_t /*oldLum*/,
                                          bool /*onlySky*/) {
    // The light the changed cell took away is in `_removed`, with that of every superseded request.
    {
        std::lock_guard native(Chunk::NativeGlobalLock());
        // Checked under the native lock, since the chunk may have been released while this thread
        // waited for it.
        if (!_chunk.IsDisposing() && !_chunk.IsCached()) UpdateLightInternalSharp(inc);
    }
    std::lock_guard lock(_requestLock);
    // Counted afresh instead of simply cleared, so a request that arrived during the run keeps the
    // chunk dirty.
    _isDirty.store(lightQueue.Count() > 0, std::memory_order_release);
}

void LightProcessor5::UpdateLightInternalSharp(int32_t inc) {
    std::vector<RemovedLight> removed;
    {
        std::lock_guard lock(_requestLock);
        // A copy, so that the lock is not held through the recomputation.
        removed = _removed;
    }
    // A stopped run leaves `_removed` whole, and the run that replaces it clears that light. After
    // a finished run only the copied entries go: with two copied and one added meanwhile, the
    // third stays. The minimum keeps the erase within the list if OnDispose emptied it.
    if (!LightRecomputation::Run(*this, inc, removed)) return;
    std::lock_guard lock(_requestLock);
    // Entries added while the run worked belong to a newer request.
    _removed.erase(_removed.begin(),
                   _removed.begin() + static_cast<std::ptrdiff_t>(std::min(removed.size(), _removed.size())));
}

}  // namespace vm
