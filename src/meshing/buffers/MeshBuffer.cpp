/*
 * Lends mesh buffers through handles whose deleter brings them back, emptied, for the next taker.
 */
#include "meshing/buffers/MeshBuffer.h"

namespace vm {

void MeshDataReturn::operator()(MeshData* mesh) const {
    std::unique_ptr<MeshData> owned(mesh);
    // The locked pointer keeps the pool alive during Put; without a pool, `owned` frees the buffer
    // here.
    if (auto pool = Pool.lock()) pool->Put(std::move(owned));
}

MeshBuffer MeshDataPool::GetMeshData() {
    std::unique_ptr<MeshData> mesh;
    {
        std::lock_guard lock(_mutex);
        if (!_free.empty()) {
            mesh = std::move(_free.back());
            _free.pop_back();
        }
    }
    if (!mesh) mesh = std::make_unique<MeshData>();
    mesh->OnGetFromPool();
    MarkCached(*mesh, false);
    return MeshBuffer(mesh.release(), MeshDataReturn{weak_from_this()});
}

std::size_t MeshDataPool::FreeCount() const {
    std::lock_guard lock(_mutex);
    return _free.size();
}

void MeshDataPool::Put(std::unique_ptr<MeshData> mesh) {
    mesh->Clear();
    mesh->OnlyLight = false;
    mesh->Neighbourhood = nullptr;
    mesh->OnPutToPool();
    MarkCached(*mesh, true);
    // The lock is taken only after the cleaning, so other threads do not wait for it.
    std::lock_guard lock(_mutex);
    if (_free.size() < kMostFree) _free.push_back(std::move(mesh));
}

}  // namespace vm
