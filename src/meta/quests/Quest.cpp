/*
 * Counts the player's progress towards a quest's conditions and completes the quest when the last
 * one is met. A report goes to a condition's Update; at the threshold the condition marks itself
 * complete and raises its event, which the quest has listened to since its construction. The quest
 * then checks all its conditions and, if they are complete, raises its own event.
 */
#include "meta/quests/Quest.h"

#include "gameplay/items/Item.h"

#include <algorithm>

namespace vm::quests {

void QuestCondition::RaiseComplete() {
    // The status is set before the event because the quest reads it in its handler; the other way
    // round, the last condition would still look unfinished.
    _status = Status::Complete;
    ConditionCompleted.Raise(*this);
}

QuestCollectCondition::QuestCollectCondition(ItemPtr requiredItem, std::int32_t requiredProgress,
                                             std::string description)
    : QuestCondition(std::move(description)),
      _requiredProgress(requiredProgress),
      _requiredItem(std::move(requiredItem)) {}

void QuestCollectCondition::Update(const Item& item, bool ignoreDecorId) {
    if (!_requiredItem || item.ItemId() != _requiredItem->ItemId()) return;
    if (!ignoreDecorId && item.DecorId() != _requiredItem->DecorId()) return;
    // Whole stacks are added: with 10 required and 8 gathered, a stack of 5 makes 13 and meets the
    // condition.
    _currentProgress += item.StackCount();
    if (_currentProgress >= _requiredProgress) RaiseComplete();
}

QuestKillCondition::QuestKillCondition(EntityId requiredEntity, std::int32_t requiredProgress,
                                       std::string description)
    : QuestCondition(std::move(description)),
      _requiredProgress(requiredProgress),
      _reuqiredEntity(requiredEntity) {}

void QuestKillCondition::Update(EntityId requiredEntity, bool /*ignoreDecorId*/) {
    if (requiredEntity != _reuqiredEntity) return;
    ++_currentProgress;
    if (_currentProgress >= _requiredProgress) RaiseComplete();
}

Quest::Quest(std::int32_t id, std::vector<std::int32_t> dependsOnIds, vm::quests::QuestType questType,
             std::vector<std::shared_ptr<QuestCondition>> questConditions,
             std::vector<std::shared_ptr<QuestReward>> questRewards, std::string questName,
             std::string description)
    : _id(id),
      _dependsOnIds(std::move(dependsOnIds)),
      _questType(questType),
      _questConditions(std::move(questConditions)),
      _questRewards(std::move(questRewards)),
      _questName(std::move(questName)),
      _description(std::move(description)) {
    // The handlers hold this quest's address, so it must not move; copying is deleted for that.
    for (const auto& condition : _questConditions)
        _listening[condition.get()] = condition->ConditionCompleted.Subscribe(
            [this](QuestCondition& met) { OnConditionCompleted(met); });
}

void Quest::StartQuest() {
    _status = Status::Active;
    for (const auto& condition : _questConditions) condition->Activate();
}

void Quest::OnConditionCompleted(QuestCondition& condition) {
    // Each condition reaches its quest once; leaving its event while it is raised is safe.
    if (auto it = _listening.find(&condition); it != _listening.end()) it->second.Disconnect();
    // The condition just met is among those checked. With two conditions, the first to finish
    // stops here and the second completes the quest.
    const bool all = std::all_of(_questConditions.begin(), _questConditions.end(),
                                 [](const auto& each) { return each->Status() == Status::Complete; });
    if (!all) return;
    _status = Status::Complete;
    QuestCompleted.Raise(*this);
}

}  // namespace vm::quests
