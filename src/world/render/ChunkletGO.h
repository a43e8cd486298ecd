#pragma once

#include <memory>

#include "core/math/Vector3i.h"
#include "core/pool/ObjectPool.h"
#include "core/threading/ThreadProcessor.h"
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
class ChunkletGO : public IPoolable {
  public:
    /// Switches of the chunklet gizmos, a developer's view of the culling: with `Enabled` on, each drawn
    /// chunklet outlines the faces its visibility mask opens (as the filters let through, and only within
    /// `SliceCount` chunklets of `SlicePlane` around the camera's when `SliceEnabled`), its culling result
    /// (`WaveMask`) on a plane, and the chosen one its 16-block box. Main thread.
    struct CullerGizmo {
        static inline bool Enabled = false;
        static inline bool BoxesSelectedEnabled = true;
        static inline bool FilterEnabled = true;
        static inline bool FilterAll = true;
        static inline bool FilterBack = false;
        static inline bool FilterFront = false;
        static inline bool FilterLeft = false;
        static inline bool FilterRight = false;
        static inline bool FilterBottom = false;
        static inline bool FilterTop = false;
        static inline bool FilterSides = false;
        static inline bool SliceEnabled = false;
        static inline bool WaveEnabled = true;
        static inline bool WavePlane = true;
        static inline int SlicePlane = 0;
        static inline int SliceCount = 0;
        /// A 13 x 13 square centred on the origin, in the x-z plane, made on first use.
        static const std::shared_ptr<engine::Mesh>& Quad();
    };

    /// `threads` carries a return made off the main thread there.
    explicit ChunkletGO(engine::RenderScene& scene, ThreadProcessor& threads = ThreadProcessor::Instance());
    ~ChunkletGO() override;
    ChunkletGO(const ChunkletGO&) = delete;
    ChunkletGO& operator=(const ChunkletGO&) = delete;

    /// Places it at the lowest corner of `chunklet` of `chunk` and shows it; an empty one is kept out of
    /// sight, 10000 blocks lower, and not shown.
    void Init(const Vector3i& worldPos, Chunk* chunk, Chunklet* chunklet, bool isEmpty = false);
    /// Uploads a full result, or the colours of a light-only one. A light-only result that does not fit
    /// the mesh on screen (its vertex count differs) is dropped and the chunklet marked to be meshed whole
    /// again; one for a chunk back in its pool is dropped too. An empty one only clears the mesh.
    void RenderMesh(const MeshData& meshData, const WorldObjects& materials, bool lowPerformance,
                    bool isEmpty = false);
    /// Parks it out of sight, a million blocks down, with its renderer on and its mesh emptied (a pooled
    /// renderer holds no storage). From another thread it happens on the main thread's next turn.
    void Disable();
    void Dispose() { Disable(); }
    void OnGetFromPool() override;
    void OnPutToPool() override { Disable(); }
    /// Logs the object's hash.
    void GetHash() const;
    /// The gizmos of this chunklet (see CullerGizmo); `cameraChunklet` is the camera's chunklet row.
    void DrawGizmos(bool selected, int cameraChunklet) const;

    int VertexCount() const { return _c; }
    engine::Renderable& Renderer() { return _renderable; }
    const std::shared_ptr<engine::Mesh>& GetMesh() const { return _mesh; }

  private:
    ThreadProcessor& _threads;
    engine::Renderable _renderable;
    std::shared_ptr<engine::Mesh> _mesh;
    int _c = 0;  // vertices of the mesh now uploaded
    Vector3i _worldPos;
    Chunk* _chunk = nullptr;
    Chunklet* _chunklet = nullptr;
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);  // a queued park skips a renderer gone by then
};

/// The chunklet renderer of decoration meshes; it draws as any other.
class DecorChunkletGO final : public ChunkletGO {
  public:
    using ChunkletGO::ChunkletGO;
};

}  // namespace vm
