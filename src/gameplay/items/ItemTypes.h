#pragma once

#include "core/Enum.h"
#include "core/records/ItemData.h"
#include "core/types/BlockTypes.h"
#include "core/types/GameEnums.h"

#include <cstdint>

namespace vm {

// What a hand does with an item. Peers send the numbers, so they never change.

#define VM_ITEM_ACTIONS(X) \
    X(None, 0)             \
    X(Breaking, 1) X(Tilling, 2) X(Hitting, 3) X(Shearing, 4) X(Using, 5) X(Firing, 6) X(Milking, 7)
VM_ENUM(ItemAction, std::int32_t, VM_ITEM_ACTIONS)

}  // namespace vm
