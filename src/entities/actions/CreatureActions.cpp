/*
 * Decides on the game tick what a creature does next and moves or turns its body on the frame
 * update. The CreatureActions functions take an instance from the pool and play it; Tick then
 * switches state, picks destinations through _path and returns Break when the behaviour is over,
 * and Update steers by the result. Roaming, panicking and chasing walkers head straight for the
 * final cell, while swimmers check for water and follow the route point by point. Behaviours tied
 * to another creature have Forget methods that drop it and detach.
 */
#include "entities/actions/CreatureActions.h"

#include "core/ItemId.h"
#include "core/RandomManager.h"
#include "entities/core/LivingCreature.h"
#include "entities/hostile/LivingCreatureAggressive.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/BuildManager.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "players/IPlayer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace vm {

namespace {

// Height is left out. A result under 2 means the same column or one of its four side neighbours
// (1), but not a diagonal one (1 + 1 = 2).
int SquaredXZ(const Vector3i& a, const Vector3i& b) {
    const int dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

int Squared3(const Vector3i& a, const Vector3i& b) {
    const int dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

/// Neither standing, swimming nor wading in lava: still flying from a blow or falling.
bool InTheAir(const LivingCreature& creature) {
    return !creature.IsGrounded() && !creature.IsInWater() && !creature.IsInLava();
}

Vector3i CellAt(const glm::vec3& p) {
    return Vector3i(p.x, p.y, p.z);
}

}  // namespace

// Roaming.

std::string RoamCreatureAction::ToString() const {
    return fmt::format("RoamCreatureAction - {}", _state == State::Idle ? "Idle" : "Move");
}

void RoamCreatureAction::Reset() {
    _state = State::Idle;
    _movesCount = 0;
    // Zero lets the first idle tick set off at once: it counts down to -1, which is already below
    // the mark.
    _ticksToWait = 0;
    _samePositionCount = 0;
}

CreatureAction::TickResult RoamCreatureAction::Tick() {
    if (_state == State::Idle) {
        IdleTick();
    } else {
        MoveTick();
    }
    return TickResult::Yield;
}

void RoamCreatureAction::IdleTick() {
    if (--_ticksToWait <= 0) StartMove(false);
}

void RoamCreatureAction::MoveTick() {
    // During a request the final position is still the old one, and in the air the body is not
    // walking, so such ticks count neither as stuck nor as arrival.
    if (_path.WaitingForPath() || InTheAir(*_creature)) return;
    if (StuckTest(_prevPosition, _samePositionCount, StuckLimit)) {
        StartMove(true);  // a destination the pathfinder knows to be reachable
    } else if (SquaredXZ(_creature->NearestPosition(), _path.FinalPosition()) < 2) {
        ++_movesCount;
        StartIdle();
    }
}

void RoamCreatureAction::StartMove(bool findPath) {
    _state = State::Move;
    _path.CreateNewNearbyGoal(*_creature, findPath);
}

// Steers at the destination itself, not at the route's points; for a roaming walker the route only
// serves to find a reachable goal.
void RoamCreatureAction::MoveUpdate() {
    if (!_path.WaitingForPath()) _creature->MoveOnTarget(_path.FinalPosition(), false);
}

// MoveTick has already counted the arrival, so the first two pause for one tick, and the third
// draws a long wait and starts the count again. A wait of 1 lets the next idle tick set off, as
// IdleTick counts down before it compares.
void RoamCreatureAction::StartIdle() {
    _state = State::Idle;
    if (_movesCount >= 3) {
        _ticksToWait = GenerateIdleWaitTicks();
        _movesCount = 0;
    } else {
        _ticksToWait = 1;
    }
    _creature->AllignToNearestPosition();
}

std::int64_t RoamCreatureAction::GenerateIdleWaitTicks() {
    return _creature->Manager().Random().Next(50, 100);
}

void RoamCreatureAction::Update() {
    if (_state == State::Move) {
        MoveUpdate();
    } else {
        IdleUpdate();
    }
}

void RoamCreatureAction::IdleUpdate() {
    _creature->PlayAnimation(AnimantionType::Idle);
}

// Swimming about.

std::string RoamFishCreatureAction::ToString() const {
    return fmt::format("RoamFishCreatureAction - {}", GetState() == State::Idle ? "Idle" : "Move");
}

CreatureAction::TickResult RoamFishCreatureAction::Tick() {
    if (!CheckFishInWater()) return TickResult::Break;
    return RoamCreatureAction::Tick();
}

void RoamFishCreatureAction::Update() {
    if (!CheckFishInWater()) return;
    RoamCreatureAction::Update();
}

// The argument is ignored because a fish's goal comes from the pathfinder either way. Out of water
// the state stays as it was and no request is made.
void RoamFishCreatureAction::StartMove(bool /*findPath*/) {
    if (!CheckFishInWater()) return;
    _state = State::Move;
    _path.CreateNewFishPathAsync(*_creature, nullptr);
}

// Arrival leads straight to the next goal without StartIdle, so there is no rest between moves.
// The stuck test stands first because || would otherwise skip it on arrival and leave its
// remembered cell and count behind.
void RoamFishCreatureAction::MoveTick() {
    if (_path.WaitingForPath()) return;
    if (StuckTest(_prevPosition, _samePositionCount, StuckLimit) ||
        Squared3(_creature->NearestPosition(), _path.FinalPosition()) < 2)
        StartMove(true);
}

void RoamFishCreatureAction::MoveUpdate() {
    if (_path.WaitingForPath()) return;
    const Vector3i point = _path.GetFollowPoint();
    _creature->MoveOnTarget(point, false);
    // The remembered distance is dropped only when the point changes; dropping it on each frame
    // would leave nothing remembered between frames.
    if (point != _currentFollowingPoint) {
        _currentFollowingPoint = point;
        ResetFishDistance();
    }
}

// Panic.

void PanicCreatureAction::Play(LivingCreature& creature, glm::vec3 direction) {
    glm::vec3 away = creature.TrPosition();
    // Normalising a zero vector would divide by zero and give NaN, so without a direction the
    // creature starts with its own cell as the destination. With (0, 0, 2) the destination lies 5
    // further along z.
    if (glm::dot(direction, direction) > 0) away += glm::normalize(direction) * 5.0f;
    // Set before playing, so an action that is already active still takes the new destination
    // although PlayOnCreature returns early.
    _path.SetOnePointPath(creature, CellAt(away));
    PlayOnCreature(creature);
}

void PanicCreatureAction::Enter() {
    // One short of the limit Tick passes: if the first evaluation still finds the starting cell,
    // the count reaches MaxStuckTicks + 1 and a route is asked for at once. After a change of cell
    // the count runs from 0.
    _samePositionCount = MaxStuckTicks;
    _ticksToEndPanic = PanicTime;
    _prevPosition = _creature->NearestPosition();
}

CreatureAction::TickResult PanicCreatureAction::Tick() {
    // Counted first, so panic also runs out during a path request or a fall. A PanicTime of 3
    // would yield twice and break on the third tick.
    if (--_ticksToEndPanic < 1) return TickResult::Break;
    if (_path.WaitingForPath() || CheckEnvironment()) return TickResult::Yield;
    const Vector3i here = _creature->NearestPosition();
    const Vector3i& target = _path.FinalPosition();
    const float dx = static_cast<float>(here.x - target.x), dz = static_cast<float>(here.z - target.z);
    // Cells are whole numbers, so under 1.0 means the same column: a side neighbour gives exactly
    // 1.0 and does not count.
    const bool reached = std::sqrt(dx * dx + dz * dz) < 1.0f;
    if (reached || StuckTest(_prevPosition, _samePositionCount, MaxStuckTicks + 1)) CreateNewPath();
    return TickResult::Yield;
}

bool PanicCreatureAction::CheckEnvironment() const {
    return InTheAir(*_creature);
}

void PanicCreatureAction::CreateNewPath() {
    _path.CreateNewPathAsync(*_creature, nullptr);
}

void PanicCreatureAction::Update() {
    if (!_path.WaitingForPath()) _creature->MoveOnTarget(_path.FinalPosition(), true);
}

// A fish's flight.

void FishPanicCreatureAction::Enter() {
    ResetFishDistance();
    PanicCreatureAction::Enter();
}

// Unlike the walker's tick, this has no air test, checks the water before the time, and takes a
// cell sharing a face with the goal as arrival.
CreatureAction::TickResult FishPanicCreatureAction::Tick() {
    if (!CheckFishInWater()) return TickResult::Break;
    if (--_ticksToEndPanic <= 0) return TickResult::Break;
    if (_path.WaitingForPath()) return TickResult::Yield;
    if (Squared3(_creature->NearestPosition(), _path.FinalPosition()) < 2 ||
        StuckTest(_prevPosition, _samePositionCount, MaxStuckTicks + 1))
        CreateNewPath();
    return TickResult::Yield;
}

void FishPanicCreatureAction::CreateNewPath() {
    if (CheckFishInWater()) _path.CreateNewFishPathAsync(*_creature, nullptr);
}

void FishPanicCreatureAction::Update() {
    if (!CheckFishInWater() || _path.WaitingForPath()) return;
    const Vector3i point = _path.GetFollowPoint();
    _creature->MoveOnTarget(point, true);
    if (point != _currentFollowingPoint) {
        _currentFollowingPoint = point;
        ResetFishDistance();
    }
}

// Hazards.

std::string GoFromHazardCreatureAction::ToString() const {
    // Indexed by the enum's value, so the names must keep the order of HazardKind.
    static constexpr const char* kNames[] = {"Cactus", "Fire", "Lava", "Water", "Suffocating"};
    return fmt::format("GoFromHazardCreatureAction - {}", kNames[static_cast<int>(_hazardKind)]);
}

void GoFromHazardCreatureAction::Play(LivingCreature& creature, HazardKind kind) {
    // Must be set before playing, since the search started by Enter reads it through IsSuitable.
    _hazardKind = kind;
    PlayOnCreature(creature);
}

// Looks at the one block given. Hazards are judged in pairs: fleeing lava also refuses water and
// the reverse, while fleeing fire refuses cactus but accepts water. A suffocating creature needs
// air itself.
bool GoFromHazardCreatureAction::IsSuitable(const Vector3i& cell) const {
    const ItemId id = _creature->GetWorld().GetBlock(cell).GetItemId();
    switch (_hazardKind) {
        case HazardKind::Cactus:
        case HazardKind::Fire:
            return id != ItemId::Fire && id != ItemId::Cactus;
        case HazardKind::Lava:
        case HazardKind::Water:
            return id != ItemId::Flowing_Lava && id != ItemId::Flowing_Water;
        case HazardKind::Suffocating:
            return id == ItemId::Air;
    }
    return false;
}

void GoFromHazardCreatureAction::Enter() {
    _path.SetOnePointPath(*_creature, _creature->Position());
    FindSuitableHazardExitPoint();
}

// The fallback of 5 ahead is stored first, and a better cell replaces it. The search returns at
// the first suitable one: 5 behind, then 10 behind, then the cells around the body.
void GoFromHazardCreatureAction::FindSuitableHazardExitPoint() {
    const glm::vec3 at = _creature->TrPosition();
    const glm::vec3 f = glm::normalize(_creature->GetLookForwardDirection());
    const glm::vec3 b = -f;
    _path.SetOnePointPath(*_creature, CellAt(at + f * 5.0f));
    for (const float reach : {5.0f, 10.0f}) {
        const Vector3i cell = CellAt(at + b * reach);
        if (IsSuitable(cell)) return _path.SetOnePointPath(*_creature, cell);
    }
    // Turns the backward direction into -1, 0 or 1 on each axis: x 0.3 and z 0.95 give 0 and 1, x
    // 0.6 and z 0.8 give 1 and 1.
    const auto sign = [](float v) { return v < -0.5f ? -1 : (v > 0.5f ? 1 : 0); };
    const int sx = sign(b.x), sz = sign(b.z);
    // Octants are numbered from +z towards +x: (sx, sz) of (0, 1) is 0, (1, 0) is 2, (0, -1) is 4
    // and (-1, 0) is 6. Looking almost straight up or down gives (0, 0), which also counts as 0.
    int octant;
    if (sx < 0) {
        octant = sz < 0 ? 5 : (sz == 0 ? 6 : 7);
    } else if (sx > 0) {
        octant = sz < 0 ? 3 : (sz == 0 ? 2 : 1);
    } else {
        octant = sz < 0 ? 4 : 0;
    }
    // Widens the turn by one step on both sides at a time: from octant 2 the order is 3, 1, 4, 0,
    // 5, 7, 6, 6. Octant 2 itself is left out, as the reaches of 5 and 10 already went that way.
    for (int k = 1; k <= 4; ++k) {
        for (const int turn : {octant + k, octant - k}) {
            // In C++ the remainder keeps its sign, so 8 is added before the second %: a turn of -1
            // becomes index 7.
            const Vector3i& d =
                Vector3i::Directions8xzCircle10[static_cast<std::size_t>(((turn % 8) + 8) % 8)];
            const glm::vec3 dv(d.x, d.y, d.z);
            for (const float scale : {0.55f, 1.0f}) {
                const Vector3i cell = CellAt(at + dv * scale);
                if (IsSuitable(cell)) return _path.SetOnePointPath(*_creature, cell);
            }
        }
    }
}

CreatureAction::TickResult GoFromHazardCreatureAction::Tick() {
    if (_path.WaitingForPath() || InTheAir(*_creature)) return TickResult::Yield;
    // Being stuck ends the flight just as arriving does; no route is asked for.
    if (StuckTest(_prevPosition, _samePositionCount, StuckLimit)) return TickResult::Break;
    if (SquaredXZ(_creature->NearestPosition(), _path.FinalPosition()) < 2) return TickResult::Break;
    return TickResult::Yield;
}

void GoFromHazardCreatureAction::Update() {
    if (!_path.WaitingForPath()) _creature->MoveOnTarget(_path.FinalPosition(), true);
}

// Chase and attack.

ChaseAndAttackCreatureAction::ChaseAndAttackCreatureAction() {
    ListenForLeavers();
}

// The subscription lasts while the instance sits in the pool. Reset has cleared the target by
// then, so OnPlayerRemoved finds nothing to do.
void ChaseAndAttackCreatureAction::ListenForLeavers() {
    _playerRemoved = NetworkServiceLocator::I().PlayerManager().OnPlayerRemoved.Subscribe(
        [this](const NetPlayer& record) { OnPlayerRemoved(record); });
}

// The record is not read: what counts is whether the target's own player is still registered, so
// another player leaving does not end the chase. A null or non-player target fails the cast and is
// ignored.
void ChaseAndAttackCreatureAction::OnPlayerRemoved(const NetPlayer&) {
    auto* body = dynamic_cast<PlayerBody*>(_target);
    if (body == nullptr) return;
    const IPlayer* player = body->Player();
    if (player != nullptr && NetworkServiceLocator::I().PlayerManager().GetPlayer(player->PlayerId())) return;
    ForgetTarget(*body);
}

void ChaseAndAttackCreatureAction::Play(LivingCreatureAggressive& creature, ILivingCreature& target,
                                        float maxChaseDistance, float attackRange) {
    _target = &target;
    _maxChaseDistance = maxChaseDistance;
    _attackRange = attackRange;
    // The network services may have been made anew since this instance was: listen to the current registry.
    if (!_playerRemoved.Connected()) ListenForLeavers();
    PlayOnCreature(creature);
}

std::string ChaseAndAttackCreatureAction::ToString() const {
    return fmt::format("ChaseAndAttackCreatureAction - {}", _state == State::Chase ? "Chase" : "Attack");
}

void ChaseAndAttackCreatureAction::Reset() {
    _state = State::Chase;
    _samePositionCount = 0;
    _target = nullptr;
}

// A call for any body other than the current target does nothing. No member is read after
// AttachTo, because it sends this action back to its pool.
void ChaseAndAttackCreatureAction::ForgetTarget(const ILivingCreature& target) {
    if (_target != &target) return;
    _target = nullptr;
    if (_creature) AttachTo(*_creature, nullptr);
}

// Squares are compared to spare the root. The limit itself is out of range: with 10, a squared
// distance of 100 ends the chase and 99 does not.
bool ChaseAndAttackCreatureAction::InChaseRange() const {
    return static_cast<float>(Squared3(_target->NearestPosition(), _creature->NearestPosition())) <
           _maxChaseDistance * _maxChaseDistance;
}

bool ChaseAndAttackCreatureAction::InAttackRange() const {
    const glm::vec3 d = _creature->TrPosition() - _target->TrPosition();
    if (glm::dot(d, d) > _attackRange * _attackRange) return false;
    auto* hostile = dynamic_cast<LivingCreatureAggressive*>(_creature);
    return hostile != nullptr && hostile->CanReachTarget(*_target);
}

CreatureAction::TickResult ChaseAndAttackCreatureAction::Tick() {
    if (_creature == nullptr || _target == nullptr) return TickResult::Break;
    auto* hostile = dynamic_cast<LivingCreatureAggressive*>(_creature);
    // Checked before either state runs, so a dead or distant target ends chase and attack alike.
    if (hostile == nullptr || _target->IsDead() || !InChaseRange()) return TickResult::Break;
    if (_state == State::Chase) {
        ChaseTick();
    } else {
        AttackTick();
    }
    return TickResult::Yield;
}

void ChaseAndAttackCreatureAction::AttackTick() {
    if (!InAttackRange()) {
        StartChase();
        return;
    }
    auto* hostile = dynamic_cast<LivingCreatureAggressive*>(_creature);
    if (hostile != nullptr && hostile->CanAttack(*_target)) hostile->Attack(*_target);
}

void ChaseAndAttackCreatureAction::ChaseTick() {
    if (_path.WaitingForPath() || InTheAir(*_creature)) return;
    // A moving target is followed by asking again whenever its cell differs from the destination.
    // The waiting test above holds the next request back until the answer arrives, so requests do
    // not pile up. An attack is considered only when neither condition holds.
    if (StuckTest(_prevPosition, _samePositionCount, StuckLimit) ||
        _target->NearestPosition() != _path.FinalPosition()) {
        StartChase();
    } else if (InAttackRange()) {
        StartAttack();
    }
}

void ChaseAndAttackCreatureAction::ChaseUpdate() {
    if (!_path.WaitingForPath()) _creature->MoveOnTarget(_path.FinalPosition(), true);
}

void ChaseAndAttackCreatureAction::StartChase() {
    _state = State::Chase;
    if (_target) _path.CreateNewPathAsync(*_creature, _target);
}

void ChaseAndAttackCreatureAction::StartAttack() {
    _state = State::Attack;
    _creature->PlayAnimation(AnimantionType::Idle);
    _creature->AllignToNearestPosition();
}

void ChaseAndAttackCreatureAction::Update() {
    if (_target == nullptr) return;
    if (_state == State::Chase) {
        ChaseUpdate();
    } else {
        AttackUpdate();
    }
}

void ChaseAndAttackCreatureAction::AttackUpdate() {
    // A strike's animation runs its course before the creature stands idle again.
    if (_creature->AnimationType() != AnimantionType::Attack) _creature->PlayAnimation(AnimantionType::Idle);
    _creature->LookAtTarget(_target->TrPosition());
    _creature->LerpRotation();
}

// The swimmers' hunt.

std::string FishChaseAndAttackCreatureAction::ToString() const {
    return fmt::format("FishChaseAndAttackCreatureAction - {}", _state == State::Chase ? "Chase" : "Attack");
}

// A target that is not a player body gives false, which makes Tick end the hunt.
bool FishChaseAndAttackCreatureAction::TargetInWater() const {
    auto* body = dynamic_cast<const PlayerBody*>(_target);
    return body != nullptr && body->InWater();
}

void FishChaseAndAttackCreatureAction::Enter() {
    ResetFishDistance();
    StartChase();
}

CreatureAction::TickResult FishChaseAndAttackCreatureAction::Tick() {
    if (!CheckFishInWater() || !TargetInWater()) return TickResult::Break;
    return ChaseAndAttackCreatureAction::Tick();
}

void FishChaseAndAttackCreatureAction::Update() {
    if (CheckFishInWater()) ChaseAndAttackCreatureAction::Update();
}

void FishChaseAndAttackCreatureAction::StartChase() {
    if (!CheckFishInWater()) return;
    _state = State::Chase;
    if (_target) _path.CreateNewFishPathAsync(*_creature, _target);
}

void FishChaseAndAttackCreatureAction::ChaseTick() {
    if (_path.WaitingForPath() || !_creature->IsInWater() || !TargetInWater()) return;
    if (StuckTest(_prevPosition, _samePositionCount, StuckLimit) ||
        _target->NearestPosition() != _path.FinalPosition()) {
        StartChase();
    } else if (InAttackRange()) {
        StartAttack();
    }
}

void FishChaseAndAttackCreatureAction::ChaseUpdate() {
    if (_path.WaitingForPath()) return;
    const Vector3i point = _path.GetFollowPoint();
    _creature->MoveOnTarget(point, false);
    if (point != _currentFollowingPoint) {
        _currentFollowingPoint = point;
        ResetFishDistance();
    }
}

// Following a liked item.

void FollowItemCreatureAction::Play(LivingCreature& creature, IPlayer& player, float maxFollowDistance,
                                    std::function<bool(ItemId)> isItemAttracted) {
    _player = &player;
    _maxFollowDistance = maxFollowDistance;
    _isItemAttracted = std::move(isItemAttracted);
    PlayOnCreature(creature);
}

void FollowItemCreatureAction::Reset() {
    _player = nullptr;
    _isItemAttracted = nullptr;
}

// Only the player is kept, so the body is looked up on each call and callers must expect null.
PlayerBody* FollowItemCreatureAction::Body() const {
    return _player != nullptr && _creature != nullptr ? _creature->Manager().BodyOf(*_player) : nullptr;
}

// No route is planned: this only decides whether to go on, and Update walks straight at the body.
// The limit is exclusive, so with 6 a squared distance of 36 ends it and 35 does not.
CreatureAction::TickResult FollowItemCreatureAction::Tick() {
    PlayerBody* body = Body();
    if (body == nullptr || body->IsDead()) return TickResult::Break;
    const int d = Squared3(body->NearestPosition(), _creature->NearestPosition());
    if (static_cast<float>(d) >= _maxFollowDistance * _maxFollowDistance) return TickResult::Break;
    const HeldItem* held = body->ItemInHand();
    if (held == nullptr || !_isItemAttracted || !_isItemAttracted(held->Id)) return TickResult::Break;
    return TickResult::Yield;
}

void FollowItemCreatureAction::Update() {
    const PlayerBody* body = Body();
    if (body == nullptr) return;
    // Close enough: stand and look at the player.
    if (Squared3(_creature->NearestPosition(), body->Position()) <= 2) {
        _creature->LookAtTarget(body->TrPosition());
        _creature->LerpRotation();
        _creature->PlayAnimation(AnimantionType::Idle);
        return;
    }
    _creature->MoveOnTarget(body->Position(), false);
}

void FollowOwnerCreatureAction::Play(LivingCreature& creature, ILivingCreature& owner, int followDistace) {
    _owner = &owner;
    _followDistace = followDistace;
    PlayOnCreature(creature);
}

void FollowOwnerCreatureAction::Enter() {
    if (_owner) _path.SetOnePointPath(*_creature, _owner->Position());
}

void FollowOwnerCreatureAction::Reset() {
    _owner = nullptr;
    _samePositionCount = 0;
    _followDistace = 5;
}

// The limit is in squared cells: with the 5 that Reset leaves, an offset of (2, 0, 1) counts as
// reached and (2, 1, 1) does not.
bool FollowOwnerCreatureAction::OwnerReached() const {
    return Squared3(_creature->NearestPosition(), _owner->Position()) <= _followDistace;
}

CreatureAction::TickResult FollowOwnerCreatureAction::Tick() {
    if (_owner == nullptr || _owner->IsDead()) return TickResult::Break;
    // Standing near the owner returns before the stuck test, so resting there is not taken for
    // being stuck.
    if (_path.WaitingForPath() || OwnerReached() || InTheAir(*_creature)) return TickResult::Yield;
    const Vector3i here = _creature->NearestPosition();
    // False without a route, since NoPathPoint lies far beyond the empty path, and false again
    // once the last point is passed.
    const bool onRoute = static_cast<std::size_t>(_path.CurrentPathPoint()) < _path.Path().size();
    // Walking straight the target follows the owner cell by cell; a route is followed to its end first.
    if (onRoute ? here == _path.FinalPosition() : here != _path.FinalPosition())
        _path.SetOnePointPath(*_creature, _owner->Position());
    // Walking straight has made no headway, so the pathfinder is asked; an answer of two or more
    // points makes onRoute true.
    if (StuckTest(_prevPosition, _samePositionCount, StuckLimit))
        _path.CreateNewPathAsync(*_creature, _owner);
    return TickResult::Yield;
}

void FollowOwnerCreatureAction::Update() {
    if (_owner == nullptr) return;
    if (OwnerReached()) {
        _creature->LookAtTarget(_owner->TrPosition());
        _creature->LerpRotation();
        _creature->PlayAnimation(AnimantionType::Idle);
        return;
    }
    _creature->MoveOnTarget(_path.GetFollowPoint(), false);
}

void FollowOwnerCreatureAction::ForgetOwner(const ILivingCreature& gone) {
    if (_owner != &gone) return;
    _owner = nullptr;
    if (_creature) AttachTo(*_creature, nullptr);
}

void FollowItemCreatureAction::ForgetLeader(const ILivingCreature& gone) {
    // Body finds the creature through _player, so the comparison has to come before _player is
    // cleared.
    if (_player == nullptr || Body() != &gone) return;
    _player = nullptr;
    if (_creature) AttachTo(*_creature, nullptr);
}

// Breeding.

void BreedingCreatureAction::Play(LivingCreature& creature, LivingCreature& partner) {
    // The partner needs its own action pointing back at this creature; otherwise BreedTick makes
    // no child.
    _partner = &partner;
    PlayOnCreature(creature);
}

std::string BreedingCreatureAction::ToString() const {
    return fmt::format("BreedingCreatureAction - {}",
                       _state == State::WalkToPartner ? "WalkToPartner" : "MakeBreed");
}

void BreedingCreatureAction::Reset() {
    _samePositionCount = 0;
    _state = State::WalkToPartner;
    _ticksToWait = 0;
    _partner = nullptr;
}

// In squared cells: a partner one cell off on all three axes gives 3 and is reached, one two cells
// off along an axis gives 4 and is not.
bool BreedingCreatureAction::PartnerReached() const {
    return Squared3(_creature->NearestPosition(), _partner->NearestPosition()) < 4;
}

CreatureAction::TickResult BreedingCreatureAction::Tick() {
    if (_partner == nullptr) return TickResult::Break;
    if (_state == State::WalkToPartner) {
        WalkTick();
    } else {
        // This may release the action, so Tick reads no member afterwards.
        BreedTick();
    }
    return TickResult::Yield;
}

void BreedingCreatureAction::WalkTick() {
    if (_path.WaitingForPath() || InTheAir(*_creature)) return;
    if (StuckTest(_prevPosition, _samePositionCount, StuckLimit)) {
        StartWalk(false);
    } else if (PartnerReached()) {
        StartBreed();
    }
}

void BreedingCreatureAction::StartWalk(bool findPath) {
    _state = State::WalkToPartner;
    _path.CreateNewNearbyGoal(*_creature, findPath);
}

void BreedingCreatureAction::StartBreed() {
    _state = State::MakeBreed;
    _ticksToWait = BreedTicks;
    _creature->AllignToNearestPosition();
}

void BreedingCreatureAction::BreedTick() {
    // Whichever partner counts down first calls MakeChild on the other's action. That releases the
    // other action before its own countdown ends, so the pair has one child.
    if (--_ticksToWait > 0) return;
    // Kept as a local reference because releasing the action clears _creature.
    LivingCreature& creature = *_creature;
    // The partner's action makes the child; if the partner was taken up by something else meanwhile,
    // there is no child, and this creature's breeding ends all the same.
    if (auto* other = dynamic_cast<BreedingCreatureAction*>(_partner->ActiveAction());
        other != nullptr && other->_partner == &creature)
        other->MakeChild();
    if (auto* peaceful = dynamic_cast<LivingCreatureWithAttraction*>(&creature)) peaceful->DisableLoveMode();
    AttachTo(creature, nullptr);  // releases this action: nothing of it is read after
}

// Runs on the partner's action, called from BreedTick. Love mode ends before the chunk is looked
// at, so it ends even when no child is spawned.
void BreedingCreatureAction::MakeChild() {
    LivingCreature& creature = *_creature;
    if (auto* peaceful = dynamic_cast<LivingCreatureWithAttraction*>(&creature)) peaceful->DisableLoveMode();
    AttachTo(creature, nullptr);  // releases this action: only locals from here on
    const Vector3i at = creature.Position();
    Chunk* chunk = creature.GetWorld().GetChunk(at.x, at.z);
    if (chunk == nullptr || chunk->IsCached()) return;
    EntityData child;
    child.SetAgeLove(ChildAge);
    child.SetId(creature.Id());
    child.SetPos(at);
    creature.Manager().SpawnEntity(*chunk, child, MobType::None, false);
}

void BreedingCreatureAction::ForgetPartner(const ILivingCreature& gone) {
    if (_partner != &gone) return;
    _partner = nullptr;
    if (_creature) AttachTo(*_creature, nullptr);
}

void BreedingCreatureAction::Update() {
    if (_partner == nullptr) return;
    if (_state == State::WalkToPartner) {
        _creature->MoveOnTarget(_partner->Position(), false);
    } else {
        _creature->PlayAnimation(AnimantionType::Stop);
    }
}

namespace CreatureActions {

// Get hands out an idle or new instance, not the one in use, so playing again on a roaming
// creature replaces its roam with a fresh one.
void Roam::Play(LivingCreature& creature) {
    CreatureAction::Get<RoamCreatureAction>()->Play(creature);
}

void GoFromHazard::Play(LivingCreature& creature, GoFromHazardCreatureAction::HazardKind kind) {
    CreatureAction::Get<GoFromHazardCreatureAction>()->Play(creature, kind);
}

void FollowOwner::Play(LivingCreature& creature, ILivingCreature& owner, int followDistace) {
    CreatureAction::Get<FollowOwnerCreatureAction>()->Play(creature, owner, followDistace);
}

// Plays one side only: the partner needs a call of its own, with the two swapped, before a child
// can come.
void Breeding::Play(LivingCreature& creature, LivingCreature& partner) {
    CreatureAction::Get<BreedingCreatureAction>()->Play(creature, partner);
}

}  // namespace CreatureActions

}  // namespace vm
