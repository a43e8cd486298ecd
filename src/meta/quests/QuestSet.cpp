/*
 * Holds the fixed chain of quests, finds which one comes next, and keeps a journal of active and
 * completed quests. Item and kill reports enter through the journal, which passes them to the
 * matching conditions of its active quests. When that completes a quest, its event comes back to
 * the journal during the same call and moves it to the completed list. The journal does not pick
 * the next quest itself; GetFirstQuest and GetAvailableQuest answer that from the chain.
 */
#include "meta/quests/QuestSet.h"

#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSet.h"

#include <algorithm>

namespace vm::quests {

namespace {
// Builds new reward objects on each call, so no two quests share them.
std::vector<std::shared_ptr<QuestReward>> Rewards() {
    // Every quest of the chain gives ten experience and ten coins.
    return {std::make_shared<QuestReward>(RewardType::Experience, 10),
            std::make_shared<QuestReward>(RewardType::Gold, 10)};
}

// Serves the crafting quests too: a crafted item is counted in the same way as a gathered one.
std::shared_ptr<QuestCondition> Collect(ItemId id, std::int32_t count, const char* description) {
    return std::make_shared<QuestCollectCondition>(ItemSet::GetItemClone(id, 0), count, description);
}

// Without a description the name is used for both, as for "Create crafting table".
QuestPtr Make(std::int32_t id, std::vector<std::int32_t> dependsOn, QuestType type,
              std::vector<std::shared_ptr<QuestCondition>> conditions, const char* name,
              const char* description = nullptr) {
    return std::make_shared<Quest>(id, std::move(dependsOn), type, std::move(conditions), Rewards(), name,
                                   description ? description : name);
}
}  // namespace

const std::vector<QuestPtr>& QuestSet::Quests() {
    // Built on the first call and kept until the program ends. Callers get pointers to these same
    // quests, not copies, so status and progress stay with them.
    static const std::vector<QuestPtr> _quests = {
        Make(0, {}, QuestType::Collect, {Collect(ItemId::Wood, 10, "Collect 10 wood")}, "Collect wood",
             "You should collect wood for crafting items"),
        Make(1, {0}, QuestType::Craft, {Collect(ItemId::Crafting_Table, 1, "Create crafting table")},
             "Create crafting table"),
        Make(2, {1}, QuestType::Craft,
             {Collect(ItemId::Wooden_Axe, 1, "Create wooden axe"),
              Collect(ItemId::Wooden_Pickaxe, 1, "Create wooden pickaxe")},
             "Create wooden axe and pickaxe"),
        Make(3, {2}, QuestType::Collect, {Collect(ItemId::Stone, 10, "Collect 10 stones")},
             "Collect 10 stones"),
        Make(4, {3}, QuestType::Craft, {Collect(ItemId::Furnace, 1, "Create furnace")}, "Create furnace"),
        Make(5, {4}, QuestType::Collect, {Collect(ItemId::Raw_Porkchop, 1, "Collect 1 raw porkchop")},
             "Collect 1 raw porkchop"),
        Make(6, {5}, QuestType::Craft, {Collect(ItemId::Cooked_Porkchop, 1, "Cook 1 porkchop")},
             "Cook 1 porkchop"),
        Make(7, {6}, QuestType::Collect, {Collect(ItemId::Leather, 10, "Collect 10 leather")},
             "Collect 10 leather"),
        Make(8, {7}, QuestType::Craft, {Collect(ItemId::Leather_Tunic, 1, "Create leather tunic")},
             "Create leather tunic"),
        Make(9, {8}, QuestType::Craft, {Collect(ItemId::Stone_Sword, 1, "Create stone sword")},
             "Create stone sword"),
        Make(10, {8, 9}, QuestType::KillEntity,
             {std::make_shared<QuestKillCondition>(EntityId::GrizzlyBear, 3, "Kill 3 grizzly bear")},
             "Kill 3 grizzly bear"),
    };
    return _quests;
}

QuestPtr QuestSet::GetFirstQuest() {
    // In this chain that is quest 0, the one entry with no dependencies.
    for (const QuestPtr& quest : Quests())
        if (quest->DependsOnIds().empty()) return quest;
    return nullptr;
}

// Gives the first quest in chain order that depends on completedId and has its other dependencies
// done. After 8 that is quest 9, which stands before 10. After 9 it is quest 10, provided 8 is in
// completedQuests. After 10 nothing depends on it, so the result is null.
QuestPtr QuestSet::GetAvailableQuest(std::int32_t completedId, const std::vector<QuestPtr>& completedQuests) {
    const auto done = [&](std::int32_t id) {
        return std::any_of(completedQuests.begin(), completedQuests.end(),
                           [id](const QuestPtr& quest) { return quest && quest->Id() == id; });
    };
    for (const QuestPtr& quest : Quests()) {
        const auto& needs = quest->DependsOnIds();
        if (std::find(needs.begin(), needs.end(), completedId) == needs.end()) continue;
        // The single dependency is completedId itself, found just above, so the completed list
        // need not be searched.
        if (needs.size() == 1) return quest;
        // completedId counts as done even if the caller has not yet put it in completedQuests.
        if (std::all_of(needs.begin(), needs.end(),
                        [&](std::int32_t id) { return id == completedId || done(id); }))
            return quest;
    }
    return nullptr;
}

void QuestsJournal::AddQuest(const QuestPtr& quest) {
    if (!quest) return;
    _activeQuests.push_back(quest);
    // The handler holds the journal's address, and the connection is filed under the quest's so
    // that OnQuestCompleted can find it again.
    _listening[quest.get()] =
        quest->QuestCompleted.Subscribe([this](Quest& done) { OnQuestCompleted(done); });
}

void QuestsJournal::OnQuestCompleted(Quest& quest) {
    if (auto it = _listening.find(&quest); it != _listening.end()) {
        it->second.Disconnect();
        _listening.erase(it);
    }
    const auto it = std::find_if(_activeQuests.begin(), _activeQuests.end(),
                                 [&](const QuestPtr& each) { return each.get() == &quest; });
    if (it == _activeQuests.end()) return;
    // Copied to the completed list before it is erased from the active one, so the journal holds a
    // pointer to the quest throughout.
    _completedQuests.push_back(*it);
    _activeQuests.erase(it);
}

void QuestsJournal::ProcessCollect(const Item& item, bool ignoreDecorId) {
    // A quest completing leaves the active list during the walk: the walk goes over those active when
    // it began.
    const std::vector<QuestPtr> active = _activeQuests;
    // One item may count several times: each active quest of a fitting type gets it, and within a
    // quest each collect condition does. In quest 2 a wooden axe reaches both conditions but
    // advances just the one that asks for it.
    for (const QuestPtr& quest : active) {
        if (quest->QuestType() != QuestType::Collect && quest->QuestType() != QuestType::Craft) continue;
        for (const auto& condition : quest->QuestConditions())
            if (auto* collect = dynamic_cast<QuestCollectCondition*>(condition.get()))
                collect->Update(item, ignoreDecorId);
    }
}

void QuestsJournal::ProcessKill(EntityId entityId) {
    // Copied for the same reason as in ProcessCollect: the third bear completes quest 10, which
    // erases it from _activeQuests while this loop is still running.
    const std::vector<QuestPtr> active = _activeQuests;
    for (const QuestPtr& quest : active) {
        if (quest->QuestType() != QuestType::KillEntity) continue;
        for (const auto& condition : quest->QuestConditions())
            if (auto* kill = dynamic_cast<QuestKillCondition*>(condition.get()))
                kill->Update(entityId, false);
    }
}

}  // namespace vm::quests
