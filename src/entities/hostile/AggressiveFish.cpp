/*
 * Adapts the melee hunter to life in water: it moves without gravity, steers its height by input
 * and hunts only players who are in water. The base class's triggers end in
 * PlayChaseAndAttackAction, which applies that water test whatever woke the hunt. Fall damage and
 * pushes have no effect on it.
 */
#include "entities/hostile/AggressiveFish.h"

#include "core/ItemId.h"
#include "entities/actions/CreatureActions.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "physics/bodies/MovementController.h"
#include "world/World.h"

#include <glm/geometric.hpp>

namespace vm {

MovementBaseData AggressiveFish::GetMovementBaseData() const {
    MovementBaseData data = MeleeCreature::GetMovementBaseData();
    data.NoGravity = true;
    data.GravityMultiplier = 0;
    return data;
}

void AggressiveFish::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    MeleeCreature::Init(chunk, record, loaded);
    // Exactly one extra value is kept: the first stored one, or 0 when the record has none.
    std::vector<std::int32_t> data{0};
    if (const auto& stored = record.AdditionalData(); stored && !stored->empty()) data[0] = (*stored)[0];
    SetAdditionalData(std::move(data));
    if (_movementController) _movementController->SetAutoJumpAbility(false);
    ResetLastDistToTarget();
}

void AggressiveFish::PlanAction() {
    CreatureAction::Get<RoamFishCreatureAction>()->PlayOnCreature(*this);
}

bool AggressiveFish::IsTargetInWater(const ILivingCreature& target) const {
    const World& world = GetWorld();
    const Vector3i at = target.Position();
    // The cell below counts too, so a target whose own cell is air just above the water is still
    // noticed.
    return world.GetBlock(at).GetItemId() == ItemId::Flowing_Water ||
           world.GetBlock(at + Vector3i::Down).GetItemId() == ItemId::Flowing_Water;
}

void AggressiveFish::OnEntityPositionUpdated(const Vector3i& position, ILivingCreature& mover) {
    if (IsTargetInWater(mover)) MeleeCreature::OnEntityPositionUpdated(position, mover);
}

void AggressiveFish::PlayChaseAndAttackAction(ILivingCreature& target) {
    // Only a player in the water is hunted; each trigger starts the hunt afresh.
    auto* body = dynamic_cast<PlayerBody*>(&target);
    if (body == nullptr || !body->InWater()) return;
    CreatureAction::Get<FishChaseAndAttackCreatureAction>()->Play(
        *this, target, static_cast<float>(MaxChaseDistance()), AttackRange());
}

void AggressiveFish::SetMoveOnTargetInput(const Vector3i& target) {
    _moveInput = {0, 1};
    // The sign gives the direction: a target at height 12 and a fish at 10.5 give 1.5, upwards.
    _verticalInput = static_cast<float>(target.y) - TrPosition().y;
}

void AggressiveFish::LookAtTarget(const Vector3i& target) {
    const glm::vec3 at = TrPosition();
    const float distance =
        glm::length(glm::vec2(static_cast<float>(target.x) - at.x, static_cast<float>(target.z) - at.z));
    // Drifting away from the point, the fish keeps its heading.
    if (distance > _lastDistToTarget) return;
    // Distance is measured level, without height, and the record only shrinks or holds: after 5
    // and 4, a reading of 4.5 is ignored and 4 stays the mark to beat.
    _lastDistToTarget = distance;
    MeleeCreature::LookAtTarget(target);
}

void AggressiveFish::ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                                   IPlayer* player, ILivingCreature* attacker) {
    // Dropped before the base class sees it, so a fall causes no hit handling at all.
    if (type == DamageType::Falling) return;
    MeleeCreature::ProduceImpact(damage, dir, item, type, player, attacker);
}

void AggressiveFish::Propel(const glm::vec3& /*direction*/, float /*force*/) {}

void AggressiveFish::PlayAnimation(AnimantionType type) {
    if (type != AnimantionType::Fall) return MeleeCreature::PlayAnimation(type);
    // A falling fish shows itself as not swimming.
    Entity::PlayAnimation(type);
    if (EntityGo* view = View()) view->SetRunning(false);
}

}  // namespace vm
