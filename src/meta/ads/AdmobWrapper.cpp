/*
 * Turns requests to show adverts into calls on one placeholder network, and the network's reports
 * into events for the game. Init creates a unit for each kind switched on and starts its load.
 * Reports come back through OnMain, which moves them to the main thread, where the private
 * handlers change state and raise events. A unit id of 0 means there is no such unit, and the show
 * and ready methods test for it. The _alive cell ties every delayed call to the wrapper's
 * lifetime.
 */
#include "meta/ads/AdmobWrapper.h"

#include "engine/base/Log.h"
#include "meta/ads/AdPlaceholderNetwork.h"

namespace vm {

using Kind = AdPlaceholderNetwork::Kind;

AdmobWrapper::AdmobWrapper(AdvertisingHost host)
    : _host(std::move(host)),
      _network(std::make_unique<AdPlaceholderNetwork>("network A")),
      _alive(std::make_shared<AdmobWrapper*>(this)) {}

// The cell is emptied first, so a report or retry already queued on the main thread finds a null
// pointer or an expired cell and does nothing.
AdmobWrapper::~AdmobWrapper() {
    *_alive = nullptr;
    _network.reset();  // its thread ends here: no report comes after
}

// The outer function runs on the network's thread and uses only its own copies, not the wrapper.
// The inner one tests the cell on the main thread, where the wrapper also lives.
std::function<void()> AdmobWrapper::OnMain(void (AdmobWrapper::*handler)()) {
    return [post = _host.post, alive = std::weak_ptr<AdmobWrapper*>(_alive), handler] {
        post([alive, handler] {
            if (const auto self = alive.lock(); self && *self) ((*self)->*handler)();
        });
    };
}

float AdmobWrapper::BannerSizeFor(int screenHeight) {
    if (screenHeight <= 400) return 50;
    if (screenHeight <= 720) return 60;
    return 90;
}

// Without a screenHeight function the height counts as 0, which gives the smallest size, 50.
float AdmobWrapper::BannerSize() const {
    return BannerSizeFor(_host.screenHeight ? _host.screenHeight() : 0);
}

bool AdmobWrapper::VideoReady() const {
    return _rewardedVideo != 0 && _network->IsLoaded(_rewardedVideo);
}

bool AdmobWrapper::InterstitialReady() const {
    return _interstitial != 0 && _network->IsLoaded(_interstitial);
}

void AdmobWrapper::Init(bool banner, bool interstitial, bool rewardedVideo, bool /*skipableVideo*/) {
    // One request, with the network's default settings, serves every load; the skippable kind is
    // not served by this network.
    _adRequest = AdPlaceholderNetwork::AdRequest{};
    if (banner) {
        // The view reports loaded; its opening (a tap through) never comes from a placeholder.
        AdPlaceholderNetwork::Reports reports;
        reports.loaded = OnMain(&AdmobWrapper::OnBannerLoaded);
        _banner = _network->CreateUnit(Kind::Banner, std::move(reports));
        _network->Load(_banner, _adRequest);
    }
    if (interstitial) CreateInterstitial();
    if (rewardedVideo) {
        AdPlaceholderNetwork::Reports reports;
        reports.loaded = OnMain(&AdmobWrapper::OnVideoLoaded);
        reports.closed = OnMain(&AdmobWrapper::OnVideoClosed);
        reports.rewarded = OnMain(&AdmobWrapper::OnVideoRewarded);
        reports.failedToLoad = OnMain(&AdmobWrapper::OnVideoFailedToLoad);
        _rewardedVideo = _network->CreateUnit(Kind::RewardedVideo, std::move(reports));
        _network->Load(_rewardedVideo, _adRequest);
    }
}

// Overwrites _interstitial, so the caller must have destroyed any earlier unit.
void AdmobWrapper::CreateInterstitial() {
    AdPlaceholderNetwork::Reports reports;
    reports.loaded = OnMain(&AdmobWrapper::OnInterstitialLoaded);
    reports.opened = OnMain(&AdmobWrapper::OnInterstitialOpening);
    reports.closed = OnMain(&AdmobWrapper::OnInterstitialClosed);
    reports.failedToLoad = OnMain(&AdmobWrapper::OnInterstitialFailedToLoad);
    _interstitial = _network->CreateUnit(Kind::Interstitial, std::move(reports));
    _network->Load(_interstitial, _adRequest);
}

void AdmobWrapper::ShowBanner() {
    if (_banner == 0 || !_bannerReady) return;
    _network->Show(_banner);
    OnBannerOpen.Raise();
}

// _bannerReady stays set, so a hidden banner can be shown again without a new load.
void AdmobWrapper::HideBanner() {
    if (_banner != 0) _network->Hide(_banner);
}

void AdmobWrapper::ShowInterstitial() {
    if (InterstitialReady()) _network->Show(_interstitial);
}

void AdmobWrapper::ShowRewardedVideo() {
    if (VideoReady()) _network->Show(_rewardedVideo);
}

void AdmobWrapper::OnBannerLoaded() {
    // Set before the event, because the controller answers OnBannerLoad by calling ShowBanner,
    // which first asks BannerReady.
    _bannerReady = true;
    OnBannerLoad.Raise();
    OnBannerOpening();
}

void AdmobWrapper::OnBannerOpening() {
    OnBannerOpen.Raise();
}

void AdmobWrapper::OnInterstitialLoaded() {
    _interstitialRetry.Reset();
    OnInterstitialLoad.Raise();
}

void AdmobWrapper::OnInterstitialOpening() {
    OnInterstitialOpen.Raise();
}

void AdmobWrapper::OnInterstitialClosed() {
    OnInterstitialClose.Raise();
    // The old unit goes while _interstitial still holds its id, since CreateInterstitial replaces
    // it.
    _network->DestroyUnit(_interstitial);
    CreateInterstitial();
}

void AdmobWrapper::OnInterstitialFailedToLoad() {
    // Tried again after a wait, longer after each failure, so a network with nothing to show is not
    // asked without end.
    _network->DestroyUnit(_interstitial);
    // 0 makes InterstitialReady false during the wait, and lets the retry see that no other unit
    // was made meanwhile.
    _interstitial = 0;
    const double wait = _interstitialRetry.Next();
    _host.schedule(wait, [alive = std::weak_ptr<AdmobWrapper*>(_alive)] {
        if (const auto self = alive.lock(); self && *self && (*self)->_interstitial == 0)
            (*self)->CreateInterstitial();
    });
}

void AdmobWrapper::OnVideoLoaded() {
    _videoRetry.Reset();
    OnRewardedVideoLoaded.Raise();
    engine::LogInfo("OnVideoLoaded");
}

void AdmobWrapper::OnVideoClosed() {
    OnRewardedVideoClosed.Raise();
    _network->Load(_rewardedVideo, _adRequest);
    engine::LogInfo("OnVideoClosed");
}

void AdmobWrapper::OnVideoRewarded() {
    OnRewardedVideoWatched.Raise();
    _network->Load(_rewardedVideo, _adRequest);
    engine::LogInfo("OnVideoRewarded");
}

// Unlike an interstitial, the video unit is kept, and the retry loads the same id again.
void AdmobWrapper::OnVideoFailedToLoad() {
    const double wait = _videoRetry.Next();
    _host.schedule(wait, [alive = std::weak_ptr<AdmobWrapper*>(_alive)] {
        if (const auto self = alive.lock(); self && *self)
            (*self)->_network->Load((*self)->_rewardedVideo, (*self)->_adRequest);
    });
}

}  // namespace vm
