#include "world/Chunklet.h"

#include "world/Chunk.h"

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

}  // namespace vm
