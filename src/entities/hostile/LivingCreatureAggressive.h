#pragma once

#include "core/types/DamageType.h"
#include "entities/core/LivingCreature.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace vm {

/// The values that tell one hostile kind from another: health, how far it notices and chases a
/// player, its attack timing, reach and damage by difficulty, its reward, body and motion.
struct HostileKind {
    EntityId Id;
    float MaxHealth;
    int MaxChaseDistance;
    int AttackCooldown;
    float AttackRange;
    std::array<int, 3> AttackDamage;  // Easy, Normal, Hard; Peaceful deals 0
    DamageType HitType;
    int Experience;  // the range is (Experience, Experience)
    glm::vec3 BoxSize;
    bool RotatedBox;
    bool Climbs;
    float JumpSpeed;
    float WalkSpeed;
    float WaterSpeed;
    float RunSpeed;
};

/// The hostile creature: it hunts a player who moves near it, whom it sees when it steps into a new
/// cell, or who hit it (in a survival world only), chases and strikes within its reach once its
/// cooldown has passed. Kinds differ in values (`HostileKind`) and in what an attack does. Main thread
/// only.
class LivingCreatureAggressive : public LivingCreature {
  public:
    explicit LivingCreatureAggressive(const HostileKind& kind)
        : LivingCreature(kind.Id), _kind(kind), _boundBox(Box::Around(glm::vec3(0), kind.BoxSize)) {}

    static const HostileKind& KindOf(EntityId id);

    float MaxHealth() const override { return _kind.MaxHealth; }
    glm::ivec2 ExperienceRange() const override { return {_kind.Experience, _kind.Experience}; }
    glm::vec3 BoxSize() const override { return _boundBox.Size(); }
    bool HasRotatedBox() const override { return _kind.RotatedBox; }
    MovementBaseData GetMovementBaseData() const override;

    virtual int AttackCooldown() const { return _kind.AttackCooldown; }
    virtual float AttackRange() const { return _kind.AttackRange; }
    virtual int MaxChaseDistance() const { return _kind.MaxChaseDistance; }
    /// The damage of one hit at the current difficulty.
    int AttackDamage() const;
    /// The damage of one hit of `kind` at the difficulty `manager`'s settings give now.
    static int AttackDamage(const HostileKind& kind, SpawnManagerBase* manager);

    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    /// Starts the hunt unless it hunts already.
    virtual void PlayChaseAndAttackAction(ILivingCreature& target);
    /// One attack: turn, stamp the cooldown, swing; melee kinds then strike.
    virtual void Attack(ILivingCreature& target);
    bool CanAttack(ILivingCreature& target) const;
    /// The boxes touch, or a ray from the creature reaches the target's box before any solid block.
    bool CanReachTarget(ILivingCreature& target) const;

    void OnEntityPositionUpdated(const Vector3i& position, ILivingCreature& mover) override;

  protected:
    void OnNearestPositionChanged(const Vector3i& cell) override;
    void OnHit(float damage, DamageType type, glm::vec3 dir, IPlayer* player) override;
    /// The melee strike of most kinds.
    void Strike(ILivingCreature& target);
    bool IsSurvival() const;

    const HostileKind& _kind;
    Box _boundBox;  // the kind's box, centred on the origin
    std::int64_t _lastAtackTime = 0;
};

/// The kinds that strike in melee: zombie, spider, lion, scorpion, both bears, mummy, black skeleton
/// and mantis.
class MeleeCreature : public LivingCreatureAggressive {
  public:
    explicit MeleeCreature(EntityId id) : LivingCreatureAggressive(KindOf(id)) {}
    void Attack(ILivingCreature& target) override;
};

/// The melee kinds, each its own class; the three of the lower world take nothing from fire and lava.
class Zombie : public MeleeCreature {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 1, 0)};
    static inline const glm::vec3 HEAD_POSITION{0, 1, 0};
    Zombie() : MeleeCreature(EntityId::Zombie) {}
};
class Lion : public MeleeCreature {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 0, 1)};
    static inline const glm::vec3 HEAD_POSITION{0, 0.4f, 0.9f};
    Lion() : MeleeCreature(EntityId::Lion) {}
};
class Scorpion : public MeleeCreature {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 0, 1)};
    static inline const glm::vec3 HEAD_POSITION{0, 0, 0.9f};
    Scorpion() : MeleeCreature(EntityId::Scorpion) {}
};
class PolarBear : public MeleeCreature {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 0, 1)};
    static inline const glm::vec3 HEAD_POSITION{0, 0, 0.9f};
    PolarBear() : MeleeCreature(EntityId::PolarBear) {}
};
class GrizzlyBear : public MeleeCreature {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 0, 1)};
    static inline const glm::vec3 HEAD_POSITION{0, 0, 0.9f};
    GrizzlyBear() : MeleeCreature(EntityId::GrizzlyBear) {}
};
class Mummy : public MeleeCreature, public IFireresistant {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 1, 0)};
    static inline const glm::vec3 HEAD_POSITION{0, 1, 0};
    Mummy() : MeleeCreature(EntityId::Mummy) {}
};
class BlackSkeleton : public MeleeCreature, public IFireresistant {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 1, 0)};
    static inline const glm::vec3 HEAD_POSITION{0, 1, 0};
    BlackSkeleton() : MeleeCreature(EntityId::BlackSkeleton) {}
};
class Mantis : public MeleeCreature, public IFireresistant {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 1, 0)};
    static inline const glm::vec3 HEAD_POSITION{0, 1, 0};
    Mantis() : MeleeCreature(EntityId::Mantis) {}
};

/// Shoots arrows at its target from up to 10 blocks; an arrow that hits deals its attack damage.
class Skeleton : public LivingCreatureAggressive {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 1, 0)};
    static inline const glm::vec3 HEAD_POSITION{0, 1, 0};
    /// Blocks a second of its arrows.
    static constexpr float kArrowSpeed = 15;

    Skeleton() : LivingCreatureAggressive(KindOf(EntityId::Skeleton)) {
        _surroundingsSize = ReachSurroundings();
    }
    /// The scan reaches as far as the bow, so that a wall within its range blocks a shot.
    int SurroundingsSize() const override { return _surroundingsSize; }
    MovementBaseData GetMovementBaseData() const override;
    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    void Attack(ILivingCreature& target) override;

  private:
    int ReachSurroundings() const { return static_cast<int>(std::lround(AttackRange())) + 1; }
    void ShootArrow(ILivingCreature& target);

    int _surroundingsSize = 3;
};

}  // namespace vm
