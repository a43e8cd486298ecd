#pragma once

#include "core/ItemId.h"

#include <chrono>
#include <cstdint>

namespace vm {

/// What the placement guard remembers of one rate-limited kind (see `Block::BuildProtectionEnable`):
/// the last accepted placement and the wait until the next. Owned by the guard; a plain value.
struct ProtectedBlock {
    vm::ItemId ItemId = ItemId::Air;
    std::uint8_t DecorId = 0;
    std::chrono::system_clock::time_point BuildTime{};  // UTC
    float Cooldown = 0.0f;                              // seconds, from `Block::BuildCooldown`
};

}  // namespace vm
