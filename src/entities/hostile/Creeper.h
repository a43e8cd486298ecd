#pragma once

#include "entities/actions/CreatureAction.h"
#include "entities/hostile/LivingCreatureAggressive.h"

#include <cstdint>
#include <vector>

namespace vm {

/// The hostile kind that does not strike: its attack lights a fuse of 30 ticks, and when it has burnt
/// down the creeper is gone and an explosion takes its place. A fuse goes out when every player is 7
/// blocks away or more, unless a player lit it with flint and steel. Extra values: the fuse counter
/// (30 while calm) and the lit-by-a-player flag. Main thread only.
class Creeper : public LivingCreatureAggressive {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 1, 0)};
    static inline const glm::vec3 HEAD_POSITION{0, 0.3f, 0.3f};
    static constexpr float EXPLOSION_POWER = 3;
    static constexpr float EASY_DIF_COEF_EXPLOSION = 0.5f;
    static constexpr float HARD_DIF_COEF_EXPLOSION = 1.33f;
    static constexpr int DEFAULT_FUSE_TIME = 30;
    static constexpr int WAITING_RANGE = 7;

    Creeper() : LivingCreatureAggressive(KindOf(EntityId::Creeper)) {}
    static std::vector<std::int32_t> GetDefaultData() { return {DEFAULT_FUSE_TIME, 0}; }

    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    void Attack(ILivingCreature& target) override;
    void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                       IPlayer* player = nullptr, ILivingCreature* attacker = nullptr) override;
    void OnUpdate(float seconds) override;
    void OnTick(std::int64_t tick) override;
    /// A creeper that leaves the world unexploded hands its reserved controller back.
    void OnPutToPool() override;

    /// Lights or relights the fuse with `fuseTime` ticks left.
    void Fuse(std::uint8_t fuseTime);
    CreatureAction::TickResult FuseActionTick();
    /// A player lit it: it can no longer go out.
    void ExplodeCreeper();
    int FuseCounter() const { return AdditionalData()[0] & 0xFF; }
    bool IsIgnited() const { return (AdditionalData()[1] & 0xFF) != 0; }
    bool IsFuseBurning() const { return FuseCounter() < DEFAULT_FUSE_TIME; }

  private:
    ExplosionController* _explosionController = nullptr;  // taken at the first fuse, kept for the life
    using Entity::AdditionalData;
    const std::vector<std::int32_t>& AdditionalData() const { return *SharedAdditionalData(); }
    void SetFuseCounter(int value);
    float ExplosionPower() const;
};

}  // namespace vm
