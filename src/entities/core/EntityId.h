/*
 * Defines three enumerations from X-macro lists of name and number pairs, each handed to VM_ENUM
 * with a 32-bit integer type. A kind's name matters as much as its number, as EntityNbt looks up
 * the text of a saved "Id" through ParseName.
 */
#pragma once

#include "core/Enum.h"

#include <cstdint>

namespace vm {

/// The kinds of world entities that are not players. Stored and sent.
#define VM_ENTITY_IDS(X)  \
    X(NotSet, 0)          \
    X(Zombie, 1)          \
    X(Pig, 2)             \
    X(Chicken, 3)         \
    X(Cow, 4)             \
    X(Rabbit, 5)          \
    X(Sheep, 6)           \
    X(Spider, 7)          \
    X(Skeleton, 8)        \
    X(Creeper, 9)         \
    X(PrimedTNT, 10)      \
    X(Lion, 11)           \
    X(Scorpion, 12)       \
    X(PolarBear, 13)      \
    X(GrizzlyBear, 14)    \
    X(PeacefulFish, 15)   \
    X(AggressiveFish, 16) \
    X(Blueprint, 17)      \
    X(Mummy, 18)          \
    X(BlackSkeleton, 19)  \
    X(Mantis, 20)         \
    X(Horse, 21)
// EntityCfg keeps the kind in a single byte, so a number above 255 would not fit there. A new kind
// also needs a case in both switches of EntityNbt to get a compound.
VM_ENUM(EntityId, std::int32_t, VM_ENTITY_IDS)

/// The spawning group of a kind.
#define VM_MOB_TYPES(X)    \
    X(None, 0)             \
    X(Hostile, 1)          \
    X(Animal, 2)           \
    X(AggressiveAnimal, 3) \
    X(PeacefulFish, 4)     \
    X(AggressiveFish, 5)
VM_ENUM(MobType, std::int32_t, VM_MOB_TYPES)

/// What a body's animation shows.
#define VM_ANIMATION_TYPES(X) \
    X(Stop, 0)                \
    X(Walk, 1)                \
    X(Eat, 2)                 \
    X(Fall, 3)                \
    X(Idle, 4)                \
    X(Attack, 5)              \
    X(Dead, 6)
VM_ENUM(AnimantionType, std::int32_t, VM_ANIMATION_TYPES)

}  // namespace vm
