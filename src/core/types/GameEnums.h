#pragma once

#include "core/Enum.h"

#include <cstdint>

/// The enumerations of a world's header and a player's record. Their names and values are stored.
namespace vm {

#define VM_GAME_TYPES(X) \
    X(Survival, 0)       \
    X(Creative, 1)
VM_ENUM(GameType, std::int32_t, VM_GAME_TYPES)

#define VM_WORLD_TYPES(X) \
    X(Endless, 0)         \
    X(Flat, 1)            \
    X(Editor, 2)
VM_ENUM(WorldType, std::int32_t, VM_WORLD_TYPES)

#define VM_LEVEL_DIFFICULTIES(X) \
    X(Peaceful, 0)               \
    X(Easy, 1)                   \
    X(Normal, 2)                 \
    X(Hard, 3)
VM_ENUM(LevelDifficulty, std::int32_t, VM_LEVEL_DIFFICULTIES)

/// `Lightning` is a creative command only and never stored; `Automatic` is weather whose kind the
/// view picks from the climate.
#define VM_WEATHER_TYPES(X) \
    X(WaitForEvent, 0)      \
    X(Rain, 1)              \
    X(Snow, 2)              \
    X(Lightning, 3)         \
    X(Automatic, 4)
VM_ENUM(WeatherType, std::int32_t, VM_WEATHER_TYPES)

/// Who may enter an online world; `BadWorld` is one the backend will not offer.
#define VM_WORLD_ACCESS_LEVELS(X) \
    X(Public, 0)                  \
    X(Protected, 1)               \
    X(Private, 2)                 \
    X(BadWorld, 3)
VM_ENUM(WorldAccessLevel, std::int32_t, VM_WORLD_ACCESS_LEVELS)

#define VM_ARMOR_TYPES(X) \
    X(None, 0)            \
    X(Helmet, 1)          \
    X(Chestplate, 2)      \
    X(Leggings, 3)        \
    X(Boots, 4)
VM_ENUM(ArmorType, std::int32_t, VM_ARMOR_TYPES)

#define VM_ENCHANTMENT_TYPES(X) \
    X(None, 0)                  \
    X(Protection, 1)            \
    X(FireProtection, 2)        \
    X(FeatherFalling, 3)        \
    X(BlastProtection, 4)       \
    X(ProjectileProtection, 5)  \
    X(Respiration, 6)           \
    X(AquaAffinity, 7)          \
    X(Thorns, 8)                \
    X(DepthStrider, 9)          \
    X(FrostWalker, 10)          \
    X(BindingCurse, 11)         \
    X(Sharpness, 12)            \
    X(Smite, 13)                \
    X(BaneOfArthropods, 14)     \
    X(Knockback, 15)            \
    X(FireAspect, 16)           \
    X(Looting, 17)              \
    X(Efficiency, 18)           \
    X(SilkTouch, 19)            \
    X(Unbreaking, 20)           \
    X(Fortune, 21)              \
    X(Power, 22)                \
    X(Punch, 23)                \
    X(Flame, 24)                \
    X(Infinity, 25)             \
    X(LuckOfTheSea, 26)         \
    X(Lure, 27)                 \
    X(Mending, 28)              \
    X(VanishingCurse, 29)
VM_ENUM(EnchantmentType, std::int32_t, VM_ENCHANTMENT_TYPES)

}  // namespace vm
