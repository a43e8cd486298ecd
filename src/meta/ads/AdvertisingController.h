#pragma once

#include "engine/base/Event.h"
#include "meta/ads/IAdvertising.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
class Stage;
}
namespace engine::ui {
class Canvas;
}

namespace vm {

struct AdvertisingData;

/// The one place that decides how the game shows adverts. The online service chooses the ad
/// network and switches each kind on or off; without an answer within 30 s, or by the first world
/// entered, network B is chosen with every kind on. A banner is shown as soon as one is loaded; an
/// interstitial at most once per 120 s and never before a world was entered (the first one 120 s
/// after that); rewarded videos on request, and a completed one asks the service for its coins.
/// While a full-screen advert is on screen the world's relay is paused, so no tick runs.
///
/// One per process, made on first use, alive across scenes. The networks report on threads of their
/// own; their reports are moved to the main thread, where every handler and event of this class
/// runs. Main thread, except Post.
class AdvertisingController {
  public:
    static constexpr double SHOW_DELAY = 120.0;  // seconds of engine time between interstitials
    static constexpr double kFallbackSeconds = 30.0;

    static AdvertisingController& Instance();
    ~AdvertisingController();
    AdvertisingController(const AdvertisingController&) = delete;
    AdvertisingController& operator=(const AdvertisingController&) = delete;

    /// The menu starts the controller: it waits for the service's choice, and chooses network B
    /// itself after 30 s. Does nothing once a network is chosen.
    void Init();
    /// Chooses the network, once for the process.
    void Init(AdvertisingType advertisingType);
    /// The world scene's start: interstitials are allowed from now on, the first after 120 s.
    void TurnOnInterstitial();
    /// Shows an interstitial when one is allowed and loaded; the interval starts again either way.
    void ShowWithTimeCheckInterstitial();
    void ShowRewardVideo();
    void ShowBanner();
    void HideBanner();

    float BannerSize() const { return _bannerSize; }
    bool IsBannerShown() const { return _isBannerShown; }
    bool IsRewardedVideoReady() const;
    bool IsRewardedVideoEnabled() const { return _isRewardedVideoEnabled; }
    int RewardCost() const { return _rewardCost; }
    bool IsBannerEnabled() const { return _isBannerEnabled; }
    bool IsInterstitialEnabled() const { return _isInterstitialEnabled; }
    bool IsSkipableVideoEnabled() const { return _isSkipableVideoEnabled; }
    /// Network B shows its own banners; nothing in the game changes it.
    bool IsAppodealBannerVisible = true;

    engine::Event<> OnRewardVideoLoad;
    engine::Event<> OnRewardVideoShown;
    engine::Event<> OnRewardVideoWatch;
    engine::Event<> OnRewardVideoClosed;
    engine::Event<> OnBannerAppearingChanged;

    // The main-thread side, driven by a component kept across scenes.
    /// Any thread: runs the work on the main thread within the next frame.
    void Post(std::function<void()> work);
    /// Runs the work after that many seconds of engine time.
    void Schedule(double seconds, std::function<void()> work);
    /// Once a frame, with the engine's time: posted work, then timers that are due.
    void Update(double now);
    /// Makes the component that drives this controller, kept across scenes, unless the stage has
    /// one already; the placeholder adverts are drawn on `canvas` (none: nowhere).
    void AttachTo(engine::Stage& stage, engine::ui::Canvas* canvas);
    double Now() const { return _now; }

    AdvertisingType ChosenType() const { return _chosenType; }
    bool IsInitialized() const { return _initialized; }
    bool IsGameStarted() const { return _isGameStarted; }
    IAdvertising* Network() const { return _advertising.get(); }
    /// Forgets everything, as a new process would start: for tests, which share the controller.
    void ResetForTesting();
    /// Moves the controller's engine time on by that much from the next frame: for tests of the
    /// whole game, where minutes of frames cost minutes.
    void SkipTimeForTesting(double seconds) { _skipped += seconds; }

  private:
    AdvertisingController() = default;
    void OnPlayerAuthorized(int subscription);
    void OnAdvertisingDataReceived(int subscription, const AdvertisingData& data);
    void WireNetwork(bool banner, bool interstitial, bool rewardedVideo, bool skipableVideo);
    std::unique_ptr<IAdvertising> MakeNetwork(AdvertisingType type);
    void OnBannerLoaded();
    void OnOnBannerShown();
    void OnInterstitialShown();
    void OnInterstitialClosed();
    void OnRewardVideoLoaded();
    void OnRewardedVideoShown();
    void OnRewardVideoWatched();
    void OnRewardedVideoClosed();
    void CountAdShown();
    static void PauseRelay(bool pause);

    std::unique_ptr<IAdvertising> _advertising;
    std::unique_ptr<IAdvertising> _admobHelper;
    AdvertisingType _baseType = AdvertisingType::AdMob;
    AdvertisingType _chosenType = AdvertisingType::Editor;
    bool _initialized = false;
    bool _isGameStarted = false;
    double _lastShowedTime = 0;
    bool _isRewardedVideoEnabled = true;
    int _rewardCost = 10;
    bool _isBannerEnabled = true;
    bool _isInterstitialEnabled = true;
    bool _isSkipableVideoEnabled = true;
    float _bannerSize = 0;
    bool _isBannerShown = false;
    /// One of each per Init() made before a network was chosen, by an id of its own.
    struct SignInSubscription {
        int id;
        engine::Connection authorization, registration;
    };
    struct AdDataSubscription {
        int id;
        engine::Connection answer;
    };
    std::vector<SignInSubscription> _authorizedSubscriptions;
    std::vector<AdDataSubscription> _adDataSubscriptions;
    int _nextSubscription = 1;
    std::vector<engine::Connection> _networkWiring;

    double _now = 0;
    double _skipped = 0;
    std::mutex _postedMutex;
    std::vector<std::function<void()>> _posted;
    struct Timer {
        double at;
        std::function<void()> work;
    };
    std::vector<Timer> _timers;
    std::uint64_t _generation = 0;  // a reset drops the timers and posts of before
};

}  // namespace vm
