/*
 * Checks the helpers that convert coordinates, turn directions and look up blocks. The first two
 * tests are pure calculation; the rest use a small loaded world whose column origins are -16, 0
 * and 16 on both axes, so that lookups can cross into a neighbour or run off the edge. A cell is
 * named either by its world position or relative to a column, where -1 and 16 lie just outside it.
 */
#include "world/BlockHelper.h"

#include "blocks/BlockDatas.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using namespace BlockHelper;

TEST(BlockHelperCoordinates, FloorIntoColumnsChunkletsAndBiomeCells) {
    // Negative positions round down: -17 belongs to the column at -32, while integer division
    // would give -16. Its place inside is -17 + 32 = 15, as the fourth check shows.
    EXPECT_EQ(WorldToChunkPosition(Vector3i(-1, 5, -17)), Vector2i(-16, -32));
    EXPECT_EQ(WorldToChunkPosition(Vector3i(15, 0, 16)), Vector2i(0, 16));
    EXPECT_EQ(WorldToChunkPosition(Vector2i(-16, 16)), Vector2i(-16, 16));
    EXPECT_EQ(WorldToBlockArrayPos(Vector3i(-1, 5, -17)), Vector3i(15, 5, 15));
    EXPECT_EQ(WorldToChunkletPosition(Vector3i(-1, 17, 33)), Vector3i(-16, 16, 32));
    EXPECT_EQ(WorldToChunkletArrayPosition(Vector3i(-1, 17, 33)), Vector3i(15, 1, 1));
    // Biome cells are 128 wide and centred on multiples of 128: -64 to 63 belong to 0, -65 to -128
    // and 64 to 128.
    EXPECT_EQ(WorldToBiomePosition(-64, 63), Vector2i(0, 0));
    EXPECT_EQ(WorldToBiomePosition(-65, 64), Vector2i(-128, 128));
}

TEST(BlockHelperDirections, TurnAndPointAsTheGridDoes) {
    EXPECT_EQ(GetOppositeDirection(Direction::None), Direction::South);
    EXPECT_EQ(GetOppositeDirection(Direction::East), Direction::West);
    EXPECT_EQ(GetPlus90Direction(Direction::South), Direction::West);
    EXPECT_EQ(GetPlus90Direction(Direction::Up), Direction::Up);
    EXPECT_EQ(GetMinus90Direction(Direction::South), Direction::East);
    // With x and z equal, z decides; in the third case x is the larger and gives West. A vector
    // with no horizontal part falls back to South.
    EXPECT_EQ(GetDirectionFromVector({1, 0, 1}), Direction::North);
    EXPECT_EQ(GetDirectionFromVector({0, 5, 0}), Direction::South);
    EXPECT_EQ(GetDirectionFromVector({-2, 0, 1}), Direction::West);
    // The last argument says whether vertical directions count; without them a block straight
    // above gives the South fallback.
    EXPECT_EQ(GetDirectionToBlock({0, 0, 0}, {0, 1, 0}, false), Direction::South);
    EXPECT_EQ(GetDirectionToBlock({0, 0, 0}, {0, 1, 0}, true), Direction::Up);
    EXPECT_EQ(GetDirectionFromNormal({0, 1, 0}, false), Direction::Up);
    EXPECT_EQ(GetDirectionFromNormal({0, 1, 0}, true), Direction::Down);
    // This slanted normal lies along no axis, so it too gives South.
    EXPECT_EQ(GetDirectionFromNormal({0.5f, 0.5f, 0}, true), Direction::South);
    EXPECT_EQ(AddDirectionToByte(0, Direction::South) | AddDirectionToByte(0, ExtendedDirection::West), 9);
    // A step towards +z clears the bit of value 2: 15 - 2 = 13. Up, checked next, has no bit and
    // leaves the byte as it was.
    EXPECT_EQ(RemoveDirectionFromByte(15, Vector3i(0, 0, 0), Vector3i(0, 0, 1)), 13);
    EXPECT_EQ(AddDirectionToByte(0, Direction::Up), 0);
}

/// A 3 x 3 block of columns: stone up to y 10, then air, with markers placed by the test.
class BlockHelperWorld : public ::testing::Test {
  protected:
    BlockHelperWorld()
        : fixture(
              [](int, int y, int) { return y <= 10 ? BlockData(ItemId::Stone, 0) : BlockDatas::AirBlock; }) {}
    test::WorldFixture fixture;
    // Members are initialised in the order they are declared, so this reference must stay below
    // `fixture`.
    World& world = fixture.world;
};

TEST_F(BlockHelperWorld, ReadsVoidOutsideTheWorldAndInMissingColumns) {
    EXPECT_EQ(GetBlockData(world, {5, 10, 5}).GetItemId(), ItemId::Stone);
    EXPECT_EQ(GetBlockData(world, {5, 11, 5}).GetItemId(), ItemId::Air);
    // Heights run from 0 to 127. Void, unlike Air, says that there is no cell to read.
    EXPECT_EQ(GetBlockData(world, {5, 128, 5}).GetItemId(), ItemId::Void);
    EXPECT_EQ(GetBlockData(world, {5, -1, 5}).GetItemId(), ItemId::Void);
    EXPECT_EQ(GetBlockData(world, {100, 5, 5}).GetItemId(), ItemId::Void);
    EXPECT_EQ(GetBlockDataPosition(world, {100, 5, 5}).Chunk, nullptr);
    EXPECT_EQ(GetBlockDataPosition(world, {-1, 5, -17}).Chunk, nullptr);  // column (-16, -32) is not loaded
    auto found = GetBlockDataPosition(world, {-1, 5, -16});
    ASSERT_NE(found.Chunk, nullptr);
    EXPECT_EQ(found.Chunk->Origin(), Vector2i(-16, -16));
    EXPECT_EQ(found.InChunkPos, Vector3i(15, 5, 0));
}

TEST_F(BlockHelperWorld, ReachesCornerNeighboursThroughSideNeighbours) {
    Chunk& centre = fixture.At(0, 0);
    // SetBlock takes places inside the column: -16 + 15 = -1 on both axes, the cell read from the
    // centre as (-1, 10, -1).
    fixture.At(-16, -16).SetBlock(15, 10, 15, BlockData(ItemId::Gold_Ore, 0), false);
    auto corner = GetBlockDataPosition(centre, {-1, 10, -1});
    ASSERT_NE(corner.Chunk, nullptr);
    EXPECT_EQ(corner.Chunk, &fixture.At(-16, -16));
    EXPECT_EQ(corner.InChunkPos, Vector3i(15, 10, 15));
    EXPECT_EQ(corner.WorldPos, Vector3i(-1, 10, -1));
    EXPECT_EQ(GetBlockData(centre, {-1, 10, -1}).GetItemId(), ItemId::Gold_Ore);
    auto above = GetBlockDataPosition(centre, {-1, 128, -1});
    EXPECT_EQ(above.Chunk, nullptr);
    // The world position is filled in even when no column is found.
    EXPECT_EQ(above.WorldPos, Vector3i(-1, 128, -1));
    EXPECT_EQ(GetBlock(centre, -1, 10, 3), ItemId::Stone);
    Chunk& edge = fixture.At(16, 0);
    EXPECT_EQ(GetBlock(edge, 16, 5, 3), ItemId::Void);  // no column beyond the loaded block
    // The first function reads a cell that is found, the second answers for one that is not.
    // Column 16 plus 16 is world x 32, and the minus sign shows that the second one ran.
    int read = GetBlockValue(
        edge, 16, 5, 3, [](Chunk& c, int x, int y, int z) { return int(c.GetKindId(x, y, z)); },
        [](Chunk&, int wx, int, int) { return -wx; });
    EXPECT_EQ(read, -32);  // the fallback gets the cell's world position
}

TEST_F(BlockHelperWorld, FindsTheNearestAirAboveOrBeside) {
    Chunk& centre = fixture.At(0, 0);
    EXPECT_EQ(GetNearestEmptyBlock(centre, {3, 10, 3}), Vector3i(3, 11, 3));
    // The starting cell is air itself, yet the answer is the cell above it, even where that lies
    // over the top of the world.
    EXPECT_EQ(GetNearestEmptyBlock(centre, {3, 127, 3}), Vector3i(3, 128, 3));
    centre.SetBlock(3, 6, 3, BlockData(ItemId::Stone, 0), false);
    // Zero is the answer when no empty cell is found.
    EXPECT_EQ(GetNearestEmptyBlock(centre, {3, 4, 3}), Vector3i::Zero);  // buried in stone
}

TEST_F(BlockHelperWorld, ShutDoorsGatesAndTrapdoorsBlockAndSoDoesTheCellAboveAFence) {
    struct Case {
        BlockData cell;
        BlockData below;
        bool custom;
        bool blocks;
        const char* what;
    };
    const BlockData stone(ItemId::Stone, 0);
    // For doors, 1 marks the upper half and 4 an open one, so 5 is both. For gates and trapdoors
    // the last number is the state, odd when open. Where the cell is air, the block below decides.
    // Cocoa is custom and yet does not block.
    const Case kCases[] = {
        {BlockData(ItemId::Wooden_door, 0, Direction::South), stone, true, true, "shut door"},
        {BlockData(ItemId::Iron_Door, 1, Direction::South), stone, true, true, "upper half of a shut door"},
        {BlockData(ItemId::Wooden_door, 4, Direction::South), stone, true, false, "open door"},
        {BlockData(ItemId::Iron_Door, 5, Direction::South), stone, true, false, "upper half of an open door"},
        {BlockData(ItemId::Oak_fence_gate, 0, Direction::South, 0), stone, true, true, "shut gate"},
        {BlockData(ItemId::Acacia_fence_gate, 0, Direction::South, 1), stone, true, false, "open gate"},
        {BlockData(ItemId::Wooden_Trapdoor, 0, Direction::South, 2), stone, true, true,
         "shut upper trapdoor"},
        {BlockData(ItemId::Iron_Trapdoor, 0, Direction::South, 3), stone, true, false, "open trapdoor"},
        {BlockData(ItemId::Cocoa, 0), stone, true, false, "cocoa"},
        {BlockDatas::AirBlock, BlockData(ItemId::Cobblestone_Wall, 0), true, true, "air above a wall"},
        {BlockDatas::AirBlock, BlockData(ItemId::Oak_fence_gate, 0, Direction::South, 1), true, false,
         "air above an open gate"},
        {BlockDatas::AirBlock, stone, false, false, "air above stone"},
        {stone, stone, false, false, "stone"},
    };
    const Vector3i at(4, 12, 4);
    for (const Case& c : kCases) {
        // Both cells are written for every case, so nothing is left of the case before.
        fixture.Write(at.x, at.y - 1, at.z, c.below);
        fixture.Write(at.x, at.y, at.z, c.cell);
        // Starts as the opposite of the expected answer, so a helper that left it untouched would
        // fail.
        bool blocks = !c.blocks;
        EXPECT_EQ(IsCustomCollider(world, at, blocks), c.custom) << c.what;
        // For an ordinary cell only the return value counts; what `blocks` then holds is not
        // checked.
        if (c.custom) {
            EXPECT_EQ(blocks, c.blocks) << c.what;
        }
    }
}

}  // namespace
}  // namespace vm
