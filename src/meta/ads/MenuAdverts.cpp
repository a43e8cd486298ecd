/*
 * Leads the player between the play window, the video offer and the reward window, and lays the
 * menu out around a banner. The constructor loads its layouts hidden, subscribes to the windows
 * and the advertising controller, then brings the button and the layout up to date once. From
 * there RefreshButton and FitBanner run on events and read the current state each time. The
 * layouts loaded here are kept in _own, which serves both the banner fitting and the final
 * clean-up.
 */
#include "meta/ads/MenuAdverts.h"

#include "core/records/ServiceRecords.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "meta/ads/AdvertisingController.h"
#include "meta/ads/RewardedVideoWindows.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/PlayWindow.h"

namespace vm {

MenuAdverts::MenuAdverts(engine::ui::Canvas& canvas, PlayWindow& play, engine::ui::Element* playRoot,
                         std::function<std::vector<engine::ui::Element*>()> content,
                         engine::Event<>* backPressed)
    : _play(play), _content(std::move(content)) {
    // Whatever is loaded through this is recorded in _own, so it makes room for a banner and is
    // destroyed with this object. A layout that fails to load gives null and is not recorded.
    auto load = [&](const char* file) {
        engine::ui::Element* element = LoadMenuLayout(canvas, file);
        if (element) {
            element->SetActive(false);
            _own.push_back(element);
        }
        return element;
    };
    _startingRewardedVideoWindow = std::make_unique<StartingRewardedVideoWindow>(
        load("starting_rewarded_video_window.json"), backPressed);
    _finishingRewardedVideoWindow = std::make_unique<FinishingRewardedVideoWindow>(
        load("finishing_rewarded_video_window.json"),
        [] { NetworkServiceLocator::I().JavaAdapterClient().SendRequestForCoinsData(); });
    _bannerBackground = load("banner_background.json");
    // The button belongs to the play window's layout, so it is not put in _own and is not
    // destroyed here.
    _button = playRoot ? playRoot->Find("FreeCoinsButton") : nullptr;
    _connections.push_back(_play.RewardedVideoButtonClicked.Subscribe([this] {
        _play.Hide();
        _startingRewardedVideoWindow->Show();
    }));
    // Hiding the reward window this way is also what makes it ask for the balance and report the
    // reward.
    for (BaseWindow* window : {static_cast<BaseWindow*>(_startingRewardedVideoWindow.get()),
                               static_cast<BaseWindow*>(_finishingRewardedVideoWindow.get())}) {
        _connections.push_back(window->BackClicked.Subscribe([this](BaseWindow& w) {
            w.Hide();
            _play.Show();
        }));
    }
    AdvertisingController& ads = AdvertisingController::Instance();
    // The offer's watch button has already asked for its window to close, which brought the play
    // window back, so it is the play window that gives way to the reward.
    _connections.push_back(ads.OnRewardVideoWatch.Subscribe([this] {
        _play.Hide();
        _finishingRewardedVideoWindow->Show();
    }));
    // A video that loads, starts or closes may change whether one is ready, so the button is
    // checked after each.
    for (engine::Event<>* change :
         {&ads.OnRewardVideoLoad, &ads.OnRewardVideoShown, &ads.OnRewardVideoClosed})
        _connections.push_back(change->Subscribe([this] { RefreshButton(); }));
    _connections.push_back(_play.OnOpen.Subscribe([this] { RefreshButton(); }));
    _connections.push_back(ads.OnBannerAppearingChanged.Subscribe([this] { FitBanner(); }));
    RefreshButton();
    FitBanner();
}

// The order matters: first the events are cut off, then the windows go, and last the elements that
// the windows hold pointers into.
MenuAdverts::~MenuAdverts() {
    _connections.clear();
    _startingRewardedVideoWindow.reset();
    _finishingRewardedVideoWindow.reset();
    for (engine::ui::Element* element : _own) element->Destroy();
}

void MenuAdverts::RefreshButton() {
    if (!_button) return;
    const AdvertisingController& ads = AdvertisingController::Instance();
    const bool shown = NetworkServiceLocator::I().JavaAdapterClient().IsConnected() &&
                       ads.IsRewardedVideoReady() && ads.IsRewardedVideoEnabled();
    if (_button->ActiveSelf() != shown) _button->SetActive(shown);
}

void MenuAdverts::FitBanner() {
    // The same result however often it is asked: one banner may be announced several times.
    const AdvertisingController& ads = AdvertisingController::Instance();
    const float s = ads.IsBannerShown() ? ads.BannerSize() : 0.0f;
    // The list is asked for at each fitting, so windows the menu made since the last one are
    // included. It must hold no null, as every element is read below.
    std::vector<engine::ui::Element*> content = _content ? _content() : std::vector<engine::ui::Element*>{};
    content.insert(content.end(), _own.begin(), _own.end());
    for (engine::ui::Element* element : content) {
        // Only windows over the whole screen make room; anything placed by its own anchors stays.
        if (element == _bannerBackground || element->AnchorMin() != glm::vec2(0, 0) ||
            element->AnchorMax() != glm::vec2(1, 1))
            continue;
        // On an element stretched over its parent the size delta is relative to the parent: a
        // banner of 60 gives -60 in height and -30 in position, which frees the top 60 and keeps
        // the bottom edge in place.
        element->SetSizeDelta({0, -s});
        element->SetAnchoredPosition({0, -s / 2});
    }
    if (_bannerBackground) {
        // The strip keeps the width of its layout and takes only its height from the banner.
        _bannerBackground->SetSizeDelta({_bannerBackground->SizeDelta().x, s});
        _bannerBackground->SetActive(s > 0);
    }
}

}  // namespace vm
