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

int SpreadIndex(std::uint16_t id, std::uint8_t decor) {
    return ((decor & 63) << 10) | (id & 1023);
}
int CollidingIndex(std::uint16_t id, std::uint8_t decor) {
    // Stone of variant 1 lands on Stone of variant 0.
    return id == 1 && decor == 1 ? SpreadIndex(1, 0) : SpreadIndex(id, decor);
}

TEST(TileMapTest, RowsShowTheSameTilesAsTheManagedTable) {
    TileMap map(&SpreadIndex);
    EXPECT_EQ(map.ConflictCount(), 0);
    for (const TileMap::Pair& pair : TileMap::RegisteredPairs()) {
        const int row = map.remap_table()[SpreadIndex(static_cast<std::uint16_t>(pair.id), pair.decorId)];
        EXPECT_EQ(row, pair.row);
        if (row >= TileMap::FirstPaintingRow()) continue;
        const auto look = static_cast<BlockLook>(row);
        if (look == BlockLook::FlowingWater || look == BlockLook::FlowingLava || look == BlockLook::Fire)
            continue;
        const std::uint8_t add =
            (pair.id == ItemId::Wooden_Trapdoor || pair.id == ItemId::Iron_Trapdoor) ? pair.decorId : 0;
        const TileFaces& faces = TileSet::GetTiles(pair.id, pair.decorId, add);
        for (int face = 0; face < 6; ++face) {
            EXPECT_EQ(map.tile_map_array_new_32()[row * 12 + face * 2], faces[face].X);
            EXPECT_EQ(map.tile_map_array_new_32()[row * 12 + face * 2 + 1], faces[face].Y);
        }
    }
    // An unregistered pair reads the default row.
    EXPECT_EQ(map.remap_table()[SpreadIndex(31, 3)], 0);
    // Every cake slice, also the last, shows the cake.
    EXPECT_EQ(map.remap_table()[SpreadIndex(92, 6)], static_cast<int>(BlockLook::CakeBlock));
    EXPECT_NE(map.remap_table()[SpreadIndex(115, 3)], 0);
    const int bedFoot = static_cast<int>(BlockLook::BedFoot);
    EXPECT_FLOAT_EQ(map.tile_coords()[bedFoot * 12 + 4], 0.96875f);
    const int water = static_cast<int>(BlockLook::FlowingWater);
    for (int e = 0; e < 12; ++e) EXPECT_EQ(map.tile_map_array_new_32()[water * 12 + e], 0);
}

TEST(TileMapTest, PaintingRowsAndConflicts) {
    TileMap map(&SpreadIndex);
    const int first = TileMap::FirstPaintingRow();
    EXPECT_EQ(TileMap::RowCount() - first, 89);
    EXPECT_EQ(map.tile_map_array_new_32()[first * 12], 0);
    EXPECT_EQ(map.tile_map_array_new_32()[first * 12 + 1], 30);
    EXPECT_EQ(map.tile_map_array_new_32()[first * 12 + 2], 30);
    const int picture11 = map.remap_table()[SpreadIndex(255, 11)];
    EXPECT_EQ(map.tile_map_array_new_32()[picture11 * 12], 6);
    EXPECT_EQ(map.tile_map_array_new_32()[picture11 * 12 + 1], 16);
    EXPECT_EQ(map.tile_map_array_new_32()[(picture11 + 1) * 12 + 1], 18);

    std::vector<std::string> errors;
    engine::SetLogSink([&errors](engine::LogLevel, std::string_view line) { errors.emplace_back(line); });
    TileMap clashing(&CollidingIndex);
    engine::SetLogSink(nullptr);
    EXPECT_EQ(clashing.ConflictCount(), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(
        errors[0].find(fmt::format("TileMap conflict detected: {}", TileMap::RegisteredPairs().size() - 1)),
        std::string::npos)
        << errors[0];
    EXPECT_EQ(clashing.remap_table()[SpreadIndex(1, 0)], static_cast<int>(BlockLook::GraniteStone));
}

TEST(TileMapTest, NativeIndexKeepsEveryRegisteredPairApart) {
    const TileMap& map = TileMap::Native();
    EXPECT_EQ(map.ConflictCount(), 0);
    for (const TileMap::Pair& pair : TileMap::RegisteredPairs()) {
        EXPECT_EQ(map.remap_table()[GetTileID(static_cast<std::uint16_t>(pair.id), pair.decorId)], pair.row);
    }
}

}  // namespace
}  // namespace vm
