#include "core/records/ServiceRecords.h"
#include "meta/ads/AdPlaceholderNetwork.h"
#include "meta/ads/AdmobWrapper.h"
#include "meta/ads/AdvertisingController.h"
#include "meta/ads/AppodealWrapper.h"
#include "meta/analytics/GATimeManager.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "services/GameAnalyticsController.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vm {
namespace {

/// The one controller, started afresh, with networks that fill (or not) and placeholders that load
/// and end quickly; the engine's time is moved by hand, a frame at a time.
class Advertising : public ::testing::Test {
  protected:
    Advertising() {
        AdPlaceholderNetwork::SetTimingForTesting(AdPlaceholderNetwork::Timing{0.005, 0.05});
        AdPlaceholderNetwork::SetFillForTesting(true);
        ads.ResetForTesting();
        watched = ads.OnRewardVideoWatch.Subscribe([this] { ++watches; });
        closed = ads.OnRewardVideoClosed.Subscribe([this] { ++closes; });
        bannerChanges = ads.OnBannerAppearingChanged.Subscribe([this] { ++bannerChanged; });
        shown = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
            [this](const std::string& text) { events.push_back(text); });
    }
    ~Advertising() override {
        ads.ResetForTesting();
        AdPlaceholderNetwork::SetFillForTesting(std::nullopt);
        AdPlaceholderNetwork::SetTimingForTesting(std::nullopt);
    }
    /// One frame at engine time `t`.
    void At(double t) {
        now = t;
        ads.Update(now);
    }
    /// Frames at the same engine time until the condition holds (the networks report on their own
    /// thread, in real time).
    template <class Condition>
    bool Until(Condition condition) {
        return test::WaitFor([&] {
            ads.Update(now);
            return condition();
        });
    }
    int AdsCounted() const { return GameAnalyticsController::Instance().TimeManager().GetAdInSessions(); }

    AdvertisingController& ads = AdvertisingController::Instance();
    double now = 0;
    int watches = 0, closes = 0, bannerChanged = 0;
    std::vector<std::string> events;
    engine::Connection watched, closed, bannerChanges, shown;
};

TEST_F(Advertising, WithoutAnAnswerNetworkBIsChosenThirtySecondsAfterTheMenuStartsWithEveryKindOn) {
    ads.Init();
    At(29.9);
    EXPECT_FALSE(ads.IsInitialized());
    EXPECT_FALSE(ads.IsRewardedVideoReady()) << "nothing to show before a network is chosen";
    At(30.0);
    ASSERT_TRUE(ads.IsInitialized());
    EXPECT_EQ(ads.ChosenType(), AdvertisingType::Appodeal);
    const auto* b = dynamic_cast<const AppodealWrapper*>(ads.Network());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->TypeMask(), 3 | 4 | 128);
    EXPECT_EQ(ads.RewardCost(), 10);
    EXPECT_EQ(ads.BannerSize(), 100);
    // The banner comes on screen as soon as it has loaded; banners are counted as ads shown.
    const int before = AdsCounted();
    ASSERT_TRUE(Until([&] { return ads.IsBannerShown(); }));
    EXPECT_GE(bannerChanged, 1);
    EXPECT_EQ(AdsCounted(), before + 1);
}

TEST_F(Advertising, InterstitialsWaitForAWorldAndThenComeAtMostOnceEveryHundredAndTwentySeconds) {
    ads.Init();
    At(5);
    // Before any world, closing windows or showing the world list never shows one.
    ads.ShowWithTimeCheckInterstitial();
    At(10);
    ads.TurnOnInterstitial();  // a world entered 10 s after the start: network B at once
    ASSERT_TRUE(ads.IsInitialized());
    const auto* network = dynamic_cast<const AppodealWrapper*>(ads.Network())->Network();
    ASSERT_TRUE(Until([&] { return ads.Network()->InterstitialReady() && ads.IsBannerShown(); }));
    const int counted = AdsCounted();  // the banner may have come meanwhile
    auto fullScreen = [&] { return network->OnScreen().fullScreen.has_value(); };

    At(130);  // exactly 120 s: not yet, and the interval runs on
    ads.ShowWithTimeCheckInterstitial();
    EXPECT_FALSE(fullScreen());
    At(130.1);
    ads.ShowWithTimeCheckInterstitial();
    EXPECT_TRUE(fullScreen());
    EXPECT_EQ(AdsCounted(), counted + 1);
    ASSERT_TRUE(Until([&] { return !fullScreen(); }));                       // the placeholder ends by itself
    ASSERT_TRUE(Until([&] { return ads.Network()->InterstitialReady(); }));  // and the next is cached
    At(200);                                                                 // within 120 s of the last one
    ads.ShowWithTimeCheckInterstitial();
    EXPECT_FALSE(fullScreen());
    At(250.2);
    ads.ShowWithTimeCheckInterstitial();
    EXPECT_TRUE(fullScreen());
}

TEST_F(Advertising, TheServicesChoiceDecidesTheNetworkAndItsKindsAndALaterAnswerIsIgnored) {
    ads.Init();
    ads.Init();  // a second start before the answer: two subscriptions
    AdvertisingData answer;
    answer.AdvertisingType = static_cast<int>(AdvertisingType::AdMob);
    answer.EnableRewardedVideo = true;
    answer.RewardCost = 25;
    answer.EnableBanner = false;
    answer.InterstitialEnabled = false;
    JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    client.OnGetAdvertisingData.Raise(answer);
    ASSERT_EQ(ads.ChosenType(), AdvertisingType::AdMob);
    EXPECT_EQ(ads.RewardCost(), 25);
    const auto* a = dynamic_cast<const AdmobWrapper*>(ads.Network());
    ASSERT_NE(a, nullptr);
    answer.AdvertisingType = static_cast<int>(AdvertisingType::Appodeal);
    answer.RewardCost = 99;
    client.OnGetAdvertisingData.Raise(answer);
    EXPECT_EQ(ads.Network(), a);
    EXPECT_EQ(ads.RewardCost(), 25);

    // Interstitials off: after the interval nothing is shown, but the interval starts again.
    At(1);
    ads.TurnOnInterstitial();
    ASSERT_TRUE(Until([&] { return ads.IsRewardedVideoReady(); }));
    EXPECT_FALSE(ads.Network()->InterstitialReady());
    At(122);
    ads.ShowWithTimeCheckInterstitial();
    EXPECT_FALSE(a->Network().OnScreen().fullScreen.has_value());
    EXPECT_FALSE(ads.IsBannerShown());
}

TEST_F(Advertising, AWatchedVideoOfNetworkAIsReportedThenClosedAndTheNextOneLoads) {
    JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    ASSERT_FALSE(client.IsConnected());
    ads.Init(AdvertisingType::AdMob);
    ASSERT_TRUE(Until([&] { return ads.IsRewardedVideoReady(); }));
    events.clear();
    ads.ShowRewardVideo();
    ASSERT_TRUE(Until([&] { return closes == 1; }));
    // Offline the coins cannot be asked for: the video is reported, no reward window is opened.
    EXPECT_EQ(watches, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"Rewarded video: watched rewarded video",
                                                "Rewarded video: closed rewarded video"}));
    EXPECT_TRUE(Until([&] { return ads.IsRewardedVideoReady(); }));
    // With nothing loaded the request is only logged.
    AdPlaceholderNetwork::SetFillForTesting(false);
    ads.ShowRewardVideo();
}

TEST(AdvertisingNetworkA, OneLoadedBannerRaisesLoadOnceAndOpenTwice) {
    AdPlaceholderNetwork::SetTimingForTesting(AdPlaceholderNetwork::Timing{0.005, 0.05});
    AdPlaceholderNetwork::SetFillForTesting(true);
    std::vector<std::function<void()>> posted;
    std::mutex mutex;
    AdvertisingHost host;
    host.post = [&](std::function<void()> work) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(work));
    };
    host.schedule = [](double, std::function<void()>) {};
    host.screenHeight = [] { return 721; };
    std::vector<std::string> raised;
    {
        AdmobWrapper a(host);
        auto load = a.OnBannerLoad.Subscribe([&] {
            raised.push_back("load");
            a.ShowBanner();  // as the controller does while it handles the load
        });
        auto open = a.OnBannerOpen.Subscribe([&] { raised.push_back("open"); });
        a.Init(true, false, false, true);
        EXPECT_FALSE(a.SkipableVideoReady());
        ASSERT_TRUE(test::WaitFor([&] {
            std::vector<std::function<void()>> run;
            {
                std::lock_guard lock(mutex);
                run.swap(posted);
            }
            for (auto& work : run) work();
            return !raised.empty();
        }));
        EXPECT_EQ(raised, (std::vector<std::string>{"load", "open", "open"}));
        EXPECT_TRUE(a.Network().OnScreen().banner);
        EXPECT_EQ(a.BannerSize(), 90);
    }
    const std::pair<int, float> sizes[] = {{400, 50}, {401, 60}, {720, 60}, {721, 90}};
    for (const auto& [height, size] : sizes) EXPECT_EQ(AdmobWrapper::BannerSizeFor(height), size) << height;
    AdPlaceholderNetwork::SetFillForTesting(std::nullopt);
    AdPlaceholderNetwork::SetTimingForTesting(std::nullopt);
}

TEST(AdvertisingPlaceholderNetwork, LoadsAskedWhileItWaitsForAnEarlierOneAreEachAnswered) {
    AdPlaceholderNetwork::SetTimingForTesting(AdPlaceholderNetwork::Timing{0.2, 0.05});
    AdPlaceholderNetwork::SetFillForTesting(true);
    std::atomic<int> loaded = 0;
    {
        AdPlaceholderNetwork network("placeholder");
        std::vector<int> units;
        for (int i = 0; i < 8; ++i)
            units.push_back(network.CreateUnit(AdPlaceholderNetwork::Kind::Interstitial,
                                               AdPlaceholderNetwork::Reports{.loaded = [&] { ++loaded; }}));
        // Each load comes while the network waits for the one before it, and its list of steps grows.
        for (const int unit : units) network.Load(unit);
        EXPECT_TRUE(test::WaitFor([&] { return loaded == 8; }));
    }
    AdPlaceholderNetwork::SetFillForTesting(std::nullopt);
    AdPlaceholderNetwork::SetTimingForTesting(std::nullopt);
}

TEST_F(Advertising, WithNothingToShowNetworkATriesAgainAfterLongerAndLongerWaits) {
    AdPlaceholderNetwork::SetFillForTesting(false);
    At(0);
    ads.Init(AdvertisingType::AdMob);
    const auto& network = dynamic_cast<const AdmobWrapper*>(ads.Network())->Network();
    EXPECT_EQ(network.LoadsAttempted(), 3);  // the banner, the interstitial and the video
    std::vector<int> attempts;
    for (double t : {1.0, 2.5, 5.0, 7.0, 15.0, 40.0}) {
        // Each failure is reported on the network's thread; the frames at this time take it in.
        Until([&] { return true; });
        test::WaitFor(
            [&] {
                ads.Update(now);
                return false;
            },
            std::chrono::milliseconds(30));
        At(t);
        attempts.push_back(network.LoadsAttempted());
    }
    // The banner is not tried again; the other two fail together and wait 2, 4, 8, then 16 s from
    // the frame that hears of the failure.
    EXPECT_EQ(attempts, (std::vector<int>{3, 5, 5, 7, 9, 11}));
    EXPECT_EQ(ads.IsRewardedVideoReady(), false);
}

TEST(AdvertisingNetworkB, KindsItWasNotAskedForAreNeitherStartedNorReady) {
    AdvertisingHost host;
    host.post = [](std::function<void()>) {};
    host.schedule = [](double, std::function<void()>) {};
    AppodealWrapper onlySkippable(host, true);
    onlySkippable.Init(false, false, false, true);
    EXPECT_EQ(onlySkippable.TypeMask(), 0);
    EXPECT_EQ(onlySkippable.Network(), nullptr);
    EXPECT_FALSE(onlySkippable.InterstitialReady() || onlySkippable.VideoReady() ||
                 onlySkippable.BannerReady());
    onlySkippable.ShowInterstitial();  // asked for nothing, shows nothing
    AppodealWrapper hiddenBanner(host, false);
    hiddenBanner.Init(true, true, true, false);
    EXPECT_EQ(hiddenBanner.TypeMask(), 3 | 128);
}

}  // namespace
}  // namespace vm
