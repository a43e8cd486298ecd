/*
 * Checks the path from block and light changes to the meshes on screen, with real worker threads,
 * light, mesher and scene but no window. A fixture wires these parts together, loads nine chunks
 * and drains the work by hand, since the test thread plays the main thread. Tests then read the
 * renderer of a chunklet, or feed a hand-built mesh to a renderer of their own. Work runs in the
 * background, so results may only be read after a settle. The last test needs no world and
 * measures the storage a reused renderer holds.
 */
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "blocks/BlockDatas.h"
#include "core/pool/PoolManager.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"
#include "meshing/buffers/MeshBuilder.h"
#include "meshing/buffers/MeshData.h"
#include "simulation/explosions/FallingGO.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/LightController.h"
#include "world/render/ChunkletGO.h"
#include "world/render/WorldObjects.h"

namespace vm::test {
namespace {

class ChunkletRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pool starts before the mesher that runs on it, and the world gets its mesher and
        // renderer before a test loads a chunk. Teardown goes the other way, finalizing the mesher
        // while the pool still runs.
        threads.StarPool();
        builder.Initialize();
        world.SetMeshBuilder(&builder);
        world.SetRenderer(&scene, &objects);
    }
    void TearDown() override {
        builder.Finalize();
        threads.AbortPool();
    }

    // Until the workers, the mesher and the main-thread queue have nothing left to do.
    void Settle() {
        // The main-thread queue is run by hand because no game loop does it here. Without this
        // call inside the loop, work waiting for a main-thread step could never finish.
        while (!threads.AllThreadsIsClear() || !builder.IsIdle()) {
            threads.RunMainThreadQueue(0.0);
            std::this_thread::yield();
        }
        // Takes what a worker queued between the loop's last drain and the moment its condition
        // turned false.
        threads.RunMainThreadQueue(0.0);
    }

    // Nine columns of air around the origin; `stone` holds one block at (8, 40, 8) of the centre.
    void LoadAround(bool stone) {
        const ChunkWindow window{{0, 0}, 32};
        // Chunk origins are -16, 0 and 16 on both axes, so the centre chunk has all eight
        // neighbours that light and meshing across its borders can ask for.
        for (int x = -16; x <= 16; x += 16) {
            for (int z = -16; z <= 16; z += 16) {
                world.CreateChunk(window, Chunk2i(x, z, DimensionType::Upper), [&](Chunk& c) {
                    if (stone && x == 0 && z == 0) c.SetBlock(8, 40, 8, BlockData(ItemId::Stone, 0), false);
                    return true;
                });
            }
        }
        Settle();
    }

    // Declaration order matters: the world and the mesher are built with a reference to the
    // threads, so these come first and are destroyed last.
    ThreadProcessor threads;
    engine::RenderScene scene;
    WorldObjects objects{"textures-not-built"};
    World world{threads};
    MeshBuilder builder{threads};
};

TEST_F(ChunkletRenderTest, OneBlockInOpenSkyIsDrawnAndDiggingItTakesItAway) {
    LoadAround(true);
    Chunk& centre = *world.GetChunk(0, 0);
    // All eight chunklets count as rendered, though seven hold only air. The stone at y 40 lies in
    // chunklet 40 / 16 = 2, which spans y 32 to 47.
    ASSERT_EQ(centre.RenderedCount(), 8);
    EXPECT_FALSE(centre.RenderMeshInProgress());
    EXPECT_TRUE(world.WorldBuilded() || world.GetAllChunks().size() == 9u);
    ChunkletGO* go = centre.GetChunklet(2).ChunkletGo();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(centre.GetChunklet(2).ChunkletTr(), &go->Renderer());
    // A lone cube shows six faces: 6 * 4 = 24 vertices, as corners are not shared between faces,
    // and 6 * 2 = 12 triangles.
    EXPECT_EQ(go->GetMesh()->VertexCount(), 24u);
    EXPECT_EQ(go->GetMesh()->TriangleCount(), 12u);
    EXPECT_EQ(world.ChunkletGOsInUse(), 1u);  // air draws nothing
    // Its sky light is full: the top face's blue is 255.
    uint8_t topBlue = 0;
    const auto& positions = go->GetMesh()->Positions();
    for (size_t i = 0; i < positions.size(); ++i) {
        // Mesh positions count from the chunklet's base at y 32, so the block's underside is at 8
        // and only its upper corners pass.
        if (positions[i].y > 40 - 32) topBlue = std::max(topBlue, go->GetMesh()->Colors()[i].b);
    }
    EXPECT_EQ(topBlue, 255);

    centre.SetBlock(8, 40, 8, BlockDatas::AirBlock, true);
    Settle();
    EXPECT_EQ(centre.GetChunklet(2).ChunkletGo(), nullptr);
    EXPECT_EQ(centre.GetChunklet(2).ChunkletTr(), nullptr);
    EXPECT_EQ(world.ChunkletGOsInUse(), 0u);
}

TEST_F(ChunkletRenderTest, ASubMeshIsMadeForEachKindWithTrianglesInKindOrder) {
    MeshData mesh;
    // Kinds are written out of order on purpose. Kind 7 gets vertices 0 to 3, kind 0 gets 4 to 7
    // and kind 3 gets 8 to 11, while the sub-meshes must come out as 0, 3, 7. Slot 1 is therefore
    // kind 3, and its first index is 8.
    for (int kind : {7, 0, 3}) {
        for (int i = 0; i < 4; ++i) {
            mesh.AddVertex({float(i & 1), float(i >> 1), float(kind)});
            mesh.AddColor({});
            mesh.AddUv({});
        }
        mesh.AddQuadTriangles(false, kind);
    }
    LoadAround(false);
    Chunk& centre = *world.GetChunk(0, 0);
    ChunkletGO go(scene);
    go.Init({0, 16, 0}, &centre, &centre.GetChunklet(1));
    go.RenderMesh(mesh, objects, false);
    ASSERT_EQ(go.GetMesh()->SubMeshCount(), 3);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(go.Renderer().GetMaterial(slot), objects.ChunkletMaterial(std::array{0, 3, 7}[slot], false))
            << slot;
    EXPECT_EQ(go.Renderer().GetMaterial(3), nullptr);
    EXPECT_EQ(go.GetMesh()->Indices(1).front(), 8u);  // kind 3's quad was the third one written

    // A light-only result must match the mesh on screen, colour for colour.
    MeshData light;
    light.OnlyLight = true;
    const MeshColor lit{200, 100, 50, 255};
    // The mesh above has three quads, so twelve vertices, and its colours were all added as
    // default ones. A red of 0 therefore means the light was refused, and 200 that it was taken.
    for (int i = 0; i < 11; ++i) light.AddColor(lit);
    go.RenderMesh(light, objects, false);
    EXPECT_EQ(go.GetMesh()->Colors().front().r, 0) << "eleven colours for twelve vertices are dropped";
    light.AddColor(lit);
    go.RenderMesh(light, objects, false);
    EXPECT_EQ(go.GetMesh()->Colors().front().r, 200);
    // Not for a chunk back in its pool.
    light.Clear();
    light.OnlyLight = true;
    for (int i = 0; i < 12; ++i) light.AddColor({});
    // These twelve colours fit the mesh, so the cached flag is the only reason left to refuse
    // them. Had they been applied, red would fall from 200 to 0.
    centre.SetIsCached(true);
    go.RenderMesh(light, objects, false);
    centre.SetIsCached(false);
    EXPECT_EQ(go.GetMesh()->Colors().front().r, 200);
}

TEST_F(ChunkletRenderTest, ALightOnlyResultThatDoesNotFitHasTheChunkletMeshedWholeAtItsNextRefresh) {
    LoadAround(true);
    Chunklet& chunklet = world.GetChunk(0, 0)->GetChunklet(2);
    ChunkletGO* go = chunklet.ChunkletGo();
    ASSERT_NE(go, nullptr);
    ASSERT_EQ(go->GetMesh()->VertexCount(), 24u);
    MeshData light;
    light.OnlyLight = true;
    // Twenty colours cannot fit 24 vertices. The chunklet must remember this misfit, as the
    // refresh below would otherwise ask for light alone.
    for (int i = 0; i < 20; ++i) light.AddColor({});
    go->RenderMesh(light, objects, false);
    // The shape on screen is spoilt behind the renderer's back: only a whole mesh puts it right.
    const std::vector<glm::vec3> flat(24, glm::vec3(0));
    go->GetMesh()->SetPositions(flat);
    chunklet.SetChunkletDirty();
    // The refresh is due at some tick within these thirty. Settling after each one finishes the
    // work it started before the next begins.
    for (int tick = 1; tick <= 30; ++tick) {
        world.OnTick(tick);
        world.OnUpdate();
        Settle();
    }
    EXPECT_FALSE(chunklet.IsLightDirty());
    ASSERT_EQ(go->GetMesh()->VertexCount(), 24u);
    EXPECT_NE(go->GetMesh()->Positions(), flat) << "the refresh after a misfit rebuilds the mesh";
}

// The refresh asks at once with the native paths on, and through a light task with them off.
class ChunkletLightRefreshTest : public ChunkletRenderTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        // The switch is global, so it is set before the pool starts and any chunk loads, and put
        // back after teardown so that later tests don't inherit it.
        DebugPerf::SetCpp(GetParam());
        ChunkletRenderTest::SetUp();
    }
    void TearDown() override {
        ChunkletRenderTest::TearDown();
        DebugPerf::SetCpp(_wasCpp);
    }

  private:
    // Read while the fixture is constructed, which is before SetUp overwrites the switch.
    bool _wasCpp = DebugPerf::IsCpp();
};

INSTANTIATE_TEST_SUITE_P(NativeOnAndOff, ChunkletLightRefreshTest, ::testing::Bool());

TEST_P(ChunkletLightRefreshTest, LightFromANeighbourRecoloursAMeshedChunklet) {
    LoadAround(true);
    const ChunkletGO* go = world.GetChunk(0, 0)->GetChunklet(2).ChunkletGo();
    ASSERT_NE(go, nullptr);
    // Green carries block light and blue carries sky light. Open sky already fills the blue, so
    // only green can show the torch.
    auto brightestBlockLight = [&] {
        uint8_t most = 0;
        for (const engine::Color32& c : go->GetMesh()->Colors()) most = std::max(most, c.g);
        return most;
    };
    const uint8_t before = brightestBlockLight();
    // Local x 13 of the chunk at -16 is world x -3, and the stone is at x 8. The light has to
    // cross the chunk border, and no block of the centre chunk changes.
    world.GetChunk(-16, 0)->SetBlock(13, 40, 8, BlockData(ItemId::Torch, 0),
                                     true);  // 11 steps from the stone
    Settle();
    for (int tick = 1; tick <= 30; ++tick) {
        world.OnTick(tick);
        world.OnUpdate();
        Settle();
    }
    EXPECT_GT(brightestBlockLight(), before);
    // The same vertex count shows that the shape stayed while its colours changed.
    EXPECT_EQ(go->GetMesh()->VertexCount(), 24u);
    EXPECT_FALSE(world.GetChunk(0, 0)->GetChunklet(2).IsLightDirty());
}

TEST_F(ChunkletRenderTest, AFallingBlockIsTintedOneStepUnderTheBrightestLightAroundIt) {
    LoadAround(false);
    FallingGO falling(world);
    ASSERT_TRUE(falling.Init({8, 40, 8}, BlockDatas::SandBlock));
    ASSERT_NE(falling.Mesh(), nullptr);
    int sky = 0;
    int block = 0;
    for (const Vector3i& d : Vector3i::Directions6) {
        const Vector3i p = Vector3i(8, 40, 8) + d;
        const LightData light = world.GetChunk(p.x, p.z)->GetLightData(p.x & 15, p.y, p.z & 15);
        const auto rr = LightController::Intensity(static_cast<float>(light.SkyLight()),
                                                   static_cast<float>(light.BlockLight()), Direction::Default,
                                                   DimensionType::Upper);
        // The two maxima are kept apart, so the brightest sky and the brightest block light may
        // come from different sides.
        sky = std::max<int>(sky, rr.Sky);
        block = std::max<int>(block, rr.Block);
    }
    ASSERT_FALSE(falling.Mesh()->Colors().empty());
    for (const engine::Color32& tint : falling.Mesh()->Colors()) {
        EXPECT_EQ(tint.r, 0);
        // One step is taken off each maximum and the result stops at 0. A brightest sky of 15
        // gives blue 14, and with no block light around green stays 0 instead of wrapping.
        EXPECT_EQ(int{tint.g}, std::max(block - 1, 0));
        EXPECT_EQ(int{tint.b}, std::max(sky - 1, 0));
    }
}

TEST_F(ChunkletRenderTest, ADisposedChunkGivesItsRenderersBack) {
    LoadAround(true);
    ASSERT_EQ(world.ChunkletGOsInUse(), 1u);
    // The chunk is destroyed on a worker, so its renderer comes back from outside the main thread.
    // Settle has to run before the count is read.
    threads.AddTask([&] { world.DestroyChunk({0, 0}); }, Priority::High);
    Settle();
    EXPECT_EQ(world.ChunkletGOsInUse(), 0u);
    EXPECT_EQ(world.GetChunk(0, 0), nullptr);
}

TEST_F(ChunkletRenderTest, TheGamesPoolMakesRenderersAheadAndTakesThemBackHidden) {
    PoolManager pools(threads);
    engine::Stage stage;
    pools.InitializeGame(ComputeRenderCapacities(1, false, false, 13), world, stage, &scene);  // eight
    // Replaces the renderer set up by the fixture, now with the pools. It must come before
    // LoadAround, or the chunklet's renderer would not be drawn from the pool.
    world.SetRenderer(&scene, &objects, &pools);
    auto free = [&] { return pools.Find<ChunkletGO>()->Count(); };
    EXPECT_EQ(free(), 8u);
    LoadAround(true);
    ChunkletGO* go = world.GetChunk(0, 0)->GetChunklet(2).ChunkletGo();
    ASSERT_NE(go, nullptr);
    // Only the chunklet with the stone takes a renderer, so 8 - 1 = 7 stay free.
    EXPECT_EQ(free(), 7u);
    EXPECT_EQ(world.ChunkletGOsInUse(), 1u);
    world.GetChunk(0, 0)->SetBlock(8, 40, 8, BlockDatas::AirBlock, true);
    Settle();
    EXPECT_EQ(free(), 8u);
    EXPECT_EQ(world.ChunkletGOsInUse(), 0u);
    // Still the pool's: parked far below, emptied, its renderer on again for its next chunklet.
    EXPECT_TRUE(go->Renderer().Enabled());
    EXPECT_EQ(go->Renderer().Matrix()[3].y, -1000000.0f);
    EXPECT_EQ(go->VertexCount(), 0);
}

TEST_F(ChunkletRenderTest, AnEmptyRendererStaysOutOfSightAndAReturnFromAWorkerWaitsForTheMainThread) {
    LoadAround(false);
    Chunk& centre = *world.GetChunk(0, 0);
    ChunkletGO go(scene, threads);
    go.Renderer().SetEnabled(false);
    go.Init({0, 16, 0}, &centre, &centre.GetChunklet(1), true);
    EXPECT_FALSE(go.Renderer().Enabled());
    // Column 3 of the matrix is the translation. An empty chunklet's renderer is put 10000 below
    // its place at y 16, and stays disabled.
    EXPECT_EQ(go.Renderer().Matrix()[3].y, 16.0f - 10000.0f);
    go.Init({0, 16, 0}, &centre, &centre.GetChunklet(1));
    EXPECT_TRUE(go.Renderer().Enabled());
    EXPECT_EQ(go.Renderer().Matrix()[3].y, 16.0f);

    // Hidden by the culling, then handed back by a worker: nothing changes until the main thread's turn.
    go.Renderer().SetEnabled(false);
    // The loop below waits for the task to queue its main-thread step but doesn't run that queue.
    // The checks after it thus see the moment when the return is asked for but not yet carried
    // out.
    threads.AddTask([&] { go.Disable(); }, Priority::Low);
    while (threads.GetTaskCount(Priority::MainThread) == 0) std::this_thread::yield();
    EXPECT_FALSE(go.Renderer().Enabled());
    EXPECT_EQ(go.Renderer().Matrix()[3].y, 16.0f);
    Settle();
    EXPECT_TRUE(go.Renderer().Enabled());
    EXPECT_EQ(go.Renderer().Matrix()[3].y, -1000000.0f);
}

// A pooled renderer is refilled by chunklets of every size over a long journey: it must hold the
// storage of the mesh it shows, not of the largest it ever showed.
TEST(ChunkletGOTest, KeepsOnlyTheStorageOfItsCurrentMesh) {
    engine::RenderScene scene;
    WorldObjects objects{"textures-not-built"};
    ChunkletGO go(scene);
    auto quads = [](int count) {
        MeshData mesh;
        for (int q = 0; q < count; ++q) {
            for (int corner = 0; corner < 4; ++corner) {
                mesh.AddVertex({q, corner, 0});
                mesh.AddUv({0, 0});
                mesh.AddColor({});
            }
            mesh.AddQuadTriangles(false, 0);
        }
        return mesh;
    };
    const engine::Mesh& shown = *go.GetMesh();
    // Sums capacities and not sizes, because a vector that is cleared or refilled with less
    // usually keeps its old storage.
    auto held = [&] {
        return shown.Positions().capacity() + shown.Uvs().capacity() + shown.Colors().capacity();
    };
    go.Init({0, 0, 0}, nullptr, nullptr);
    // 4096 quads are 16384 vertices in each of the three arrays. After the two-quad mesh, only 2 *
    // 4 = 8 entries per array may remain, 24 in all.
    go.RenderMesh(quads(4096), objects, false);
    go.RenderMesh(quads(2), objects, false);
    EXPECT_EQ(shown.VertexCount(), 8u);
    EXPECT_EQ(shown.TriangleCount(), 4u);
    EXPECT_EQ(held(), 3 * 8u);
    go.Disable();
    EXPECT_EQ(held(), 0u);
    EXPECT_EQ(shown.SubMeshCount(), 0);
}

}  // namespace
}  // namespace vm::test
