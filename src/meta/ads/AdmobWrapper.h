#pragma once

#include "meta/ads/AdPlaceholderNetwork.h"
#include "meta/ads/AdvertisingHost.h"
#include "meta/ads/IAdvertising.h"

#include <memory>
#include <string_view>

namespace vm {

/// Ad network A behind IAdvertising: a banner view at the top of the screen, an interstitial that is
/// made anew after every close and every failed load, and one rewarded-video object that loads the
/// next video after each reward and each close. A failed interstitial or rewarded-video load is
/// tried again after a wait that grows with each failure. The network's reports arrive on its own
/// thread and are raised as events on the main thread. Owned by the advertising controller; main
/// thread.
class AdmobWrapper final : public IAdvertising {
  public:
    /// The network's ad unit identifiers (edition configuration): account, slash, ten-digit unit.
    static constexpr std::string_view BANNER_ID = "vellmark-000000000000000000/0000000001";
    static constexpr std::string_view INTERSTITIAL_ID = "vellmark-000000000000000000/0000000002";
    static constexpr std::string_view REWARDED_VIDEO_ID = "vellmark-000000000000000000/0000000003";

    explicit AdmobWrapper(AdvertisingHost host);
    ~AdmobWrapper() override;

    /// 50 up to a screen of 400 pixels, 60 up to 720, 90 above.
    static float BannerSizeFor(int screenHeight);
    float BannerSize() const override;
    bool BannerReady() const override { return _bannerReady; }
    bool VideoReady() const override;
    bool SkipableVideoReady() const override { return false; }
    bool InterstitialReady() const override;

    void Init(bool banner, bool interstitial, bool rewardedVideo, bool skipableVideo) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowSkipableVideo() override {}
    void ShowRewardedVideo() override;

    const AdPlaceholderNetwork& Network() const { return *_network; }

  private:
    void CreateInterstitial();
    void OnBannerLoaded();
    void OnBannerOpening();
    void OnInterstitialLoaded();
    void OnInterstitialOpening();
    void OnInterstitialClosed();
    void OnInterstitialFailedToLoad();
    void OnVideoLoaded();
    void OnVideoClosed();
    void OnVideoRewarded();
    void OnVideoFailedToLoad();
    /// Runs `handler` on the main thread while this wrapper lives.
    std::function<void()> OnMain(void (AdmobWrapper::*handler)());

    AdvertisingHost _host;
    std::unique_ptr<AdPlaceholderNetwork> _network;
    std::shared_ptr<AdmobWrapper*> _alive;       // emptied when the wrapper goes
    AdPlaceholderNetwork::AdRequest _adRequest;  // built once in Init, used by every load
    bool _bannerReady = false;
    int _banner = 0;
    int _interstitial = 0;
    int _rewardedVideo = 0;
    LoadRetryDelay _interstitialRetry;
    LoadRetryDelay _videoRetry;
};

}  // namespace vm
