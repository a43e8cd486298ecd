/*
 * Covers the fixed chain of quests and the journal that moves quests along. The chain tests ask
 * QuestSet which quest follows a given id and a list of finished ones. The journal tests add
 * hand-made quests, then send pickups and kills through ProcessCollect and ProcessKill; these
 * raise the progress of matching conditions, and a quest whose conditions are all met goes from
 * the active list to the completed one. The tests keep their own pointers to the conditions, so
 * progress can still be read after a quest has moved.
 */
#include "gameplay/crafting/CraftingTestSupport.h"
#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSet.h"
#include "meta/quests/Quest.h"
#include "meta/quests/QuestSet.h"

#include <gtest/gtest.h>

namespace vm::quests {
namespace {

// Builds the stack a pickup would deliver. The count is set on a clone, so the item that ItemSet
// keeps is not the one changed.
ItemPtr Stack(ItemId id, int count, std::uint8_t variant = 0) {
    test::GameRecipes();
    ItemPtr item = ItemSet::GetItemClone(id, variant);
    item->SetStackCount(count);
    return item;
}

// The condition names variant 0 of the item, which matters once a pickup has another variant.
std::shared_ptr<QuestCollectCondition> Collect(ItemId id, int count) {
    test::GameRecipes();
    return std::make_shared<QuestCollectCondition>(ItemSet::GetItemClone(id, 0), count, "collect");
}

// These quests have no required quests and no rewards, so only their type and conditions decide
// what happens to them.
QuestPtr Make(std::int32_t id, QuestType type, std::vector<std::shared_ptr<QuestCondition>> conditions) {
    return std::make_shared<Quest>(id, std::vector<std::int32_t>{}, type, std::move(conditions),
                                   std::vector<std::shared_ptr<QuestReward>>{}, "quest", "quest");
}

TEST(QuestChain, EachQuestOpensTheNextAndTheHuntWaitsForBothItsQuests) {
    test::GameRecipes();
    ASSERT_EQ(QuestSet::Quests().size(), 11u);
    ASSERT_TRUE(QuestSet::GetFirstQuest());
    EXPECT_EQ(QuestSet::GetFirstQuest()->Id(), 0);
    // With nothing in the finished list, each id from 0 to 8 leads to the next: after 0 comes 1,
    // after 8 comes 9.
    for (int done = 0; done <= 8; ++done) {
        const QuestPtr next = QuestSet::GetAvailableQuest(done, {});
        ASSERT_TRUE(next) << done;
        EXPECT_EQ(next->Id(), done + 1);
    }
    const QuestPtr eight = QuestSet::Quests()[8], nine = QuestSet::Quests()[9];
    // The hunt, quest 10, needs both 8 and 9. One comes in as the id just done and the other from
    // the list.
    EXPECT_EQ(QuestSet::GetAvailableQuest(9, {eight})->Id(), 10);
    // Without 8 in the list the hunt stays shut, and no other quest is offered in its place.
    EXPECT_FALSE(QuestSet::GetAvailableQuest(9, {}));
    // Being in the list does not rule a quest out: after 8 the answer is still 9.
    EXPECT_EQ(QuestSet::GetAvailableQuest(8, {nine})->Id(), 9);
    // Ids run from 0 to 10, so nothing follows 10.
    EXPECT_FALSE(QuestSet::GetAvailableQuest(10, {eight, nine}));
    // Every quest pays ten experience and ten coins; the texts are the chain's own.
    const Quest& first = *QuestSet::Quests()[0];
    EXPECT_EQ(first.QuestName(), "Collect wood");
    EXPECT_EQ(first.Description(), "You should collect wood for crafting items");
    ASSERT_EQ(first.QuestRewards().size(), 2u);
    EXPECT_EQ(first.QuestRewards()[0]->RewardType(), RewardType::Experience);
    EXPECT_EQ(first.QuestRewards()[1]->RewardType(), RewardType::Gold);
    EXPECT_EQ(first.QuestRewards()[1]->Count(), 10);
    EXPECT_EQ(QuestSet::Quests()[2]->QuestConditions().size(), 2u);
    EXPECT_EQ(QuestSet::Quests()[10]->QuestType(), QuestType::KillEntity);
}

TEST(QuestsJournal, PickupsFillCollectConditionsAndACompletedQuestMovesOnDuringTheWalk) {
    QuestsJournal journal(nullptr);
    auto stone = Collect(ItemId::Stone, 10);
    auto axe = Collect(ItemId::Wooden_Axe, 1);
    auto pickaxe = Collect(ItemId::Wooden_Pickaxe, 1);
    const QuestPtr stones = Make(3, QuestType::Collect, {stone});
    const QuestPtr tools = Make(2, QuestType::Craft, {axe, pickaxe});
    // A second stone quest after the first: it still hears the stack the first completes with.
    auto moreStone = Collect(ItemId::Stone, 5);
    const QuestPtr alsoStones = Make(4, QuestType::Collect, {moreStone});
    // A null quest is ignored: the counts further down include only the real ones.
    journal.AddQuest(nullptr);
    journal.AddQuest(stones);
    journal.AddQuest(tools);
    journal.AddQuest(alsoStones);
    EXPECT_EQ(stones->Status(), Status::Inactive) << "adding does not start";
    stones->StartQuest();
    EXPECT_EQ(stone->Status(), Status::Active);

    // One stack of 64 meets both the 10 and the 5. The first quest leaves the active list while
    // the journal is still walking it, and the third must not be skipped because of that.
    journal.ProcessCollect(*Stack(ItemId::Stone, 64), false);
    // Progress takes the whole stack and is not cut to the 10 required.
    EXPECT_EQ(stone->CurrentProgress(), 64);
    EXPECT_EQ(moreStone->CurrentProgress(), 64);
    EXPECT_EQ(stones->Status(), Status::Complete);
    ASSERT_EQ(journal.ActiveQuests().size(), 1u);
    EXPECT_EQ(journal.ActiveQuests()[0], tools);
    // The third quest was never started, yet it completes too: a place in the journal is enough to
    // receive pickups.
    ASSERT_EQ(journal.CompletedQuests().size(), 2u);

    // Birch wood is another variant of the oak the condition names: it counts only when variants are
    // ignored.
    auto oak = Collect(ItemId::Wood, 1);
    const QuestPtr wood = Make(0, QuestType::Collect, {oak});
    journal.AddQuest(wood);
    // The pickup has variant 2 and the condition variant 0, so the last argument alone decides
    // whether it counts.
    journal.ProcessCollect(*Stack(ItemId::Wood, 1, 2), false);
    EXPECT_EQ(oak->CurrentProgress(), 0);
    journal.ProcessCollect(*Stack(ItemId::Wood, 1, 2), true);
    EXPECT_EQ(wood->Status(), Status::Complete);
    // A quest of type Craft is fed by pickups as well, not only one of type Collect.
    journal.ProcessCollect(*Stack(ItemId::Wooden_Pickaxe, 1), false);
    EXPECT_EQ(pickaxe->Status(), Status::Complete);
    EXPECT_EQ(tools->Status(), Status::Inactive) << "one of two conditions changes nothing";
    EXPECT_EQ(journal.ActiveQuests().size(), 1u);
    journal.ProcessCollect(*Stack(ItemId::Wooden_Axe, 1), false);
    EXPECT_EQ(tools->Status(), Status::Complete);
    EXPECT_TRUE(journal.ActiveQuests().empty());
    // The two stone quests, the wood quest and the tools quest make four.
    EXPECT_EQ(journal.CompletedQuests().size(), 4u);
}

TEST(QuestsJournal, OnlyBearKillsReachTheHuntAndOnlyWhileItIsActive) {
    QuestsJournal journal(nullptr);
    auto bears = std::make_shared<QuestKillCondition>(EntityId::GrizzlyBear, 3, "Kill 3 grizzly bear");
    // A kill condition inside a Collect quest: the quest's type, not the condition's, decides
    // which events reach it.
    auto bearsAsCollect = std::make_shared<QuestKillCondition>(EntityId::GrizzlyBear, 1, "wrong type");
    const QuestPtr hunt = Make(10, QuestType::KillEntity, {bears});
    const QuestPtr notAHunt = Make(11, QuestType::Collect, {bearsAsCollect});
    journal.ProcessKill(EntityId::GrizzlyBear);  // not yet in the journal
    journal.AddQuest(hunt);
    journal.AddQuest(notAHunt);
    journal.ProcessKill(EntityId::Zombie);
    // This pickup does reach the Collect quest, but its kill condition must not take it as
    // progress.
    journal.ProcessCollect(*Stack(ItemId::Stone, 1), false);
    EXPECT_EQ(bears->CurrentProgress(), 0);
    for (int kill = 0; kill < 3; ++kill) journal.ProcessKill(EntityId::GrizzlyBear);
    EXPECT_EQ(bears->CurrentProgress(), 3);
    EXPECT_EQ(bearsAsCollect->CurrentProgress(), 0);
    EXPECT_EQ(hunt->Status(), Status::Complete);
    journal.ProcessKill(EntityId::GrizzlyBear);  // completed: no longer reached
    // A fourth kill would make it 4 if the finished hunt were still walked.
    EXPECT_EQ(bears->CurrentProgress(), 3);
    ASSERT_EQ(journal.CompletedQuests().size(), 1u);
}

}  // namespace
}  // namespace vm::quests
