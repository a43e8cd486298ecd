#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace engine::ui {
class Canvas;
class Element;
}  // namespace engine::ui

namespace vm {

class AddFriendWindow;
class AdditionalSettingsWindow;
class AddWorldWindow;
class BaseWindow;
class CoinsMenu;
class ComicsController;
class CreateWindow;
class DeleteWorldWindow;
class EditMultiplayerWorldWindow;
class EditSingleplayerWorldWindow;
class FriendInfoWindow;
class FriendsWindow;
class GameSettings;
class GameSettingsWindow;
class IServiceLocator;
class LanguageWindow;
class ManageAccessWindow;
class AddPlayerWindow;
class MenuAdverts;
class MenuGameServices;
class MenuPromotions;
class NewsController;
class NickNameWindow;
class NotificationManager;
class PlayWindow;
class QuitWindow;
class RestoreWorldsWindow;
class WorldOptionsWindow;
class WorldWindow;

/// The menu scene's root: it holds every menu window, moves the player from one to the next and
/// answers each window's back button and the device's back key from a fixed table. There is no
/// stack of windows: only the last window opened and the last one closed are remembered. The windows
/// and their elements go with the scene. Main thread only.
class MainMenu final : public engine::Component {
  public:
    explicit MainMenu(engine::ui::Canvas& canvas);
    ~MainMenu() override;

    /// The play window's element while the menu stands; null before creation and after the scene goes.
    engine::ui::Element* Window() const { return _playRoot; }
    BaseWindow* ActiveWindow() const { return _activeWindow; }
    NotificationManager* Notifications() const { return _notificationManager.get(); }
    MenuGameServices* GameServices() const { return _gameServices.get(); }
    /// The friends window, which no button of the menu opens.
    FriendsWindow* Friends() const { return _friendsWindow.get(); }
    /// Hides the active window and opens the coin panel; nothing while the panel is open.
    void ShowBuyCoinsPanel();
    CoinsMenu* Coins() const { return _coinsMenu.get(); }
    /// Whether the intro comics were last watched to the end, or skipped; each write is saved at once.
    bool IsComicsWatched() const;
    void SetComicsWatched(bool value);
    bool IsComicsSkiped() const;
    void SetComicsSkiped(bool value);

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    // The steps of `OnCreate`, in the order it calls them: the windows are made before the handlers
    // that lead between them, and the side menus after both.
    void LogDevice();
    void MakeBackdrop();
    void MakeWindows(IServiceLocator* services, GameSettings* settings);
    void ConnectDialogs(IServiceLocator* services);
    void ConnectNavigation();
    void MakeSideMenus(IServiceLocator* services);
    void MakeCoinsMenu(IServiceLocator* services, GameSettings* settings);
    /// The menu's windows, each once, in a fixed order; those not made are left out.
    std::vector<BaseWindow*> Windows() const;

    engine::ui::Element* Load(const char* file);
    void Track(BaseWindow& window, bool backRow);
    /// Shows or hides the notifications button as the menu's steps ask. A window that lays its own
    /// controls in the button's corner keeps it hidden while it is the one open.
    void ShowNotificationButton(bool shown);
    void ApplyNotificationButton();
    void OnBack(BaseWindow& window);
    void OnBackKey();
    void FitBackground();
    /// The intro comics, from the settings window; remembered as watched or skipped.
    void PlayComics();

    static constexpr const char* COMICS_WATCHED = "ComicsWatched";
    static constexpr const char* COMICS_SKIPED = "ComicsSkiped";
    bool StoredFlag(const char* key) const;
    void StoreFlag(const char* key, bool value);

    engine::ui::Canvas& _canvas;
    std::vector<engine::ui::Element*> _roots;  // every element this menu laid on the canvas
    engine::ui::Element* _background = nullptr;
    glm::vec2 _backgroundSize{0};
    engine::ui::Element* _playRoot = nullptr;
    /// Over the whole menu while the comics play, so that no touch reaches the windows behind them.
    engine::ui::Element* _blockerPanel = nullptr;
    engine::ui::Element* _friendsButton = nullptr;
    std::unique_ptr<PlayWindow> _playWindow;
    std::unique_ptr<WorldOptionsWindow> _worldOptionsWindow;
    std::unique_ptr<AddWorldWindow> _addWorldWindow;
    std::unique_ptr<DeleteWorldWindow> _deleteWorldWindow;
    std::unique_ptr<EditSingleplayerWorldWindow> _editSingleplayerWorldWindow;
    std::unique_ptr<EditMultiplayerWorldWindow> _editMultiplayerWorldWindow;
    std::unique_ptr<AddPlayerWindow> _addPlayerWindow;
    std::unique_ptr<ManageAccessWindow> _manageAccessWindow;
    std::unique_ptr<WorldWindow> _worldWindow;
    std::unique_ptr<CreateWindow> _createWindow;
    /// The extra-settings panel inside the create window carries its own settings object.
    std::unique_ptr<AdditionalSettingsWindow> _additionalSettingsWindow;
    std::unique_ptr<GameSettingsWindow> _gameSettingsWindow;
    std::unique_ptr<LanguageWindow> _languageWindow;
    std::unique_ptr<NickNameWindow> _nickNameWindow;
    std::unique_ptr<FriendsWindow> _friendsWindow;
    std::unique_ptr<AddFriendWindow> _addFriendWindow;
    std::unique_ptr<FriendInfoWindow> _friendInfoWindow;
    std::unique_ptr<NotificationManager> _notificationManager;
    /// News is asked for at each sign-in while the menu stands.
    std::vector<std::unique_ptr<NewsController>> _news;
    std::unique_ptr<QuitWindow> _quitWindow;
    std::unique_ptr<RestoreWorldsWindow> _restoreWorldsWindow;
    std::unique_ptr<CoinsMenu> _coinsMenu;
    std::unique_ptr<MenuAdverts> _adverts;
    std::unique_ptr<MenuPromotions> _promotions;
    std::unique_ptr<MenuGameServices> _gameServices;
    BaseWindow* _activeWindow = nullptr;
    BaseWindow* _previousActiveWindow = nullptr;
    bool _notificationButtonWanted = true;
    bool _dialogMessageIsOpened = false;  // follows the dialog's state
    std::vector<engine::Connection> _connections;
    ComicsController* _comicsController =
        nullptr;  // the showing in progress; its element belongs to the canvas
    std::vector<engine::Connection> _comicsDone;
};

}  // namespace vm
