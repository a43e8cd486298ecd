#pragma once

#include "core/Enum.h"
#include "gameplay/items/Item.h"

#include <cstdint>
#include <vector>

namespace vm {

/// How a loot entry decides whether it drops and how many.
#define VM_LOOT_TYPES(X) X(Common, 0) X(Uncommon, 1) X(Rare, 2) X(Equiped, 3) X(Experience, 4)
VM_ENUM(LootType, std::int32_t, VM_LOOT_TYPES)

/// How the fortune of the digger's tool changes a count: multiplied, raised by the level, or not at all.
#define VM_FORTUNE_TYPES(X) X(None, 0) X(Multiplayer, 1) X(Additional, 2)
VM_ENUM(FortuneType, std::int32_t, VM_FORTUNE_TYPES)

/// One entry of a loot table. The template is never handed out: the roll gives clones.
struct LootItem {
    vm::LootType LootType = vm::LootType::Common;
    vm::FortuneType FortuneType = vm::FortuneType::None;
    bool SilkTouch = false;
    ConstItemPtr Item;  // none: the entry yields nothing
    std::int32_t MinCount = 0;
    std::int32_t MaxCount = 0;
    float Probability = 0.0f;
    std::int32_t ExpMinCount = 0;
    std::int32_t ExpMaxCount = 0;
};

/// One loot table, rolled entry by entry in order. Read-only once built.
struct LootData {
    std::vector<LootItem> LootItems;
};

}  // namespace vm
