#pragma once

#include "gameplay/items/Item.h"
#include "persistence/nbt/Nbt.h"

#include <cstdint>

namespace vm {

class ByteReader;
class ByteWriter;

/// The fixed part of a stack's binary record, 36 bytes in this order, every multi-byte field
/// big-endian on disk. The four `_f` fields carry the bits of a float, except `damage_f` of a plain
/// stack, which holds the integer 1. Bit 7 of `category` says an extension follows.
struct ItemCfg {
    std::uint32_t durability_f = 0;
    std::uint32_t max_durability_f = 0;
    std::uint32_t damage_f = 0;
    std::uint32_t max_damage_f = 0;
    std::int32_t c_points = 0;
    std::int32_t x_points = 0;
    std::int16_t id = 0;
    std::int16_t burning_time = 0;
    std::uint8_t category = 0;
    std::uint8_t sub_category = 0;
    std::uint8_t material = 0;
    std::uint8_t count = 0;
    std::uint8_t max_count = 0;
    std::uint8_t slot = 0;
    std::uint8_t decor_id = 0;
    std::uint8_t is_block = 0;

    static constexpr std::size_t kSize = 36;
};

/// The 18-byte header of a tile entity's binary record, packed with no gaps: the block id that names
/// the kind, the tile entity's world cell, and the count, mask or length of its payload. Stored, every
/// field is big-endian (an item frame's count alone is stored little-endian, and read as "not 0");
/// `Item::Deserialize_TC` turns a header read from a record to host order in place.
#pragma pack(push, 1)
struct TileCfg {
    std::uint16_t id;
    std::int32_t pos_x;
    std::int32_t pos_y;
    std::int32_t pos_z;
    std::uint32_t x_count;
};
#pragma pack(pop)
static_assert(sizeof(TileCfg) == 18);

/// Both stored forms of a stack. The binary record sits inside chunk, tile-entity, dropped-item and
/// blueprint records: the 36-byte `ItemCfg`, then for tools, weapons, armour, food and any named or
/// enchanted stack an extension of a flags word and length-prefixed name and enchantment sections,
/// padded with zeros to a multiple of 4 bytes; records follow one another with no length before them.
/// The NBT compound is what chest, furnace, dropped-item and player records nest; its enumerations
/// are stored by member name, and its constant values come from the catalogue definition, or from
/// the stack itself for a kind that has none (loot of undefined kinds). Keeps no state; any thread
/// once the catalogue is built.
class ItemSerializer {
  public:
    static constexpr std::size_t kFixedSize = ItemCfg::kSize;
    /// Longest name and most enchantments a record may claim; more is a damaged record.
    static constexpr std::size_t kMaxNameBytes = 1024;
    static constexpr std::size_t kMaxEnchantments = 64;

    /// Appends the binary record of `item`; returns the bytes written, padding included.
    static std::size_t Serialize_U(ByteWriter& out, const Item& item);
    /// The parts of one binary record: its fixed part and the name and enchantments its extension
    /// carried, as `Item::Init` takes them.
    struct Record {
        ItemCfg i_cfg;
        std::optional<std::string> name;
        EnchantProperties enchantments;
    };
    /// Reads one binary record from where `in` stands into `record`, in host order, and leaves `in`
    /// after the padding; returns the record's length, extension and padding included. Throws
    /// DataError, having built nothing, for a record that is cut short or whose lengths disagree.
    static std::size_t Deserialize_U(ByteReader& in, Record& record);
    /// The record read as above, then a new stack filled from it.
    static ItemPtr Deserialize_U(ByteReader& in);

    /// Big-endian stores and loads at a byte address with no alignment; the short store keeps the
    /// low 16 bits and the short load gives 0 to 65535.
    static void SerializeInt(std::uint8_t* byte_ptr, std::int32_t value);
    static void SerializeShort(std::uint8_t* byte_ptr, std::int32_t short_val);
    static std::int32_t DeserializeInt(const std::uint8_t* byte_ptr);
    static std::int32_t DeserializeShort(const std::uint8_t* byte_ptr);

    /// The NBT compound of a stack.
    static nbt::Tag Serialize(const Item& item);
    /// Null for a compound without "Properties" or "ItemType"; throws DataError for a missing or
    /// mistyped tag or a name that is no member of its enumeration.
    static ItemPtr Deserialize(const nbt::Tag& file);
};

}  // namespace vm
