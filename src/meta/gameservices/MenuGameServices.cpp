/*
 * Builds the game-services window and the rate-us prompt from their layouts and switches between
 * them and the play window. A ScreenRequested event from the local services leads to OpenScreen,
 * which hides the play window and fills the screen asked for. BackClicked of either window
 * reverses that step.
 */
#include "meta/gameservices/MenuGameServices.h"

#include "core/sprites/SpriteManager.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "meta/gameservices/AchievementsController.h"
#include "meta/gameservices/GameServicesWindow.h"
#include "meta/gameservices/GooglePlayController.h"
#include "meta/gameservices/LeaderboardController.h"
#include "meta/gameservices/LocalGameServices.h"
#include "meta/rateus/RateUsController.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"

namespace vm {

MenuGameServices::MenuGameServices(engine::ui::Canvas& canvas, BaseWindow& play,
                                   engine::SettingsStore* settings,
                                   const std::filesystem::path& texturesFolder,
                                   const std::function<void(BaseWindow&)>& track)
    : _play(play), _texturesFolder(texturesFolder) {
    engine::ui::Element* screens = LoadMenuLayout(canvas, "game_services_window.json");
    engine::ui::Element* rateUs = LoadMenuLayout(canvas, "rate_us_window.json");
    // A layout that did not load is left out of the roots, so the destructor has no null to
    // destroy.
    for (engine::ui::Element* root : {screens, rateUs})
        if (root) {
            root->SetActive(false);
            _roots.push_back(root);
        }
    _screens = std::make_unique<GameServicesWindow>(screens, nullptr);
    _rateUsController = std::make_unique<RateUsController>(rateUs, settings);
    for (BaseWindow* window :
         {static_cast<BaseWindow*>(_screens.get()), static_cast<BaseWindow*>(_rateUsController.get())}) {
        if (track) track(*window);
        _connections.push_back(window->BackClicked.Subscribe([this](BaseWindow& w) {
            w.Hide();
            _play.Show();
        }));
    }
    // The prompt stands alone over the menu.
    _connections.push_back(_rateUsController->OnOpen.Subscribe([this] { _play.Hide(); }));

    // The board named in the request is not used: the leaderboards screen opens the same way with
    // or without one.
    _connections.push_back(GooglePlayController::LocalServices().ScreenRequested.Subscribe(
        [this](LocalGameServices::Screen screen, const std::optional<std::string>&) {
            OpenScreen(screen == LocalGameServices::Screen::Leaderboards);
        }));
}

MenuGameServices::~MenuGameServices() {
    // The handlers capture this object, so they are dropped before anything they reach is taken
    // down. The window objects are members and outlast the destruction of their roots in this
    // body.
    _connections.clear();
    for (engine::ui::Element* root : _roots) root->Destroy();
}

void MenuGameServices::OpenScreen(bool leaderboards) {
    // The pictures are made once and reused at later openings. With no textures folder or with
    // rendering off there are none, and the screen opens without them. The window gets a plain
    // pointer; _icons is declared before _screens, so it is destroyed after the window that uses
    // it.
    if (!_icons && !_texturesFolder.empty() && !NetworkServiceLocator::I().IsRenderOff()) {
        _icons = std::make_unique<SpriteManager>(_texturesFolder);
        _screens->SetIcons(_icons.get());
    }
    GooglePlayController& services = GooglePlayController::Instance();
    _play.Hide();
    if (leaderboards)
        _screens->ShowLeaderboards(services.LeaderboardController(), GooglePlayController::LocalServices());
    else
        _screens->ShowAchievements(services.AchievementsController(), GooglePlayController::LocalServices());
}

}  // namespace vm
