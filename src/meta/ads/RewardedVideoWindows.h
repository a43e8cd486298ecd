#pragma once

#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"

#include <functional>

namespace engine::ui {
class Text;
}

namespace vm {

/// Offers a rewarded video and names the coins it earns. Either watch button, or the close button,
/// asks the host to close the window (BackClicked); watching then starts the video when one is
/// loaded. The device's back key while the window is open counts as declining; closing the window
/// on it is the host's. The reward is written when the window first opens. Main thread.
class StartingRewardedVideoWindow final : public BaseWindow {
  public:
    /// `backPressed`: the device's back key, or none.
    StartingRewardedVideoWindow(engine::ui::Element* root, engine::Event<>* backPressed);

    void Show() override;
    void OnWatchButtonClicked();
    void OnBackButtonClicked();

  private:
    engine::ui::Element* _watchButtonCenter = nullptr;  // the two watch buttons do the same
    engine::ui::Element* _watchButtonBottom = nullptr;
    engine::ui::Element* _closeButton = nullptr;
    engine::ui::Text* _rewardCost = nullptr;
    bool _rewardWritten = false;
    engine::Connection _backKey;
};

/// Confirms the reward of a watched video; collecting asks the host to close it. Each time it closes
/// after being open the balance is asked for again (while connected), so the coins come in as the
/// service has credited them, and the collected reward is reported. Main thread.
class FinishingRewardedVideoWindow final : public BaseWindow {
  public:
    /// `requestBalance` asks the online service for the coin balance; it is called only while the
    /// service is connected.
    FinishingRewardedVideoWindow(engine::ui::Element* root, std::function<void()> requestBalance);

    void Show() override;
    void Hide() override;

  private:
    engine::ui::Element* _collectButton = nullptr;
    std::function<void()> _requestBalance;
};

}  // namespace vm
