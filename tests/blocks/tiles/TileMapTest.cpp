/*
 * Builds TileMap objects around different index functions and checks the tables they fill. An
 * index function turns an id and a variant into a slot; the slot holds a row number, and a row is
 * twelve numbers, an X and a Y for each of six faces. The first test covers the tables addressed
 * through TileIds, the next two the look tables and the painting rows at their end, and the last
 * the shared native map. Reads must use the same index function the map was built with, or they
 * land on another pair's slot.
 */
#include "blocks/tiles/BlockAtlas.h"
#include "blocks/tiles/TileMap.h"
#include "blocks/tiles/TileSet.h"
#include "engine/base/Log.h"
#include "native/TileIds.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vm {
namespace {

// Packs the low 10 bits of the id under the low 6 bits of the variant, giving slots 0 to 65535.
// Pairs stay apart while id is below 1024 and decor below 64: 255:11 becomes 11 * 1024 + 255 =
// 11519, while decor 64 would fold back onto decor 0.
int SpreadIndex(std::uint16_t id, std::uint8_t decor) {
    return ((decor & 63) << 10) | (id & 1023);
}
// Makes exactly one clash: 1:1 would get slot 1025 but is sent to slot 1.
int CollidingIndex(std::uint16_t id, std::uint8_t decor) {
    // Stone of variant 1 lands on Stone of variant 0.
    return id == 1 && decor == 1 ? SpreadIndex(1, 0) : SpreadIndex(id, decor);
}

TEST(TileMapTest, NamedTablesAnswerEachRegisteredPairItsLookAndRow) {
    using TileIds = TileMap::TileIds;
    std::vector<std::string> errors;
    engine::SetLogSink([&errors](engine::LogLevel, std::string_view line) { errors.emplace_back(line); });
    TileMap map(&SpreadIndex);
    // The sink holds a reference to the local errors, so it is removed before that vector can go
    // out of scope.
    engine::SetLogSink(nullptr);
    EXPECT_TRUE(errors.empty());
    int registered = 0;
    // Counts filled slots, not pairs, so two pairs sharing a slot would make the sum fall short.
    for (std::uint16_t entry : map.remap_table()) registered += entry != 0;
    EXPECT_EQ(registered, TileMap::kRegisteredCount);
    // 4200 is 350 rows of 12. These are asserts because the checks below index straight into both
    // arrays.
    ASSERT_EQ(map.tile_map_array().size(), 4200u);
    ASSERT_EQ(map.tile_coords().size(), 4200u);
    EXPECT_EQ(map.tile_map_array_new_32().size(), 4200u);
    const auto look = [&](int id, int decor) {
        return static_cast<TileIds>(map.remap_table()[SpreadIndex(std::uint16_t(id), std::uint8_t(decor))]);
    };
    struct Case {
        int id, decor;
        TileIds look;
    };
    // Several pairs may share one look, as 67:0, 139:0 and 44:11 do, and neighbouring variants may
    // differ, as 60:6 and 60:7 do.
    const Case cases[] = {
        {31, 3, TileIds::Default},
        {2, 0, TileIds::GrassBlock},
        {26, 1, TileIds::BedHead},
        {60, 6, TileIds::Farmland},
        {60, 7, TileIds::FullyHydratedFarmland},
        {64, 5, TileIds::WoodenDoorUpper},
        {158, 12, TileIds::AcaciaWoodSlab},
        {67, 0, TileIds::CobbleStone},
        {139, 0, TileIds::CobbleStone},
        {44, 11, TileIds::CobbleStone},
        {255, 11, TileIds::Painting_11_0},
        {115, 2, TileIds::NehterWart1},
        {92, 6, TileIds::Default},
        {998, 0, TileIds::Cloud},
    };
    for (const Case& c : cases) EXPECT_EQ(look(c.id, c.decor), c.look) << c.id << ":" << c.decor;

    // A registered look's row holds the tiles of the look it shows in the look set.
    const auto row = [](TileIds id) { return static_cast<int>(id) * 12; };
    // The look set numbers its rows separately from TileIds, so each side of the comparison
    // computes its own row offset.
    const int grassRow = map.LookRemap()[SpreadIndex(2, 0)];
    for (int e = 0; e < 12; ++e) {
        EXPECT_EQ(map.tile_map_array()[row(TileIds::GrassBlock) + e], map.LookTiles()[grassRow * 12 + e]);
        EXPECT_EQ(map.tile_map_array()[row(TileIds::Default) + e], 0);
        EXPECT_EQ(map.tile_map_array()[row(TileIds::FlowingWater) + e], 0);
        EXPECT_EQ(map.tile_map_array()[row(TileIds::Fire) + e], 0);
    }
    // The bed's hidden faces are the empty tile.
    for (int e : {928, 929, 936, 937}) {
        // 928 is row 77, entry 4 (face 2), and 936 is row 78, entry 0 (face 0). Tile 31 of 32
        // gives the coordinate 31 / 32 = 0.96875.
        EXPECT_FLOAT_EQ(map.tile_coords()[e], 0.96875f) << e;
        EXPECT_EQ(map.tile_map_array_new_32()[e], 31) << e;
    }
    // Painting 11's pieces: each its own picture tile on the South face, the back tile elsewhere.
    const int southY[] = {16, 18, 16, 18, 16, 18, 16, 18};
    for (int k = 0; k < 8; ++k) {
        const int r = row(TileIds::Painting_11_0) + k * 12;
        // Integer division pairs the pieces, so X runs 6, 6, 4, 4, 2, 2, 0, 0 while Y alternates
        // between 16 and 18.
        EXPECT_EQ(map.tile_map_array()[r], 6 - 2 * (k / 2)) << k;
        EXPECT_EQ(map.tile_map_array()[r + 1], southY[k]) << k;
        EXPECT_EQ(map.tile_map_array()[r + 2], 30) << k;
        EXPECT_EQ(map.tile_map_array()[r + 3], 30) << k;
    }
}

TEST(TileMapTest, RowsShowTheSameTilesAsTheManagedTable) {
    TileMap map(&SpreadIndex);
    EXPECT_EQ(map.ConflictCount(), 0);
    for (const TileMap::Pair& pair : TileMap::RegisteredPairs()) {
        const int row = map.LookRemap()[SpreadIndex(static_cast<std::uint16_t>(pair.id), pair.decorId)];
        EXPECT_EQ(row, pair.row);
        // Painting rows are left to the next test.
        if (row >= TileMap::FirstPaintingRow()) continue;
        const auto look = static_cast<BlockLook>(row);
        // These looks are excluded from the comparison with TileSet; the water row is checked for
        // zeros at the end.
        if (look == BlockLook::FlowingWater || look == BlockLook::FlowingLava || look == BlockLook::Fire)
            continue;
        // A trapdoor's look depends on the third argument of GetTiles, so the registered variant
        // is passed there too.
        const std::uint8_t add =
            (pair.id == ItemId::Wooden_Trapdoor || pair.id == ItemId::Iron_Trapdoor) ? pair.decorId : 0;
        const TileFaces& faces = TileSet::GetTiles(pair.id, pair.decorId, add);
        for (int face = 0; face < 6; ++face) {
            EXPECT_EQ(map.LookTiles()[row * 12 + face * 2], faces[face].X);
            EXPECT_EQ(map.LookTiles()[row * 12 + face * 2 + 1], faces[face].Y);
        }
    }
    // An unregistered pair reads the default row.
    EXPECT_EQ(map.LookRemap()[SpreadIndex(31, 3)], 0);
    // Every cake slice, also the last, shows the cake.
    EXPECT_EQ(map.LookRemap()[SpreadIndex(92, 6)], static_cast<int>(BlockLook::CakeBlock));
    EXPECT_NE(map.LookRemap()[SpreadIndex(115, 3)], 0);
    const int bedFoot = static_cast<int>(BlockLook::BedFoot);
    // Entry 4 is the X of face 2, the bed foot's hidden face.
    EXPECT_FLOAT_EQ(map.LookCoords()[bedFoot * 12 + 4], 0.96875f);
    const int water = static_cast<int>(BlockLook::FlowingWater);
    for (int e = 0; e < 12; ++e) EXPECT_EQ(map.LookTiles()[water * 12 + e], 0);
}

TEST(TileMapTest, PaintingRowsAndConflicts) {
    TileMap map(&SpreadIndex);
    const int first = TileMap::FirstPaintingRow();
    // One row for each painting piece; TileSetTest reaches the same 89 by summing the pieces.
    EXPECT_EQ(TileMap::RowCount() - first, 89);
    EXPECT_EQ(map.LookTiles()[first * 12], 0);
    EXPECT_EQ(map.LookTiles()[first * 12 + 1], 30);
    EXPECT_EQ(map.LookTiles()[first * 12 + 2], 30);
    const int picture11 = map.LookRemap()[SpreadIndex(255, 11)];
    EXPECT_EQ(map.LookTiles()[picture11 * 12], 6);
    EXPECT_EQ(map.LookTiles()[picture11 * 12 + 1], 16);
    // Pieces of a picture take consecutive rows, so the next row is piece 1 of picture 11.
    EXPECT_EQ(map.LookTiles()[(picture11 + 1) * 12 + 1], 18);

    std::vector<std::string> errors;
    engine::SetLogSink([&errors](engine::LogLevel, std::string_view line) { errors.emplace_back(line); });
    TileMap clashing(&CollidingIndex);
    engine::SetLogSink(nullptr);
    EXPECT_EQ(clashing.ConflictCount(), 1);
    ASSERT_EQ(errors.size(), 1u);
    // The logged number is one below the registered count, since two pairs now share a slot.
    EXPECT_NE(errors[0].find(fmt::format("TileMap conflict detected: {}", TileMap::kRegisteredCount - 1)),
              std::string::npos)
        << errors[0];
    // The shared slot still holds a real look after the clash, not the default row 0.
    EXPECT_EQ(clashing.LookRemap()[SpreadIndex(1, 0)], static_cast<int>(BlockLook::GraniteStone));
}

TEST(TileMapTest, NativeIndexKeepsEveryRegisteredPairApart) {
    const TileMap& map = TileMap::Native();
    EXPECT_EQ(map.ConflictCount(), 0);
    for (const TileMap::Pair& pair : TileMap::RegisteredPairs()) {
        // The slot comes from GetTileID here, so a pair overwritten by another would read back the
        // wrong row.
        EXPECT_EQ(map.LookRemap()[GetTileID(static_cast<std::uint16_t>(pair.id), pair.decorId)], pair.row);
    }
}

}  // namespace
}  // namespace vm
