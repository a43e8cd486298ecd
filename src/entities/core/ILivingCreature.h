#pragma once

#include "core/math/Vector3i.h"
#include "core/types/DamageType.h"
#include "entities/core/EntityId.h"
#include "physics/geometry/Box.h"

#include <glm/vec3.hpp>

namespace vm {

class IPlayer;
class IVehicle;
struct HeldItem;

/// What damage, behaviour and hit tests need of a creature or of a player's body. A player's body
/// answers `EntityId::NotSet` as its kind. Main thread only.
class ILivingCreature {
  public:
    virtual ~ILivingCreature() = default;
    virtual EntityId Id() const = 0;
    virtual bool IsDead() const = 0;
    /// One impact: damage, the direction it came from (not normalised, may be zero), the item it was
    /// dealt with, its cause, the player who dealt it and the creature that did (either may be null).
    virtual void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                               IPlayer* player = nullptr, ILivingCreature* attacker = nullptr) = 0;
    /// The body's base point: the centre of the cell its feet stand in.
    virtual glm::vec3 TrPosition() const = 0;
    /// The cell the body's base point is in.
    virtual Vector3i NearestPosition() const = 0;
    virtual Vector3i Position() const = 0;
    /// The body's box around the base point, turned with the body where the kind turns it.
    virtual Box RotatedBoundBox() const = 0;
    virtual glm::vec3 Forward() const = 0;
    /// The player this body belongs to, or null for a creature.
    virtual IPlayer* Player() const { return nullptr; }
    /// The mount this body rides, or null.
    virtual IVehicle* Vehicle() const { return nullptr; }
    virtual void SetVehicle(IVehicle* /*vehicle*/) {}
    /// Where a mount carries its rider.
    virtual void SetRiddenPosition(const glm::vec3& /*position*/) {}
};

}  // namespace vm
