#include "play/PlayDriver.h"

#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "meta/ads/AdPlaceholderNetwork.h"
#include "meta/ads/AdvertisingController.h"
#include "meta/ads/AdvertisingNetworks.h"
#include "players/LocalPlayer.h"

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
    vm::ServiceLocatorInstance* services = vm::ServiceLocator::Instance();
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
