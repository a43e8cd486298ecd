#pragma once

#include "core/math/Vector3f.h"
#include "core/math/Vector3i.h"
#include "core/records/ItemData.h"
#include "core/types/BlockTypes.h"
#include "core/types/DimensionType.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm {

/// One offer of an enchanting table.
struct EnchantRecord {
    std::vector<EnchantElement> Enchantments;
    std::int32_t EnchantmentRequiredLevel = 0;  // experience level needed, and paid
    std::int32_t EnchantmentCost = 0;           // lapis it takes; not stored
};

/// The offers an enchanting table made a player for one item.
struct EnchantmentTableRecords {
    std::int32_t Seed = 0;
    std::int32_t BookshelfCount = 0;
    vm::ItemId ItemId = vm::ItemId::Air;
    vm::ToolType ToolType = vm::ToolType::None;
    vm::WeaponType WeaponType = vm::WeaponType::None;
    vm::ArmorType ArmorType = vm::ArmorType::None;
    vm::ItemMaterial ItemMaterial = vm::ItemMaterial::None;
    /// Offers 0 to 2; an offer that was never made is none.
    std::array<std::optional<EnchantRecord>, 3> Enchants;
};

/// One player's saved state: the player fills it before saving and restores itself from it; a host
/// sends a joining player its record. Plain data, main thread.
struct PlayerData {
    static constexpr int kHotbarSize = 8;
    static constexpr int kArmorCount = 4;

    std::optional<std::string> PlayerId;
    Vector3i SpawnPosition;    // where the player stands when the world loads
    Vector3i RespawnPosition;  // where the player returns after dying
    Vector3f PlayerRotation;   // only x and y are stored
    std::vector<ItemData> InventoryItems;
    /// Per hotbar slot, the backpack slot it shows; -1 for an empty hotbar slot.
    std::vector<std::int32_t> HotbarIds;
    std::int32_t SelectedId = 0;
    /// Boots, leggings, chestplate, helmet.
    std::vector<ItemData> ArmorItems;
    std::int32_t FoodLevel = 0;
    std::int32_t HealthLevel = 0;
    std::int32_t ArmorLevel = 0;
    std::int32_t OxygenLevel = 0;
    float TotalExperience = 0;
    std::int32_t IsFlying = 0;  // 1 while flying
    vm::DimensionType DimensionType = vm::DimensionType::Upper;
    Vector3i PortalPosition;
    std::vector<EnchantmentTableRecords> EnchantmentTables;

    explicit PlayerData(int hotbarSize = kHotbarSize, int armorCount = kArmorCount)
        : HotbarIds(static_cast<std::size_t>(hotbarSize), -1),
          ArmorItems(static_cast<std::size_t>(armorCount), ItemData::Undefined()) {}

    /// Puts a worn piece in its slot: boots 0, leggings 1, chestplate 2, helmet 3; None changes
    /// nothing. Throws std::out_of_range when the armour list is too short for the slot.
    void AddArmor(const ItemData& item, ArmorType armorType);
};

}  // namespace vm
