#pragma once

#include "core/records/PlayerData.h"
#include "persistence/nbt/Nbt.h"

#include <memory>

namespace vm {

class EnchantmentTable;
class TileEntityManager;

/// The stored forms of enchanting: a table's compound in a chunk (which keeps only where the table
/// stands) and the offers a player has been shown, kept in the player's record. Enumerations are
/// stored by member name. Readers throw DataError for a compound they cannot read. Stateless.
namespace EnchantmentTableSerializer {

inline constexpr const char* NAME = "EnchantmentTable";
inline constexpr const char* LOCK = "Lock";
inline constexpr const char* SEED = "Seed";
inline constexpr const char* BOOKSHELF_COUNT = "BookshelfCount";
inline constexpr const char* ITEM_ID = "ItemId";
inline constexpr const char* TOOL_TYPE = "ToolType";
inline constexpr const char* WEAPON_TYPE = "WeaponType";
inline constexpr const char* ARMOR_TYPE = "ArmorType";
inline constexpr const char* ITEM_MATERIAL = "ItemMaterial";
inline constexpr const char* ENCHANTS = "Enchants";
inline constexpr const char* ENCHANT_RECORDS = "EnchantRecords";
inline constexpr const char* ENCHANTMENT_TYPE = "EnchantmentType";
inline constexpr const char* ENCHANTMENT_LEVEL = "EnchantmentLevel";
inline constexpr const char* REQUIRED_LEVEL = "EnchantmentRequiredLevel";

nbt::Tag Serialize(const EnchantmentTable& table);
/// The table registered where the compound says (a new, empty one when none is there).
std::shared_ptr<EnchantmentTable> Deserialize(const nbt::Tag& compound, TileEntityManager& tiles);

nbt::Tag Serialize(const EnchantmentTableRecords& records);
nbt::Tag Serialize(const EnchantRecord& offer);
nbt::Tag Serialize(const EnchantElement& element);
EnchantmentTableRecords DeserializeEnchantmentTableRecords(const nbt::Tag& compound);
/// The offer's lapis cost is not stored: it reads as 0.
EnchantRecord DeserializeEnchantRecord(const nbt::Tag& compound);
EnchantElement DeserializeEnchantElement(const nbt::Tag& compound);

}  // namespace EnchantmentTableSerializer
}  // namespace vm
