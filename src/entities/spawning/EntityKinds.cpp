#include "entities/spawning/EntityKinds.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vm::EntityKinds {
namespace {

constexpr Vector3i kUprightCells[] = {Vector3i(0, 0, 0), Vector3i(0, 1, 0)};
constexpr Vector3i kLongCells[] = {Vector3i(0, 0, 0), Vector3i(0, 0, 1)};
constexpr Vector3i kSmallCells[] = {Vector3i(0, 0, 0)};

struct Shape {
    EntityId id;
    std::span<const Vector3i> cells;
    glm::vec3 head;
};

const Shape kShapes[] = {
    {EntityId::Zombie, kUprightCells, {0, 1, 0}},
    {EntityId::Skeleton, kUprightCells, {0, 1, 0}},
    {EntityId::Mummy, kUprightCells, {0, 1, 0}},
    {EntityId::BlackSkeleton, kUprightCells, {0, 1, 0}},
    {EntityId::Mantis, kUprightCells, {0, 1, 0}},
    {EntityId::Creeper, kUprightCells, {0, 0.3f, 0.3f}},
    {EntityId::Pig, kLongCells, {0, 0.3f, 0.6f}},
    {EntityId::Cow, kLongCells, {0, 0.4f, 0.6f}},
    {EntityId::Sheep, kLongCells, {0, 0.45f, 0.5f}},
    {EntityId::Spider, kLongCells, {0, 0, 0.8f}},
    {EntityId::Lion, kLongCells, {0, 0.4f, 0.9f}},
    {EntityId::Scorpion, kLongCells, {0, 0, 0.9f}},
    {EntityId::PolarBear, kLongCells, {0, 0, 0.9f}},
    {EntityId::GrizzlyBear, kLongCells, {0, 0, 0.9f}},
    {EntityId::Chicken, kSmallCells, {0, 0.175f, 0.175f}},
    {EntityId::PeacefulFish, kSmallCells, {0, 0.175f, 0.175f}},
    {EntityId::AggressiveFish, kSmallCells, {0, 0.175f, 0.175f}},
};

const Shape* FindShape(EntityId id) {
    for (const auto& shape : kShapes) {
        if (shape.id == id) return &shape;
    }
    return nullptr;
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
    return IsAnimal(id) || id == EntityId::PrimedTNT || id == EntityId::PeacefulFish ||
           id == EntityId::Blueprint;
}

bool IsFearOfSun(EntityId id) {
    return id == EntityId::Zombie || id == EntityId::Skeleton;
}

MobType GetMobType(EntityId id) {
    if (IsHostileMob(id)) return MobType::Hostile;
    if (IsAnimal(id)) return MobType::Animal;
    if (IsAggressiveAnimal(id)) return MobType::AggressiveAnimal;
    if (id != EntityId::PrimedTNT && id != EntityId::Blueprint)
        engine::LogError("Unhandled entity id - {}!", ToString(id));
    return MobType::None;
}

std::span<const Vector3i> GetOccupiedBlocks(EntityId id) {
    if (const Shape* shape = FindShape(id)) return shape->cells;
    engine::LogError("Unhandled id - {}", ToString(id));
    return {};
}

glm::vec3 GetHeadPosition(EntityId id) {
    if (const Shape* shape = FindShape(id)) return shape->head;
    engine::LogError("Unhandled id - {}", ToString(id));
    return glm::vec3(0);
}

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
