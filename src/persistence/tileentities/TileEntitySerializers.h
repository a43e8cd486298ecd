#pragma once

#include "core/ItemId.h"
#include "core/io/ByteReader.h"
#include "core/math/Vector3i.h"
#include "persistence/entities/EntitySerializers.h"
#include "persistence/nbt/Nbt.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vm {

/// The standard keys of a tile entity's base tags, for serializers that fill them.
class IBlockEntitySerializer {
  public:
    virtual ~IBlockEntitySerializer() = default;
    virtual const EntityTagHolder& Id() const = 0;
    virtual const EntityTagHolder& XPos() const = 0;
    virtual const EntityTagHolder& YPos() const = 0;
    virtual const EntityTagHolder& ZPos() const = 0;
};

#define VM_BLOCK_TAG_HOLDER(Name)                  \
  public:                                          \
    const EntityTagHolder& Name() const override { \
        return _holder##Name;                      \
    }                                              \
    void Set##Name(EntityTagHolder tag) {          \
        _holder##Name = std::move(tag);            \
    }                                              \
                                                   \
  private:                                         \
    EntityTagHolder _holder##Name;

/// The base tags of every tile-entity compound: "Id" (the block's name), "X", "Y", "Z". Its operations
/// use no state of the object; any thread.
class BlockEntitySerializer : public IBlockEntitySerializer {
  public:
    static constexpr const char* ID = "Id";
    static constexpr const char* X = "X";
    static constexpr const char* Y = "Y";
    static constexpr const char* Z = "Z";

    EntityTagSequence GetTags(std::string_view id, std::int32_t x, std::int32_t y, std::int32_t z) const;
    /// Throws DataError when "X", "Y" or "Z" is missing or no int.
    Vector3i GetPos(const nbt::Compound& compound) const;
    /// Throws DataError when "Id" is missing or names no block.
    ItemId GetId(const nbt::Compound& compound) const;

    VM_BLOCK_TAG_HOLDER(Id)
    VM_BLOCK_TAG_HOLDER(XPos)
    VM_BLOCK_TAG_HOLDER(YPos)
    VM_BLOCK_TAG_HOLDER(ZPos)
};

/// The base of the serializers that declare the base keys themselves (furnace, spawner).
class BaseTileEntitySerializer : public IBlockEntitySerializer {
  public:
    static constexpr const char* ID = BlockEntitySerializer::ID;
    static constexpr const char* X = BlockEntitySerializer::X;
    static constexpr const char* Y = BlockEntitySerializer::Y;
    static constexpr const char* Z = BlockEntitySerializer::Z;

    VM_BLOCK_TAG_HOLDER(Id)
    VM_BLOCK_TAG_HOLDER(XPos)
    VM_BLOCK_TAG_HOLDER(YPos)
    VM_BLOCK_TAG_HOLDER(ZPos)
};

#undef VM_BLOCK_TAG_HOLDER

const BlockEntitySerializer& SharedBlockEntitySerializer();

/// A tile entity's binary record as read: its header, and a reader standing at its payload.
struct TileRecordView {
    ItemId id;
    Vector3i pos;
    std::uint32_t x_count;
    ByteReader& payload;
};

// One serializer per kind. `Serialize` makes the compound of a binary record, `Deserialize` the binary
// record a compound stands for, so that both forms of a column keep the same state and are restored by
// one reader. Both throw DataError for a record cut short or a tag that is missing or of the wrong type.

class BedSerializer {
  public:
    static constexpr const char* NAME = "Bed";
    nbt::Tag Serialize(const TileRecordView& record) const;
    std::vector<std::uint8_t> Deserialize(const nbt::Compound& compound) const;
};

class DoorSerializer {
  public:
    static constexpr const char* NAME = "Door";
    nbt::Tag Serialize(const TileRecordView& record) const;
    std::vector<std::uint8_t> Deserialize(const nbt::Compound& compound) const;
};

/// One half of a chest; a stack of "Items" that cannot be read is left out with a line.
class ChestSerializer {
  public:
    static constexpr const char* NAME = "Chest";
    static constexpr const char* ITEMS = "Items";
    nbt::Tag Serialize(const TileRecordView& record) const;
    std::vector<std::uint8_t> Deserialize(const nbt::Compound& compound) const;
};

/// Each stack keeps its slot (0 ingredient, 1 fuel, 2 product, 3 additional fuel); a burning furnace
/// is kept as a furnace.
class FurnaceSerializer : public BaseTileEntitySerializer {
  public:
    static constexpr const char* NAME = "Furnace";
    static constexpr const char* LOCK = "Lock";
    static constexpr const char* ITEMS = "Items";
    static constexpr const char* BURN_TIME = "BurnTime";
    static constexpr const char* COOK_TIME = "CookTime";
    static constexpr const char* COOK_TIME_TOTAL = "CookTimeTotal";
    nbt::Tag Serialize(const TileRecordView& record) const;
    std::vector<std::uint8_t> Deserialize(const nbt::Compound& compound) const;
};

class MobSpawnerSerializer : public BaseTileEntitySerializer {
  public:
    static constexpr const char* NAME = "MobSpawner";
    static constexpr const char* TICKS = "TicksCount";
    static constexpr const char* ENTITIES = "Entities";
    nbt::Tag Serialize(const TileRecordView& record) const;
    std::vector<std::uint8_t> Deserialize(const nbt::Compound& compound) const;
};

class SignSerializer {
  public:
    static constexpr const char* NAME = "Sign";
    static constexpr const char* TEXT = "SignText";
    static constexpr const char* DIRECTION = "SignDirection";
    static constexpr const char* SIGN_ID = "SignId";
    nbt::Tag Serialize(const TileRecordView& record) const;
    std::vector<std::uint8_t> Deserialize(const nbt::Compound& compound) const;
};

/// The compound also carries the framed item and its turn ("Item", "ItemRotation"), which a frame
/// of the NBT form would otherwise lose.
class ItemFrameSerializer {
  public:
    static constexpr const char* NAME = "ItemFrame";
    static constexpr const char* LOCK = "Lock";
    static constexpr const char* ITEM_ROTATION = "ItemRotation";
    static constexpr const char* ITEM = "Item";
    nbt::Tag Serialize(const TileRecordView& record) const;
    std::vector<std::uint8_t> Deserialize(const nbt::Compound& compound) const;
};

}  // namespace vm
