/*
 * Checks the world as the owner of its columns: loading and destroying them, opening light and
 * mesh work once neighbours are there, announcing changes, counting a build, and calling saves and
 * services on time. Most tests share a started pool and an empty world, load columns through a
 * callback and act on the world. Work meant for the main thread becomes visible only when the test
 * runs that queue. The last tests replace the simulation with fakes that log or count the calls
 * they get.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "physics/bounds/AABBHelper.h"
#include "world/BlockHelper.h"
#include "world/IWorldSimulation.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace {

// Serves as the loader given to CreateChunk, where true reports success. Stone fills y 0 to 39, so
// 40 is the first free cell in the tests below.
bool FillGround(Chunk& chunk) {
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            for (int y = 0; y < 40; ++y) chunk.SetBlock(x, y, z, Stone(), false);
        }
    }
    return true;
}

// The thread processor is declared before the world, which is constructed from it and destroyed
// before it.
class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override { threads.StarPool(); }
    void TearDown() override { threads.AbortPool(); }

    // Runs main-thread tasks until none is left.
    void DrainMainThread() {
        // The count is fixed at a hundred turns, whatever the queue holds, which leaves room for
        // tasks that earlier tasks queue.
        for (int i = 0; i < 100; ++i) threads.RunMainThreadQueue(0.0);
    }

    ThreadProcessor threads;
    World world{threads};
};

TEST_F(WorldTest, ARestoredChunkIsLitAndMeshedWhenTheLastOfItsNeighboursArrives) {
    const ChunkWindow window{{0, 0}, 64};  // render distance 7
    for (int x = -16; x <= 16; x += 16) {
        for (int z = -16; z <= 16; z += 16) {
            // The last corner is left out, so the centre has seven of its eight neighbours and
            // must not start yet.
            if (x == 16 && z == 16) continue;
            ASSERT_TRUE(world.CreateChunk(window, Chunk2i(x, z, DimensionType::Upper), FillGround));
        }
    }
    Chunk& centre = *world.GetChunk(0, 0);
    EXPECT_FALSE(centre.RenderMeshInProgress());
    EXPECT_FALSE(centre.LightProcessor().HasQueuedRequests());
    // This one arrival completes the ring and starts both the light and the mesh work of the
    // centre, although the column created is the corner.
    ASSERT_TRUE(world.CreateChunk(window, Chunk2i(16, 16, DimensionType::Upper), FillGround));
    EXPECT_TRUE(centre.RenderMeshInProgress());
    EXPECT_TRUE(centre.LightProcessor().HasQueuedRequests());

    // A second load of a loaded column changes nothing; a failed load leaves the column absent.
    EXPECT_FALSE(world.CreateChunk(window, Chunk2i(0, 0, DimensionType::Upper), FillGround));
    EXPECT_FALSE(
        world.CreateChunk(window, Chunk2i(160, 0, DimensionType::Upper), [](Chunk&) { return false; }));
    EXPECT_EQ(world.GetChunk(160, 0), nullptr);
    // The nine columns of the square remain: neither the repeated load nor the failed one added an
    // entry.
    EXPECT_EQ(world.GetAllChunks().size(), 9u);
}

TEST_F(WorldTest, APostLaidBesideAColumnNotLoadedJoinsWhatStandsAcrossWhenThatColumnLoads) {
    const ChunkWindow window{{0, 0}, 64};
    const BlockData fence(ItemId::Oak_Fence, 0), wall(ItemId::Cobblestone_Wall, 0),
        gate(ItemId::Oak_fence_gate, 0);
    // The trailing flags have defaults, so a row names only what departs from the plain case: a
    // border along z, the near column first, not joined.
    struct Case {
        const char* what;
        BlockData near, far;  // the border cells of the column at the origin and of the one beyond it
        bool nearJoins, farJoins;
        bool alongZ = false;    // the border between them runs along x (the far column is north)
        bool farFirst = false;  // the far column was loaded first
        bool joined = false;    // a joined device, whose cells are the host's
    };
    const Case cases[] = {
        {"two fences", fence, fence, true, true},
        {"two fences across a border along x", fence, fence, true, true, true},
        {"two fences, the far column loaded first", fence, fence, true, true, false, true},
        {"two walls", wall, wall, true, true},
        {"a fence and a gate (a gate keeps its cell)", fence, gate, true, false, true, true},
        {"a fence and a wall", fence, wall, false, false},
        {"a fence and stone", fence, Stone(), false, false},
        {"two fences on a joined device", fence, fence, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two cells touch across the column border, 15 on the near side and 16 on the far one,
        // at y 40 directly on the stone.
        const Vector3i nearCell = c.alongZ ? Vector3i(8, 40, 15) : Vector3i(15, 40, 8);
        const Vector3i farCell = c.alongZ ? Vector3i(8, 40, 16) : Vector3i(16, 40, 8);
        const Vector2i farOrigin = c.alongZ ? Vector2i(0, 16) : Vector2i(16, 0);
        ThreadProcessor quiet;  // not started: the columns' lighting and meshing tasks are dropped
        World w(quiet);
        // On a joined device the posts must stay as loaded, so this has to be set before the
        // columns arrive.
        w.SetIsRemote(c.joined);
        // A stored column read back with its post as it was laid, reaching toward nothing.
        auto load = [&](Vector2i origin, const Vector3i& cell, const BlockData& post) {
            return w.CreateChunk(window, Chunk2i(origin.x, origin.z, DimensionType::Upper),
                                 [&](Chunk& chunk) {
                                     FillGround(chunk);
                                     // The cell is given in world coordinates while the chunk
                                     // takes local ones: & 15 turns 16 into 0 and leaves 15 and 8
                                     // as they are.
                                     chunk.SetBlock(cell.x & 15, cell.y, cell.z & 15, post, false);
                                     chunk.SetIsBiomeInited(true);
                                     return true;
                                 });
        };
        // Whichever column comes second finds the other one present. Both orders must give the
        // same arms, on the new post and on the one already standing.
        if (c.farFirst) {
            ASSERT_TRUE(load(farOrigin, farCell, c.far));
        }
        ASSERT_TRUE(load({0, 0}, nearCell, c.near));
        if (!c.farFirst) {
            ASSERT_TRUE(load(farOrigin, farCell, c.far));
        }
        const BlockData near = w.GetBlock(nearCell), far = w.GetBlock(farCell);
        EXPECT_EQ(near.GetItemId(), c.near.GetItemId());
        EXPECT_EQ(far.GetItemId(), c.far.GetItemId());
        // The expected byte holds the single direction toward the other post, or 0 where nothing
        // joins. The far side swaps the arguments because its arm points the other way.
        EXPECT_EQ(near.AdditionalData(),
                  c.nearJoins ? BlockHelper::AddDirectionToByte(0, nearCell, farCell) : 0);
        EXPECT_EQ(far.AdditionalData(),
                  c.farJoins ? BlockHelper::AddDirectionToByte(0, farCell, nearCell) : 0);
        // A column whose post gained an arm is stored again.
        EXPECT_EQ(w.GetChunk(0, 0)->IsChanged(), c.nearJoins);
        EXPECT_EQ(w.GetChunk(farOrigin.x, farOrigin.z)->IsChanged(), c.farJoins);
    }
}

TEST_F(WorldTest, TheGatesDoNotWaitForNeighboursBeyondTheWindowsEdge) {
    // A window of 48 reaches columns at -32 to 32, so the neighbours of an edge column beyond that
    // are never going to load and waiting for them would block it for good.
    const ChunkWindow window{{0, 0}, 48};
    // (-32, 32) lies on the left and forward edges: it needs only its right, back and back-right neighbours.
    for (const auto& [x, z] : {std::pair{-32, 32}, {-16, 32}, {-32, 16}}) {
        world.CreateChunk(window, Chunk2i(x, z, DimensionType::Upper), FillGround);
    }
    // Two of the three neighbours it needs are present. The missing one is the back-right diagonal
    // at (-16, 16).
    EXPECT_FALSE(world.GetChunk(-32, 32)->RenderMeshInProgress());
    world.CreateChunk(window, Chunk2i(-16, 16, DimensionType::Upper), FillGround);
    EXPECT_TRUE(world.GetChunk(-32, 32)->RenderMeshInProgress());
    EXPECT_FALSE(world.GetChunk(-16, 16)->RenderMeshInProgress());  // not on an edge: waits for more
}

TEST_F(WorldTest, DestroyingAChunkUnlinksItAndReturnsItToThePool) {
    const ChunkWindow window{{0, 0}, 64};
    for (int x = -16; x <= 16; x += 16)
        world.CreateChunk(window, Chunk2i(x, 0, DimensionType::Upper), FillGround);
    Chunk* centre = world.GetChunk(0, 0);
    Chunk* east = world.GetChunk(16, 0);
    // The links are set by hand because the row lacks most neighbours. The assertion below makes
    // sure there is a link for the destruction to remove.
    centre->RefreshLinks();
    east->RefreshLinks();
    ASSERT_EQ(east->LeftNeighbor(), centre);
    world.DestroyChunk({0, 0});
    EXPECT_EQ(world.GetChunk(0, 0), nullptr);
    // The neighbour's link must go as well, or it would lead to an object that the pool may hand
    // out for another place.
    EXPECT_EQ(east->LeftNeighbor(), nullptr);
    EXPECT_TRUE(centre->IsCached());
    EXPECT_EQ(centre->GetNeighbors().size(), 0u);
    EXPECT_EQ(world.GetBlock({3, 10, 3}).GetItemId(), ItemId::Void);
    // The object comes back for the next column.
    world.CreateChunk(window, Chunk2i(48, 0, DimensionType::Upper), FillGround);
    EXPECT_EQ(world.GetChunk(48, 0), centre);
    // Four columns were created with three objects, since the last one reused the pooled chunk.
    EXPECT_EQ(world.ChunkObjectCount(), 3u);
}

TEST_F(WorldTest, ChangedCellsAreAnnouncedOnTheMainThreadOncePerChunk) {
    const ChunkWindow window{{0, 0}, 64};
    world.CreateChunk(window, Chunk2i(0, 0, DimensionType::Upper), FillGround);
    world.CreateChunk(window, Chunk2i(16, 0, DimensionType::Upper), FillGround);
    Chunk& a = *world.GetChunk(0, 0);
    Chunk& b = *world.GetChunk(16, 0);

    std::optional<EvolvedBlocks> batch;
    // A batch made empty by its caller is no success until the caller says so, and applies nothing.
    std::optional<EvolvedBlocks> unconfirmed = EvolvedBlocks{};
    // The optional already holds a batch, so adding a cell leaves its Success as the caller made
    // it, and the update below writes nothing.
    World::AddUpdatedBlock(unconfirmed, a, {1, 50, 1}, BlockDatas::AirBlock, Stone());
    world.UpdateBlockWithRender(unconfirmed, true);
    EXPECT_EQ(a.GetBlock(1, 50, 1).GetItemId(), ItemId::Air);
    // Here the optional is empty. The first cell added creates the batch and marks it successful.
    World::AddUpdatedBlock(batch, a, {1, 50, 1}, BlockDatas::AirBlock, Stone());
    EXPECT_TRUE(batch->Success);
    // Positions are world positions: x 17 belongs to the column at 16, where it is read back below
    // as local x 1.
    World::AddUpdatedBlock(batch, b, {17, 50, 1}, BlockDatas::AirBlock, Stone());
    World::AddUpdatedBlock(batch, a, {2, 50, 1}, BlockDatas::AirBlock, Torch());
    // The third cell joins the entry of the first chunk, so three cells make two entries in the
    // order the chunks were first met.
    ASSERT_EQ(batch->Chunks.size(), 2u);
    EXPECT_EQ(batch->Chunks[0], &a);

    std::vector<std::pair<Vector2i, size_t>> heard;
    auto connection =
        world.BlockChanged.Subscribe([&](Chunk& c, const std::vector<Vector3i>& positions,
                                         const std::vector<BlockData>&, const std::vector<BlockData>& cells) {
            EXPECT_TRUE(threads.IsMainThread());
            EXPECT_EQ(positions.size(), cells.size());
            heard.emplace_back(c.Origin(), positions.size());
        });
    // The cells are written before this returns, but the event waits in the main-thread queue.
    // Listeners hear of a change only after it can be read.
    world.UpdateBlockWithRender(batch, true);
    EXPECT_EQ(a.GetBlock(2, 50, 1).GetItemId(), ItemId::Torch);
    EXPECT_EQ(b.GetBlock(1, 50, 1).GetItemId(), ItemId::Stone);
    EXPECT_TRUE(heard.empty());  // queued, not yet raised
    DrainMainThread();
    ASSERT_EQ(heard.size(), 2u);
    // One call per chunk carries all its cells: two for the column at 0 and one for the column at
    // 16.
    EXPECT_EQ(heard[0], (std::pair{Vector2i(0, 0), size_t{2}}));
    EXPECT_EQ(heard[1], (std::pair{Vector2i(16, 0), size_t{1}}));
}

TEST_F(WorldTest, TheWorldCountsAsBuiltAfterRenderDistanceSquaredChunks) {
    // A distance of 3 asks for 3 * 3 = 9 rendered chunks, exactly the nine columns loaded below.
    world.SetRenderDistance(3);
    int built = 0;
    auto connection = world.StartWorldBuilded.Subscribe([&] { ++built; });
    const ChunkWindow window{{0, 0}, 32};
    for (int x = -16; x <= 16; x += 16) {
        for (int z = -16; z <= 16; z += 16)
            world.CreateChunk(window, Chunk2i(x, z, DimensionType::Upper), FillGround);
    }
    std::vector<Chunk*> chunks = world.GetAllChunks();
    for (size_t i = 0; i < chunks.size(); ++i) {
        // A chunk counts as rendered when all eight of its chunklets have reported, each named by
        // its lowest y: 0, 16 and so on up to 112.
        for (int k = 0; k < 8; ++k) chunks[i]->OnChunkletRendered(Vector3i(0, 16 * k, 0));
        // After the first eight chunks nothing has been raised. The ninth raises the event once.
        EXPECT_EQ(built, i + 1 == chunks.size() ? 1 : 0);
    }
    for (int k = 0; k < 8; ++k)
        chunks[0]->OnChunkletRendered(Vector3i(0, 16 * k, 0));  // later results raise nothing more
    EXPECT_TRUE(world.WorldBuilded());
    EXPECT_EQ(built, 1);
}

TEST_F(WorldTest, DestroyingAllChunksSavesThePopulatedOnesAndStartsANewBuild) {
    // With a distance of 1 a single rendered chunk completes a build, so each build here needs
    // only one column.
    world.SetRenderDistance(1);
    int built = 0;
    auto connection = world.StartWorldBuilded.Subscribe([&] { ++built; });
    std::vector<Vector2i> saved;
    World::Saves saves;
    saves.chunk = [&](Chunk& chunk) { saved.push_back(chunk.Origin()); };
    world.SetSaves(saves);
    const ChunkWindow window{{0, 0}, 64};
    auto render = [](Chunk& chunk) {
        for (int k = 0; k < 8; ++k) chunk.OnChunkletRendered(Vector3i(0, 16 * k, 0));
    };
    // A loaded column is populated; one generated without terrain is not.
    world.CreateChunk(window, Chunk2i(0, 0, DimensionType::Upper), FillGround);
    // This overload takes generated maps instead of a loader. Empty maps leave a column without
    // terrain, which does not count as populated.
    world.CreateChunk(window, Chunk2i(16, 0, DimensionType::Upper), GeneratedMaps{});
    Chunk* first = world.GetChunk(0, 0);
    Chunk* second = world.GetChunk(16, 0);
    render(*first);
    ASSERT_TRUE(world.WorldBuilded());

    world.DestroyAllChunk();
    EXPECT_TRUE(world.GetAllChunks().empty());
    EXPECT_EQ(world.GetChunk(0, 0), nullptr);
    EXPECT_TRUE(first->IsCached());
    EXPECT_TRUE(second->IsCached());
    EXPECT_EQ(saved, std::vector<Vector2i>{Vector2i(0, 0)}) << "only a populated column is saved";
    // The built flag has to fall with the columns, or the next build would never be announced.
    EXPECT_FALSE(world.WorldBuilded());

    // The next rendered chunk counts towards a build of its own.
    world.CreateChunk(window, Chunk2i(32, 0, DimensionType::Upper), FillGround);
    render(*world.GetChunk(32, 0));
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(world.WorldBuilded());

    // A column saves itself on demand and answers its completion whether or not it wrote.
    int completions = 0;
    // This column is populated, so the call writes it and makes the second entry in saved. The
    // unpopulated one below adds no entry but still answers its completion.
    world.GetChunk(32, 0)->SaveMe([&] { ++completions; });
    Chunk& unpopulated = world.TakeChunk(Chunk2i(64, 0, DimensionType::Upper));
    unpopulated.SaveMe([&] { ++completions; });
    // The chunk was taken straight from the pool and never registered, so the test hands it back
    // itself.
    world.ReturnChunk(unpopulated);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(WorldTest, ThePeriodicSaveComesEveryTwoHundredTicksCountedFromTheWorldsFirst) {
    std::vector<int64_t> passes;
    World::Saves saves;
    saves.periodic = [&](int64_t tick) { passes.push_back(tick); };
    world.SetSaves(saves);
    // Tick 1001 is the first one this world sees, so 1200 is its two hundredth. The passes follow
    // the number of ticks seen.
    for (int64_t tick = 1001; tick <= 1600; ++tick) world.OnTick(tick);
    EXPECT_EQ(passes, (std::vector<int64_t>{1200, 1400, 1600}));
}

TEST_F(WorldTest, ScoresGoOutEveryTwelveHundredthTickOfAWorldNeverCreativeAndNotOnAJoinedClient) {
    struct Case {
        const char* what;
        bool creative;
        bool remote;
        std::vector<int64_t> scores;
        size_t saves;
    };
    const Case cases[] = {
        {"single player", false, false, {1200, 2400}, 7},
        {"a world once creative", true, false, {}, 7},
        {"a joined client", false, true, {}, 0},
    };
    for (const Case& c : cases) {
        World w{threads};
        w.SetIsRemote(c.remote);
        std::vector<int64_t> scores;
        int64_t now = 0;
        size_t saves = 0;
        World::Services services;
        // The callback receives no tick, so it reads now, which is declared outside the loop that
        // advances it.
        services.updateChangedScores = [&] { scores.push_back(now); };
        services.wasCreative = [&] { return c.creative; };
        w.SetServices(services);
        World::Saves periodic;
        periodic.periodic = [&](int64_t) { ++saves; };
        w.SetSaves(periodic);
        // The 1501 ticks hold seven full periods of 200, hence seven saves. Scores go by the tick
        // number itself instead: 1200 and 2400 are the multiples of 1200 in this range.
        for (now = 1000; now <= 2500; ++now) w.OnTick(now);
        EXPECT_EQ(scores, c.scores) << c.what;
        EXPECT_EQ(saves, c.saves) << c.what;
    }
}

TEST_F(WorldTest, ACellWashedAwayIsSettledOnTheMainThreadOnlyInALoadedColumn) {
    EventManager events;
    World w{threads, &events};
    std::vector<Vector3i> settled;
    World::Services services;
    int shown = 0;
    services.showLoading = [&] { ++shown; };
    services.washedAway = [&](const Vector3i& at, const BlockData&, bool) { settled.push_back(at); };
    // The services are in place before Init, because Init itself calls showLoading.
    w.SetServices(services);
    w.Init();
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(w.CreateChunk(ChunkWindow{{0, 0}, 64}, Chunk2i(0, 0, DimensionType::Upper), FillGround));
    events.RaiseNonSolidBlockDestroyedByWater({3, 41, 5}, BlockData(ItemId::Torch, 0), true);
    // Column x 35 belongs to the chunk at 32, which is not loaded. Its event must be dropped,
    // while the one at x 3 is settled.
    events.RaiseNonSolidBlockDestroyedByWater({35, 41, 5}, BlockData(ItemId::Torch, 0), true);
    EXPECT_TRUE(settled.empty()) << "settled on the main thread, not where the water ran";
    for (int i = 0; i < 100; ++i) threads.RunMainThreadQueue(0.0);
    // Exactly one position arrives, and only after the main-thread queue has run.
    EXPECT_EQ(settled, std::vector<Vector3i>{Vector3i(3, 41, 5)});
}

TEST_F(WorldTest, AHitIsReadForItsCellItsIdAndTheBlockItRecorded) {
    ASSERT_TRUE(world.CreateChunk(ChunkWindow{{0, 0}, 64}, Chunk2i(0, 0, DimensionType::Upper), FillGround));
    AABBRaycastResult hit;
    // The y of 39.5 is the border between cells 39 and 40, so the normal decides which of them a
    // query names.
    hit.Point = {2.0f, 39.5f, 3.0f};  // the top face of the stone at (2, 39, 3)
    hit.Normal = {0, 1, 0};
    // The recorded block is dirt while the world's cell is stone. The difference shows which
    // source each query reads: the id comes from the world, the block from the hit.
    hit.SurroundingBlock = SurroundingBlock({2, 39, 3}, BlockData(ItemId::Dirt, 0), true, false);
    const IWorld& reads = world;
    EXPECT_EQ(reads.GetBlockPos(hit), Vector3i(2, 39, 3));
    EXPECT_EQ(reads.GetWorldBlockPos(hit, true), Vector3i(2, 40, 3));
    EXPECT_EQ(reads.GetBlockId(hit), Stone().GetItemId());
    EXPECT_EQ(reads.GetBlock(hit).GetItemId(), ItemId::Dirt) << "the recorded block, not the world's cell";
    // Without a normal there is no face to step from, and the id comes back as Air instead of a
    // cell's content.
    hit.Normal = {0, 0, 0};
    EXPECT_EQ(reads.GetBlockId(hit), ItemId::Air);
}

TEST_F(WorldTest, AHandlerAddedTwiceIsCalledTwiceUntilOneSubscriptionIsRemoved) {
    ASSERT_TRUE(world.CreateChunk(ChunkWindow{{0, 0}, 64}, Chunk2i(0, 0, DimensionType::Upper), FillGround));
    IWorld& events = world;
    int calls = 0;
    // Each subscription returns its own connection, even for handlers that do the same. Removing
    // the first leaves the second, so the next event adds one call: 2 + 1 = 3.
    engine::Connection first = events.AddOnChunkRenderer([&](Chunk&) { ++calls; });
    engine::Connection second = events.AddOnChunkRenderer([&](Chunk&) { ++calls; });
    world.OnChunkRendered(*world.GetChunk(0, 0));
    EXPECT_EQ(calls, 2);
    events.RemoveOnChunkRenderer(first);
    world.OnChunkRendered(*world.GetChunk(0, 0));
    EXPECT_EQ(calls, 3);
}

// The simulation a world sets running once built, recording what the world asks of it.
struct SimulationLog {
    std::vector<std::string> steps;
};
// Each flow writes its name into the shared log, so the order of water and lava among the other
// steps of a save can be checked.
struct FakeFlow final : ILiquidFlow {
    SimulationLog* log = nullptr;
    std::string name;
    void UpdateBeforeExit() override { log->steps.push_back(name); }
};
// Counts the calls instead of noting that one came, so a second Unsubscribe on the same object
// would show.
struct FakeTicks final : IRandomTicks {
    int unsubscribed = 0;
    void Unsubscribe() override { ++unsubscribed; }
};
// Stands in for the simulation and points both flows at the caller's log, which must outlive it.
// The world gets plain pointers; the flows and the random ticks stay owned here.
struct FakeSimulation final : IWorldSimulation {
    explicit FakeSimulation(SimulationLog& log) {
        water.log = lava.log = &log;
        water.name = "water";
        lava.name = "lava";
        this->log = &log;
    }
    SimulationLog* log;
    FakeFlow water, lava;
    std::vector<std::unique_ptr<FakeTicks>> ticks;
    FlowControllers CreateFlowControllers() override { return {&water, &lava}; }
    IRandomTicks* CreateEvolutionManager() override {
        // A new object is made for each build and kept. The vector holds unique pointers, so the
        // addresses given to the world stay valid when it grows.
        ticks.push_back(std::make_unique<FakeTicks>());
        return ticks.back().get();
    }
    void FinishFalling() override { log->steps.push_back("falling"); }
};

TEST_F(WorldTest, TheWholeSaveLandsFallingBlocksAndRestsTheFlowsOfThisBuildOnlyInSinglePlayer) {
    for (const bool host : {false, true}) {
        SimulationLog log;
        FakeSimulation simulation(log);
        World w{threads};
        w.SetIsHost(host);
        w.SetSimulation(&simulation);
        World::Saves saves;
        saves.players = [&] { log.steps.push_back("players"); };
        saves.world = [&](std::function<void()>, bool) { log.steps.push_back("world"); };
        w.SetSaves(saves);
        // No build has finished yet, so there are no flows to rest. Falling blocks still land
        // first, before players and world are written.
        w.SaveWorld(nullptr, false);
        EXPECT_EQ(log.steps, (std::vector<std::string>{"falling", "players", "world"})) << "before a build";
        log.steps.clear();
        ASSERT_TRUE(w.CreateChunk(ChunkWindow{{0, 0}, 64}, Chunk2i(0, 0, DimensionType::Upper), FillGround));
        // At distance 1 a single rendered chunk finishes the build, which is when the world
        // obtains its flows.
        w.SetRenderDistance(1);
        w.OnChunkRendered(*w.GetChunk(0, 0));
        ASSERT_TRUE(w.WorldBuilded());
        w.SaveWorld(nullptr, false);
        // In single player the flows are rested between the falling blocks and the writing, so
        // that what they change is part of the save. A host skips them.
        const std::vector<std::string> expected =
            host ? std::vector<std::string>{"falling", "players", "world"}
                 : std::vector<std::string>{"falling", "water", "lava", "players", "world"};
        EXPECT_EQ(log.steps, expected) << (host ? "a host" : "single player");
    }
}

TEST_F(WorldTest, EachNewBuildStopsThePreviousRandomTicksBeforeMakingItsOwn) {
    SimulationLog log;
    FakeSimulation simulation(log);
    world.SetSimulation(&simulation);
    world.SetRenderDistance(1);
    ASSERT_TRUE(world.CreateChunk(ChunkWindow{{0, 0}, 64}, Chunk2i(0, 0, DimensionType::Upper), FillGround));
    world.OnChunkRendered(*world.GetChunk(0, 0));
    ASSERT_EQ(simulation.ticks.size(), 1u);
    // Clearing the world lets the next rendered chunk finish a second build, and with it a second
    // random-ticks object is requested.
    world.DestroyAllChunk();
    ASSERT_TRUE(world.CreateChunk(ChunkWindow{{0, 0}, 64}, Chunk2i(0, 0, DimensionType::Upper), FillGround));
    world.OnChunkRendered(*world.GetChunk(0, 0));
    ASSERT_EQ(simulation.ticks.size(), 2u);
    // The first object was unsubscribed exactly once over both builds, and the current one is
    // still running.
    EXPECT_EQ(simulation.ticks[0]->unsubscribed, 1);
    EXPECT_EQ(simulation.ticks[1]->unsubscribed, 0);
}

}  // namespace
}  // namespace vm::test
