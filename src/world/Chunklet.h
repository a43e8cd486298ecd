#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "core/math/Vector3i.h"
#include "engine/base/Event.h"

namespace engine {
class Renderable;
}

namespace vm {

class Chunk;
class ChunkletGO;
struct ChunkletMeshResult;

/// One 16 x 16 x 16 section of a chunk: the unit of meshing, light refresh and visibility culling. It holds
/// no cells, only its place, its dirty flags and the spacing of its light refreshes.
///
/// Owned by its chunk and reused with it. The dirty flags are set by any thread (the light run marks them)
/// under the process-wide `Lock`; `OnUpdate` runs on the main thread. `VisibilityMask` is written by the
/// mesher and read by the camera's culling. The renderer is touched on the main thread only.
class Chunklet {
  public:
    static constexpr int SIZE = 16;
    static constexpr int BLOCKS_COUNT = 4096;

    void Init(Chunk* chunk, int index);
    // A new column in the same chunk object sees nothing through its faces until it is meshed.
    void ResetVisibility() { _visibilityMask.store(0, std::memory_order_relaxed); }

    int Index() const { return _index; }
    Chunk* GetChunk() const { return _chunk; }
    Vector3i WorldPos() const;

    /// Its light changed: the next frame step refreshes its vertex light.
    void SetChunkletDirty();
    /// Its mesh no longer fits a light-only refresh: the next refresh rebuilds it whole.
    void SetMeshChunkletDirty();
    bool IsLightDirty() const;
    /// Forgets a light change that has not been refreshed yet; true when there was one.
    bool TakeLightDirty();

    /// Main thread, every frame: a meshed chunklet whose light changed asks for a new mesh, light-only
    /// unless its mesh was marked dirty, at most every 21 ticks and only while its chunk's light is ready.
    void OnUpdate(int64_t gameTick);
    /// Main thread: a mesh result for it. A full result with geometry is uploaded into its renderer (taken
    /// from the world's pool on the first one); an empty one takes what was drawn away. Then
    /// `ChunkletRendered`, whatever was drawn.
    void OnChunkletBuilded(ChunkletMeshResult& result);
    /// Raised with its world position each time a mesh result for it has been handled; main thread.
    engine::Event<Vector3i> ChunkletRendered;
    /// Main thread: its chunk was disposed; the renderer goes back to the pool.
    void Dispose();
    /// Shows or hides what it draws (the camera's culling).
    void SetMeshRendererVisibility(bool value);
    bool IsMeshRendererVisible() const { return _meshRendererVisible; }
    bool HasMesh() const { return _go != nullptr; }
    /// The scene object that draws it; none before its first mesh.
    ChunkletGO* ChunkletGo() const { return _go; }
    /// What places that scene object in the world (its renderable carries the transform); none with it.
    engine::Renderable* ChunkletTr() const { return _tr; }

    /// When its last mesh was asked for (any thread); the epoch until then and again after `Dispose`.
    std::chrono::system_clock::time_point MeshUpdatedTime() const {
        return std::chrono::system_clock::time_point(
            std::chrono::system_clock::duration(_meshUpdatedTime.load(std::memory_order_relaxed)));
    }
    void SetMeshUpdatedTime(std::chrono::system_clock::time_point when) {
        _meshUpdatedTime.store(when.time_since_epoch().count(), std::memory_order_relaxed);
    }

    /// Face-pair visibility bits (see native/ChunkletVisibility.h); 0 until the chunklet is first meshed.
    uint32_t VisibilityMask() const { return _visibilityMask.load(std::memory_order_relaxed); }
    void SetVisibilityMask(uint32_t mask) { _visibilityMask.store(mask, std::memory_order_relaxed); }
    /// The camera culling's result for the chunklet, kept only while the chunklet gizmos are drawn.
    uint8_t WaveMask() const { return _waveMask.load(std::memory_order_relaxed); }
    void SetWaveMask(uint8_t mask) { _waveMask.store(mask, std::memory_order_relaxed); }

  private:
    static std::mutex& Lock();
    void HandleMeshResult(ChunkletMeshResult& result);

    Chunk* _chunk = nullptr;
    int _index = 0;
    bool _isLightDirty = false;
    bool _isMeshDirty = false;
    bool _updateInProgress = false;
    int64_t _lastUpdateTick = 0;
    ChunkletGO* _go = nullptr;  // main thread
    engine::Renderable* _tr = nullptr;
    bool _meshRendererVisible = true;
    std::atomic<uint32_t> _visibilityMask{0};
    std::atomic<uint8_t> _waveMask{0};
    std::atomic<std::chrono::system_clock::rep> _meshUpdatedTime{0};
};

}  // namespace vm
