#pragma once

#include "entities/core/IFish.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"

namespace vm {

/// The peaceful swimmer: no gravity, no fall damage, no push, and no wish to leave the water. It swims
/// from one water goal to the next, flees through the water when it is hit, and turns after its steering
/// point only while it is closing in. It likes no item and has no young to lead. The world never spawns
/// one; code that makes one gets a working fish. Main thread only.
class PeacefulFish : public LivingCreatureWithAttraction, public IFish {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0)};
    static inline const glm::vec3 HEAD_POSITION{0, 0.175f, 0.175f};
    PeacefulFish() : LivingCreatureWithAttraction(KindOf(EntityId::PeacefulFish)) {}

    MovementBaseData GetMovementBaseData() const override;
    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    void PlanAction() override;
    void StartPanic(glm::vec3 direction) override;
    void SetMoveOnTargetInput(const Vector3i& target) override;
    using LivingCreature::LookAtTarget;
    void LookAtTarget(const Vector3i& target) override;
    void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                       IPlayer* player = nullptr, ILivingCreature* attacker = nullptr) override;
    void Propel(const glm::vec3& direction, float force) override;
    void PlayAnimation(AnimantionType type) override;

    float LastDistToTarget() const override { return _lastDistToTarget; }
    void SetLastDistToTarget(float distance) override { _lastDistToTarget = distance; }
    void ResetLastDistToTarget() override { _lastDistToTarget = ResetDistance; }

  protected:
    bool LeavesWater() const override { return false; }
    /// Water is the fish's home: going in or out of it changes nothing, not even its view's shadow.
    void RaiseInWaterStateChanged(bool /*inLiquid*/) override {}

  private:
    float _lastDistToTarget = ResetDistance;
};

}  // namespace vm
