/*
 * Turns requests for chunklet meshes into filled buffers and hands them to their chunks through
 * main-thread tasks. Requests collect in a queue under _mutex; the builder thread takes the whole
 * queue at once, merges duplicates and meshes the rest in request order. With that thread switched
 * off, the caller meshes on the spot. A job remembers its chunk's pool generation, and Run drops
 * it when that has changed.
 */
#include "meshing/MeshBuilder.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "meshing/BlockMeshTable.h"
#include "meshing/ChunkletMesher.h"
#include "meshing/ChunkletNeighbourhood.h"

namespace vm {

namespace {

constexpr int kChunkletCount = ChunkletNeighbourhood::kChunkletCount;
constexpr auto kIdleWait = std::chrono::milliseconds(11);

}  // namespace

MeshBuilder::MeshBuilder(ThreadProcessor& threads) : _threads(threads) {}

MeshBuilder::~MeshBuilder() {
    Finalize();
}

void MeshBuilder::Initialize() {
    std::lock_guard lock(_mutex);
    if (_running) return;
    _running = true;
    _thread = std::thread([this] { Loop(); });
}

void MeshBuilder::Finalize() {
    {
        std::lock_guard lock(_mutex);
        if (!_running) return;
        _running = false;
    }
    _wake.notify_all();
    // Joined without the lock, because Loop needs _mutex to see that _running is false.
    if (_thread.joinable()) _thread.join();
    std::lock_guard lock(_mutex);
    _pending.clear();
}

std::size_t MeshBuilder::PendingCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size();
}

bool MeshBuilder::IsIdle() const {
    std::lock_guard lock(_mutex);
    // _busy covers the batch already taken from the queue. Results still waiting for the main
    // thread do not count.
    return _pending.empty() && !_busy;
}

void MeshBuilder::CalculateMesh(const std::shared_ptr<IChunkletMeshSource>& chunk, int cmax, bool onlyLight) {
    // Requests run from the highest chunklet down to 0; a negative cmax asks for nothing.
    for (int i = std::min(cmax, kChunkletCount - 1); i >= 0; --i) CalculateChunkletMesh(chunk, i, onlyLight);
}

void MeshBuilder::CalculateChunkletMesh(const std::shared_ptr<IChunkletMeshSource>& chunk, int chunkletIndex,
                                        bool onlyLight) {
    if (!chunk || !chunk->IsLiveForMeshing()) return;
    if (chunkletIndex < 0 || chunkletIndex >= kChunkletCount) throw std::out_of_range("chunklet index");
    Job job{chunk, chunkletIndex, chunk->PoolGeneration(), onlyLight, 0};
    if (_renderOff.load()) {
        // Nothing is drawn, but the chunklet still learns that its mesh request has ended.
        Complete(chunk, ChunkletMeshResult{chunkletIndex, job.Generation, _pool->Get(), false});
        return;
    }
    if (!_useBuilderThread.load()) {
        Run(job);
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(job));
    }
    _wake.notify_one();
}

bool MeshBuilder::BuildChunklet(IChunkletMeshSource& chunk, int chunkletIndex, MeshData& mesh,
                                bool lowPerformance) {
    // One copy per meshing thread, reused: 41 kB is too much to build on the stack each time.
    thread_local ChunkletNeighbourhood around;
    // Pending light goes in before the copy, since the mesher sees only the copy.
    chunk.ApplyPendingLight();
    chunk.CopyNeighbourhood(chunkletIndex, around);
    mesh.Blocks = &BlockMeshTable::Game(lowPerformance);
    const bool any = ChunkletMesher::Mesh(around, mesh, lowPerformance);
    // The mesh outlives this call, while the thread's copy is overwritten by the next build, so
    // the pointer must not stay.
    mesh.Neighbourhood = nullptr;
    return any;
}

void MeshBuilder::Run(Job& job) {
    IChunkletMeshSource& chunk = *job.Chunk;
    // Checked again because the chunk may have changed while the job was queued; a stale job ends
    // without a result.
    if (!chunk.IsLiveForMeshing() || chunk.PoolGeneration() != job.Generation) return;
    MeshBuffer mesh = _pool->Get();
    mesh->OnlyLight = job.OnlyLight;
    try {
        BuildChunklet(chunk, job.ChunkletIndex, *mesh, _lowPerformance.load());
    } catch (const std::exception& e) {
        // One bad chunklet must not stop every later mesh; its buffer goes back with the handle.
        engine::LogError("Mesh of chunklet {} failed: {}", job.ChunkletIndex, e.what());
        return;
    }
    // Valid whenever meshing ran, empty or not: an empty mesh must replace the one drawn before.
    Complete(job.Chunk, ChunkletMeshResult{job.ChunkletIndex, job.Generation, std::move(mesh), true});
}

void MeshBuilder::Complete(const std::shared_ptr<IChunkletMeshSource>& chunk, ChunkletMeshResult result) {
    // The result owns a move-only buffer; sharing it keeps the closure copyable. The captured
    // chunk pointer keeps the chunk alive until the task has run.
    auto held = std::make_shared<ChunkletMeshResult>(std::move(result));
    _threads.AddTask([chunk, held] { chunk->OnChunkletMeshed(std::move(*held)); }, Priority::MainThread);
}

void MeshBuilder::Loop() {
    engine::LogInfo("mesh builder is on");
    std::vector<Job> batch;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _wake.wait_for(lock, kIdleWait, [this] { return !_running || !_pending.empty(); });
            if (!_running) break;
            if (_pending.empty()) continue;
            // The swap hands the emptied batch vector back as the new queue, so both keep their
            // storage. Setting _busy under the same lock leaves no moment when IsIdle could miss
            // the work.
            batch.swap(_pending);
            _busy = true;
        }
        // Runs unlocked, so new requests can queue up while this batch is meshed.
        RunBatch(batch);
        batch.clear();
        std::lock_guard lock(_mutex);
        _busy = false;
    }
    engine::LogInfo("mesh builder if off");
}

void MeshBuilder::RunBatch(std::vector<Job>& batch) {
    // A chunklet asked for more than once in a batch is meshed once, where it was first asked for,
    // and in full when any of the requests wanted a full mesh.
    for (std::uint32_t i = 0; i < batch.size(); ++i) batch[i].Order = i;
    // Groups equal chunklets with the earliest request first, so the entry that survives the merge
    // keeps the earliest Order. Requests A3 light, B0, A3 full become A3 full, then B0.
    std::sort(batch.begin(), batch.end(), [](const Job& a, const Job& b) {
        if (a.Chunk != b.Chunk) return a.Chunk < b.Chunk;
        if (a.ChunkletIndex != b.ChunkletIndex) return a.ChunkletIndex < b.ChunkletIndex;
        return a.Order < b.Order;
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (kept > 0 && batch[kept - 1].Chunk == batch[i].Chunk &&
            batch[kept - 1].ChunkletIndex == batch[i].ChunkletIndex) {
            batch[kept - 1].OnlyLight = batch[kept - 1].OnlyLight && batch[i].OnlyLight;
            continue;
        }
        if (kept != i) batch[kept] = std::move(batch[i]);
        ++kept;
    }
    batch.resize(kept);
    // The first sort ordered chunks by pointer, so the order of asking has to be restored.
    std::sort(batch.begin(), batch.end(), [](const Job& a, const Job& b) { return a.Order < b.Order; });
    for (Job& job : batch) Run(job);
}

}  // namespace vm
