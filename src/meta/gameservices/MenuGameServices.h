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

/// The menu's side of the game services and the rate-us prompt: the play window's sign-in, sign-out,
/// achievements and leaderboards buttons, the services' screens they open over the play window, and
/// the prompt that asks for a rating. Back from either leads to the play window. Owned by the main
/// menu; main thread.
class MenuGameServices {
  public:
    /// `track` hands a window to the menu's record of the open and the last closed window.
    MenuGameServices(engine::ui::Canvas& canvas, BaseWindow& play, engine::ui::Element* playRoot,
                     engine::SettingsStore* settings, const std::filesystem::path& texturesFolder,
                     const std::function<void(BaseWindow&)>& track);
    ~MenuGameServices();

    GameServicesWindow& Screens() const { return *_screens; }
    RateUsController& RateUs() const { return *_rateUs; }

  private:
    /// The sign-in button while signed out, the other three while signed in.
    void ShowButtons(bool signedIn);
    void OpenScreen(bool leaderboards);

    BaseWindow& _play;
    engine::ui::Element* _playRoot;
    std::filesystem::path _texturesFolder;
    std::unique_ptr<SpriteManager> _icons;  // made at the first screen: the menu has no item pictures
    std::unique_ptr<GameServicesWindow> _screens;
    std::unique_ptr<RateUsController> _rateUs;
    std::vector<engine::ui::Element*> _roots;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
