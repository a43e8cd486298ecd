#pragma once

#include "engine/base/Event.h"
#include "entities/actions/CreatureAction.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace vm {

class ILivingCreature;
class IPlayer;
class LivingCreatureAggressive;
struct NetPlayer;
class PlayerBody;
enum class ItemId : std::int16_t;

/// Walking to random cells nearby: move, rest a tick, move, rest a tick, move, rest 50 to 99 ticks.
class RoamCreatureAction : public CreatureAction {
  public:
    enum class State { Idle = 0, Move = 1 };

    void Play(LivingCreature& creature) { PlayOnCreature(creature); }
    std::string ToString() const override;
    void Update() override;
    TickResult Tick() override;
    void Reset() override;
    State GetState() const { return _state; }

  protected:
    /// Counts the rest down and sets off when it is over.
    virtual void IdleTick();
    virtual void StartMove(bool findPath);
    virtual void MoveTick();
    /// Stands idle.
    virtual void IdleUpdate();
    virtual void MoveUpdate();
    /// The length of the rest after every third arrival: 50 to 99 ticks.
    virtual std::int64_t GenerateIdleWaitTicks();
    void StartIdle();

    State _state = State::Idle;
    int _movesCount = 0;
    std::int64_t _ticksToWait = 0;
    Vector3i _prevPosition;
    int _samePositionCount = 0;
    CreatureActionPathBlock _path{*this};
};

/// Swimming without rest from one water goal the pathfinder picks to the next, along the route's points.
/// It ends when the fish is out of water (which kills it).
class RoamFishCreatureAction final : public RoamCreatureAction {
  public:
    std::string ToString() const override;
    void Enter() override { ResetFishDistance(); }
    void Exit() override { ResetFishDistance(); }
    void Update() override;
    TickResult Tick() override;

  protected:
    void StartMove(bool findPath) override;
    void MoveTick() override;
    void MoveUpdate() override;

  private:
    Vector3i _currentFollowingPoint = Vector3i::Zero;
};

/// Running from a blow for 60 ticks: first 5 blocks along it, then to random cells nearby.
class PanicCreatureAction : public CreatureAction {
  public:
    static constexpr int PanicTime = 60;
    static constexpr int MaxStuckTicks = 20;

    void Play(LivingCreature& creature, glm::vec3 direction);
    std::string ToString() const override { return "PanicCreatureAction"; }
    void Enter() override;
    void Update() override;
    TickResult Tick() override;
    void Reset() override { _samePositionCount = 0; }
    int TicksToEndPanic() const { return _ticksToEndPanic; }
    const Vector3i& Target() const { return _path.FinalPosition(); }

  protected:
    /// Whether the surroundings forbid a new destination now: the creature is in the air (still flying
    /// from the blow).
    virtual bool CheckEnvironment() const;
    /// A destination the pathfinder picks nearby.
    virtual void CreateNewPath();

    int _ticksToEndPanic = PanicTime;
    Vector3i _prevPosition;
    int _samePositionCount = MaxStuckTicks;
    CreatureActionPathBlock _path{*this};
};

/// The flight of a peaceful fish: swimming for 60 ticks from one water goal the pathfinder picks to the
/// next, along the route's points. It ends at once when the fish is out of water (which kills it).
class FishPanicCreatureAction final : public PanicCreatureAction {
  public:
    std::string ToString() const override { return "FishPanicCreatureAction"; }
    void Enter() override;
    void Update() override;
    void Exit() override { ResetFishDistance(); }
    TickResult Tick() override;

  protected:
    bool CheckEnvironment() const override { return false; }
    void CreateNewPath() override;

  private:
    Vector3i _currentFollowingPoint = Vector3i::Zero;
};

/// Getting out of a hazard (cactus, fire, lava, water, a block at the head) to a nearby free cell.
class GoFromHazardCreatureAction : public CreatureAction {
  public:
    enum class HazardKind { Cactus = 0, Fire = 1, Lava = 2, Water = 3, Suffocating = 4 };

    void Play(LivingCreature& creature, HazardKind kind);
    std::string ToString() const override;
    void Enter() override;
    void Update() override;
    TickResult Tick() override;
    void Reset() override { _samePositionCount = 0; }
    HazardKind Kind() const { return _hazardKind; }

  private:
    bool IsSuitable(const Vector3i& cell) const;
    void FindSuitableHazardExitPoint();

    HazardKind _hazardKind = HazardKind::Cactus;
    Vector3i _prevPosition;
    int _samePositionCount = 0;
    CreatureActionPathBlock _path{*this};
};

/// Pursuing one target and striking it whenever the creature's attack rules allow.
class ChaseAndAttackCreatureAction : public CreatureAction {
  public:
    enum class State { Chase = 0, Attack = 1 };

    /// Listens for players leaving the game for as long as the action lives.
    ChaseAndAttackCreatureAction();

    void Play(LivingCreatureAggressive& creature, ILivingCreature& target, float maxChaseDistance,
              float attackRange);
    std::string ToString() const override;
    void Enter() override { StartChase(); }
    void Update() override;
    TickResult Tick() override;
    void Reset() override;
    ILivingCreature* Target() const { return _target; }
    State GetState() const { return _state; }
    const CreatureActionPathBlock& Path() const { return _path; }
    /// The target is gone from the world: drop it and stop.
    void ForgetTarget(const ILivingCreature& target);
    /// A player left the game: a hunted player body that no longer names a player is dropped at once,
    /// and the creature plans again at its next tick.
    void OnPlayerRemoved(const NetPlayer& record);

  protected:
    bool InChaseRange() const;
    bool InAttackRange() const;
    virtual void StartChase();
    virtual void ChaseTick();
    /// Strikes whenever the creature's own attack rules allow; back to the chase when out of reach.
    virtual void AttackTick();
    virtual void ChaseUpdate();
    /// The hunt picks no other target by itself.
    virtual bool SelectNewTarget() { return false; }
    void StartAttack();
    void ListenForLeavers();
    /// Stands facing the target.
    void AttackUpdate();

    State _state = State::Chase;
    Vector3i _prevPosition;
    int _samePositionCount = 0;
    float _maxChaseDistance = 0;
    float _attackRange = 0;
    ILivingCreature* _target = nullptr;
    CreatureActionPathBlock _path{*this};
    engine::Connection _playerRemoved;
};

/// The swimmers' hunt: only while both the fish and its target are in water, along water routes.
class FishChaseAndAttackCreatureAction final : public ChaseAndAttackCreatureAction {
  public:
    std::string ToString() const override;
    void Enter() override;
    void Exit() override { ResetFishDistance(); }
    void Update() override;
    TickResult Tick() override;

  protected:
    void StartChase() override;
    void ChaseTick() override;
    void ChaseUpdate() override;

  private:
    bool TargetInWater() const;

    Vector3i _currentFollowingPoint = Vector3i::Zero;
};

/// Following a player who holds an item the kind likes, while they stay in range and keep it.
class FollowItemCreatureAction : public CreatureAction {
  public:
    void Play(LivingCreature& creature, IPlayer& player, float maxFollowDistance,
              std::function<bool(ItemId)> isItemAttracted);
    std::string ToString() const override { return "FollowItemCreatureAction"; }
    void Update() override;
    TickResult Tick() override;
    void Reset() override;
    /// The followed player's body has left the world: following ends.
    void ForgetLeader(const ILivingCreature& gone);

  private:
    /// The followed player's body in the registry, none once it has gone.
    PlayerBody* Body() const;

    IPlayer* _player = nullptr;
    float _maxFollowDistance = 0;
    std::function<bool(ItemId)> _isItemAttracted;
};

/// Keeping near an owner (a baby near its elder, a tamed creature near its player's body): it walks straight
/// at the owner's cell and stands, facing the owner, within a squared cell distance of `followDistace`. It
/// ends when the owner dies.
class FollowOwnerCreatureAction : public CreatureAction {
  public:
    void Play(LivingCreature& creature, ILivingCreature& owner, int followDistace);
    std::string ToString() const override { return "FollowOwnerCreatureAction"; }
    void Enter() override;
    void Update() override;
    TickResult Tick() override;
    void Reset() override;
    /// The owner has left the world: following ends.
    void ForgetOwner(const ILivingCreature& gone);

  private:
    bool OwnerReached() const;

    ILivingCreature* _owner = nullptr;
    CreatureActionPathBlock _path{*this};
    Vector3i _prevPosition;
    int _samePositionCount = 0;
    int _followDistace = 5;  // compared with squared cell distances
};

/// Two creatures in love walking to each other; side by side they pause 50 ticks and then one child of
/// their kind appears at the partner's place. Played on both partners, each naming the other.
class BreedingCreatureAction : public CreatureAction {
  public:
    enum class State { WalkToPartner = 0, MakeBreed = 1 };
    static constexpr int BreedTicks = 50;
    static constexpr std::int16_t ChildAge = -1200;

    void Play(LivingCreature& creature, LivingCreature& partner);
    std::string ToString() const override;
    void Update() override;
    TickResult Tick() override;
    void Reset() override;
    State GetState() const { return _state; }
    LivingCreature* Partner() const { return _partner; }
    /// Run on the partner's action when the other's pause ends: love ends here and the child is made.
    void MakeChild();
    /// The partner has left the world: the walk ends.
    void ForgetPartner(const ILivingCreature& gone);

  private:
    void WalkTick();
    void BreedTick();
    void StartWalk(bool findPath);
    void StartBreed();
    bool PartnerReached() const;

    State _state = State::WalkToPartner;
    std::int64_t _ticksToWait = 0;
    Vector3i _prevPosition;
    int _samePositionCount = 0;
    LivingCreature* _partner = nullptr;
    CreatureActionPathBlock _path{*this};
};

/// The starters used by the creature classes: each takes an instance of its behaviour from the pool and
/// plays it on the creature.
namespace CreatureActions {
struct Roam {
    static void Play(LivingCreature& creature);
};
struct GoFromHazard {
    static void Play(LivingCreature& creature, GoFromHazardCreatureAction::HazardKind kind);
};
struct FollowOwner {
    static void Play(LivingCreature& creature, ILivingCreature& owner, int followDistace);
};
struct Breeding {
    static void Play(LivingCreature& creature, LivingCreature& partner);
};
}  // namespace CreatureActions

}  // namespace vm
