#pragma once

#include "core/ItemId.h"
#include "entities/core/LivingCreature.h"
#include "entities/peaceful/Mount.h"

#include <array>
#include <cstdint>

namespace vm {

/// The values that tell one peaceful kind from another.
struct PeacefulKind {
    EntityId Id;
    float MaxHealth;
    int MaxFollowDistance;
    glm::vec3 BoxSize;
    float JumpSpeed;
    float WalkSpeed;
    float WaterSpeed;
    float RunSpeed;
    /// The items that draw it after a player holding them.
    std::array<ItemId, 4> Liked;
};

/// A peaceful creature: a baby grows up and keeps near its kind, a roaming one follows a player who
/// holds an item it likes, and any blow but a fall makes it panic. Its age and love counter counts one
/// step a tick (below 0 a baby, above 10000 in love). Main thread only.
class LivingCreatureWithAttraction : public LivingCreature {
  public:
    /// Above this the creature is in love.
    static constexpr std::int16_t _inLoveDelimiter = 10000;
    /// Below this it is a baby.
    static constexpr std::int16_t _adultDelimiter = 0;

    explicit LivingCreatureWithAttraction(const PeacefulKind& kind)
        : LivingCreature(kind.Id), _kind(kind), _boundBox(Box::Around(glm::vec3(0), kind.BoxSize)) {}
    static const PeacefulKind& KindOf(EntityId id);

    float MaxHealth() const override { return _kind.MaxHealth; }
    glm::ivec2 ExperienceRange() const override { return {1, 3}; }
    glm::vec3 BoxSize() const override { return _boundBox.Size(); }
    MovementBaseData GetMovementBaseData() const override;
    virtual int MaxFollowDistance() const { return _kind.MaxFollowDistance; }
    virtual bool IsItemAttracted(ItemId id) const;
    virtual void StartPanic(glm::vec3 direction);

    static constexpr std::int16_t LoveModeValue = 16000;  // 6000 ticks in love, then 10000 of rest
    /// The name of the child of the view that marks a creature in love; it is found again by name.
    static constexpr const char* InLoveMarker = "InLove";
    static constexpr std::int16_t BreedingRest = 100;
    static constexpr int BreedingDistanceSquared = 64;

    std::int16_t AgeLove() const { return _ageLove; }
    bool CanLove() const { return _ageLove == _adultDelimiter; }
    bool IsInLove() const { return _ageLove > _inLoveDelimiter; }
    /// Takes the in-love glow off; the counter is left alone.
    void DisableLoveMode();

    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    void OnTick(std::int64_t tick) override;
    void PlanAction() override;
    void OnEntityPositionUpdated(const Vector3i& position, ILivingCreature& mover) override;
    EntityData ToRecord() const override;

  protected:
    void OnHit(float damage, DamageType type, glm::vec3 dir, IPlayer* player) override;
    /// In love for 6000 ticks, glowing; a partner of its kind in love within 8 blocks starts breeding.
    void EnableLoveMode();

    const PeacefulKind& _kind;
    Box _boundBox;  // the kind's box, centred on the origin
    std::int16_t _ageLove = 0;
};

/// Pig and cow: the pig eats carrots, potatoes and beetroot from the hand, the cow fills a bucket with
/// milk.
class PeacefulCreature : public LivingCreatureWithAttraction {
  public:
    explicit PeacefulCreature(EntityId id) : LivingCreatureWithAttraction(KindOf(id)) {}
    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    bool TryToUse(const HeldItem* item, IPlayer& player) override;
};

/// The cow, a kind of its own: an empty bucket used on it fills with milk.
class Cow : public PeacefulCreature {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 0, 1)};
    static inline const glm::vec3 HEAD_POSITION{0, 0.4f, 0.6f};
    Cow() : PeacefulCreature(EntityId::Cow) {}
};

/// The pig, which can carry a rider who cannot steer it. Its one extra value holds its flags (saddled).
class Pig : public PeacefulCreature, public IVehicle {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 0, 1)};
    static inline const glm::vec3 HEAD_POSITION{0, 0.3f, 0.6f};
    enum StateFlags : std::int32_t { Saddled = 1 };

    Pig() : PeacefulCreature(EntityId::Pig), _ride(*this) {}

    bool IsSaddled() const;
    void SetIsSaddled(bool saddled);
    Mount& Ride() { return _ride; }
    void SetRider(ILivingCreature& rider) { _ride.SetRider(rider); }
    void ResetRider() { _ride.ResetRider(); }

    void PlanAction() override;
    void OnTick(std::int64_t tick) override;
    void OnUpdate(float seconds) override;
    void OnPutToPool() override;
    float RunSpeedUp() override;
    bool IsCrashed() const override { return _ride.IsCrashed(); }
    void SetMoveInput(glm::vec2 /*input*/) override {}
    void SetJumpInput(bool /*pressed*/) override {}

  private:
    Mount _ride;
};

/// Lays an egg every 6000 to 11999 ticks; the countdown is its one extra value.
class Chicken : public LivingCreatureWithAttraction {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0)};
    static inline const glm::vec3 HEAD_POSITION{0, 0.175f, 0.175f};
    Chicken() : LivingCreatureWithAttraction(KindOf(EntityId::Chicken)) {}
    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    void OnTick(std::int64_t tick) override;
    /// A falling chicken beats its wings instead of running; they rest in every other pose.
    void PlayAnimation(AnimantionType type) override;
    /// A chicken flutters down: falls never hurt it.
    void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                       IPlayer* player = nullptr, ILivingCreature* attacker = nullptr) override;
    /// A host's countdown reaches a device's chicken through its first extra value.
    void AdditionalDataChanged() override {
        if (!AdditionalData().empty()) _eggLay = AdditionalData()[0];
    }
    /// Ticks until the next egg, mirrored in the first extra value.
    int EggLay() const { return _eggLay; }
    void SetEggLay(int ticks);

  private:
    /// A new countdown: 6000 to 11999 ticks.
    int NextEggLay() const;

    int _minEggLayTick = 6000;
    int _maxEggLayTick = 12000;  // exclusive
    int _eggLay = 0;
};

}  // namespace vm
