#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "meshing/MeshData.h"

namespace vm {

class MeshDataPool;

/// Gives a buffer back to its pool, or frees it when the pool is gone.
struct MeshDataReturn {
    std::weak_ptr<MeshDataPool> Pool;
    void operator()(MeshData* mesh) const;
};

/// An owning handle to a pooled mesh buffer: dropping it returns the buffer, emptied but with its
/// storage kept, to the pool it came from.
using MeshBuffer = std::unique_ptr<MeshData, MeshDataReturn>;

/// The free mesh buffers of the chunklet meshes. Shared by the mesh builder and every handle it
/// hands out, so a handle may outlive the builder. Any thread may take or return.
class MeshDataPool : public std::enable_shared_from_this<MeshDataPool> {
  public:
    static std::shared_ptr<MeshDataPool> Create() {
        return std::shared_ptr<MeshDataPool>(new MeshDataPool());
    }

    /// A cleared buffer, reused when one is free.
    MeshBuffer Get();
    std::size_t FreeCount() const;

  private:
    MeshDataPool() = default;
    friend struct MeshDataReturn;
    void Put(std::unique_ptr<MeshData> mesh);

    mutable std::mutex _mutex;
    std::vector<std::unique_ptr<MeshData>> _free;
};

}  // namespace vm
