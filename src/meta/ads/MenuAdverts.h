#pragma once

#include "engine/base/Event.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class Canvas;
class Element;
}  // namespace engine::ui

namespace vm {

class BaseWindow;
class PlayWindow;
class FinishingRewardedVideoWindow;
class StartingRewardedVideoWindow;

/// The menu's adverts: the play window's rewarded-video button with its offer and reward windows,
/// and the room the menu's windows leave for a banner. The button stands while the service is
/// connected and a rewarded video is loaded and switched on; it leads from the play window to the
/// offer, a watched video leads to the reward, and either window's back request leads back to the
/// play window. Owned by the main menu; main thread.
class MenuAdverts {
  public:
    /// `play` is the play window and its element; `content` gives the menu's windows that make room
    /// for a banner.
    MenuAdverts(engine::ui::Canvas& canvas, PlayWindow& play, engine::ui::Element* playRoot,
                std::function<std::vector<engine::ui::Element*>()> content, engine::Event<>* backPressed);
    ~MenuAdverts();

    StartingRewardedVideoWindow& Starting() const { return *_startingRewardedVideoWindow; }
    FinishingRewardedVideoWindow& Finishing() const { return *_finishingRewardedVideoWindow; }
    /// Shows the button exactly when a video can be offered.
    void RefreshButton();
    /// Lays the menu out around the banner, or over the whole screen without one.
    void FitBanner();

  private:
    PlayWindow& _play;
    engine::ui::Element* _button = nullptr;
    engine::ui::Element* _bannerBackground = nullptr;
    std::function<std::vector<engine::ui::Element*>()> _content;
    std::vector<engine::ui::Element*> _own;
    std::unique_ptr<StartingRewardedVideoWindow> _startingRewardedVideoWindow;
    std::unique_ptr<FinishingRewardedVideoWindow> _finishingRewardedVideoWindow;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
