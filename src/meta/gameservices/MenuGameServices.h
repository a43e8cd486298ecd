#pragma once

#include "engine/base/Event.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class SettingsStore;
}
namespace engine::ui {
class Canvas;
class Element;
}  // namespace engine::ui

namespace vm {

class BaseWindow;
class GameServicesWindow;
class RateUsController;
class SpriteManager;

/// The menu's side of the game services and the rate-us prompt: the services' screens that the play
/// window's achievements and leaderboards buttons open over it, and the prompt that asks for a rating. Back
/// from either leads to the play window. Owned by the main menu; main thread.
class MenuGameServices {
  public:
    /// `track` hands a window to the menu's record of the open and the last closed window.
    MenuGameServices(engine::ui::Canvas& canvas, BaseWindow& play, engine::SettingsStore* settings,
                     const std::filesystem::path& texturesFolder,
                     const std::function<void(BaseWindow&)>& track);
    ~MenuGameServices();

    GameServicesWindow& Screens() const { return *_screens; }
    RateUsController& RateUs() const { return *_rateUsController; }

  private:
    void OpenScreen(bool leaderboards);

    BaseWindow& _play;
    std::filesystem::path _texturesFolder;
    std::unique_ptr<SpriteManager> _icons;  // made at the first screen: the menu has no item pictures
    std::unique_ptr<GameServicesWindow> _screens;
    std::unique_ptr<RateUsController> _rateUsController;
    std::vector<engine::ui::Element*> _roots;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
