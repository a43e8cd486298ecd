/*
 * Runs streaming, generation, cell edits, light and meshing together for 2500 ticks, with the main
 * thread driving ticks and edits while pool and builder work alongside. The view walks through the
 * world so that columns keep arriving and leaving. Afterwards the main thread keeps serving the
 * queues until all work has ended, and only then are the results counted and the threads stopped.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "blocks/BlockDatas.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/render/RenderScene.h"
#include "generation/GenerationFixture.h"
#include "meshing/buffers/MeshBuilder.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"
#include "world/streaming/GeneratorBase.h"

namespace vm::test {
namespace {

// Stored land: stone to y 40, dirt to 43, grass on top.
bool LoadLand(Chunk& chunk, const ChunkData&) {
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            for (int y = 0; y < 44; ++y) {
                const ItemId id = y < 40 ? ItemId::Stone : (y < 43 ? ItemId::Dirt : ItemId::Grass_Block);
                chunk.SetBlock(x, y, z, BlockData(id, 0), false);
            }
        }
    }
    return true;
}

TEST(WorldStressTest, StreamingEditingLightingAndMeshingRunTogether) {
    ThreadProcessor threads;
    threads.StarPool();
    engine::RenderScene scene;
    WorldObjects objects{"textures-not-built"};
    World world{threads};
    MeshBuilder builder{threads};
    builder.Initialize();
    world.SetMeshBuilder(&builder);
    world.SetRenderer(&scene, &objects);
    world.SetRenderDistance(5);
    GeneratorClientLocal generator{world, threads};
    generator.Init();
    // Half the columns are stored, the other half generated and populated while the rest goes on.
    const auto generation = gen::testing::MakeWorld(99);
    world.SetGeneration(generation.get());
    // The test on bit 16 makes a checkerboard of columns: (0, 0) and (16, 16) come from the store,
    // (16, 0) and (0, 16) from the generator.
    generator.SetChunkStore([](const Chunk2i& pos) { return ((pos.Pos.x ^ pos.Pos.z) & 16) == 0; }, LoadLand);

    StreamingView view{{0, 0}, 5, DimensionType::Upper};
    generator.OnWorldPreGenerationFinished({view});
    // The fixed seed repeats the sequence of draws, though not the edits themselves, since the
    // list of loaded chunks depends on thread timing.
    std::mt19937 random(7);
    const BlockData cells[] = {BlockDatas::AirBlock,         BlockData(ItemId::Stone, 0),
                               BlockData(ItemId::Torch, 0),  BlockData(ItemId::Glowstone, 0),
                               BlockData(ItemId::Leaves, 0), BlockData::FromWord(0x1234567890ABull)};
    const int ticks = 2500;
    for (int tick = 1; tick <= ticks; ++tick) {
        generator.OnTick(tick);
        world.OnTick(tick);
        threads.RunMainThreadQueue(tick * 0.05);
        world.OnUpdate();
        // Edits near the player: single writes, deferred ones and batches, on the main thread.
        const std::vector<Chunk*> chunks = world.GetAllChunks();
        if (!chunks.empty()) {
            Chunk& c = *chunks[random() % chunks.size()];
            const int x = static_cast<int>(random() % 16);
            const int z = static_cast<int>(random() % 16);
            // Heights run from 38 to 49, around the land's surface at 43 and across the chunklet
            // border at 48, so edits also touch the mesh above.
            const int y = 38 + static_cast<int>(random() % 12);
            const BlockData cell = cells[random() % std::size(cells)];
            switch (tick % 3) {
                case 0:
                    c.SetBlock(x, y, z, cell, true);
                    break;
                case 1:
                    c.SetBlock(x, y, z, cell, true, false, true);
                    break;
                default:
                    // The second cell mirrors the first. 15 - x never equals x for a whole number,
                    // so the batch always names two different cells.
                    c.SetBlock({{x, y, z}, {15 - x, y, 15 - z}}, {cell, cell}, true);
            }
        }
        world.OnLateUpdate();
        // The player walks a square, one column every 40 ticks.
        if (tick % 40 == 0) {
            const Vector2i old = view.CurrentPosChunk;
            // The direction changes by step number: steps 1 to 5 go along x, 6 to 11 along z, 12
            // to 17 back along x and 18 to 23 back along z.
            const int leg = (tick / 40 / 6) % 4;
            const int dx = leg == 0 ? 1 : (leg == 2 ? -1 : 0);
            const int dz = leg == 1 ? 1 : (leg == 3 ? -1 : 0);
            view.CurrentPosChunk = {old.x + 16 * dx, old.z + 16 * dz};
            // The old position goes along with the updated view, so the generator is told both
            // ends of the move.
            generator.OnPlayerChunkChanged(view, old);
        }
    }
    // Let the last requests finish.
    while (generator.PendingBuilds() + generator.PendingRemovals() > 0 || !threads.AllThreadsIsClear() ||
           !builder.IsIdle()) {
        // Waiting alone would not finish the work: queued main-thread tasks run only when this
        // thread runs them, and they may start further work.
        generator.OnTick(0);
        threads.RunMainThreadQueue(0.0);
        std::this_thread::yield();
    }
    // One more turn takes what a worker may have queued just before the loop saw everything idle.
    threads.RunMainThreadQueue(0.0);
    const std::vector<Chunk*> chunks = world.GetAllChunks();
    EXPECT_GE(chunks.size(), 25u);
    size_t meshed = 0;
    // A chunk counts once it has at least eight chunklet results, one for each level of the
    // column.
    for (Chunk* c : chunks) meshed += c->RenderedCount() >= 8;
    EXPECT_GT(meshed, 0u);
    // The builder is finalized while the pool still runs. Both are stopped before the locals they
    // use are destroyed.
    builder.Finalize();
    threads.AbortPool();
}

}  // namespace
}  // namespace vm::test
