#include "play/PlayDriver.h"

#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/render/Image.h"
#include "engine/ui/Element.h"
#include "meta/ads/AdPlaceholderNetwork.h"
#include "meta/ads/AdvertisingController.h"
#include "meta/ads/AdvertisingNetworks.h"
#include "meta/ads/HudAdverts.h"
#include "meta/ads/RewardedVideoWindows.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "play/ShotLanguages.h"
#include "players/PlayerClient.h"
#include "ui/hud/HudPanels.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"

#include <gtest/gtest.h>

namespace play {
namespace {

using vm::AdPlaceholderNetwork;
using vm::AdvertisingController;

/// The game with ad networks that fill, their placeholders standing two seconds of real time.
struct FillingAdverts {
    FillingAdverts() {
        AdPlaceholderNetwork::SetFillForTesting(true);
        AdPlaceholderNetwork::SetTimingForTesting(AdPlaceholderNetwork::Timing{0.01, 2.0});
        AdvertisingController::Instance().ResetForTesting();
    }
    ~FillingAdverts() {
        AdvertisingController::Instance().ResetForTesting();
        AdPlaceholderNetwork::SetFillForTesting(std::nullopt);
        AdPlaceholderNetwork::SetTimingForTesting(std::nullopt);
    }
};

bool FullScreenAdvert() {
    const AdPlaceholderNetwork* network = vm::NetworkOf(AdvertisingController::Instance().Network());
    return network && network->OnScreen().fullScreen.has_value();
}

vm::StageEvents* Relay() {
    vm::IServiceLocator* services = vm::ServiceLocator::Instance();
    return services ? services->StageEvents() : nullptr;
}

TEST(AdvertPlayTest, InterstitialsComeOnlyWhenTheInventoryClosesTwoMinutesApartAndStopTheWorldWhileShown) {
    FillingAdverts filling;
    PlayDriver driver;
    ASSERT_TRUE(driver.EnterWorld());
    AdvertisingController& ads = AdvertisingController::Instance();
    ASSERT_TRUE(ads.IsGameStarted());
    const double entered = ads.Now();
    ASSERT_TRUE(driver.WaitUntil([&] { return ads.Network() && ads.Network()->InterstitialReady(); }));
    // The banner stands on its strip, in the room the HUD gives up above itself.
    ASSERT_TRUE(driver.WaitUntil([&] { return ads.IsBannerShown(); }));
    driver.Step(2);
    const engine::ui::Element* strip = driver.Hud()->Root()->Find("BannerBackground");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->ActiveSelf());
    EXPECT_FLOAT_EQ(strip->SizeDelta().y, ads.BannerSize());
    auto closeInventory = [&] {
        EXPECT_TRUE(driver.TapWidget("InventoryButton"));
        driver.Step(2);
        EXPECT_TRUE(driver.TapWidget("CloseInventoryButton"));
        driver.Step(2);
    };

    // In the first minutes nothing comes, not even on a pause the player makes.
    closeInventory();
    EXPECT_FALSE(FullScreenAdvert());
    // Nor during play, however long it lasts: the policy's clock goes two minutes on, and the frames
    // after bring none either.
    ads.SkipTimeForTesting(121);
    bool seen = false;
    for (int frame = 0; frame < 60; ++frame) {
        driver.Step();
        seen = seen || FullScreenAdvert();
    }
    EXPECT_FALSE(seen);
    ASSERT_GT(ads.Now(), entered + 121);

    // Then closing the inventory brings one, and the world stands still under it.
    closeInventory();
    ASSERT_TRUE(FullScreenAdvert());
    ASSERT_NE(Relay(), nullptr);
    EXPECT_TRUE(Relay()->Paused());
    const std::int64_t tick = Relay()->Time();
    driver.Step(2);
    driver.Screenshot("advert-interstitial");
    // The placeholder ends by itself after its time; until then no tick runs.
    for (int frame = 0; frame < 3000 && FullScreenAdvert(); ++frame) {
        EXPECT_EQ(Relay()->Time(), tick);
        driver.Step();
    }
    ASSERT_FALSE(FullScreenAdvert());
    driver.Step(10);
    EXPECT_FALSE(Relay()->Paused());
    EXPECT_GT(Relay()->Time(), tick);

    // Within two minutes of it, no other.
    ASSERT_TRUE(driver.WaitUntil([&] { return ads.Network()->InterstitialReady(); }));
    closeInventory();
    EXPECT_FALSE(FullScreenAdvert());
}

}  // namespace
}  // namespace play

namespace play {
namespace {

TEST(AdvertPlayTest, TheOfferRewardAndPromotionWindowsInEnglishAndChinese) {
    FillingAdverts filling;
    PlayDriver driver;
    auto& texts = vm::LocalizationController::Instance();
    // A promotion whose pictures are already kept: the service's list shows its icon.
    engine::Image page(64, 36, {52, 110, 170, 255});
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 12; ++y) page.At(x, y) = {230, 190, 80, 255};
    engine::Image icon(16, 16, {230, 190, 80, 255});
    ASSERT_TRUE(engine::SavePng((driver.DataFolder() / "other_game.png").string(), page));
    ASSERT_TRUE(engine::SavePng((driver.DataFolder() / "other_game_icon.png").string(), icon));
    vm::NetworkServiceLocator::I().JavaAdapterClient().PromoDataReceived.Raise(
        std::vector<vm::ClientPromoData>{{"other_game", "http://127.0.0.1:9/p.png",
                                          "http://127.0.0.1:9/i.png", "https://example.invalid/"}});
    driver.Step(20);
    ASSERT_TRUE(driver.WidgetCenter("PromoIcon").has_value());
    for (const Language& language : {kLanguages[0], kLanguages[2]}) {
        texts.ChangeLanguage(language.code);
        driver.Step(2);
        driver.Screenshot(std::string("advert-menu-") + language.name);
        ASSERT_TRUE(driver.TapWidget("PromoIcon"));
        driver.Step(3);
        EXPECT_TRUE(driver.WidgetCenter("TryButton").has_value());
        driver.Screenshot(std::string("advert-promo-") + language.name);
        ASSERT_TRUE(driver.TapWidget("CloseButton"));
        driver.Step(3);
        AdvertisingController::Instance().OnRewardVideoWatch.Raise();
        driver.Step(3);
        EXPECT_TRUE(driver.WidgetCenter("CollectButton").has_value());
        driver.Screenshot(std::string("advert-reward-") + language.name);
        ASSERT_TRUE(driver.TapWidget("CollectButton"));
        driver.Step(3);
        EXPECT_FALSE(driver.WidgetCenter("CollectButton").has_value());
    }
    texts.ChangeLanguage(kLanguages[0].code);
    ASSERT_TRUE(driver.EnterWorld());
    vm::PlayerHUD* hud = driver.Stage().FindByType<vm::PlayerHUD>();
    ASSERT_TRUE(hud && hud->Adverts());
    for (const Language& language : {kLanguages[0], kLanguages[2]}) {
        texts.ChangeLanguage(language.code);
        hud->Adverts()->Starting()->Show();  // as its button does
        hud->HideToolbars(true);
        driver.Step(3);
        EXPECT_TRUE(driver.WidgetCenter("WatchButtonBottom").has_value());
        driver.Screenshot(std::string("advert-offer-") + language.name);
        ASSERT_TRUE(driver.TapWidget("CloseButton"));
        driver.Step(3);
        EXPECT_FALSE(driver.WidgetCenter("WatchButtonBottom").has_value());
        EXPECT_FALSE(hud->ToolbarsHidden());
    }
    texts.ChangeLanguage(kLanguages[0].code);
    // The back key closes the offer and gives the toolbars back, and goes no further.
    hud->Adverts()->Starting()->Show();
    hud->HideToolbars(true);
    driver.Step(3);
    driver.Back();
    driver.Step(3);
    EXPECT_FALSE(hud->Adverts()->Starting()->IsOpen());
    EXPECT_FALSE(hud->ToolbarsHidden());
    EXPECT_FALSE(hud->GetInGameMenu()->IsOpen());
}

}  // namespace
}  // namespace play
