/*
 * Converts cells to network records and back with the two DataMapper::Convert overloads, then
 * compares the results field by field or as whole words. One case covers an ordinary cell, the
 * other a blueprint.
 */
#include "gameplay/items/DataMapper.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(DataMapper, CellsTravelWithoutTheirFallingFlag) {
    BlockData cell(ItemId::Wooden_door, 2, Direction::East, 7, 9, Direction::North, 5);
    // Bit 0x40 marks the cell as falling; OR-ing it in keeps the direction bits beside it.
    cell.SetDirectionsFalling(static_cast<std::uint8_t>(cell.DirectionsFalling() | 0x40));
    ASSERT_TRUE(cell.IsFalling());
    NetBlockData record = DataMapper::Convert(cell, 123456789);
    EXPECT_EQ(record.ItemId, ItemId::Wooden_door);
    EXPECT_EQ(record.Height, 7);
    EXPECT_EQ(record.Width, 9);
    EXPECT_EQ(record.FaceDirection, Direction::East);
    EXPECT_EQ(record.OverlayDirection, Direction::North);
    EXPECT_EQ(record.Timestamp, 123456789);
    BlockData back = DataMapper::Convert(record);
    EXPECT_FALSE(back.IsFalling());
    // With that bit cleared from the source too, the whole words must match, so any other lost bit
    // fails here.
    cell.SetDirectionsFalling(static_cast<std::uint8_t>(cell.DirectionsFalling() & ~0x40));
    EXPECT_EQ(back.ToWord(), cell.ToWord());

    NetBlockData later = record;
    later.Timestamp = 1;
    EXPECT_EQ(DataMapper::Convert(later).ToWord(), back.ToWord());
}

TEST(DataMapper, ABlueprintCellKeepsItsStoredIdAndFlag) {
    BlockData ghost(ItemId::Stone, 0);
    ghost.SetIsBlueprint(true);
    // A blueprint reports Air here, so the record must take its id from InnerItemId, which still
    // holds Stone.
    ASSERT_EQ(ghost.GetItemId(), ItemId::Air);
    NetBlockData record = DataMapper::Convert(ghost, 0);
    EXPECT_EQ(record.ItemId, ItemId::Stone);
    // Bit 0 of StateData carries the blueprint flag.
    EXPECT_EQ(record.StateData & 1, 1);
    BlockData back = DataMapper::Convert(record);
    EXPECT_TRUE(back.IsBlueprint());
    EXPECT_EQ(back.InnerItemId(), ItemId::Stone);
    EXPECT_EQ(FurnaceData::EmptySlot().StackCount, 0);
    EXPECT_EQ(FurnaceData::EmptySlot().ItemId, ItemId::Void);
}

}  // namespace
}  // namespace vm
