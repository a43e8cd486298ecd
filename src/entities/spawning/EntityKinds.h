#pragma once

#include "core/math/Vector3i.h"
#include "entities/core/EntityId.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <span>

namespace vm {

/// The registry's classification of every kind: its spawning group, whether Peaceful keeps it,
/// whether a world may hold it, the time of day from which it spawns, and the cells it fills.
namespace EntityKinds {

/// The kinds a world may hold; every other kind is refused.
constexpr std::array<EntityId, 17> Allowed = {
    EntityId::Zombie,        EntityId::Pig,       EntityId::Chicken,     EntityId::Cow,       EntityId::Sheep,
    EntityId::Spider,        EntityId::Skeleton,  EntityId::Creeper,     EntityId::PrimedTNT, EntityId::Lion,
    EntityId::Scorpion,      EntityId::PolarBear, EntityId::GrizzlyBear, EntityId::Blueprint, EntityId::Mummy,
    EntityId::BlackSkeleton, EntityId::Mantis};

bool IsAllowed(EntityId id);
bool IsHostileMob(EntityId id);
bool IsAnimal(EntityId id);
bool IsAggressiveAnimal(EntityId id);
/// Kept when the difficulty turns Peaceful.
bool IsInPeacefulDifficulty(EntityId id);
/// Burns in daylight.
bool IsFearOfSun(EntityId id);
/// The group; `None` (with an error line, except for primed TNT and blueprints) for the rest.
MobType GetMobType(EntityId id);
/// The cells a body fills, from its block position; empty (with an error line) for a kind without.
std::span<const Vector3i> GetOccupiedBlocks(EntityId id);
glm::vec3 GetHeadPosition(EntityId id);
/// The time of day from which a kind may spawn. Throws for a kind that never spawns naturally.
std::int64_t SpawnDelay(EntityId id);

}  // namespace EntityKinds

}  // namespace vm
