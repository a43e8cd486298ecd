/*
 * Checks the path from an id and its variant to a look, and from the look to six atlas tiles. The
 * first tests query TileSet directly, the next two compare the atlas manifest, the look list and
 * the block set with each other, and the rest cover cells whose faces depend on a facing or on a
 * painting piece. Out-of-range input is tested throughout: it must end in Default or an empty Tile
 * rather than fail.
 */
#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "blocks/BlockSet.h"
#include "blocks/tiles/BlockAtlas.h"
#include "blocks/tiles/PaintingTileSet.h"
#include "blocks/tiles/TileSet.h"
#include "core/config/Constants.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace vm {
namespace {

// Takes plain ints so that cases can pass ids outside the block range, such as -1 or 256.
BlockLook LookOf(int id, int decor, std::uint8_t add = 0) {
    return TileSet::GetLook(static_cast<ItemId>(id), decor, add);
}

TEST(TileSetTest, VariantsPickTheirLooks) {
    struct Case {
        int id;
        int decor;
        std::uint8_t add;
        BlockLook look;
    };
    using enum BlockLook;
    // Each row is id, variant, extra value and expected look. For trapdoors the extra value
    // decides: 96 with 4 and 167 with 255 are open, while 96:7 with 2 is closed. A chest ignores
    // it, as 54:1 with 200 shows. Variants past a block's range give Default in some blocks
    // (44:16, 104:9), while others still map them to a look (64:255, 85:9).
    const Case cases[] = {
        {2, 3, 0, Default},
        {1, 7, 0, Default},
        {26, 0, 0, BedFoot},
        {26, 255, 0, BedHead},
        {60, 7, 0, FullyHydratedFarmland},
        {60, 8, 0, Farmland},
        {64, 255, 0, WoodenDoorUpper},
        {71, 128, 0, IronDoorLower},
        {85, 0, 0, WoodenPlanks},
        {85, 9, 0, WoodenPlanks},
        {85, 3, 0, JungleWoodPlanks},
        {96, 7, 2, WoodenTrapDoor},
        {96, 0, 4, OpenWoodenTrapDoor},
        {167, 0, 255, OpenIronTrapDoor},
        {167, 3, 0, IronTrapDoor},
        {54, 1, 200, ChestLeft},
        {44, 10, 0, StoneSlab},
        {44, 11, 0, Cobblestone},
        {44, 16, 0, Default},
        {158, 14, 0, Default},
        {158, 13, 0, DarkOakWoodSlab},
        {31, 3, 0, Default},
        {31, 4, 0, TallWarmGrass},
        {104, 7, 0, MelonStem07},
        {105, 8, 0, MelonStem8},
        {104, 9, 0, Default},
        {141, 6, 0, Carrot456},
        {141, 8, 0, Default},
        {255, 4, 0, Painting},
        {323, 0, 0, Sign},
        {332, 0, 0, SnowBlock},
        {998, 0, 0, Cloud},
        {0, 0, 0, Default},
        {9, 0, 0, Default},
        {256, 0, 0, Default},
        {-1, 0, 0, Default},
        {115, 0, 0, NetherWart0},
        {115, 2, 0, NetherWart2},
        {115, 3, 0, NetherWart3},
        {92, 6, 0, CakeBlock},
        {20, 0, 0, Glass},
        {102, 5, 0, Glass},
    };
    for (const Case& c : cases) {
        // The unary plus prints the 8-bit value as a number instead of a character.
        EXPECT_EQ(LookOf(c.id, c.decor, c.add), c.look) << c.id << ":" << c.decor << ":" << +c.add;
    }
    // Compares addresses, not contents: both blocks must return a reference to the same stored
    // faces, whatever the pane's variant.
    EXPECT_EQ(&TileSet::GetTiles(ItemId::Glass, 0, 0), &TileSet::GetTiles(ItemId::Glass_Pane, 3, 0));
}

TEST(TileSetTest, FixedTilesOfTheAtlas) {
    const TileFaces& grass = TileSet::GetTiles(ItemId::Grass_Block, 0, 0);
    // Faces are indexed 0 to 5, and each Tile is a column and row in the atlas.
    EXPECT_EQ(grass[0], (Tile{28, 30}));
    EXPECT_EQ(grass[4], (Tile{7, 6}));
    EXPECT_EQ(grass[5], (Tile{9, 6}));
    EXPECT_EQ(TileSet::GetTiles(ItemId::Bed, 0, 0)[2], Constants::EmptyTile);
    EXPECT_EQ(TileSet::GetTiles(ItemId::Bed, 1, 0)[0], Constants::EmptyTile);
    EXPECT_EQ(TileSet::GetTiles(ItemId::Painting, 0, 0)[3], (Tile{7, 21}));
    EXPECT_EQ(TileSet::GetTiles(ItemId::Stone, 6, 0)[1], (Tile{18, 31}));
    EXPECT_EQ(TileSet::GetTiles(ItemId::Stained_Clay, 12, 0)[0], (Tile{14, 20}));
    EXPECT_EQ(TileSet::GetTiles(ItemId::Flower, 4, 0)[0], (Tile{26, 28}));
    EXPECT_EQ(TileSet::GetTiles(ItemId::Crops, 0, 0)[0], (Tile{31, 8}));
    EXPECT_EQ(TileSet::GetTiles(ItemId::Crops, 7, 0)[0], (Tile{6, 9}));
    // Two variants that must look the same, compared by value across all six faces.
    EXPECT_EQ(TileSet::GetTiles(ItemId::Leaves, 4, 0), TileSet::GetTiles(ItemId::Leaves, 5, 0));
    // Crack tiles are given by a single number, which AtlasPosition turns into a column and row.
    EXPECT_EQ(AtlasPosition(kFirstCrackTile), (Tile{18, 22}));
}

TEST(TileSetTest, AtlasManifestPlacesEveryTileOnceAndEveryLookOnIt) {
    std::set<std::pair<int, int>> positions;
    std::set<std::string> names;
    for (const AtlasTileInfo& info : kAtlasTileInfos) {
        EXPECT_LT(info.tile.X, kAtlasTiles);
        EXPECT_LT(info.tile.Y, kAtlasTiles);
        // The insert reports false for a position already taken, so two manifest entries on one
        // tile fail here by name. The next line does the same for names.
        EXPECT_TRUE(positions.insert({info.tile.X, info.tile.Y}).second) << info.name;
        EXPECT_TRUE(names.insert(std::string(info.name)).second) << info.name;
    }
    // The two opposite corners must be named: (0, 0) is what an empty Tile holds, and (31, 31)
    // lies at the last column and row.
    EXPECT_TRUE(positions.count({0, 0}));
    EXPECT_TRUE(positions.count({31, 31}));
    // Every block look that a cell can show lies on a named tile; no look but Default shows (0, 0).
    for (const BlockLookInfo& look : kBlockLookInfos) {
        // Each face is looked up among the manifest's positions, so a look pointing at an unnamed
        // tile fails. Only Default may use (0, 0), which makes a forgotten face visible.
        for (Tile tile : look.faces) {
            EXPECT_TRUE(positions.count({tile.X, tile.Y})) << look.name;
            if (look.name != "Default") {
                EXPECT_FALSE(tile == Tile{}) << look.name;
            }
        }
    }
}

// Variants may share a look, as 85:0 and 85:9 do; what is required is that none falls back to
// Default.
TEST(TileSetTest, EveryBlockVariantHasALookOfItsOwn) {
    for (int id = 1; id < 256; ++id) {
        const Block& block = BlockSet::GetBlock(static_cast<ItemId>(id));
        // Ids whose block goes by this name are not expected to have a look.
        if (block.Name() == "BlockVoid") continue;
        // MaxDecorId is inclusive, so a block whose maximum is 0 is still tried once.
        for (int decor = 0; decor <= block.MaxDecorId(); ++decor) {
            if (id == 31 && decor == 3) continue;  // no tall grass of variant 3 is ever placed
            // The tiles of painting pieces come from PaintingTileSet and are checked in the last
            // test.
            if (id == static_cast<int>(ItemId::Painting)) continue;
            EXPECT_NE(LookOf(id, decor), BlockLook::Default) << block.Name() << " variant " << decor;
        }
    }
}

TEST(TileSetTest, TexturePositionTurnsSidesWithTheFacing) {
    BlockData furnace(ItemId::Furnace, 0, Direction::East);
    for (Direction face : {Direction::South, Direction::East, Direction::North, Direction::West,
                           Direction::Up, Direction::Down}) {
        // Only the side equal to the facing shows the front tile; the other three sides, the top
        // and the bottom share one.
        const Tile expected = face == Direction::East ? Tile{19, 7} : Tile{5, 8};
        EXPECT_EQ(furnace.TexturePosition(face, Direction::East, 0), expected);
    }
    BlockData chest(ItemId::Chest, 0, Direction::North);
    // Facing North turns the chest's front, (2, 7), to the North side and leaves (1, 7) on the
    // South. Unturned, the front is on the South, as the check with Down shows.
    EXPECT_EQ(chest.TexturePosition(Direction::North, Direction::North, 0), (Tile{2, 7}));
    EXPECT_EQ(chest.TexturePosition(Direction::South, Direction::North, 0), (Tile{1, 7}));
    // A facing above West (bad bytes, or the predefined cake cell) is drawn unturned instead of failing.
    EXPECT_EQ(chest.TexturePosition(Direction::South, Direction::Down, 0), (Tile{2, 7}));
    const BlockData cake = BlockDatas::CakeBlock;
    EXPECT_EQ(cake.TexturePosition(Direction::East, cake.FaceDirection(), 0), (Tile{1, 29}));
    // A face outside the six directions gives the empty Tile instead of reading past the faces.
    EXPECT_EQ(cake.TexturePosition(static_cast<Direction>(-5), cake.FaceDirection(), 0), Tile{});
    BlockData trapdoor(ItemId::Wooden_Trapdoor, 0);
    EXPECT_EQ(trapdoor.TexturePosition(Direction::Up, Direction::South, 1), (Tile{27, 9}));
}

TEST(TileSetTest, PaintingPiecesAndBadPieces) {
    // Face 0 carries the picture piece, the other five the back tile (15, 15). TileMap stores
    // these coordinates doubled: piece 7 of picture 11 is (0, 9) here and (0, 18) there.
    EXPECT_EQ(PaintingTileSet::GetTile(ItemId::Painting, 0, 0)[0], (Tile{0, 15}));
    for (int face = 1; face < 6; ++face)
        EXPECT_EQ(PaintingTileSet::GetTile(ItemId::Painting, 0, 0)[face], (Tile{15, 15}));
    EXPECT_EQ(PaintingTileSet::GetTile(ItemId::Painting, 14, 15)[0], (Tile{4, 3}));
    EXPECT_EQ(PaintingTileSet::GetTile(ItemId::Painting, 12, 5)[0], (Tile{14, 11}));
    EXPECT_EQ(PaintingTileSet::GetTile(ItemId::Painting, 11, 7)[0], (Tile{0, 9}));
    EXPECT_EQ(PaintingTileSet::GetTile(ItemId::Painting, 8, 1)[0], (Tile{5, 7}));
    EXPECT_EQ(PaintingTileSet::GetTile(ItemId::Painting, 3, 0)[0], (Tile{1, 13}));
    // Three kinds of bad request give an empty Tile: a piece the picture does not have, a picture
    // number out of range, and an item that is not a painting.
    EXPECT_EQ(PaintingTileSet::GetTile(ItemId::Painting, 3, 2)[0], Tile{});
    EXPECT_EQ(PaintingTileSet::GetTile(ItemId::Painting, 16, 0)[0], Tile{});
    EXPECT_EQ(PaintingTileSet::GetTile(ItemId::Stone, 0, 0)[0], Tile{});
    int pieces = 0;
    for (int p = 0; p < PaintingTileSet::kPictureCount; ++p)
        pieces += static_cast<int>(PaintingTileSet::Pieces(p).size());
    // Must equal the number of painting rows in TileMap, which has one row for each piece.
    EXPECT_EQ(pieces, 89);

    BlockData painting(ItemId::Painting, 14, Direction::West, 5);
    // The side facing the viewer shows the piece named by the last argument, here piece 5 of
    // picture 14.
    EXPECT_EQ(painting.TexturePosition(Direction::West, Direction::West, 5),
              PaintingTileSet::GetTile(ItemId::Painting, 14, 5)[0]);
    // Any piece number will do on another side: 200 is out of range, yet the back tile is
    // returned.
    EXPECT_EQ(painting.TexturePosition(Direction::East, Direction::West, 200), (Tile{15, 15}));
}

}  // namespace
}  // namespace vm
