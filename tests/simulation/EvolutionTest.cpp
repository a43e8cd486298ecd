/*
 * Runs the rules by which blocks change on their own, such as growth, fire, decay, melting and
 * mushrooms, on a small flat stone world and reads the cells back. A test places its blocks,
 * computes the light where the rule depends on it, and then lets one strategy answer for one cell,
 * with the answer applied before the next pick. Rules that depend on chance are given many picks
 * from a random source with a fixed seed. Tests of the manager and of announcements also start the
 * thread pool, where results arrive through the main thread queue and must be drained or waited
 * for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "generation/GenerationFixture.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "simulation/evolution/Burning.h"
#include "simulation/evolution/EvolutionManager.h"
#include "simulation/evolution/FarmlandUpdating.h"
#include "simulation/evolution/Growing.h"
#include "simulation/evolution/Melting.h"
#include "simulation/evolution/MushroomFarm.h"
#include "support/WaitFor.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace EvolutionCases {
namespace {

constexpr int kGround = 10;  // the first cell above the stone

BlockData FlatStone(int, int y, int) {
    return y < kGround ? Stone() : BlockDatas::AirBlock;
}

// The order of the members matters: the context is built from the fixture's world and the random
// source, so both must be declared before it. Each test makes its own, which starts the random
// sequence afresh from the same seed.
struct EvolutionWorld {
    WorldFixture fixture{FlatStone, 1};
    RandomManager random = RandomManager::WithSeed(1234);
    EvolutionContext context{fixture.world, random};

    void Put(int x, int y, int z, const BlockData& cell) { fixture.Write(x, y, z, cell); }
    BlockData At(int x, int y, int z) { return fixture.world.GetBlock({x, y, z}); }
    /// Runs a strategy on one cell `times` times, applying each answer as a pass does.
    template <class Strategy>
    void Tick(int x, int y, int z, int times = 1) {
        Strategy strategy(context);
        for (int i = 0; i < times; ++i) {
            // Evolve takes the column and a cell local to it, while the tests use world
            // coordinates. The mask also holds for negative ones: x = -1 gives 15, the last cell
            // of the column to the west.
            Evolved batch = strategy.Evolve(fixture.At(x, z), {x & 15, y, z & 15});
            // Applied inside the loop, so that the next pick sees the block as the last one left
            // it. An answer may also be empty, when the pick changed nothing.
            fixture.world.UpdateBlockWithRender(batch, false);
        }
    }
};

TEST(EvolutionTest, CropsOnWetFarmlandRipenInSevenStagesAndStayRipe) {
    EvolutionWorld w;
    w.Put(4, kGround - 1, 4, BlockData(ItemId::Farmland, 7));
    // Growth starts at 0, so seven successful picks are needed. At a chance of 1/7, 700 picks give
    // about 100 successes, far more than enough; the 50 picks after that show that a ripe crop
    // does not run past 7 or start over.
    w.Put(4, kGround, 4, BlockData(ItemId::Crops, 0));
    // A lone crop on wet farmland grows with chance 1/7 a pick.
    w.Tick<Growing>(4, kGround, 4, 700);
    EXPECT_EQ(w.At(4, kGround, 4).DecorId(), 7);
    w.Tick<Growing>(4, kGround, 4, 50);
    EXPECT_EQ(w.At(4, kGround, 4).DecorId(), 7);
}

TEST(EvolutionTest, CactusAndSugarCanesGrowToThreeCellsAndCanesNeedWater) {
    EvolutionWorld w;
    w.Put(2, kGround, 2, BlockDatas::CactusBlock);
    // Each tick goes one cell higher, to the top of the plant so far. The ticks at +0 and +1 add
    // the second and third cells, the tick at +2 must add nothing, and the one at +3 lands on air.
    for (int i = 0; i < 4; ++i) w.Tick<Growing>(2, kGround + i, 2);
    EXPECT_EQ(w.At(2, kGround + 2, 2).GetItemId(), ItemId::Cactus);
    EXPECT_EQ(w.At(2, kGround + 3, 2).GetItemId(), ItemId::Air);

    w.Put(6, kGround, 6, BlockDatas::SugarCanesBlock);
    w.Tick<Growing>(6, kGround, 6);
    EXPECT_EQ(w.At(6, kGround + 1, 6).GetItemId(), ItemId::Air) << "no water beside the ground";
    // The water lies beside the stone under the cane, one layer below the cane itself. The same
    // single tick that did nothing a moment ago now grows it.
    w.Put(7, kGround - 1, 6, BlockDatas::WaterBlock);
    w.Tick<Growing>(6, kGround, 6);
    EXPECT_EQ(w.At(6, kGround + 1, 6).GetItemId(), ItemId::Sugar_Canes);
}

TEST(EvolutionTest, FireGoesOutBesideWaterOrInOpenAirAndKeepsBurningOnNetherrack) {
    struct Case {
        const char* name;
        BlockData below;
        BlockData beside;
        bool stays;
    } cases[] = {
        {"beside water", Stone(), BlockDatas::WaterBlock, false},
        {"floating", BlockDatas::AirBlock, BlockDatas::AirBlock, false},
        {"on netherrack", BlockData(ItemId::Netherrack, 0), Stone(), true},
    };
    // A new world for each case, so that no fire or water left by one case can decide the next.
    for (const Case& c : cases) {
        EvolutionWorld w;
        // Three cells above the ground, so that the stone floor does not touch the fire and only
        // the two placed neighbours differ between the cases.
        const int y = kGround + 3;
        w.Put(5, y - 1, 5, c.below);
        w.Put(6, y, 5, c.beside);
        BlockData old = BlockDatas::FireBlock;
        old.SetAdditionalData(12);
        w.Put(5, y, 5, old);
        w.Tick<Burning>(5, y, 5, 20);
        // Compares two truth values, so one line covers both the fires that must go and the one
        // that must stay.
        EXPECT_EQ(w.At(5, y, 5).GetItemId() == ItemId::Fire, c.stays) << c.name;
    }
}

TEST(EvolutionTest, FireSpreadsFromPlanksAndBurnsThemAway) {
    EvolutionWorld w;
    for (int x = 3; x <= 8; ++x) w.Put(x, kGround, 3, BlockData(ItemId::Wooden_Planks, 0));
    w.Put(3, kGround + 1, 3, BlockDatas::FireBlock);
    // Fire moves, so each round looks for it anew in a box one cell wider than the row of planks
    // and two cells higher. The cell is read right before its tick: a fire lit earlier in the
    // round at a cell still to come is ticked in the same round, and one that went out is skipped.
    for (int i = 0; i < 400; ++i) {
        for (int x = 2; x <= 9; ++x)
            for (int y = kGround; y <= kGround + 2; ++y)
                if (w.At(x, y, 3).GetItemId() == ItemId::Fire) w.Tick<Burning>(x, y, 3);
    }
    int planks = 0;
    // Each comparison adds 0 or 1. All six planks left would mean that nothing burnt; how many
    // burn is up to chance, so one is enough.
    for (int x = 3; x <= 8; ++x) planks += w.At(x, kGround, 3).GetItemId() == ItemId::Wooden_Planks;
    EXPECT_LT(planks, 6) << "the fire burnt nothing";
}

TEST(EvolutionTest, FarmlandWetsNearWaterDriesAwayFromItAndDropsItsCropAsDirt) {
    EvolutionWorld w;
    w.Put(0, kGround - 1, 0, BlockData(ItemId::Farmland, 0));
    w.Put(4, kGround - 1, 0, BlockDatas::WaterBlock);  // four columns away: near enough
    // Starts dry at 0 and must reach 7. Nine ticks are two more than one step a tick would need,
    // so the value also has to stop at 7.
    w.Tick<FarmlandUpdating>(0, kGround - 1, 0, 9);
    EXPECT_EQ(w.At(0, kGround - 1, 0).DecorId(), 7);

    // Six columns from the water on x and ten on z, which is out of its reach. The farmland starts
    // at 1, so two ticks are enough to turn it to dirt, and the crop above does not hold it back
    // but goes with it.
    w.Put(10, kGround - 1, 10, BlockData(ItemId::Farmland, 1));
    w.Put(10, kGround, 10, BlockData(ItemId::Crops, 3));
    w.Tick<FarmlandUpdating>(10, kGround - 1, 10, 2);
    EXPECT_EQ(w.At(10, kGround - 1, 10).GetItemId(), ItemId::Dirt);
    EXPECT_EQ(w.At(10, kGround, 10).GetItemId(), ItemId::Air);
}

TEST(EvolutionTest, LeavesSevenStepsFromATrunkStayAndEightDecay) {
    EvolutionWorld w;
    const int y = kGround + 5;
    w.Put(0, y, 0, BlockData(ItemId::Wood, 0));
    // One unbroken line of leaves, so the number of steps to the trunk at 0 is simply x.
    for (int x = 1; x <= 8; ++x) w.Put(x, y, 0, BlockData(ItemId::Leaves, 0));
    // The seventh leaf is ticked first and must stay. If it went, the eighth would be cut off from
    // the trunk and would decay because of the gap, not because of the distance.
    w.Tick<Decay>(7, y, 0);
    EXPECT_EQ(w.At(7, y, 0).GetItemId(), ItemId::Leaves);
    w.Tick<Decay>(8, y, 0);
    EXPECT_EQ(w.At(8, y, 0).GetItemId(), ItemId::Air);
}

TEST(EvolutionTest, SnowMeltsBesideTorchLightOnly) {
    EvolutionWorld w;
    w.Put(3, kGround, 3, BlockDatas::SnowBlockThin);
    w.Put(9, kGround, 9, BlockDatas::SnowBlockThin);
    w.Put(4, kGround, 3, Torch());
    // Light is computed after all blocks are placed, since melting depends on it. The second snow
    // cell is 5 + 6 = 11 steps from the torch, while the first is right beside it.
    w.fixture.LightAll();
    w.Tick<Melting>(3, kGround, 3);
    w.Tick<Melting>(9, kGround, 9);
    EXPECT_EQ(w.At(3, kGround, 3).GetItemId(), ItemId::Air);
    EXPECT_EQ(w.At(9, kGround, 9).GetItemId(), ItemId::Snow) << "daylight alone melts nothing";
}

TEST(EvolutionTest, FreezingsKeptRulesFreezeShoreWaterAndKnowWhereSnowLies) {
    EvolutionWorld w;
    Freezing freezing(w.context);
    // At the shore the water freezes and the lily pad on it goes; in open water nothing changes.
    w.Put(4, kGround, 4, BlockDatas::WaterBlock);
    // This stone is what makes the water at 4, 4 a shore. The water at 8, 8 has air on all four
    // sides at its own level and counts as open.
    w.Put(5, kGround, 4, Stone());
    w.Put(4, kGround + 1, 4, BlockData(ItemId::Lily_Pad, 0));
    w.Put(8, kGround, 8, BlockDatas::WaterBlock);
    // Asked while the water still stands: the ordinary tick entry leaves it alone, although
    // FreezingWater answers for the very same cell below.
    EXPECT_FALSE(freezing.Evolve(w.fixture.At(4, 4), {4, kGround, 4}));
    Evolved open = freezing.FreezingWater(w.fixture.At(8, 8), {8, kGround, 8}, BlockDatas::WaterBlock);
    EXPECT_FALSE(open);
    Evolved shore = freezing.FreezingWater(w.fixture.At(4, 4), {4, kGround, 4}, BlockDatas::WaterBlock);
    ASSERT_TRUE(shore);
    // The answer has to be applied before the cells are read. The open water gave an empty answer,
    // so there is nothing to apply for it.
    w.fixture.world.UpdateBlockWithRender(shore, false);
    EXPECT_EQ(w.At(4, kGround, 4).GetItemId(), ItemId::Ice);
    EXPECT_EQ(w.At(4, kGround + 1, 4).GetItemId(), ItemId::Air);
    // The cell was placed as WaterBlock and reads back under the id Flowing_Water, so this means
    // unchanged, not that the water began to flow.
    EXPECT_EQ(w.At(8, kGround, 8).GetItemId(), ItemId::Flowing_Water);

    struct Case {
        BlockData current, above;
        bool covered;
    };
    // Snow needs a suitable block with air above it. The second row keeps the stone and fills the
    // cell above; the later rows keep the air above and change the block, so each refusal has a
    // single cause.
    const Case cases[] = {
        {Stone(), BlockDatas::AirBlock, true},
        {Stone(), Stone(), false},
        {BlockData(ItemId::Glass, 0), BlockDatas::AirBlock, false},
        {BlockData(ItemId::Chest, 0), BlockDatas::AirBlock, false},
        {BlockData(ItemId::Snow_Block, 0), BlockDatas::AirBlock, false},
        {BlockData(ItemId::Oak_Fence, 0), BlockDatas::AirBlock, false},
        {BlockDatas::AirBlock, BlockDatas::AirBlock, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Freezing::IsCoveredBySnow(c.current, c.above), c.covered)
            << static_cast<int>(c.current.GetItemId());
}

TEST(EvolutionTest, MushroomsSpreadOnlyIntoDimFreeCellsAndNotWhenCrowded) {
    EvolutionWorld w;
    MushroomController mushrooms(w.fixture.world, nullptr, nullptr);
    // The strategy reaches the controller through the context, so it must be set before the first
    // tick.
    w.context.mushrooms = &mushrooms;
    // A roof keeps the sky out; the light is all computed first.
    for (int x = -6; x <= 6; ++x)
        for (int z = -6; z <= 6; ++z) w.Put(x, kGround + 3, z, Stone());
    // The roof leaves three free layers, from kGround to kGround + 2. The mushroom goes in before
    // the light is computed, and there is no other mushroom in the world.
    w.Put(0, kGround, 0, BlockData(ItemId::Brown_Mushroom, 0));
    w.fixture.LightAll();
    // Only the first mushroom is ever picked; the ones it makes are not ticked themselves. The
    // count therefore tells how far one mushroom spreads.
    w.Tick<MushroomFarm>(0, kGround, 0, 300);
    // Counts a box of 5 by 5 columns and 3 layers around the first mushroom, which is itself
    // included. That is why the lower bound is more than 1 and the upper one 7: the first and six
    // around it.
    int count = 0;
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z)
            for (int y = kGround - 1; y <= kGround + 1; ++y)
                count += w.At(x, y, z).GetItemId() == ItemId::Brown_Mushroom;
    EXPECT_GT(count, 1);
    EXPECT_LE(count, 7) << "six around stop the spread";
    // In this layer the cell below is air or another mushroom, never ground, so nothing may have
    // spread here.
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z) EXPECT_NE(w.At(x, kGround + 1, z).GetItemId(), ItemId::Brown_Mushroom);
}

TEST(EvolutionTest, ATorchLitBesideAMushroomTakesItAwayOnceTheLightIsPublished) {
    EvolutionWorld w;
    for (int x = -8; x <= 8; ++x)
        for (int z = -8; z <= 8; ++z) w.Put(x, kGround + 2, z, Stone());
    w.Put(0, kGround, 0, BlockData(ItemId::Brown_Mushroom, 0));
    w.Put(4, kGround, 0, BlockData(ItemId::Red_Mushroom, 0));
    w.fixture.LightAll();
    std::vector<Vector3i> lit;
    // Set only after the first LightAll, so that just the change made by the torch is recorded.
    // The handler gets a cell local to its chunk; adding the chunk's origin on x and z gives world
    // coordinates, while y is already the world height.
    w.fixture.world.SetMushroomLitHandler([&](Chunk& chunk, const Vector3i& cell) {
        lit.push_back(Vector3i(chunk.Origin().x, 0, chunk.Origin().z) + cell);
    });
    w.Put(1, kGround, 0, Torch());
    // Placing the torch alone tells nobody: the handler is called when the new light is published,
    // which this waits for.
    w.fixture.Settle();
    // The order in which cells are reported is not part of the rule. Sorting by x is enough, as
    // the two mushrooms differ in it.
    std::sort(lit.begin(), lit.end(), [](const Vector3i& a, const Vector3i& b) { return a.x < b.x; });
    ASSERT_EQ(lit, (std::vector<Vector3i>{{0, kGround, 0}, {4, kGround, 0}})) << "only mushrooms are told";
    MushroomController mushrooms(w.fixture.world, nullptr, nullptr);
    // The handler above only took notes, so both mushrooms still stand. The controller is asked
    // here by hand, in the column and local cell form it expects.
    for (const Vector3i& cell : lit)
        mushrooms.LightChanged(w.fixture.At(cell.x, cell.z), {cell.x & 15, cell.y, cell.z & 15});
    EXPECT_EQ(w.At(0, kGround, 0).GetItemId(), ItemId::Air) << "beside the torch it is too bright";
    EXPECT_EQ(w.At(4, kGround, 0).GetItemId(), ItemId::Red_Mushroom) << "three cells off it is dim enough";
}

TEST(EvolutionTest, AMushroomUnderTheFullDaySkyGoesAndOneInDeepShadeStays) {
    EvolutionWorld w;
    for (int x = -8; x <= 8; ++x)
        for (int z = -8; z <= 8; ++z) w.Put(x, kGround + 2, z, Stone());
    w.Put(0, kGround, 0, BlockData(ItemId::Brown_Mushroom, 0));  // five cells under the roof
    w.Put(12, kGround, 12, BlockData(ItemId::Red_Mushroom, 0));  // in the open
    w.fixture.LightAll();
    MushroomController mushrooms(w.fixture.world, nullptr, nullptr);
    // No day clock runs here: the sky is at its full daylight level.
    EXPECT_FALSE(mushrooms.CanSetMushroom(w.fixture.At(12, 11), {12, kGround, 11}, Stone()));
    // Both questions are about a free cell next to a standing mushroom and pass the same Stone(),
    // so the answers differ by place: 12, 11 lies outside the roof, which ends at 8, and 1, 0 lies
    // deep under it.
    EXPECT_TRUE(mushrooms.CanSetMushroom(w.fixture.At(1, 0), {1, kGround, 0}, Stone()));
    // Both mushrooms get the same call; being told of a light change does not remove a mushroom by
    // itself, only too much light does.
    mushrooms.LightChanged(w.fixture.At(0, 0), {0, kGround, 0});
    mushrooms.LightChanged(w.fixture.At(12, 12), {12, kGround, 12});
    EXPECT_EQ(w.At(0, kGround, 0).GetItemId(), ItemId::Brown_Mushroom);
    EXPECT_EQ(w.At(12, kGround, 12).GetItemId(), ItemId::Air);
}

TEST(EvolutionTest, FireLitByLavaAndAMushroomThatCannotStayAreAnnounced) {
    EvolutionWorld w;
    std::vector<std::pair<Vector3i, ItemId>> announced;
    auto watch = w.fixture.world.BlockChanged.Subscribe([&](Chunk&, const std::vector<Vector3i>& p,
                                                            const std::vector<BlockData>&,
                                                            const std::vector<BlockData>& now) {
        for (std::size_t i = 0; i < p.size(); ++i) announced.emplace_back(p[i], now[i].GetItemId());
    });
    w.fixture.threads.StarPool();  // announcements reach listeners on the main thread
    // Lava in a ring of planks lights fires on them sooner or later.
    w.Put(0, kGround, 0, BlockData(ItemId::Flowing_Lava, 0));
    // Eight planks around the lava; the centre is skipped so that the lava is not overwritten.
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z)
            if (x != 0 || z != 0) w.Put(x, kGround, z, BlockData(ItemId::Wooden_Planks, 0));
    w.Tick<LavaController>(0, kGround, 0, 200);
    // The ticks above only queued their announcements. Until the queue is run here, the list is
    // still empty.
    w.fixture.threads.RunMainThreadQueue(0);
    int fires = 0;
    for (const auto& [p, id] : announced) {
        if (id != ItemId::Fire) continue;
        ++fires;
        // An announcement must match the world: a fire that was announced has to stand at that
        // world position.
        EXPECT_EQ(w.At(p.x, p.y, p.z).GetItemId(), ItemId::Fire);
    }
    EXPECT_GT(fires, 0);

    // A mushroom over a hole goes as soon as its light is looked at.
    announced.clear();
    w.Put(8, kGround - 1, 8, BlockDatas::AirBlock);
    w.Put(8, kGround, 8, BlockData(ItemId::Red_Mushroom, 0));
    // Computed again because the blocks changed, and CheckMushroom looks at the light of the cell.
    w.fixture.LightAll();
    MushroomController mushrooms(w.fixture.world, nullptr, nullptr);
    mushrooms.CheckMushroom(w.fixture.At(8, 8), {8, kGround, 8});
    w.fixture.threads.RunMainThreadQueue(0);
    EXPECT_EQ(w.At(8, kGround, 8).GetItemId(), ItemId::Air);
    // Exactly one: the two blocks placed since the list was cleared are not announced, only the
    // removal by the controller is.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].first, Vector3i(8, kGround, 8));
    EXPECT_EQ(announced[0].second, ItemId::Air);
}

TEST(EvolutionTest, LavaUnderTheTopLayerLightsTntThereFromEitherCellAbove) {
    // The second cell above lava at 126 lies above the world, but the cells around it do not: TNT in the
    // top layer beside them is found from it as from the first cell above.
    EvolutionWorld w;
    int lit = 0;
    // Replaces the real lighting by a counter and leaves the TNT in place, so every tick meets the
    // same world and the ticks can be counted against a chance.
    w.context.igniteTnt = [&](const Vector3i& cell) {
        EXPECT_EQ(cell, Vector3i(1, Chunk::SIZE_Y - 1, 0));
        ++lit;
    };
    w.Put(0, Chunk::SIZE_Y - 2, 0, BlockData(ItemId::Flowing_Lava, 0));
    w.Put(1, Chunk::SIZE_Y - 1, 0, BlockData(ItemId::TNT, 0));
    // Over 600 ticks the first cell alone would give about 400 hits, both cells about 533. The
    // bound of 480 below lies between the two and tells them apart.
    constexpr int kTicks = 600;
    w.Tick<LavaController>(0, Chunk::SIZE_Y - 2, 0, kTicks);
    // By the first cell alone two ticks in three; with the second as well, eight in nine.
    EXPECT_GT(lit, kTicks * 8 / 10) << lit;
}

TEST(EvolutionTest, ATickWhileAPassStillWaitsQueuesNoSecond) {
    EvolutionWorld w;
    EvolutionManager manager(w.context, nullptr, false, std::nullopt);
    w.fixture.threads.StarPool();
    // The one random-tick worker is held busy, as by a long pass.
    std::atomic<bool> busy{false}, release{false};
    w.fixture.threads.AddTask(
        [&] {
            busy = true;
            while (!release) std::this_thread::yield();
        },
        Priority::Low);
    // Once the task says it is busy it has left the queue, so the count below holds waiting passes
    // only. Without this wait the blocking task itself might be counted.
    ASSERT_TRUE(test::WaitFor([&] { return busy.load(); }));
    // The first tick queues a pass that cannot start; the second and third find it still pending
    // and add none.
    for (std::int64_t tick = 1; tick <= 3; ++tick) manager.OnTick(tick);
    EXPECT_EQ(w.fixture.threads.GetTaskCount(Priority::Low), 1u) << "a lagging worker gets no pile of passes";
    EXPECT_EQ(manager.PendingPasses(), 1);
    release = true;
    ASSERT_TRUE(test::WaitFor([&] { return manager.PendingPasses() == 0; }));
    // After the waiting pass has run, a new tick must be taken again and also run to its end.
    manager.OnTick(4);
    EXPECT_TRUE(test::WaitFor([&] { return manager.PendingPasses() == 0; }));
    // Stopped while the manager and the flags still exist, since work on the pool refers to them.
    w.fixture.threads.StopPool();
}

TEST(EvolutionTest, AGrownSaplingAnnouncesItsOwnCellFirstThenTheTreeByChunk) {
    EvolutionWorld w;
    auto generation = gen::testing::MakeWorld(5);
    // The context keeps a pointer into the generated world, so that world has to outlive the
    // growth below.
    w.context.features = &generation->Biomes().Features();
    // A sapling on grass at the border of two columns, so that its tree may reach across.
    const BlockData sapling(ItemId::Sapling, 0);
    // Column 15 is the last of its chunk, which covers 0 to 15; a crown one cell wider to the east
    // already lies in the next chunk.
    w.Put(15, kGround - 1, 8, BlockDatas::GrassBlock);
    w.Put(15, kGround, 8, sapling);
    Evolved batch;
    // Growth is up to chance, so it is tried up to 200 times and stops at the first success. The
    // batch is not applied here: Evolve has written the tree itself, as the comparison with the
    // world below shows.
    for (int i = 0; i < 200 && !(batch && batch->Success); ++i)
        batch = Growing(w.context).Evolve(w.fixture.At(15, 8), {15, kGround, 8});
    ASSERT_TRUE(batch && batch->Success) << "the oak never grew";
    ASSERT_FALSE(batch->Chunks.empty());
    EXPECT_EQ(batch->Chunks.front(), &w.fixture.At(15, 8));
    const UpdatedBlocks* own = batch->Find(w.fixture.At(15, 8));
    ASSERT_NE(own, nullptr);
    ASSERT_GT(own->WorldPositions.size(), 1u);
    // The three lists of an entry run in parallel, so index 0 is the sapling's own cell in each of
    // them, with the sapling as its old block.
    EXPECT_EQ(own->WorldPositions.front(), Vector3i(15, kGround, 8));
    EXPECT_EQ(own->OldBlocks.front().ToWord(), sapling.ToWord());
    // Every other cell is the tree's, once each, written already, with air as its old cell.
    int cells = 0;
    for (Chunk* chunk : batch->Chunks) {
        const UpdatedBlocks* written = batch->Find(*chunk);
        ASSERT_NE(written, nullptr);
        // Skips index 0 in the sapling's own chunk, as that entry was checked above; in the other
        // chunks every entry belongs to the tree.
        for (size_t i = chunk == batch->Chunks.front() ? 1 : 0; i < written->WorldPositions.size(); ++i) {
            const Vector3i p = written->WorldPositions[i];
            EXPECT_NE(p, Vector3i(15, kGround, 8));
            EXPECT_EQ(written->OldBlocks[i].ToWord(), BlockDatas::AirBlock.ToWord());
            EXPECT_EQ(w.At(p.x, p.y, p.z).ToWord(), written->NewBlocks[i].ToWord());
            ++cells;
        }
    }
    EXPECT_GT(cells, 4);
}

TEST(EvolutionTest, TheStrategyOfACellFollowsTheRulesTable) {
    EvolutionWorld w;
    using R = EvolutionManager::EvolutionRestrictions;
    using T = EvolutionStrategyType;
    // The two managers differ in the third argument only. The rows show its effect: the low one
    // leaves fire and leaves alone, but fire burns again when the restriction to fire is asked
    // for.
    EvolutionManager normal(w.context, nullptr, false, std::nullopt);
    EvolutionManager low(w.context, nullptr, true, std::nullopt);
    struct Case {
        EvolutionManager* manager;
        ItemId id;
        bool tick;
        R restrictions;
        T expected;
    } cases[] = {
        {&normal, ItemId::Fire, true, R::None, T::Burning},
        {&low, ItemId::Fire, true, R::None, T::None},
        {&low, ItemId::Fire, true, R::Fire, T::Burning},
        {&normal, ItemId::Flowing_Lava, true, R::FireAndLava, T::SpreadFireFromLava},
        {&normal, ItemId::Crops, true, R::FireAndLava, T::None},
        {&normal, ItemId::Crops, true, R::None, T::Growing},
        {&normal, ItemId::Leaves, true, R::None, T::Decay},
        {&low, ItemId::Leaves, true, R::None, T::None},
        {&normal, ItemId::Farmland, true, R::None, T::FarmlandUpdating},
        {&normal, ItemId::Red_Mushroom, true, R::None, T::MushroomFarming},
        {&normal, ItemId::Snow, false, R::None, T::Melting},
        {&normal, ItemId::Stone, true, R::None, T::None},
    };
    for (const Case& c : cases) {
        // No block is placed for this. The strategy is chosen from the block handed in, the tick
        // flag and the restrictions, at the same position for every row.
        EXPECT_EQ(
            c.manager->GetEvolutionStrategyType(BlockData(c.id, 0), {0, kGround, 0}, c.tick, c.restrictions),
            c.expected)
            << static_cast<int>(c.id);
    }
}

TEST(EvolutionTest, APassTicksOnlyChunksNearAPlayerAlongEitherAxis) {
    EvolutionWorld w;
    EvolutionManager manager(w.context, nullptr, false, std::nullopt);
    // Fires on the ground everywhere: a ticked chunk changes some of them.
    for (int x = -16; x < 32; ++x)
        for (int z = -16; z < 32; ++z) w.Put(x, kGround, z, BlockDatas::FireBlock);
    // A plain int is enough: the workers only queue their changes, and the listener that adds to
    // it runs on this thread, inside RunMainThreadQueue.
    int changed = 0;
    auto watch = w.fixture.world.BlockChanged.Subscribe(
        [&](Chunk&, const std::vector<Vector3i>& p, const std::vector<BlockData>&,
            const std::vector<BlockData>&) { changed += static_cast<int>(p.size()); });
    // A pass runs on the workers and hands its changes to the main thread: wait for both to be done.
    auto settle = [&] {
        return test::WaitFor([&] {
            w.fixture.threads.RunMainThreadQueue(0);
            return w.fixture.threads.AllThreadsIsClear();
        });
    };
    w.fixture.threads.StarPool();
    manager.RunPass(1, {});
    ASSERT_TRUE(settle());
    EXPECT_EQ(changed, 0) << "no player, no ticks";
    // A pass ticks a few random cells of each chunklet, and a fire ticked may stay as it is: passes
    // are repeated until something burns out or spreads, which a chunk out of range never does.
    for (std::int64_t tick = 2; tick < 60 && changed == 0; ++tick) {
        // The player is 1000 away on x but at 0 on z, and being near on one axis is enough for a
        // chunk to be ticked. The loop ends at the first change, or after 58 passes without one.
        manager.RunPass(tick, {{{1000, 0}, 5}});  // far along x, level along z
        ASSERT_TRUE(settle());
    }
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace EvolutionCases
}  // namespace vm::test
