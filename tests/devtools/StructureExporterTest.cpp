/*
 * Tests the panel that exports a box of the world as template text and builds wells, houses,
 * fields and whole villages. A shared setup provides a small world, a village generator and the
 * exporter on a bare stage; the tests type texts into the panel's fields, call its actions and
 * read the world, the output folder and the log. The central test follows a hut from the world to
 * text, back into a template and into the world again. Cells are compared there as whole words, so
 * a lost or swapped property shows.
 */
#include "../generation/GenerationFixture.h"
#include "../support/TempFolder.h"
#include "../world/WorldFixture.h"
#include "LevelLog.h"
#include "core/io/FileWrite.h"
#include "devtools/structures/ExporterBlockData.h"
#include "devtools/structures/WorldEditChunk.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "generation/layers/NoiseGenManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace vm::devtools {
namespace {

using Strings = std::vector<std::string>;

// Stone reaches up to and including height 60, so 61 is the first free height and the one typed as
// the start in most tests.
BlockData Ground(int x, int y, int z) {
    (void)x, (void)z;
    return y <= 60 ? BlockData(ItemId::Stone, 0) : BlockDatas::AirBlock;
}

// Empty lines in the middle are kept, and a line break at the very end adds none, so positions in
// the result match the lines of the text.
Strings Lines(const std::string& text) {
    Strings lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Opened as binary so that line ends arrive as they were written. A file that cannot be opened
// gives an empty text.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Reads an export back into a template, as a developer pastes it into the structure tables.
std::optional<gen::Data> ReadExport(const std::string& text) {
    // The patterns must match a whole line, including the blank after the semicolon. Lines that
    // match none of them, such as the two opening ones, are passed over.
    std::smatch m;
    static const std::regex size(R"(data\.Blocks = new BlockData\[(-?\d+)\]\[\]\[\]; )");
    static const std::regex row(R"(data\.Blocks\[\d+\] = new BlockData\[(-?\d+)\]\[\]; )");
    static const std::regex column(R"(data\.Blocks\[\d+\]\[\d+\] = new BlockData\[(-?\d+)\]; )");
    static const std::regex air(R"(data\.Blocks\[(\d+)\]\[(\d+)\]\[(\d+)\] = BlockDatas\.AirBlock; )");
    static const std::regex cell(
        R"(data\.Blocks\[(\d+)\]\[(\d+)\]\[(\d+)\] = new BlockData\(ItemId\.(\w+), (\d+), Direction\.(\w+), (\d+), (\d+), Direction\.(\w+), (\d+)\); )");
    gen::Data t;
    t.DoorDirection = Direction::None;
    // The patterns for cells allow digits only, so a lower bound is not needed. Before the three
    // sizes are known there are no cells, and a cell line is refused.
    auto inside = [&](int i, int j, int k) {
        return i < t.sizeX && j < t.sizeY && k < t.sizeZ && !t.Blocks.empty();
    };
    for (const std::string& line : Lines(text)) {
        if (std::regex_match(line, m, size)) {
            t.sizeX = std::stoi(m[1]);
        } else if (std::regex_match(line, m, row)) {
            t.sizeY = std::stoi(m[1]);
        } else if (std::regex_match(line, m, column)) {
            t.sizeZ = std::stoi(m[1]);
            // The sizes come from outside to inside, so the number of cells is known at the first
            // innermost header. Later headers of the same box give the same number, 5 * 4 * 3 = 60
            // for the hut below, and leave the cells already read in place.
            t.Blocks.resize(static_cast<size_t>(t.sizeX * t.sizeY * t.sizeZ));
        } else if (std::regex_match(line, m, air)) {
            if (!inside(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]))) return std::nullopt;
            t.At(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])) = BlockDatas::AirBlock;
        } else if (std::regex_match(line, m, cell)) {
            if (!inside(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]))) return std::nullopt;
            ItemId id{};
            Direction face{}, overlay{};
            // A name that is no known item or direction makes the whole export unreadable, so no
            // cell is filled with a guess.
            if (!ParseName(m[4].str(), id) || !ParseName(m[6].str(), face) || !ParseName(m[9].str(), overlay))
                return std::nullopt;
            t.At(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])) = BlockData(
                id, static_cast<uint8_t>(std::stoi(m[5])), face, static_cast<uint8_t>(std::stoi(m[7])),
                static_cast<uint8_t>(std::stoi(m[8])), overlay, static_cast<uint8_t>(std::stoi(m[10])));
        }
    }
    return t;
}

// The exporter is given pointers to the world, the village generator and the noise. The stage that
// owns it is declared after them and so is destroyed before them.
struct Panel {
    test::TempFolder out{"exports"};
    test::WorldFixture fixture{Ground, 2};
    std::unique_ptr<gen::WorldGeneration> generation = gen::testing::MakeWorld(5);
    gen::VillageGenerator villages{gen::testing::BuiltInAssets()};
    engine::Stage stage;
    ExporterBlockData* exporter = nullptr;

    // Unless a test asks otherwise, files already in the output folder are kept.
    explicit Panel(bool overwrite = false) {
        exporter =
            &stage.CreateObject("Exporter")
                 .AddComponent<ExporterBlockData>(
                     ExporterBlockData::Services{&fixture.world, &villages, &generation->Noise(), nullptr},
                     gen::testing::BuiltInAssets(), out.Path(), overwrite);
    }
};

TEST(StructureExporter, WritesTheBoxAsTemplateTextBeginningUnderTheTypedHeight) {
    Panel p;
    p.fixture.Write(4, 60, 6, BlockData(ItemId::Stone, 0));  // under the typed height, which starts the box
    p.fixture.Write(4, 60, 5, BlockDatas::AirBlock);
    // The typed height 61 makes the box begin at 60. With offsets 1, 1 and 2 it covers (4, 60, 5)
    // and (4, 60, 6), the air and the stone written above.
    p.exporter->_startPos = {"4", "61", "5"};
    p.exporter->_offsetPos = {"1", "1", "2"};
    p.exporter->TryExportData();
    EXPECT_FALSE(p.exporter->InProcess());
    const std::string text = ReadFile(p.exporter->OutputPath());
    EXPECT_EQ(text,
              "Data data;\ndata = new Data { DoorDirection = Direction.None };\n"
              "data.Blocks = new BlockData[1][][]; \n"
              "data.Blocks[0] = new BlockData[1][]; \n"
              "data.Blocks[0][0] = new BlockData[2]; \n"
              "data.Blocks[0][0][0] = BlockDatas.AirBlock; \n"
              "data.Blocks[0][0][1] = new BlockData(ItemId.Stone, 0, Direction.South, 15, 15, "
              "Direction.None, 0); \n"
              "\n\n\n");

    // Sizes of zero and below write their header line and nothing of that dimension; the void is not air.
    const World& world = p.fixture.world;
    // ExportText takes the two corners as given, without the step down, and the far corner is not
    // included. A width of 0 leaves three lines: the two opening ones and the outer header.
    EXPECT_EQ(Lines(ExporterBlockData::ExportText(world, {0, 10, 0}, {0, 12, 3})).size(), 3u);
    EXPECT_EQ(Lines(ExporterBlockData::ExportText(world, {0, 10, 0}, {-2, 12, 3}))[2],
              "data.Blocks = new BlockData[-2][][]; ");
    const Strings beyond = Lines(ExporterBlockData::ExportText(world, {100, 10, 0}, {101, 11, 1}));
    EXPECT_EQ(
        beyond[5],
        "data.Blocks[0][0][0] = new BlockData(ItemId.Void, 0, Direction.South, 15, 15, Direction.None, 0); ");
    BlockData ghost(ItemId::Stone, 0);
    // A blueprint cell is not part of the real structure, so the export writes air in its place.
    ghost.SetIsBlueprint(true);
    p.fixture.Write(1, 20, 1, ghost);
    EXPECT_EQ(Lines(ExporterBlockData::ExportText(world, {1, 20, 1}, {2, 21, 2}))[5],
              "data.Blocks[0][0][0] = BlockDatas.AirBlock; ");
}

// A text that is not a number leaves the panel both cancelled and in process, with nothing
// written, until Refresh is called. Refresh clears that state but keeps the typed text, so it can
// be corrected.
TEST(StructureExporter, BadTextsAskForARefreshAndTheStartFollowsThePlayer) {
    Panel p;
    p.exporter->_offsetPos = {"2", "x", "1"};
    p.exporter->TryExportData();
    EXPECT_TRUE(p.exporter->Cancel());
    EXPECT_TRUE(p.exporter->InProcess());
    EXPECT_FALSE(std::filesystem::exists(p.exporter->OutputPath()));
    p.exporter->Refresh();
    EXPECT_FALSE(p.exporter->Cancel() || p.exporter->InProcess());
    EXPECT_EQ(p.exporter->_offsetPos.Y, "x");

    test::LevelLog log;
    p.exporter->SetIndexText("3");
    // A bad index is logged and the last good one stays in force.
    p.exporter->SetIndexText("three");
    EXPECT_EQ(p.exporter->Index(), 3);
    EXPECT_EQ(log.Errors().size(), 1u);

    p.exporter->OnPlayerWorldPosChange({-12, 70, 3});
    EXPECT_EQ(p.exporter->_startPos.X, "-12");
    // While linked, the start takes over the player's position; once unlinked, typed or earlier
    // values stay.
    p.exporter->LinkToPlayerPos = false;
    p.exporter->OnPlayerWorldPosChange({5, 5, 5});
    EXPECT_EQ(p.exporter->_startPos.X, "-12");

    // An export file the panel did not write is kept.
    std::ofstream(p.exporter->OutputPath()) << "someone's notes";
    p.exporter->_startPos = {"0", "61", "0"};
    p.exporter->_offsetPos = {"1", "1", "1"};
    p.exporter->TryExportData();
    EXPECT_EQ(ReadFile(p.exporter->OutputPath()), "someone's notes");
    EXPECT_FALSE(p.exporter->InProcess());
}

// Shows one success and two kinds of failure. The failures are logged as warnings, so the last
// info line is still the one from the well although the house and field were tried after it.
TEST(StructureExporter, BuildsTemplatesAndReportsWhatCannotBeBuilt) {
    Panel p;
    test::LevelLog log;
    // The start only selects the column: 20 lies in the one from 16 to 31, and the well is centred
    // there at 16 + 8 = 24.
    p.exporter->_startPos = {"20", "61", "20"};
    p.exporter->_offsetPos = {"0", "0", "0"};
    p.exporter->TryBuildWell();
    p.exporter->SetIndexText("9");
    p.exporter->TryBuildHouse();
    p.exporter->SetIndexText("0");
    // No column is loaded at x 200, so the field fails because of the place and not because of its
    // template.
    p.exporter->_startPos = {"200", "61", "20"};
    p.exporter->TryBuildField();
    EXPECT_EQ(log.Infos().back(), "BUILDING WELL RESULT IS: SuccessfulyBuilded");
    Strings results;
    for (const std::string& line : log.Texts(engine::LogLevel::Warning))
        if (line.rfind("BUILDING", 0) == 0) results.push_back(line);
    EXPECT_EQ(results, (Strings{"BUILDING HOUSE RESULT IS: GivenDataIsNull",
                                "BUILDING FIELD RESULT IS: GivenChunkIsNull"}));
    EXPECT_FALSE(p.exporter->InProcess());
    // The well stands in the middle of its column, its water in the centre.
    EXPECT_EQ(p.fixture.world.GetBlock({16 + 8, 61, 16 + 8}).GetItemId(), ItemId::Flowing_Water);
}

// The round trip: a structure built in the world, exported, read back and built by the village
// generator elsewhere stands there cell for cell; written as a house file and imported, it becomes the
// village's house.
TEST(StructureExporter, AnExportedStructureIsBuiltUnchangedByTheVillageGenerator) {
    Panel p;
    // The four kinds differ in variant, face, overlay, both sizes and the last number, so a
    // property left out of the text or read from the wrong place changes some cell.
    const BlockData planks(ItemId::Wooden_Planks, 0);
    const BlockData stairs(ItemId::Oak_Wood_Stairs, 0, Direction::East, 15, 15, Direction::None, 0);
    const BlockData torch(ItemId::Torch, 1, Direction::South, 15, 1, Direction::West, 0);
    const BlockData slab(ItemId::Stone_Slab, 5, Direction::South, 7, 15, Direction::None, 3);
    // A 5 x 4 x 3 hut in the column at the origin, its floor on the ground.
    for (int x = 2; x < 7; ++x)
        for (int y = 61; y < 65; ++y)
            for (int z = 3; z < 6; ++z) {
                const bool wall = x == 2 || x == 6 || z == 3 || z == 5 || y == 64;
                p.fixture.Write(x, y, z, wall ? planks : BlockDatas::AirBlock);
            }
    p.fixture.Write(4, 61, 4, stairs);
    p.fixture.Write(3, 62, 4, torch);
    p.fixture.Write(5, 61, 4, slab);
    p.exporter->_startPos = {"2", "62", "3"};  // the box starts one below: the hut's floor layer
    p.exporter->_offsetPos = {"5", "4", "3"};
    p.exporter->TryExportData();
    const auto read = ReadExport(ReadFile(p.exporter->OutputPath()));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->sizeX * read->sizeY * read->sizeZ, 60);

    Chunk& target = p.fixture.At(16, 16);
    WorldEditChunk edit(p.fixture.world, target);
    // Half sizes are rounded down: 5 / 2 = 2 and 3 / 2 = 1, so the first cell goes to 8 - 2 = 6
    // and 8 - 1 = 7 within the column. The base height 70 is well above the ground, clear of the
    // original hut.
    ASSERT_EQ(gen::BuilderTool().ProccessBuilingBlocks(*read, edit, 70),
              gen::BuildResult::SuccessfulyBuilded);
    // The builder writes into the edit, so the world is compared only after this.
    edit.Commit();
    // Built centred on the column's middle: cell [i][j][k] at (8 + i - 2, 70 + j, 8 + k - 1).
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(p.fixture.world.GetBlock({16 + 6 + i, 70 + j, 16 + 7 + k}).ToWord(),
                          p.fixture.world.GetBlock({2 + i, 61 + j, 3 + k}).ToWord())
                    << i << " " << j << " " << k;

    // Written as a house file and imported, it is the village's house from then on.
    ASSERT_TRUE(gen::HouseGenerator::Load(gen::HouseGenerator::Write(*read)));
    ASSERT_TRUE(
        WriteFileAtomically(p.out.Path() / "HouseGenerator_0.data", gen::HouseGenerator::Write(*read)));
    ASSERT_TRUE(p.exporter->LoadHouses());
    // An import replaces the built-in houses and does not add to them, so one file leaves one
    // house.
    ASSERT_EQ(p.villages.Houses().Count(), 1u);
    EXPECT_EQ(p.villages.Houses().GetData(0, {})->Blocks.size(), read->Blocks.size());
    for (size_t c = 0; c < read->Blocks.size(); ++c)
        EXPECT_EQ(p.villages.Houses().GetData(0, {})->Blocks[c].ToWord(), read->Blocks[c].ToWord());
}

TEST(VillageHouses, ExportAndImportKeepEveryHouseAndRefuseADamagedSet) {
    Panel p;
    const size_t before = p.villages.Houses().Count();
    ASSERT_TRUE(p.exporter->SaveHouses());
    EXPECT_TRUE(std::filesystem::exists(p.out.Path() / "HouseGenerator_5.data"));
    test::LevelLog log;
    // The refusal is logged once for each house, which is why the number of errors equals the
    // number of houses.
    EXPECT_FALSE(p.exporter->SaveHouses());  // the files are there now: kept
    EXPECT_EQ(log.Errors().size(), before);

    gen::VillageGenerator other(gen::testing::BuiltInAssets());
    ASSERT_TRUE(other.Houses().Load(p.out.Path()));
    ASSERT_EQ(other.Houses().Count(), before);
    for (int i = 0; i < static_cast<int>(before); ++i) {
        const auto a = p.villages.Houses().GetData(i, {}), b = other.Houses().GetData(i, {});
        EXPECT_EQ(a->DoorDirection, b->DoorDirection);
        // This has to hold before the loop, which uses one index for both lists.
        ASSERT_EQ(a->Blocks.size(), b->Blocks.size());
        for (size_t c = 0; c < a->Blocks.size(); ++c) EXPECT_EQ(a->Blocks[c].ToWord(), b->Blocks[c].ToWord());
    }
    // The damaged file follows directly on the last good one, so loading reaches it after reading
    // valid houses. The set is taken over as a whole or not at all: the count stays as it was and
    // one error is logged.
    std::ofstream(p.out.Path() / "HouseGenerator_6.data") << "short";
    log.Clear();
    EXPECT_FALSE(other.Houses().Load(p.out.Path()));
    EXPECT_EQ(other.Houses().Count(), before);
    EXPECT_EQ(log.Errors().size(), 1u);
}

// The village spreads from the column of the start over two columns each way, and every part needs
// its own column to be loaded.
TEST(VillageGenerator, ATestVillageIsBuiltWhereItsColumnsAreLoaded) {
    Panel p;
    test::LevelLog log;
    p.exporter->_startPos = {"0", "61", "0"};
    p.exporter->SetIndexText("0");  // two by two: house, field, gates, well
    p.exporter->TryBuildVillage();
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(p.fixture.world.GetBlock({16 + 8, 61, 16 + 8}).GetItemId(), ItemId::Flowing_Water);
    // The ground is levelled to the village height and a fence stands along the outer edge.
    EXPECT_EQ(p.fixture.world.GetBlock({0, 62, 8}).GetItemId(), ItemId::Oak_Fence);
    EXPECT_FALSE(p.exporter->InProcess());

    log.Clear();
    p.exporter->_startPos = {"32", "61", "32"};  // only the first element's column is loaded
    p.exporter->TryBuildVillage();
    // Four parts less the one whose column is loaded leaves three, and the expected list is that
    // same message three times.
    EXPECT_EQ(log.Errors(), (Strings(3, "Chunk doesn't exist to build village part")));
}

}  // namespace
}  // namespace vm::devtools
