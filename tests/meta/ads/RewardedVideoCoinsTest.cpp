#include "core/io/FileWrite.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "meta/ads/AdPlaceholderNetwork.h"
#include "meta/ads/AdvertisingController.h"
#include "meta/ads/RewardedVideoWindows.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "online/TestService.h"
#include "services/CoinsController.h"
#include "support/StoredIdentity.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vm {
namespace {

using test::TestService;

/// A signed-in player's wallet with the one advert controller, whose placeholder videos load and end
/// at once, and the reward window the hosts open after a watched video.
class RewardedVideoCoins : public ::testing::Test, protected test::StoredIdentity {
  protected:
    RewardedVideoCoins() : StoredIdentity("vellmark-video-coins"), threads(ThreadProcessor::Instance()) {
        threads.StarPool();
        NetworkServiceLocator::ResetForTest();
        AdPlaceholderNetwork::SetTimingForTesting(AdPlaceholderNetwork::Timing{0.005, 0.05});
        AdPlaceholderNetwork::SetFillForTesting(true);
        ads.ResetForTesting();
        identity->SetNickName("Video Wren");
        Client().SetIdentity(identity.get());
        hooks.push_back(Client().OnConnect.Subscribe([this] { Client().SendRegistrationRequest(); }));
        hooks.push_back(Client().OnPlayerRegister.Subscribe([this](auto&&...) { signedIn = true; }));
        coins = std::make_unique<CoinsController>(settings.get(), &Client());
        hooks.push_back(coins->OnCoinsCountChanged.Subscribe([this](int, int) { ++changes; }));
        reward = std::make_unique<FinishingRewardedVideoWindow>(&canvas.Root().CreateChild("Reward"), [] {
            NetworkServiceLocator::I().JavaAdapterClient().SendRequestForCoinsData();
        });
        hooks.push_back(ads.OnRewardVideoWatch.Subscribe([this] { reward->Show(); }));
    }
    ~RewardedVideoCoins() override {
        hooks.clear();
        reward.reset();
        coins.reset();
        ads.ResetForTesting();
        AdPlaceholderNetwork::SetFillForTesting(std::nullopt);
        AdPlaceholderNetwork::SetTimingForTesting(std::nullopt);
        Client().Close();
        // What the workers still had in hand has come back to the main thread and run.
        Pump([&] { return threads.AllThreadsIsClear() && threads.GetTaskCount(Priority::MainThread) == 0; });
        NetworkServiceLocator::ResetForTest();
    }
    static JavaAdapterClient& Client() { return NetworkServiceLocator::I().JavaAdapterClient(); }

    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return vm::test::WaitFor(
            [&] {
                if (done()) return true;
                threads.RunMainThreadQueue(100);
                Client().Update(100);
                ads.Update(0);
                return false;
            },
            limit, std::chrono::milliseconds(1));
    }
    /// Watches one video to its end, with the reward window open after it.
    void Watch() {
        ASSERT_TRUE(Pump([&] { return ads.IsRewardedVideoReady(); }));
        ads.ShowRewardVideo();
        ASSERT_TRUE(Pump([&] { return reward->IsOpen(); }));
    }
    /// Collects the reward: the window closes and asks for the balance, which has then arrived.
    void Collect() {
        const int before = changes;
        reward->Hide();
        ASSERT_TRUE(Pump([&] { return changes > before; }));
    }

    ThreadProcessor& threads;
    AdvertisingController& ads = AdvertisingController::Instance();
    TestService service{TestService::Options{}};
    engine::ui::Canvas canvas;
    std::unique_ptr<CoinsController> coins;
    std::unique_ptr<FinishingRewardedVideoWindow> reward;
    std::vector<engine::Connection> hooks;
    int changes = 0;
    bool signedIn = false;
};

TEST_F(RewardedVideoCoins, AWatchedVideosCoinsArriveOnlyWithTheServicesCredit) {
    // The controller waits for the sign-in, then takes the network and the reward from the service.
    ads.Init();
    Client().Init(service.Url(), false, EncryptionMode::None);
    Client().ConnectOnWorker();
    ASSERT_TRUE(Pump([&] { return signedIn && ads.IsRewardedVideoReady(); }));
    EXPECT_EQ(ads.RewardCost(), 20);
    coins->UpdateCoinsAmountInfo();
    ASSERT_TRUE(Pump([&] { return coins->Coins() == 500; }));

    Watch();
    ASSERT_TRUE(service.WaitForAction("RequestCoinsForVideoAds"));
    ASSERT_TRUE(Pump([&] { return service.VideoRewardsCredited() == 1; }));
    EXPECT_EQ(service.CoinsOf("Video Wren"), 520);
    EXPECT_EQ(coins->Coins(), 500) << "the game adds no coins of its own";
    Collect();
    EXPECT_EQ(coins->Coins(), 520);
    EXPECT_EQ(settings->GetInt(CoinsController::COINS_COUNT, 0), 520);

    // A video the service does not credit earns nothing, though the window was shown and closed.
    service.Ignore(Actions::RequestCoinsForVideoAds);
    Watch();
    ASSERT_TRUE(service.WaitForAction("RequestCoinsForVideoAds", 2));
    Collect();
    EXPECT_EQ(service.VideoRewardsCredited(), 1);
    EXPECT_EQ(coins->Coins(), 520);
}

}  // namespace
}  // namespace vm
