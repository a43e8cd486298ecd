/*
 * Copies a cell field by field into its message record and back, so a field added to one side has
 * to be added in both functions.
 */
#include "net/DataMapper.h"

namespace vm::DataMapper {

NetBlockData Convert(const BlockData& cell, std::int64_t timestamp) {
    NetBlockData record;
    record.ItemId = cell.GetInnerItemId();
    record.DecorId = cell.DecorId();
    // The record holds height and width as single bytes, hence the narrowing.
    record.Height = static_cast<std::uint8_t>(cell.GetHeight());
    record.Width = static_cast<std::uint8_t>(cell.GetWidth());
    record.FaceDirection = cell.FaceDirection();
    record.OverlayDirection = cell.OverlayDirection();
    record.AdditionalData = cell.AdditionalData();
    record.StateData = cell.StateData();
    record.Timestamp = timestamp;
    return record;
}

BlockData Convert(const NetBlockData& record) {
    // The constructor takes the face direction before height and width, unlike the order above;
    // the state data is set separately afterwards.
    BlockData cell(record.ItemId, record.DecorId, record.FaceDirection, record.Height, record.Width,
                   record.OverlayDirection, record.AdditionalData);
    cell.SetStateData(record.StateData);
    return cell;
}

}  // namespace vm::DataMapper
