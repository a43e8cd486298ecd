#include "entities/actions/CreatureAction.h"

#include "core/RandomManager.h"
#include "core/math/Vector2i.h"
#include "entities/core/LivingCreature.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "world/Chunk.h"

#include <map>

namespace vm {

namespace {

// Instances live for the process: pooled ones wait here, and every instance ever made is kept.
std::map<std::type_index, std::vector<CreatureAction*>>& Stacks() {
    static std::map<std::type_index, std::vector<CreatureAction*>> stacks;
    return stacks;
}
std::vector<std::unique_ptr<CreatureAction>>& Instances() {
    static std::vector<std::unique_ptr<CreatureAction>> instances;
    return instances;
}

}  // namespace

std::vector<CreatureAction*>& CreatureAction::Stack(std::type_index type) {
    return Stacks()[type];
}

CreatureAction* CreatureAction::Keep(std::unique_ptr<CreatureAction> action) {
    Instances().push_back(std::move(action));
    return Instances().back().get();
}

void CreatureAction::Release(CreatureAction* action) {
    if (action == nullptr) return;
    action->_creature = nullptr;
    action->Reset();
    Stack(typeid(*action)).push_back(action);
}

void CreatureAction::PlayOnCreature(LivingCreature& creature) {
    if (creature.ActiveAction() == this) return;
    ++_playCount;
    _creature = &creature;
    creature.SetActiveAction(this);
}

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

void DelegateCreatureAction::Play(LivingCreature& creature, std::function<TickResult()> tick,
                                  std::function<void()> update) {
    _tickCallback = std::move(tick);
    _updateCallback = std::move(update);
    PlayOnCreature(creature);
}

void IdleCreatureAction::Update() {
    if (_creature) _creature->PlayAnimation(AnimantionType::Idle);
}

void CreatureActionPathBlock::CreateNewRandomNearTarget(LivingCreature& creature) {
    const Vector3i origin = creature.NearestPosition();
    _finalPosition = origin;
    const Chunk* chunk = creature.GetChunk();
    if (chunk == nullptr) return;
    Vector2i column;
    if (!chunk->GetNearRandomPosition(Vector2i(origin.x, origin.z), 10, 3, column,
                                      creature.Manager().Random()))
        return;
    const Chunk* target = chunk->GetNeighbourChunk(column);
    if (target == nullptr) return;
    const int top = target->GetHeight(column.x - target->Origin().x, column.z - target->Origin().z);
    _finalPosition = Vector3i(column.x, top + 1, column.z);
}

}  // namespace vm
