/*
 * Builds the menu and moves the player between its windows. Creation lays out the backdrop, makes
 * the windows from layout files, wires their events and opens the play window; after that,
 * handlers swap one window for another. Track records openings and closings in _activeWindow and
 * _previousActiveWindow, which the back key, the delete window's return path and the notification
 * button depend on. Teardown drops the connections first, then the windows, then the layout
 * elements gathered in _roots.
 */
#include "ui/menu/MainMenu.h"

#include "core/services/ServiceLocator.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/System.h"
#include "engine/render/Texture.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "meta/ads/AdvertisingController.h"
#include "meta/ads/MenuAdverts.h"
#include "meta/ads/RewardedVideoWindows.h"
#include "meta/coins/CoinsMenu.h"
#include "meta/gameservices/MenuGameServices.h"
#include "meta/promo/MenuPromotions.h"
#include "meta/promo/PromoWindows.h"
#include "meta/rateus/RateUsController.h"
#include "meta/skins/SkinsWindow.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/friends/FriendsWindow.h"
#include "ui/menu/ComicsController.h"
#include "ui/menu/LanguageWindow.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuNotice.h"
#include "ui/menu/MenuParts.h"
#include "ui/menu/NewsController.h"
#include "ui/menu/NickNameWindow.h"
#include "ui/menu/NotificationManager.h"
#include "ui/menu/PlayWindow.h"
#include "ui/menu/QuitWindow.h"
#include "ui/settings/GameSettingsWindow.h"
#include "ui/worlds/AddWorldWindow.h"
#include "ui/worlds/AdditionalSettingsWindow.h"
#include "ui/worlds/CreateWindow.h"
#include "ui/worlds/DeleteWorldWindow.h"
#include "ui/worlds/EditWorldWindow.h"
#include "ui/worlds/ManageAccessWindow.h"
#include "ui/worlds/MultiplayerWorldWindow.h"
#include "ui/worlds/RestoreWorldsWindow.h"
#include "ui/worlds/WorldOptionsWindow.h"
#include "ui/worlds/WorldWindow.h"

namespace vm {

namespace {
// Width over height, 1.6: the shape FitBackground crops against.
constexpr float kBackgroundAspect = 1280.0f / 800.0f;

// The path is taken relative to the resource root; without an engine there is no root to read from
// and the result is null.
std::shared_ptr<engine::Texture> LoadPicture(engine::Stage& stage, const char* path) {
    engine::Engine* owner = stage.GetEngine();
    if (!owner) return nullptr;
    return engine::Texture::Load((owner->GetResources().Root() / path).string());
}
}  // namespace

MainMenu::MainMenu(engine::ui::Canvas& canvas) : _canvas(canvas) {}
MainMenu::~MainMenu() = default;

// Goes through here rather than straight to LoadMenuLayout so that the root lands in _roots, the
// list OnDestroy destroys and the adverts are given as menu content. A missing layout gives null
// and is not listed.
engine::ui::Element* MainMenu::Load(const char* file) {
    engine::ui::Element* root = LoadMenuLayout(_canvas, file);
    if (root) _roots.push_back(root);
    return root;
}

// The order of the steps carries weight: windows must exist before they are connected or tracked,
// and the coins menu is made late because its host points at the play and options windows. The
// play window is shown only after the others have been hidden.
void MainMenu::OnCreate() {
    LogDevice();
    IServiceLocator* services = ServiceLocator::Instance();
    GameSettings* settings = services ? services->GameSettings() : nullptr;
    MakeBackdrop();
    MakeWindows(services, settings);
    // The menu keeps no road of its own to the friends windows: a friends button a layout carries
    // stays hidden.
    _friendsButton = _playRoot ? _playRoot->Find("FriendsButton") : nullptr;
    if (_friendsButton) _friendsButton->SetActive(false);
    ConnectDialogs(services);
    ConnectNavigation();
    // Tracking with the back row on sends each of these windows' BackClicked to OnBack.
    for (BaseWindow* window : Windows()) Track(*window, true);
    MakeSideMenus(services);
    // The play window is the bottom of the menu, so it has no back row; OnBackKey offers the quit
    // window from there instead.
    Track(*_playWindow, false);
    for (BaseWindow* window : Windows()) window->Hide();
    MakeCoinsMenu(services, settings);
    _playWindow->Show();
    // From the fifth start on, the prompt to rate the game stands over the play window.
    _gameServices->RateUs().Show();
    // Worlds an older installation left behind are offered once over the play window.
    _restoreWorldsWindow->Show();

    // Without an engine there is no input to listen to, and the rest of the menu is still set up.
    if (engine::Engine* owner = GetStage().GetEngine())
        _connections.push_back(owner->GetInput().BackPressed.Subscribe([this] { OnBackKey(); }));
    // Back from a world, or in from the start: a screen still standing goes once the menu stands,
    // unless a stalled world is to be asked for again.
    LoadingScreenController::On(_canvas).OnMenuLoaded();
    // A message shown on the way out of a world (saves that failed on leaving) stands over the menu.
    if (auto* dialog = services ? services->DialogMessageHandler() : nullptr) dialog->BringToFront();
}

void MainMenu::LogDevice() {
    const engine::DeviceInfo device = engine::GetDeviceInfo();
    engine::LogInfo("Model {}", device.Model);
    engine::LogInfo("Name {}", device.Name);
    engine::LogInfo("Type {}", device.Type);
    engine::LogInfo("Frequency {}", device.Frequency);
    engine::LogInfo("Proc {}", device.Processor);
}

void MainMenu::MakeBackdrop() {
    _background = &_canvas.Root().CreateChild("MenuBackground");
    _background->Fill();
    // First among the siblings puts the picture behind the rest of the canvas.
    _background->SetAsFirstSibling();
    _roots.push_back(_background);
    auto& picture =
        _background->AddComponent<engine::ui::RawImage>(LoadPicture(GetStage(), "ui/background.png"));
    // The picture fills the screen but must not take taps itself.
    picture.SetRaycastTarget(false);

    // A full-screen sheet of zero alpha, kept inactive until PlayComics raises it.
    _blockerPanel = &_canvas.Root().CreateChild("BlockerPanel");
    _blockerPanel->Fill();
    _roots.push_back(_blockerPanel);
    _blockerPanel->AddComponent<engine::ui::Image>().SetColor({0, 0, 0, 0});
    _blockerPanel->SetActive(false);
}

// Made in order of dependence, since windows take plain pointers to those made earlier: the delete
// window before both editors, the add-player window before access management, that before the
// multiplayer editor, and both editors before the world list. Moving one ahead of what it needs
// would hand it a null pointer.
void MainMenu::MakeWindows(IServiceLocator* services, GameSettings* settings) {
    _playRoot = Load("play_window.json");
    if (auto* logo = FindPart<engine::ui::RawImage>(_playRoot, "Logo"))
        logo->SetTexture(LoadPicture(GetStage(), "ui/logo.png"));
    _playWindow = std::make_unique<PlayWindow>(_playRoot);
    _worldOptionsWindow = std::make_unique<WorldOptionsWindow>(Load("world_options_window.json"), settings);
    _deleteWorldWindow = std::make_unique<DeleteWorldWindow>(Load("delete_world_window.json"));
    _editSingleplayerWorldWindow = std::make_unique<EditSingleplayerWorldWindow>(
        Load("edit_world_window.json"), _deleteWorldWindow.get());
    _addPlayerWindow = std::make_unique<AddPlayerWindow>(Load("add_player_window.json"),
                                                         NetworkServiceLocator::I().JavaAdapterClient());
    _manageAccessWindow = std::make_unique<ManageAccessWindow>(Load("manage_access_window.json"),
                                                               NetworkServiceLocator::I().JavaAdapterClient(),
                                                               _addPlayerWindow.get());
    _editMultiplayerWorldWindow = std::make_unique<EditMultiplayerWorldWindow>(
        Load("online_edit_world_window.json"), _deleteWorldWindow.get(), _manageAccessWindow.get());
    _worldWindow = std::make_unique<WorldWindow>(
        Load("world_window.json"), _editSingleplayerWorldWindow.get(), _editMultiplayerWorldWindow.get());
    _addWorldWindow = std::make_unique<AddWorldWindow>(Load("add_world_window.json"),
                                                       NetworkServiceLocator::I().JavaAdapterClient(),
                                                       NetworkServiceLocator::I().JavaClient());
    _createWindow =
        std::make_unique<CreateWindow>(Load("create_window.json"), NetworkServiceLocator::I().JavaClient());
    // This panel lies inside the create window's own layout, so it is looked up there instead of
    // being loaded as a root.
    if (engine::ui::Element* panel =
            _createWindow->Root() ? _createWindow->Root()->Find("Frame/AdditionalSettingsWindow") : nullptr)
        _additionalSettingsWindow = std::make_unique<AdditionalSettingsWindow>(panel);
    // Without game settings this window is not made, so code that uses it tests the pointer first.
    if (settings)
        _gameSettingsWindow = std::make_unique<GameSettingsWindow>(Load("settings_window.json"), *settings);
    _languageWindow = std::make_unique<LanguageWindow>(Load("language_window.json"));
    _nickNameWindow = std::make_unique<NickNameWindow>(Load("nick_name_window.json"),
                                                       NetworkServiceLocator::I().JavaAdapterClient(),
                                                       NetworkServiceLocator::I().JavaPlayerData());
    // Needs the settings store. Another controller is added when the comics end, which is why
    // _news is a list.
    if (engine::Engine* owner = GetStage().GetEngine(); owner && owner->GetSettings())
        _news.push_back(std::make_unique<NewsController>(NetworkServiceLocator::I().JavaAdapterClient(),
                                                         *owner->GetSettings()));
    _friendsWindow = std::make_unique<FriendsWindow>(Load("friends_window.json"),
                                                     NetworkServiceLocator::I().JavaAdapterClient());
    _addFriendWindow = std::make_unique<AddFriendWindow>(Load("add_friend_window.json"),
                                                         NetworkServiceLocator::I().JavaAdapterClient());
    _friendInfoWindow = std::make_unique<FriendInfoWindow>(Load("friend_info_window.json"),
                                                           NetworkServiceLocator::I().JavaAdapterClient());
    _quitWindow = std::make_unique<QuitWindow>(Load("quit_window.json"), [this] { GetStage().Quit(); });
    // Over every window: the button stays in its corner while the player moves through the menu.
    _notificationManager = std::make_unique<NotificationManager>(
        Load("notifications.json"), NetworkServiceLocator::I().JavaAdapterClient());
    engine::Engine* engine = GetStage().GetEngine();
    // The last argument is the folder to look for old worlds in; it is an empty path when there is
    // no registry or the data path is not known.
    _restoreWorldsWindow = std::make_unique<RestoreWorldsWindow>(
        Load("restore_worlds_window.json"), engine ? engine->GetSettings() : nullptr,
        &LoadingScreenController::On(_canvas),
        services && !services->ApplicationDataPath().empty()
            ? services->ApplicationDataPath() / RestoreWorldsWindow::kLegacyFolder
            : std::filesystem::path{});
}

void MainMenu::ConnectDialogs(IServiceLocator* services) {
    // The game came back here for a reason the player has not been told (the host went while the
    // world was loading): the menu tells it.
    const std::string notice = TakeNoticeForTheMenu();
    if (DialogMessageHandler* dialog = services ? services->DialogMessageHandler() : nullptr) {
        // A dialog may already be open when the menu is created, and no event will tell of that,
        // so the state is read once and then followed through the event.
        _dialogMessageIsOpened = dialog->IsOpen();
        _connections.push_back(
            dialog->StateChangedEvent.Subscribe([this](bool opened) { _dialogMessageIsOpened = opened; }));
        // Shown after subscribing, so that the opening it causes can reach _dialogMessageIsOpened.
        if (!notice.empty()) dialog->ShowElement(notice);
    }
}

void MainMenu::ConnectNavigation() {
    // The notification button belongs to the play window's corner; the other windows use that corner.
    _connections.push_back(
        _playWindow->StateTriggered.Subscribe([this](BaseWindow& w) { ShowNotificationButton(w.IsOpen()); }));

    // Navigation: each handler hides the window it leaves and shows the next.
    _connections.push_back(_playWindow->SettingsClicked.Subscribe([this] {
        // With no settings window to go to, the play window stays; hiding it first would leave the
        // player with nothing on screen.
        if (!_gameSettingsWindow) return;
        _playWindow->Hide();
        _gameSettingsWindow->Show();
        ShowNotificationButton(false);
    }));
    _connections.push_back(_playWindow->LanguageButtonClicked.Subscribe([this] {
        _playWindow->Hide();
        _languageWindow->Show();
        ShowNotificationButton(false);
    }));
    // The join action is not run here: it travels on to the nickname window, which receives it on
    // opening.
    _connections.push_back(
        _playWindow->MultiplayerClicked.Subscribe([this](const std::function<void()>& join) {
            _playWindow->Hide();
            _nickNameWindow->Show(join);
        }));
    _connections.push_back(_playWindow->GameTypeSettingsClicked.Subscribe(
        [this](GameTypeFilter filter, bool multiplayer, bool friends) {
            _playWindow->Hide();
            _worldOptionsWindow->Show(filter, multiplayer, friends);
            GameAnalyticsController::Instance().SendGameModeSettingsClicked(ToString(filter), multiplayer,
                                                                            friends);
        }));
    _connections.push_back(_worldOptionsWindow->MyWorldsClicked.Subscribe(
        [this](GameTypeFilter filter, bool multiplayer, bool friends) {
            _worldOptionsWindow->Hide();
            _worldWindow->Show(filter, multiplayer, friends);
        }));
    _connections.push_back(
        _worldOptionsWindow->CreateWorldClicked.Subscribe([this](GameTypeFilter filter, bool multiplayer) {
            _worldOptionsWindow->Hide();
            _createWindow->Show(filter, multiplayer);
        }));
    // The coins menu is made after this subscription, so the pointer is read at the click and not
    // captured. The options window is not hidden here.
    _connections.push_back(_worldOptionsWindow->SkinsClicked.Subscribe([this] {
        if (_coinsMenu) _coinsMenu->ShowSkins();
    }));
    _connections.push_back(
        _worldWindow->OnNewWorldClick.Subscribe([this](GameTypeFilter filter, bool multiplayer) {
            _worldWindow->Hide();
            _createWindow->Show(filter, multiplayer);
        }));
    // The friends windows lead to one another; the menu itself has no way in to them.
    _connections.push_back(_friendsWindow->AddFriendsClicked.Subscribe([this] {
        _friendsWindow->Hide();
        _addFriendWindow->Show();
    }));
    _connections.push_back(_friendsWindow->FriendClicked.Subscribe([this](const std::string& key) {
        _friendsWindow->Hide();
        _friendInfoWindow->Show(key);
    }));
    // The notification window may hold a banner for the same matter; it is removed by the same
    // action, world and key.
    _connections.push_back(_friendsWindow->FriendButtonClicked.Subscribe(
        [this](NotificationAction action, std::int32_t worldId, const std::string& key) {
            if (NotificationWindow* notices = _notificationManager->GetNotificationWindow())
                notices->RemoveBanner(action, worldId, key);
        }));
    _connections.push_back(_worldWindow->SearchWorldsClicked.Subscribe([this] {
        _worldWindow->Hide();
        _addWorldWindow->Show();
    }));
    _connections.push_back(_worldWindow->SingleplayerWorldWindow().EditWindowOpened.Subscribe([this](bool) {
        _worldWindow->Hide();
        _editSingleplayerWorldWindow->Show();
    }));
    _connections.push_back(_worldWindow->MultiplayerWorldWindow().EditWindowOpened.Subscribe([this](bool) {
        _worldWindow->Hide();
        _editMultiplayerWorldWindow->Show();
    }));
    _connections.push_back(_editMultiplayerWorldWindow->ManageAccessesOpened.Subscribe([this] {
        _editMultiplayerWorldWindow->Hide();
        _manageAccessWindow->Show();
    }));
    _connections.push_back(_manageAccessWindow->SearchPlayersClicked.Subscribe([this] {
        _manageAccessWindow->Hide();
        _addPlayerWindow->Show();
    }));
    // Both editors share these handlers, which therefore work on _activeWindow instead of naming
    // one editor.
    for (EditWorldBaseWindow* edit : std::initializer_list<EditWorldBaseWindow*>{
             _editSingleplayerWorldWindow.get(), _editMultiplayerWorldWindow.get()}) {
        _connections.push_back(edit->DeleteButtonClicked.Subscribe([this] {
            if (!_activeWindow) return;
            _activeWindow->Hide();
            // Hide can leave an editor open, and then the delete window must not come up over it.
            // When it does close, Track has noted the editor as the previous window, which is
            // where the delete window's back leads.
            if (!_activeWindow->IsOpen()) _deleteWorldWindow->Show();
        }));
        // The deleted world's data is not needed here: the player just goes from the delete window
        // to the world list.
        _connections.push_back(edit->WorldDeleted.Subscribe([this](const GameData&, const WorldAccessList&) {
            _deleteWorldWindow->Hide();
            _worldWindow->Show();
        }));
    }
}

void MainMenu::MakeSideMenus(IServiceLocator* services) {
    // Adverts: the network is chosen from here, and the rewarded video leads from the play window.
    AdvertisingController& ads = AdvertisingController::Instance();
    ads.AttachTo(GetStage(), &_canvas);
    ads.Init();
    _adverts = std::make_unique<MenuAdverts>(
        _canvas, *_playWindow, _playRoot,
        [this] {
            // Gathered when called, not when the adverts are made, so roots loaded later, such as
            // those the coins menu asks for through its host, are included. The backdrop is left
            // out.
            std::vector<engine::ui::Element*> content;
            for (engine::ui::Element* root : _roots)
                if (root != _background) content.push_back(root);
            return content;
        },
        GetStage().GetEngine() ? &GetStage().GetEngine()->GetInput().BackPressed : nullptr);
    // Windows owned by the side menus are tracked so that the active window stays right, but with
    // the back row off, since OnBack has no branch for them.
    Track(_adverts->Starting(), false);
    Track(_adverts->Finishing(), false);
    _promotions = std::make_unique<MenuPromotions>(GetStage(), _canvas, *_playWindow, _playRoot,
                                                   &_worldWindow->OnHidden);
    Track(_promotions->Window(), false);
    // The callback lets the game services have their windows tracked as well without knowing the
    // menu's bookkeeping.
    _gameServices = std::make_unique<MenuGameServices>(
        _canvas, *_playWindow, GetStage().GetEngine() ? GetStage().GetEngine()->GetSettings() : nullptr,
        services ? services->StreamingAssetsPath() / "textures" : std::filesystem::path{},
        [this](BaseWindow& window) { Track(window, false); });
    if (_gameSettingsWindow)
        _connections.push_back(_gameSettingsWindow->WatchComicsClick.Subscribe([this] { PlayComics(); }));
}

// The host gives the coins menu what it needs from this class. The active and previous windows are
// passed as functions because they change with each move through the menu; a pointer copied here
// would soon be out of date.
void MainMenu::MakeCoinsMenu(IServiceLocator* services, GameSettings* settings) {
    CoinsMenu::Host host;
    host.mainMenu = this;
    host.activeWindow = [this] { return _activeWindow; };
    host.previousWindow = [this] { return _previousActiveWindow; };
    host.playWindow = _playWindow.get();
    host.dailyRewardClicked = &_playWindow->DailyRewardClicked;
    host.track = [this](BaseWindow& window) { Track(window, false); };
    host.setNotificationButton = [this](bool shown) { ShowNotificationButton(shown); };
    // Loading through the menu puts the coins menu's layouts in _roots, so they are destroyed
    // along with the others.
    host.load = [this](const char* file) { return Load(file); };
    host.stage = &GetStage();
    if (engine::Engine* owner = GetStage().GetEngine()) {
        host.models = owner->GetResources().Root() / "models";
        host.settings = owner->GetSettings();
    }
    host.gameSettings = settings;
    host.skinsBack = _worldOptionsWindow.get();
    _coinsMenu = std::make_unique<CoinsMenu>(
        std::move(host), services ? services->CoinsController() : nullptr,
        NetworkServiceLocator::I().JavaAdapterClient(), services ? services->RandomManager() : nullptr);
    // The options window previews the avatar with the skins window's models.
    if (CoinsMenu* coins = _coinsMenu.get(); coins && coins->Skins())
        _worldOptionsWindow->SetSkinModelSelector(coins->Skins()->Selector());
}

// The windows that OnCreate both tracks with a back row and hides at the start. The play window is
// left out because it gets neither; a window that was not made, such as settings without game
// settings, is skipped, so callers may use the pointers freely.
std::vector<BaseWindow*> MainMenu::Windows() const {
    std::vector<BaseWindow*> windows;
    for (BaseWindow* window : std::initializer_list<BaseWindow*>{
             _worldOptionsWindow.get(), _worldWindow.get(), _createWindow.get(), _gameSettingsWindow.get(),
             _editSingleplayerWorldWindow.get(), _editMultiplayerWorldWindow.get(), _manageAccessWindow.get(),
             _addPlayerWindow.get(), _quitWindow.get(), _deleteWorldWindow.get(), _languageWindow.get(),
             _restoreWorldsWindow.get(), _addWorldWindow.get(), _nickNameWindow.get(), _friendsWindow.get(),
             _addFriendWindow.get(), _friendInfoWindow.get()}) {
        if (window) windows.push_back(window);
    }
    return windows;
}

void MainMenu::ShowBuyCoinsPanel() {
    if (_coinsMenu) _coinsMenu->ShowBuyCoinsPanel();
}

// Going from play to language, the closing sets the previous window to play and the opening sets
// the active one to language. A closing does not clear _activeWindow, so it can name a window that
// is already shut; code that needs an open one must ask IsOpen too. The tracked window must
// outlive its use through these two pointers.
void MainMenu::Track(BaseWindow& window, bool backRow) {
    _connections.push_back(window.StateTriggered.Subscribe([this](BaseWindow& w) {
        if (w.IsOpen()) {
            _activeWindow = &w;
        } else {
            _previousActiveWindow = &w;
        }
        ApplyNotificationButton();
    }));
    if (backRow) _connections.push_back(window.BackClicked.Subscribe([this](BaseWindow& w) { OnBack(w); }));
}

void MainMenu::ShowNotificationButton(bool shown) {
    // The wish is stored apart from what is shown. If the button is wanted while the world list is
    // active, it stays hidden, and it comes back by itself once the options window opens, because
    // Track applies the wish again at each change.
    _notificationButtonWanted = shown;
    ApplyNotificationButton();
}

void MainMenu::ApplyNotificationButton() {
    if (!_notificationManager) return;
    // The play window and the world options leave the button's corner free; the world lists, the new
    // world's form and the other taller windows have controls of their own there.
    const bool cornerFree = _activeWindow == nullptr || _activeWindow == _playWindow.get() ||
                            _activeWindow == _worldOptionsWindow.get();
    _notificationManager->SetButtonState(_notificationButtonWanted && cornerFree);
}

// The map of where back leads from each window. A window made with a back row but given no branch
// here would ignore its back button, so a new window needs an entry in Windows and one here.
void MainMenu::OnBack(BaseWindow& window) {
    BaseWindow* w = &window;
    if (w == _worldOptionsWindow.get() || w == _quitWindow.get() || w == _languageWindow.get() ||
        w == _gameSettingsWindow.get()) {
        w->Hide();
        _playWindow->Show();
        // Undoes the explicit hiding done when these two windows were opened from the play window.
        if (w == _languageWindow.get() || w == _gameSettingsWindow.get()) ShowNotificationButton(true);
    } else if (w == _addWorldWindow.get()) {
        w->Hide();
        // Reopens the list with both game types, multiplayer on and friends off, whatever filter
        // it had before.
        _worldWindow->Show(GameTypeFilter::Both, true, false);
    } else if (w == _worldWindow.get() || w == _createWindow.get()) {
        w->Hide();
        _worldOptionsWindow->Show();
    } else if (w == _editSingleplayerWorldWindow.get() || w == _editMultiplayerWorldWindow.get()) {
        w->Hide();
        // An editor may still be open after Hide; the player then stays in it and the list is not
        // shown.
        if (w->IsOpen()) return;
        _worldWindow->Show();
    } else if (w == _manageAccessWindow.get()) {
        w->Hide();
        _editMultiplayerWorldWindow->Show();
    } else if (w == _addPlayerWindow.get()) {
        w->Hide();
        _manageAccessWindow->Show();
    } else if (w == _friendsWindow.get()) {
        w->Hide();
        _playWindow->Show();
    } else if (w == _addFriendWindow.get() || w == _friendInfoWindow.get()) {
        w->Hide();
        _friendsWindow->Show();
    } else if (w == _nickNameWindow.get()) {
        _playWindow->Show();
        w->Hide();
    } else if (w == _restoreWorldsWindow.get()) {
        w->Hide();  // as later: the offer comes again next time
    } else if (w == _deleteWorldWindow.get()) {
        // Read before the delete window is hidden: its closing makes it the previous window, and
        // the way back to the editor would be lost. Coming from the multiplayer editor, that
        // editor is the previous window and is shown again. If nothing else was recorded, the
        // singleplayer editor is used.
        if (_previousActiveWindow && _previousActiveWindow != w) {
            _previousActiveWindow->Show();
        } else {
            _editSingleplayerWorldWindow->Show();
        }
        w->Hide();
    }
}

// One press is answered by one layer, topmost first: comics, dialog, notification window, then the
// open window, each returning so that nothing beneath reacts too. Only when none of them applies
// does the press lead to the quit window.
void MainMenu::OnBackKey() {
    if (_comicsController) {
        // The comics cover the whole menu: the back key skips them, and the window behind stays.
        _comicsController->Skip();
        return;
    }
    IServiceLocator* services = ServiceLocator::Instance();
    if (auto* dialog = services ? services->DialogMessageHandler() : nullptr;
        dialog && _dialogMessageIsOpened) {
        dialog->Back();
        return;
    }
    if (NotificationWindow* notices =
            _notificationManager ? _notificationManager->GetNotificationWindow() : nullptr;
        notices && notices->IsOpen()) {
        notices->Hide();
        return;
    }
    // The window gets the press itself instead of being hidden here. The IsOpen test matters
    // because _activeWindow can still name a closed window, and a press must then fall through to
    // the quit window.
    if (_activeWindow && _activeWindow->IsOpen() && _activeWindow != _playWindow.get()) {
        _activeWindow->RaiseSystemBackButtonClicked();
        return;
    }
    _playWindow->Hide();
    _quitWindow->Show();
}

void MainMenu::PlayComics() {
    engine::Engine* owner = GetStage().GetEngine();
    // A showing already in progress is left alone; a second one would replace the pointer the back
    // key uses to skip.
    if (!owner || _comicsController) return;
    GameAnalyticsController::Instance().SendWatchComics(false);
    if (_blockerPanel) {
        // Brought to the top at each showing, since other elements may have been added or moved
        // above it since the last.
        _blockerPanel->SetAsLastSibling();
        _blockerPanel->SetActive(true);
    }
    _comicsController =
        ComicsController::Play(_canvas, (owner->GetResources().Root() / "ui" / "comics").string());
    if (!_comicsController) return;
    // Shared by both endings and told which one it was. Forgetting the controller gives the back
    // key back to the windows and lets the comics be started again; the pointer must not be kept,
    // because the comics element is destroyed at the end.
    auto finished = [this](bool watched) {
        GameAnalyticsController::Instance().SendComicsWatched(watched);
        _comicsController = nullptr;
        _comicsDone.clear();
        // The two flags are stored as opposites, so the latest showing decides: skipping stores 0
        // for watched and 1 for skipped, even if the comics were once seen to the end.
        SetComicsWatched(watched);
        SetComicsSkiped(!watched);
        if (_blockerPanel) _blockerPanel->SetActive(false);
        AdvertisingController::Instance().Init();
        if (engine::Engine* engine = GetStage().GetEngine(); engine && engine->GetSettings()) {
            _news.push_back(std::make_unique<NewsController>(NetworkServiceLocator::I().JavaAdapterClient(),
                                                             *engine->GetSettings()));
        }
    };
    _comicsDone.push_back(_comicsController->ComicsWatched.Subscribe([finished] { finished(true); }));
    _comicsDone.push_back(_comicsController->ComicsSkiped.Subscribe([finished] { finished(false); }));
}

bool MainMenu::StoredFlag(const char* key) const {
    engine::Engine* engine = GetStage().GetEngine();
    engine::SettingsStore* settings = engine ? engine->GetSettings() : nullptr;
    // Only a stored 1 counts as set. A key not yet written and a missing store both read as false.
    return settings && settings->GetInt(key, 0) == 1;
}

void MainMenu::StoreFlag(const char* key, bool value) {
    engine::Engine* engine = GetStage().GetEngine();
    engine::SettingsStore* settings = engine ? engine->GetSettings() : nullptr;
    if (!settings) return;
    settings->SetInt(key, value ? 1 : 0);
    // Written out at once, so the flag does not wait for a later flush that may not come if the
    // game is closed.
    settings->Flush();
}

bool MainMenu::IsComicsWatched() const {
    return StoredFlag(COMICS_WATCHED);
}

void MainMenu::SetComicsWatched(bool value) {
    StoreFlag(COMICS_WATCHED, value);
}

bool MainMenu::IsComicsSkiped() const {
    return StoredFlag(COMICS_SKIPED);
}

void MainMenu::SetComicsSkiped(bool value) {
    StoreFlag(COMICS_SKIPED, value);
}

// Run each frame because the screen can change shape while the menu stands; FitBackground returns
// early when the size is the same as last time.
void MainMenu::OnFrame() {
    FitBackground();
}

void MainMenu::FitBackground() {
    // The valley covers the screen at any shape: the picture is cut, never stretched.
    auto* picture = _background ? _background->GetComponent<engine::ui::RawImage>() : nullptr;
    if (!picture) return;
    const glm::vec2 size = _background->Size();
    // An element not yet laid out can have no size, and a zero height would end up as a divisor
    // below.
    if (size.x <= 0 || size.y <= 0 || size == _backgroundSize) return;
    _backgroundSize = size;
    const float aspect = size.x / size.y;
    if (aspect >= kBackgroundAspect) {
        // A screen wider than the picture loses height. At 2000 by 1000 the aspect is 2, visible
        // is 1.6 / 2 = 0.8, and the vertical range runs from 0.2 to 1. At exactly 1.6 the whole
        // picture shows.
        const float visible = kBackgroundAspect / aspect;  // of the picture's height, kept at the top
        picture->SetUvRect({0, 1 - visible}, {1, 1});
    } else {
        // A narrower screen loses width, equally on both sides. At 1000 by 1000 the aspect is 1,
        // visible is 0.625, and the horizontal range runs from 0.1875 to 0.8125.
        const float visible = aspect / kBackgroundAspect;
        picture->SetUvRect({(1 - visible) / 2, 0}, {(1 + visible) / 2, 1});
    }
}

void MainMenu::OnDestroy() {
    // Connections go first: their handlers capture this menu and use its windows, so a window that
    // raised an event while being torn down would otherwise reach ones already gone.
    _connections.clear();
    _comicsDone.clear();
    _comicsController = nullptr;
    _playWindow.reset();
    _worldOptionsWindow.reset();
    _worldWindow.reset();
    _editSingleplayerWorldWindow.reset();
    _editMultiplayerWorldWindow.reset();
    _manageAccessWindow.reset();
    _addPlayerWindow.reset();
    _deleteWorldWindow.reset();
    _addWorldWindow.reset();
    _friendInfoWindow.reset();
    _addFriendWindow.reset();
    _friendsWindow.reset();
    _createWindow.reset();
    _gameSettingsWindow.reset();
    _languageWindow.reset();
    _nickNameWindow.reset();
    _notificationManager.reset();
    _news.clear();
    _quitWindow.reset();
    _restoreWorldsWindow.reset();
    _coinsMenu.reset();
    _adverts.reset();
    _promotions.reset();
    _gameServices.reset();
    // Plain pointers to windows that were just destroyed, so they must not be left set.
    _activeWindow = _previousActiveWindow = nullptr;
    // The elements go after the windows reset above, which were built on them and may still use
    // them while being destroyed.
    for (engine::ui::Element* root : _roots) root->Destroy();
    _roots.clear();
    // These four point into the roots destroyed above or at them; cleared, they make FitBackground
    // and the other null checks do nothing.
    _background = _playRoot = _blockerPanel = _friendsButton = nullptr;
}

}  // namespace vm
