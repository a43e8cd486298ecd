/*
 * Checks a single chunk's cells, height maps, biomes, links and reuse, and the requests its writes
 * cause. Tests write through the chunk or the fixture and then read back cells, heights, dirty
 * masks or pending mesh counts. Radius 0 gives a column without neighbours, while the default
 * radius gives the eight that border writes and links need.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "core/config/DebugPerf.h"
#include "meshing/buffers/MeshBuilder.h"
#include "support/WaitFor.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace {

BlockData Air(int, int, int) {
    return BlockDatas::AirBlock;
}

TEST(ChunkTest, ReadsOutsideTheColumnAnswerVoid) {
    WorldFixture w(Air, 0);
    Chunk& c = w.At(0, 0);
    // Each position is one step past an edge: x 16, y 128, y -1 and z -1.
    for (const Vector3i& p :
         {Vector3i(16, 0, 0), Vector3i(0, 128, 0), Vector3i(0, -1, 0), Vector3i(0, 0, -1)}) {
        EXPECT_EQ(c.GetBlock(p).GetItemId(), ItemId::Void) << p.ToString();
    }
    EXPECT_EQ(w.world.GetBlock({40, 10, 0}).GetItemId(), ItemId::Void);  // not loaded
    EXPECT_EQ(w.world.GetBlock({3, 200, 3}).GetItemId(), ItemId::Void);
    // Void means there is no such cell, Air means an existing empty one. Callers can tell a
    // missing column from open space.
    EXPECT_EQ(w.world.GetBlock({3, 10, 3}).GetItemId(), ItemId::Air);
}

TEST(ChunkTest, WritesOutsideTheColumnAreRefused) {
    WorldFixture w(Air, 0);
    Chunk& c = w.At(0, 0);
    c.SetBlock(16, 0, 0, Stone(), true);   // would land on (0, 1, 0)
    c.SetBlock(0, 128, 0, Stone(), true);  // would run past the cells
    c.SetBlock(-1, 5, 3, Stone(), false);
    // This overload takes a cell index. A column has 16 * 16 * 128 = 32768 cells, so 40000 is past
    // the end.
    c.SetBlock(40000, Stone(), false);
    // The whole column at (0, 0) is read, since a wrapped index from the writes above would land
    // there. The height -1 then shows that no collider was recorded.
    for (int y = 0; y < 128; ++y) EXPECT_EQ(c.GetBlock(0, y, 0).GetItemId(), ItemId::Air);
    EXPECT_EQ(c.GetHeight(0, 0), -1);

    // A bad position in a batch is skipped; the rest applies.
    c.SetBlock({{3, 3, 3}, {3, 3, 16}, {4, 4, 4}}, {Stone(), Stone(), Stone()}, false);
    EXPECT_EQ(c.GetBlock(3, 3, 3).GetItemId(), ItemId::Stone);
    EXPECT_EQ(c.GetBlock(4, 4, 4).GetItemId(), ItemId::Stone);
}

TEST(ChunkTest, TheHeightMapFollowsTheHighestCollider) {
    WorldFixture w(Air, 0);
    Chunk& c = w.At(0, 0);
    c.SetBlock(2, 10, 2, Stone(), false);
    c.SetBlock(2, 20, 2, Stone(), false);
    EXPECT_EQ(c.GetHeight(2, 2), 20);
    c.SetBlock(2, 15, 2, Torch(), false);  // a non-collider below changes nothing
    EXPECT_EQ(c.GetHeight(2, 2), 20);
    // Removing the top collider makes the map look further down. It passes over the torch at 15,
    // which is no collider, and stops at the stone at 10.
    c.SetBlock(2, 20, 2, BlockDatas::AirBlock, false);
    EXPECT_EQ(c.GetHeight(2, 2), 10);
    c.SetBlock(2, 10, 2, BlockDatas::AirBlock, false);
    EXPECT_EQ(c.GetHeight(2, 2), -1);

    c.SetBlock(5, 40, 5, Stone(), false, true);
    EXPECT_EQ(c.GetHeight(5, 5, true), 40);
    c.SetBlock(5, 40, 5, BlockDatas::AirBlock, false, true);
    // With the extra flag an empty column answers 128, one past the highest cell, where the plain
    // query answers -1.
    EXPECT_EQ(c.GetHeight(5, 5, true), 128);
}

TEST(ChunkTest, DeferredWritesMarkChunkletsForTheEndOfTheFrame) {
    WorldFixture w(Air);
    Chunk& c = w.At(0, 0);
    // The cell sits on three borders: y 16 is the lowest row of chunklet 1, x 0 touches the left
    // column and z 15 the forward one.
    c.SetBlock(0, 16, 15, Stone(), true, false, true);
    // Bits 0 and 1 are the chunklet below and the one written. The neighbours get only bit 1, each
    // in the byte of its own side.
    EXPECT_EQ(c.DirtySelfChunklets(), 0b11);
    EXPECT_EQ(c.DirtySurroundChunklets(), (0b10u << 24) | 0b10u);  // Left byte 3, Forward byte 0
    // A deferred write has queued no light work yet, but the column already counts as changed.
    EXPECT_FALSE(c.LightProcessor().HasQueuedRequests());
    EXPECT_TRUE(c.IsChanged());
}

TEST(ChunkTest, APlayWriteAsksForItsMeshesAtOnceNativelyAndThroughTheHighWorkerOtherwise) {
    // The mesher choice is a global setting, so the value found here is put back at the end for
    // the tests that follow.
    const bool wasNative = DebugPerf::detail::_cppMeshBuilder.load();
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "native mesher" : "the game's own mesher");
        DebugPerf::SetCppMeshBuilder(native);
        WorldFixture w(Air);
        MeshBuilder builder{w.threads};
        builder.SetUseBuilderThread(true);  // not started: it keeps what it is asked for
        w.world.SetMeshBuilder(&builder);
        w.threads.StarPool();
        // The "hi" worker is held until the write has been made.
        std::promise<void> release;
        std::shared_future<void> held = release.get_future().share();
        std::atomic<bool> holding{false};
        // This task occupies the High worker. A request that has to pass through that worker
        // cannot reach the builder until the promise is fulfilled.
        w.threads.AddTask(
            [held, &holding] {
                holding = true;
                held.wait();
            },
            Priority::High);
        // The write must wait until the worker is really held, or the task could still be queued
        // and the zero count below would depend on timing.
        ASSERT_TRUE(WaitFor([&] { return holding.load(); }));
        // Chunklet 2 of this chunk, of its right and its back neighbour, then chunklet 1 of this one.
        w.Write(15, 32, 0, Stone());
        // The native path asks directly, so its four requests are there at once. The other path is
        // still behind the held worker and shows none.
        EXPECT_EQ(builder.PendingCount(), native ? 4u : 0u);
        release.set_value();
        EXPECT_TRUE(WaitFor([&] { return builder.PendingCount() == 4u; }));
        EXPECT_TRUE(w.At(0, 0).LightProcessor().HasQueuedRequests());
        // The workers stop before the locals they may use go away. The builder is declared after
        // the fixture and dies first, so the world must drop its pointer too.
        w.threads.AbortPool();
        w.world.SetMeshBuilder(nullptr);
    }
    DebugPerf::SetCppMeshBuilder(wasNative);
}

TEST(ChunkTest, EveryColumnOfTheLowerWorldStoresTheHellBiome) {
    WorldFixture w(Air, 0);
    Chunk& upper = w.At(0, 0);
    upper.SetBiomes(3, 4, 2);
    EXPECT_EQ(upper.GetBiome(3, 4), 2);
    Chunk& lower = w.world.TakeChunk(Chunk2i(32, 0, DimensionType::Nether));
    lower.SetBiomes(3, 4, 2);  // as a stored column's ids are restored
    // The given id 2 is replaced on writing: a Nether column reads back 11, whatever a store hands
    // it.
    EXPECT_EQ(lower.GetBiome(3, 4), 11);
}

TEST(ChunkTest, FindsTheChunkHoldingANearbyColumn) {
    WorldFixture w(Air);
    Chunk& c = w.At(0, 0);
    EXPECT_EQ(c.GetNeighbourChunk({-1, 20}), c.GetLink(Chunk::Link::ForwardLeft));
    EXPECT_EQ(c.GetNeighbourChunk({3, 15}), &c);
    // Only the side counts, not the distance. Column -40 lies beyond the left neighbour, which
    // ends at -16, and still answers that neighbour.
    EXPECT_EQ(c.GetNeighbourChunk({-40, 3}), c.LeftNeighbor());
    EXPECT_EQ(c.GetLink(Chunk::Link::ForwardLeft), &w.At(-16, 16));
    EXPECT_EQ(c.GetNeighbors().size(), 8u);
}

TEST(ChunkTest, AReusedChunkIsANewColumnOfAir) {
    WorldFixture w(Air, 0);
    Chunk& c = w.At(0, 0);
    c.SetBlock(1, 1, 1, Stone(), true);
    // The number differs after reuse, so anyone who kept it can tell that the same object now
    // stands for another column.
    const uint32_t generation = c.Generation();
    // The column leaves the world's lookup before the object goes back to the pool, so no position
    // leads to a pooled chunk.
    w.world.Unregister(c);
    w.world.ReturnChunk(c);
    Chunk& again = w.world.TakeChunk(Chunk2i(64, 64, DimensionType::Upper));
    EXPECT_EQ(&again, &c);
    EXPECT_NE(again.Generation(), generation);
    EXPECT_EQ(again.GetBlock(1, 1, 1).GetItemId(), ItemId::Air);
    EXPECT_EQ(again.Origin(), Vector2i(64, 64));
    EXPECT_EQ(again.GetLightData(1, 1, 1).AllLight(), LightData::Fresh);
    EXPECT_EQ(w.world.GetChunk(0, 0), nullptr);
}

// The native mesher reaches the diagonal columns through the forward and back ones, never through the
// chunk's own diagonal links.
TEST(ChunkTest, TheNativeRowsGoThroughTheForwardAndBackColumns) {
    WorldFixture w(Air, 0);  // the centre only
    Chunk& diagonal = w.Load(16, 16, Air);
    // Load registers a column but does not relink the others. Without this pass the centre would
    // not know its new neighbours.
    for (Chunk* chunk : w.world.GetAllChunks()) chunk->RefreshLinks();
    Chunk& centre = w.At(0, 0);
    const auto source = centre.MeshSource();
    EXPECT_TRUE(source->IsNativeMeshable());
    BaseBuilderconfig row;
    // Row 1 is the forward row, 0 the chunk's own and -1 the back one. Suffix _r is the column to
    // the right in that row and _l the one to the left.
    source->GetNativeRow(1, row);  // no forward column: none of the three, the diagonal loaded or not
    EXPECT_EQ(row.neighbour_bd, nullptr);
    EXPECT_EQ(row.neighbour_bd_r, nullptr);
    EXPECT_EQ(row.neighbour_ld_r, nullptr);
    source->GetNativeRow(0, row);
    EXPECT_EQ(row.neighbour_bd, centre.CellWords());
    EXPECT_EQ(row.neighbour_ld, centre.LightProcessor().PublishedData());
    EXPECT_EQ(row.neighbour_bd_r, nullptr);

    Chunk& forward = w.Load(0, 16, Air);
    for (Chunk* chunk : w.world.GetAllChunks()) chunk->RefreshLinks();
    // The same source object sees the new column after relinking. The diagonal now appears because
    // it is the forward column's right neighbour.
    source->GetNativeRow(1, row);
    EXPECT_EQ(row.neighbour_bd, forward.CellWords());
    EXPECT_EQ(row.neighbour_bd_r, diagonal.CellWords());
    EXPECT_EQ(row.neighbour_ld_r, diagonal.LightProcessor().PublishedData());
    EXPECT_EQ(row.neighbour_bd_l, nullptr);
    source->GetNativeRow(-1, row);
    // The row still held the forward pointers, so an absent column has to overwrite them with null
    // and not leave them as they were.
    EXPECT_EQ(row.neighbour_bd, nullptr);
}

}  // namespace
}  // namespace vm::test
