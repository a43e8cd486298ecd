#include "play/LanGames.h"
#include "play/PlayDriver.h"
#include "play/ShotLanguages.h"
#include "play/ShownRows.h"

#include "core/services/ServiceLocator.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/blueprints/BlueprintCamera.h"
#include "gameplay/building/blueprints/BlueprintEntity.h"
#include "meta/coins/BuyCoinsPanel.h"
#include "meta/coins/CoinViews.h"
#include "meta/coins/CoinsHud.h"
#include "meta/daily/DailyRewardWindow.h"
#include "meta/shop/ItemShopView.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/TestService.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"
#include "players/PlayerClient.h"
#include "players/control/HandController.h"
#include "players/model/SkinDatas.h"
#include "players/view/PlayerGo.h"
#include "services/CoinsController.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"
#include "ui/windows/BlueprintsWindow.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace play {
namespace {

using namespace vm;

/// The text of the message dialog now shown; "<none>" when none is.
std::string DialogText(PlayDriver& driver) {
    const auto* canvas = dynamic_cast<const engine::ui::Canvas*>(driver.Engine().GetInput().Locator());
    const engine::ui::Element* dialog = canvas ? canvas->FindActive("AdvancedDialogWindow") : nullptr;
    const engine::ui::Element* message = dialog ? dialog->Find("Message") : nullptr;
    const auto* text = message ? message->GetComponent<engine::ui::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
}

std::string NotConnected() {
    return LocalizationController::Instance().GetDescription("NotConnectedMessage");
}

/// The shop's list as the window is given it: a priced tower and a one-cell post that costs nothing.
std::vector<BlueprintsWindow::Entry> TwoBuiltIns() {
    BlueprintsWindow::Entry tower;
    tower.blueprint.SetUid("Building_05");
    tower.blueprint.SetName("Tower");
    tower.blueprint.SetPrice(250);
    tower.blueprint.SetCells({1, 2, 1}, {BlockData(ItemId::Stone, 0), BlockData(ItemId::Stone, 0)});
    BlueprintsWindow::Entry post;
    post.blueprint.SetUid("Post");
    post.blueprint.SetName("Post");
    post.blueprint.SetCells({1, 1, 1}, {BlockData(ItemId::Bricks, 0)});
    return {std::move(tower), std::move(post)};
}

/// A creative world of the game the driver plays, made so from the survival world it stands in now.
PlayerClient* TurnCreative(PlayDriver& driver) {
    ServiceLocator::Instance()->SaveManager()->Game().WorldData.GameType = GameType::Creative;
    if (!driver.LeaveWorld()) return nullptr;
    driver.App().EnterWorld();
    return driver.WaitForPlayer();
}

/// From the HUD's blueprint button to the shop list of the window, or the library when `shop` is false.
BlueprintsWindow* OpenList(PlayDriver& driver, bool shop) {
    if (!driver.TapWidget("BlueprintButton")) return nullptr;
    driver.Step(2);
    BlueprintsWindow* window = driver.Hud()->GetBlueprintsWindow();
    window->SetBuiltInSource(TwoBuiltIns);
    if (!driver.TapWidget(shop ? "ShopToggle" : "UserToggle")) return nullptr;
    driver.Step(2);
    if (!shop) {
        // The library is filled when its tab comes in sight; it is left by way of the user list.
        if (!driver.TapWidget("LibraryToggle")) return nullptr;
        driver.Step(2);
    }
    return window->IsOpen() ? window : nullptr;
}

/// Taps a part of the list's row `index`; false when the row or the part is not shown.
bool TapRow(PlayDriver& driver, BlueprintsWindow& window, std::size_t index, const char* part) {
    const engine::ui::Element* row = window.RowOf(index);
    const engine::ui::Element* button = row ? row->Find(part) : nullptr;
    if (button == nullptr || !button->ActiveInHierarchy()) return false;
    driver.Tap(button->ScreenRect().Centre());
    driver.Step(2);
    return true;
}

/// The post's box in place mode moved to clear floor ahead of the player; false when it never is valid.
bool PlacePost(PlayDriver& driver, BlueprintsWindow& window, const Vector3i& feet) {
    if (window.Blueprints().size() != 1u || !TapRow(driver, window, 0, "Bottom/BuildButton")) return false;
    BlueprintCamera& camera = *driver.Player()->GetBlueprintCamera();
    if (camera.Mode() != BlueprintCamera::CameraMode::Place) return false;
    if (!driver.HoldWidgetUntil("ForwardButton", [&] { return camera.Marker().StartCell().z >= feet.z + 3; }))
        return false;
    driver.Step(10);
    return camera.Marker().Valid();
}

// No service in reach: each coin action in the world says so and does nothing, the balance stays as
// stored and no purchase is left waiting.
TEST(CoinsPlayTest, OfflineTheCoinButtonPaidBlueprintsAndInstantBuildsSayTheGameIsNotConnected) {
    PlayDriver driver;
    driver.Step(3);
    engine::SettingsStore& settings = *driver.Engine().GetSettings();
    settings.SetInt("CoinsCount", 320);
    PlayerClient* player = driver.EnterWorld(false);
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(player->IsCreative());
    ASSERT_FALSE(NetworkServiceLocator::I().JavaAdapterClient().IsConnected());

    // The HUD's coin button.
    ASSERT_TRUE(driver.TapWidget("CoinsButton"));
    driver.Step(3);
    EXPECT_EQ(DialogText(driver), NotConnected());
    EXPECT_FALSE(driver.Hud()->Coins()->Panel()->IsOpen());
    driver.Screenshot("coins-offline-hud-button");
    ASSERT_TRUE(driver.TapWidget("MiddleButton"));
    driver.Step(3);
    EXPECT_EQ(DialogText(driver), "<none>");

    // Blueprints are a creative world's. The wallet made by the menu on the way shows the stored balance.
    player = TurnCreative(driver);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->IsCreative());
    CoinsController& coins = *ServiceLocator::Instance()->CoinsController();
    EXPECT_EQ(coins.Coins(), 320);
    ServiceLocator::Instance()->SpawnManager()->DisableSpawn = true;
    const Vector3i feet = driver.ClearStage(4, 2, 8, 5);
    driver.Step(10);

    // A shop blueprint's buy button.
    BlueprintsWindow* window = OpenList(driver, true);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Blueprints().size(), 1u);
    ASSERT_TRUE(TapRow(driver, *window, 0, "Bottom/PurchasePanel/BuyButton"));
    EXPECT_EQ(DialogText(driver), NotConnected());
    driver.Screenshot("coins-offline-blueprint-buy");
    EXPECT_FALSE(coins.PurchaseInProgress());
    EXPECT_EQ(settings.GetInt("Blueprints._Building_05.Purchased", 0), 0);
    ASSERT_TRUE(driver.TapWidget("MiddleButton"));
    driver.Step(3);
    EXPECT_TRUE(window->IsOpen());
    ASSERT_TRUE(driver.TapWidget("CloseButton"));
    driver.Step(3);

    // An instant build of a free one: the camera stays on and nothing is built.
    window = OpenList(driver, false);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PlacePost(driver, *window, feet));
    BlueprintCamera& camera = *player->GetBlueprintCamera();
    const Vector3i at = camera.Marker().StartCell();
    ASSERT_TRUE(driver.TapWidget("InstantButton"));
    driver.Step(3);
    EXPECT_EQ(DialogText(driver), NotConnected());
    driver.Screenshot("coins-offline-instant-build");
    EXPECT_FALSE(coins.PurchaseInProgress());
    ASSERT_TRUE(driver.TapWidget("MiddleButton"));
    driver.Step(30);
    EXPECT_TRUE(camera.IsActive());
    EXPECT_NE(LiveWorld()->GetBlock(at).GetItemId(), ItemId::Bricks);
    EXPECT_TRUE(BlueprintEntity::ActiveEntities().empty());
    ASSERT_TRUE(driver.TapWidget("CancelButton"));
    driver.Step(3);
    EXPECT_FALSE(camera.IsActive());

    EXPECT_EQ(coins.Coins(), 320);
    EXPECT_EQ(settings.GetInt("CoinsCount", 0), 320);
}

// Signed in to the service: the coin button opens the coin panel, a shop blueprint is sold and an
// instant build in a creative world is charged by the service and then built.
TEST(CoinsPlayTest, SignedInTheCoinButtonOpensThePanelAndBlueprintsAreSoldAndBuiltAtOnce) {
    test::TestService::Options options{test::TestService::Transport::WebSocket, EncryptionMode::All,
                                       std::string(kDefaultServicePassPhrase), true};
    options.economy.blueprintPrices = {{"Building_05", 250}};
    test::TestService service(options);
    NetworkServiceLocator::ResetForTest();
    NetRootSettings online = NetRootSettings::PlayerGame();
    online.IsOrlo = true;
    online.OrloIp = "127.0.0.1:" + std::to_string(service.Port());
    online.WebSocket = true;
    online.Encryption = EncryptionMode::All;
    NetworkServiceLocator::I().SetNetRoot(online);
    {
        PlayDriver driver;
        driver.Step(3);
        PlayerClient* player = driver.EnterWorld(false);
        ASSERT_NE(player, nullptr);
        JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
        ASSERT_TRUE(driver.WaitUntil([&] { return client.IsAuthorized(); }, std::chrono::seconds(30)));
        const std::string me = NetworkServiceLocator::I().JavaPlayerData()->PlayerPublicKey();
        CoinsController& coins = *ServiceLocator::Instance()->CoinsController();
        const int start = options.economy.startingCoins;
        ASSERT_TRUE(driver.StepUntil([&] { return coins.Coins() == start; }));

        ASSERT_TRUE(driver.TapWidget("CoinsButton"));
        driver.Step(3);
        EXPECT_EQ(DialogText(driver), "<none>");
        EXPECT_TRUE(driver.Hud()->Coins()->Panel()->IsOpen());
        driver.Screenshot("coins-online-hud-panel");
        ASSERT_TRUE(driver.TapWidget("BackButton"));
        driver.Step(3);
        EXPECT_FALSE(driver.Hud()->Coins()->Panel()->IsOpen());

        player = TurnCreative(driver);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(driver.WaitUntil([&] { return client.IsAuthorized(); }, std::chrono::seconds(30)));
        ServiceLocator::Instance()->SpawnManager()->DisableSpawn = true;
        CoinsController& wallet = *ServiceLocator::Instance()->CoinsController();
        ASSERT_TRUE(driver.StepUntil([&] { return wallet.Coins() == start; }));
        const Vector3i feet = driver.ClearStage(4, 2, 8, 5);
        driver.Step(10);

        BlueprintsWindow* window = OpenList(driver, true);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(TapRow(driver, *window, 0, "Bottom/PurchasePanel/BuyButton"));
        engine::SettingsStore& settings = *driver.Engine().GetSettings();
        ASSERT_TRUE(
            driver.StepUntil([&] { return settings.GetInt("Blueprints._Building_05.Purchased", 0) == 1; }));
        // The bought tower stays in the shop's list until it is filled again, its purchase panel gone.
        ASSERT_EQ(window->Blueprints().size(), 1u);
        const engine::ui::Element* bought = window->RowOf(0);
        ASSERT_NE(bought, nullptr);
        EXPECT_TRUE(driver.StepUntil([&] {
            const engine::ui::Element* panel = bought->Find("Bottom/PurchasePanel");
            return panel != nullptr && !panel->ActiveInHierarchy();
        }));
        EXPECT_TRUE(driver.StepUntil([&] { return wallet.Coins() == start - 250; }));
        EXPECT_EQ(service.CoinsOf(me), start - 250);
        EXPECT_EQ(DialogText(driver), "<none>");
        ASSERT_TRUE(driver.TapWidget("CloseButton"));
        driver.Step(3);

        window = OpenList(driver, false);
        ASSERT_NE(window, nullptr);
        // The library holds the bought tower and the post now; the post is the one without a price.
        std::size_t post = 0;
        while (post < window->Blueprints().size() && window->Blueprints()[post].blueprint.Uid() != "Post")
            ++post;
        ASSERT_LT(post, window->Blueprints().size());
        ASSERT_TRUE(TapRow(driver, *window, post, "Bottom/BuildButton"));
        BlueprintCamera& camera = *player->GetBlueprintCamera();
        ASSERT_EQ(camera.Mode(), BlueprintCamera::CameraMode::Place);
        ASSERT_TRUE(driver.HoldWidgetUntil("ForwardButton",
                                           [&] { return camera.Marker().StartCell().z >= feet.z + 3; }));
        driver.Step(10);
        ASSERT_TRUE(camera.Marker().Valid());
        const Vector3i at = camera.Marker().StartCell();
        const int before = wallet.Coins();
        ASSERT_TRUE(driver.TapWidget("InstantButton"));
        ASSERT_TRUE(driver.WaitUntil([&] { return !camera.IsActive(); }, std::chrono::seconds(30)));
        EXPECT_EQ(DialogText(driver), "<none>");
        EXPECT_TRUE(driver.StepUntil([&] { return wallet.Coins() < before; }));
        EXPECT_EQ(service.CoinsOf(me), wallet.Coins());
        EXPECT_EQ(LiveWorld()->GetBlock(at).GetItemId(), ItemId::Bricks);
        EXPECT_FALSE(LiveWorld()->GetBlock(at).IsBlueprint());
        EXPECT_FALSE(wallet.PurchaseInProgress());
        driver.Screenshot("coins-online-instant-build");
    }
    NetworkServiceLocator::ResetForTest();
}

/// Shots of what the game shows, in English and in Chinese; `reopen` shows the window afresh in the new
/// language, as a player who opens it after choosing the language sees it.
void ShotInEnglishAndChinese(PlayDriver& driver, const std::string& name,
                             const std::function<void()>& reopen = {}) {
    auto& texts = LocalizationController::Instance();
    for (const Language& language : {kLanguages[0], kLanguages[2]}) {
        texts.ChangeLanguage(language.code);
        if (reopen) reopen();
        driver.Step(3);
        driver.Screenshot("coins-" + name + "-" + language.name);
    }
    texts.ChangeLanguage(kLanguages[0].code);
    if (reopen) reopen();
    driver.Step(2);
}

/// The text of a shown label found by its path from a shown element of that name; "<none>" when none.
std::string LabelText(PlayDriver& driver, std::string_view element, std::string_view path) {
    const auto* canvas = dynamic_cast<const engine::ui::Canvas*>(driver.Engine().GetInput().Locator());
    const engine::ui::Element* root = canvas ? canvas->FindActive(element) : nullptr;
    const engine::ui::Element* part = root ? root->Find(path) : nullptr;
    const auto* text = part && part->ActiveInHierarchy() ? part->GetComponent<engine::ui::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
}

/// Whether the body and the arm of the player in the world wear look `index` of the man.
bool WearsLook(PlayerClient& player, int index) {
    const engine::Material* body = player.Avatar() ? player.Avatar()->BodyMaterial() : nullptr;
    const engine::Material* arm = player.Hand() ? player.Hand()->ArmMaterial() : nullptr;
    if (!body || !arm || !body->MainTexture() || !arm->MainTexture()) return false;
    const std::string look = SkinDatas::LookName(false, index) + ".png";
    const auto named = [](const std::string& path, const std::string& file) {
        return std::filesystem::path(path).filename() == file;
    };
    return named(body->MainTexture()->Name(), look) && named(arm->MainTexture()->Name(), "Arm" + look);
}

// Against the service, by touch: the day's coins fly from today's tile to the counter, which settles on
// the new balance, and the next reward counts down; two of the man's looks are bought and one is worn
// by the body and the arm in the world, also after the game is started again; the item shop lists the
// service's stock and a stack bought there arrives in the backpack once.
TEST(CoinsPlayTest, TheDaysCoinsFlyToTheCounterLooksAreBoughtAndWornAndTheShopDeliversOnce) {
    const KeptFolder folder;
    test::TestService::Options options{test::TestService::Transport::WebSocket, EncryptionMode::All,
                                       std::string(kDefaultServicePassPhrase), true};
    options.economy.dailyPeriodSeconds = 90061;
    test::TestService service(options);
    NetworkServiceLocator::ResetForTest();
    NetRootSettings online = NetRootSettings::PlayerGame();
    online.IsOrlo = true;
    online.OrloIp = "127.0.0.1:" + std::to_string(service.Port());
    online.WebSocket = true;
    online.Encryption = EncryptionMode::All;
    NetworkServiceLocator::I().SetNetRoot(online);
    const int start = options.economy.startingCoins, reward = options.economy.dailyRewards[0];
    {
        PlayDriver driver(folder.Path());
        engine::SettingsStore& settings = *driver.Engine().GetSettings();
        JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return client.IsAuthorized(); }, std::chrono::seconds(60)));
        const std::string me = NetworkServiceLocator::I().JavaPlayerData()->PlayerPublicKey();
        CoinsController& coins = *ServiceLocator::Instance()->CoinsController();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return coins.Coins() == start && driver.WidgetCenter("ClaimButton"); },
            std::chrono::seconds(60)));

        // The claim: fifty coins in flight, the counter on the new balance within four seconds of the
        // service's answer, the balance stored, and the next reward 90061 s away as 1.01:01:01.
        int frame = 0, answeredAt = -1, settledAt = -1;
        std::size_t mostInFlight = 0;
        bool countdownShown = false;
        engine::Connection answered = coins.OnCoinsCountChanged.Subscribe([&](int, int now) {
            if (now == start + reward && answeredAt < 0) answeredAt = frame;
        });
        ShotInEnglishAndChinese(driver, "daily-reward", [] {
            if (DailyRewardWindow* window = DailyRewardWindow::Instance())
                window->Show();  // as a new state does
        });
        ASSERT_TRUE(driver.TapWidget("ClaimButton"));
        const auto watch = [&] {
            ++frame;
            if (const DailyRewardWindow* window = DailyRewardWindow::Instance(); window && window->Pool())
                mostInFlight = std::max(mostInFlight, window->Pool()->Made() - window->Pool()->Idle());
            if (settledAt < 0 &&
                LabelText(driver, "CoinsBar", "CoinsButton/Amount") == std::to_string(start + reward))
                settledAt = frame;
            countdownShown =
                countdownShown || LabelText(driver, "CoinsBar", "DailyRewardButton/Time") == "1.01:01:01" ||
                LabelText(driver, "DailyRewardWindow", "Frame/NextReward/TimeLeft") == "1.01:01:01";
            return settledAt >= 0 && countdownShown && !driver.WidgetCenter("DailyRewardWindow");
        };
        ASSERT_TRUE(WaitInRealTime(driver, watch, std::chrono::seconds(30)))
            << "settled at " << settledAt << ", countdown " << countdownShown << ", answered " << answeredAt;
        EXPECT_EQ(mostInFlight, static_cast<std::size_t>(DailyRewardWindow::FLYING_COINS_AMOUNT));
        ASSERT_GE(answeredAt, 0);
        EXPECT_LE(settledAt - answeredAt, 4 * 30 + 2) << "frames at 30 a second";
        EXPECT_EQ(settings.GetInt("CoinsCount", 0), start + reward);
        EXPECT_EQ(service.CoinsOf(me), start + reward);
        answered.Disconnect();

        // The man's looks 2 and 5, bought by their own buttons on the rows; 5 is worn.
        ASSERT_EQ(SkinDatas::WornLook(&settings, false), 0);
        for (const char* button : {"MultiplayerButton", "CreativeMultiplayerSettingsButton", "SkinsButton"}) {
            ASSERT_TRUE(WaitInRealTime(
                driver, [&] { return driver.WidgetCenter(button).has_value(); }, std::chrono::seconds(30)))
                << button;
            ASSERT_TRUE(driver.TapWidget(button));
        }
        int spent = 0;
        for (const int look : {2, 5}) {
            // The rows stand from the stored prices at once; the service's list then prices and stores them.
            const int price = options.economy.skinBasePrice * (look + 1);
            ASSERT_TRUE(WaitInRealTime(
                driver,
                [&] {
                    const engine::ui::Element* label = RowPart(driver, "Looks", look, "BuyButton/Price");
                    const auto* text = label ? label->GetComponent<engine::ui::Text>() : nullptr;
                    return text && text->GetText() == std::to_string(price) &&
                           settings.GetInt("Man" + std::to_string(look), -1) == price;
                },
                std::chrono::seconds(30)))
                << "look " << look << " is offered at " << price;
            const engine::ui::Element* buy = RowPart(driver, "Looks", look, "BuyButton");
            driver.Tap(buy->ScreenRect().Centre());
            spent += price;
            ASSERT_TRUE(WaitInRealTime(
                driver,
                [&] {
                    return RowPart(driver, "Looks", look) && !RowPart(driver, "Looks", look, "BuyButton");
                },
                std::chrono::seconds(30)))
                << "look " << look << " is bought";
        }
        EXPECT_EQ(spent, 150 + 300);
        const engine::ui::Element* five = RowPart(driver, "Looks", 5);
        ASSERT_NE(five, nullptr);
        driver.Tap(five->ScreenRect().Centre());
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return SkinDatas::WornLook(&settings, false) == 5; }, std::chrono::seconds(30)));
        EXPECT_EQ(service.SkinsOf(me), (std::vector<std::string>{"Man2", "Man5"}));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return coins.Coins() == start + reward - spent; }, std::chrono::seconds(30)));
        EXPECT_EQ(settings.GetInt("Man2", -1), 0) << "a bought look is kept as costing nothing";
        EXPECT_EQ(settings.GetInt("Man5", -1), 0);
        ShotInEnglishAndChinese(driver, "looks");
        ASSERT_TRUE(driver.TapWidget("BackButton"));
        StepInRealTime(driver, 5);

        // In a survival world the body and the arm wear look 5.
        PlayerClient* player = driver.EnterWorld(false);
        ASSERT_NE(player, nullptr);
        ServiceLocator::Instance()->SpawnManager()->DisableSpawn = true;
        EXPECT_TRUE(WearsLook(*player, 5));
        driver.Screenshot("coins-look-worn");

        // The coin panel over the HUD.
        ASSERT_TRUE(driver.TapWidget("CoinsButton"));
        driver.Step(3);
        ASSERT_TRUE(driver.Hud()->Coins()->Panel()->IsOpen());
        ShotInEnglishAndChinese(driver, "panel");
        ASSERT_TRUE(driver.TapWidget("BackButton"));
        driver.Step(3);

        // The item shop lists the service's stock, and a torch stack bought there arrives once.
        CoinsController& wallet = *ServiceLocator::Instance()->CoinsController();
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return client.IsAuthorized(); }, std::chrono::seconds(30)));
        ASSERT_TRUE(driver.TapWidget("ShopButton"));
        ItemShopView* shop = driver.Hud()->Coins() ? driver.Hud()->Coins()->Shop() : nullptr;
        ASSERT_NE(shop, nullptr);
        const auto shopOpen = [&] {
            return WaitInRealTime(
                driver, [&] { return shop->IsOpen() && !shop->Entries().empty(); }, std::chrono::seconds(30));
        };
        ASSERT_TRUE(shopOpen());
        ShotInEnglishAndChinese(driver, "item-shop", [&] {
            ASSERT_TRUE(driver.TapWidget("BackButton"));
            driver.Step(3);
            ASSERT_TRUE(driver.TapWidget("ShopButton"));
            ASSERT_TRUE(shopOpen());
        });
        // Every stack of the stock is an entry; the first tab shows the flagged ones and every bow.
        std::vector<ItemId> listed, sold, shown, top;
        for (const auto& entry : shop->Entries()) {
            listed.push_back(entry->Viewer().Data().ItemId);
            if (entry->Root()->ActiveSelf()) shown.push_back(entry->Viewer().Data().ItemId);
        }
        for (const ShopItemData& stock : options.economy.stock) {
            sold.push_back(stock.ItemId);
            if (stock.TopSeller || stock.ItemId == ItemId::Bow) top.push_back(stock.ItemId);
        }
        for (auto* list : {&listed, &sold, &shown, &top}) std::sort(list->begin(), list->end());
        EXPECT_EQ(listed, sold);
        EXPECT_EQ(shown, top);
        const auto torch = std::find_if(shop->Entries().begin(), shop->Entries().end(), [](const auto& e) {
            return e->Viewer().Data().ItemId == ItemId::Torch;
        });
        ASSERT_NE(torch, shop->Entries().end());
        const int count = (*torch)->Viewer().Data().Count, price = (*torch)->Viewer().Data().Price;
        const int torches = driver.Held(ItemId::Torch), balance = wallet.Coins();
        driver.Tap((*torch)->Root()->ScreenRect().Centre());
        driver.Step(3);
        ASSERT_NE(shop->Selected(), nullptr);
        EXPECT_EQ(shop->Selected()->Data().ItemId, ItemId::Torch);
        ASSERT_TRUE(driver.TapWidget("BuyButton"));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.Held(ItemId::Torch) > torches; }, std::chrono::seconds(30)));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return wallet.Coins() == balance - price; }, std::chrono::seconds(30)));
        StepInRealTime(driver, 60);
        EXPECT_EQ(driver.Held(ItemId::Torch), torches + count) << "the stack arrives once";
        EXPECT_EQ(service.CoinsOf(me), balance - price);
        EXPECT_FALSE(wallet.PurchaseInProgress());
        ASSERT_TRUE(driver.TapWidget("BackButton"));
        driver.Step(3);
        ASSERT_TRUE(driver.LeaveWorld());
    }

    // Started again, with no service this time: the body and the arm still wear look 5.
    NetworkServiceLocator::ResetForTest();
    NetworkServiceLocator::I().SetNetRoot(NetRootSettings::PlayerGame());
    {
        PlayDriver driver(folder.Path());
        driver.Step(3);
        EXPECT_EQ(SkinDatas::WornLook(driver.Engine().GetSettings(), false), 5);
        PlayerClient* player = driver.EnterWorld(false);
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(WearsLook(*player, 5));
        driver.Screenshot("coins-look-after-restart");
    }
    NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace play
