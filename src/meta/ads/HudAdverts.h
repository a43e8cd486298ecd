#pragma once

#include "engine/base/Event.h"

#include <memory>
#include <vector>

namespace engine::ui {
class Element;
}

namespace vm {

class FinishingRewardedVideoWindow;
class PlayerHUD;
class StartingRewardedVideoWindow;

/// The adverts of the in-world interface: the rewarded-video button with its offer and reward
/// windows (single-player games only), and the room the HUD leaves for a banner. The button stands
/// while no window is open, the toolbars show, the service is connected and a rewarded video is
/// loaded and switched on. The button, a watched video and the windows' back requests do their work
/// through the main-thread queue, as the networks may report from threads of their own. Owned by
/// the HUD; main thread.
class HudAdverts {
  public:
    HudAdverts(PlayerHUD& hud, engine::ui::Element& root, engine::Event<>* backPressed, bool multiplayer);
    ~HudAdverts();

    /// Shows or hides the rewarded-video button; nothing while the blueprint controls are open.
    void ActivateRewardedVideoButton();
    /// Fits the HUD under the banner, when one is shown.
    void CheckBanner();
    StartingRewardedVideoWindow* Starting() const { return _startingRewardedVideoWindow.get(); }
    FinishingRewardedVideoWindow* Finishing() const { return _finishingRewardedVideoWindow.get(); }
    engine::ui::Element* Button() const { return _rewardedVideoButton; }

  private:
    /// Runs the work through the main-thread queue, while this part of the HUD lives.
    void Queue(std::function<void()> work);

    PlayerHUD& _hud;
    engine::ui::Element& _root;
    engine::ui::Element* _bannerBackground = nullptr;  // the strip a banner stands on, above the HUD's area
    engine::ui::Element* _rewardedVideoButton = nullptr;
    std::unique_ptr<StartingRewardedVideoWindow> _startingRewardedVideoWindow;
    std::unique_ptr<FinishingRewardedVideoWindow> _finishingRewardedVideoWindow;
    bool _multiplayer;
    std::shared_ptr<HudAdverts*> _alive;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
