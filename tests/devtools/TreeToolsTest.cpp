/*
 * Checks the tools for designing trees, from drawing and merging block templates to printing them
 * as nested text that tree population can parse and grow. One part works on TreeBlocks through
 * TreeTester and TreeOps, where the trunk cell in the bottom layer anchors drawing, merging and
 * turning. The other part raises block changes in a small flat world, which TreeSceneGenerator
 * records per tree side and prints in the same text form. It also queues columns there and hands
 * over one a frame. Results are read from captured log lines, child objects and recorded
 * positions, so each log is created or cleared just before the step it observes.
 */
#include "../generation/GenerationFixture.h"
#include "LevelLog.h"
#include "blocks/BlockDatas.h"
#include "devtools/trees/TreeTester.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "generation/ColumnBuffer.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/features/Trees.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vm::devtools {
namespace {

using Strings = std::vector<std::string>;

// A stage with one TreeTester, which draws its tree and logs while it is being constructed. A test
// that wants those first lines creates its log before this object, and one that doesn't creates it
// after.
struct TesterScene {
    engine::Stage stage;
    engine::SceneObject* root = nullptr;
    TreeTester* tester = nullptr;

    // Positions subtracts a fixed (10, 20, 30), the default of at, so its results are relative to
    // the tester only while at keeps that default.
    explicit TesterScene(int turns, glm::vec3 at = {10, 20, 30}) {
        engine::SceneObject& cube = stage.CreateTemplate("Cube");
        root = &stage.CreateObject("TreeTester");
        root->GetTransform().SetPosition(at);
        tester = &root->AddComponent<TreeTester>(cube.Id(), turns);
    }
    // Keeps the order of the children, which lets the merge test find its two markers at the end
    // of the list.
    std::vector<glm::vec3> Positions(const char* name) const {
        std::vector<glm::vec3> out;
        for (const engine::Transform* child : root->GetTransform().Children())
            if (child->Owner().Name() == name) out.push_back(child->Position() - glm::vec3(10, 20, 30));
        return out;
    }
};

TEST(TreeTester, DrawsItsTestTreeOnItsTrunkAndTurnsByQuarterTurns) {
    test::LevelLog log;
    TesterScene scene(0);
    EXPECT_EQ(log.Infos(), (Strings{"2", "2|2"}));
    const auto blocks = scene.Positions("Block");
    // 77 blocks and 123 wire cubes add up to 200, the number of cells in a box of 5 by 8 by 5.
    EXPECT_EQ(blocks.size(), 77u);
    EXPECT_EQ(scene.Positions("WireCube").size(), 123u);
    // The trunk base stands on the tester itself.
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), glm::vec3(0, 0, 0)), blocks.end());
    EXPECT_EQ(TreeTester::ntree().Count(ItemId::Wood), 6);
    EXPECT_EQ(TreeTester::HeaderCrown().Count(ItemId::Wood), 4);
    EXPECT_EQ(TreeTester::HeaderCrown().Count(ItemId::Leaves), 71);

    // Four quarter turns draw as none; one turn moves cell [x, y, z] to [Z - 1 - z, y, x].
    const TreeBlocks& tree = TreeTester::ntree();
    EXPECT_EQ(TreeOps::RotateBlocks(tree, 4), tree);
    // Negative turns wrap round: one turn back is the same as three turns forward.
    EXPECT_EQ(TreeOps::RotateBlocks(tree, -1), TreeOps::RotateBlocks(tree, 3));
    // Unequal sides, 2 by 1 by 3, make the swap of X and Z visible, which a square template would
    // hide.
    TreeBlocks l(2, 1, 3);
    l.At(0, 0, 2) = ItemId::Wood;
    const TreeBlocks one = TreeOps::RotateBlocks(l, 1);
    ASSERT_EQ(one.X, 3);
    ASSERT_EQ(one.Z, 2);
    // With Z = 3 the cell (0, 0, 2) goes to [3 - 1 - 2, 0, 0], which is (0, 0, 0). The next turn
    // has Z = 2 and gives [2 - 1 - 0, 0, 0] = (1, 0, 0), and the third has Z = 3 again and gives
    // [3 - 1 - 0, 0, 1] = (2, 0, 1).
    EXPECT_EQ(one.At(0, 0, 0), ItemId::Wood);
    EXPECT_EQ(TreeOps::RotateBlocks(l, 2).At(1, 0, 0), ItemId::Wood);
    EXPECT_EQ(TreeOps::RotateBlocks(l, 3).At(2, 0, 1), ItemId::Wood);
    TesterScene turned(4);
    // Comparing whole vectors checks the drawing order as well as the places.
    EXPECT_EQ(turned.Positions("Block"), blocks);
}

// An odd size has a middle column for the trunk to stand in. Length 5 at offset 0 reaches 4 cells
// from the trunk, so the size is 2 * 4 + 1 = 9. Length 3 at offset 2 also ends 4 cells away and
// gives 9, while length 2 at offset -3 starts 3 cells away and gives 7.
TEST(TreeTester, SizesAroundTheTrunkAreOdd) {
    struct Case {
        int length, offset, size;
    };
    for (const Case c :
         {Case{7, -3, 9}, Case{7, -2, 11}, Case{5, 0, 9}, Case{3, 2, 9}, Case{1, 0, 1}, Case{2, -3, 7}})
        EXPECT_EQ(TreeOps::CalculateSize(c.length, c.offset), c.size) << c.length << " " << c.offset;
}

TEST(TreeTester, MergesBodyAndHeaderAboutTheCentreColumn) {
    TesterScene scene(0);
    // Created after the scene, so infos[0] is the first line of the merge and not one from the
    // first drawing.
    test::LevelLog log;
    TreeTester& t = *scene.tester;
    ASSERT_TRUE(
        t.MergeAndPrintTreeArrays(t.Footer, t.FooterOffset, t.Body, t.BodyOffset, t.Header, t.HeaderOffset));
    const TreeBlocks& merged = t.Merged();
    // Nine cells across put the centre column at index (9 - 1) / 2 = 4. The header fills the
    // layers from y 7 to 13, and its outermost ring, indices 0 and 8, stays air.
    ASSERT_EQ(merged.X, 9);
    ASSERT_EQ(merged.Y, 14);
    ASSERT_EQ(merged.Z, 9);
    for (int y = 0; y < 7; ++y) EXPECT_EQ(merged.At(4, y, 4), ItemId::Wood);
    for (int x = 0; x < 9; ++x)
        for (int y = 7; y < 14; ++y)
            for (int z = 0; z < 9; ++z)
                if (x < 1 || x > 7 || z < 1 || z > 7) {
                    EXPECT_EQ(merged.At(x, y, z), ItemId::Air);
                }
    // Seven trunk cells below the header and the four inside the crown make 11. A lower count
    // would mean that air from one part had overwritten wood of another.
    EXPECT_EQ(merged.Count(ItemId::Wood), 7 + 4);
    EXPECT_EQ(merged.Count(ItemId::Leaves), 71);
    const Strings infos = log.Infos();
    ASSERT_GE(infos.size(), 4u);
    EXPECT_EQ((Strings{infos[0], infos[1], infos[2]}), (Strings{"[9,14,9]", "4", "4|4"}));
    EXPECT_EQ(infos[3], TreeOps::MatrixText(merged));
    // The last two wire cubes mark the trunk corner (red) and the centre (yellow).
    const auto wires = scene.Positions("WireCube");
    ASSERT_GE(wires.size(), 2u);
    EXPECT_EQ(wires[wires.size() - 2], glm::vec3(-4, 0, -4));
    EXPECT_EQ(wires.back(), glm::vec3(4, 0, 4));
}

TEST(TreeTester, PrintsTheArrayLiteralTextAndRefusesATreeWithoutTrunk) {
    TesterScene scene(0);
    test::LevelLog log;
    TreeTester& t = *scene.tester;
    t.PrintBlocksMatrix(t.Footer);
    EXPECT_EQ(log.Infos().back(), "{{{ItemId.Wood,},},}");
    const TreeBlocks& tree = TreeTester::ntree();
    // The two vectors trim cells from the low and the high end of each axis, so zeros keep the
    // whole tree. On a tree 5 wide, 8 high and 5 deep, {2, 0, 2} and {2, 7, 2} leave 5 - 2 - 2 = 1
    // cell across, 8 - 7 = 1 up and 1 deep, the trunk base. Trimming 5 from x leaves nothing,
    // which prints as an empty pair of braces.
    EXPECT_EQ(TreeOps::CutMatrixText(tree, {0, 0, 0}, {0, 0, 0}), TreeOps::MatrixText(tree));
    EXPECT_EQ(TreeOps::CutMatrixText(tree, {2, 0, 2}, {2, 7, 2}), "{{{ItemId.Wood,},},}");
    EXPECT_EQ(TreeOps::CutMatrixText(tree, {5, 0, 0}, {0, 0, 0}), "{}");
    TreeBlocks odd(1, 1, 1);
    // An id without a name is printed as its number, so the text still shows what the cell holds.
    odd.At(0, 0, 0) = static_cast<ItemId>(250);
    EXPECT_EQ(TreeOps::MatrixText(odd), "{{{ItemId.250,},},}");

    log.Clear();
    const size_t before = scene.root->GetTransform().Children().size();
    // The wood lies in layer 1 and the bottom layer is empty. A trunk is looked for in the bottom
    // layer, so both calls refuse the tree, and the unchanged child count shows that they do so
    // before adding any object.
    TreeBlocks noTrunk(3, 2, 3);
    noTrunk.At(1, 1, 1) = ItemId::Wood;
    EXPECT_FALSE(t.DrawBlocks(noTrunk, 0));
    EXPECT_FALSE(t.CreateRotatableTree(noTrunk));
    EXPECT_EQ(log.Errors(), (Strings{"No trunk wooden found", "No trunk wooden found"}));
    EXPECT_EQ(scene.root->GetTransform().Children().size(), before);
}

TEST(TreeTester, ARotatableTreeKeepsItsTrunkInTheCentreUnderEveryTurn) {
    TreeBlocks leaning(4, 2, 3);
    leaning.At(1, 0, 0) = ItemId::Wood;
    leaning.At(3, 1, 2) = ItemId::Leaves;
    // The trunk offset is the trunk cell negated, here (-1, 0, 0). ConvertToRotatableTree changes
    // both of its arguments: the tree becomes square with the trunk in its middle, and the offset
    // is moved to match.
    Vector3i offset = TreeOps::GetTrunkOffset(leaning);
    TreeOps::ConvertToRotatableTree(leaning, offset);
    ASSERT_EQ(leaning.X, leaning.Z);
    const int c = (leaning.X - 1) / 2;
    EXPECT_EQ(offset, Vector3i(-c, 0, -c));
    // The middle cell is the fixed point of a turn: with Z = 2c + 1, [Z - 1 - c, y, c] is [c, y,
    // c] again.
    for (int turns = 0; turns < 4; ++turns)
        EXPECT_EQ(TreeOps::RotateBlocks(leaning, turns).At(c, 0, c), ItemId::Wood) << turns;
    EXPECT_EQ(leaning.Count(ItemId::Leaves), 1);
}

// What the tools print is what population grows: the printed text read by the tree features and grown
// on a lawn stands cell for cell as the template, with its trunk base on the planted cell.
TEST(TreeTester, ThePrintedTemplateGrowsUnchangedInPopulation) {
    TesterScene scene(0);
    TreeTester& t = *scene.tester;
    ASSERT_TRUE(
        t.MergeAndPrintTreeArrays(t.Footer, t.FooterOffset, t.Body, t.BodyOffset, t.Header, t.HeaderOffset));
    for (const TreeBlocks* source : {&TreeTester::ntree(), &t.Merged()}) {
        const std::string text = TreeOps::MatrixText(*source);
        auto parsed = gen::ParseTreeText(text);
        ASSERT_TRUE(parsed);
        gen::TreeKindTemplates kind{{*parsed}, {false}};

        auto world = gen::testing::MakeWorld(5);
        auto grower = gen::MakeTreeGenerator(world->Noise(), kind, 0);
        gen::ColumnBuffer::Map heights{}, climate{};
        for (auto& row : heights) row.fill(60);
        for (auto& row : climate) row.fill(50);
        std::array<gen::BiomeId, 256> biomes;
        biomes.fill(gen::BiomeId::Forest);
        gen::ColumnBuffer lawn({{-4096 + 320, 640}, DimensionType::Upper}, heights, climate, climate, biomes);
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                for (int y = 0; y <= 60; ++y)
                    lawn.SetBlock(x, y, z, y == 60 ? BlockDatas::GrassBlock : BlockDatas::DirtBlock);
        // Height 61 is the first free cell above the grass at 60. Planting at 8, 8 keeps the
        // nine-wide merged tree between 4 and 12, inside the 16 by 16 column.
        const Vector3i plant{8, 61, 8};
        ASSERT_TRUE(grower->GenerateFeature(lawn, plant));
        const Vector3i trunk = TreeOps::GetTrunkOffset(*source);
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                for (int y = 61; y < 128; ++y) {
                    // Turns a world cell into a template cell. The trunk offset is negative, so
                    // subtracting it adds the trunk's index: for the merged tree, x = 4 gives 4 -
                    // 8 + 4 = 0 and x = 12 gives 8, the last index. Cells outside the template
                    // must be air, so a stray leaf fails the test too.
                    const int tx = x - plant.x - trunk.x, ty = y - plant.y, tz = z - plant.z - trunk.z;
                    const bool inside =
                        tx >= 0 && tx < source->X && ty >= 0 && ty < source->Y && tz >= 0 && tz < source->Z;
                    const ItemId expected = inside ? source->At(tx, ty, tz) : ItemId::Air;
                    ASSERT_EQ(lawn.GetBlock(x, y, z).GetItemId(), expected) << x << " " << y << " " << z;
                }
    }
    // The parser refuses rows of unequal length, here one cell and then two, and below it a name
    // that is no item.
    EXPECT_FALSE(gen::ParseTreeText("{{{ItemId.Wood,},{ItemId.Wood,ItemId.Leaves,},},}"));
    EXPECT_FALSE(gen::ParseTreeText("{{{ItemId.Nothing,},},}"));
}

}  // namespace
}  // namespace vm::devtools

#include "../world/WorldFixture.h"
#include "StageFrames.h"
#include "devtools/trees/TreeSceneGenerator.h"
#include "world/streaming/GeneratorBase.h"

namespace vm::devtools {
namespace {

// Grass up to and including y 50, air above, so the first free layer is 51.
BlockData Lawn(int x, int y, int z) {
    (void)x, (void)z;
    return y <= 50 ? BlockData(ItemId::Grass_Block, 0) : BlockDatas::AirBlock;
}

// A flat world with a tree scene that notes the position of each column handed over. The stage is
// declared after the fixture and so is destroyed before it, while the world its component was
// given still exists. The callback holds this, so the object must stay where it was built.
struct TreeScene {
    test::WorldFixture fixture{Lawn, 1};
    engine::Stage stage;
    std::vector<Vector2i> made;
    TreeSceneGenerator* scene = nullptr;
    TreeScene() {
        scene = &stage.CreateObject("TreeScene")
                     .AddComponent<TreeSceneGenerator>(
                         fixture.world,
                         [this](const TreeSceneGenerator::ChunkData& d) { made.push_back(d.WorldPos); });
        test::RunFrames(stage, 1);
    }
    // A block placed, replaced or dug, announced as the world announces it.
    void Change(int x, int y, int z, BlockData cell) {
        // The old cell has to be read before Write replaces it, because the change notice carries
        // both.
        const BlockData old = fixture.world.GetBlock({x, y, z});
        fixture.Write(x, y, z, cell);
        fixture.world.BlockChanged.Raise(fixture.At(x, z), {{x, y, z}}, {old}, {cell});
    }
};

TEST(TreeSceneGenerator, RecordsPlacedBlocksIntoTheChosenSideAndPrintsEach) {
    TreeScene t;
    test::LevelLog log;
    t.scene->GenerateBlocks();
    // GenerateBlocks logs one line per side, footer first and header last, and a side with no
    // blocks gives an empty line.
    EXPECT_EQ(log.Infos(), (Strings{"", "", ""}));

    t.Change(5, 51, 7, BlockData(ItemId::Wood, 0));
    t.Change(5, 52, 7, BlockData(ItemId::Leaves, 0));
    EXPECT_EQ(t.scene->GetBlocks(TreeSide::Footer), "{{{ItemId.Wood,},{ItemId.Leaves,},},}");
    // Replacing changes the kind; digging forgets the place; digging the ground records nothing.
    t.Change(5, 52, 7, BlockData(ItemId::Stone, 0));
    EXPECT_EQ(t.scene->GetDict(TreeSide::Footer).at({5, 52, 7}), ItemId::Stone);
    t.Change(5, 52, 7, BlockDatas::AirBlock);
    t.Change(2, 50, 2, BlockDatas::AirBlock);
    EXPECT_EQ(t.scene->GetDict(TreeSide::Footer).size(), 1u);

    // Later changes go to the side chosen at their time; a lower block widens the box downwards.
    t.scene->Dict = TreeSide::Header;
    t.Change(6, 53, 7, BlockData(ItemId::Leaves, 0));
    t.Change(5, 51, 8, BlockData(ItemId::Leaves, 0));
    EXPECT_EQ(t.scene->GetDict(TreeSide::Footer).size(), 1u);
    // The box spans x 5 to 6, y 51 to 53 and z 7 to 8, with x as the outer level, then y, then z.
    // The leaf at (5, 51, 8) is therefore the second cell of the first row, and the one at (6, 53,
    // 7) the first cell of the last row. Places never recorded print as air.
    EXPECT_EQ(t.scene->GetBlocks(TreeSide::Header),
              "{{{ItemId.Air,ItemId.Leaves,},{ItemId.Air,ItemId.Air,},{ItemId.Air,ItemId.Air,},},"
              "{{ItemId.Air,ItemId.Air,},{ItemId.Air,ItemId.Air,},{ItemId.Leaves,ItemId.Air,},},}");
    log.Clear();
    t.scene->GenerateBlocks();
    EXPECT_EQ(log.Infos(), (Strings{"{{{ItemId.Wood,},},}", "", t.scene->GetBlocks(TreeSide::Header)}));
    EXPECT_THROW(t.scene->GetDict(static_cast<TreeSide>(3)), std::out_of_range);
}

TEST(TreeSceneGenerator, QueuesTheFlatColumnsAndHandsOneOverAFrame) {
    TreeScene t;
    StreamingView player;
    player.WorldSize = 5;  // a side size of 2
    t.scene->BuildWorld(player);
    // A side size of 2 covers column indices -2 to 2 on both axes, 5 * 5 = 25 columns. They run
    // from (-32, -32) to (32, 32) with z changing fastest.
    EXPECT_EQ(t.scene->Queued(), 25u);
    test::RunFrames(t.stage, 2);
    ASSERT_EQ(t.made.size(), 2u);
    EXPECT_EQ(t.made[0], Vector2i(-32, -32));
    EXPECT_EQ(t.made[1], Vector2i(-32, -16));
    test::RunFrames(t.stage, 30);
    ASSERT_EQ(t.made.size(), 25u);
    EXPECT_EQ(t.made.back(), Vector2i(32, 32));
    const auto heights = TreeSceneGenerator::GetHeightMap(0, 0);
    EXPECT_EQ(heights[3][9], 50);
    EXPECT_EQ(TreeSceneGenerator::GetTemperatureHumidityMap(0, 0)[15][0], 20);
}

TEST(TreeSceneGenerator, AnswersAsAStreamerAndItsMapsAreFlatWithoutAskingAnyNoise) {
    TreeScene t;
    StreamingView player;
    player.WorldSize = 5;
    IGenerator& streamer = *t.scene;  // as a scene's world would hold it
    streamer.Init();
    streamer.AddChunkToQueue(player, Chunk2i(16, 0, DimensionType::Upper), std::vector<std::uint8_t>{1, 2});
    streamer.BuildZ(player, 16, 0);
    streamer.DestroyZ(player, 16, 0, Direction::East);
    streamer.BuildX(player, 0, 16);
    streamer.BuildOval(player, {0, 50, 0});
    streamer.DestroyX(player, 0, 16, Direction::North);
    streamer.Destroy(player, {0, 0});
    EXPECT_EQ(t.scene->Queued(), 0u) << "only BuildWorld queues anything";
    test::RunFrames(t.stage, 2);
    EXPECT_TRUE(t.made.empty());
    EXPECT_THROW(streamer.RebuildWorld(player, true), std::logic_error);
    EXPECT_EQ(t.scene->Queued(), 0u);

    bool asked = false;
    // The noise passed in would return 99 and set the flag, so a flat 20 with the flag still false
    // shows that it was never called.
    const auto temperature = TreeSceneGenerator::GetTemperatureHumidityMap(16, 32, [&](int, int) {
        asked = true;
        return 99;
    });
    EXPECT_EQ(temperature[3][9], 20);
    EXPECT_FALSE(asked);
    const auto caves = TreeSceneGenerator::GetCaveMap(0, 0, TreeSceneGenerator::GetHeightMap(0, 0));
    EXPECT_EQ(caves[0][0], (std::array<int, 2>{100, 20}));
    EXPECT_EQ(caves[15][7], (std::array<int, 2>{100, 20}));
    EXPECT_EQ(TreeSceneGenerator::GetBiomeIdFromMap(30, 70), gen::BiomeId::Default);
    // Single points are never asked of the scene's land.
    EXPECT_THROW(TreeSceneGenerator::GetHeight(7, -3, 20, 20), std::logic_error);
    EXPECT_THROW(TreeSceneGenerator::GetWaterHeight(0, 0), std::logic_error);
    EXPECT_THROW(TreeSceneGenerator::GetTemperature(5, 5), std::logic_error);
    EXPECT_THROW(TreeSceneGenerator::GetHumidity(5, 5), std::logic_error);
}

TEST(TreeSceneGenerator, TheWorldMakesTheHandedColumnInTheFrameItIsHandedOver) {
    test::WorldFixture fixture{Lawn, 0};  // one column, at (0, 0)
    engine::Stage stage;
    auto& scene = stage.CreateObject("TreeScene").AddComponent<TreeSceneGenerator>(fixture.world);
    test::RunFrames(stage, 1);
    scene.CreateChunkData(16, 0);
    scene.CreateChunkData(0, 0);  // stands already: the world keeps its own
    // CreateChunkData only queues. The column must still be absent here and appear during the next
    // frame.
    ASSERT_EQ(fixture.world.GetChunk(16, 0), nullptr);
    test::RunFrames(stage, 1);
    const Chunk* made = fixture.world.GetChunk(16, 0);
    ASSERT_NE(made, nullptr) << "made at once, with no worker";
    EXPECT_EQ(scene.Queued(), 1u) << "one column a frame";
    test::RunFrames(stage, 1);
    EXPECT_EQ(scene.Queued(), 0u);
    EXPECT_EQ(fixture.world.GetChunk(16, 0), made);
    stage.Shutdown();
}

TEST(TreeSceneGenerator, MapsNoiseOntoARangeRoundingHalvesToEvenAndNeedsItsNativeNoise) {
    struct Case {
        float noise;
        int min, max, expected;
    };
    // Noise from -1 to 1 is spread evenly over the range: 0.5 onto -10..10 gives 0.75 * 20 - 10 =
    // 5. Exact halves go to the even neighbour, so 0.5 becomes 0, 1.5 becomes 2 and -1.5 becomes
    // -2.
    const Case cases[] = {
        {0.0f, 0, 10, 5},   {1.0f, 0, 10, 10}, {-1.0f, 0, 10, 0},
        {0.5f, -10, 10, 5}, {2.0f, 0, 10, 10}, {-3.0f, 0, 10, 0},  // held inside the range
        {0.0f, 0, 1, 0},    {0.0f, 0, 3, 2},   {0.0f, -3, 0, -2},  // halves to the even neighbour
        {0.0f, 10, 0, 10},                                         // a reversed range gives its minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.noise << " onto " << c.min << ".." << c.max);
        EXPECT_EQ(TreeSceneGenerator::ConvertNoiseToVal(c.noise, c.min, c.max), c.expected);
    }
    // The noise itself is the native library's; with none handed in there is none to read.
    TreeSceneGenerator::SetNativeNoise(nullptr);
    EXPECT_THROW(TreeSceneGenerator::NoiseGenerator(1, 2, 3), std::runtime_error);
    EXPECT_THROW(TreeSceneGenerator::GetNoise(1, 2, 3, 0.1f, 0.0f, 0, 10), std::runtime_error);
}

}  // namespace
}  // namespace vm::devtools
