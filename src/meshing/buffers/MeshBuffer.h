#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "meshing/buffers/MeshData.h"

namespace vm {

class MeshDataPool;

/// Gives a buffer back to its pool, or frees it when the pool is gone.
struct MeshDataReturn {
    std::weak_ptr<MeshDataPool> Pool;
    void operator()(MeshData* mesh) const;
};

/// An owning handle to a pooled mesh buffer: dropping it returns the buffer, emptied but with its
/// storage kept, to the pool it came from (or frees it when the pool holds enough).
using MeshBuffer = std::unique_ptr<MeshData, MeshDataReturn>;

/// The free mesh buffers of the chunklet meshes. Shared by the mesh builder and every handle it
/// hands out, so a handle may outlive the builder. Any thread may take or return.
class MeshDataPool : public std::enable_shared_from_this<MeshDataPool> {
  public:
    static std::shared_ptr<MeshDataPool> Create() {
        return std::shared_ptr<MeshDataPool>(new MeshDataPool());
    }

    /// Free buffers kept at most. A burst of streaming has many meshes waiting at once, and a kept
    /// buffer keeps the storage of the largest mesh it ever held (a sea's surface is large): keeping
    /// them all would hold the memory of the worst burst over the worst land for the world's life.
    static constexpr std::size_t kMostFree = 32;

    /// A cleared buffer, reused when one is free.
    MeshBuffer GetMeshData();
    std::size_t FreeCount() const;

  private:
    MeshDataPool() = default;
    friend struct MeshDataReturn;
    void Put(std::unique_ptr<MeshData> mesh);

    mutable std::mutex _mutex;
    std::vector<std::unique_ptr<MeshData>> _free;
};

}  // namespace vm
