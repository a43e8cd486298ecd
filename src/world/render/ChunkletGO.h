#pragma once

#include <memory>

#include "core/math/Vector3i.h"
#include "core/pool/ObjectPool.h"
#include "engine/render/Renderable.h"

namespace engine {
class Mesh;
class RenderScene;
}  // namespace engine

namespace vm {

class Chunk;
class Chunklet;
class MeshData;
class WorldObjects;

/// Draws one chunklet: a renderable placed at the chunklet's world position whose mesh is replaced, or only
/// recoloured, when a mesh result arrives.
///
/// Pooled (`World::TakeChunkletGO`); a chunklet holds one from its first mesh with geometry until its
/// chunk is disposed or its last block is dug. It knows the chunk and the chunklet it draws from `Init`
/// on, and tells the chunklet itself when a light-only result no longer fits. Main thread only.
class ChunkletGO final : public IPoolable {
  public:
    explicit ChunkletGO(engine::RenderScene& scene);
    ~ChunkletGO() override;
    ChunkletGO(const ChunkletGO&) = delete;
    ChunkletGO& operator=(const ChunkletGO&) = delete;

    /// Places it at the lowest corner of `chunklet` of `chunk` and shows it.
    void Init(const Vector3i& worldPos, Chunk* chunk, Chunklet* chunklet);
    /// Uploads a full result, or the colours of a light-only one. A light-only result that does not fit
    /// the mesh on screen (its vertex count differs) is dropped and the chunklet marked to be meshed whole
    /// again; one for a chunk back in its pool is dropped too.
    void RenderMesh(const MeshData& meshData, const WorldObjects& materials, bool lowPerformance);
    /// Back to the pool: hidden and emptied.
    void Disable();
    void OnPutToPool() override { Disable(); }

    int VertexCount() const { return _c; }
    engine::Renderable& Renderer() { return _renderable; }
    const std::shared_ptr<engine::Mesh>& GetMesh() const { return _mesh; }

  private:
    engine::Renderable _renderable;
    std::shared_ptr<engine::Mesh> _mesh;
    int _c = 0;  // vertices of the mesh now uploaded
    Vector3i _worldPos;
    Chunk* _chunk = nullptr;
    Chunklet* _chunklet = nullptr;
};

}  // namespace vm
