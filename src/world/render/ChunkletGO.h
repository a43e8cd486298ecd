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

class MeshData;
class WorldObjects;

/// Draws one chunklet: a renderable placed at the chunklet's world position whose mesh is replaced, or only
/// recoloured, when a mesh result arrives.
///
/// Pooled (`World::TakeChunkletGO`); a chunklet holds one from its first mesh with geometry until its
/// chunk is disposed or its last block is dug. Main thread only.
class ChunkletGO final : public IPoolable {
  public:
    explicit ChunkletGO(engine::RenderScene& scene);
    ~ChunkletGO() override;
    ChunkletGO(const ChunkletGO&) = delete;
    ChunkletGO& operator=(const ChunkletGO&) = delete;

    /// Places it at a chunklet's lowest corner and shows it.
    void Init(const Vector3i& worldPos);
    /// Uploads a full result, or the colours of a light-only one. False when a light-only result does not
    /// fit the mesh on screen (its vertex count differs): the chunklet must be meshed whole again.
    bool RenderMesh(const MeshData& mesh, const WorldObjects& materials, bool lowPerformance);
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
};

}  // namespace vm
