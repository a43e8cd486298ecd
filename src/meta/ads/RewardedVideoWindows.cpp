/*
 * Implements the two windows around a rewarded video: the offer before it and the reward after it.
 * Neither closes itself from its buttons; they raise the back request and the host hides the
 * window. The offer then reports the choice and, for watching, asks the advertising controller for
 * the video. The reward window does its closing work in Hide, whatever led to it.
 */
#include "meta/ads/RewardedVideoWindows.h"

#include "engine/ui/Element.h"
#include "meta/ads/AdvertisingController.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "services/GameAnalyticsController.h"
#include "ui/menu/MenuParts.h"

#include <string>

namespace vm {

StartingRewardedVideoWindow::StartingRewardedVideoWindow(engine::ui::Element* root,
                                                         engine::Event<>* backPressed)
    : BaseWindow(root) {
    // Without a layout the parts stay null and neither the buttons nor the back key are wired.
    if (!root) return;
    _watchButtonCenter = root->Find("Frame/WatchButtonCenter");
    _watchButtonBottom = root->Find("Frame/WatchButtonBottom");
    _closeButton = root->Find("Frame/CloseButton");
    _rewardCost = FindPart<engine::ui::Text>(root, "Frame/Reward/RewardCost");
    Wire(_watchButtonCenter, [this] { OnWatchButtonClicked(); });
    Wire(_watchButtonBottom, [this] { OnWatchButtonClicked(); });
    Wire(_closeButton, [this] { OnBackButtonClicked(); });
    if (backPressed) {
        // The subscription lasts as long as the window, so a key press counts only if the window
        // is still open when this runs.
        _backKey = backPressed->Subscribe([this] {
            if (IsOpen()) GameAnalyticsController::Instance().SendRewardedVideoBackButtonClicked();
        });
    }
}

void StartingRewardedVideoWindow::Show() {
    // The reward is written once: a later change of it shows in a window made anew.
    if (!_rewardWritten) {
        if (_rewardCost) _rewardCost->SetText(std::to_string(AdvertisingController::Instance().RewardCost()));
        _rewardWritten = true;
    }
    BaseWindow::Show();
}

// The request to close goes out before the video is asked for, so the host hears of it first. The
// choice is reported as watching, not as going back.
void StartingRewardedVideoWindow::OnWatchButtonClicked() {
    RaiseSystemBackButtonClicked();
    GameAnalyticsController::Instance().SendRewardedVideoWatchButtonClicked();
    AdvertisingController::Instance().ShowRewardVideo();
}

void StartingRewardedVideoWindow::OnBackButtonClicked() {
    RaiseSystemBackButtonClicked();
    GameAnalyticsController::Instance().SendRewardedVideoBackButtonClicked();
}

FinishingRewardedVideoWindow::FinishingRewardedVideoWindow(engine::ui::Element* root,
                                                           std::function<void()> requestBalance)
    : BaseWindow(root), _requestBalance(std::move(requestBalance)) {
    if (!root) return;
    _collectButton = root->Find("Frame/CollectButton");
    // Collecting only asks for the close; the report is left to Hide, so it is sent once for each
    // closing.
    Wire(_collectButton, [this] { RaiseSystemBackButtonClicked(); });
}

// Written at each opening, unlike the offer's amount, so it follows the current cost: 50 shows as
// "+50".
void FinishingRewardedVideoWindow::Show() {
    SetLabel(Root(), "Frame/Reward/Amount",
             "+" + std::to_string(AdvertisingController::Instance().RewardCost()));
    BaseWindow::Show();
}

void FinishingRewardedVideoWindow::Hide() {
    // A window that was not open has no reward to collect: hiding it at its host's start counts for
    // nothing.
    const bool wasOpen = IsOpen();
    // The open state has to be read before this call, which ends it.
    BaseWindow::Hide();
    if (!wasOpen) return;
    // Only the balance request depends on the connection; the collected reward is reported offline
    // too.
    if (_requestBalance && NetworkServiceLocator::I().JavaAdapterClient().IsConnected()) _requestBalance();
    GameAnalyticsController::Instance().SendRewardedVideoRewardCollected();
}

}  // namespace vm
