/*
 * Runs a placeholder ad network for the kinds asked for and passes its reports on as IAdvertising
 * events. Init builds the type mask, creates one unit for each registered kind with its reports,
 * and starts the loading. The readiness queries and the show calls then work through the unit
 * numbers, so before Init they answer false or do nothing. Each report goes through OnMain, which
 * posts it to the main thread and drops it once the wrapper is gone.
 */
#include "meta/ads/AppodealWrapper.h"

#include "engine/base/Log.h"
#include "meta/ads/AdPlaceholderNetwork.h"

namespace vm {

using Kind = AdPlaceholderNetwork::Kind;

// The cell behind _alive points back at this object, so that queued work can find out whether the
// wrapper still exists.
AppodealWrapper::AppodealWrapper(AdvertisingHost host, bool bannerVisible)
    : _host(std::move(host)),
      _bannerVisible(bannerVisible),
      _alive(std::make_shared<AppodealWrapper*>(this)) {}

// The cell is emptied before the network goes: a report already posted, or one made while the
// network shuts down, then finds null and is skipped.
AppodealWrapper::~AppodealWrapper() {
    *_alive = nullptr;
    _network.reset();
}

// The returned function may run on the network's thread, so it holds copies of the post function
// and a weak pointer, never the wrapper itself. Whether the wrapper lives is checked inside the
// posted work, on the main thread where the wrapper is also used, so it cannot go between the
// check and the handler.
std::function<void()> AppodealWrapper::OnMain(std::function<void(AppodealWrapper&)> handler) {
    return [post = _host.post, alive = std::weak_ptr<AppodealWrapper*>(_alive), handler] {
        post([alive, handler] {
            if (const auto self = alive.lock(); self && *self) handler(**self);
        });
    };
}

// Unit 0 stands for a kind that was not registered.
bool AppodealWrapper::Loaded(int unit) const {
    return _network && unit != 0 && _network->IsLoaded(unit);
}
bool AppodealWrapper::BannerReady() const {
    return Loaded(_banner);
}
bool AppodealWrapper::VideoReady() const {
    return Loaded(_rewardedVideo);
}
bool AppodealWrapper::InterstitialReady() const {
    return Loaded(_interstitial);
}

void AppodealWrapper::Init(bool banner, bool interstitial, bool rewardedVideo, bool /*skipableVideo*/) {
    // The location-permission check is off: the network asks nothing of the device. The skippable
    // kind is not registered.
    int mask = 0;
    // All three kinds give 3 | 4 | 128 = 135. A banner that was asked for while _bannerVisible is
    // false stays out of the mask, so its unit remains 0 and ShowBanner does nothing.
    if (interstitial) mask |= kInterstitial;
    if (banner && _bannerVisible) mask |= kBanner;
    if (rewardedVideo) mask |= kRewardedVideo;
    if (mask == 0) return;  // nothing asked for: the network is not started
    _mask = mask;
    _network = std::make_unique<AdPlaceholderNetwork>("network B");
    // The network loads and caches every registered kind by itself, again after each close.
    if ((mask & kInterstitial) == kInterstitial) {
        AdPlaceholderNetwork::Reports reports;
        reports.opened = OnMain([](AppodealWrapper& self) { self.OnInterstitialOpen.Raise(); });
        reports.closed = OnMain([](AppodealWrapper& self) { self.OnInterstitialClosed(); });
        _interstitial = _network->CreateUnit(Kind::Interstitial, std::move(reports));
        _network->Load(_interstitial);
    }
    if ((mask & kBanner) != 0) {
        AdPlaceholderNetwork::Reports reports;
        reports.loaded = OnMain([](AppodealWrapper& self) { self.OnBannerLoad.Raise(); });
        reports.opened = OnMain([](AppodealWrapper& self) { self.OnBannerOpen.Raise(); });
        _banner = _network->CreateUnit(Kind::Banner, std::move(reports));
        _network->Load(_banner);
    }
    if ((mask & kRewardedVideo) != 0) {
        AdPlaceholderNetwork::Reports reports;
        reports.loaded = OnMain([](AppodealWrapper& self) { self.OnRewardedVideoLoaded.Raise(); });
        reports.opened = OnMain([](AppodealWrapper& self) { self.OnRewardedVideoShown.Raise(); });
        reports.rewarded = OnMain([](AppodealWrapper& self) { self.OnRewardedVideoWatched.Raise(); });
        // The event comes before the next load is asked for, so subscribers hear of the close
        // first.
        reports.closed = OnMain([](AppodealWrapper& self) {
            self.OnRewardedVideoClosed.Raise();
            self._network->Load(self._rewardedVideo);
        });
        _rewardedVideo = _network->CreateUnit(Kind::RewardedVideo, std::move(reports));
        _network->Load(_rewardedVideo);
    }
}

void AppodealWrapper::OnInterstitialClosed() {
    OnInterstitialClose.Raise();
    _network->Load(_interstitial);   // the network's own caching
    _network->Load(_rewardedVideo);  // and the wrapper's request for a rewarded video
}

// A request made before the banner has loaded is dropped, not remembered; the caller asks again,
// for instance on OnBannerLoad.
void AppodealWrapper::ShowBanner() {
    if (BannerReady()) _network->Show(_banner);
}

// Needs only a registered banner, not a loaded one, unlike ShowBanner.
void AppodealWrapper::HideBanner() {
    if (_network && _banner != 0) _network->Hide(_banner);
}

void AppodealWrapper::ShowInterstitial() {
    if (InterstitialReady()) _network->Show(_interstitial);
}

void AppodealWrapper::ShowRewardedVideo() {
    if (VideoReady()) _network->Show(_rewardedVideo);
}

void AppodealInterstitialListener::OnInterstitialLoadedCallback() {
    engine::LogInfo("Interstitial loaded");
}
// Subscribers run before the log line is written, as in the shown and closed callbacks; the loaded
// and clicked ones only log.
void AppodealInterstitialListener::OnInterstitialFailedToLoadCallback() {
    InterstitialFailedToLoad.Raise();
    engine::LogInfo("Interstitial loading failed");
}
void AppodealInterstitialListener::OnInterstitialShownCallback() {
    InterstitialShown.Raise();
    engine::LogInfo("Interstitial shown");
}
void AppodealInterstitialListener::OnInterstitialClosedCallback() {
    InterstitialClosed.Raise();
    engine::LogInfo("Interstitial closed");
}
void AppodealInterstitialListener::OnInterstitialClickedCallback() {
    engine::LogInfo("Interstitial clicked");
}

}  // namespace vm
