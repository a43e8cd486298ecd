/*
 * Checks the text sources of blueprints and what is made from them. One test goes through the
 * built-in sources on disk and compares each with its committed bytes, list entry and picture. The
 * others parse small sources written in the test and look at the resulting cells, the records kept
 * for signs, and the messages for mistakes. Parsing returns nothing on a mistake and puts the
 * reason into the error text, so the tests look at the result before using the blueprint.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/io/FileRead.h"
#include "devtools/BlueprintSource.h"
#include "engine/render/Image.h"
#include "gameplay/tileentities/TileEntityManager.h"

namespace vm::test {
namespace {

// The path leads into the source tree, so the committed files themselves are compared and not
// copies placed beside the program.
const std::filesystem::path kBuiltIn = std::filesystem::path(VELLMARK_SOURCE_DIR) / "assets" / "blueprints";

// Cells are stored by y, then x, then z. In a box of 4 by 2 by 3 the cell (3, 1, 2) is at (1 * 4 +
// 3) * 3 + 2 = 23, the last of 24. The position is not checked, so callers must stay inside the
// box.
BlockData At(const Blueprint& b, int x, int y, int z) {
    return b.Items()[static_cast<std::size_t>((y * b.Size().x + x) * b.Size().z + z)];
}

// The files the game reads are made from the sources by hand (the pictures need a GL context), so this
// is what keeps the two from drifting apart.
TEST(BlueprintSourceTest, EveryBuiltInSourceMakesExactlyItsCommittedFileListEntryAndPicture) {
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(kBuiltIn / "src"))
        if (entry.path().extension() == ".txt") sources.push_back(entry.path());
    // A directory is listed in no particular order. Sorting is needed because the position of a
    // source gives both its expected id and the list entry it is compared with; two-digit numbers
    // keep name order equal to number order.
    std::sort(sources.begin(), sources.end());
    ASSERT_EQ(sources.size(), 12u);

    const auto listText = ReadFileBytes(kBuiltIn / "blueprints.json", 1u << 20);
    ASSERT_TRUE(listText);
    // The array is copied out, because the parsed document is a temporary that ends with this
    // statement.
    const auto list = nlohmann::json::parse(listText->begin(), listText->end())["blueprints"];
    ASSERT_EQ(list.size(), sources.size());

    std::set<std::string> names;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i].filename().string());
        std::string error;
        const auto source = BlueprintSource::Read(sources[i], error);
        ASSERT_TRUE(source) << error;
        const Blueprint& b = source->blueprint;
        char id[32];
        // Positions count from 0 and ids from 1, so the first source must be Building_01.
        std::snprintf(id, sizeof id, "Building_%02zu", i + 1);
        EXPECT_EQ(b.Uid(), id);
        EXPECT_EQ(sources[i].stem().string(), id);
        EXPECT_TRUE(names.insert(b.Name()).second) << "two blueprints are called " << b.Name();

        const auto committed = ReadFileBytes(kBuiltIn / (b.Uid() + ".bytes"), Blueprint::kMaxFileBytes);
        ASSERT_TRUE(committed);
        // The comparison is byte for byte, so a change in the way blueprints are saved shows up
        // here just as a changed source does.
        EXPECT_EQ(*committed, b.Save()) << "run vellmark-blueprints after changing the source";
        std::string why;
        // Reading the bytes back shows that the loader accepts them as well, which equal bytes
        // alone would not.
        const auto read = Blueprint::FromBytes(*committed, &why);
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(read->Size(), b.Size());
        EXPECT_GT(read->GetSolidBlocksCount(), 20);

        EXPECT_EQ(list[i]["id"], b.Uid());
        EXPECT_EQ(list[i]["name"], b.Name());
        EXPECT_EQ(list[i]["price"], b.Price());
        EXPECT_EQ(list[i]["data"], b.Uid() + ".bytes");
        const auto picture = engine::LoadImageFile((kBuiltIn / list[i]["icon"].get<std::string>()).string());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 512);
        EXPECT_EQ(picture->height, 512);
    }
}

TEST(BlueprintSourceTest, LayersStackUpwardsRowsRunFromNorthAndFencesAndPanesJoinWhatIsBesideThem) {
    // In the lower layer, fences and panes stand beside planks, air and one another, so that
    // joining and not joining both occur. The door in the upper layer shows how the face and
    // overlay words of a legend line are read.
    const std::string text = R"(# two layers
id Test_1
name Pen
price 25
legend
. Air
p Wooden_Planks 2
f Oak_Fence
g Glass_Pane
d Wooden_door 0 South North 15 6 0
layer
pff.
f..g
pfgg
layer
d...
....
....
)";
    std::string error;
    const auto source = BlueprintSource::Parse(text, error);
    ASSERT_TRUE(source) << error;
    const Blueprint& b = source->blueprint;
    EXPECT_EQ(b.Uid(), "Test_1");
    EXPECT_EQ(b.Name(), "Pen");
    EXPECT_EQ(b.Price(), 25);
    // The width of a row gives x, the number of layers y and the number of rows z: four letters,
    // two layers, three rows.
    EXPECT_EQ(b.Size(), (Vector3i{4, 2, 3}));
    // The top row is the north side (largest z); the first column the west side.
    EXPECT_EQ(At(b, 0, 0, 2).ToWord(), BlockData(ItemId::Wooden_Planks, 2).ToWord());
    EXPECT_EQ(At(b, 0, 1, 2).GetItemId(), ItemId::Wooden_door);
    EXPECT_EQ(At(b, 0, 1, 2).FaceDirection(), Direction::South);
    EXPECT_EQ(At(b, 0, 1, 2).OverlayDirection(), Direction::North);
    EXPECT_EQ(At(b, 3, 0, 2).GetItemId(), ItemId::Air);
    EXPECT_FALSE(b.AdditionalData()) << "no sign, no records";

    // West 1, north 2, east 4, south 8; fences join fences and whole blocks, panes panes and whole blocks.
    struct Case {
        int x, z;
        std::uint8_t sides;
    };
    // The fence at (1, 2) has planks to the west and a fence to the east: 1 + 4 = 5. The fence at
    // (1, 0) joins the planks to its west but not the pane to its east, so it has 1. The pane at
    // (3, 0) has panes to the west and north: 1 + 2 = 3.
    for (const Case& c : {Case{1, 2, 1 | 4}, Case{2, 2, 1}, Case{0, 1, 2 | 8}, Case{1, 0, 1}, Case{2, 0, 4},
                          Case{3, 0, 1 | 2}, Case{3, 1, 8}}) {
        EXPECT_EQ(At(b, c.x, 0, c.z).AdditionalData(), c.sides) << c.x << " " << c.z;
    }
}

TEST(BlueprintSourceTest, EachSignGetsARecordOfItsTextInCellOrder) {
    // The text for the wall sign is given first, but the standing sign comes first in the row.
    // This tells the order of cells from the order of text lines.
    const std::string text =
        "id A\nname A\nprice 0\ntext o Open\ntext c Closed\nlegend\n. Air\no Wall_Sign 0 South North 15 15 "
        "8\n"
        "c Standing_Sign\nlayer\nc.o\n";
    std::string error;
    const auto source = BlueprintSource::Parse(text, error);
    ASSERT_TRUE(source) << error;
    const auto& block = source->blueprint.AdditionalData();
    ASSERT_TRUE(block);
    // Two records, each behind its length: the standing sign at x 0 first, then the wall sign at x 2.
    const auto closed = TileEntityManager::SignRecord(ItemId::Standing_Sign, {0, 0, 0}, "Closed");
    const auto open = TileEntityManager::SignRecord(ItemId::Wall_Sign, {2, 0, 0}, "Open");
    // The 8 stands for two lengths of four bytes. Comparing just the first byte of a length works
    // while a record is shorter than 256 bytes, with the lowest byte stored first.
    ASSERT_EQ(block->size(), 8 + closed.size() + open.size());
    EXPECT_EQ((*block)[0], closed.size());
    EXPECT_TRUE(std::equal(closed.begin(), closed.end(), block->begin() + 4));
    EXPECT_EQ((*block)[4 + closed.size()], open.size());
    EXPECT_TRUE(std::equal(open.begin(), open.end(), block->begin() + 8 + closed.size()));
}

TEST(BlueprintSourceTest, AMistakeNamesItsLine) {
    const std::string head = "id A\nname A\nprice 0\nlegend\n. Air\ns Stone\n";
    struct Case {
        std::string text;
        std::string error;
    };
    for (const Case& c : {
             Case{head + "layer\ns.\ns\n", "line 9: row 1 of layer 0 is not 2 long"},
             Case{head + "layer\ns.\nsx\n", "line 9: 'x' is not in the legend"},
             Case{head + "layer\nss\nlayer\nss\nss\n", "line 9: layer 1 has 2 rows, not 1"},
             Case{"id A\nname A\nprice 0\nlegend\nq Marble\n", "line 5: 'Marble' is no block"},
             Case{"id A\nname A\nprice 0\nlegend\nq Stone 0 Sideways\n",
                  "line 5: a legend line is: letter kind variant face overlay height width data"},
             Case{"id A\nname A\nprice lots\n", "line 3: a price is a number of coins"},
             Case{"id A\nname A\nlegend\n. Air\nlayer\n.\n", "the source names no price"},
             Case{"id A\nname A\nprice 0\nlegend\n. Air\n. Stone\n", "line 6: '.' is in the legend twice"},
             Case{head + "m Wall_Sign\nlayer\nsm\n", "the sign 'm' has no text line"},
             Case{head + "m Monster_Spawner\nlayer\nsm\n",
                  "spawners and item frames are not offered in a built-in blueprint"},
         }) {
        std::string error;
        EXPECT_FALSE(BlueprintSource::Parse(c.text, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace vm::test
