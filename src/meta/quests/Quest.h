#pragma once

#include "core/Enum.h"
#include "engine/base/Event.h"
#include "entities/core/EntityId.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class Item;
using ItemPtr = std::shared_ptr<Item>;

namespace quests {

#define VM_QUEST_STATUSES(X) \
    X(Inactive, 0)           \
    X(Active, 1)             \
    X(Complete, 2)
VM_ENUM(Status, std::int32_t, VM_QUEST_STATUSES)

#define VM_QUEST_TYPES(X) \
    X(None, 0)            \
    X(Collect, 1)         \
    X(Craft, 2)           \
    X(KillEntity, 3)
VM_ENUM(QuestType, std::int32_t, VM_QUEST_TYPES)

#define VM_REWARD_TYPES(X) \
    X(Experience, 0)       \
    X(Item, 1)             \
    X(Gold, 2)
VM_ENUM(RewardType, std::int32_t, VM_REWARD_TYPES)

/// One thing a quest asks for. It fills up as reports reach it and says so, every time its
/// threshold is met, through ConditionCompleted. Main thread.
class QuestCondition {
  public:
    explicit QuestCondition(std::string description) : _description(std::move(description)) {}
    virtual ~QuestCondition() = default;
    QuestCondition(const QuestCondition&) = delete;
    QuestCondition& operator=(const QuestCondition&) = delete;

    vm::quests::Status Status() const { return _status; }
    const std::string& Description() const { return _description; }
    void Activate() { _status = Status::Active; }

    engine::Event<QuestCondition&> ConditionCompleted;

  protected:
    /// Complete, then told.
    void RaiseComplete();

  private:
    vm::quests::Status _status = Status::Inactive;
    std::string _description;
};

/// Gather (or make) a number of one item.
class QuestCollectCondition final : public QuestCondition {
  public:
    QuestCollectCondition(ItemPtr requiredItem, std::int32_t requiredProgress, std::string description);

    /// A stack the player got: its count adds up when it is the required item (of the same variant,
    /// unless `ignoreDecorId`). Counting goes on past the requirement.
    void Update(const Item& item, bool ignoreDecorId);

    std::int32_t CurrentProgress() const { return _currentProgress; }
    std::int32_t RequiredProgress() const { return _requiredProgress; }
    const ItemPtr& RequiredItem() const { return _requiredItem; }

  private:
    std::int32_t _currentProgress = 0;
    std::int32_t _requiredProgress;
    ItemPtr _requiredItem;
};

/// Kill a number of one kind of creature.
class QuestKillCondition final : public QuestCondition {
  public:
    QuestKillCondition(EntityId requiredEntity, std::int32_t requiredProgress, std::string description);

    /// One creature killed; counts when it is of the required kind. The flag is not looked at.
    void Update(EntityId requiredEntity, bool ignoreDecorId);

    std::int32_t CurrentProgress() const { return _currentProgress; }
    std::int32_t RequiredProgress() const { return _requiredProgress; }
    EntityId ReuqiredEntity() const { return _reuqiredEntity; }

  private:
    std::int32_t _currentProgress = 0;
    std::int32_t _requiredProgress;
    EntityId _reuqiredEntity;
};

/// What a finished quest gives: experience, an item or coins, and how many.
class QuestReward {
  public:
    QuestReward(vm::quests::RewardType rewardType, std::int32_t count)
        : _rewardType(rewardType), _count(count) {}
    virtual ~QuestReward() = default;

    vm::quests::RewardType RewardType() const { return _rewardType; }
    std::int32_t Count() const { return _count; }

  private:
    vm::quests::RewardType _rewardType;
    std::int32_t _count;
};

/// A reward that names the item it gives; it may be left without one.
class QuestRewardItem final : public QuestReward {
  public:
    QuestRewardItem(vm::quests::RewardType rewardType, std::int32_t count, ItemPtr item = nullptr)
        : QuestReward(rewardType, count), _rewardItem(std::move(item)) {}
    const ItemPtr& RewardItem() const { return _rewardItem; }

  private:
    ItemPtr _rewardItem;
};

/// A small task for the player: its conditions, its rewards, and the quests that must be done first.
/// Complete once every condition is. Main thread.
class Quest {
  public:
    Quest(std::int32_t id, std::vector<std::int32_t> dependsOnIds, vm::quests::QuestType questType,
          std::vector<std::shared_ptr<QuestCondition>> questConditions,
          std::vector<std::shared_ptr<QuestReward>> questRewards, std::string questName,
          std::string description);
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    /// The quest and all its conditions become active.
    void StartQuest();
    /// One of its conditions is met: the quest listens to it no more, and completes when all are.
    void OnConditionCompleted(QuestCondition& condition);

    std::int32_t Id() const { return _id; }
    const std::vector<std::int32_t>& DependsOnIds() const { return _dependsOnIds; }
    vm::quests::QuestType QuestType() const { return _questType; }
    const std::vector<std::shared_ptr<QuestCondition>>& QuestConditions() const { return _questConditions; }
    const std::vector<std::shared_ptr<QuestReward>>& QuestRewards() const { return _questRewards; }
    const std::string& QuestName() const { return _questName; }
    const std::string& Description() const { return _description; }
    vm::quests::Status Status() const { return _status; }

    engine::Event<Quest&> QuestCompleted;

  private:
    std::int32_t _id;
    std::vector<std::int32_t> _dependsOnIds;
    vm::quests::QuestType _questType;
    std::vector<std::shared_ptr<QuestCondition>> _questConditions;
    std::vector<std::shared_ptr<QuestReward>> _questRewards;
    std::string _questName;
    std::string _description;
    vm::quests::Status _status = Status::Inactive;
    std::map<const QuestCondition*, engine::Connection> _listening;
};

using QuestPtr = std::shared_ptr<Quest>;

}  // namespace quests
}  // namespace vm
