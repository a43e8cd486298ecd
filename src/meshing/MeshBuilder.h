#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/config/DebugPerf.h"
#include "meshing/MeshBuffer.h"

namespace vm {

class ChunkletNeighbourhood;
class ThreadProcessor;

/// A finished chunklet mesh on its way to the chunklet.
struct ChunkletMeshResult {
    int ChunkletIndex = 0;
    std::uint32_t Generation = 0;  // the chunk's pool generation when the mesh was asked for
    MeshBuffer Mesh;               // full, or colours only for a light-only job
    bool Valid = false;            // false: nothing to draw (rendering off, or no geometry)
};

/// What a chunk offers the mesh builder; the world's chunk implements it. Meshing reads the chunk
/// only through a copy, so it takes none of the chunk's locks.
class IChunkletMeshSource {
  public:
    virtual ~IChunkletMeshSource() = default;

    /// False once the chunk is back in its pool or is being disposed; its waiting jobs then end
    /// without a result. Any thread.
    virtual bool IsLiveForMeshing() const = 0;
    /// Increases each time the chunk object is reused for another column. Any thread.
    virtual std::uint32_t PoolGeneration() const = 0;
    /// Applies light changes queued for the chunk, so that the mesh shows current light. Runs on
    /// the meshing thread before the copy.
    virtual void ApplyPendingLight() = 0;
    /// Fills `into` for chunklet `chunkletIndex` (0 bottom to 7 top) from the chunk's cells and
    /// published light and its neighbours'; a neighbour that is missing or back in its pool reads as
    /// void. This is also where the chunklet's visibility mask is refreshed, on either path.
    virtual void CopyNeighbourhood(int chunkletIndex, ChunkletNeighbourhood& into) = 0;
    /// Main thread: the chunklet's new mesh. A result whose generation is not the chunk's current
    /// one belongs to the column the chunk held before and is dropped by the chunk.
    virtual void OnChunkletMeshed(ChunkletMeshResult result) = 0;
};

/// The one entry through which chunklet meshes are built. A request takes a pooled buffer and is
/// meshed either on the builder thread (the default) or at once on the calling thread; both paths
/// run the same geometry core, and the result reaches the chunk through the main-thread queue.
/// Requests may come from any thread. Owned by the application; outlives the world's chunks, and
/// its destructor stops and joins the builder thread.
class MeshBuilder {
  public:
    explicit MeshBuilder(ThreadProcessor& threads);
    ~MeshBuilder();
    MeshBuilder(const MeshBuilder&) = delete;
    MeshBuilder& operator=(const MeshBuilder&) = delete;

    /// Starts the builder thread; a second call does nothing.
    void Initialize();
    /// Stops the builder thread after its current batch and waits for it. Waiting jobs are dropped
    /// and their buffers returned.
    void Finalize();

    /// Meshes one chunklet; `onlyLight` refreshes the colours of its last full mesh.
    void CalculateChunkletMesh(const std::shared_ptr<IChunkletMeshSource>& chunk, int chunkletIndex,
                               bool onlyLight);
    /// Meshes chunklets min(cmax, 7) down to 0, top first.
    void CalculateMesh(const std::shared_ptr<IChunkletMeshSource>& chunk, int cmax, bool onlyLight);

    /// On (the native-meshing switch, by default): the builder thread meshes; off: the calling thread does.
    void SetUseBuilderThread(bool on) { _useBuilderThread.store(on); }
    /// A server that draws nothing completes every request at once with nothing built.
    void SetRenderOff(bool off) { _renderOff.store(off); }
    /// The lowest performance setting: opaque leaves, shade without corner light, two-sided liquids.
    void SetLowPerformance(bool low) { _lowPerformance.store(low); }

    /// Requests waiting for the builder thread.
    std::size_t PendingCount() const;
    /// True while no request waits and no batch is being meshed.
    bool IsIdle() const;
    const std::shared_ptr<MeshDataPool>& Pool() const { return _pool; }

    /// Meshes one chunklet of `chunk` into `mesh` on this thread, as both paths do.
    /// Returns false when the chunklet holds nothing to draw.
    static bool BuildChunklet(IChunkletMeshSource& chunk, int chunkletIndex, MeshData& mesh,
                              bool lowPerformance);

  private:
    struct Job {
        std::shared_ptr<IChunkletMeshSource> Chunk;
        int ChunkletIndex = 0;
        std::uint32_t Generation = 0;
        bool OnlyLight = false;
        std::uint32_t Order = 0;
    };

    void Loop();
    void RunBatch(std::vector<Job>& batch);
    void Run(Job& job);
    void Complete(const std::shared_ptr<IChunkletMeshSource>& chunk, ChunkletMeshResult result);

    ThreadProcessor& _threads;
    std::shared_ptr<MeshDataPool> _pool = MeshDataPool::Create();
    std::atomic<bool> _useBuilderThread{DebugPerf::IsCppMeshBuilder()};
    std::atomic<bool> _renderOff{false};
    std::atomic<bool> _lowPerformance{false};

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Job> _pending;
    bool _running = false;
    bool _busy = false;
    std::thread _thread;
};

}  // namespace vm
