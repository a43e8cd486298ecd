/*
 * Drives the quest window on a real menu layout, together with the pool that lends it banners.
 * Show empties the window and sends its banners back to the pool; Fill then takes one out for each
 * quest of the journal, and switching a banner's toggle on fills the info panel. The pool is also
 * tested alone, past its starting size, and through PoolManager, where a banner returned on a
 * worker thread waits for the main thread's queue.
 */
#include "core/pool/PoolManager.h"
#include "gameplay/crafting/CraftingTestSupport.h"
#include "meta/quests/QuestSet.h"
#include "meta/quests/QuestWindow.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/WindowFixture.h"

#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

#include <thread>

namespace vm::quests {
namespace {

class QuestWindowTest : public vm::testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        test::GameRecipes();
    }
    // Each text becomes its own condition of one zombie kill, so the panel should show one line
    // per text. The id also makes the name and description: id 1 gives "Quest 1" and "About 1".
    QuestPtr Make(std::int32_t id, std::vector<std::string> conditions,
                  std::vector<std::shared_ptr<QuestReward>> rewards) {
        std::vector<std::shared_ptr<QuestCondition>> made;
        for (const auto& text : conditions)
            made.push_back(std::make_shared<QuestKillCondition>(EntityId::Zombie, 1, text));
        return std::make_shared<Quest>(id, std::vector<std::int32_t>{}, QuestType::KillEntity,
                                       std::move(made), std::move(rewards), "Quest " + std::to_string(id),
                                       "About " + std::to_string(id));
    }
    std::string Label(const std::string& path) {
        auto* text = vm::FindPart<engine::ui::Text>(window->Root(), path);
        return text ? text->GetText() : "<none>";
    }
    void SetUpWindow() {
        window = std::make_unique<QuestWindow>(LoadMenuLayout(canvas, "quest_window.json"), nullptr);
        // A fatal assertion returns only from the function it stands in, which must return void;
        // the calling test goes on after it.
        ASSERT_NE(window->Root(), nullptr);
    }
    std::unique_ptr<QuestWindow> window;
};

TEST_F(QuestWindowTest, ChoosingABannerFillsThePanelAndTheNextChoiceReplacesItWhole) {
    SetUpWindow();
    QuestsJournal journal(nullptr);
    const QuestPtr two = Make(1, {"Kill a zombie", "Kill another"},
                              {std::make_shared<QuestReward>(RewardType::Experience, 10),
                               std::make_shared<QuestReward>(RewardType::Gold, 10)});
    const QuestPtr one =
        Make(2, {"Only this"}, {std::make_shared<QuestRewardItem>(RewardType::Item, 3)});  // no item given
    journal.AddQuest(two);
    journal.AddQuest(one);
    window->Show(nullptr);
    EXPECT_TRUE(window->IsOpen());
    // Show alone lists nothing; the banners come with Fill, which therefore has to follow it.
    EXPECT_TRUE(window->Banners().empty());
    EXPECT_FALSE(window->Info().Root()->ActiveSelf()) << "opens with no quest chosen";
    window->Fill(journal);
    ASSERT_EQ(window->Banners().size(), 2u);
    EXPECT_EQ(window->Banners()[0]->ShownQuest(), two);

    // The toggle is the only input here: switching it on is what makes the window fill and show
    // its panel.
    window->Banners()[0]->Toggle()->SetIsOn(true);
    EXPECT_TRUE(window->Info().Root()->ActiveSelf());
    EXPECT_EQ(Label("Frame/QuestInfo/Name"), "Quest 1");
    EXPECT_EQ(Label("Frame/QuestInfo/Description"), "About 1");
    EXPECT_EQ(window->Info().ConditionsText(), "Kill a zombie\nKill another");
    ASSERT_EQ(window->Info().RewardCount(), 2u);
    // Both rewards count 10, so this label reads the same whichever of them the template row
    // holds.
    EXPECT_EQ(Label("Frame/QuestInfo/Rewards/RewardTemplate/Count"), "x10");

    window->Banners()[1]->Toggle()->SetIsOn(true);
    EXPECT_FALSE(window->Banners()[0]->Toggle()->IsOn()) << "one banner chosen at a time";
    EXPECT_EQ(Label("Frame/QuestInfo/Name"), "Quest 2");
    EXPECT_EQ(window->Info().ConditionsText(), "Only this");
    // The panel held two rewards before, so a count of one shows that the old rows are not kept.
    ASSERT_EQ(window->Info().RewardCount(), 1u);
    EXPECT_EQ(Label("Frame/QuestInfo/Rewards/RewardTemplate/Count"), "x3");
    auto* picture =
        vm::FindPart<engine::ui::Image>(window->Root(), "Frame/QuestInfo/Rewards/RewardTemplate/Icon");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->GetElement().ActiveSelf())
        << "an item reward without its item keeps the template's picture";

    // Shown again: the banners go back to the pool and come out again for the next filling.
    window->Show(nullptr);
    EXPECT_TRUE(window->Banners().empty());
    EXPECT_EQ(window->Pool().Waiting(), 2u);
    EXPECT_FALSE(window->Info().Root()->ActiveSelf());
    // Both waiting banners are used again, which brings the count from 2 back to 0, and they must
    // come out switched off although the second was on when it went back.
    window->Fill(journal);
    EXPECT_EQ(window->Pool().Waiting(), 0u);
    EXPECT_FALSE(window->Banners()[0]->Toggle()->IsOn());
}

TEST_F(QuestWindowTest, ThePoolOverflowsItsFiftyAndKeepsEveryBannerThatComesBack) {
    SetUpWindow();
    std::vector<QuestBanerView*> out;
    // Nothing is returned during the loop, so the last ten requests go beyond the fifty and must
    // still give a usable banner.
    for (int i = 0; i < 60; ++i) out.push_back(window->Pool().GetQuestBanner());
    EXPECT_TRUE(
        std::all_of(out.begin(), out.end(), [](auto* banner) { return banner && !banner->IsCached(); }));
    for (QuestBanerView* banner : out) window->Pool().Put(banner);
    // The ten extra banners are kept as well, not dropped on their return.
    EXPECT_EQ(window->Pool().Waiting(), 60u);
    // The next sixty come from the waiting ones: none is made anew.
    std::vector<QuestBanerView*> again;
    for (int i = 0; i < 60; ++i) again.push_back(window->Pool().GetQuestBanner());
    // The order in which the pool hands banners out is no part of the check, so both lists are
    // sorted and compared as sets of pointers.
    std::sort(out.begin(), out.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, out);
}

TEST_F(QuestWindowTest, ARowGivenBackFromAWorkerReachesThePoolOnTheMainThread) {
    SetUpWindow();
    ThreadProcessor threads;
    threads.StarPool();
    PoolManager pools(threads);
    EXPECT_EQ(pools.GetQuestBanner(), nullptr);  // no pool set
    // The window owns the pool, so the shared pointer gets a deleter that does nothing; a normal
    // one would delete the pool a second time.
    pools.SetQuestBanners(std::shared_ptr<QuestBannerPool>(&window->Pool(), [](QuestBannerPool*) {}));
    QuestBanerView* banner = pools.GetQuestBanner();
    ASSERT_NE(banner, nullptr);
    std::thread worker([&] { pools.Put(banner); });
    // Joining first makes sure that Put has finished, so the zero below means that the banner is
    // queued, not that the worker is late.
    worker.join();
    EXPECT_EQ(window->Pool().Waiting(), 0u);  // the row is the interface's: it waits for the main thread
    threads.RunMainThreadQueue(0);
    EXPECT_EQ(window->Pool().Waiting(), 1u);
    EXPECT_TRUE(banner->IsCached());
    threads.StopPool();
}

}  // namespace
}  // namespace vm::quests
