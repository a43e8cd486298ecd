#include <exception>
#include <vector>

#include "blocks/BlockDatas.h"
#include "core/config/DebugPerf.h"
#include "core/events/EventManager.h"
#include "core/services/NetworkRole.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "generation/WorldGeneration.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

void Chunk::InitializeData(const GeneratedMaps& maps) {
    int sum = 0;
    int humidity = 0;
    for (int x = 0; x < SIZE_X; ++x) {
        for (int z = 0; z < SIZE_Z; ++z) {
            SetHeight(x, z, maps.HeightMap[x][z], false);
            if (maps.HeightMapReverse) SetHeight(x, z, (*maps.HeightMapReverse)[x][z], true);
            sum += maps.HeightMap[x][z];
            humidity += maps.Humidity[x][z];
        }
    }
    TemperatureMap = maps.Temperature;
    HumidityMap = maps.Humidity;
    AvgHeight = sum / COLUMNS_COUNT;
    AvgHumidity = humidity / COLUMNS_COUNT;
    SetWaterHeight(0);
}

namespace {

// The links a gate needs, in the order it tests them, and the window edges that excuse each.
struct GateLink {
    Chunk::Link link;
    bool left, right, back, forward;
};
constexpr GateLink kGateLinks[] = {
    {Chunk::Link::ForwardLeft, true, false, false, true},
    {Chunk::Link::ForwardRight, false, true, false, true},
    {Chunk::Link::BackLeft, true, false, true, false},
    {Chunk::Link::BackRight, false, true, true, false},
    {Chunk::Link::Left, true, false, false, false},
    {Chunk::Link::Right, false, true, false, false},
    {Chunk::Link::Forward, false, false, false, true},
    {Chunk::Link::Back, false, false, true, false},
};

bool GateOpen(const Chunk& chunk, const ChunkWindow& window, bool needPopulated) {
    const Vector2i o = chunk.Origin();
    const bool left = window.OnLeftEdge(o.x);
    const bool right = window.OnRightEdge(o.x);
    const bool back = window.OnBackEdge(o.z);
    const bool forward = window.OnForwardEdge(o.z);
    for (const GateLink& g : kGateLinks) {
        if ((g.left && left) || (g.right && right) || (g.back && back) || (g.forward && forward)) continue;
        const Chunk* n = chunk.LiveLink(g.link);
        if (n == nullptr || (needPopulated && !n->IsBiomeInited())) return false;
    }
    return true;
}

}  // namespace

bool Chunk::CheckNeighbors(const ChunkWindow& window) {
    RefreshLinks();
    return GateOpen(*this, window, false);
}

bool Chunk::CheckInitedNeighbors(const ChunkWindow& window) {
    RefreshLinks();
    return GateOpen(*this, window, true);
}

void Chunk::CheckNeighborsAndGenerateBiome(const ChunkWindow& window) {
    if (!CheckNeighbors(window) || IsBiomeInited()) return;
    const uint32_t generation = Generation();
    auto stillOurs = [this, generation] { return !IsCached() && Generation() == generation; };
    _world.Threads().AddTask(
        [this, stillOurs] {
            if (!stillOurs()) return;
            // Population happens once: it skips a chunk whose population has started.
            const bool populated = IsBiomeInited();
            std::vector<Chunk*> written;
            if (gen::WorldGeneration* generation = _world.Generation()) written = generation->Populate(*this);
            // A host stores the column it populated and sends it to every player whose window holds it:
            // a second player who asked for it while it was being made gets it too.
            if (_world.IsHost() && !populated && IsBiomeInited()) {
                _world.StoreAndSend(*this, {});
                // A side column it wrote into (a fence post that gained its arm toward this one) has
                // gone out already: it is stored and sent again, or the players would keep it without.
                for (Chunk* side : written) _world.StoreAndSend(*side, {});
            }
        },
        [this, stillOurs, window] {
            if (!stillOurs()) return;
            CheckNeighborsAndUpdateMesh(window);
            NotifyNeighborsMesh(window);
        },
        Priority::High);
}

void Chunk::NotifyNeighborsBiome(const ChunkWindow& window) {
    for (Chunk* n : GetNeighbors()) {
        if (!n->IsCached()) n->CheckNeighborsAndGenerateBiome(window);
    }
}

void Chunk::CheckNeighborsAndUpdateMesh(const ChunkWindow& window) {
    if (!CheckInitedNeighbors(window) || !IsBiomeInited()) return;
    _lightProcessor->UpdateSkyLight();
    _renderMeshInProgress.store(true, std::memory_order_release);
    if (DebugPerf::IsCpp()) {
        std::lock_guard lock(_objectLock);
        _world.RequestChunkMesh(*this, false);
        return;
    }
    // The game's own paths ask from the "mid" worker; a chunk object holding another column by then asks
    // for nothing.
    const std::weak_ptr<Chunk> weak = weak_from_this();
    const uint32_t generation = Generation();
    _world.Threads().AddTask(
        [weak, generation] {
            const auto chunk = weak.lock();
            if (!chunk || chunk->Generation() != generation) return;
            std::lock_guard lock(chunk->_objectLock);
            chunk->_world.RequestChunkMesh(*chunk, false);
        },
        [] {}, Priority::Medium);
}

void Chunk::NotifyNeighborsMesh(const ChunkWindow& window) {
    for (Chunk* n : GetNeighbors()) {
        if (!n->IsCached()) n->CheckNeighborsAndUpdateMesh(window);
    }
}

void Chunk::SaveMe(const std::function<void()>& onComplete) {
    if (!NetworkRole().IsJoinedClient()) {
        std::lock_guard lock(_objectLock);
        if (IsBiomeInited()) _world.SaveChunk(*this);
    }
    if (onComplete) onComplete();
}

void Chunk::Dispose() {
    _isDisposing.store(true, std::memory_order_release);
    // Saved before anything lets go of it: its tile entities leave with the event below.
    SaveMe(nullptr);
    if (EventManager* events = _world.Events()) events->RaiseChunkDisposed(*this);
    // The column is released on this thread, after its save, so that a reload queued behind it reads what
    // was saved and leaving the world cannot drop the release.
    try {
        Release();
    } catch (const std::exception& error) {
        engine::LogError("!!! [Chunk] - releasing {} failed: {}", WorldPos().ToString(), error.what());
        SetIsCached(true);
        _world.ReturnChunk(*this);
    }
    _isDisposing.store(false, std::memory_order_release);
}

void Chunk::Release() {
    SetIsCached(true);
    for (int i = 0; i < LINK_COUNT; ++i) {
        if (Chunk* n = GetLink(static_cast<Link>(i))) n->NotifyOnDispose(*this);
    }
    _isChunkInProcessing.store(false, std::memory_order_release);
    _isBiomeInited.store(false, std::memory_order_release);
    _biome.store(nullptr, std::memory_order_release);
    _biomeInitedCounter.store(0, std::memory_order_relaxed);
    for (auto& link : _links) link.store(nullptr, std::memory_order_release);
    _renderMeshInProgress.store(false, std::memory_order_release);
    _renderedCount.store(0, std::memory_order_release);
    _lightProcessor->OnDispose();
    DisposeItems();
    // Renderers belong to the main thread; this runs before any mesh of the chunk's next column arrives.
    _world.QueueOnMainThread([this] {
        for (Chunklet& chunklet : _chunklets) chunklet.Dispose();
    });
    _world.ReturnChunk(*this);
}

void Chunk::OnLateUpdate() {
    if (IsCached()) return;
    if (const uint8_t own = _dirtySelfChunklets.exchange(0, std::memory_order_acq_rel))
        RebuildDirtyChunklets(own);
    const uint32_t around = _dirtySurroundChunklets.exchange(0, std::memory_order_acq_rel);
    if (around == 0) return;
    constexpr Link kBytes[4] = {Link::Forward, Link::Back, Link::Right, Link::Left};
    for (int b = 0; b < 4; ++b) {
        const auto mask = static_cast<uint8_t>(around >> (8 * b));
        if (mask == 0) continue;
        if (Chunk* n = LiveLink(kBytes[b])) n->RebuildDirtyChunklets(mask);
    }
}

void Chunk::RebuildDirtyChunklets(uint8_t mask) {
    SetLightDirty(0, 0, 0, BlockDatas::AirBlock);
    for (int k = 0; k < CHUNKLET_COUNT; ++k) {
        if (mask & (1u << k)) RequestChunkletMesh(k, false);
    }
}

void Chunk::OnUpdate(int64_t gameTick) {
    if (IsCached()) return;
    for (Chunklet& chunklet : _chunklets) chunklet.OnUpdate(gameTick);
}

void Chunk::OnChunkletRendered(const Vector3i& worldPos) {
    ChunkletRendered.Raise(worldPos);
    if (_renderedCount.fetch_add(1, std::memory_order_acq_rel) + 1 != CHUNKLET_COUNT) return;
    _renderMeshInProgress.store(false, std::memory_order_release);
    _world.OnChunkRendered(*this);
    if (EventManager* events = _world.Events()) events->RaiseChunkRendered(*this);
}

}  // namespace vm
