#include "world/Chunklet.h"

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
    bool onlyLight = true;
    {
        std::lock_guard lock(Lock());
        if (_updateInProgress || !_isLightDirty || gameTick <= _lastUpdateTick + 20) return;
        _isLightDirty = false;
        _updateInProgress = true;
        _lastUpdateTick = gameTick;
        onlyLight = !_isMeshDirty;
        _isMeshDirty = false;
    }
    _chunk->GetWorld().RequestChunkletMesh(*_chunk, _index, onlyLight);
}

void Chunklet::OnChunkletBuilded(ChunkletMeshResult& result) {
    HandleMeshResult(result);
    ChunkletRendered.Raise(WorldPos());
}

void Chunklet::HandleMeshResult(ChunkletMeshResult& result) {
    World& world = _chunk->GetWorld();
    {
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
        if (mesh.OnlyLight) return;
        _go = world.TakeChunkletGO();
        if (_go == nullptr) return;
        _go->Init(WorldPos(), _chunk, this);
        _go->Renderer().SetEnabled(_meshRendererVisible);
    }
    _go->RenderMesh(mesh, world.Materials(), LightController::IsSimpleLight());
    _go->Renderer().SetEnabled(_meshRendererVisible);
}

void Chunklet::Dispose() {
    if (_go == nullptr) return;
    _chunk->GetWorld().PutChunkletGO(_go);
    _go = nullptr;
    _meshUpdatedTime.store(0, std::memory_order_relaxed);
}

void Chunklet::SetMeshRendererVisibility(bool value) {
    _meshRendererVisible = value;
    if (_go != nullptr) _go->Renderer().SetEnabled(value);
}

}  // namespace vm
