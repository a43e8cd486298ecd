#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/config/DebugPerf.h"
#include "meshing/buffers/MeshBuffer.h"
#include "native/MeshNative.h"

namespace vm {

class BlockMeshTable;
class ChunkletNeighbourhood;
class ThreadProcessor;

/// A finished chunklet mesh on its way to the chunklet.
struct ChunkletMeshResult {
    int ChunkletIndex = 0;
    std::uint32_t Generation = 0;  // the chunk's pool generation when the mesh was asked for
    MeshBuffer Mesh;               // full, or colours only for a light-only job
    bool Valid = false;            // false: nothing to draw (rendering off, or no geometry)
};

class IChunkletMeshSource;

/// The builder thread's scratch record for the native mesher: the arrays of the neighbour row being
/// looked up (the middle chunk, its left and right neighbours), or the empty arrays (null) where a chunk
/// is missing. `chunk` and `mesh_data` are declared for the mesher's record and not used.
struct BaseBuilderconfig {
    IChunkletMeshSource* chunk = nullptr;
    MeshData* mesh_data = nullptr;
    const native_mesh::CellWord* bd_na = nullptr;
    const native_mesh::LightByte* ld_na = nullptr;
    const native_mesh::CellWord* neighbour_bd = nullptr;
    const native_mesh::CellWord* neighbour_bd_l = nullptr;
    const native_mesh::CellWord* neighbour_bd_r = nullptr;
    const native_mesh::LightByte* neighbour_ld = nullptr;
    const native_mesh::LightByte* neighbour_ld_l = nullptr;
    const native_mesh::LightByte* neighbour_ld_r = nullptr;
};

/// What a chunk offers the mesh builder; the world's chunk implements it. The game's own mesher reads
/// the chunk through a copy; the native mesher reads its cell words and published light in place. Neither
/// takes the chunk's locks.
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
    /// The builder thread's marks, one per chunklet: the pass in which the chunklet was last meshed.
    /// Only the builder thread reads and writes them. Null once the chunk itself is gone.
    virtual std::array<int, 8>* BuilderMark() = 0;
    /// Any thread: a mesh of chunklet `chunkletIndex` was asked for at `when`; the chunk and the
    /// chunklet both keep the time.
    virtual void SetMeshUpdatedTime(int chunkletIndex, std::chrono::system_clock::time_point when) = 0;
    /// Fills `into` for chunklet `chunkletIndex` (0 bottom to 7 top) from the chunk's cells and
    /// published light and its neighbours'; a neighbour that is missing or back in its pool reads as
    /// void. This is also where the chunklet's visibility mask is refreshed, unless the native mesher
    /// meshes it (that one's result is stored through SetVisibilityMask).
    virtual void CopyNeighbourhood(int chunkletIndex, ChunkletNeighbourhood& into) = 0;
    /// Main thread: the chunklet's new mesh. A result whose generation is not the chunk's current
    /// one belongs to the column the chunk held before and is dropped by the chunk.
    virtual void OnChunkletMeshed(ChunkletMeshResult result) = 0;

    /// Whether the builder thread may mesh it with the native mesher: it hands over its arrays, and its
    /// light curve is the one that mesher draws (the upper world's). A source that cannot says no and is
    /// meshed by the game's own mesher there.
    virtual bool IsNativeMeshable() const { return false; }
    /// Builder thread: fills the neighbour fields of `into` with row `row` (0 the chunk itself, 1 its
    /// forward neighbour, -1 its back one) and that row chunk's right and left neighbours. A chunk that is
    /// missing or back in its pool gives the empty arrays, and a missing middle leaves all three empty.
    virtual void GetNativeRow(int /*row*/, BaseBuilderconfig& into) {
        into.neighbour_bd = into.neighbour_bd_l = into.neighbour_bd_r = into.bd_na;
        into.neighbour_ld = into.neighbour_ld_l = into.neighbour_ld_r = into.ld_na;
    }
    /// Builder thread: the chunklet's visibility mask as the native mesher found it.
    virtual void SetVisibilityMask(int /*chunkletIndex*/, std::uint32_t /*mask*/) {}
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
    /// Stops this builder's thread, as `Finalize` does for each; a second call does nothing.
    void Stop();
    /// Stops the builder threads of every live builder after their current batch and waits for them
    /// (quitting the game). Waiting jobs are dropped and their buffers returned.
    static void Finalize();

    /// Meshes one chunklet; `onlyLight` refreshes the colours of its last full mesh.
    void CalculateChunkletMesh(const std::shared_ptr<IChunkletMeshSource>& currentChunk, int chunkletIndex,
                               bool onlyLight);
    /// Meshes chunklets min(cmax, 7) down to 0, top first.
    void CalculateMesh(const std::shared_ptr<IChunkletMeshSource>& currentChunk, int cmax, bool onlyLight);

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
    /// Returns false when the chunklet holds nothing to draw, or when `isDisposed` came to hold
    /// during the walk (it is asked before every cell).
    static bool BuildChunklet(IChunkletMeshSource& chunk, int chunkletIndex, MeshData& mesh,
                              bool lowPerformance, const std::function<bool()>& isDisposed = {});

    /// One queued job: the chunk, its chunklet and the pooled buffer the job owns until it is handed
    /// to the chunk or dropped.
    struct MeshRecord {
        std::shared_ptr<IChunkletMeshSource> chunk;
        MeshBuffer mesh_data;
        int chunklet_idx = 0;
        std::uint32_t generation = 0;  // the chunk's pool generation when the job was asked for
        /// How the finished buffer reaches the chunk: always the standard completion, kept with the job
        /// so that no callback object is made per job.
        void (MeshBuilder::*on_complete)(const MeshRecord&, MeshBuffer, bool) = &MeshBuilder::OnComplete;
    };

    /// True when the job's chunk went back to its pool, is being disposed or holds another column by now.
    static bool ChunkIsDisposed(const MeshRecord& record);
    /// True when each of x, y and z is a chunklet-local coordinate, 0 to 15.
    static constexpr bool BlockInRange(int x, int y, int z) {
        return x >= 0 && x <= 15 && y >= 0 && y <= 15 && z >= 0 && z <= 15;
    }

    // The face tests of the managed mesher: whether a cube cell's face toward a neighbour shows. They
    // read the block kinds through `blocks` (chosen for the performance setting) and, where a liquid's
    // surface needs the cell above a neighbour, the copied cells `around`; (x, y, z) is the tested
    // neighbour's place there, x and z chunk-local (-1 and 16 beside the chunk), y chunklet-local.
    static bool IsRenderTransparentBlockUp(const BlockMeshTable& blocks, const ChunkletNeighbourhood& around,
                                           BlockData currentBlockData, BlockData checkBlockData,
                                           BlockData aboveCurrentBlockData, bool checkHeight, int x, int y,
                                           int z);
    static bool IsRenderTransparentBlockDown(const BlockMeshTable& blocks,
                                             const ChunkletNeighbourhood& around, BlockData currentBlockData,
                                             BlockData checkBlockData, BlockData aboveCurrentBlockData,
                                             bool checkHeight, int x, int y, int z);
    static bool IsRenderTransparentBlockSide(const BlockMeshTable& blocks,
                                             const ChunkletNeighbourhood& around, BlockData currentBlockData,
                                             BlockData checkBlockData, BlockData aboveCurrentBlockData,
                                             bool checkHeight, int x, int y, int z);
    static bool IsBothNeighboursTransparent(const BlockMeshTable& blocks, BlockData currentBlockData,
                                            BlockData checkBlockData);
    static bool IsTransparentNeighbour(const BlockMeshTable& blocks, BlockData currentBlockData,
                                       BlockData checkBlockData);
    static bool IsLiquidNeighbour(const BlockMeshTable& blocks, BlockData currentBlockData,
                                  BlockData checkBlockData);
    static bool IsLiquidDifferentHeight(const BlockMeshTable& blocks, const ChunkletNeighbourhood& around,
                                        BlockData currentBlockData, BlockData checkBlockData,
                                        BlockData aboveCurrentBlockData, bool checkHeight, int x, int y,
                                        int z);
    static bool CheckTransparentHeight(const ChunkletNeighbourhood& around, BlockData currentBlockData,
                                       BlockData checkBlockData, BlockData aboveCurrentBlockData, int x,
                                       int y, int z);
    static bool IsNonSolidNeighbour(const BlockMeshTable& blocks, BlockData currentBlockData,
                                    BlockData checkBlockData, Direction direction, float height);
    static bool IsEdgeOfLiquid(const BlockMeshTable& blocks, BlockData liquid, bool isWater, bool isLava);
    static bool IsLiquidSuit(bool isWater, bool isLava, ItemId idToCheck);
    static bool IsSideDirection(Direction direction) {
        return direction != Direction::Up && direction != Direction::Down;
    }
    /// A liquid cell under the same liquid is full; -1 (its own height applies) otherwise.
    static float GetFallingWaterHeight(BlockData currentBlockData, BlockData aboveBlockData);
    static float GetFallingLavaHeight(BlockData currentBlockData, BlockData aboveBlockData);
    /// A cell of the copied cells by chunk-local x, z and chunklet-local y; beyond them lies void.
    static BlockData GetBlockNeighbor(const ChunkletNeighbourhood& around, int x, int y, int z);
    /// The developer x-ray filter (its settings' own tests): the cell as meshing sees it.
    static BlockData CheckXRay(BlockData data);
    static bool IsXrayTarget(BlockData data);

  private:
    /// Appends a job to the list producers fill now.
    void Push(MeshRecord record);
    /// The builder thread's native memory and records, made when the thread starts.
    struct NativeState;
    void BuilderLoop();
    void RunBatch(std::vector<MeshRecord>& batch, int pass, NativeState* native);
    /// Meshes a job on this thread and completes it, unless its chunk was disposed meanwhile.
    void CalculateChunkMeshData(MeshRecord& record);
    /// The native mesh step of a job on the builder thread: the mesher reads the chunk's and its
    /// neighbours' arrays in place, its result is copied into the buffer's flat arrays and the chunklet's
    /// visibility mask is stored; then the job completes. Answers the vertex count.
    int CalculateChunkMeshData(MeshRecord& record, BaseBuilderconfig& builder_cfg,
                               native_mesh::MeshResult& m_res, native_mesh::MeshBuilderConfig& mb_cfg);
    /// Hands a finished buffer to the chunk through the main-thread queue.
    void OnComplete(const MeshRecord& record, MeshBuffer mesh, bool data_valid);

    ThreadProcessor& _threads;
    std::shared_ptr<MeshDataPool> _pool = MeshDataPool::Create();
    std::atomic<bool> _useBuilderThread{DebugPerf::IsCppMeshBuilder()};
    std::atomic<bool> _renderOff{false};
    std::atomic<bool> _lowPerformance{false};

    // Producers append to the list that the low bit of `active_queue` selects; the builder thread
    // takes that list as its batch by stepping `active_queue`, so producers fill the other one
    // meanwhile. Appending and stepping happen under `_mutex`; the batch itself is meshed outside it.
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::array<std::vector<MeshRecord>, 2> mesh_builder_queue;
    std::atomic<int> active_queue{0};
    std::atomic<bool> active_app{false};  // the builder thread is meant to run
    bool _busy = false;
    std::thread _thread;

    static std::mutex _liveLock;
    static std::vector<MeshBuilder*> _live;  // builders whose thread was started, under _liveLock
};

}  // namespace vm
