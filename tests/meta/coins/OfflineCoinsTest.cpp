/*
 * Runs the menu's coin, reward and skin code and checks two outcomes: the text in the one shared
 * dialog and the integers written to the settings store. The fixture builds dialog, service
 * locator, settings and menu in that order, and the tests drive them through button events or
 * direct calls. The store is the link between one menu and the next, since the menu can be rebuilt
 * while the store stays. Two plain tests at the end need no menu: one reads the worn look straight
 * from a store, the other listens to analytics events. Advertising, analytics and localization are
 * reached through shared instances that outlive each test.
 */
#include "../../gameplay/crafting/CraftingTestSupport.h"
#include "../../ui/windows/WindowFixture.h"

#include "core/io/FileWrite.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "meta/ads/AdPlaceholderNetwork.h"
#include "meta/ads/AdvertisingController.h"
#include "meta/coins/BuyCoinsPanel.h"
#include "meta/coins/CoinsMenu.h"
#include "meta/daily/DailyRewardWindow.h"
#include "meta/shop/ItemShopView.h"
#include "meta/skins/SkinsWindow.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "players/PlayerClient.h"
#include "players/model/SkinDatas.h"
#include "services/GameAnalyticsController.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/ItemViewerPool.h"
#include "world/World.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm {
namespace {

/// The menu's coins, daily reward and looks with no service reachable: a client that never connects,
/// stored settings in a temporary folder and the menu's one dialog on the canvas.
class OfflineCoins : public testing::WindowTest {
  protected:
    OfflineCoins() : folder("vellmark-offline-coins") {}

    // The dialog has to exist before the locator is filled, because the locator is given the
    // address of the object inside the optional. Emplacing the dialog again later would leave the
    // registered components pointing at a destroyed one.
    void SetUp() override {
        WindowTest::SetUp();
        dialog.emplace(canvas);
        ServiceLocator::CreateServiceLocatorMenu(stage).RegisterMenuComponents(
            true, MenuComponents{Assets(), {}, nullptr, &*dialog, nullptr}, false);
        settings = std::make_unique<engine::SettingsStore>(
            folder.Path() / "settings.json", [](const std::filesystem::path& path, std::string_view text) {
                return WriteFileAtomically(path, text).error;
            });
        MakeMenu();
    }
    // Undoes SetUp from the last step backwards: the menu goes first, then the locator that was
    // given the dialog's address, and only then the dialog itself.
    void TearDown() override {
        menu.reset();
        ServiceLocator::Drop();
        dialog.reset();
    }
    // Stands for a fresh start of the game: the old menu is destroyed before the new layout is
    // loaded, while the settings store and the client stay. The host gets raw pointers to the
    // stage and the store, so both must outlive the menu.
    void MakeMenu() {
        menu.reset();
        CoinsMenu::Host host;
        host.load = [this](const char* file) { return LoadLayoutInto(canvas.Root(), file); };
        host.stage = &stage;
        host.models = Assets() / "models";
        host.settings = settings.get();
        menu = std::make_unique<CoinsMenu>(std::move(host), nullptr, client, nullptr);
    }

    static std::filesystem::path Assets() { return engine::ExecutableDirectory() / "assets"; }
    std::string Message() {
        auto* text = FindPart<engine::ui::Text>(&canvas.Root(), "Dialog/AdvancedDialogWindow/Message");
        return text ? text->GetText() : "<none>";
    }
    /// Which of the man's looks can be worn as the rows stand now.
    std::vector<bool> Wearable() const {
        // One entry per view in the controller's own order, so position i has to be look number i
        // for the result to match Only.
        std::vector<bool> rows;
        for (const auto& view : menu->Skins()->Controller().Views()) rows.push_back(view->CanBeSelected);
        return rows;
    }
    static ShopSkinData Look(bool woman, int index, int price) {
        ShopSkinData look;
        look.IsWoman = woman;
        look.SkinIndex = index;
        look.Price = price;
        return look;
    }
    // Builds the expected rows: Only({0, 2}) is false everywhere but at 0 and 2. Numbers must lie
    // below kLooksPerGender, as the index is not checked. Comparing whole vectors also proves the
    // number of rows.
    static std::vector<bool> Only(std::initializer_list<int> owned) {
        std::vector<bool> rows(SkinDatas::kLooksPerGender, false);
        for (int i : owned) rows[static_cast<std::size_t>(i)] = true;
        return rows;
    }

    // Members are destroyed in reverse order, so the menu goes before the client and settings it
    // uses, and the folder goes last, after the store that writes into it.
    test::TempFolder folder;
    engine::Stage stage;
    std::optional<DialogMessageHandler> dialog;
    std::unique_ptr<engine::SettingsStore> settings;
    JavaAdapterClient client;
    std::unique_ptr<CoinsMenu> menu;
};

TEST_F(OfflineCoins, EveryCoinActionSaysTheGameIsNotConnectedAndOpensNothing) {
    AdvertisingController& ads = AdvertisingController::Instance();
    // The precondition is checked on the client the network locator hands out, which is reached
    // separately from the fixture's own client.
    ASSERT_FALSE(NetworkServiceLocator::I().JavaAdapterClient().IsConnected());
    test::GameRecipes();
    ItemViewerPool pool(canvas.Root());
    ItemShopView shop(LoadLayoutInto(canvas.Root(), "item_shop.json"), pool, nullptr, &client);
    // Starts the shop closed, so that IsOpen afterwards tells only whether Show opened it.
    shop.Hide();
    ThreadProcessor threads;
    World world(threads);
    PlayerClient player(world, nullptr);
    // The loop calls run, expects the dialog with the message, then expects opened to give false.
    // The video case has no window to look at, so its opened is a constant false and only the
    // message counts.
    struct Case {
        const char* action;
        std::function<void()> run;
        std::function<bool()> opened;
    };
    const Case cases[] = {
        {"the menu's coin button",
         [&] { FindPart<engine::ui::Button>(&canvas.Root(), "CoinsBar/CoinsButton")->Clicked.Raise(); },
         [&] { return menu->Panel()->IsOpen(); }},
        {"the daily reward with no state yet", [&] { menu->DailyWindow()->Show(); },
         [&] { return menu->DailyWindow()->IsOpen(); }},
        {"the item shop", [&] { shop.Show(player); }, [&] { return shop.IsOpen(); }},
        {"a rewarded video watched to the end",
         [&] {
             int closes = 0;
             // Closing is what ends the case, so the handler is in place before the video is
             // requested. An ASSERT in here leaves only this lambda, and the loop's own checks
             // still run.
             engine::Connection closed = ads.OnRewardVideoClosed.Subscribe([&] { ++closes; });
             ads.Init(AdvertisingType::AdMob);
             ASSERT_TRUE(test::WaitFor([&] {
                 // No stage frames run during the wait, so the polling itself has to move the
                 // advertising controller forward.
                 ads.Update(0);
                 return ads.IsRewardedVideoReady();
             }));
             ads.ShowRewardVideo();
             ASSERT_TRUE(test::WaitFor([&] {
                 ads.Update(0);
                 return closes == 1;
             }));
         },
         [] { return false; }},
    };
    // The placeholder's timing and fill are set before the video case calls Init, and the
    // controller is reset so that nothing from an earlier test is left in it.
    AdPlaceholderNetwork::SetTimingForTesting(AdPlaceholderNetwork::Timing{0.005, 0.05});
    AdPlaceholderNetwork::SetFillForTesting(true);
    ads.ResetForTesting();
    for (const Case& c : cases) {
        // Each case needs a closed dialog to begin with, or the message left by the case before
        // would pass for its own.
        dialog->Close();
        ASSERT_FALSE(dialog->IsOpen());
        c.run();
        EXPECT_TRUE(dialog->IsOpen()) << c.action;
        EXPECT_EQ(Message(), LocalizationController::Instance().GetDescription("NotConnectedMessage"))
            << c.action;
        EXPECT_FALSE(c.opened()) << c.action;
    }
    // The advertising state is shared by the whole process, so the values set above are withdrawn
    // here by passing nullopt.
    ads.ResetForTesting();
    AdPlaceholderNetwork::SetFillForTesting(std::nullopt);
    AdPlaceholderNetwork::SetTimingForTesting(std::nullopt);
}

TEST_F(OfflineCoins, LooksAreKeptByNumberAndOfflineOnlyTheFirstAndThoseStoredAsBoughtCanBeWorn) {
    // Never online: the first look is free, the rest are locked.
    menu->ShowSkins();
    EXPECT_EQ(Wearable(), Only({0}));
    menu->Skins()->Hide();

    // The service lists what is still for sale: every look but the first, 2 and 5 at 150 and 300.
    // Each price is kept under the man's key and the look's number, so all stay locked offline.
    const auto forSale = [&](std::initializer_list<int> bought) {
        // The woman's look 2 at 999 is a decoy: it must reach neither "Man2" nor "Girl2". The loop
        // then adds the man's looks from 1 up, leaving out the bought ones, so look 3 costs 100 +
        // 3 = 103.
        std::vector<ShopSkinData> list{Look(true, 2, 999)};
        for (int i = 1; i < SkinDatas::kLooksPerGender; ++i)
            if (std::find(bought.begin(), bought.end(), i) == bought.end())
                list.push_back(Look(false, i, i == 2 ? 150 : i == 5 ? 300 : 100 + i));
        return list;
    };
    SkinsController& looks = menu->Skins()->Controller();
    looks.Init(forSale({}));
    // The fallback of -1 tells a missing key from a stored 0, which means bought.
    EXPECT_EQ(settings->GetInt("Man2", -1), 150);
    EXPECT_EQ(settings->GetInt("Man5", -1), 300);
    EXPECT_EQ(settings->GetInt("Girl2", -1), -1) << "only the worn gender's prices are kept";
    EXPECT_EQ(Wearable(), Only({0}));
    // Bought, they leave the list and are kept as costing nothing.
    looks.Init(forSale({2, 5}));
    EXPECT_EQ(settings->GetInt("Man2", -1), 0);
    EXPECT_EQ(settings->GetInt("Man5", -1), 0);
    EXPECT_EQ(settings->GetInt("Man3", -1), 103);

    // A later run without the service wears what was stored as bought and nothing else.
    MakeMenu();
    // This menu has received no list from the service, so its rows can come only from the store.
    // The reference looks belongs to the menu just destroyed and must not be used from here on.
    menu->ShowSkins();
    EXPECT_EQ(Wearable(), Only({0, 2, 5}));
}

TEST_F(OfflineCoins, ANewSkinIsTheStoredLookOrTheFirstWhenTheStoredNumberIsOutsideTheList) {
    SkinsController& looks = menu->Skins()->Controller();
    const std::pair<int, int> cases[] = {{3, 3}, {1000, 0}, {-2, 0}};
    for (const auto& [stored, worn] : cases) {
        settings->SetInt(SkinDatas::kManKey, stored);
        // The result follows from the stored number alone: 3 stays 3, while 1000 and -2 are
        // written back to the store as 0.
        looks.SetNewSkin("ignored");
        EXPECT_EQ(settings->GetInt(SkinDatas::kManKey, -1), worn) << stored;
    }
}

TEST(SkinDatas, AStoredLookOutsideTheRangeIsWornAsTheFirst) {
    test::TempFolder folder("vellmark-worn-look");
    engine::SettingsStore settings(folder.Path() / "settings.json",
                                   [](const std::filesystem::path& path, std::string_view text) {
                                       return WriteFileAtomically(path, text).error;
                                   });
    // The pairs 10 to 10 and 11 to 0 mark the upper edge: numbers 0 to 10 are accepted and any
    // other tried here falls back to 0.
    const std::pair<int, int> cases[] = {{0, 0}, {5, 5}, {10, 10}, {11, 0}, {-1, 0}, {1000, 0}};
    for (const auto& [stored, worn] : cases) {
        settings.SetInt(SkinDatas::kManKey, stored);
        settings.SetInt(SkinDatas::kGirlKey, stored);
        EXPECT_EQ(SkinDatas::WornLook(&settings, false), worn) << stored;
        EXPECT_EQ(SkinDatas::WornLook(&settings, true), worn) << stored;
    }
    // Without a store there is nothing to read, and the answer is again the first look.
    EXPECT_EQ(SkinDatas::WornLook(nullptr, false), 0);
}

TEST(AnalyticsDailyReward, AStateNamingNoRewardIsNotReported) {
    std::vector<std::string> events;
    engine::Connection recorded = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& text) { events.push_back(text); });
    const auto state = [](int day, std::vector<RewardData> rewards) {
        DailyRewardData data;
        data.CurrentDay = day;
        data.Rewards = std::move(rewards);
        return data;
    };
    const std::vector<RewardData> two{RewardData{ProductType::Coins, 50}, RewardData{ProductType::Coins, 75}};
    auto& analytics = GameAnalyticsController::Instance();
    // An empty list comes first: day 3 has no reward to name, and wrapping the day round a list of
    // length 0 must not be tried.
    analytics.SendDailyReward(state(3, {}));
    analytics.SendDailyReward(state(0, two));
    analytics.SendDailyReward(state(-2, two));
    EXPECT_TRUE(events.empty());
    // Days count from 1, so with two rewards day 3 wraps to the first: (3 - 1) % 2 = 0, the reward
    // of 50. The text keeps the day as 3.
    analytics.SendDailyReward(state(3, two));  // the cycle starts again after the last day
    EXPECT_EQ(
        events,
        (std::vector<std::string>{"Daily Reward : Current Day - 3 : Reward Type - Coins : Amount - 50"}));
}

}  // namespace
}  // namespace vm
