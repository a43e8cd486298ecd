#pragma once

#include "core/ItemId.h"
#include "core/records/ItemData.h"
#include "core/types/BlockTypes.h"
#include "core/types/GameEnums.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vm {

class Item;

/// The rules of enchanting: which kinds go on which items, their highest levels, the anvil's price
/// per level, the table's weights and level windows, the groups of kinds that exclude one another
/// and how enchantable an item is. Stateless: the answers never change an item, and lists returned
/// are new unless said otherwise. The tables are constant data, so any thread may ask.
class EnchantSet {
  public:
    /// The class of item a weight or level row is meant for.
    enum class ItemType : std::int32_t {
        Armor = 0,
        Sword = 1,
        Bow = 2,
        Tool = 3,
        FishingRod = 4,
        Anything = 5
    };

    struct Enchant {
        vm::EnchantmentType EnchantmentType = vm::EnchantmentType::None;
        std::uint8_t MaxLevel = 0;
        /// The item kinds the enchantment goes on; only membership matters.
        std::span<const ItemId> Applies;
        /// The anvil's price per level.
        std::uint8_t MultiplyerItem = 0;
        std::uint8_t MultiplayerBook = 0;
    };

    struct EnchantmentWeight {
        EnchantSet::ItemType ItemType = ItemType::Anything;
        vm::EnchantmentType EnchantmentType = vm::EnchantmentType::None;
        std::int32_t Weight = 0;
        /// Never offered by the table.
        bool Treasure = false;
    };

    struct EnchantingLevel {
        EnchantSet::ItemType ItemType = ItemType::Anything;
        vm::EnchantmentType EnchantmentType = vm::EnchantmentType::None;
        std::int32_t Level = 0;
        /// The window of the modified enchantment level in which this level may be offered.
        std::int32_t MelMin = 0;
        std::int32_t MelMax = 0;
    };

    /// The catalogue record of a kind; an empty record for None and unknown values.
    static const Enchant& GetEnchantData(vm::EnchantmentType type);
    static ItemType GetItemType(const Item& item);
    /// How well the table enchants the item; -1 for what it cannot enchant.
    static int GetEnchantability(const Item& item);
    /// The weight rows for the item's type and for anything, in table order.
    static std::vector<EnchantmentWeight> GetEnchantmentWeight(const Item& item, bool includeTreasure);
    /// The kinds, each at its highest level, that the table may offer for the item at the modified
    /// enchantment level `mol`, in the order of the level table.
    static std::vector<EnchantElement> GetPosibleEnchants(const Item& item, int mol);
    /// Whether `sacrifice` may go on the item as it is.
    static bool IsCompatible(const Item& item, vm::EnchantmentType sacrifice);
    /// Whether `sacrifice` may go on the item once its kind `target` is replaced.
    static bool IsCompatible(const Item& item, vm::EnchantmentType target, vm::EnchantmentType sacrifice);
    /// The item's enchantments after one more of `enchantment` at `level`.
    static std::vector<EnchantElement> EnchantItem(const Item& target, vm::EnchantmentType enchantment,
                                                   int level);
    /// The target's enchantments after taking over every enchantment of the sacrifice.
    static std::vector<EnchantElement> EnchantItem(const Item& target, const Item& sacrifice);
    /// Whether the item may lie on the enchanting table.
    static bool IsEnchantmentSource(const Item& item);
    /// Whether the item pays for enchanting (lapis).
    static bool IsEnchantmentFuel(const Item& item);

    static std::span<const EnchantmentWeight> EnchantmentWeights();
    static std::span<const EnchantingLevel> EnchantingLevels();
    static std::span<const vm::EnchantmentType> IncompatibleForSword();
    static std::span<const vm::EnchantmentType> IncompatibleForTool();
    static std::span<const vm::EnchantmentType> IncompatibleForArmor();
    static std::span<const vm::EnchantmentType> IncompatibleForBoots();
    /// The tool kinds that have an enchantability.
    static std::span<const ToolType> ToolTypes();

    // The record of each kind, by the kind's own name (`None()` is the record of no enchantment).
#define VM_ENCHANT_RECORD(name, value) static const Enchant& name();
    VM_ENCHANTMENT_TYPES(VM_ENCHANT_RECORD)
#undef VM_ENCHANT_RECORD
};

}  // namespace vm
