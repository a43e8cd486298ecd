#include "world/Chunklet.h"

#include "world/Chunk.h"
#include "world/World.h"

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

bool Chunklet::IsMeshDirty() const {
    std::lock_guard lock(Lock());
    return _isMeshDirty;
}

void Chunklet::OnUpdate(int64_t gameTick) {
    if (!_hasMesh || !_chunk->LightProcessor().IsReady()) return;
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

void Chunklet::OnMeshed(bool drawn, int64_t gameTick) {
    if (drawn) _hasMesh = true;
    std::lock_guard lock(Lock());
    if (!_updateInProgress) return;
    _updateInProgress = false;
    if (_lastUpdateTick < gameTick + 10) _lastUpdateTick = gameTick + 10;
}

void Chunklet::Dispose() {
    _hasMesh = false;
}

}  // namespace vm
