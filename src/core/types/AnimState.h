#pragma once

#include "core/Enum.h"

#include <cstdint>

namespace vm {

/// What a player's body and hands are doing, as the avatar plays it and as other devices are told.
/// The body is Idle, Run or Dead; the hands Idle, Eat, Dig, Attack or Dead. Sent.
#define VM_ANIM_STATES(X) \
    X(Idle, 0)            \
    X(Run, 1)             \
    X(Eat, 2)             \
    X(Dig, 3)             \
    X(Attack, 4)          \
    X(Dead, 5)
VM_ENUM(AnimState, std::int32_t, VM_ANIM_STATES)

}  // namespace vm
