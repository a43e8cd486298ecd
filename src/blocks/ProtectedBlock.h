#pragma once

#include "core/ItemId.h"

#include <chrono>
#include <cstdint>

namespace vm {

/// What the placement guard remembers of one rate-limited kind (see `Block::BuildProtectionEnable`):
/// the last accepted placement and the wait until the next. Owned by the guard; a plain value.
struct ProtectedBlock {
    ItemId itemId = ItemId::Air;
    std::uint8_t decorId = 0;
    std::chrono::system_clock::time_point buildTime{};  // UTC
    float cooldown = 0.0f;                              // seconds, from `Block::BuildCooldown`
};

}  // namespace vm
