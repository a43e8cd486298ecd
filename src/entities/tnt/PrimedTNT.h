#pragma once

#include "entities/core/Entity.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vm {

/// A lit TNT block: pushed up when lit, it falls and slides, flashes red and white, counts its fuse
/// down once a tick and at 0 is gone in an explosion of power 4. Its one extra value is the fuse; the
/// record's text is the id of the player who lit it. Blasts push it; nothing hurts it. Main thread only.
class PrimedTNT : public Entity {
  public:
    static constexpr float EXPLOSION_POWER = 4;
    /// The highest fuse a primed TNT keeps.
    static constexpr int MaxFuse = 80;

    PrimedTNT() : Entity(EntityId::PrimedTNT) {}

    float MaxHealth() const override { return 1; }
    bool IsAlwaysVisible() const override { return true; }
    glm::vec3 BoxSize() const override { return glm::vec3(0.9f); }
    glm::vec3 HeadPosition() const override { return glm::vec3(0); }
    std::span<const Vector3i> OccupiedBlocks() const override;
    MovementBaseData GetMovementBaseData() const override;
    void PlayAnimation(AnimantionType) override {}
    void OnEntityPositionUpdated(const Vector3i&, ILivingCreature&) override {}

    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    void OnTick(std::int64_t tick) override;
    void OnUpdate(float seconds) override;
    void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type, IPlayer* player,
                       ILivingCreature* attacker) override;
    EntityData ToRecord() const override;

    int FuseLeft() const { return (*SharedAdditionalData())[0] & 0xFF; }
    std::uint8_t TicksCounter() const { return _ticksCounter; }

  protected:
    /// The red and white flashing, one step a tick.
    void Flash();

  private:
    std::uint8_t _ticksCounter = 0;
    std::shared_ptr<std::string> _ownerId;
};

}  // namespace vm
