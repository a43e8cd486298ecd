/*
 * Connects the advertising controller to the in-world HUD. A banner change resizes the HUD's root
 * and the strip above it, in every kind of game. In single-player games the button opens the
 * offer, a watched video opens the reward window, and a back request from either window closes it
 * and brings the toolbars back; these steps go through Queue. The button's visibility is worked
 * out anew from the current state at each call, so the events that trigger it carry no data that
 * matters.
 */
#include "meta/ads/HudAdverts.h"

#include "core/records/ServiceRecords.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "meta/ads/AdvertisingController.h"
#include "meta/ads/RewardedVideoWindows.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "ui/hud/BlueprintHUD.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"

namespace vm {

namespace {

// Null when the layout gives no element. The banner strip and the button are tested for null
// before use, and the two windows accept a null root.
engine::ui::Element* LoadHidden(engine::ui::Element& root, const char* file) {
    engine::ui::Element* element = LoadLayoutInto(root, file);
    if (element) element->SetActive(false);
    return element;
}

/// The coin balance, as the service keeps it.
void RequestBalance() {
    NetworkServiceLocator::I().JavaAdapterClient().SendRequestForCoinsData();
}

}  // namespace

HudAdverts::HudAdverts(PlayerHUD& hud, engine::ui::Element& root, engine::Event<>* backPressed,
                       bool multiplayer)
    : _hud(hud), _root(root), _multiplayer(multiplayer), _alive(std::make_shared<HudAdverts*>(this)) {
    AdvertisingController& ads = AdvertisingController::Instance();
    _bannerBackground = LoadHidden(root, "banner_background.json");
    // The connections are the last member declared and so the first destroyed: no event can reach
    // the windows while they are being taken down.
    _connections.push_back(ads.OnBannerAppearingChanged.Subscribe([this] { CheckBanner(); }));
    // A banner that appeared before the HUD was made announces no change now, so the layout is
    // fitted once here.
    CheckBanner();
    // In a game of several players none of the rewarded video is wired: its button stays hidden.
    if (_multiplayer) return;
    _rewardedVideoButton = LoadHidden(root, "rewarded_video_button.json");
    _startingRewardedVideoWindow = std::make_unique<StartingRewardedVideoWindow>(
        LoadHidden(root, "starting_rewarded_video_window.json"), backPressed);
    _finishingRewardedVideoWindow = std::make_unique<FinishingRewardedVideoWindow>(
        LoadHidden(root, "finishing_rewarded_video_window.json"), RequestBalance);
    for (BaseWindow* window : {static_cast<BaseWindow*>(_startingRewardedVideoWindow.get()),
                               static_cast<BaseWindow*>(_finishingRewardedVideoWindow.get())}) {
        _hud.TrackContainerWindow(*window);
        // The window is kept as a pointer for the queued work to copy. It stays valid because this
        // object owns both windows and Queue skips the work once the object is gone.
        _connections.push_back(window->BackClicked.Subscribe([this](BaseWindow& w) {
            BaseWindow* closing = &w;
            Queue([this, closing] {
                closing->Hide();
                _hud.HideToolbars(false);
            });
        }));
    }
    if (auto* button =
            _rewardedVideoButton ? _rewardedVideoButton->GetComponent<engine::ui::Button>() : nullptr) {
        _connections.push_back(button->Clicked.Subscribe([this] {
            // Opening a window hides the toolbars, and the back handler above shows them again;
            // the two must stay paired, since the button also stays hidden while the toolbars are.
            Queue([this] {
                _startingRewardedVideoWindow->Show();
                _hud.HideToolbars(true);
            });
        }));
    }
    _connections.push_back(ads.OnRewardVideoWatch.Subscribe([this] {
        Queue([this] {
            _finishingRewardedVideoWindow->Show();
            _hud.HideToolbars(true);
        });
    }));
    // This and the next two subscriptions follow the conditions of the button: a loaded video, the
    // connection to the service, and the HUD's windows.
    _connections.push_back(ads.OnRewardVideoLoad.Subscribe([this] { ActivateRewardedVideoButton(); }));
    _connections.push_back(NetworkServiceLocator::I().JavaAdapterClient().OnConnect.Subscribe(
        [this] { ActivateRewardedVideoButton(); }));
    _connections.push_back(_hud.WindowOpenedEvent.Subscribe([this](bool) { ActivateRewardedVideoButton(); }));
    ActivateRewardedVideoButton();
}

// Tasks may still wait in the queue; with the cell emptied they find null and do nothing.
HudAdverts::~HudAdverts() {
    *_alive = nullptr;
}

// The task holds the cell weakly, so a waiting task does not prolong its life. The work may
// capture this freely, because it runs only after the check has passed.
void HudAdverts::Queue(std::function<void()> work) {
    ThreadProcessor::Instance().AddTask(
        [alive = std::weak_ptr<HudAdverts*>(_alive), work = std::move(work)] {
            if (const auto self = alive.lock(); self && *self) work();
        },
        Priority::MainThread);
}

void HudAdverts::ActivateRewardedVideoButton() {
    if (_multiplayer || !_rewardedVideoButton) return;
    // Leaves the button as it is, neither shown nor hidden, until a later call finds the controls
    // closed.
    if (BlueprintHUD* controls = _hud.BlueprintHud(); controls && controls->IsOpen()) return;
    const AdvertisingController& ads = AdvertisingController::Instance();
    const bool shown = !_hud.IsAnyWindowOpen() && !_hud.ToolbarsHidden() &&
                       NetworkServiceLocator::I().JavaAdapterClient().IsConnected() &&
                       ads.IsRewardedVideoReady() && ads.IsRewardedVideoEnabled();
    // Touches the element only on a real change, as this is called for many events that alter
    // nothing.
    if (_rewardedVideoButton->ActiveSelf() != shown) _rewardedVideoButton->SetActive(shown);
}

void HudAdverts::CheckBanner() {
    const AdvertisingController& ads = AdvertisingController::Instance();
    // With a banner of 100 pixels the root gets a size delta of -100 and a position of -50: it
    // loses 100 in height and moves down by half of that, so the room opens at the top alone.
    // Without a banner both are 0 and the HUD has its full area again.
    const float s = ads.IsBannerShown() ? ads.BannerSize() : 0.0f;
    _root.SetSizeDelta({0, -s});
    _root.SetAnchoredPosition({0, -s / 2});
    if (_bannerBackground) {
        // The strip fills the room the HUD's area gave up above itself.
        _bannerBackground->SetSizeDelta({_bannerBackground->SizeDelta().x, s});
        _bannerBackground->SetAnchoredPosition({0, s});
        _bannerBackground->SetActive(s > 0);
    }
}

}  // namespace vm
