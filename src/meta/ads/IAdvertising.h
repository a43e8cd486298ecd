#pragma once

#include "core/Enum.h"
#include "engine/base/Event.h"

#include <cstdint>

namespace vm {

/// The ad networks the online service can choose between; `Editor` names none.
#define VM_ADVERTISING_TYPES(X) \
    X(AdMob, 0)                 \
    X(Appodeal, 1)              \
    X(Editor, 2)
VM_ENUM(AdvertisingType, std::int32_t, VM_ADVERTISING_TYPES)

/// One ad network: what it has loaded, what it is asked to show, and what it reports. The events
/// have no arguments; they are raised on the main thread (the wrappers move the network's reports
/// there). Subscribing returns a connection, which unsubscribes when it goes. Made and owned by the
/// advertising controller; main thread.
class IAdvertising {
  public:
    virtual ~IAdvertising() = default;

    /// Height the interface keeps free for this network's banner, in pixels of the screen.
    virtual float BannerSize() const = 0;
    virtual bool BannerReady() const = 0;
    virtual bool VideoReady() const = 0;
    virtual bool SkipableVideoReady() const = 0;
    virtual bool InterstitialReady() const = 0;

    /// Starts the network for the chosen kinds and begins loading them.
    virtual void Init(bool banner, bool interstitial, bool rewardedVideo, bool skipableVideo) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowSkipableVideo() = 0;
    virtual void ShowRewardedVideo() = 0;

    engine::Event<> OnInterstitialLoad;
    engine::Event<> OnInterstitialOpen;
    engine::Event<> OnInterstitialClose;
    engine::Event<> OnBannerLoad;
    engine::Event<> OnBannerOpen;
    engine::Event<> OnRewardedVideoLoaded;
    engine::Event<> OnRewardedVideoShown;
    engine::Event<> OnRewardedVideoClosed;
    /// The rewarded video was watched to its end and its reward earned.
    engine::Event<> OnRewardedVideoWatched;
    engine::Event<> OnSkipableVideoLoad;
    engine::Event<> OnSkipableVideoOpen;
    engine::Event<> OnSkipableVideoClose;
};

}  // namespace vm
