#pragma once

#include "engine/base/Event.h"
#include "entities/core/ITameable.h"
#include "entities/hostile/LivingCreatureAggressive.h"

#include <optional>
#include <string>

namespace vm {

/// The hostile kind that may belong to a player. A wild spider roams and hunts like the others, but
/// notices a player passing near it only at night. An owned one (its record's string data names the
/// owner's player id) follows its owner, or sits while its sitting flag is set, hunts whatever its
/// owner strikes, and is never culled; an owner who is not in the game turns it wild. Extra value: the
/// state flags (angry 1, sitting 2). Owned by the registry; main thread only.
class Spider : public LivingCreatureAggressive, public ITameable {
  public:
    /// The cells the body fills from its block position, and its head's offset.
    static constexpr Vector3i OCCUPIED_BLOCKS[] = {Vector3i(0, 0, 0), Vector3i(0, 0, 1)};
    static inline const glm::vec3 HEAD_POSITION{0, 0, 0.8f};
    /// The bits of its one extra value.
    enum StateFlags : std::int32_t { Angry = 1, Sitting = 2 };
    /// How near an owned spider keeps to its owner, in squared cells.
    static constexpr int kFollowDistance = 5;

    Spider();

    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    EntityData ToRecord() const override;
    void Attack(ILivingCreature& target) override;

    const std::optional<std::string>& OwnerId() const { return _ownerId; }
    /// A new owner; none makes the spider wild. An empty id is an owner too, as stored.
    void SetOwnerId(std::optional<std::string> ownerId);
    bool HasOwner() const override { return _ownerId.has_value() && !_ownerId->empty(); }
    bool IsAngry() const { return (Flags() & Angry) != 0; }
    void SetAngry(bool angry);
    bool IsSitting() const { return (Flags() & Sitting) != 0; }
    /// Also plans anew: a sitting spider idles, a standing one follows.
    void SetSitting(bool sitting);

    bool IsAlwaysVisible() const override { return HasOwner(); }
    /// The model's root is put back at the view's centre, whatever a previous life's animation left.
    void InitEntityGo() override;
    void PlanAction() override;
    void OnEntityPositionUpdated(const Vector3i& position, ILivingCreature& mover) override;
    bool TryToUse(const HeldItem* item, IPlayer& player) override;
    /// An owned spider sides with its owner: it never hunts the owner's body.
    void PlayChaseAndAttackAction(ILivingCreature& target) override;

  private:
    std::int32_t Flags() const;
    void SetFlag(std::int32_t flag, bool on);
    void ReactOwnerAttack(IPlayer* who, LivingCreature& target);
    /// Whether the owner is one of the game's players, in the world or still joining it.
    bool OwnerInGame() const;
    bool IsNight() const;

    std::optional<std::string> _ownerId;
    engine::Connection _ownerHits;  // to the creatures' hit event while owned
};

}  // namespace vm
