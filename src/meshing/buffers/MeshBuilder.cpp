#include "meshing/buffers/MeshBuilder.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "meshing/chunklets/BlockMeshTable.h"
#include "meshing/chunklets/ChunkletMesher.h"
#include "meshing/chunklets/ChunkletNeighbourhood.h"

namespace vm {

namespace {

constexpr int kChunkletCount = ChunkletNeighbourhood::kChunkletCount;
constexpr auto kIdleWait = std::chrono::milliseconds(11);

}  // namespace

std::mutex MeshBuilder::_liveLock;
std::vector<MeshBuilder*> MeshBuilder::_live;

MeshBuilder::MeshBuilder(ThreadProcessor& threads) : _threads(threads) {}

MeshBuilder::~MeshBuilder() {
    std::lock_guard live(_liveLock);
    Stop();
    _live.erase(std::remove(_live.begin(), _live.end(), this), _live.end());
}

void MeshBuilder::Initialize() {
    std::lock_guard live(_liveLock);
    std::lock_guard lock(_mutex);
    if (active_app.load()) return;
    active_app.store(true);
    if (std::find(_live.begin(), _live.end(), this) == _live.end()) _live.push_back(this);
    _thread = std::thread([this] { BuilderLoop(); });
}

void MeshBuilder::Finalize() {
    std::lock_guard live(_liveLock);
    for (MeshBuilder* builder : _live) builder->Stop();
}

void MeshBuilder::Stop() {
    {
        std::lock_guard lock(_mutex);
        if (!active_app.load()) return;
        active_app.store(false);
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    std::lock_guard lock(_mutex);
    for (auto& list : mesh_builder_queue) list.clear();
}

std::size_t MeshBuilder::PendingCount() const {
    std::lock_guard lock(_mutex);
    return mesh_builder_queue[0].size() + mesh_builder_queue[1].size();
}

bool MeshBuilder::IsIdle() const {
    std::lock_guard lock(_mutex);
    return mesh_builder_queue[0].empty() && mesh_builder_queue[1].empty() && !_busy;
}

void MeshBuilder::CalculateMesh(const std::shared_ptr<IChunkletMeshSource>& currentChunk, int cmax,
                                bool onlyLight) {
    for (int i = std::min(cmax, kChunkletCount - 1); i >= 0; --i)
        CalculateChunkletMesh(currentChunk, i, onlyLight);
}

void MeshBuilder::CalculateChunkletMesh(const std::shared_ptr<IChunkletMeshSource>& currentChunk,
                                        int chunkletIndex, bool onlyLight) {
    if (!currentChunk || !currentChunk->IsLiveForMeshing()) return;
    if (chunkletIndex < 0 || chunkletIndex >= kChunkletCount) throw std::out_of_range("chunklet index");
    MeshRecord record{currentChunk, _pool->GetMeshData(), chunkletIndex, currentChunk->PoolGeneration()};
    record.mesh_data->OnlyLight = onlyLight;
    if (_renderOff.load()) {
        // Nothing is drawn, but the chunklet still learns that its mesh request has ended.
        MeshBuffer mesh = std::move(record.mesh_data);
        (this->*record.on_complete)(record, std::move(mesh), false);
    } else if (_useBuilderThread.load()) {
        Push(std::move(record));
    } else {
        CalculateChunkMeshData(record);
    }
    currentChunk->SetMeshUpdatedTime(chunkletIndex, std::chrono::system_clock::now());
}

void MeshBuilder::Push(MeshRecord record) {
    if (!record.chunk) return;
    {
        std::lock_guard lock(_mutex);
        mesh_builder_queue[active_queue.load() & 1].push_back(std::move(record));
    }
    _wake.notify_one();
}

bool MeshBuilder::ChunkIsDisposed(const MeshRecord& record) {
    // A neighbour back in its pool is not a reason to drop the job: the copy reads it as missing,
    // and a chunklet left without its result would wait for it for ever.
    return !record.chunk || !record.chunk->IsLiveForMeshing() ||
           record.chunk->PoolGeneration() != record.generation;
}

bool MeshBuilder::BuildChunklet(IChunkletMeshSource& chunk, int chunkletIndex, MeshData& mesh,
                                bool lowPerformance) {
    // One copy per meshing thread, reused: 41 kB is too much to build on the stack each time.
    thread_local ChunkletNeighbourhood around;
    chunk.ApplyPendingLight();
    chunk.CopyNeighbourhood(chunkletIndex, around);
    mesh.Blocks = &BlockMeshTable::Game(lowPerformance);
    const bool any = ChunkletMesher::Mesh(around, mesh, lowPerformance);
    mesh.Neighbourhood = nullptr;
    return any;
}

void MeshBuilder::CalculateChunkMeshData(MeshRecord& record) {
    if (ChunkIsDisposed(record)) return;  // the buffer goes back with the record
    MeshBuffer mesh = std::move(record.mesh_data);
    try {
        BuildChunklet(*record.chunk, record.chunklet_idx, *mesh, _lowPerformance.load());
    } catch (const std::exception& e) {
        // One bad chunklet must not stop every later mesh; its buffer goes back with the handle.
        engine::LogError("Mesh of chunklet {} failed: {}", record.chunklet_idx, e.what());
        return;
    }
    // Valid whenever meshing ran, empty or not: an empty mesh must replace the one drawn before.
    (this->*record.on_complete)(record, std::move(mesh), true);
}

void MeshBuilder::OnComplete(const MeshRecord& record, MeshBuffer mesh, bool data_valid) {
    auto held = std::make_shared<ChunkletMeshResult>(
        ChunkletMeshResult{record.chunklet_idx, record.generation, std::move(mesh), data_valid});
    _threads.AddTask([chunk = record.chunk, held] { chunk->OnChunkletMeshed(std::move(*held)); },
                     Priority::MainThread);
}

void MeshBuilder::BuilderLoop() {
    engine::LogInfo("mesh builder is on");
    // The pass number grows every turn, busy or idle, so a chunklet's mark names the one batch that
    // meshed it.
    for (int pass = 1;; ++pass) {
        std::vector<MeshRecord>* batch = nullptr;
        {
            std::unique_lock lock(_mutex);
            if (!active_app.load()) break;
            if (mesh_builder_queue[active_queue.load() & 1].empty()) {
                _wake.wait_for(lock, kIdleWait, [this] {
                    return !active_app.load() || !mesh_builder_queue[active_queue.load() & 1].empty();
                });
                continue;
            }
            batch = &mesh_builder_queue[active_queue.fetch_add(1) & 1];
            _busy = true;
        }
        RunBatch(*batch, pass);
        std::lock_guard lock(_mutex);
        batch->clear();  // producers fill the other list until the next step
        _busy = false;
    }
    engine::LogInfo("mesh builder if off");
}

void MeshBuilder::RunBatch(std::vector<MeshRecord>& batch, int pass) {
    // A chunklet asked for more than once in a batch is meshed once, where it was first asked for,
    // and in full when any of the requests wanted a full mesh: a first pass marks those with -pass.
    for (MeshRecord& record : batch) {
        if (record.mesh_data->OnlyLight || ChunkIsDisposed(record)) continue;
        if (auto* marks = record.chunk->BuilderMark()) (*marks)[record.chunklet_idx] = -pass;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        MeshRecord& record = batch[i];
        if (ChunkIsDisposed(record)) {
            record.mesh_data.reset();
            continue;
        }
        if (auto* marks = record.chunk->BuilderMark()) {
            int& mark = (*marks)[record.chunklet_idx];
            if (mark == pass) {
                record.mesh_data.reset();  // meshed in this batch already
                continue;
            }
            if (mark == -pass) record.mesh_data->OnlyLight = false;
            mark = pass;
        }
        CalculateChunkMeshData(record);
    }
}

}  // namespace vm
