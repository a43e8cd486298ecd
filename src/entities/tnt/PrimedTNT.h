#pragma once

#include "entities/core/Entity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vm {

/// A lit TNT block: pushed up when lit, it falls and slides, flashes red and white, counts its fuse
/// down once a tick and at 0 is gone in an explosion of power 4. Its one extra value is the fuse; the
/// record's text is the id of the player who lit it. Blasts push it; nothing hurts it. Main thread only.
class PrimedTNT : public Entity {
  public:
    static constexpr float EXPLOSION_POWER = 4;
    /// The fuse of a record that carries none: such a TNT goes off at its first tick.
    static constexpr std::uint8_t DEFAULT_FUSE_TIME = 0;
    /// The body fills its own cell only, with its head in it.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0)};
    static inline const glm::vec3 HEAD_POSITION{0, 0, 0};

    PrimedTNT() : Entity(EntityId::PrimedTNT) {}

    float MaxHealth() const override { return 1; }
    bool IsAlwaysVisible() const override { return true; }
    glm::vec3 BoxSize() const override { return glm::vec3(0.9f); }
    glm::vec3 HeadPosition() const override { return HEAD_POSITION; }
    std::span<const Vector3i> OccupiedBlocks() const override { return OCCUPIED_BLOCKS; }
    MovementBaseData GetMovementBaseData() const override;
    void PlayAnimation(AnimantionType) override {}
    void OnEntityPositionUpdated(const Vector3i&, ILivingCreature&) override {}

    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    void OnTick(std::int64_t tick) override;
    void OnUpdate(float seconds) override;
    void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type, IPlayer* player,
                       ILivingCreature* attacker) override;
    EntityData ToRecord() const override;
    /// A fuse that never burnt down hands its reserved controller back.
    void OnPutToPool() override;
    /// The extra values of a record that carries none: the fuse alone, `DEFAULT_FUSE_TIME`.
    static std::vector<std::int32_t> GetDefaultData() { return {DEFAULT_FUSE_TIME}; }

    int FuseLeft() const { return (*SharedAdditionalData())[0] & 0xFF; }
    std::uint8_t TicksCounter() const { return _ticksCounter; }

  protected:
    /// Lights the fuse: the flashing starts over, the fuse hisses, the body jumps up and the flashing
    /// owns its colours from now on.
    void Fuse();
    /// The red and white flashing, one step a tick.
    void Flash();

  private:
    ExplosionController* _explosionController = nullptr;  // reserved when the fuse was lit
    std::uint8_t _ticksCounter = 0;
    std::shared_ptr<std::string> _ownerId;
};

}  // namespace vm
