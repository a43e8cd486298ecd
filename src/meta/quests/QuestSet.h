#pragma once

#include "meta/quests/Quest.h"

#include <vector>

namespace vm {

class IPlayer;

namespace quests {

/// The built-in chain of eleven quests, from gathering wood to hunting bears, where each quest opens
/// the next. Made on first use; its quests, their status and progress belong to the whole process.
/// Main thread.
class QuestSet {
  public:
    /// The first quest with nothing before it.
    static QuestPtr GetFirstQuest();
    /// The quest that the completion of `completedId` opens: the first in the list that waits for it
    /// alone, or for it and only quests already among `completedQuests`; none when no quest qualifies.
    static QuestPtr GetAvailableQuest(std::int32_t completedId, const std::vector<QuestPtr>& completedQuests);
    static const std::vector<QuestPtr>& Quests();
};

/// A player's quests: the active ones, which pickups, crafts and kills fill, and the completed ones.
/// Nothing is paid and no quest is added on completion: whoever drives the journal does that.
/// Main thread.
class QuestsJournal {
  public:
    explicit QuestsJournal(IPlayer* player) : _player(player) {}
    QuestsJournal(const QuestsJournal&) = delete;
    QuestsJournal& operator=(const QuestsJournal&) = delete;

    /// Appends the quest to the active ones (not starting it); none is ignored.
    void AddQuest(const QuestPtr& quest);
    /// A quest of the journal completed: it moves from the active to the completed list.
    void OnQuestCompleted(Quest& quest);
    /// An item gathered, crafted or cooked, for every collect condition of the active collect and
    /// craft quests.
    void ProcessCollect(const Item& item, bool ignoreDecorId);
    /// A creature killed, for every kill condition of the active hunting quests.
    void ProcessKill(EntityId entityId);

    const std::vector<QuestPtr>& ActiveQuests() const { return _activeQuests; }
    const std::vector<QuestPtr>& CompletedQuests() const { return _completedQuests; }
    IPlayer* Player() const { return _player; }

  private:
    IPlayer* _player;
    std::vector<QuestPtr> _activeQuests;
    std::vector<QuestPtr> _completedQuests;
    std::map<const Quest*, engine::Connection> _listening;
};

}  // namespace quests
}  // namespace vm
