/*
 * Pools creature behaviours by concrete type, attaches them to creatures through a hook, and keeps
 * the movement target that moving behaviours steer by. Playing an action gives it a creature and a
 * new play number; releasing it clears both creature and state. The path block numbers its
 * requests, and its callbacks carry the request and play numbers, so an answer is applied only
 * while both are current. Empty answers lead back into a new request, and GetFollowPoint turns
 * what the last answer left into a cell to steer to.
 */
#include "entities/actions/CreatureAction.h"

#include "core/ItemId.h"
#include "core/RandomManager.h"
#include "core/math/Vector2i.h"
#include "entities/core/IFish.h"
#include "entities/core/LivingCreature.h"
#include "entities/pathfinding/Pathfinder.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <map>

namespace vm {

namespace {

// Instances live for the process: the idle ones of each type wait in its stack, and every instance
// ever made is kept.
std::map<std::type_index, std::vector<CreatureAction*>>& Pool() {
    static std::map<std::type_index, std::vector<CreatureAction*>> _pool;
    return _pool;
}
std::vector<std::unique_ptr<CreatureAction>>& Instances() {
    static std::vector<std::unique_ptr<CreatureAction>> instances;
    return instances;
}

}  // namespace

std::vector<CreatureAction*>& CreatureAction::Stack(std::type_index type) {
    return Pool()[type];
}

// The returned raw pointer stays good for the life of the process: growing the vector moves the
// unique_ptrs, not the actions they own. Pathfinder callbacks still in flight rely on this.
CreatureAction* CreatureAction::Keep(std::unique_ptr<CreatureAction> action) {
    Instances().push_back(std::move(action));
    return Instances().back().get();
}

// The key is the dynamic type, the same one Get looks under, so Get can static_cast what it pops.
// The creature is cleared before Reset runs, so a Reset must not use it.
void CreatureAction::Release(CreatureAction* action) {
    if (action == nullptr) return;
    action->_creature = nullptr;
    action->Reset();
    Stack(typeid(*action)).push_back(action);
}

// Playing the action that is already active leaves even the play count alone, so a route asked for
// in this play is still accepted. Otherwise count and creature are set before the hook runs, so
// code it starts sees the new play.
void CreatureAction::PlayOnCreature(LivingCreature& creature) {
    if (creature.ActiveAction() == this) return;
    ++_playCount;
    _creature = &creature;
    AttachTo(creature, this);
}

// Counts evaluations, not time; previous and count belong to the caller. A change of cell sets the
// count to 0. With a limit of 41, the 41st evaluation in a row that finds the same cell returns
// true and starts the count afresh.
bool CreatureAction::StuckTest(Vector3i& previous, int& count, int limit) const {
    ++count;
    const Vector3i now = _creature->NearestPosition();
    bool stuck = false;
    if (now != previous) {
        count = 0;
    } else if (count >= limit) {
        count = 0;
        stuck = true;
    }
    previous = now;
    return stuck;
}

// Also false without a creature, so a caller that goes on after true may use _creature unchecked.
// This is no plain query: it deals the fatal blow itself, so callers must stop on false.
bool CreatureAction::CheckFishInWater() const {
    if (_creature == nullptr) return false;
    if (_creature->GetWorld().GetBlock(_creature->Position()).GetItemId() == ItemId::Flowing_Water)
        return true;
    _creature->ProduceImpact(100500, glm::vec3(0, 1, 0), nullptr, DamageType::Suffocation);
    return false;
}

void CreatureAction::ResetFishDistance() const {
    if (auto* fish = dynamic_cast<IFish*>(_creature)) fish->ResetLastDistToTarget();
}

void DelegateCreatureAction::Play(LivingCreature& creature, std::function<TickResult()> tick,
                                  std::function<void()> update) {
    _tickCallback = std::move(tick);
    _updateCallback = std::move(update);
    PlayOnCreature(creature);
}

void IdleCreatureAction::Update() {
    if (_creature) _creature->PlayAnimation(AnimantionType::Idle);
}

namespace {

/// The record of a walking request; the pathfinder picks the goal when `end` is the origin.
PathfindingSettings LandRequest(const LivingCreature& creature, const Vector3i& end) {
    PathfindingSettings settings;
    settings.Start = creature.NearestPosition();
    settings.End = end;
    settings.Height = 2;
    // Rounded up to whole cells: a body 0.9 wide asks for 1, one 1.4 wide for 2.
    settings.Width = static_cast<int>(std::ceil(creature.BoundBox().Size().x));
    settings.StepUp = 1;
    settings.MaxAllowedPenalty = 1.0f;
    return settings;
}

PathfindingSettings WaterRequest(const LivingCreature& creature, const Vector3i& end) {
    PathfindingSettings settings = LandRequest(creature, end);
    settings.Height = 1;
    settings.StepUp = 100;
    settings.IsFish = true;
    return settings;
}

bool IsFishKind(EntityId id) {
    return id == EntityId::PeacefulFish || id == EntityId::AggressiveFish;
}

}  // namespace

// Raising the number makes answers still on their way stale. The caller must set _waitingForPath
// itself. The failure count is left alone because retries come through here, and clearing it would
// let empty answers repeat without end.
void CreatureActionPathBlock::StartRequest(LivingCreature& creature) {
    _creature = &creature;
    ++_request;
    _path.clear();
    _currentPathPoint = NoPathPoint;
}

// A stale number leaves the waiting flag alone, since the flag belongs to whatever replaced that
// request. With a current number but a changed play, no further answer is due, and an uncleared
// flag would keep the new play waiting.
bool CreatureActionPathBlock::Accepts(std::uint32_t request, std::uint32_t play) {
    if (request != _request) return false;  // a newer request or target replaced this one
    if (_owner.Creature() != _creature || _owner.PlayCount() != play) {
        // The action was released, or played again without asking anything since.
        _waitingForPath = false;
        return false;
    }
    return true;
}

void CreatureActionPathBlock::CreateNewPathAsync(LivingCreature& creature, ILivingCreature* target) {
    StartRequest(creature);
    _waitingForPath = true;
    const std::uint32_t request = _request, play = _owner.PlayCount();
    const PathContext context = creature.Manager().PathWork();
    if (target != nullptr) {
        // The callback holds the target as a bare pointer and touches it only after Accepts
        // agrees, so the target has to outlive the play that asked.
        Pathfinder::GetPathAsync(context, LandRequest(creature, target->NearestPosition()),
                                 [this, request, play, target](std::vector<Vector3i> path) {
                                     if (!Accepts(request, play)) return;
                                     // Where the target stands now, not where it stood when asked.
                                     OnCalcPathFinished(target->Position(), std::move(path), false, target);
                                 });
        return;
    }
    Pathfinder::CreatePathAsync(
        context, LandRequest(creature, Vector3i()),
        [this, request, play](Vector3i goal, std::vector<Vector3i> path, bool isFish) {
            if (Accepts(request, play)) OnPathCreated(goal, std::move(path), isFish);
        });
}

void CreatureActionPathBlock::CreateNewFishPathAsync(LivingCreature& creature, ILivingCreature* target) {
    StartRequest(creature);
    _waitingForPath = true;
    const std::uint32_t request = _request, play = _owner.PlayCount();
    const PathContext context = creature.Manager().PathWork();
    if (target == nullptr) {
        Pathfinder::CreateWaterPathAsync(
            context, WaterRequest(creature, Vector3i()),
            [this, request, play](Vector3i goal, std::vector<Vector3i> path, bool isFish) {
                if (Accepts(request, play)) OnPathCreated(goal, std::move(path), isFish);
            });
        return;
    }
    // The water at the target's cell, else the water just below it, else the fish stays where it is.
    const World& world = creature.GetWorld();
    Vector3i end = creature.NearestPosition();
    const Vector3i at = target->Position();
    if (world.GetBlock(at).GetItemId() == ItemId::Flowing_Water) {
        end = target->NearestPosition();
    } else if (world.GetBlock(at + Vector3i::Down).GetItemId() == ItemId::Flowing_Water) {
        end = at + Vector3i::Down;
    }
    Pathfinder::GetPathAsync(context, WaterRequest(creature, end),
                             [this, request, play, target, end](std::vector<Vector3i> path) {
                                 if (Accepts(request, play))
                                     OnCalcPathFinished(end, std::move(path), true, target);
                             });
}

void CreatureActionPathBlock::OnPathCreated(const Vector3i& destination, std::vector<Vector3i> points,
                                            bool isFish) {
    OnCalcPathFinished(destination, std::move(points), isFish, nullptr);
}

void CreatureActionPathBlock::OnCalcPathFinished(const Vector3i& destination, std::vector<Vector3i> points,
                                                 bool isFish, ILivingCreature* target) {
    _finalPosition = destination;
    _waitingForPath = false;
    _path = std::move(points);
    if (!_path.empty()) {
        _failedPathCount = 0;
        // Point 0 is where the route starts, so the first segment runs from 0 to 1. A route of one
        // point has no segment, and GetFollowPoint then gives the destination.
        _currentPathPoint = 1;
        return;
    }
    // Empty answers 1 to 5 in a row ask again. The sixth sets the count back to 0 and leaves the
    // path empty, with the destination stored above to steer to.
    ++_failedPathCount;
    if (_failedPathCount >= MaxFailedPaths) {
        // Given up: straight at the last destination.
        _failedPathCount = 0;
        return;
    }
    if (_creature == nullptr) return;
    if (isFish) {
        CreateNewFishPathAsync(*_creature, target);
    } else {
        CreateNewPathAsync(*_creature, target);
    }
}

// Moves the route on as a side effect, by at most one point a call. Without a route, NoPathPoint
// lies beyond the empty path and the first test returns the destination; past that test the index
// is at least 1, so the point before it exists.
Vector3i CreatureActionPathBlock::GetFollowPoint() {
    const LivingCreature* creature = _owner.Creature();
    if (_currentPathPoint >= _path.size() || creature == nullptr) return _finalPosition;
    const Vector3i& a = _path[_currentPathPoint - 1u];
    const Vector3i& b = _path[_currentPathPoint];
    const glm::dvec3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
    const glm::dvec3 p(creature->TrPositionReal());
    const glm::dvec3 segment = to - from;
    const double length = glm::dot(segment, segment);
    // A segment of two equal points (a route to the cell the body stands in) counts as walked.
    const double progress = length > 0 ? glm::dot(p - from, segment) / length : 1.0;
    // Progress is the body's position projected on the segment: between x 0 and x 1, a body at
    // 0.85 moves on and one at 0.5 does not. Overshooting gives more than 1 and moves on too.
    if (progress >= 0.8) ++_currentPathPoint;
    return _currentPathPoint < _path.size() ? _path[_currentPathPoint] : _finalPosition;
}

void CreatureActionPathBlock::SetOnePointPath(LivingCreature& creature, const Vector3i& cell) {
    StartRequest(creature);
    _finalPosition = cell;
    // Cleared here because the answer to a replaced request is dropped by its number and would
    // leave the flag set.
    _waitingForPath = false;
}

void CreatureActionPathBlock::CreateNewNearbyGoal(LivingCreature& creature, bool findPath) {
    if (findPath) {
        CreateNewPathAsync(creature, nullptr);
    } else {
        CreateNewRandomNearTarget(creature);
    }
}

void CreatureActionPathBlock::CreateNewRandomNearTarget(LivingCreature& creature) {
    StartRequest(creature);
    const Vector3i origin = creature.NearestPosition();
    const World& world = creature.GetWorld();
    RandomManager& random = creature.Manager().Random();
    _finalPosition = IsFishKind(creature.Id()) ? Pathfinder::GetRandomNearFishTarget(world, random, origin)
                                               : Pathfinder::GetRandomNearTarget(world, random, origin);
    _waitingForPath = false;
}

}  // namespace vm
