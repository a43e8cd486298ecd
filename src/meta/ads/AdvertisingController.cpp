/*
 * Picks one ad network, shows its adverts under the game's timing rules, and turns its events into
 * pauses, game events and service requests. Init() waits for the service's answer or a timer, and
 * both end in Init(AdvertisingType), which takes effect once. That call makes the network,
 * subscribes to its events and then starts it. Network threads hand over work through Post, and
 * Update runs it on the main thread together with due timers. Only the posted list is guarded by a
 * mutex; the rest of the state belongs to the main thread.
 */
#include "meta/ads/AdvertisingController.h"

#include "core/config/DeviceAnalyzer.h"
#include "core/records/ServiceRecords.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/platform/Window.h"
#include "engine/scene/Stage.h"
#include "meta/ads/AdmobWrapper.h"
#include "meta/ads/AdvertisingDriver.h"
#include "meta/ads/AppodealWrapper.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"

#include <algorithm>
#include <exception>

namespace vm {

// The instance is never deleted, so no static destructor runs for it at exit.
AdvertisingController& AdvertisingController::Instance() {
    // Lives to the process's end, across scenes; the networks' threads end with it.
    static AdvertisingController* instance = new AdvertisingController();
    return *instance;
}

AdvertisingController::~AdvertisingController() = default;

// ---- the main-thread side

void AdvertisingController::Post(std::function<void()> work) {
    std::lock_guard lock(_postedMutex);
    _posted.push_back(std::move(work));
}

// The delay counts from the time of the last Update, not from a clock read here. With _now at 100,
// a wait of 30 falls due in the first Update whose time is 130 or more. The list has no lock, so
// call this on the main thread only.
void AdvertisingController::Schedule(double seconds, std::function<void()> work) {
    _timers.push_back(Timer{_now + seconds, std::move(work)});
}

void AdvertisingController::Update(double now) {
    now += _skipped;
    // Set before any work runs, so timers that this work schedules count from the current frame.
    _now = now;
    const std::uint64_t generation = _generation;
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(_postedMutex);
        // Swapping keeps the lock short and lets the work itself call Post without a deadlock.
        // Whatever it posts lands in the emptied list and waits for the next Update.
        posted.swap(_posted);
    }
    for (auto& work : posted) {
        // Work can call ResetForTesting. The rest of this local batch then belongs to the state
        // before the reset and is dropped, which clearing the member lists alone could not do.
        if (_generation != generation) return;
        work();
    }
    // Due timers run in the order they fall due; one they start waits for the next frame.
    std::vector<Timer> due;
    // Timers still waiting move to the front and keep their order. The due ones are taken out of
    // _timers before any of them runs, because a timer's work may call Schedule and make that
    // vector reallocate.
    auto notDue =
        std::stable_partition(_timers.begin(), _timers.end(), [&](const Timer& t) { return t.at > now; });
    std::move(notDue, _timers.end(), std::back_inserter(due));
    _timers.erase(notDue, _timers.end());
    // Timers with equal times keep the order in which they were scheduled.
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.at < b.at; });
    for (auto& timer : due) {
        if (_generation != generation) return;
        timer.work();
    }
}

void AdvertisingController::AttachTo(engine::Stage& stage, engine::ui::Canvas* canvas) {
    AdvertisingDriver* driver = stage.FindByType<AdvertisingDriver>();
    if (driver == nullptr) {
        auto& object = stage.CreateObject("Advertising");
        driver = &object.AddComponent<AdvertisingDriver>(*this);
        stage.KeepAcrossScenes(object);
    }
    // Done for an existing driver as well, since the driver outlives scenes and each scene may
    // bring a canvas of its own.
    driver->SetCanvas(canvas);
}

void AdvertisingController::ResetForTesting() {
    // Raised first, so an Update that is running further up the stack stops after the current
    // piece of work.
    ++_generation;
    // Subscriptions go before the networks whose events they are attached to.
    _networkWiring.clear();
    _authorizedSubscriptions.clear();
    _adDataSubscriptions.clear();
    _advertising.reset();  // the networks' threads end here, so nothing is posted after the clear
    _admobHelper.reset();
    {
        std::lock_guard lock(_postedMutex);
        _posted.clear();
    }
    _timers.clear();
    // This is the member's initial value; Init() replaces it with network B.
    _baseType = AdvertisingType::AdMob;
    _chosenType = AdvertisingType::Editor;
    _initialized = _isGameStarted = _isBannerShown = false;
    _lastShowedTime = 0;
    _skipped = 0;
    _now = 0;
    _isRewardedVideoEnabled = _isBannerEnabled = _isInterstitialEnabled = _isSkipableVideoEnabled = true;
    _rewardCost = 10;
    _bannerSize = 0;
    IsAppodealBannerVisible = true;
}

// ---- choosing the network

void AdvertisingController::Init() {
    if (_initialized) return;
    _baseType = AdvertisingType::Appodeal;
    JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    // The id links the subscriptions made by this call, so that the handlers can find and drop
    // their own.
    const int id = _nextSubscription++;
    // Signing in and registering lead to the same request. Both connections share one record, so
    // whichever event comes first removes the two together.
    _authorizedSubscriptions.push_back(SignInSubscription{
        id, client.OnPlayerAuthorization.Subscribe([this, id](const std::string&, const std::string&) {
            OnPlayerAuthorized(id);
        }),
        client.OnPlayerRegister.Subscribe(
            [this, id](const std::string&, const std::string&) { OnPlayerAuthorized(id); })});
    _adDataSubscriptions.push_back(
        AdDataSubscription{id, client.OnGetAdvertisingData.Subscribe([this, id](const AdvertisingData& data) {
                               OnAdvertisingDataReceived(id, data);
                           })});
    // Without an answer the default network is chosen after 30 s of engine time.
    Schedule(kFallbackSeconds, [this, generation = _generation] {
        // Does nothing if a network was chosen meanwhile: after an answer at 12 s, this call at 30
        // s returns at the _initialized test.
        if (generation == _generation) Init(_baseType);
    });
}

// The id comes by value, so it stays valid after the record that holds the subscription is erased.
void AdvertisingController::OnPlayerAuthorized(int subscription) {
    std::erase_if(_authorizedSubscriptions,
                  [&](const SignInSubscription& s) { return s.id == subscription; });
    // Sent only while the service is connected.
    NetworkServiceLocator::I().JavaAdapterClient().SendGetAdvertisingProvider();
}

void AdvertisingController::OnAdvertisingDataReceived(int subscription, const AdvertisingData& data) {
    std::erase_if(_adDataSubscriptions, [&](const AdDataSubscription& s) { return s.id == subscription; });
    // The switches and the cost are stored before Init, which reads the switches to decide what to
    // wire and load.
    _isRewardedVideoEnabled = data.EnableRewardedVideo;
    _rewardCost = data.RewardCost;
    _isBannerEnabled = data.EnableBanner;
    _isInterstitialEnabled = data.InterstitialEnabled;
    _isSkipableVideoEnabled = data.SkipableVideoEnabled;
    Init(static_cast<AdvertisingType>(data.AdvertisingType));
}

// Gives the network its only ways back to the controller. The functions hold a plain this, which
// is valid because the controller owns the networks made here. Types other than the two listed
// give null.
std::unique_ptr<IAdvertising> AdvertisingController::MakeNetwork(AdvertisingType type) {
    AdvertisingHost host;
    host.post = [this](std::function<void()> work) { Post(std::move(work)); };
    host.schedule = [this](double seconds, std::function<void()> work) {
        Schedule(seconds, std::move(work));
    };
    host.screenHeight = [] {
        IServiceLocator* services = ServiceLocator::Instance();
        // With no services or no engine the height is 0, and network A then takes its smallest
        // banner size.
        engine::Engine* engine = services ? services->GetStage().GetEngine() : nullptr;
        return engine ? engine->GetWindow().Size().y : 0;
    };
    switch (type) {
        case AdvertisingType::Appodeal:
            return std::make_unique<AppodealWrapper>(std::move(host), IsAppodealBannerVisible);
        case AdvertisingType::AdMob:
            return std::make_unique<AdmobWrapper>(std::move(host));
        default:
            return nullptr;
    }
}

void AdvertisingController::Init(AdvertisingType advertisingType) {
    if (_initialized) return;
    // Set before the network is made, so the choice is final even when the type has no network.
    // _advertising then stays null, and the methods that use it test for that.
    _initialized = true;
    _chosenType = advertisingType;
    const bool banner = _isBannerEnabled && !DeviceAnalyzer().ExtraLowMemory();
    // Stored back so that IsBannerEnabled also reports a banner turned off for lack of memory.
    _isBannerEnabled = banner;
    // A later answer is ignored: one subscription of each kind goes.
    if (!_authorizedSubscriptions.empty()) _authorizedSubscriptions.erase(_authorizedSubscriptions.begin());
    if (!_adDataSubscriptions.empty()) _adDataSubscriptions.erase(_adDataSubscriptions.begin());
    _advertising = MakeNetwork(advertisingType);
    if (!_advertising) {
        engine::LogInfo("Advertising: no network for {}", static_cast<int>(advertisingType));
        return;
    }
    // Wired before the network's Init, so an event raised during that call would not be missed.
    WireNetwork(banner, _isInterstitialEnabled, _isRewardedVideoEnabled, _isSkipableVideoEnabled);
    _advertising->Init(banner, _isInterstitialEnabled, _isRewardedVideoEnabled, _isSkipableVideoEnabled);
    if (advertisingType == AdvertisingType::Appodeal && !IsAppodealBannerVisible) {
        _admobHelper = MakeNetwork(AdvertisingType::AdMob);
        if (banner) {
            _networkWiring.push_back(_admobHelper->OnBannerOpen.Subscribe([this] { OnOnBannerShown(); }));
            // The helper serves banners only; its other kinds are switched off.
            _admobHelper->Init(true, false, false, false);
        }
    }
}

// Subscribes only to the kinds that are switched on. The connections are kept in _networkWiring
// for as long as the network is in use.
void AdvertisingController::WireNetwork(bool banner, bool interstitial, bool rewardedVideo,
                                        bool skipableVideo) {
    IAdvertising& network = *_advertising;
    if (banner) {
        _networkWiring.push_back(network.OnBannerLoad.Subscribe([this] { OnBannerLoaded(); }));
        _networkWiring.push_back(network.OnBannerOpen.Subscribe([this] { OnOnBannerShown(); }));
    }
    if (interstitial) {
        _networkWiring.push_back(network.OnInterstitialOpen.Subscribe([this] { OnInterstitialShown(); }));
        _networkWiring.push_back(network.OnInterstitialClose.Subscribe([this] { OnInterstitialClosed(); }));
    }
    if (skipableVideo) {
        // A skippable video shares the interstitial's handlers, as it needs the same pause and
        // resume.
        _networkWiring.push_back(network.OnSkipableVideoOpen.Subscribe([this] { OnInterstitialShown(); }));
        _networkWiring.push_back(network.OnSkipableVideoClose.Subscribe([this] { OnInterstitialClosed(); }));
    }
    // Read once, when the network is chosen; BannerSize() returns this stored value from then on.
    _bannerSize = network.BannerSize();
    if (rewardedVideo) {
        _networkWiring.push_back(network.OnRewardedVideoLoaded.Subscribe([this] { OnRewardVideoLoaded(); }));
        _networkWiring.push_back(network.OnRewardedVideoShown.Subscribe([this] { OnRewardedVideoShown(); }));
        _networkWiring.push_back(
            network.OnRewardedVideoWatched.Subscribe([this] { OnRewardVideoWatched(); }));
        _networkWiring.push_back(
            network.OnRewardedVideoClosed.Subscribe([this] { OnRewardedVideoClosed(); }));
    }
}

// ---- banners

void AdvertisingController::OnBannerLoaded() {
    if (!_isBannerShown) ShowBanner();
}

void AdvertisingController::ShowBanner() {
    // Returns quietly when no banner is loaded yet. OnBannerLoaded calls this again once one is.
    if (!_advertising || _isBannerShown || !_advertising->BannerReady()) return;
    OnOnBannerShown();
    _advertising->ShowBanner();
    CountAdShown();
}

// Also runs when a network raises OnBannerOpen, so the event can come while the flag is already
// true. Listeners should read IsBannerShown instead of toggling.
void AdvertisingController::OnOnBannerShown() {
    _isBannerShown = true;
    OnBannerAppearingChanged.Raise();
}

void AdvertisingController::HideBanner() {
    if (!_isBannerShown) return;
    if (_advertising) _advertising->HideBanner();
    if (!IsAppodealBannerVisible && _admobHelper) _admobHelper->HideBanner();
    _isBannerShown = false;
    OnBannerAppearingChanged.Raise();
}

// ---- interstitials

void AdvertisingController::TurnOnInterstitial() {
    if (_isGameStarted) return;
    // Entering a world ends the wait for the service: if nothing is chosen yet, the default
    // network is taken now.
    Init(_baseType);
    _isGameStarted = true;
    // Starts the first interval. If the world is entered at 50 s, a call at 170 s is still
    // refused, because the difference must exceed 120, while one at 171 s passes.
    _lastShowedTime = _now;
}

void AdvertisingController::ShowWithTimeCheckInterstitial() {
    if (!_isGameStarted) return;
    if (!_initialized) Init(_baseType);
    if (!(_now - _lastShowedTime > SHOW_DELAY)) return;
    if (_advertising) {
        // A skippable video is preferred, and the interstitial is used only when no such video is
        // ready.
        if (_advertising->SkipableVideoReady()) {
            _advertising->ShowSkipableVideo();
            CountAdShown();
        } else if (_advertising->InterstitialReady()) {
            _advertising->ShowInterstitial();
            CountAdShown();
        }
    }
    // Reached even when nothing was ready, so a missed chance also costs a full interval.
    _lastShowedTime = _now;
}

void AdvertisingController::OnInterstitialShown() {
    PauseRelay(true);
}

void AdvertisingController::OnInterstitialClosed() {
    PauseRelay(false);
}

// ---- rewarded videos

bool AdvertisingController::IsRewardedVideoReady() const {
    return _advertising && _advertising->VideoReady();
}

void AdvertisingController::ShowRewardVideo() {
    if (_advertising && _advertising->VideoReady()) {
        _advertising->ShowRewardedVideo();
    } else {
        engine::LogInfo("RewardVideo is not loaded.");
    }
}

void AdvertisingController::OnRewardVideoLoaded() {
    OnRewardVideoLoad.Raise();
}

void AdvertisingController::OnRewardedVideoShown() {
    OnRewardVideoShown.Raise();
    PauseRelay(true);
}

// The connection state is read once, so the reward window and the coin request below always agree.
// Exceptions from the listeners and from analytics are caught separately, so neither keeps the
// coins from being requested.
void AdvertisingController::OnRewardVideoWatched() {
    // Offline the coins cannot be asked for, so no reward window promises them: the player is told
    // the game is not connected instead.
    JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    const bool connected = client.IsConnected();
    try {
        if (connected) {
            OnRewardVideoWatch.Raise();
        } else if (IServiceLocator* services = ServiceLocator::Instance()) {
            if (DialogMessageHandler* dialogs = services->DialogMessageHandler())
                dialogs->ShowElement("NotConnectedMessage");
        }
    } catch (const std::exception& e) {
        engine::LogError("Advertising: a handler of the watched video failed: {}", e.what());
    }
    try {
        GameAnalyticsController::Instance().SendRewardedVideoWatched();
    } catch (const std::exception& e) {
        engine::LogError("Advertising: the watched video was not reported: {}", e.what());
    }
    // The service credits the coins; the balance arrives through the coins service.
    if (connected) client.SendRequestCoinsForVideoAds();
}

void AdvertisingController::OnRewardedVideoClosed() {
    // The world resumes before the listeners run, so an exception from one of them cannot leave it
    // paused.
    PauseRelay(false);
    OnRewardVideoClosed.Raise();
    GameAnalyticsController::Instance().SendRewardedVideoClosed();
}

void AdvertisingController::CountAdShown() {
    GameAnalyticsController::Instance().OnAdShowed();
}

// Does nothing when there are no services or no relay, as may be the case outside a world.
void AdvertisingController::PauseRelay(bool pause) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (vm::StageEvents* relay = services ? services->StageEvents() : nullptr) relay->Pause(pause);
}

}  // namespace vm
