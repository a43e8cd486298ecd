/*
 * Checks the tools that compare a world with saved snapshots, and the controller that lays out
 * blocks for inspection. LiquidChecker and GeneratorTester write XML files below a temporary
 * folder, then read them back and log each difference from the current world. The tests save
 * first, change cells through the fixture, and check again. TestBlocksController turns a range of
 * numbers into positions and cells on a grid above the ground. Exact log texts are compared, so
 * the wording and order of messages are part of what is tested.
 */
#include "../support/TempFolder.h"
#include "../world/WorldFixture.h"
#include "LevelLog.h"
#include "devtools/checks/GeneratorTester.h"
#include "devtools/checks/LiquidChecker.h"
#include "devtools/checks/TestBlocksController.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vm::devtools {
namespace WorldChecksCases {
namespace {

using Strings = std::vector<std::string>;

BlockData Water(int depth, uint8_t data = 0) {
    BlockData cell(ItemId::Flowing_Water, 0);
    cell.SetDepth(depth);
    cell.SetAdditionalData(data);
    return cell;
}

// Stone up to and including y 60, so 61 is the first free layer, where the tests put liquids and
// the block grid.
BlockData Ground(int x, int y, int z) {
    (void)x, (void)z;
    return y <= 60 ? BlockData(ItemId::Stone, 0) : BlockDatas::AirBlock;
}

TEST(LiquidChecker, ASnapshotOfTheOriginColumnsFindsEveryChangedCell) {
    test::TempFolder folder("liquids");
    test::WorldFixture fixture(Ground, 1);
    fixture.Write(3, 62, -5, Water(0));
    fixture.Write(-7, 61, 9, Water(2, 4));
    // The four columns that meet at the origin cover -16 to 15 in x and z, so x = 20 lies outside
    // and is not collected.
    fixture.Write(20, 61, 0, Water(0));  // outside the four origin columns
    BlockData ghost = Water(0);
    // A blueprint cell is not counted as liquid although its item is water, which is why two
    // records are expected and not three.
    ghost.SetIsBlueprint(true);
    fixture.Write(1, 61, 1, ghost);
    LiquidChecker checker(fixture.world, SnapshotFolder(folder.Path()));

    // Column by column (x outer, then z), then x, z, y inside: the column at (-16, 0) comes first.
    const auto record = checker.Collect(ItemId::Flowing_Water);
    ASSERT_EQ(record.Liquids.size(), 2u);
    EXPECT_EQ(record.Liquids[0].Position, Vector3i(-7, 61, 9));
    EXPECT_EQ(record.Liquids[0].Depth, 2);
    EXPECT_EQ(record.Liquids[0].Additional, 4);
    EXPECT_EQ(record.Liquids[1].Position, Vector3i(3, 62, -5));
    EXPECT_TRUE(checker.Collect(ItemId::Flowing_Lava).Liquids.empty());

    test::LevelLog log;
    checker.SaveWaterBlocks();
    ASSERT_TRUE(std::filesystem::exists(folder.Path() / "Tests" / "water.xml"));
    // The round trip through text must keep position, depth and additional data, since the check
    // relies on what is read back.
    const auto back = LiquidChecker::FromXml(LiquidChecker::ToXml(record));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Liquids, record.Liquids);

    checker.CheckWater();
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(log.Infos().back(), "Check liquid finished!");

    log.Clear();
    fixture.Write(3, 62, -5, Water(3, 7));  // height, depth and data all change
    fixture.Write(-7, 61, 9, BlockDatas::AirBlock);
    fixture.Write(5, 61, 5, Water(0));  // new water is not looked at
    checker.CheckWater();
    // Errors follow the order of the snapshot. A cell that no longer holds the liquid gives one
    // error and no comparison of its fields, while a cell that still holds it reports each
    // differing field. The closing line is logged in either case.
    EXPECT_EQ(log.Errors(),
              (Strings{"No liquid in position [-7,61,9]", "Height doesn't match in position [3,62,-5]",
                       "Depth doesn't match in position [3,62,-5]",
                       "AdditionalData doesn't match in position [3,62,-5]"}));
    EXPECT_EQ(log.Infos().back(), "Check liquid finished!");
}

TEST(LiquidChecker, MissingSnapshotsAndKindsAreRefused) {
    test::TempFolder folder("liquids");
    test::WorldFixture fixture(Ground, 1);
    LiquidChecker checker(fixture.world, SnapshotFolder(folder.Path()));
    test::LevelLog log;
    EXPECT_FALSE(checker.CheckLiquid(ItemId::Flowing_Lava));
    EXPECT_EQ(log.Errors(), (Strings{"No file lava at this address!"}));
    // Without a file the check stops early and does not log its closing line.
    EXPECT_TRUE(log.Infos().empty());
    EXPECT_THROW(LiquidChecker::GetLiquidXmlPath(ItemId::Stone), std::out_of_range);

    // A snapshot the tool did not write this time is kept unless it was told to overwrite.
    ASSERT_TRUE(checker.SaveLiquidBlocks(ItemId::Flowing_Lava));
    EXPECT_FALSE(checker.SaveLiquidBlocks(ItemId::Flowing_Lava));
    LiquidChecker overwriting(fixture.world, SnapshotFolder(folder.Path(), true));
    EXPECT_TRUE(overwriting.SaveLiquidBlocks(ItemId::Flowing_Lava));
}

TEST(GeneratorTester, AColumnComparedWithItsSnapshotReportsEachDifferingCell) {
    test::TempFolder folder("generator");
    test::WorldFixture fixture(Ground, 1);
    const SnapshotFolder snapshots(folder.Path());
    test::LevelLog log;
    EXPECT_FALSE(GeneratorTester::CheckChunk(fixture.world, snapshots, {16, 16}));
    // No column stands at (64, 0), so there is nothing to save and the call fails.
    EXPECT_FALSE(GeneratorTester::SaveChunk(fixture.world, snapshots, {64, 0}));
    EXPECT_EQ(log.Errors(), (Strings{"No file chunk.16.16 at this address!", "Failed to save chunk!"}));

    ASSERT_TRUE(GeneratorTester::SaveChunk(fixture.world, snapshots, {-16, 16}));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "Tests" / "chunk.-16.16.xml"));
    log.Clear();
    EXPECT_TRUE(GeneratorTester::CheckChunk(fixture.world, snapshots, {-16, 16}));
    EXPECT_EQ(log.Infos().back(), "Generators are match!");

    // The state byte is not compared, except that a ghost reads as air.
    BlockData lit = Ground(0, 10, 0);
    lit.SetIsVisible(true);
    fixture.Write(-16, 10, 16, lit);
    BlockData ghost(ItemId::Stone, 0);
    ghost.SetIsBlueprint(true);
    fixture.Write(-10, 20, 20, ghost);
    log.Clear();
    EXPECT_FALSE(GeneratorTester::CheckChunk(fixture.world, snapshots, {-16, 16}));
    // The current cell is printed first and the saved one second. The ghost at (-10, 20, 20) reads
    // as air against the saved stone, while the cell whose visible flag was set is not listed.
    EXPECT_EQ(log.Errors(),
              (Strings{"Generators don't match!\n[-10,20,20]: Item: Air - Stone, Decor: 0 - 0, _hw: "
                       "255 - 255, _df: 56 - 56, AD: 0 - 0\n"}));

    // A snapshot that is not whole is not compared.
    std::ofstream(folder.Path() / "Tests" / "chunk.0.0.xml")
        << "<BlockDataXml><Datas><BlockData/></Datas></BlockDataXml>";
    log.Clear();
    EXPECT_FALSE(GeneratorTester::CheckChunk(fixture.world, snapshots, {0, 0}));
    EXPECT_EQ(log.Errors(), (Strings{"Failed to load chunk!"}));
    // A whole snapshot of a column that has gone.
    ASSERT_TRUE(GeneratorTester::SaveChunk(fixture.world, snapshots, {16, 0}));
    // The file stays whole while its column is removed, so loading succeeds and the failure comes
    // from the lookup in the world.
    fixture.world.DestroyChunk({16, 0});
    log.Clear();
    EXPECT_FALSE(GeneratorTester::CheckChunk(fixture.world, snapshots, {16, 0}));
    EXPECT_EQ(log.Errors(), (Strings{"Failed to find chunk!"}));
}

TEST(TestBlocksController, PlacesItsRangeOnTheGridAboveTheGround) {
    test::WorldFixture fixture(Ground, 1);
    engine::Stage stage;
    auto& controller =
        stage.CreateObject("Blocks").AddComponent<TestBlocksController>(fixture.world, WorldType::Flat);
    EXPECT_TRUE(controller.ControlsShown());
    test::LevelLog log;
    controller.GenerateBlocks();  // the first press places numbers 0 and 1 of the walk
    EXPECT_EQ(log.Infos(), (Strings{"Stone(0)"}));
    EXPECT_EQ(fixture.world.GetBlock({0, 61, 0}).GetItemId(), ItemId::Air);  // air is number 0
    // Neighbours on the grid are two cells apart, so number 1 stands at x 2 with a free cell
    // between.
    EXPECT_EQ(fixture.world.GetBlock({2, 61, 0}).GetItemId(), ItemId::Stone);

    controller.SetStartText("x1");
    controller.SetEndText("7");
    // Text that is not a number leaves the start at 0 and does not throw.
    EXPECT_EQ(controller.StartIndex(), 0);
    EXPECT_EQ(controller.EndIndex(), 7);
    controller.SetStartText("9");
    std::vector<Vector3i> positions;
    std::vector<BlockData> cells;
    // Start 9 lies beyond end 7. That counts as an empty range and not as an error, so Plan still
    // returns true.
    EXPECT_TRUE(controller.Plan(positions, cells));  // an empty range places nothing
    EXPECT_TRUE(cells.empty());

    // The grid holds 64 places: a wider range is refused whole.
    controller.SetStartText("0");
    controller.SetEndText("64");
    EXPECT_TRUE(controller.Plan(positions, cells));
    // The end is exclusive: 0 to 64 plans the numbers 0 to 63. Eight places a side, two cells
    // apart, put the last one at 7 * 2 = 14 on both axes.
    ASSERT_EQ(cells.size(), 64u);
    EXPECT_EQ(positions.back(), Vector3i(14, 61, 14));
    controller.SetEndText("65");
    log.Clear();
    EXPECT_FALSE(controller.Plan(positions, cells));
    // The vectors still held 64 cells from the call before, so a refused Plan must empty them or a
    // caller could place the old range.
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(log.Errors().size(), 1u);

    auto& endless =
        stage.CreateObject("Endless").AddComponent<TestBlocksController>(fixture.world, WorldType::Endless);
    // The controls are shown in the flat world and hidden in an endless one.
    EXPECT_FALSE(endless.ControlsShown());
}

}  // namespace
}  // namespace WorldChecksCases
}  // namespace vm::devtools
