/*
 * Sorts entity ids into groups and looks up the cells and head point that a kind's class declares.
 * The lists are kept by hand and independently of `Allowed`, so a new kind has to be entered in
 * each one it belongs to. `GetMobType` builds on the three group tests, and both shape getters go
 * through `FindShape`. An id without a shape gives an error line and an empty result, whereas
 * `SpawnDelay` throws for four ids.
 */
#include "entities/spawning/EntityKinds.h"

#include "engine/base/Log.h"
#include "entities/hostile/AggressiveFish.h"
#include "entities/hostile/Creeper.h"
#include "entities/hostile/LivingCreatureAggressive.h"
#include "entities/hostile/Spider.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"
#include "entities/peaceful/PeacefulFish.h"
#include "entities/peaceful/Sheep.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace vm::EntityKinds {
namespace {

// The span owns nothing: it points into the kind's static cell array.
struct Shape {
    std::span<const Vector3i> cells;
    glm::vec3 head;
};

template <class Kind>
Shape ShapeOf() {
    return {Kind::OCCUPIED_BLOCKS, Kind::HEAD_POSITION};
}

// Each creature class declares its own cells and head.
std::optional<Shape> FindShape(EntityId id) {
    // The two fish have a shape although `Allowed` leaves them out, while primed TNT and
    // blueprints are allowed and have none.
    switch (id) {
        case EntityId::Zombie:
            return ShapeOf<Zombie>();
        case EntityId::Pig:
            return ShapeOf<Pig>();
        case EntityId::Chicken:
            return ShapeOf<Chicken>();
        case EntityId::Cow:
            return ShapeOf<Cow>();
        case EntityId::Sheep:
            return ShapeOf<Sheep>();
        case EntityId::Spider:
            return ShapeOf<Spider>();
        case EntityId::Skeleton:
            return ShapeOf<Skeleton>();
        case EntityId::Creeper:
            return ShapeOf<Creeper>();
        case EntityId::Lion:
            return ShapeOf<Lion>();
        case EntityId::Scorpion:
            return ShapeOf<Scorpion>();
        case EntityId::PolarBear:
            return ShapeOf<PolarBear>();
        case EntityId::GrizzlyBear:
            return ShapeOf<GrizzlyBear>();
        case EntityId::PeacefulFish:
            return ShapeOf<PeacefulFish>();
        case EntityId::AggressiveFish:
            return ShapeOf<AggressiveFish>();
        case EntityId::Mummy:
            return ShapeOf<Mummy>();
        case EntityId::BlackSkeleton:
            return ShapeOf<BlackSkeleton>();
        case EntityId::Mantis:
            return ShapeOf<Mantis>();
        default:
            return std::nullopt;
    }
}

}  // namespace

bool IsAllowed(EntityId id) {
    return std::find(Allowed.begin(), Allowed.end(), id) != Allowed.end();
}

bool IsHostileMob(EntityId id) {
    switch (id) {
        case EntityId::Zombie:
        case EntityId::Spider:
        case EntityId::Skeleton:
        case EntityId::Creeper:
        case EntityId::Mummy:
        case EntityId::BlackSkeleton:
        case EntityId::Mantis:
            return true;
        default:
            return false;
    }
}

bool IsAnimal(EntityId id) {
    return id == EntityId::Pig || id == EntityId::Chicken || id == EntityId::Cow || id == EntityId::Sheep;
}

bool IsAggressiveAnimal(EntityId id) {
    return id == EntityId::Lion || id == EntityId::Scorpion || id == EntityId::PolarBear ||
           id == EntityId::GrizzlyBear;
}

bool IsInPeacefulDifficulty(EntityId id) {
    // Of the three groups only the plain animals stay; lions, scorpions and bears go along with
    // the hostile kinds.
    return IsAnimal(id) || id == EntityId::PrimedTNT || id == EntityId::PeacefulFish ||
           id == EntityId::Blueprint;
}

bool IsFearOfSun(EntityId id) {
    // The mummy and the black skeleton are not counted here.
    return id == EntityId::Zombie || id == EntityId::Skeleton;
}

MobType GetMobType(EntityId id) {
    // The groups share no id, so the order of these tests does not affect the result. Both fish
    // belong to none and end in the error line.
    if (IsHostileMob(id)) return MobType::Hostile;
    if (IsAnimal(id)) return MobType::Animal;
    if (IsAggressiveAnimal(id)) return MobType::AggressiveAnimal;
    if (id != EntityId::PrimedTNT && id != EntityId::Blueprint)
        engine::LogError("Unhandled entity id - {}!", ToString(id));
    return MobType::None;
}

std::span<const Vector3i> GetOccupiedBlocks(EntityId id) {
    if (const auto shape = FindShape(id)) return shape->cells;
    // Primed TNT and blueprints land here too, so a caller has to cope with an empty span.
    engine::LogError("Unhandled id - {}", ToString(id));
    return {};
}

glm::vec3 GetHeadPosition(EntityId id) {
    if (const auto shape = FindShape(id)) return shape->head;
    engine::LogError("Unhandled id - {}", ToString(id));
    return glm::vec3(0);
}

// A caller must sort out the four throwing ids first. `IsAllowed` is not enough for that, since it
// accepts primed TNT and blueprints. The default of 0 also covers the mummy, the black skeleton
// and the mantis, hostile though they are.
std::int64_t SpawnDelay(EntityId id) {
    switch (id) {
        case EntityId::Zombie:
        case EntityId::Spider:
        case EntityId::Skeleton:
        case EntityId::Creeper:
            return 12225;
        case EntityId::NotSet:
        case EntityId::PrimedTNT:
        case EntityId::Blueprint:
        case EntityId::Horse:
            throw std::logic_error("Couldn't deal with " + std::string(ToString(id)));
        default:
            return 0;
    }
}

}  // namespace vm::EntityKinds
