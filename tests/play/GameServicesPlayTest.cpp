/*
 * Plays the real app through widget taps and stepped frames. One test signs in to the local game
 * services, digs, builds, picks up and crafts in a world, then leaves it and checks that the same
 * results reach the stored scores, the settings and the menu's screens. Its stages build on one
 * another, so their order matters: sign-in precedes the world, and leaving precedes the score
 * checks in the menu. The other test loads a quest window onto the world's interface, fills it
 * from a journal and picks a quest by tapping its banner.
 */
#include "play/PlayDriver.h"
#include "play/ShotLanguages.h"

#include "app/Application.h"
#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "core/pool/IPoolManager.h"
#include "core/services/ServiceLocator.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Element.h"
#include "engine/ui/InterfaceHost.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/ItemSet.h"
#include "meta/gameservices/AchievementsController.h"
#include "meta/gameservices/GameServicesWindow.h"
#include "meta/gameservices/GooglePlayController.h"
#include "meta/gameservices/LeaderboardController.h"
#include "meta/gameservices/LocalGameServices.h"
#include "meta/gameservices/MenuGameServices.h"
#include "meta/quests/QuestSet.h"
#include "meta/quests/QuestWindow.h"
#include "meta/rateus/RateUsController.h"
#include "players/PlayerClient.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MainMenu.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/windows/PlayerCraftingBackpack.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace play {
namespace {

using vm::GooglePlayController;
using vm::ItemId;

/// Crafts one of `output` for the player from what it holds, as the crafting panel's result does.
void Craft(vm::PlayerClient& player, ItemId output) {
    // ASSERT_TRUE and FAIL return from this helper alone, so after a failed craft the calling test
    // is marked failed but still runs on.
    vm::CraftManager& crafts = *vm::ServiceLocator::Instance()->CraftManager();
    for (const auto& recipe : crafts.GetCraftRecipes()) {
        // The first recipe with this output decides the result: a failed craft does not move on to
        // another recipe for the same item.
        if (recipe->GetOutputItem()->ItemId() != output) continue;
        vm::PlayerCraftingBackpack backpack(player);
        ASSERT_TRUE(crafts.Craft(backpack, recipe.get())) << ToString(output);
        return;
    }
    // Reached when no recipe matches, since a match returns from inside the loop.
    FAIL() << "no recipe for " << ToString(output);
}

TEST(GameServicesPlayTest, ADugScoreAndTheFiveAchievementsAreKeptWhileSignedInAndShown) {
    PlayDriver driver;
    // The two references are the two ends being compared: the controller holds the live scores and
    // achievements, the services hold what is stored.
    vm::LocalGameServices& services = GooglePlayController::LocalServices();
    GooglePlayController& controller = GooglePlayController::Instance();
    ASSERT_TRUE(driver.WidgetCenter("SignInButton").has_value());
    EXPECT_FALSE(driver.WidgetCenter("AchievementsButton").has_value());
    ASSERT_TRUE(driver.TapWidget("SignInButton"));
    // Signing in completes over some frames, and the two controllers are waited for together, so
    // that digging begins with both ready.
    ASSERT_TRUE(driver.StepUntil(
        [&] {
            return controller.LeaderboardController().Initialized() &&
                   controller.AchievementsController().Initialized();
        },
        30));
    EXPECT_TRUE(driver.WidgetCenter("AchievementsButton").has_value());
    EXPECT_FALSE(driver.WidgetCenter("SignInButton").has_value());
    // The store's file lies in the driver's own data folder, so the scores checked below are kept
    // with this run's data.
    EXPECT_EQ(services.File(), driver.DataFolder() / vm::LocalGameServices::kFileName);

    vm::PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    driver.Step(30);
    // Diamond ore all round the feet, dug with an iron pickaxe, which makes it give its diamond.
    const vm::Vector3i feet = player->CurrentPosWorld();
    // Five by five cells, 25 in all, one below the feet, so the pickaxe meets ore even if the aim
    // is a little off.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dz = -2; dz <= 2; ++dz) {
            const vm::Vector3i cell = feet + vm::Vector3i(dx, -1, dz);
            // The chunk is looked up again for each cell because the patch can cross a chunk
            // border.
            vm::Chunk* chunk = player->GetWorld().GetChunk(cell.x, cell.z);
            ASSERT_NE(chunk, nullptr);
            // The mask turns a world coordinate into one within the chunk, also below zero: 35
            // gives 3 and -3 gives 13. The height is passed as it is.
            chunk->SetBlock(cell.x & 15, cell.y, cell.z & 15, vm::BlockData(ItemId::Diamond_Ore, 0), true);
            // Counted from the ore, which is at feet height minus one: 1 is the feet's own level
            // and 2 the one above, so the player stands free.
            for (int up = 1; up <= 2; ++up)
                chunk->SetBlock(cell.x & 15, cell.y + up, cell.z & 15, vm::BlockDatas::AirBlock, true);
        }
    vm::ItemPtr pick = vm::ItemSet::GetItemClone(ItemId::Iron_Pickaxe, 0);
    player->GetBackpack().AddItem(pick, -1, true);
    // The slot is found by the clone's own pointer, so the item selected is the very pickaxe added
    // above.
    player->GetHotbar().SelectItem(player->GetHotbar().GetSlot(pick.get()));
    player->SetLook(player->Yaw(), -60);
    // Counted by the test itself from the builder's event, then used as the expected value for the
    // live score, the stored score, the setting and the board's row.
    int dug = 0;
    auto onDug = player->Builder().Dug.Subscribe([&](const vm::Vector3i&, const vm::BlockData&) { ++dug; });
    const int digger = driver.Press({640, 400});
    ASSERT_TRUE(driver.StepUntil([&] { return dug > 0; }, 400));
    driver.Release(digger);
    EXPECT_EQ(controller.LeaderboardController().Score(vm::LeaderboardId::TopDigger), dug);
    // So does every block put down.
    driver.Give(ItemId::Cobblestone, 4);
    ASSERT_TRUE(driver.TakeInHand(ItemId::Cobblestone));
    int placed = 0;
    auto onPlaced =
        player->Builder().Placed.Subscribe([&](const vm::Vector3i&, const vm::BlockData&) { ++placed; });
    driver.TapMiddle();
    driver.Step(3);
    // Exactly one placement must have happened before the next line may expect a score of exactly
    // 1.
    ASSERT_EQ(placed, 1);
    EXPECT_EQ(controller.LeaderboardController().Score(vm::LeaderboardId::TopBuilder), 1);

    // A log dropped at the feet is picked up; the crafts follow from what the player holds.
    vm::ServiceLocator::Instance()->DropManager()->Drop(glm::vec3(feet.x, feet.y + 1, feet.z),
                                                        *vm::ItemSet::GetItemClone(ItemId::Wood, 0));
    // The wood arrives as a drop that has to be collected over some frames, unlike the planks and
    // sticks given below.
    ASSERT_TRUE(driver.StepUntil([&] { return driver.Held(ItemId::Wood) > 0; }, 300));
    driver.Give(ItemId::Wooden_Planks, 20);
    driver.Give(ItemId::Stick, 8);
    for (const ItemId output : {ItemId::Crafting_Table, ItemId::Wooden_Axe, ItemId::Wooden_Pickaxe})
        Craft(*player, output);
    driver.Step(2);
    for (const vm::Achievement& achievement : controller.AchievementsController().Achievements()) {
        // Looked up in the store, not in the controller. A missing entry fails the first half of
        // the condition, so the end iterator is never dereferenced.
        const auto kept = services.Achievements().find(achievement.AndroidId);
        EXPECT_TRUE(kept != services.Achievements().end() && kept->second.Unlocked)
            << ToString(achievement.AchievementId);
    }

    // Leaving saves the world and submits the changed score; the next menu asks for a rating.
    driver.Engine().GetSettings()->SetInt(vm::RateUsController::SHOWED, 10);
    // The prompt's counter is set before leaving, so it is in place when the menu comes up;
    // tapping Later must bring it back to 0.
    ASSERT_TRUE(driver.LeaveWorld());
    driver.Step(5);
    EXPECT_EQ(services.Scores().at("board_top_digger"), dug);
    // The score is also kept encrypted in the settings, so it is decrypted before comparing.
    EXPECT_EQ(vm::LeaderboardController::Decrypt(driver.Engine().GetSettings()->GetString("DLS")), dug);

    auto& texts = vm::LocalizationController::Instance();
    ASSERT_TRUE(driver.WidgetCenter("RateUsButton").has_value());
    EXPECT_FALSE(driver.WidgetCenter("SignOutButton").has_value()) << "the prompt stands alone";
    for (const Language& language : {kLanguages[0], kLanguages[2]}) {
        texts.ChangeLanguage(language.code);
        driver.Step(2);
        driver.Screenshot(std::string("gameservices-rateus-") + language.name);
    }
    // Widgets are found by name, so the taps work although the loop left the second language on.
    ASSERT_TRUE(driver.TapWidget("LaterButton"));
    driver.Step(2);
    EXPECT_EQ(driver.Engine().GetSettings()->GetInt(vm::RateUsController::SHOWED), 0);
    ASSERT_TRUE(driver.WidgetCenter("LeaderboardsButton").has_value());

    vm::GameServicesWindow* screens = nullptr;
    for (const Language& language : {kLanguages[0], kLanguages[2]}) {
        texts.ChangeLanguage(language.code);
        driver.Step(2);
        driver.Screenshot(std::string("gameservices-menu-") + language.name);
        ASSERT_TRUE(driver.TapWidget("LeaderboardsButton"));
        driver.Step(3);
        ASSERT_TRUE(driver.WidgetCenter("GameServicesBackButton").has_value());
        driver.Screenshot(std::string("gameservices-leaderboards-") + language.name);
        ASSERT_TRUE(driver.TapWidget("GameServicesBackButton"));
        driver.Step(2);
        ASSERT_TRUE(driver.TapWidget("AchievementsButton"));
        driver.Step(3);
        driver.Screenshot(std::string("gameservices-achievements-") + language.name);
        ASSERT_TRUE(driver.TapWidget("GameServicesBackButton"));
        driver.Step(2);
        EXPECT_TRUE(driver.WidgetCenter("LeaderboardsButton").has_value());
    }
    // Back to the first language before the rows are read, as "Unlocked" is compared as text.
    texts.ChangeLanguage(kLanguages[0].code);
    // The screens show what the services keep: the dug blocks on the first board, the one block put down
    // on the second, every achievement unlocked.
    vm::MainMenu* menu = driver.Stage().FindByType<vm::MainMenu>();
    ASSERT_TRUE(menu && menu->GameServices());
    // One window object serves both screens, so its rows depend on which was opened last: four for
    // the leaderboards, five for the achievements.
    screens = &menu->GameServices()->Screens();
    ASSERT_TRUE(driver.TapWidget("LeaderboardsButton"));
    driver.Step(3);
    ASSERT_EQ(screens->Rows().size(), 4u);
    EXPECT_EQ(screens->Rows()[0].Value, std::to_string(dug));
    EXPECT_EQ(screens->Rows()[1].Value, "1");
    ASSERT_TRUE(driver.TapWidget("GameServicesBackButton"));
    driver.Step(2);
    ASSERT_TRUE(driver.TapWidget("AchievementsButton"));
    driver.Step(3);
    ASSERT_EQ(screens->Rows().size(), 5u);
    for (const auto& row : screens->Rows()) EXPECT_EQ(row.Value, "Unlocked") << row.Name;
    ASSERT_TRUE(driver.TapWidget("GameServicesBackButton"));
    driver.Step(2);

    // Signing out: the column offers the sign-in again.
    ASSERT_TRUE(driver.TapWidget("SignOutButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("SignInButton").has_value(); }, 10));
    EXPECT_FALSE(controller.LeaderboardController().Initialized());
}

TEST(QuestPlayTest, TheQuestWindowListsAJournalAndShowsTheChosenQuestInEnglishAndChinese) {
    PlayDriver driver;
    ASSERT_NE(driver.EnterWorld(), nullptr);
    // Nothing in the game opens the window yet: it is made on the world's interface and filled from a
    // journal.
    engine::ui::Element* root = vm::LoadMenuLayout(driver.App().Interface().GetCanvas(), "quest_window.json");
    ASSERT_NE(root, nullptr);
    vm::quests::QuestWindow window(root, vm::ServiceLocator::Instance()->SpriteManager());
    // Its banners are the pool service's.
    EXPECT_EQ(vm::ServiceLocator::Instance()->PoolManager()->QuestBanners(), &window.Pool());
    vm::quests::QuestsJournal journal(driver.Player());
    // The numbers are used as positions in the quest list; three quests give the three banners
    // expected below.
    for (const int id : {2, 3, 10})
        journal.AddQuest(vm::quests::QuestSet::Quests()[static_cast<std::size_t>(id)]);
    auto& texts = vm::LocalizationController::Instance();
    for (const Language& language : {kLanguages[0], kLanguages[2]}) {
        texts.ChangeLanguage(language.code);
        // Shown and filled anew on each pass, after the language change.
        window.Show(driver.Player());
        window.Fill(journal);
        driver.Step(3);
        ASSERT_EQ(window.Banners().size(), 3u);
        driver.Screenshot(std::string("quests-empty-") + language.name);
        driver.Tap(window.Banners()[0]->Element().ScreenRect().Centre());
        driver.Step(3);
        // The same English text is expected in both languages.
        EXPECT_EQ(window.Info().ConditionsText(), "Create wooden axe\nCreate wooden pickaxe");
        EXPECT_EQ(window.Info().RewardCount(), 2u);
        driver.Screenshot(std::string("quests-chosen-") + language.name);
        window.Hide();
    }
    texts.ChangeLanguage(kLanguages[0].code);
    // The test loaded this element itself, so it also removes it, once the last pass has hidden
    // the window.
    root->Destroy();
}

}  // namespace
}  // namespace play
