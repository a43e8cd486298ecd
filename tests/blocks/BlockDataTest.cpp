/*
 * Pins how a cell is packed into six bytes and how its accessors read them back. The constructors
 * are compared with literal bytes, then the setters are checked for leaving neighbouring bits
 * alone, and the derived answers (depth, rotated side, bound box, tile) for following from the
 * stored values. The last test feeds random words through the same questions, since a cell can
 * hold values that no constructor call would normally give it.
 */
#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"

#include <gtest/gtest.h>

#include "blocks/Block.h"
#include "blocks/tiles/Tile.h"

#include <array>
#include <cstring>
#include <random>

namespace vm {
namespace {

// Copies the raw storage instead of calling accessors, so a packing error cannot be hidden by a
// matching error in the getter.
std::array<std::uint8_t, 6> Bytes(const BlockData& cell) {
    std::array<std::uint8_t, 6> bytes{};
    std::memcpy(bytes.data(), &cell, 6);
    return bytes;
}

// Bytes 0 and 1 hold the id, low byte first, byte 2 the decor, byte 3 the height in its high four
// bits and the width in its low four, byte 4 the directions, byte 5 the additional data. In byte 4
// the face takes bits 0 to 2 and the overlay bits 3 to 5: vines facing South (0) with overlay
// North (2) give 2 << 3 = 0x10.
TEST(BlockDataTest, ConstructorsWriteTheSixBytesInStorageOrder) {
    using B = std::array<std::uint8_t, 6>;
    EXPECT_EQ(Bytes(BlockData(ItemId::Stone, 3)), (B{1, 0, 3, 0xFF, 0x38, 0}));
    EXPECT_EQ(Bytes(BlockData(ItemId::Torch, 0, Direction::East)), (B{50, 0, 0, 0xFF, 0x39, 0}));
    EXPECT_EQ(Bytes(BlockData(ItemId::Snow, 0, std::uint8_t{2})), (B{78, 0, 0, 0x2F, 0x38, 0}));
    EXPECT_EQ(Bytes(BlockData(ItemId::Vines, 0, 2, Direction::North)), (B{106, 0, 0, 0xF2, 0x10, 0}));
    EXPECT_EQ(Bytes(BlockData(ItemId::Oak_Fence, 1, std::uint8_t{15}, std::uint8_t{5})),
              (B{85, 0, 1, 0xFF, 0x38, 5}));
    EXPECT_EQ(Bytes(BlockDatas::CakeBlock), (B{92, 0, 0, 0x7E, 0x36, 0}));
    // Codes are not checked: an overlay above 7 spills into the falling bit only through the mask.
    EXPECT_EQ(Bytes(BlockData(ItemId::Stone, 0, Direction::South, 15, 15, static_cast<Direction>(15), 0))[4],
              0x78);
}

TEST(BlockDataTest, WordFormRoundTripsAnySixBytes) {
    const std::uint64_t words[] = {0, 0x0000FFFFFFFFFFFFull, 0x0000123456789ABCull, 0x0000800000000001ull};
    for (std::uint64_t word : words) {
        BlockData cell = BlockData::FromWord(word);
        EXPECT_EQ(cell.ToWord(), word);
    }
    BlockData stone(ItemId::Stone, 3);
    // The first stored byte is the lowest of the word: 01 00 03 FF 38 00 reads as 0x38FF030001.
    EXPECT_EQ(stone.ToWord(), 0x000038FF030001ull);
    EXPECT_TRUE(BlockData::FromWord(stone.ToWord()).EqualsBlockData(stone));
}

TEST(BlockDataTest, BlueprintGhostReadsAsAirButKeepsItsKind) {
    BlockData ghost(ItemId::Stone, 4);
    ghost.SetIsBlueprint(true);
    ghost.SetBlueprintId(9);
    EXPECT_EQ(ghost.GetItemId(), ItemId::Air);
    EXPECT_EQ(ghost.InnerItemId(), ItemId::Stone);
    EXPECT_TRUE(ghost.IsInvisibleBlueprint());
    EXPECT_EQ(ghost.BlueprintId(), 9);
    EXPECT_TRUE(ghost.EqualBlockWithDecor(BlockData(ItemId::Air, 4)));

    // Clear replaces kind and decor but keeps the blueprint flag and id.
    ghost.Clear(ItemId::Dirt, 1);
    EXPECT_TRUE(ghost.IsBlueprint());
    EXPECT_EQ(ghost.BlueprintId(), 9);
    EXPECT_EQ(ghost.InnerItemId(), ItemId::Dirt);

    BlockData otherGhost(ItemId::Gravel, 4);
    otherGhost.SetStateData(ghost.StateData());
    otherGhost.Clear(ItemId::Gravel, 1);
    // Dirt and Gravel differ only beneath the ghost; both read as air, so the cells compare equal.
    EXPECT_TRUE(otherGhost.EqualsBlockData(ghost));
}

TEST(BlockDataTest, DirectionAndFallingSettersKeepTheirNeighbours) {
    BlockData cell(ItemId::Sand, 0, Direction::West, 15, 15, Direction::Up, 0);
    // Bit 7 belongs to neither direction nor to the falling flag (0x40). It is set by hand before
    // two of the setters to show that each writes the byte back without it.
    cell.SetDirectionsFalling(static_cast<std::uint8_t>(cell.DirectionsFalling() | 0x80));
    cell.SetIsFalling(true);
    EXPECT_EQ(cell.DirectionsFalling(), 0x40 | (4 << 3) | 3);
    cell.SetDirectionsFalling(static_cast<std::uint8_t>(cell.DirectionsFalling() | 0x80));
    cell.SetFaceDirection(Direction::North);
    EXPECT_EQ(cell.DirectionsFalling(), 0x40 | (4 << 3) | 2);
    cell.SetOverlayDirection(Direction::Down);
    EXPECT_EQ(cell.OverlayDirection(), Direction::Down);
    EXPECT_EQ(cell.FaceDirection(), Direction::North);
    EXPECT_TRUE(cell.IsFalling());

    // Clear resets the face to South and the overlay to None, yet a falling cell goes on falling.
    cell.Clear(ItemId::Sand, 0);
    EXPECT_TRUE(cell.IsFalling());
    EXPECT_EQ(cell.FaceDirection(), Direction::South);
    EXPECT_EQ(cell.OverlayDirection(), Direction::None);
}

TEST(BlockDataTest, LiquidDepthFollowsEachLiquidsScale) {
    struct Case {
        ItemId id;
        std::uint8_t height;
        int depth;
    };
    // The liquid rows fit (15 - height) / step, rounded up, with a step of 2 for water and 4 for
    // lava. Lava at height 2 gives 13 / 4, so depth 4. Other kinds have depth 0.
    const Case cases[] = {
        {ItemId::Flowing_Water, 15, 0}, {ItemId::Flowing_Water, 13, 1}, {ItemId::Flowing_Water, 1, 7},
        {ItemId::Flowing_Water, 0, 8},  {ItemId::Flowing_Lava, 15, 0},  {ItemId::Flowing_Lava, 11, 1},
        {ItemId::Flowing_Lava, 3, 3},   {ItemId::Flowing_Lava, 2, 4},   {ItemId::Flowing_Lava, 0, 4},
        {ItemId::Stone, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockData(c.id, 0, c.height).Depth(), c.depth)
            << static_cast<int>(c.id) << " h" << +c.height;
    }
    BlockData water = BlockDatas::WaterBlock;
    water.SetDepth(3);
    EXPECT_EQ(water.GetHeight(), 9);
    EXPECT_EQ(water.GetWidth(), 15);
    // Depth 3 gave 15 - 2 * 3 = 9. Depth 8 has no height of its own on that scale and is stored as
    // 15, the height of depth 0.
    water.SetDepth(8);
    EXPECT_EQ(water.GetHeight(), 15);
    EXPECT_EQ(BlockData::GetLavaHeightFromDepth(3), 3);
}

TEST(BlockDataTest, RotatedSidesAndInverseDirections) {
    // Horizontal sides turn by subtracting the second direction's code from the first, modulo 4:
    // North (2) less East (1) is East (1). Up is not turned.
    EXPECT_EQ(BlockData::GetDirection(Direction::East, Direction::East), Direction::South);
    EXPECT_EQ(BlockData::GetDirection(Direction::North, Direction::East), Direction::East);
    EXPECT_EQ(BlockData::GetDirection(Direction::Up, Direction::West), Direction::Up);
    EXPECT_EQ(BlockData::GetInverseDirection(Direction::South), Direction::North);
    EXPECT_EQ(BlockData::GetInverseDirection(Direction::West), Direction::East);
    EXPECT_EQ(BlockData::GetInverseDirection(Direction::Up), Direction::Default);
    EXPECT_EQ(BlockData::GetInverseDirection(Direction::None), Direction::Default);
}

// Cells arrive from files and peers: every operation must answer for any six bytes.
TEST(BlockDataTest, AnySixBytesAnswerEveryCellQuestion) {
    // The fixed seed gives the same cells on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    int drawnTiles = 0;
    for (int i = 0; i < 200000; ++i) {
        const BlockData cell = BlockData::FromWord(random() & 0x0000FFFFFFFFFFFFull);
        const BlockBox box = cell.GetBoundBox();
        EXPECT_GT(box.size.x * box.size.y * box.size.z, 0.0f);
        EXPECT_LE(cell.Depth(), 8);
        (void)cell.InnerBlock().IsCube();
        // Runs through all eight direction codes, including those that name no face of a cube.
        const auto face = static_cast<Direction>(i & 7);
        const Tile tile = cell.TexturePosition(face, cell.FaceDirection(), cell.AdditionalData());
        ASSERT_LT(tile.X, kAtlasTiles);
        ASSERT_LT(tile.Y, kAtlasTiles);
        drawnTiles += tile == Tile{} ? 0 : 1;
    }
    // Guards against a lookup that passes the range checks by answering the default tile for
    // everything.
    EXPECT_GT(drawnTiles, 0);
}

}  // namespace
}  // namespace vm
