#pragma once

#include "core/ItemId.h"
#include "core/types/GameEnums.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm {

/// One enchantment on an item.
struct EnchantElement {
    std::int32_t Level = 0;
    vm::EnchantmentType EnchantmentType = vm::EnchantmentType::None;

    bool operator==(const EnchantElement&) const = default;
};

/// An item stack as it is saved or sent. A plain value.
struct ItemData {
    vm::ItemId ItemId = vm::ItemId::Air;
    std::uint8_t DecorId = 0;
    std::int32_t BackpackId = -1;  // the container slot, -1 for none
    std::int32_t StackCount = 0;
    float Durability = 0;  // wear of a tool, weapon or armour piece
    bool IsBlock = false;
    std::int32_t Experience = 0;
    std::int32_t WorkPenalty = 0;  // the anvil's repair penalty
    std::optional<std::vector<EnchantElement>> Enchantments;
    std::optional<std::string> ItemName;  // a custom name

    /// The empty slot: a Void stack of count -1 in no slot.
    static ItemData Undefined() {
        ItemData empty;
        empty.ItemId = vm::ItemId::Void;
        empty.StackCount = -1;
        return empty;
    }
};

}  // namespace vm
