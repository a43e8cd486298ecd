/*
 * Drives a water or lava controller over flat stone one tick at a time and checks which cells the
 * liquid reaches, how deep it stands there and how many ticks that takes. Most tests use
 * LiquidWorld, which holds the world, the controller and the tick count: a test changes a cell,
 * reports the change through CheckFlow, runs ticks and reads the world back. Later tests take
 * columns away and bring them back, let the world's own change event wake the water, and count
 * event handlers while controllers are replaced.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/stage/StageEvents.h"
#include "gameplay/building/BuildManagerBase.h"
#include "players/IPlayer.h"
#include "simulation/liquids/FlowControllers.h"
#include "support/PlayerParts.h"
#include "world/WorldFixture.h"

namespace vm::test {
namespace LiquidFlowCases {
namespace {

constexpr int kGround = 10;  // the first cell above the stone

// Cells up to y 9 are stone and y 10 upward is air, so kGround - 1 is the top stone layer, the one
// the tests open to make a hole.
BlockData FlatStone(int, int y, int) {
    return y < kGround ? Stone() : BlockDatas::AirBlock;
}

/// A world of flat stone and one liquid controller, driven tick by tick.
template <class Controller>
struct LiquidWorld {
    // Declared before the controller because the controller is built from fixture.world; members
    // are destroyed in reverse order, so the world also outlives it.
    WorldFixture fixture{FlatStone, 1};
    Controller liquid{fixture.world, nullptr, nullptr};
    int64_t tick = 0;

    /// Places a cell as play would and tells the controller, as the world's change event does.
    void Place(int x, int y, int z, const BlockData& cell) {
        // Read before the write: afterwards the old cell is gone, and CheckFlow would be given the
        // new one twice.
        const BlockData old = fixture.world.GetBlock({x, y, z});
        fixture.Write(x, y, z, cell);
        liquid.CheckFlow(fixture.At(x, z), {{x, y, z}}, {old}, {cell});
    }
    void RunTicks(int count) {
        // The count goes up before the call, so the first tick is 1, and it carries on from one
        // RunTicks to the next. That is what lets a test run 9 ticks, look, and then run the tenth
        // to meet a water pass.
        for (int i = 0; i < count; ++i) liquid.FlowProcessing(++tick);
    }
    /// Runs until the queue is empty, at most `limit` ticks; answers the ticks it took.
    int64_t RunToRest(int limit) {
        const int64_t start = tick;
        while (liquid.QueuedCount() > 0 && tick - start < limit) RunTicks(1);
        // These ticks run even when the limit ended the loop, so the answer can exceed the limit
        // by one TickCount. Coming back from here does not prove the queue is empty; a test that
        // needs that checks QueuedCount itself.
        RunTicks(liquid.TickCount());  // the last batch
        return tick - start;
    }
    std::map<std::tuple<int, int, int>, BlockData> Cells(ItemId id) {
        std::map<std::tuple<int, int, int>, BlockData> out;
        // The scan covers x and z from -16 to 31 and y from 0 to 19; liquid outside it goes
        // uncounted. Water from a source at 5, 5 reaches seven cells, so it stays within -2 to 12
        // on both axes.
        for (int x = -16; x < 32; ++x) {
            for (int z = -16; z < 32; ++z) {
                for (int y = 0; y < 20; ++y) {
                    const BlockData cell = fixture.world.GetBlock({x, y, z});
                    if (cell.GetItemId() == id) out[{x, y, z}] = cell;
                }
            }
        }
        return out;
    }
};

TEST(LiquidFlowTest, WaterSpreadsADiamondOnFlatStoneOneRingPerTenTicks) {
    LiquidWorld<WaterFlowController> w;
    w.Place(5, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    for (int ring = 1; ring <= 7; ++ring) {
        w.RunTicks(9);
        // Ring r of a diamond has 4r cells, which adds up to 1 + 2r(r + 1) with the source. Before
        // pass 3 the formula gives 1 + 2 * 2 * 3 = 13 cells, and after it 1 + 2 * 3 * 4 = 25.
        // Checking on both sides of the tenth tick catches a pass that comes early as well as one
        // that comes late.
        EXPECT_EQ(w.Cells(ItemId::Flowing_Water).size(), static_cast<size_t>(1 + 2 * (ring - 1) * ring))
            << "before pass " << ring;
        w.RunTicks(1);
        EXPECT_EQ(w.Cells(ItemId::Flowing_Water).size(), static_cast<size_t>(1 + 2 * ring * (ring + 1)))
            << "after pass " << ring;
    }
    w.RunToRest(200);
    const auto cells = w.Cells(ItemId::Flowing_Water);
    ASSERT_EQ(cells.size(), 113u);
    for (const auto& [pos, cell] : cells) {
        const auto [x, y, z] = pos;
        const int level = std::abs(x - 5) + std::abs(z - 5);
        EXPECT_EQ(y, kGround);
        // Each step away from the source lowers the water by 2: 15 at the source, 13 beside it, 1
        // at level 7, the last ring.
        EXPECT_EQ(cell.GetHeight(), 15 - 2 * level) << x << "," << z;
        EXPECT_EQ(cell.Depth(), level);
    }
    EXPECT_EQ(w.liquid.QueuedCount(), 0u);
}

TEST(LiquidFlowTest, LavaCoversTwentyFiveCellsOneRingPerThirtyTicks) {
    LiquidWorld<LavaFlowController> w;
    w.Place(5, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    w.RunTicks(29);
    EXPECT_EQ(w.Cells(ItemId::Flowing_Lava).size(), 1u);
    w.RunTicks(1);
    EXPECT_EQ(w.Cells(ItemId::Flowing_Lava).size(), 5u);
    w.RunToRest(400);
    const auto cells = w.Cells(ItemId::Flowing_Lava);
    // Three rings around the source: 1 + 2 * 3 * 4 = 25. Lava loses 4 in height per step, so the
    // outermost ring stands at 15 - 12 = 3.
    ASSERT_EQ(cells.size(), 25u);
    for (const auto& [pos, cell] : cells) {
        const int level = std::abs(std::get<0>(pos) - 5) + std::abs(std::get<2>(pos) - 5);
        EXPECT_EQ(cell.GetHeight(), 15 - 4 * level);
    }
}

TEST(LiquidFlowTest, AHoleFourColumnsAwayDrawsAllTheWater) {
    LiquidWorld<WaterFlowController> w;
    // The hole is opened before the source is placed, so the first pass already has it to find.
    w.fixture.Write(9, kGround - 1, 5, BlockDatas::AirBlock);
    w.Place(5, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    w.RunToRest(400);
    const auto cells = w.Cells(ItemId::Flowing_Water);
    for (const auto& [pos, cell] : cells) {
        const auto [x, y, z] = pos;
        EXPECT_EQ(z, 5) << "water left the way to the hole at " << x << "," << y << "," << z;
        EXPECT_TRUE(x >= 5 && x <= 9) << x;
    }
    EXPECT_EQ(w.fixture.world.GetBlock({9, kGround - 1, 5}).GetItemId(), ItemId::Flowing_Water);
    // Five cells in the row from x 5 to x 9, and the one in the hole below x 9.
    EXPECT_EQ(cells.size(), 6u);
}

TEST(LiquidFlowTest, AHoleOutOfReachLeavesTheWaterSpreadingEverywhere) {
    LiquidWorld<WaterFlowController> w;
    w.fixture.Write(11, kGround - 1, 5, BlockDatas::AirBlock);  // 6 columns away, outside the search
    w.Place(5, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    w.RunTicks(10);
    // The source and its four neighbours: with no hole found, the first pass favours no direction.
    EXPECT_EQ(w.Cells(ItemId::Flowing_Water).size(), 5u);
}

TEST(LiquidFlowTest, WaterStopsAtTheGroundRoundASharedWorldsSpawn) {
    LiquidWorld<WaterFlowController> w;
    // The spawn's height is 70 while the water runs at 10, and the ground is still expected to
    // stay dry.
    w.fixture.world.SetProtectedSpawn([] { return Vector3i(0, 70, 5); });  // x -6 to 6 is kept
    w.Place(10, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    w.RunToRest(400);
    const auto cells = w.Cells(ItemId::Flowing_Water);
    for (const auto& [pos, cell] : cells) EXPECT_GT(std::get<0>(pos), 6) << "water in the spawn's ground";
    // The water gets right up to the border: x 7 is three steps from the source at 10. It would
    // have reach for four more, so the border stops it and not its own range.
    EXPECT_EQ(w.fixture.world.GetBlock({7, kGround, 5}).Depth(), 3);
    EXPECT_EQ(cells.count({6, kGround, 5}), 0u);
}

TEST(LiquidFlowTest, RemovingTheSourceDriesTheWaterUp) {
    LiquidWorld<WaterFlowController> w;
    w.Place(5, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    w.RunToRest(400);
    ASSERT_EQ(w.Cells(ItemId::Flowing_Water).size(), 113u);
    // Place hands the controller the old source together with the air that replaces it. The cells
    // left behind have no source to feed them and must all go.
    w.Place(5, kGround, 5, BlockDatas::AirBlock);
    w.RunToRest(2000);
    EXPECT_TRUE(w.Cells(ItemId::Flowing_Water).empty());
    EXPECT_EQ(w.liquid.QueuedCount(), 0u);
}

TEST(LiquidFlowTest, TwoSourcesMakeANewSourceBetweenThemOnSolidGround) {
    LiquidWorld<WaterFlowController> w;
    w.Place(5, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    w.Place(7, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    w.RunToRest(400);
    // Depth 0 marks a source. A cell merely fed by a neighbour one step away would have depth 1.
    EXPECT_EQ(w.fixture.world.GetBlock({6, kGround, 5}).Depth(), 0);
    // Taking one original source away leaves two sources side by side: nothing dries up.
    w.Place(5, kGround, 5, BlockDatas::AirBlock);
    w.RunToRest(2000);
    EXPECT_EQ(w.fixture.world.GetBlock({6, kGround, 5}).Depth(), 0);
    EXPECT_EQ(w.fixture.world.GetBlock({7, kGround, 5}).Depth(), 0);
}

TEST(LiquidFlowTest, DiggingBesideALakeLetsItFlowIntoTheHole) {
    LiquidWorld<WaterFlowController> w;
    w.Place(5, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    w.RunToRest(400);
    // Dig the stone under a cell at the edge of the diamond: its water falls in.
    const BlockData old = w.fixture.world.GetBlock({5, kGround - 1, 11});
    w.fixture.Write(5, kGround - 1, 11, BlockDatas::AirBlock);
    // The change reported is the dug stone, not the water above it, so the controller has to find
    // the water beside a changed cell by itself. The cell above is at level 6, one short of the
    // tip at z 12.
    w.liquid.CheckFlow(w.fixture.At(5, 11), {{5, kGround - 1, 11}}, {old}, {BlockDatas::AirBlock});
    w.RunToRest(400);
    EXPECT_EQ(w.fixture.world.GetBlock({5, kGround - 1, 11}).GetItemId(), ItemId::Flowing_Water);
}

TEST(LiquidFlowTest, SignsAndLaddersStopTheFlow) {
    LiquidWorld<WaterFlowController> w;
    // A wall longer than the water's reach: ladders, with a sign in the middle.
    for (int z = -4; z <= 14; ++z) w.fixture.Write(6, kGround, z, BlockData(ItemId::Ladder, 0));
    // Replaces the ladder already written here, right beside the source. The wall runs from z -4
    // to 14 while water at x 5 reaches z -2 to 12, so it cannot get round either end.
    w.fixture.Write(6, kGround, 5, BlockData(ItemId::Standing_Sign, 0));
    w.Place(5, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    w.RunToRest(400);
    for (const auto& [pos, cell] : w.Cells(ItemId::Flowing_Water)) {
        EXPECT_LE(std::get<0>(pos), 5);
    }
    EXPECT_EQ(w.fixture.world.GetBlock({6, kGround, 5}).GetItemId(), ItemId::Standing_Sign);
    EXPECT_EQ(w.fixture.world.GetBlock({6, kGround, 4}).GetItemId(), ItemId::Ladder);
}

TEST(LiquidFlowTest, AnEntryInAnUnloadedColumnWaitsAndResumesWhenItIsBack) {
    LiquidWorld<WaterFlowController> w;
    w.Place(15, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    // The source at x 15 is in the last column of its chunk, so its neighbour at x 16 is in the
    // chunk taken away.
    w.fixture.world.DestroyChunk({16, 0});
    w.RunToRest(400);
    // The missing chunk must not hold up the other directions: the water still spreads west.
    EXPECT_EQ(w.fixture.world.GetBlock({14, kGround, 5}).GetItemId(), ItemId::Flowing_Water);
    w.fixture.Load(16, 0, FlatStone);
    for (Chunk* chunk : w.fixture.world.GetAllChunks()) chunk->RefreshLinks();
    // The edge cell is woken by a change beside it, as a player's digging or the reload's neighbours would.
    const Vector3i edge{15, kGround, 5};
    const BlockData cell = w.fixture.world.GetBlock(edge);
    w.liquid.CheckFlow(w.fixture.At(15, 5), {edge}, {cell}, {cell});
    w.RunToRest(400);
    EXPECT_EQ(w.fixture.world.GetBlock({16, kGround, 5}).GetItemId(), ItemId::Flowing_Water);
}

TEST(LiquidFlowTest, AColumnThatLeftHoldsItsLiquidStillUntilItIsDrawnAgain) {
    LiquidWorld<WaterFlowController> w;
    w.Place(5, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    Chunk& column = w.fixture.At(5, 5);
    w.liquid.OnChunkDisposed(column);
    // Four water passes go by. The entry must neither flow nor be dropped, so the queue still
    // holds it afterwards.
    w.RunTicks(40);
    EXPECT_EQ(w.Cells(ItemId::Flowing_Water).size(), 1u);
    EXPECT_EQ(w.liquid.QueuedCount(), 1u);
    // Another column's return leaves it waiting; its own lets it flow on at the next pass.
    w.liquid.OnChunkRendered(w.fixture.At(21, 5));
    w.RunTicks(10);
    EXPECT_EQ(w.Cells(ItemId::Flowing_Water).size(), 1u);
    w.liquid.OnChunkRendered(column);
    w.RunTicks(10);
    EXPECT_EQ(w.Cells(ItemId::Flowing_Water).size(), 5u);
}

TEST(LiquidFlowTest, AColumnBackInAnotherChunkObjectFlowsOnOnlyOnceThatChunkIsDrawn) {
    LiquidWorld<WaterFlowController> w;
    // Kept so that the reloaded column below can be filled with the same source cell.
    const BlockData source = w.liquid.LiquidBlock(0, LiquidDirection::None);
    w.Place(5, kGround, 5, source);
    w.liquid.OnChunkDisposed(w.fixture.At(5, 5));
    w.fixture.world.DestroyChunk({0, 0});
    // The chunk object that held the column now holds a far one; the column comes back in another.
    Chunk& far = w.fixture.Load(1600, 1600, FlatStone);
    Chunk& back = w.fixture.Load(0, 0, [&](int x, int y, int z) {
        return x == 5 && y == kGround && z == 5 ? source : FlatStone(x, y, z);
    });
    // The test means something only if the two columns are in different objects; otherwise drawing
    // the far one would also be drawing the one that came back.
    ASSERT_NE(&far, &back);
    for (Chunk* chunk : w.fixture.world.GetAllChunks()) chunk->RefreshLinks();
    w.liquid.OnChunkRendered(far);
    // Two passes, in which a controller that remembered the chunk object instead of the column's
    // position would let the water go.
    w.RunTicks(20);
    EXPECT_EQ(w.Cells(ItemId::Flowing_Water).size(), 1u);
    w.liquid.OnChunkRendered(back);
    w.RunTicks(10);
    EXPECT_EQ(w.Cells(ItemId::Flowing_Water).size(), 5u);
}

// A player who may build and is not in creative mode, standing at y 40, well clear of the cell dug
// at y 9.
struct Digger final : vm::test::PlayerParts {
    glm::vec3 Position() const override { return {0, 40, 0}; }
    Vector3i CurrentPosWorld() const override { return {0, 40, 0}; }
    glm::vec3 HeadPosition() const override { return {0, 41, 0}; }
    Box BodyBox() const override { return Box::Around(Position(), {0.6f, 1.8f, 0.6f}); }
    bool IsCanWrite() const override { return true; }
    bool IsCreative() const override { return false; }
};

TEST(LiquidFlowTest, DiggingThroughTheBuildRulesWakesTheWaterBeside) {
    LiquidWorld<WaterFlowController> w;
    w.Place(5, kGround, 5, w.liquid.LiquidBlock(0, LiquidDirection::None));
    w.RunToRest(400);
    BuildManagerBase rules{w.fixture.world};
    w.fixture.threads.StarPool();
    ASSERT_TRUE(rules.Dig({5, kGround - 1, 12}, Digger{}));  // under the tip of the diamond
    // The world's change event arrives through the main-thread queue.
    while (w.fixture.threads.GetTaskCount(Priority::MainThread) > 0) w.fixture.threads.RunMainThreadQueue(0);
    // No CheckFlow is called by hand here, so the queue can have filled only through the change
    // event.
    EXPECT_GT(w.liquid.QueuedCount(), 0u);
    w.RunToRest(400);
    EXPECT_EQ(w.fixture.world.GetBlock({5, kGround - 1, 12}).GetItemId(), ItemId::Flowing_Water);
    w.fixture.threads.AbortPool();
}

TEST(LiquidFlowTest, AControllerMadeAfreshForEachWorldBuildLeavesNoHandlerOfTheOldOneBehind) {
    WorldFixture fixture{FlatStone, 1};
    StageEvents stage;
    // Taken as baselines, so the checks hold whatever handlers the stage and the world have
    // already.
    const std::size_t ticks = stage.OnTick.HandlerCount();
    const std::size_t changes = fixture.world.BlockChanged.HandlerCount();
    // A respawn or a trip through a portal builds the world again, and with it the controllers.
    std::unique_ptr<WaterFlowController> water;
    for (int build = 0; build < 3; ++build) {
        // The new controller is built before the assignment destroys the old one, so both are
        // subscribed for a moment. The counts are read after that, when one must be left.
        water = std::make_unique<WaterFlowController>(fixture.world, nullptr, &stage);
        EXPECT_EQ(stage.OnTick.HandlerCount(), ticks + 1);
        EXPECT_EQ(fixture.world.BlockChanged.HandlerCount(), changes + 1);
    }
    water.reset();
    EXPECT_EQ(stage.OnTick.HandlerCount(), ticks);
    EXPECT_EQ(fixture.world.BlockChanged.HandlerCount(), changes);
    // Tick 10 is one on which a living water controller would run a pass.
    stage.OnTick.Raise(10);  // nothing is left to call into the freed controllers
}

}  // namespace
}  // namespace LiquidFlowCases
}  // namespace vm::test
