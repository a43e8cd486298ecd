#include "meshing/buffers/MeshBuilder.h"
#include "meshing/chunklets/ChunkletNeighbourhood.h"
#include "native/ChunkletVisibility.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

namespace {

// The chunk as the mesher sees it. Jobs may outlive a chunk's use for a column (its generation tells) and,
// in principle, the world itself: the chunk is held weakly.
class ChunkMeshSource final : public IChunkletMeshSource {
  public:
    explicit ChunkMeshSource(std::weak_ptr<Chunk> chunk) : _chunk(std::move(chunk)) {}

    bool IsLiveForMeshing() const override {
        const auto chunk = _chunk.lock();
        return chunk && chunk->IsLiveForMeshing();
    }
    uint32_t PoolGeneration() const override {
        const auto chunk = _chunk.lock();
        return chunk ? chunk->Generation() : 0;
    }
    void ApplyPendingLight() override {
        if (const auto chunk = _chunk.lock()) chunk->ApplyPendingLight();
    }
    // Kept here rather than in the chunk, so that a job holding the source may read them whatever
    // became of the chunk.
    std::array<int, 8>* BuilderMark() override { return _chunk.expired() ? nullptr : &_builderMark; }
    void SetMeshUpdatedTime(int chunkletIndex, std::chrono::system_clock::time_point when) override {
        if (const auto chunk = _chunk.lock()) chunk->SetMeshUpdatedTime(chunkletIndex, when);
    }
    void CopyNeighbourhood(int chunkletIndex, ChunkletNeighbourhood& into) override {
        if (const auto chunk = _chunk.lock()) chunk->CopyNeighbourhood(chunkletIndex, into);
    }
    void OnChunkletMeshed(ChunkletMeshResult result) override {
        if (const auto chunk = _chunk.lock()) chunk->OnChunkletMeshed(result);
    }
    // The native mesher draws the upper world's light curve only; the lower world's chunks are meshed by
    // the game's own mesher on the builder thread too.
    bool IsNativeMeshable() const override {
        const auto chunk = _chunk.lock();
        return chunk && chunk->WorldPos().Dimension != DimensionType::Nether;
    }
    void GetNativeRow(int row, BaseBuilderconfig& into) override {
        into.neighbour_bd = into.neighbour_bd_l = into.neighbour_bd_r = into.bd_na;
        into.neighbour_ld = into.neighbour_ld_l = into.neighbour_ld_r = into.ld_na;
        const auto chunk = _chunk.lock();
        if (!chunk || !chunk->IsLiveForMeshing()) return;
        const Chunk* middle = row == 0  ? chunk.get()
                              : row > 0 ? chunk->LiveLink(Chunk::Link::Forward)
                                        : chunk->LiveLink(Chunk::Link::Back);
        if (middle == nullptr) return;
        const auto arrays = [](const Chunk* c, const native_mesh::CellWord*& cells,
                               const native_mesh::LightByte*& light) {
            if (c == nullptr) return;
            cells = c->CellWords();
            light = c->LightProcessor().PublishedData();
        };
        arrays(middle, into.neighbour_bd, into.neighbour_ld);
        arrays(middle->LiveLink(Chunk::Link::Right), into.neighbour_bd_r, into.neighbour_ld_r);
        arrays(middle->LiveLink(Chunk::Link::Left), into.neighbour_bd_l, into.neighbour_ld_l);
    }
    void SetVisibilityMask(int chunkletIndex, uint32_t mask) override {
        const auto chunk = _chunk.lock();
        if (chunk && chunkletIndex >= 0 && chunkletIndex < Chunk::CHUNKLET_COUNT)
            chunk->GetChunklet(chunkletIndex).SetVisibilityMask(mask);
    }

  private:
    std::weak_ptr<Chunk> _chunk;
    std::array<int, 8> _builderMark{};  // the builder thread's only
};

}  // namespace

std::shared_ptr<IChunkletMeshSource> Chunk::MeshSource() {
    std::lock_guard lock(_meshSourceLock);
    if (!_meshSource) _meshSource = std::make_shared<ChunkMeshSource>(weak_from_this());
    return _meshSource;
}

void Chunk::SetMeshUpdatedTime(int chunkletIndex, std::chrono::system_clock::time_point when) {
    _meshUpdatedTime.store(when.time_since_epoch().count(), std::memory_order_relaxed);
    if (chunkletIndex >= 0 && chunkletIndex < CHUNKLET_COUNT)
        _chunklets[chunkletIndex].SetMeshUpdatedTime(when);
}

void Chunk::ApplyPendingLight() {
    if (_lightProcessor->HasQueuedRequests()) _lightProcessor->DoLight();
}

void Chunk::CopyNeighbourhood(int chunkletIndex, ChunkletNeighbourhood& into) {
    into.Reset(chunkletIndex,
               WorldPos().Dimension == DimensionType::Nether ? LightCurve::Lower : LightCurve::Upper);
    struct Column {
        int dx, dz;
        Link link;
    };
    static constexpr Column kColumns[] = {
        {-1, 0, Link::Left},      {1, 0, Link::Right},        {0, 1, Link::Forward},
        {0, -1, Link::Back},      {-1, 1, Link::ForwardLeft}, {1, 1, Link::ForwardRight},
        {-1, -1, Link::BackLeft}, {1, -1, Link::BackRight},
    };
    auto copy = [&](const Chunk& c, int dx, int dz) {
        into.CopyColumn(
            dx, dz, [&](int x, int y, int z) { return c.GetBlockUnsafe(Index(x, y, z)); },
            [&](int x, int y, int z) { return c._lightProcessor->Published(Index(x, y, z)); });
    };
    copy(*this, 0, 0);
    for (const Column& column : kColumns) {
        // A neighbour back in its pool holds another column by now: it counts as missing.
        if (const Chunk* n = LiveLink(column.link)) copy(*n, column.dx, column.dz);
    }
    _chunklets[chunkletIndex].SetVisibilityMask(ChunkletVisibility::ComputeMask(*this, chunkletIndex));
}

void Chunk::OnChunkletMeshed(ChunkletMeshResult& result) {
    if (result.Generation != Generation() || IsCached()) return;  // a late mesh of the column held before
    if (result.ChunkletIndex < 0 || result.ChunkletIndex >= CHUNKLET_COUNT) return;
    _chunklets[result.ChunkletIndex].OnChunkletBuilded(result);
}

}  // namespace vm
