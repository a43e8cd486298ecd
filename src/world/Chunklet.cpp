/*
 * Turns light changes into spaced mesh requests and puts the results on screen. A dirty mark waits
 * until the frame update may start a refresh; the request then goes out directly or through the
 * light worker, and the result comes back to be uploaded into a pooled renderer. One refresh runs
 * at a time, guarded by an in-progress flag that each of the two paths clears in its own place.
 * Flags and ticks are shared under one static lock.
 */
#include "world/Chunklet.h"

#include "core/config/DebugPerf.h"
#include "core/threading/ThreadProcessor.h"
#include "meshing/buffers/MeshBuilder.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/LightController.h"
#include "world/render/ChunkletGO.h"

namespace vm {

std::mutex& Chunklet::Lock() {
    static std::mutex lock;
    return lock;
}

void Chunklet::Init(Chunk* chunk, int index) {
    _chunk = chunk;
    _index = index;
    _visibilityMask.store(0, std::memory_order_relaxed);
}

Vector3i Chunklet::WorldPos() const {
    const Vector2i origin = _chunk->Origin();
    return {origin.x, _index * SIZE, origin.z};
}

void Chunklet::SetChunkletDirty() {
    std::lock_guard lock(Lock());
    _isLightDirty = true;
}

void Chunklet::SetMeshChunkletDirty() {
    std::lock_guard lock(Lock());
    _isMeshDirty = true;
}

bool Chunklet::IsLightDirty() const {
    std::lock_guard lock(Lock());
    return _isLightDirty;
}

bool Chunklet::TakeLightDirty() {
    std::lock_guard lock(Lock());
    const bool dirty = _isLightDirty;
    _isLightDirty = false;
    return dirty;
}

void Chunklet::OnUpdate(int64_t gameTick) {
    if (_go == nullptr || !_chunk->LightProcessor().IsReady()) return;
    {
        std::lock_guard lock(Lock());
        // A mark that comes too early stays set and is tried again on later frames. After a
        // refresh at tick 100, tick 120 is still refused and 121 is the first accepted.
        if (_updateInProgress || !_isLightDirty || gameTick <= _lastUpdateTick + 20) return;
        // Cleared before the request, so a light change that arrives while the refresh runs sets
        // it again and earns another one.
        _isLightDirty = false;
        _updateInProgress = true;
        _lastUpdateTick = gameTick;
    }
    // A pending mark for a whole mesh is used up by the refresh that reads it.
    const auto takeOnlyLight = [](Chunklet& c) {
        // Reading and clearing share one lock, so a mark set just afterwards is left for the next
        // refresh.
        std::lock_guard lock(Lock());
        const bool onlyLight = !c._isMeshDirty;
        c._isMeshDirty = false;
        return onlyLight;
    };
    World& world = _chunk->GetWorld();
    // On this path the refresh stays in progress until `HandleMeshResult` receives its result.
    if (DebugPerf::IsCpp()) {
        world.RequestChunkletMesh(*_chunk, _index, takeOnlyLight(*this));
        return;
    }
    // The game's own light path asks from the light worker, and the refresh ends when that task has.
    // A chunk object reused for another column by then is not meshed; its chunklet still ends the refresh.
    const std::weak_ptr<Chunk> weak = _chunk->weak_from_this();
    const uint32_t generation = _chunk->Generation();
    const int index = _index;
    world.Threads().AddTask(
        [weak, generation, index, takeOnlyLight] {
            const auto chunk = weak.lock();
            if (!chunk || chunk->Generation() != generation) return;
            chunk->GetWorld().RequestChunkletMesh(*chunk, index, takeOnlyLight(chunk->GetChunklet(index)));
        },
        [weak, index] {
            const auto chunk = weak.lock();
            if (!chunk) return;
            Chunklet& c = chunk->GetChunklet(index);
            const int64_t tick = chunk->GetWorld().GameTick();
            std::lock_guard lock(Lock());
            c._updateInProgress = false;
            // Spacing also counts from the end of the work: finishing at tick 200 moves the mark
            // to 210, so the next refresh can start at 231 at the earliest. The comparison keeps
            // the mark from moving back.
            if (c._lastUpdateTick < tick + 10) c._lastUpdateTick = tick + 10;
        },
        Priority::Light);
}

void Chunklet::OnChunkletBuilded(ChunkletMeshResult& result) {
    HandleMeshResult(result);
    ChunkletRendered.Raise(WorldPos());
}

void Chunklet::HandleMeshResult(ChunkletMeshResult& result) {
    World& world = _chunk->GetWorld();
    // Must run before the early returns below: an invalid or undrawn result still ends the
    // refresh, or `OnUpdate` would refuse new ones.
    if (DebugPerf::IsCpp()) {
        std::lock_guard lock(Lock());
        if (_updateInProgress) {
            _updateInProgress = false;
            if (_lastUpdateTick < world.GameTick() + 10) _lastUpdateTick = world.GameTick() + 10;
        }
    }
    if (!result.Valid || !result.Mesh || !world.DrawsChunklets()) return;
    const MeshData& mesh = *result.Mesh;
    if (!mesh.OnlyLight && mesh.VertexCount() == 0) {
        Dispose();  // the last block was dug: nothing of it may stay on screen
        return;
    }
    if (_go == nullptr) {
        // A light-only result cannot start a renderer; the first one is taken for a full mesh.
        if (mesh.OnlyLight) return;
        _go = world.TakeChunkletGO();
        if (_go == nullptr) return;
        _tr = &_go->Renderer();
        _go->Init(WorldPos(), _chunk, this);
        _go->Renderer().SetEnabled(_meshRendererVisible);
    }
    _go->RenderMesh(mesh, world.Materials(), LightController::IsSimpleLight());
    _go->Renderer().SetEnabled(_meshRendererVisible);
}

// Also reached when a full mesh comes out empty. A second call finds no renderer and returns, so
// the same one is not put back twice.
void Chunklet::Dispose() {
    if (_go == nullptr) return;
    _chunk->GetWorld().PutChunkletGO(_go);
    _go = nullptr;
    _tr = nullptr;
    _meshUpdatedTime.store(0, std::memory_order_relaxed);
}

void Chunklet::SetMeshRendererVisibility(bool value) {
    // Remembered even without a renderer, so that culling decided before the first mesh applies
    // when one is taken.
    _meshRendererVisible = value;
    if (_go != nullptr) _go->Renderer().SetEnabled(value);
}

}  // namespace vm
