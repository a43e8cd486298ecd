/*
 * Lists the causes of damage as name and number pairs in one macro, from which VM_ENUM makes the
 * 32-bit enumeration.
 */
#pragma once

#include "core/Enum.h"

#include <cstdint>

namespace vm {

/// The cause of an impact or a death. Stored and sent.
#define VM_DAMAGE_TYPES(X)  \
    X(None, 0)              \
    X(Mob, 1)               \
    X(Hunger, 2)            \
    X(Drowning, 3)          \
    X(Blast, 4)             \
    X(Cactus, 5)            \
    X(Natural, 6)           \
    X(Player, 7)            \
    X(Falling, 8)           \
    X(Fire, 9)              \
    X(Suffocation, 10)      \
    X(Lightning, 11)        \
    X(Lava, 12)             \
    X(Zombie, 13)           \
    X(Spider, 14)           \
    X(Skeleton, 15)         \
    X(Lion, 16)             \
    X(Scorpion, 17)         \
    X(PolarBear, 18)        \
    X(GrizzlyBear, 19)      \
    X(AfterBurning, 20)     \
    X(ServerPlayer, 21)     \
    X(AggressiveFish, 22)   \
    X(PlayerProjectile, 23) \
    X(Mummy, 24)            \
    X(BlackSkeleton, 25)    \
    X(Mantis, 26)           \
    X(Anvil, 27)            \
    X(Magma, 28)
// The numbers live on in stored and sent data, so a new cause takes the next free one, 29;
// renumbering would give old records another cause.
VM_ENUM(DamageType, std::int32_t, VM_DAMAGE_TYPES)

}  // namespace vm
