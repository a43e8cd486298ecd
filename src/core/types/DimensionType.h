#pragma once

#include "core/Enum.h"

#include <cstdint>

namespace vm {

/// The two worlds a game holds: the upper world and the lower one reached through portals. Stored.
#define VM_DIMENSION_TYPES(X) \
    X(Upper, 0)               \
    X(Nether, 1)
VM_ENUM(DimensionType, std::int32_t, VM_DIMENSION_TYPES)

}  // namespace vm
