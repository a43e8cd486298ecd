/*
 * Turns the general creature into a weightless swimmer: its movement data drops gravity, planning
 * and panic start fish actions, and steering is split into forward and vertical input. The nearest
 * distance reached is kept between calls of `LookAtTarget`, so it has to be reset before a target
 * farther off can turn the body.
 */
#include "entities/peaceful/PeacefulFish.h"

#include "entities/actions/CreatureActions.h"
#include "entities/view/EntityGo.h"
#include "physics/bodies/MovementController.h"

#include <glm/geometric.hpp>

namespace vm {

MovementBaseData PeacefulFish::GetMovementBaseData() const {
    MovementBaseData data = LivingCreatureWithAttraction::GetMovementBaseData();
    data.NoGravity = true;
    data.GravityMultiplier = 0;
    return data;
}

void PeacefulFish::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    LivingCreatureWithAttraction::Init(chunk, record, loaded);
    // Only the first stored value is kept; an absent or empty record gives 0.
    std::vector<std::int32_t> data{0};
    if (const auto& stored = record.AdditionalData(); stored && !stored->empty()) data[0] = (*stored)[0];
    SetAdditionalData(std::move(data));
    if (_movementController) _movementController->SetAutoJumpAbility(false);
    ResetLastDistToTarget();
}

void PeacefulFish::PlanAction() {
    CreatureAction::Get<RoamFishCreatureAction>()->PlayOnCreature(*this);
}

void PeacefulFish::StartPanic(glm::vec3 direction) {
    CreatureAction::Get<FishPanicCreatureAction>()->Play(*this, direction);
}

void PeacefulFish::SetMoveOnTargetInput(const Vector3i& target) {
    _moveInput = {0, 1};
    // The signed height difference is not clamped here: a target at y 12 seen from 10.5 gives 1.5,
    // and one below gives a negative input.
    _verticalInput = static_cast<float>(target.y) - TrPosition().y;
}

void PeacefulFish::LookAtTarget(const Vector3i& target) {
    const glm::vec3 at = TrPosition();
    // Height is left out. With 3.0 stored, a distance of 2.5 is taken over and turns the fish; a
    // following 2.8 is ignored.
    const float distance =
        glm::length(glm::vec2(static_cast<float>(target.x) - at.x, static_cast<float>(target.z) - at.z));
    // Drifting away from the point, the fish keeps its heading.
    if (distance > _lastDistToTarget) return;
    _lastDistToTarget = distance;
    LivingCreatureWithAttraction::LookAtTarget(target);
}

void PeacefulFish::ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                                 IPlayer* player, ILivingCreature* attacker) {
    if (type == DamageType::Falling) return;
    LivingCreatureWithAttraction::ProduceImpact(damage, dir, item, type, player, attacker);
}

void PeacefulFish::Propel(const glm::vec3& /*direction*/, float /*force*/) {}

void PeacefulFish::PlayAnimation(AnimantionType type) {
    if (type != AnimantionType::Fall) return LivingCreatureWithAttraction::PlayAnimation(type);
    // A falling fish shows itself as not swimming.
    Entity::PlayAnimation(type);
    if (EntityGo* view = View()) view->SetRunning(false);
}

}  // namespace vm
