#pragma once

#include "meta/ads/AdvertisingHost.h"
#include "meta/ads/IAdvertising.h"

#include <memory>
#include <string_view>

namespace vm {

class AdPlaceholderNetwork;

/// Ad network B behind IAdvertising. The network keeps its adverts loaded by itself: the wrapper
/// registers as its listener for the kinds asked for, starts it with their type mask (interstitial
/// 3, banner 4, rewarded video 128) and answers readiness by asking it each time. Its reports
/// arrive on the network's thread and are raised as events on the main thread. Owned by the
/// advertising controller; main thread.
class AppodealWrapper final : public IAdvertising {
  public:
    static constexpr int kInterstitial = 3;
    static constexpr int kBanner = 4;
    static constexpr int kRewardedVideo = 128;
    /// The network's application key (edition configuration): 48 hexadecimal digits.
    static constexpr std::string_view APP_KEY = "000000000000000000000000000000000000000000000000";

    /// `bannerVisible`: the network shows its own banners (the controller's IsAppodealBannerVisible).
    AppodealWrapper(AdvertisingHost host, bool bannerVisible);
    ~AppodealWrapper() override;

    float BannerSize() const override { return 100; }
    bool BannerReady() const override;
    bool VideoReady() const override;
    bool SkipableVideoReady() const override { return false; }
    bool InterstitialReady() const override;

    void Init(bool banner, bool interstitial, bool rewardedVideo, bool skipableVideo) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowSkipableVideo() override {}
    void ShowRewardedVideo() override;

    /// The type mask the network was started with; 0 when it was not started.
    int TypeMask() const { return _mask; }
    /// The network, once it was started.
    const AdPlaceholderNetwork* Network() const { return _network.get(); }
    /// The skippable-video callbacks, which the wrapper never registers with the network.
    void OnSkippableVideoLoaded() {}
    void OnSkippableVideoFailedToLoad() {}
    void OnSkippableVideoShown() { OnSkipableVideoOpen.Raise(); }
    void OnSkippableVideoFinished() {}
    void OnSkippableVideoClosed() { OnSkipableVideoClose.Raise(); }

  private:
    bool Loaded(int unit) const;
    void OnInterstitialClosed();
    std::function<void()> OnMain(std::function<void(AppodealWrapper&)> handler);

    AdvertisingHost _host;
    bool _bannerVisible;
    std::unique_ptr<AdPlaceholderNetwork> _network;
    std::shared_ptr<AppodealWrapper*> _alive;
    int _mask = 0;
    int _banner = 0;
    int _interstitial = 0;
    int _rewardedVideo = 0;
};

/// Relays network B's banner callbacks to events of its own; nothing in the game makes one.
class AppodealBannerListener {
  public:
    void OnBannerLoadedCallback() { OnBannerLoaded.Raise(); }
    void OnBannerFailedToLoadCallback() {}
    void OnBannerShownCallback() { OnBannerShown.Raise(); }
    void OnBannerClickedCallback() {}
    engine::Event<> OnBannerLoaded;
    engine::Event<> OnBannerShown;
};

/// Relays network B's interstitial callbacks to events of its own and to the log; nothing in the
/// game makes one.
class AppodealInterstitialListener {
  public:
    void OnInterstitialLoadedCallback();
    void OnInterstitialFailedToLoadCallback();
    void OnInterstitialShownCallback();
    void OnInterstitialClosedCallback();
    void OnInterstitialClickedCallback();
    engine::Event<> InterstitialFailedToLoad;
    engine::Event<> InterstitialShown;
    engine::Event<> InterstitialClosed;
};

}  // namespace vm
