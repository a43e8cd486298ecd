#pragma once

#include "core/records/PlayerData.h"
#include "persistence/nbt/Nbt.h"
#include "persistence/tileentities/TileEntitySerializers.h"

#include <memory>

namespace vm {

class ByteWriter;
class EnchantmentTable;
class TileEntityManager;
struct TileCfg;

/// The stored forms of enchanting: a table's compound in a chunk (which keeps only where the table
/// stands) and the offers a player has been shown, kept in the player's record. Enumerations are
/// stored by member name. Readers throw DataError for a compound they cannot read. Keeps no state of
/// its own; the save manager makes one and hands its enchanting records to it.
class EnchantmentTableSerializer : public BaseTileEntitySerializer {
  public:
    static constexpr const char* NAME = "EnchantmentTable";
    static constexpr const char* LOCK = "Lock";
    static constexpr const char* SEED = "Seed";
    static constexpr const char* BOOKSHELF_COUNT = "BookshelfCount";
    static constexpr const char* ITEM_ID = "ItemId";
    static constexpr const char* TOOL_TYPE = "ToolType";
    static constexpr const char* WEAPON_TYPE = "WeaponType";
    static constexpr const char* ARMOR_TYPE = "ArmorType";
    static constexpr const char* ITEM_MATERIAL = "ItemMaterial";
    static constexpr const char* ENCHANTS = "Enchants";
    static constexpr const char* ENCHANT_RECORDS = "EnchantRecords";
    static constexpr const char* ENCHANTMENT_TYPE = "EnchantmentType";
    static constexpr const char* ENCHANTMENT_LEVEL = "EnchantmentLevel";
    static constexpr const char* REQUIRED_LEVEL = "EnchantmentRequiredLevel";

    /// A table's binary chunk record has no payload: nothing is written and 0 is returned, so the chunk
    /// store keeps no record for it beyond its block cell.
    static std::size_t Serialize_U(ByteWriter& buf_ptr, const EnchantmentTable& table);
    /// Reads nothing: the table a loaded chunk has is the empty one its block registers.
    static void Deserialize_U(const TileCfg& t_cfg, const Vector3i& pos);

    nbt::Tag Serialize(const EnchantmentTable& table) const;
    /// The table registered where the compound says (a new, empty one when none is there).
    std::shared_ptr<EnchantmentTable> Deserialize(const nbt::Tag& compound, TileEntityManager& tiles) const;

    nbt::Tag Serialize(const EnchantmentTableRecords& records) const;
    nbt::Tag Serialize(const EnchantRecord& offer) const;
    nbt::Tag Serialize(const EnchantElement& element) const;
    EnchantmentTableRecords DeserializeEnchantmentTableRecords(const nbt::Tag& compound) const;
    /// The offer's lapis cost is not stored: it reads as 0.
    EnchantRecord DeserializeEnchantRecord(const nbt::Tag& compound) const;
    EnchantElement DeserializeEnchantElement(const nbt::Tag& compound) const;
};

}  // namespace vm
