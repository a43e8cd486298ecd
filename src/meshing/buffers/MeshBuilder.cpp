#include "meshing/buffers/MeshBuilder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "blocks/tiles/TileMap.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"
#include "meshing/chunklets/ChunkletMesher.h"
#include "meshing/chunklets/ChunkletNeighbourhood.h"
#include "world/light/DrawnLight.h"
#include "world/light/LightController.h"

namespace vm {

namespace {

constexpr int kChunkletCount = ChunkletNeighbourhood::kChunkletCount;
constexpr auto kIdleWait = std::chrono::milliseconds(11);

/// The region pointers of a result back at their starts in its mesh block, whatever the mesher left in them.
void ResetRegionPointers(native_mesh::MeshResult& m_res) {
    auto* base = static_cast<std::uint8_t*>(m_res.buf_ptr);
    m_res.verticies = reinterpret_cast<float*>(base);
    m_res.colors = reinterpret_cast<std::uint32_t*>(base + native_mesh::kColorsOffset);
    m_res.tex_coords = reinterpret_cast<float*>(base + native_mesh::kTexCoordsOffset);
    for (int i = 0; i < native_mesh::kRegionCount; ++i) {
        m_res.index[i] = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(
            base + native_mesh::kIndexOffset + static_cast<std::size_t>(i) * native_mesh::kIndexRegionBytes));
    }
}

}  // namespace

/// The mesh block, the scratch block and the three records of one builder thread, set up once.
struct MeshBuilder::NativeState {
    void* block = nullptr;
    void* cull = nullptr;
    native_mesh::MeshResult m_res;
    native_mesh::MeshBuilderConfig mb_cfg;
    BaseBuilderconfig builder_cfg;

    bool Allocate() {
        // Zeroed, so that the vertex regions a light-only job copies out never hold unset bytes.
        block = std::calloc(1, native_mesh::kMeshBlockBytes);
        cull = std::calloc(1, native_mesh::kCullBlockBytes);
        if (block == nullptr || cull == nullptr) return false;
        m_res = {};
        mb_cfg = {};
        builder_cfg = {};
        mb_cfg.tile_scale = native_mesh::kTileScale;
        mb_cfg.min_sky_light = native_mesh::kMinSkyLight;
        mb_cfg.max_sky_light = native_mesh::kMaxSkyLight;
        mb_cfg.light_scale_b = native_mesh::kLightScaleB;
        mb_cfg.light_scale_k = native_mesh::kLightScaleK;
        mb_cfg.night_sky_light = native_mesh::kNightSkyLight;
        m_res.cull_ptr = cull;
        m_res.buf_ptr = block;
        ResetRegions();
        return true;
    }
    void ResetRegions() { ResetRegionPointers(m_res); }
    void Release() {
        std::free(block);
        std::free(cull);
        block = cull = nullptr;
    }
};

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
                                bool lowPerformance, const std::function<bool()>& isDisposed) {
    // One copy per meshing thread, reused: 41 kB is too much to build on the stack each time.
    thread_local ChunkletNeighbourhood around;
    chunk.ApplyPendingLight();
    chunk.CopyNeighbourhood(chunkletIndex, around);
    mesh.Blocks = &BlockMeshTable::Game(lowPerformance);
    const bool any = ChunkletMesher::Mesh(around, mesh, lowPerformance, isDisposed);
    mesh.Neighbourhood = nullptr;
    return any;
}

void MeshBuilder::CalculateChunkMeshData(MeshRecord& record) {
    if (ChunkIsDisposed(record)) return;  // the buffer goes back with the record
    MeshBuffer mesh = std::move(record.mesh_data);
    try {
        BuildChunklet(*record.chunk, record.chunklet_idx, *mesh, _lowPerformance.load(),
                      [&record] { return ChunkIsDisposed(record); });
    } catch (const std::exception& e) {
        // One bad chunklet must not stop every later mesh; its buffer goes back with the handle.
        engine::LogError("Mesh of chunklet {} failed: {}", record.chunklet_idx, e.what());
        return;
    }
    // A chunk pooled or reused during the walk stopped it: the buffer goes back and nothing completes.
    if (ChunkIsDisposed(record)) return;
    // Valid whenever meshing ran, empty or not: an empty mesh must replace the one drawn before.
    (this->*record.on_complete)(record, std::move(mesh), true);
}

void MeshBuilder::OnComplete(const MeshRecord& record, MeshBuffer mesh, bool data_valid) {
    auto held = std::make_shared<ChunkletMeshResult>(
        ChunkletMeshResult{record.chunklet_idx, record.generation, std::move(mesh), data_valid});
    _threads.AddTask([chunk = record.chunk, held] { chunk->OnChunkletMeshed(std::move(*held)); },
                     Priority::MainThread);
}

int MeshBuilder::CalculateChunkMeshData(MeshRecord& record, BaseBuilderconfig& builder_cfg,
                                        native_mesh::MeshResult& m_res,
                                        native_mesh::MeshBuilderConfig& mb_cfg) {
    if (ChunkIsDisposed(record)) return 0;  // the buffer goes back with the record
    MeshBuffer mesh = std::move(record.mesh_data);
    IChunkletMeshSource& chunk = *record.chunk;
    chunk.ApplyPendingLight();
    mb_cfg.chunklet_idx = record.chunklet_idx;
    mb_cfg.only_light = mesh->OnlyLight ? 1 : 0;
    // The tables' addresses, taken anew for every job.
    const TileMap& tiles = TileMap::Native();
    mb_cfg.bcfg_ptr = BlockMap::config().data();
    mb_cfg.face_ptr = BlockMap::face_config().data();
    mb_cfg.tcoord_ptr = tiles.LookCoords().empty() ? nullptr : tiles.LookCoords().data();
    mb_cfg.remap_ptr = tiles.LookRemap().empty() ? nullptr : tiles.LookRemap().data();
    // One row at a time through the scratch record: the middle chunk, then its right and left neighbours.
    const auto row = [&](int which, const native_mesh::CellWord*& bd, const native_mesh::LightByte*& ld,
                         const native_mesh::CellWord*& bdRight, const native_mesh::LightByte*& ldRight,
                         const native_mesh::CellWord*& bdLeft, const native_mesh::LightByte*& ldLeft) {
        chunk.GetNativeRow(which, builder_cfg);
        bd = builder_cfg.neighbour_bd;
        ld = builder_cfg.neighbour_ld;
        bdRight = builder_cfg.neighbour_bd_r;
        ldRight = builder_cfg.neighbour_ld_r;
        bdLeft = builder_cfg.neighbour_bd_l;
        ldLeft = builder_cfg.neighbour_ld_l;
    };
    row(0, mb_cfg.bdat_current_ptr, mb_cfg.ldat_current_ptr, mb_cfg.bdat_right_ptr, mb_cfg.ldat_right_ptr,
        mb_cfg.bdat_left_ptr, mb_cfg.ldat_left_ptr);
    // The diagonals are reached through the forward and back chunks, not through this one's own links.
    row(1, mb_cfg.bdat_forward_ptr, mb_cfg.ldat_forward_ptr, mb_cfg.bdat_forward_right_ptr,
        mb_cfg.ldat_forward_right_ptr, mb_cfg.bdat_forward_left_ptr, mb_cfg.ldat_forward_left_ptr);
    row(-1, mb_cfg.bdat_backward_ptr, mb_cfg.ldat_backward_ptr, mb_cfg.bdat_backward_right_ptr,
        mb_cfg.ldat_backward_right_ptr, mb_cfg.bdat_backward_left_ptr, mb_cfg.ldat_backward_left_ptr);
    if (mb_cfg.bdat_current_ptr == nullptr) return 0;  // back in its pool since the check

    native_mesh::CalculateChunkletMesh(&m_res, &mb_cfg);
    ResetRegionPointers(m_res);
    const int vertices = m_res.vertex_count;
    if (vertices > 0) {
        const auto n = static_cast<std::size_t>(vertices);
        mesh->a_verticies.emplace(n);
        native_mesh::CopyMeshArray(mesh->a_verticies->data(), &m_res, 0);
        mesh->a_colors.emplace(n);
        native_mesh::CopyMeshArray(mesh->a_colors->data(), &m_res, 1);
        mesh->a_t_coords.emplace(n);
        native_mesh::CopyMeshArray(mesh->a_t_coords->data(), &m_res, 2);
        for (int i = 0; i < MeshData::SubMeshCount; ++i) {
            auto& slot = mesh->a_triangles[i];
            slot.emplace(static_cast<std::size_t>(std::max(m_res.index_count[i], 0)));
            if (!slot->empty()) native_mesh::CopyMeshArray(slot->data(), &m_res, 3 + i);
        }
    }
    chunk.SetVisibilityMask(record.chunklet_idx, static_cast<std::uint32_t>(m_res.visibility_flags));
    // Valid whenever meshing ran, empty or not: an empty mesh must replace the one drawn before.
    (this->*record.on_complete)(record, std::move(mesh), true);
    return vertices;
}

void MeshBuilder::BuilderLoop() {
    engine::LogInfo("mesh builder is on");
    NativeState native;
    if (!native.Allocate()) {
        engine::LogError("failed to allocate critical memory");
        native.Release();
        engine::LogInfo("mesh builder if off");
        return;
    }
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
        RunBatch(*batch, pass, &native);
        std::lock_guard lock(_mutex);
        batch->clear();  // producers fill the other list until the next step
        _busy = false;
    }
    native.Release();
    engine::LogInfo("mesh builder if off");
}

void MeshBuilder::RunBatch(std::vector<MeshRecord>& batch, int pass, NativeState* native) {
    if (native != nullptr) {
        // The day's sky level and the light mode, once a batch; nearest, ties to even.
        native->mb_cfg.current_sky_light = static_cast<std::int32_t>(std::nearbyint(ClockSkyLevel() * 16.0f));
        native->mb_cfg.simple_light = LightController::IsSimpleLight() ? -1 : 0;
    }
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
        if (native == nullptr || !record.chunk->IsNativeMeshable()) {
            CalculateChunkMeshData(record);
            continue;
        }
        try {
            CalculateChunkMeshData(record, native->builder_cfg, native->m_res, native->mb_cfg);
        } catch (const std::exception& e) {
            engine::LogError("Mesh of chunklet {} failed: {}", record.chunklet_idx, e.what());
            native->ResetRegions();
        }
    }
}

}  // namespace vm
