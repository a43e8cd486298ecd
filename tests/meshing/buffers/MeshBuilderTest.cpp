/*
 * Follows chunklet mesh requests through MeshBuilder and back to the chunk. A request is meshed on
 * the builder's own thread or during a main-thread queue run, and TestChunk records what arrives
 * in OnChunkletMeshed, so the tests run the queue before they read results. The native mesher is
 * compared with the list-based one over the same cells, and mesh buffers are tracked out of their
 * pool and back. The last test feeds random cells straight to BuildChunklet.
 */
#include "meshing/buffers/MeshBuilder.h"

#include "blocks/BlockDatas.h"
#include "blocks/BlockTable.h"
#include "core/threading/ThreadProcessor.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/ChunkletNeighbourhood.h"
#include "native/ChunkletVisibility.h"
#include "native/MeshNative.h"
#include "support/WaitFor.h"
#include "world/ChunkCell.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>

namespace vm {
namespace {

/// A chunk column with no neighbours: stone below y 20, some glass and water, air above, full sky.
class TestChunk : public IChunkletMeshSource {
  public:
    // The stone surface steps down with x + z: at (0, 0) it reaches y 19, while at (15, 15) 30 / 8
    // gives 3 and it stops at y 16. The whole surface, with the glass and water on it, therefore
    // lies in chunklet 1, which covers y 16 to 31.
    TestChunk() {
        cells.fill(BlockDatas::AirBlock);
        light.fill(0xF0);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z) {
                    BlockData& c = cells[Index(x, y, z)];
                    if (y < 20 - (x + z) / 8) c = BlockData(ItemId::Stone, 0), light[Index(x, y, z)] = 0;
                    if (y == 20 && (x * 7 + z) % 5 == 0) c = BlockData(ItemId::Glass, 0);
                    if (y == 21 && x > 9) c = BlockData(ItemId::Flowing_Water, 0, std::uint8_t{11});
                }
    }
    // y is the most significant part, so chunklet k is the 4096 consecutive cells from k * 4096:
    // (0, 16, 0) gives 4096, the first cell of chunklet 1. OpaqueCells relies on this order.
    static int Index(int x, int y, int z) { return y * 256 + x * 16 + z; }

    bool IsLiveForMeshing() const override {
        // Checks are counted only once liveForChecks is set. With 300, checks 1 to 300 still
        // answer `live`, and the 301st is the first to answer false.
        if (liveForChecks >= 0 && ++liveChecks > liveForChecks) return false;
        return live;
    }
    std::uint32_t PoolGeneration() const override { return generation; }
    void ApplyPendingLight() override {}
    std::array<int, 8>* BuilderMark() override { return &marks; }
    void SetMeshUpdatedTime(int chunkletIndex, std::chrono::system_clock::time_point when) override {
        updated.at(chunkletIndex) = when;
    }
    void CopyNeighbourhood(int chunkletIndex, ChunkletNeighbourhood& into) override {
        if (failCopy) throw std::runtime_error("damaged");
        into.Reset(chunkletIndex);
        into.CopyColumn(
            0, 0, [&](int x, int y, int z) { return cells[Index(x, y, z)]; },
            [&](int x, int y, int z) { return light[Index(x, y, z)]; });
    }
    void OnChunkletMeshed(ChunkletMeshResult result) override { results.push_back(std::move(result)); }

    // The native mesher reads the same cells and light in place, as a chunk keeps them.
    bool IsNativeMeshable() const override { return native; }
    // Only row 0, the chunk's own column, gets cell pointers. They lead into this object's arrays,
    // so the chunk must stay alive while the native mesher reads them.
    void GetNativeRow(int row, BaseBuilderconfig& into) override {
        IChunkletMeshSource::GetNativeRow(row, into);
        if (row != 0) return;  // no neighbours
        for (int i = 0; i < 32768; ++i) {
            words[i].store(cells[i].ToWord(), std::memory_order_relaxed);
            lightBytes[i].store(light[i], std::memory_order_relaxed);
        }
        into.neighbour_bd = words.data();
        into.neighbour_ld = lightBytes.data();
    }
    void SetVisibilityMask(int chunkletIndex, std::uint32_t mask) override { masks.at(chunkletIndex) = mask; }

    std::array<BlockData, 32768> cells;
    std::array<std::uint8_t, 32768> light;
    bool live = true;
    int liveForChecks = -1;  // when set, the chunk goes back to its pool after that many checks
    mutable int liveChecks = 0;
    bool failCopy = false;
    bool native = false;
    std::array<std::atomic<std::uint64_t>, 32768> words{};
    std::array<std::atomic<std::uint8_t>, 32768> lightBytes{};
    // Wider than the 32-bit mask stored in it, so -1 means that no mask has been set and equals no
    // real mask, not even 0xFFFFFFFF.
    std::array<std::int64_t, 8> masks{-1, -1, -1, -1, -1, -1, -1, -1};
    std::uint32_t generation = 1;
    std::vector<ChunkletMeshResult> results;
    std::array<int, 8> marks{};
    std::array<std::chrono::system_clock::time_point, 8> updated{};
};

struct Builder : ::testing::Test {
    ThreadProcessor threads;
    MeshBuilder builder{threads};
    std::shared_ptr<TestChunk> chunk = std::make_shared<TestChunk>();

    Builder() { threads.StarPool(); }
    ~Builder() override {
        // The builder threads stop before the pool does, and both before the members are
        // destroyed.
        builder.Finalize();
        threads.StopPool();
    }
    /// Runs the main-thread queue until `done` holds or the builder has long gone quiet.
    void DrainUntil(const std::function<bool()>& done) {
        // The queue runs inside the polled condition, so finished work is delivered before `done`
        // is asked. The caller isn't told when the wait runs out, so tests assert the expected
        // outcome afterwards.
        vm::test::WaitFor(
            [&] {
                threads.RunMainThreadQueue(0);
                return done();
            },
            std::chrono::seconds(20), std::chrono::milliseconds(1));
    }
    void DrainAll() {
        DrainUntil([&] { return builder.IsIdle(); });
        // The builder can turn idle just after the last poll ran the queue; one more run delivers
        // what it queued by then.
        threads.RunMainThreadQueue(0);
    }
};

std::array<std::uint8_t, 4096> OpaqueCells(const TestChunk& chunk, int chunkletIndex) {
    std::array<std::uint8_t, 4096> opaque{};
    for (int i = 0; i < 4096; ++i) {
        const std::uint8_t id = ChunkCell::KindId(chunk.cells[chunkletIndex * 4096 + i].ToWord());
        opaque[i] = BlockTable::Get().IsCube(id) && !BlockTable::Get().IsTransparent(id);
    }
    return opaque;
}

void ExpectSameMesh(const MeshData& a, const MeshData& b) {
    ASSERT_EQ(a.VertexCount(), b.VertexCount());
    EXPECT_EQ(a.Vertices(), b.Vertices());
    EXPECT_EQ(a.Colors(), b.Colors());
    EXPECT_EQ(a.Uv(), b.Uv());
    for (int s = 0; s < MeshData::SubMeshCount; ++s)
        EXPECT_EQ(a.Triangles(s), b.Triangles(s)) << "sub-mesh " << s;
}

// Finalize is static and stops the fixture's builder and `other` in one call. Each keeps its one
// request pending, and Initialize gets it meshed without a second request.
TEST_F(Builder, FinalizingStopsTheThreadOfEveryLiveBuilder) {
    MeshBuilder other{threads};
    auto otherChunk = std::make_shared<TestChunk>();
    builder.Initialize();
    other.Initialize();
    MeshBuilder::Finalize();
    // A stopped builder keeps what it is asked for without meshing it, until it is started again.
    builder.CalculateChunkletMesh(chunk, 0, false);
    other.CalculateChunkletMesh(otherChunk, 0, false);
    EXPECT_EQ(builder.PendingCount(), 1u);
    EXPECT_EQ(other.PendingCount(), 1u);
    builder.Initialize();
    other.Initialize();
    DrainUntil([&] { return chunk->results.size() == 1 && otherChunk->results.size() == 1; });
    EXPECT_EQ(chunk->results.size(), 1u);
    EXPECT_EQ(otherChunk->results.size(), 1u);
}

// CalculateMesh with index 7 asks for chunklets 7 down to 0, so result i belongs to chunklet 7 -
// i. Without the builder thread, one queue run does all the work and no waiting is needed.
TEST_F(Builder, BuilderThreadAndCallingThreadGiveTheSameGeometry) {
    builder.SetUseBuilderThread(false);
    builder.CalculateMesh(chunk, 7, false);
    threads.RunMainThreadQueue(0);
    ASSERT_EQ(chunk->results.size(), 8u);
    // These results go on holding their buffers, so the second pass can't be given the same ones
    // and overwrite the meshes it is compared with.
    std::vector<ChunkletMeshResult> managed = std::move(chunk->results);
    chunk->results.clear();

    builder.SetUseBuilderThread(true);
    builder.Initialize();
    builder.CalculateMesh(chunk, 7, false);
    DrainUntil([&] { return chunk->results.size() == 8; });
    ASSERT_EQ(chunk->results.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(chunk->results[i].ChunkletIndex, 7 - i);
        EXPECT_TRUE(chunk->results[i].Valid);
        ExpectSameMesh(*managed[i].Mesh, *chunk->results[i].Mesh);
    }
    EXPECT_GT(chunk->results[6].Mesh->VertexCount(), 0u);  // chunklet 1 holds the surface
}

// The native mesher's flat arrays hold what the game's own mesher puts in its lists.
void ExpectSameFlatMesh(const MeshData& lists, const MeshData& flat) {
    // A light-only job is checked for its colours alone, while a full job must have an array for
    // each sub-mesh, even one without triangles.
    ASSERT_TRUE(flat.a_colors.has_value());
    EXPECT_EQ(*flat.a_colors, lists.Colors());
    EXPECT_TRUE(flat.Colors().empty());
    if (lists.OnlyLight) return;
    EXPECT_EQ(*flat.a_verticies, lists.Vertices());
    EXPECT_EQ(*flat.a_t_coords, lists.Uv());
    for (int s = 0; s < MeshData::SubMeshCount; ++s) {
        ASSERT_TRUE(flat.a_triangles[s].has_value()) << "sub-mesh " << s;
        EXPECT_EQ(*flat.a_triangles[s], lists.Triangles(s)) << "sub-mesh " << s;
    }
}

TEST_F(Builder, TheNativeMesherDrawsWhatTheGamesOwnMesherDraws) {
    chunk->native = true;
    builder.Initialize();
    for (const bool onlyLight : {false, true}) {
        chunk->results.clear();
        builder.CalculateMesh(chunk, 7, onlyLight);
        DrainUntil([&] { return chunk->results.size() == 8; });
        ASSERT_EQ(chunk->results.size(), 8u);
        for (const ChunkletMeshResult& result : chunk->results) {
            const int k = result.ChunkletIndex;
            MeshData managed;
            managed.OnlyLight = onlyLight;
            MeshBuilder::BuildChunklet(*chunk, k, managed, false);
            EXPECT_TRUE(result.Valid);
            // Colours decide here because both kinds of job fill them; a list-based light-only
            // mesh has no vertices even where there is something to draw.
            if (managed.Colors().empty()) {
                // Nothing to draw: no flat array is made, and the lists stay empty too.
                EXPECT_FALSE(result.Mesh->a_colors || result.Mesh->a_verticies ||
                             result.Mesh->a_triangles[0]);
                EXPECT_EQ(result.Mesh->VertexCount(), 0u);
            } else {
                ExpectSameFlatMesh(managed, *result.Mesh);
            }
            // Stored on every job, with vertices or without.
            EXPECT_EQ(chunk->masks[k], ChunkletVisibility::ComputeMask(
                                           std::span<const std::uint8_t, 4096>(OpaqueCells(*chunk, k))))
                << "chunklet " << k;
        }
    }
    // These results come from the light-only pass. A flat mesh must report a vertex count there
    // too, whereas a list-based light-only mesh reports 0.
    EXPECT_GT(chunk->results[6].Mesh->VertexCount(), 0u);  // chunklet 1 holds the surface
}

TEST(MeshDataFlatArrays, ClearDropsThemAndKeepsTheReadSettings) {
    // The lists stay empty, so the 4 vertices and 6 indices must be counted from the flat arrays.
    // OnlyLight describes the job and not its output, so it outlives Clear.
    MeshData mesh;
    mesh.OnlyLight = true;
    mesh.a_verticies.emplace(4);
    mesh.a_colors.emplace(4);
    mesh.a_t_coords.emplace(4);
    mesh.a_triangles[3].emplace(6);
    EXPECT_EQ(mesh.VertexCount(), 4u);
    EXPECT_EQ(mesh.IndexCount(), 6u);
    EXPECT_FALSE(mesh.IsEmpty());
    mesh.Clear();
    EXPECT_FALSE(mesh.a_verticies || mesh.a_colors || mesh.a_t_coords || mesh.a_triangles[3]);
    EXPECT_TRUE(mesh.IsEmpty());
    EXPECT_TRUE(mesh.OnlyLight);
}

// The last argument of CopyMeshArray picks the array: 0 vertices, 1 colours, 2 texture
// coordinates, 3 + r the indices of region r. The return value counts elements, not floats: six
// vertex floats give 2, and so do four texture floats. An empty region gives 0, and a type past
// the last region gives -1.
TEST(MeshNativeCopy, EachArrayTypeCopiesItsCountAndAnUnknownOneNothing) {
    std::array<float, 6> vertices{1, 2, 3, 4, 5, 6};
    std::array<std::uint32_t, 2> colors{0x11223344u, 0x55667788u};
    std::array<float, 4> uv{0.5f, 0.25f, 0.125f, 1};
    std::array<std::uint32_t, 3> region4{7, 8, 9};
    native_mesh::MeshResult result;
    result.vertex_count = 2;
    result.verticies = vertices.data();
    result.colors = colors.data();
    result.tex_coords = uv.data();
    result.index_count[4] = 3;
    result.index[4] = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(region4.data()));
    std::array<float, 6> v{};
    std::array<std::uint32_t, 2> c{};
    std::array<float, 4> t{};
    std::array<std::uint32_t, 3> i{};
    EXPECT_EQ(native_mesh::CopyMeshArray(v.data(), &result, 0), 2);
    EXPECT_EQ(native_mesh::CopyMeshArray(c.data(), &result, 1), 2);
    EXPECT_EQ(native_mesh::CopyMeshArray(t.data(), &result, 2), 2);
    EXPECT_EQ(native_mesh::CopyMeshArray(i.data(), &result, 3 + 4), 3);
    EXPECT_EQ(v, vertices);
    EXPECT_EQ(c, colors);
    EXPECT_EQ(t, uv);
    EXPECT_EQ(i, region4);
    EXPECT_EQ(native_mesh::CopyMeshArray(i.data(), &result, 3 + 0), 0);  // an empty region
    EXPECT_EQ(native_mesh::CopyMeshArray(i.data(), &result, 3 + native_mesh::kRegionCount), -1);
}

// Requests merge by chunklet within a batch: chunklet 1 is asked for light, full, light and comes
// out full; chunklet 2 is asked twice for light and stays light-only. Five requests take five
// buffers and two leave with the results, so 5 - 2 = 3 are free.
TEST_F(Builder, RepeatedRequestsInOneBatchMeshOnceAndInFullWhenAnyAskedForIt) {
    builder.CalculateChunkletMesh(chunk, 1, true);
    builder.CalculateChunkletMesh(chunk, 1, false);
    builder.CalculateChunkletMesh(chunk, 1, true);
    builder.CalculateChunkletMesh(chunk, 2, true);
    builder.CalculateChunkletMesh(chunk, 2, true);
    builder.Initialize();  // the five wait in one batch
    DrainAll();
    ASSERT_EQ(chunk->results.size(), 2u);
    EXPECT_EQ(chunk->results[0].ChunkletIndex, 1);
    EXPECT_FALSE(chunk->results[0].Mesh->OnlyLight);
    EXPECT_GT(chunk->results[0].Mesh->VertexCount(), 0u);
    EXPECT_EQ(chunk->results[1].ChunkletIndex, 2);
    EXPECT_TRUE(chunk->results[1].Mesh->OnlyLight);
    EXPECT_EQ(builder.Pool()->FreeCount(), 3u);  // the repeats gave their buffers back unused

    // A later batch meshes the same chunklet again.
    builder.CalculateChunkletMesh(chunk, 1, true);
    DrainUntil([&] { return chunk->results.size() == 3; });
    ASSERT_EQ(chunk->results.size(), 3u);
    EXPECT_TRUE(chunk->results[2].Mesh->OnlyLight);
}

// Covers two ways a job goes stale between request and start: the chunk is no longer live, or it
// is live but its PoolGeneration has moved from 1 to 2. Both change before Initialize, so no job
// has run yet.
TEST_F(Builder, JobOfAPooledOrReusedChunkEndsWithoutAResult) {
    builder.CalculateChunkletMesh(chunk, 1, false);
    auto reused = std::make_shared<TestChunk>();
    builder.CalculateChunkletMesh(reused, 1, false);
    chunk->live = false;
    reused->generation = 2;  // now holds another column
    builder.Initialize();
    DrainAll();
    EXPECT_TRUE(chunk->results.empty());
    EXPECT_TRUE(reused->results.empty());
}

TEST_F(Builder, AChunkPooledWhileItsChunkletIsWalkedGetsNoResultAndItsBufferBack) {
    // The walk then happens inside RunMainThreadQueue, so the plain liveChecks counter is read by
    // the thread that raised it.
    builder.SetUseBuilderThread(false);
    chunk->liveForChecks = 300;  // well inside the 4096 cells of the walk
    builder.CalculateChunkletMesh(chunk, 1, false);
    threads.RunMainThreadQueue(0);
    EXPECT_TRUE(chunk->results.empty());
    EXPECT_GT(chunk->liveChecks, 300);
    EXPECT_LT(chunk->liveChecks, 4096);  // the walk stopped where the chunk went
    EXPECT_EQ(builder.Pool()->FreeCount(), 1u);
}

// Neither Initialize nor a wait is needed. Index 3 asks for chunklets 3 to 0, giving four results
// that are invalid and empty but still stamp the update time. Chunklet 4 was not asked for, so its
// time keeps the default.
TEST_F(Builder, WithRenderingOffEveryRequestCompletesEmptyAndAtOnce) {
    const auto before = std::chrono::system_clock::now();
    builder.SetRenderOff(true);
    builder.CalculateMesh(chunk, 3, false);
    threads.RunMainThreadQueue(0);
    ASSERT_EQ(chunk->results.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(chunk->results[i].ChunkletIndex, 3 - i);
        EXPECT_FALSE(chunk->results[i].Valid);
        EXPECT_TRUE(chunk->results[i].Mesh->IsEmpty());
        EXPECT_GE(chunk->updated[i], before) << "chunklet " << i;
    }
    EXPECT_EQ(chunk->updated[4], std::chrono::system_clock::time_point{});
}

// The exception from CopyNeighbourhood must end its own job and not the builder's thread. The bad
// request goes in first, so a result for the good one shows that the thread carried on.
TEST_F(Builder, AFailingJobReturnsItsBufferAndLaterJobsStillMesh) {
    auto bad = std::make_shared<TestChunk>();
    bad->failCopy = true;
    builder.Initialize();
    builder.CalculateChunkletMesh(bad, 1, false);
    builder.CalculateChunkletMesh(chunk, 1, false);
    DrainUntil([&] { return !chunk->results.empty(); });
    EXPECT_TRUE(bad->results.empty());
    ASSERT_EQ(chunk->results.size(), 1u);
    chunk->results.clear();
    DrainAll();
    // At least one rather than exactly two: the failed job may return its buffer early enough for
    // the second request to reuse it.
    EXPECT_GE(builder.Pool()->FreeCount(), 1u);
}

// A buffer stays with its result. Dropping eight results puts eight buffers back, and the next
// request takes one that its result then holds, leaving 7.
TEST_F(Builder, BuffersGoBackToThePoolWhenResultsAreDropped) {
    builder.SetUseBuilderThread(false);
    builder.CalculateMesh(chunk, 7, false);
    threads.RunMainThreadQueue(0);
    chunk->results.clear();
    EXPECT_EQ(builder.Pool()->FreeCount(), 8u);
    builder.CalculateChunkletMesh(chunk, 2, false);
    threads.RunMainThreadQueue(0);
    EXPECT_EQ(builder.Pool()->FreeCount(), 7u);
}

TEST(MeshDataPool, KeepsABoundedNumberOfFreeBuffersAfterABurst) {
    auto pool = MeshDataPool::Create();
    std::vector<MeshBuffer> burst;
    for (std::size_t i = 0; i < 3 * MeshDataPool::kMostFree; ++i) burst.push_back(pool->GetMeshData());
    // A raw pointer, so that the test itself doesn't keep the buffer out of the pool.
    const MeshData* first = burst.front().get();
    EXPECT_FALSE(first->IsCached);
    burst.clear();
    EXPECT_EQ(pool->FreeCount(), MeshDataPool::kMostFree);
    EXPECT_TRUE(first->IsCached);            // the first one back is kept
    MeshBuffer again = pool->GetMeshData();  // reused, not made
    EXPECT_FALSE(again->IsCached);
    EXPECT_EQ(pool->FreeCount(), MeshDataPool::kMostFree - 1);
}

TEST(MeshBuilderCells, AnySixBytesMeshWithMatchingColoursVerticesAndTextures) {
    // The fixed seed gives the same cells on every run, so the round number in a failure message
    // is enough to find the case again.
    std::mt19937 random(12345);
    TestChunk chunk;
    for (int round = 0; round < 40; ++round) {
        // A dense chunklet of arbitrary cells, as a damaged file or a hostile peer might send.
        for (int y = 16; y < 32; ++y)
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z) {
                    std::uint64_t word = 0;
                    for (int b = 0; b < 6; ++b) word |= std::uint64_t(random() & 255) << (8 * b);
                    // Even rounds clear about three cells in four, which opens more faces between
                    // the rest; odd rounds stay dense.
                    if (round % 2 == 0 && (random() & 3) != 0) word = 0;  // sparse rounds
                    chunk.cells[TestChunk::Index(x, y, z)] = BlockData::FromWord(word);
                    chunk.light[TestChunk::Index(x, y, z)] = static_cast<std::uint8_t>(random());
                }
        MeshData full;
        // The last argument is true in rounds 1, 5, 9 and so on, which is half of the dense rounds
        // and none of the sparse ones. The light-only build below must get the same value, or the
        // two counts could differ.
        MeshBuilder::BuildChunklet(chunk, 1, full, round % 4 == 1);
        ASSERT_EQ(full.Colors().size(), full.VertexCount()) << "round " << round;
        ASSERT_EQ(full.Uv().size(), full.VertexCount()) << "round " << round;
        for (int s = 0; s < MeshData::SubMeshCount; ++s) {
            ASSERT_EQ(full.Triangles(s).size() % 3, 0u);
            for (std::uint32_t i : full.Triangles(s)) ASSERT_LT(i, full.VertexCount());
        }
        MeshData colours;
        colours.OnlyLight = true;
        MeshBuilder::BuildChunklet(chunk, 1, colours, round % 4 == 1);
        ASSERT_EQ(colours.Colors().size(), full.VertexCount()) << "round " << round;
        ASSERT_EQ(colours.VertexCount(), 0u);
    }
}

}  // namespace
}  // namespace vm
