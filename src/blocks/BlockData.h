#pragma once

#include "core/ItemId.h"
#include "core/math/Direction.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <type_traits>

namespace vm {

class Block;
struct Tile;

/// A collision box in blocks, relative to the centre of its cell.
struct BlockBox {
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
};

/// One cell of the world, a chunk, a blueprint or a change record: six bytes in a fixed order, which
/// is also a storage and network form. Byte 0 is the block id, 1 the blueprint state (bit 0 ghost,
/// bit 1 shown, bits 4-7 blueprint id), 2 the variant, 3 the height code (high nibble) and width code
/// (low nibble), extent (code + 1) / 16 blocks, 4 the face direction (bits 0-2), overlay direction
/// (bits 3-5) and falling flag (bit 6), 5 data whose meaning belongs to the kind.
///
/// A plain value, copied everywhere and safe to use on any thread. Chunks keep cells as 64-bit words
/// (`ToWord`, `FromWord`) so that a cell can be read and written atomically.
///
/// A blueprint ghost reads as Air through `GetItemId` and `GetBlock`; `InnerItemId` and
/// `InnerBlock` see the kind it will become. Codes are not range-checked: callers pass codes 0 to
/// 15 and directions 0 to 7, and larger values spill into the neighbouring bits.
struct BlockData {
    static constexpr int ScaleWaterHeightLevel = 2;
    static constexpr int ScaleLavaHeightLevel = 4;
    /// The horizontal directions, South to West.
    static constexpr int DIRECTIONS_NUMBER = 4;

    /// An all-zero cell: Air with height and width codes 0. Use `BlockDatas::AirBlock` for a full air cell.
    constexpr BlockData() = default;

    /// The full form; every other form fills the rest with face South, height and width 15, overlay
    /// None and additional data 0.
    constexpr BlockData(ItemId itemId, std::uint8_t decorId, Direction faceDirection, std::uint8_t height,
                        std::uint8_t width, Direction overlayDirection, std::uint8_t additionalData)
        : _itemId(static_cast<std::uint8_t>(static_cast<std::uint16_t>(itemId) & 0xFF)),
          _decorId(decorId),
          _heightWidth(static_cast<std::uint8_t>(width | (height << 4))),
          _directionsFalling(static_cast<std::uint8_t>(static_cast<int>(faceDirection) |
                                                       ((static_cast<int>(overlayDirection) << 3) & 0x78))),
          _additionalData(additionalData) {}

    constexpr BlockData(ItemId itemId, std::uint8_t decorId)
        : BlockData(itemId, decorId, Direction::South, 15, 15, Direction::None, 0) {}
    constexpr BlockData(ItemId itemId, std::uint8_t decorId, Direction faceDirection)
        : BlockData(itemId, decorId, faceDirection, 15, 15, Direction::None, 0) {}
    constexpr BlockData(ItemId itemId, std::uint8_t decorId, Direction faceDirection,
                        std::uint8_t additionalData)
        : BlockData(itemId, decorId, faceDirection, 15, 15, Direction::None, additionalData) {}
    constexpr BlockData(ItemId itemId, std::uint8_t decorId, std::uint8_t height)
        : BlockData(itemId, decorId, Direction::South, height, 15, Direction::None, 0) {}
    constexpr BlockData(ItemId itemId, std::uint8_t decorId, std::uint8_t height, std::uint8_t additionalData)
        : BlockData(itemId, decorId, Direction::South, height, 15, Direction::None, additionalData) {}
    constexpr BlockData(ItemId itemId, std::uint8_t decorId, std::uint8_t height, std::uint8_t width,
                        Direction faceDirection)
        : BlockData(itemId, decorId, faceDirection, height, width, Direction::None, 0) {}
    constexpr BlockData(ItemId itemId, std::uint8_t decorId, std::uint8_t width, Direction overlayDirection)
        : BlockData(itemId, decorId, Direction::South, 15, width, overlayDirection, 0) {}
    constexpr BlockData(ItemId itemId, std::uint8_t decorId, std::uint8_t width, Direction faceDirection,
                        Direction overlayDirection)
        : BlockData(itemId, decorId, faceDirection, 15, width, overlayDirection, 0) {}

    /// The six bytes as one word, byte i in bits 8i to 8i + 7; the top two bytes are zero.
    constexpr std::uint64_t ToWord() const {
        return std::uint64_t{_itemId} | std::uint64_t{_stateData} << 8 | std::uint64_t{_decorId} << 16 |
               std::uint64_t{_heightWidth} << 24 | std::uint64_t{_directionsFalling} << 32 |
               std::uint64_t{_additionalData} << 40;
    }
    static constexpr BlockData FromWord(std::uint64_t word) {
        BlockData cell;
        cell._itemId = static_cast<std::uint8_t>(word);
        cell._stateData = static_cast<std::uint8_t>(word >> 8);
        cell._decorId = static_cast<std::uint8_t>(word >> 16);
        cell._heightWidth = static_cast<std::uint8_t>(word >> 24);
        cell._directionsFalling = static_cast<std::uint8_t>(word >> 32);
        cell._additionalData = static_cast<std::uint8_t>(word >> 40);
        return cell;
    }

    constexpr ItemId GetItemId() const { return IsBlueprint() ? ItemId::Air : static_cast<ItemId>(_itemId); }
    constexpr void SetItemId(ItemId id) {
        _itemId = static_cast<std::uint8_t>(static_cast<std::uint16_t>(id) & 0xFF);
    }
    constexpr ItemId InnerItemId() const { return static_cast<ItemId>(_itemId); }

    constexpr std::uint8_t DecorId() const { return _decorId; }
    constexpr void SetDecorId(std::uint8_t value) { _decorId = value; }

    constexpr std::uint8_t StateData() const { return _stateData; }
    constexpr void SetStateData(std::uint8_t value) { _stateData = value; }
    constexpr bool IsBlueprint() const { return (_stateData & 1) != 0; }
    constexpr void SetIsBlueprint(bool value) { SetStateBit(1, value); }
    constexpr bool IsVisible() const { return (_stateData & 2) != 0; }
    constexpr void SetIsVisible(bool value) { SetStateBit(2, value); }
    constexpr bool IsVisibleBlueprint() const { return (_stateData & 3) == 3; }
    constexpr bool IsInvisibleBlueprint() const { return (_stateData & 3) == 1; }
    constexpr std::uint8_t BlueprintId() const { return _stateData >> 4; }
    constexpr void SetBlueprintId(std::uint8_t value) {
        _stateData = static_cast<std::uint8_t>((_stateData & 0x0F) | (value << 4));
    }

    constexpr std::uint8_t HeightWidth() const { return _heightWidth; }
    constexpr void SetHeightWidth(std::uint8_t value) { _heightWidth = value; }
    /// The height and width codes, 0 to 15.
    constexpr int GetHeight() const { return DecodeHeight(); }
    constexpr int GetWidth() const { return DecodeWidth(); }
    /// Extents in blocks: (code + 1) / 16, so 1.0 for code 15.
    constexpr float Height() const { return static_cast<float>(GetHeight() + 1) * 0.0625f; }
    constexpr float Width() const { return static_cast<float>(GetWidth() + 1) * 0.0625f; }

    constexpr std::uint8_t DirectionsFalling() const { return _directionsFalling; }
    constexpr void SetDirectionsFalling(std::uint8_t value) { _directionsFalling = value; }
    constexpr Direction FaceDirection() const { return DecodeFaceDirection(); }
    constexpr void SetFaceDirection(Direction value) { CodeFaceDirection(value); }
    constexpr Direction OverlayDirection() const { return DecodeOverlayDirection(); }
    constexpr void SetOverlayDirection(Direction value) { CodeOverlayDirection(value); }
    constexpr bool IsFalling() const { return DecodeIsFalling(); }
    constexpr void SetIsFalling(bool value) { CodeIsFalling(value); }

    constexpr std::uint8_t AdditionalData() const { return _additionalData; }
    constexpr void SetAdditionalData(std::uint8_t value) { _additionalData = value; }

    /// Liquid depth below a full cell: water 0 to 8, lava 0 to 4, 0 for any other kind. The setter
    /// always uses the water scale.
    constexpr int Depth() const {
        switch (GetItemId()) {
            case ItemId::Flowing_Water:
                return 8 - ((GetHeight() + 1) >> 1);
            case ItemId::Flowing_Lava:
                return 4 - ((GetHeight() + 1) >> 2);
            default:
                return 0;
        }
    }
    constexpr void SetDepth(int depth) { CodeHeight((15 - ScaleWaterHeightLevel * depth) & 15); }
    static constexpr int GetWaterHeightFromDepth(int depth) { return 15 - ScaleWaterHeightLevel * depth; }
    static constexpr int GetLavaHeightFromDepth(int depth) { return 15 - ScaleLavaHeightLevel * depth; }

    /// The shared block object of the visible kind; a blueprint ghost gives the air block.
    const Block& GetBlock() const;
    /// The shared block object of the stored kind, blueprint ghosts included.
    const Block& InnerBlock() const;

    /// Resets the kind and every code but the blueprint state and the falling flag.
    constexpr void Clear(ItemId id, std::uint8_t decorId) {
        SetItemId(id);
        _decorId = decorId;
        _heightWidth = 0xFF;
        _directionsFalling = static_cast<std::uint8_t>((_directionsFalling & 0x40) | 0x38);
        _additionalData = 0;
    }

    /// Same visible kind and variant (a ghost equals an air cell of the same variant).
    constexpr bool EqualBlockWithDecor(const BlockData& other) const {
        return GetItemId() == other.GetItemId() && _decorId == other._decorId;
    }
    /// Same visible kind and every other byte equal.
    constexpr bool EqualsBlockData(const BlockData& other) const {
        return EqualBlockWithDecor(other) && _heightWidth == other._heightWidth &&
               _directionsFalling == other._directionsFalling && _stateData == other._stateData &&
               _additionalData == other._additionalData;
    }

    /// The side of a block's own tile set that faces `current` when the block faces `faceDirection`;
    /// Up and Down are returned unchanged. A facing above West gives a value outside 0 to 3.
    static constexpr Direction GetDirection(Direction current, Direction faceDirection) {
        if (current == Direction::Up || current == Direction::Down) return current;
        return static_cast<Direction>((static_cast<int>(current) - static_cast<int>(faceDirection) + 4) % 4);
    }
    /// South and North swap, East and West swap; anything else gives Default.
    static constexpr Direction GetInverseDirection(Direction direction) {
        switch (direction) {
            case Direction::South:
                return Direction::North;
            case Direction::North:
                return Direction::South;
            case Direction::East:
                return Direction::West;
            case Direction::West:
                return Direction::East;
            default:
                return Direction::Default;
        }
    }

    /// The collision box of the cell: thin cells lie against their overlay side, low cells on the floor
    /// or under the ceiling of the cell by their kind's slab type.
    BlockBox GetBoundBox() const;

    /// The atlas tile that the face towards `direction` shows when the cell faces `faceDirection`.
    /// Never fails: a facing above West counts as South, and a face direction outside the six shows the
    /// default tile.
    Tile TexturePosition(Direction direction, Direction faceDirection, std::uint8_t addData) const;

  private:
    std::uint8_t _itemId = 0;
    std::uint8_t _stateData = 0;
    std::uint8_t _decorId = 0;
    std::uint8_t _heightWidth = 0;
    std::uint8_t _directionsFalling = 0;
    std::uint8_t _additionalData = 0;

    constexpr void SetStateBit(int bit, bool value) {
        _stateData = static_cast<std::uint8_t>(value ? (_stateData | bit) : (_stateData & ~bit));
    }

    // The bit coders of byte 4 (each setter clears the unused bit 7) and of byte 3.
    constexpr void CodeFaceDirection(Direction value) {
        _directionsFalling = static_cast<std::uint8_t>((_directionsFalling & 0x78) | static_cast<int>(value));
    }
    constexpr Direction DecodeFaceDirection() const { return static_cast<Direction>(_directionsFalling & 7); }
    constexpr void CodeOverlayDirection(Direction value) {
        _directionsFalling =
            static_cast<std::uint8_t>((_directionsFalling & 0x47) | (static_cast<int>(value) << 3));
    }
    constexpr Direction DecodeOverlayDirection() const {
        return static_cast<Direction>((_directionsFalling >> 3) & 7);
    }
    constexpr void CodeIsFalling(bool value) {
        _directionsFalling = static_cast<std::uint8_t>((_directionsFalling & 0x3F) | (value ? 0x40 : 0));
    }
    constexpr bool DecodeIsFalling() const { return (_directionsFalling & 0x40) != 0; }
    constexpr void CodeHeight(int h) {
        _heightWidth = static_cast<std::uint8_t>((_heightWidth & 0x0F) | (h << 4));
    }
    constexpr void CodeWidth(int w) {
        _heightWidth = static_cast<std::uint8_t>((_heightWidth & 0xF0) | (w & 0x0F));
    }
    constexpr int DecodeHeight() const { return _heightWidth >> 4; }
    constexpr int DecodeWidth() const { return _heightWidth & 0x0F; }
};

static_assert(sizeof(BlockData) == 6);
static_assert(alignof(BlockData) == 1);
static_assert(std::is_trivially_copyable_v<BlockData>);

}  // namespace vm
