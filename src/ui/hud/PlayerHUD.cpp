/*
 * Builds the in-world HUD from layout files and decides which windows, toolbars and touch controls
 * show. OnCreate loads what needs no player; OnFrame looks for a spawned player, and Init then
 * makes the rest. Tracked windows report opening and closing to OnWindowStateChanged, which keeps
 * the set _windows and from it switches input, aim and WindowOpenedEvent. HideToolbars is a
 * separate switch, thrown by the code that opens or closes a window. Subscriptions gather in
 * _connections, which OnDestroy empties before it destroys the windows they reach.
 */
#include "ui/hud/PlayerHUD.h"

#include "core/events/EventManager.h"
#include "core/helpers/Helper.h"
#include "core/pool/IPoolManager.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Resources.h"
#include "engine/render/Texture.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "environment/sound/SoundManager.h"
#include "gameplay/building/BlueprintAssets.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/building/blueprints/BlueprintCamera.h"
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "meta/ads/HudAdverts.h"
#include "meta/ads/RewardedVideoWindows.h"
#include "meta/coins/BuyCoinsPanel.h"
#include "meta/coins/CoinsHud.h"
#include "meta/shop/ItemShopView.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/hud/BlueprintHUD.h"
#include "ui/hud/ChatController.h"
#include "ui/hud/CompassViewer.h"
#include "ui/hud/FPSDisplay.h"
#include "ui/hud/HotbarViewer.h"
#include "ui/hud/HudPanels.h"
#include "ui/hud/NetworkFPSDisplay.h"
#include "ui/hud/SaveTroubleViewer.h"
#include "ui/hud/StatsViewer.h"
#include "ui/hud/TileEntityWindows.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"
#include "ui/menu/NotificationManager.h"
#include "ui/settings/GameSettingsWindow.h"
#include "ui/windows/AnvilWindow.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/BlueprintsWindow.h"
#include "ui/windows/ChestWindow.h"
#include "ui/windows/EnchantWindow.h"
#include "ui/windows/FurnaceWindow.h"
#include "ui/windows/InventoryWindow.h"
#include "ui/windows/ItemViewerPool.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {
/// Damage from these closes the windows in a survival world; the rest leaves them open.
constexpr DamageType kWindowClosingDamage[] = {
    DamageType::Cactus,         DamageType::Player,    DamageType::Fire,          DamageType::Lava,
    DamageType::Zombie,         DamageType::Spider,    DamageType::Skeleton,      DamageType::Lion,
    DamageType::Scorpion,       DamageType::PolarBear, DamageType::GrizzlyBear,   DamageType::ServerPlayer,
    DamageType::AggressiveFish, DamageType::Mummy,     DamageType::BlackSkeleton, DamageType::Mantis,
    DamageType::Magma,
};

// Helper composes the sentence and asks back for its texts by key; the lambda answers from the
// localization controller.
std::string CauseOfDeathText(DamageType cause, const std::string& enemyName) {
    return Helper::GetCauseOfDeath(cause, enemyName, [](std::string_view key) {
        return LocalizationController::Instance().GetDescription(key);
    });
}
}  // namespace

PlayerHUD::PlayerHUD(engine::ui::Canvas& canvas) : _canvas(canvas) {}

// Defaulted here, where the window types are complete, as a unique_ptr needs in order to delete
// what it holds.
PlayerHUD::~PlayerHUD() = default;

void PlayerHUD::OnCreate() {
    _root = LoadMenuLayout(_canvas, "hud.json");
    // Without the layout there is no HUD at all: nothing below is made, and Init refuses to run
    // while _root is null.
    if (!_root) return;
    // The windows' slot views are made ahead on a player's device and reached through the pool
    // service; a host keeps none ahead.
    constexpr int kItemViewersAhead = 50;
    // Has to exist before LoadWindows, because the anvil and enchanting windows made there take
    // the pool by reference. OnDestroy withdraws it from the pool service again.
    _itemViewers = std::make_shared<ItemViewerPool>(
        *_root, NetworkServiceLocator::I().IsServer() ? 0 : kItemViewersAhead);
    if (IServiceLocator* services = ServiceLocator::Instance()) {
        if (IPoolManager* pools = services->PoolManager()) pools->SetItemViewers(_itemViewers);
    }
    if (auto* line = _root->Find("AlertText")) {
        _alertTextField = line->GetComponent<engine::ui::Text>();
        if (_alertTextField) _alertTextField->SetColor({255, 226, 92, 255});
    }
    _alertTextFieldBackground = _root->Find("AlertBackground");
    if (_alertTextFieldBackground) _alertTextFieldBackground->SetActive(false);
    _saveTrouble = std::make_unique<SaveTroubleViewer>(_root->Find("SaveTrouble"));
    _optionsButton = _root->Find("PauseButton");
    _topRightButtonsContainer = _root->Find("TopRightButtons");
    _weatherGroup = _root->Find("TopRightButtons/WeatherGroup");
    _blueprintsButton = _root->Find("BlueprintButton");
    // The weather view wires the weather toggle and the three weather buttons.
    _weatherButton = _root->Find("TopRightButtons/WeatherGroup/WeatherButton");
    _lightningButton = _root->Find("TopRightButtons/WeatherGroup/WeatherButtons/LightningButton");
    _rainButton = _root->Find("TopRightButtons/WeatherGroup/WeatherButtons/RainButton");
    _snowButton = _root->Find("TopRightButtons/WeatherGroup/WeatherButtons/SnowButton");
    // Comes after the lookups above: LoadWindows wires _blueprintsButton and hides it, and would
    // skip both if the pointer were still null.
    LoadWindows();
    if (auto* pause = _optionsButton) {
        if (auto* button = pause->GetComponent<engine::ui::Button>())
            _connections.push_back(button->Clicked.Subscribe([this] { OpenCloseOptions(); }));
    }
    if (engine::Engine* owner = GetStage().GetEngine())
        _connections.push_back(owner->GetInput().BackPressed.Subscribe([this] { OnBackKey(); }));
}

// Loads a layout under the HUD's root and hides it at once, so a window starts closed. A layout
// that yields no element gives null, which is handed on to the caller.
engine::ui::Element* PlayerHUD::LoadWindow(const char* file) {
    engine::ui::Element* window = LoadLayoutInto(*_root, file);
    if (window) window->SetActive(false);
    return window;
}

void PlayerHUD::LoadWindows() {
    _inGameMenu = std::make_unique<InGameMenu>(_root->Find("InGameMenu"));
    LoadNotifications();
    _deathViewer = std::make_unique<DeathViewer>(LoadWindow("death_window.json"));
    _disconnectPanel = LoadWindow("disconnect_panel.json");
    if (auto* button = FindPart<engine::ui::Button>(_disconnectPanel, "DisconnectMenuButton")) {
        // Captures nothing of the HUD. The stage is fetched at the click and handed on to the
        // callback, so loading the menu does not depend on this object still being there.
        _connections.push_back(button->Clicked.Subscribe([] {
            IServiceLocator* services = ServiceLocator::Instance();
            if (services == nullptr) return;
            engine::Stage& stage = services->GetStage();
            // The host kept the world; nothing here is saved.
            services->UnloadComponentsWithoutSave(false, [&stage] { stage.LoadScene("menu"); });
        }));
    }
    _bedPanel = std::make_unique<BedViewer>(LoadWindow("bed_panel.json"), *this);
    _signWindow = std::make_unique<SignWindow>(LoadWindow("sign_window.json"));
    {
        // The chat speaks only on a device joined to a host.
        auto& network = NetworkServiceLocator::I();
        PlayerManager* players = network.IsJoinedClient() ? &network.PlayerManager() : nullptr;
        _chatController = std::make_unique<ChatController>(*this, LoadLayoutInto(*_root, "chat.json"),
                                                           _root->Find("ChatButton"), players);
        _chatController->SetSender([](const std::string& line) {
            // The local player is looked up for each line; a line sent while there is none is
            // dropped.
            if (INetworkBehaviour* own = NetworkServiceLocator::I().LocalPlayer())
                own->SendCommandChatMessage(line);
        });
        // The window comes from the controller, so OnDestroy nulls this pointer before it resets
        // the controller.
        _chatWindow = _chatController->ChatWindow();
        // Like every window over the world, the chat puts the toolbars away while it is open.
        _connections.push_back(_chatWindow->OnOpen.Subscribe([this] { HideToolbars(true); }));
        _connections.push_back(_chatWindow->OnClose.Subscribe([this] { HideToolbars(false); }));
        // Another window over the world hides the chat button and the strip of new lines; they come
        // back with the world.
        _connections.push_back(WindowOpenedEvent.Subscribe([this](bool open) {
            _chatController->CoverButton(open);
            // The chat is a tracked window too, so its own opening raises this event. The strip is
            // then left as it is; once the chat has closed, the same event arrives with it no
            // longer open and the strip can return.
            if (_chatWindow->IsOpen()) return;
            if (open) {
                _chatController->HideOuterChat();
            } else {
                _chatController->ShowOuterChat();
            }
        }));
    }
    _compassViewer = std::make_unique<CompassViewer>(_root->Find("Compass"));
    _blueprintHud = std::make_unique<BlueprintHUD>(LoadLayoutInto(*_root, "blueprint_hud.json"), *this);
    engine::SettingsStore* store = GetStage().GetEngine() ? GetStage().GetEngine()->GetSettings() : nullptr;
    _blueprintsWindow = std::make_unique<BlueprintsWindow>(LoadWindow("blueprints_window.json"), *this, store,
                                                           Blueprint::BlueprintsDir());
    Track(*_blueprintsWindow);
    _coinsHud = std::make_unique<CoinsHud>(*this, [this](const char* file) { return LoadWindow(file); });
    if (auto* button = _blueprintsButton) {
        if (auto* widget = button->GetComponent<engine::ui::Button>())
            _connections.push_back(widget->Clicked.Subscribe([this] { OpenBlueprintsWindow(); }));
        // Stays hidden until UpdateBlueprintButton finds a player who may use blueprints and
        // nothing in the way.
        button->SetActive(false);
    }

    _connections.push_back(_inGameMenu->OnMainMenuClick.Subscribe([this] { Quit(); }));
    _connections.push_back(_inGameMenu->OnBackToGameClick.Subscribe([this] {
        HideToolbars(false);
        _inGameMenu->Hide();
    }));
    Track(*_inGameMenu);
    LoadSettingsWindow();

    // The death window is wired but not tracked, so it never enters _windows. OpenDeathMenu and
    // CloseDeathMenu therefore switch input, aim and WindowOpenedEvent themselves.
    _connections.push_back(_deathViewer->OnRespawn.Subscribe([this] { Respawn(); }));
    _connections.push_back(_deathViewer->OnToMainMenu.Subscribe([this] { QuitOnDeath(); }));

    // The cell and the text are ignored here: for the HUD the event only means that the window is
    // done with.
    _connections.push_back(
        _signWindow->SignTextIsReady.Subscribe([this](Vector3i, const std::string&) { HideSignWindow(); }));
    Track(*_signWindow);
    Track(*_bedPanel);
    Track(*_chatWindow);

    // The anvil's and the enchanting table's windows: their close buttons show the toolbars again.
    _anvilWindow = std::make_unique<AnvilWindow>(LoadWindow("anvil_window.json"), *_itemViewers);
    _enchantWindow = std::make_unique<EnchantWindow>(LoadWindow("enchant_window.json"), *_itemViewers);
    for (BaseWindow* window : std::initializer_list<BaseWindow*>{_anvilWindow.get(), _enchantWindow.get()}) {
        TrackContainerWindow(*window);
        // The toolbars return in any case, while Hide is called only on a window that is still
        // open, so one that was already closed by its button is not closed twice.
        _connections.push_back(window->BackClicked.Subscribe([this](BaseWindow& w) {
            HideToolbars(false);
            if (w.IsOpen()) w.Hide();
        }));
    }
    _connections.push_back(_anvilWindow->AnvilChanged.Subscribe([this] { HideAnvil(); }));
    // However the window was closed, the table is no longer watched. A watch left behind would
    // show the toolbars when the table goes, perhaps under some other window.
    _connections.push_back(_enchantWindow->OnClose.Subscribe([this] { _enchantWatch.Disconnect(); }));
    _connections.push_back(_anvilWindow->OnClose.Subscribe([this] { _anvilWatch.Disconnect(); }));
}

void PlayerHUD::LoadNotifications() {
    // Under the windows laid on later, which cover the button while they are open.
    engine::ui::Element* root = LoadLayoutInto(*_root, "notifications.json");
    if (!root) return;
    // The game menu dims and covers the HUD behind it, the button too.
    if (engine::ui::Element* menu = _root->Find("InGameMenu"); menu && menu->Parent() == root->Parent())
        root->SetSiblingIndex(menu->SiblingIndex());
    IServiceLocator* registry = ServiceLocator::Instance();
    // The HUD's layout says where the button stands for the right hand, clear of the move pad.
    if (engine::ui::Element* place = _root->Find("NotificationsPlace")) {
        if (engine::ui::Element* button = root->Find("ButtonContainer")) {
            button->SetAnchors(place->AnchorMin(), place->AnchorMax());
            button->SetPivot(place->Pivot());
            button->SetSizeDelta(place->SizeDelta());
            button->SetAnchoredPosition(place->AnchoredPosition());
        }
    }
    _notificationManager = std::make_unique<NotificationManager>(
        root, NetworkServiceLocator::I().JavaAdapterClient(), NotificationScene::World,
        registry ? registry->GameSettings() : nullptr);
    NotificationWindow& list = *_notificationManager->GetNotificationWindow();
    Track(list);
    // Like every window over the world, the list puts the toolbars away while it is open.
    _connections.push_back(list.OnOpen.Subscribe([this] { HideToolbars(true); }));
    _connections.push_back(list.OnClose.Subscribe([this] { HideToolbars(false); }));
}

void PlayerHUD::StopNotifications() {
    // Saving and closing the world may take a while: a notice that comes meanwhile waits for the menu's
    // list rather than going with this one.
    if (_notificationManager) _notificationManager->StopTaking();
}

void PlayerHUD::SetNotificationButton(bool shown) {
    if (_notificationManager) _notificationManager->SetButtonState(shown);
}

// Returns before subscribing when the settings or the layout are missing, so the pause menu's
// settings button then has no listener here and _gameSettingsWindow stays null, which the other
// methods test for.
void PlayerHUD::LoadSettingsWindow() {
    IServiceLocator* registry = ServiceLocator::Instance();
    GameSettings* settings = registry ? registry->GameSettings() : nullptr;
    if (!settings) return;
    engine::ui::Element* root = LoadWindow("settings_window.json");
    if (!root) return;
    // The intro comics play from the menu only; in a world nothing would answer the button.
    if (engine::ui::Element* comics = root->Find("Frame/GameSettingsPanel/ComicsButton"))
        comics->SetActive(false);
    _gameSettingsWindow = std::make_unique<GameSettingsWindow>(root, *settings);
    _connections.push_back(_inGameMenu->OnSettingsClick.Subscribe([this] { OpenSettings(); }));
    _connections.push_back(
        _gameSettingsWindow->BackClicked.Subscribe([this](BaseWindow&) { OnSettingsClosed(); }));
    _connections.push_back(_gameSettingsWindow->OnClose.Subscribe([this] { OnSettingsClosed(); }));
    Track(*_gameSettingsWindow);
}

// Swaps the pause menu for the settings window; OnSettingsClosed makes the swap back. The way is
// pause menu, settings, pause menu, and from there the game.
void PlayerHUD::OpenSettings() {
    if (!_gameSettingsWindow) return;
    // If the menu was the one window open, _windows is empty between this line and the next, so
    // listeners of WindowOpenedEvent hear false and then true.
    if (_inGameMenu->IsOpen()) _inGameMenu->Hide();
    _gameSettingsWindow->Show();
    ShowHotbar(false);
    SetStatBarsShown(false);
    SetNotificationButton(false);
}

void PlayerHUD::OnSettingsClosed() {
    // Closing by its back button hides the window, whose close comes back here: the menu opens once.
    if (_gameSettingsWindow->IsOpen()) _gameSettingsWindow->Hide();
    // In the outer of the two calls the nested one has already opened the menu, and this test
    // skips a second Show.
    if (!_inGameMenu->IsOpen()) _inGameMenu->Show();
    SetNotificationButton(true);
}

// The argument is a localization key. With "HostLost" and a stored farewell from the host, the
// farewell is shown; with "HostLost" and nothing stored, or with another key, the key's own
// description is shown.
void PlayerHUD::ShowDisconnectPanel(std::string_view reasonKey) {
    if (_disconnectPanel == nullptr) return;
    // A host that said why it ended the game said so before the connection went; a plain loss keeps
    // that word rather than hiding it.
    const bool plainLoss = reasonKey == "HostLost";
    SetLabel(_disconnectPanel, "Frame/Text",
             plainLoss && !_hostsLeaveText.empty()
                 ? _hostsLeaveText
                 : LocalizationController::Instance().GetDescription(reasonKey));
    CloseWindows();
    // The panel is a plain element and not a tracked window, so neither CloseWindows nor the back
    // key takes it away. It goes last among its siblings to lie over the rest of the HUD.
    _disconnectPanel->SetActive(true);
    _disconnectPanel->SetAsLastSibling();
}

// The text is kept as well as written, so that a later ShowDisconnectPanel for a plain loss can
// put it back into the label.
void PlayerHUD::SetDisconnectText(const std::string& text) {
    _hostsLeaveText = text;
    SetLabel(_disconnectPanel, "Frame/Text", text);
}

bool PlayerHUD::IsDisconnectPanelShown() const {
    return _disconnectPanel != nullptr && _disconnectPanel->ActiveSelf();
}

void PlayerHUD::OnFrame() {
    if (!_initialized && _root) {
        // Searches the stage each frame, but only until Init has run. A player that exists and has
        // not spawned yet is passed over and found again on a later frame.
        PlayerClient* player = GetStage().FindByType<PlayerClient>();
        if (player && player->IsSpawned()) Init(*player);
    }
    if (_compassViewer) _compassViewer->Update();
    if (_blueprintsWindow) _blueprintsWindow->Update();
    if (_saveTrouble) {
        IServiceLocator* services = ServiceLocator::Instance();
        const SaveManager* saves = services ? services->SaveManager() : nullptr;
        // Runs before Init as well, so trouble with saving can be shown while the player is still
        // missing. Without a save manager the viewer is given null.
        if (_saveTrouble->Update(saves ? &saves->Trouble() : nullptr))
            ShowAlert(nullptr, UiText("SavedAgain"));
    }
}

// The second half of the HUD's making, for what needs a spawned player. It runs once: further
// calls return at the flag, which only OnDestroy clears.
void PlayerHUD::Init(PlayerClient& player) {
    if (_initialized || !_root) return;
    _initialized = true;
    // Held as a reference component rather than a bare pointer, since the player may go before the
    // HUD. Later code asks Player() and handles null instead of keeping its result.
    _playerRef = engine::ComponentRef<PlayerClient>(&player);
    // Windows draw under the touch controls, so the hotbar stays at hand over the inventory; the
    // controls that would get in the way are hidden while a window is open.
    engine::ui::Element* controls = Controls();
    // Sibling indices can be compared only under one parent, hence the first test. The HUD moves
    // only when it stands after the controls; one that is already before them keeps its place.
    if (controls && controls->Parent() == _root->Parent() && _root->SiblingIndex() > controls->SiblingIndex())
        _root->SetSiblingIndex(controls->SiblingIndex());

    CompassViewer::Targets targets;
    // These are callbacks and not values, so the compass reads the respawn point, dimension and
    // portal as they are at each call, including changes made after Init.
    targets.RespawnPosition = [&player] { return player.PlayerData().RespawnPosition; };
    targets.InLowerWorld = [&player] { return player.PlayerData().DimensionType == DimensionType::Nether; };
    targets.PortalPosition = [&player] { return player.PlayerData().PortalPosition; };
    _compassViewer->Init(GetStage(), player, std::move(targets));
    if (NetworkServiceLocator::I().IsJoinedClient())
        _compassViewer->SetPlayers(&NetworkServiceLocator::I().PlayerManager());
    _chatController->Init(&player);
    if (EventManager* events =
            ServiceLocator::Instance() ? ServiceLocator::Instance()->EventManager() : nullptr) {
        _connections.push_back(events->WorldTypeChanged.Subscribe(
            [this](IPlayer& changed, DimensionType) { _compassViewer->OnWorldTypeChanged(changed); }));
    }
    _connections.push_back(player.PlayerStats().OnRecieveDamage.Subscribe(
        [this](int damage, DamageType type) { OnDamageRecieved(damage, type); }));
    // A window or the death screen takes the fingers: what they held in the world lets go.
    _connections.push_back(WindowOpenedEvent.Subscribe([this](bool open) {
        if (PlayerClient* player = Player()) player->EnableTouchInput(!open);
    }));

    IServiceLocator* registry = ServiceLocator::Instance();
    // Made here and not in LoadWindows, because the constructor has to be told whether the player
    // is creative.
    _inventoryWindow = std::make_unique<InventoryWindow>(LoadWindow("inventory.json"), *_itemViewers, *this,
                                                         &CraftManager::Instance(), player.IsCreative());
    engine::ui::Element* bag = _root->Find("InventoryButton");
    _inventoryWindow->Init(player, bag);
    if (_coinsHud) _coinsHud->Init(player);
    if (bag) bag->SetAsLastSibling();  // over the open inventory, which it also closes
    Track(*_inventoryWindow);
    if (GameSettings* settings = registry ? registry->GameSettings() : nullptr) {
        // Applied once by hand for the present setting, and from then on whenever the setting's
        // event fires.
        LayOutControls(settings->LeftHand());
        _connections.push_back(
            settings->OnLeftHandChange.Subscribe([this](bool left) { LayOutControls(left); }));
    }
    _chestWindow = std::make_unique<ChestWindow>(LoadWindow("chest_window.json"), *_itemViewers, this);
    // Both close buttons are their windows' own back buttons; the HUD only knows them.
    _closeChestButton = _chestWindow->Root() ? _chestWindow->Root()->Find("CloseChestButton") : nullptr;
    _closeBackpackButton = bag;
    _furnaceWindow = std::make_unique<FurnaceWindow>(LoadWindow("furnace_window.json"), *_itemViewers, this,
                                                     &CraftManager::Instance());
    for (BaseWindow* window :
         {static_cast<BaseWindow*>(_chestWindow.get()), static_cast<BaseWindow*>(_furnaceWindow.get())}) {
        TrackContainerWindow(*window);
        // However it closes, the toolbars come back.
        _connections.push_back(window->OnClose.Subscribe([this] { HideToolbars(false); }));
    }
    // A chest that goes after its window has closed must not reach HideChest: that would call
    // HideToolbars(false) while another window may be open. The furnace's watch is dropped for the
    // same reason.
    _connections.push_back(_chestWindow->OnClose.Subscribe([this] { _chestWatch.clear(); }));
    _connections.push_back(_furnaceWindow->OnClose.Subscribe([this] { _furnaceWatch.clear(); }));
    // The builder hands tapped blocks to UseBlock through this function. It captures the HUD, so
    // OnDestroy replaces it with an empty one.
    player.Builder().SetBlockUse(
        [this](const Vector3i& cell, const BlockData& block) { return UseBlock(cell, block.GetItemId()); });
    if (_blueprintHud) _blueprintHud->Bind(player.GetBlueprintCamera());
    if (_blueprintsWindow) {
        _blueprintsWindow->SetCamera(player.GetBlueprintCamera());
        if (engine::Engine* owner = GetStage().GetEngine()) {
            const engine::Resources* resources = &owner->GetResources();
            // Blueprints and icons are loaded when the window asks for them, not during Init. The
            // closure keeps the engine's resources and nothing of the HUD.
            _blueprintsWindow->SetBuiltInSource([resources] {
                std::vector<BlueprintsWindow::Entry> entries;
                for (BlueprintAsset& asset : LoadBlueprintAssets(*resources)) {
                    auto icon = engine::Texture::Load((resources->Root() / asset.iconPath).string());
                    entries.push_back({std::move(asset.Blueprint()), std::move(icon)});
                }
                return entries;
            });
        }
    }
    IServiceLocator* services = ServiceLocator::Instance();
    if (BuildManagerBase* rules = services ? services->GeneralBuildManager() : nullptr) {
        // The rules serve every player the device knows of; only a refusal of this device's own player
        // is its to show.
        const IPlayer* own = &player;
        _connections.push_back(rules->Refused.Subscribe(
            [this, own](const IPlayer& whose, std::string_view key, ItemId id, std::uint8_t variant) {
                if (&whose != own) return;
                std::string text = LocalizationController::Instance().GetDescription(key);
                // Air stands for a refusal about no particular item and leaves the text as it is.
                // With an item the line reads as the refusal, a colon and the item's name, picked
                // by its variant.
                if (id != ItemId::Air)
                    text +=
                        ": " + LocalizationController::Instance().GetItemDescription(ToString(id), variant);
                ShowAlert(nullptr, text);
            }));
    }
    UpdateBlueprintButton();

    if (IServiceLocator* services = ServiceLocator::Instance(); services && services->TileEntityManager())
        _tileEntityWindows =
            std::make_unique<TileEntityWindows>(*this, player, *services->TileEntityManager());
    if (IServiceLocator* services = ServiceLocator::Instance(); services && services->World()) {
        _connections.push_back(services->World()->AddBuildSign([this](Chunk& chunk, Vector3i position) {
            // The event gives a cell inside the chunk, while the sign window needs a world
            // position. The origin's y holds the world's z: origin (32, 48) with cell (3, 70, 5)
            // gives (35, 70, 53). The height is taken over unchanged.
            const Vector2i origin = chunk.Origin();
            ShowSignWindow(Vector3i(origin.x + position.x, position.y, origin.z + position.z));
        }));
    }
    engine::Engine* owner = GetStage().GetEngine();
    _adverts = std::make_unique<HudAdverts>(*this, *_root, owner ? &owner->GetInput().BackPressed : nullptr,
                                            NetworkServiceLocator::I().IsMultiplayer());
    if (_blueprintHud) _blueprintHud->SetFreeCoins(_adverts->Button());
}

// The order matters. Helpers that hold a reference to the HUD go first, then the subscriptions, so
// that no handler runs into a window already destroyed, then the lists of bare pointers, then the
// windows. The root goes last, because the windows work on elements beneath it.
void PlayerHUD::OnDestroy() {
    _adverts.reset();
    _tileEntityWindows.reset();
    _chestWatch.clear();
    _furnaceWatch.clear();
    _connections.clear();
    _windows.clear();
    _containerWindows.clear();
    _blockUses.clear();
    // The player may live on after the HUD, and its builder would still hold a function that
    // captures this object.
    if (PlayerClient* player = Player()) player->Builder().SetBlockUse({});
    _enchantWatch.Disconnect();
    _anvilWatch.Disconnect();
    _enchantWindow.reset();
    _anvilWindow.reset();
    _coinsHud.reset();
    _blueprintsWindow.reset();
    _blueprintHud.reset();
    _inventoryWindow.reset();
    _chestWindow.reset();
    _furnaceWindow.reset();
    _compassViewer.reset();
    _chatWindow = nullptr;
    _chatController.reset();
    _signWindow.reset();
    _bedPanel.reset();
    _deathViewer.reset();
    _notificationManager.reset();
    _gameSettingsWindow.reset();
    _inGameMenu.reset();
    if (IServiceLocator* services = ServiceLocator::Instance()) {
        IPoolManager* pools = services->PoolManager();
        // Withdraws the pool only while the service still holds this HUD's own; a pool set by
        // someone else since then is left in place.
        if (pools && _itemViewers && pools->ItemViewers() == _itemViewers.get())
            pools->SetItemViewers(nullptr);
    }
    _itemViewers.reset();
    if (_root) _root->Destroy();
    _root = nullptr;
    _optionsButton = _topRightButtonsContainer = _weatherGroup = _blueprintsButton = nullptr;
    _playerRef = {};
    _initialized = false;
}

// ---- open windows ----

void PlayerHUD::Track(BaseWindow& window) {
    // The same event serves opening and closing, and the handler asks the window which of the two
    // it was. A window that isn't tracked has no effect on input, aim or WindowOpenedEvent.
    _connections.push_back(
        window.StateTriggered.Subscribe([this](BaseWindow& w) { OnWindowStateChanged(w); }));
}

// Brings the HUD into line with the set of open windows. What counts is whether any is left: if
// the inventory closes while the blueprints window is still open, the set has one entry, `open`
// stays true and input remains off.
void PlayerHUD::OnWindowStateChanged(BaseWindow& window) {
    if (window.IsOpen()) {
        _windows.insert(&window);
    } else {
        _windows.erase(&window);
    }
    if (&window == _inventoryWindow.get()) {
        // The inventory's size depends on whether the blueprints window, the coins panel or the
        // shop is open. It is worked out when the inventory itself opens or closes, not when one
        // of those does.
        _inventoryWindow->SetSize(IsOtherWindowOpened());
        // In survival the stat bars give way to the open inventory and return after it; in
        // creative they are left untouched here.
        if (!IsCreative()) SetStatBarsShown(!window.IsOpen());
    }
    const bool open = !_windows.empty();
    // The chat's frame covers the corner where the button stands.
    if (&window == _chatWindow) SetNotificationButton(!open);
    // Raised at each report, also when the value is the same as before, such as for a second
    // window opening over a first. Listeners have to stand repeated values.
    WindowOpenedEvent.Raise(open);
    if (_coinsHud) _coinsHud->OnWindowsOpened(open);
    if (_root) {
        if (auto* pause = _optionsButton) pause->SetActive(!open);
        if (auto* topRight = _topRightButtonsContainer) topRight->SetActive(!open);
    }
    EnableInput(!open);
    EnableAim(!open);
    if (_compassViewer) _compassViewer->Activate(!open);
    _fpsCounter = GetStage().FindByType<FPSDisplay>();
    if (_fpsCounter) _fpsCounter->SetCovered(open);
    // Looked up each time instead of being kept, because this overlay destroys itself on a device
    // that is not joined to a host.
    if (auto* overlay = GetStage().FindByType<NetworkFPSDisplay>()) overlay->SetCovered(open);
    // Has to come after the set was changed above, since the button shows only while _windows is
    // empty.
    UpdateBlueprintButton();
}

// The touch controls stand under the canvas root, beside the HUD and not inside it. Null when no
// such layout is there.
engine::ui::Element* PlayerHUD::Controls() const {
    return _canvas.Root().Find("Controls");
}

// Refills the kept pointers although it is const. A method that reads them calls this first;
// without it a pointer could belong to a layout that has been replaced. Parts that are not found
// become null, which SetActive and the other users accept.
void PlayerHUD::FindControls() const {
    // The player's controls layout may be made again (a new scene object, a relayout): its parts
    // are looked up afresh at every use rather than kept from the first.
    engine::ui::Element* controls = Controls();
    auto find = [controls](const char* path) { return controls ? controls->Find(path) : nullptr; };
    _movementButtons = find("MovePad");
    _jumpButtons = find("ActionPad");
    _jumpButton = find("ActionPad/JumpButton");
    _flyButtons = {find("ActionPad/UpButton"), find("ActionPad/DownButton"), find("ActionPad/FlyButton")};
    _sneakingButton = find("MovePad/SneakingButton");
    _aim = find("Aim");
}

engine::ui::Element* PlayerHUD::MovementButtons() const {
    FindControls();
    return _movementButtons;
}

engine::ui::Element* PlayerHUD::JumpButtons() const {
    FindControls();
    return _jumpButtons;
}

void PlayerHUD::SetActive(engine::ui::Element* element, bool active) {
    if (element) element->SetActive(active);
}

void PlayerHUD::SetControlActive(const char* path, bool active) {
    if (engine::ui::Element* controls = Controls()) {
        if (engine::ui::Element* element = controls->Find(path)) element->SetActive(active);
    }
}

// The player's hotbar viewer is told when there is one. Before Init, or with no viewer, the
// element is switched directly by its path.
void PlayerHUD::ShowHotbar(bool shown) {
    PlayerClient* player = Player();
    if (HotbarViewer* hotbar = player ? player->HotbarView() : nullptr) {
        hotbar->SetState(shown);
    } else {
        SetControlActive("Hotbar", shown);
    }
}

// Switches the two pads as whole groups and leaves the choice of buttons inside them alone;
// EnableMoveButtons also sets that choice from the player's state.
void PlayerHUD::EnableInput(bool enable) {
    FindControls();
    SetActive(_movementButtons, enable);
    SetActive(_jumpButtons, enable);
}

void PlayerHUD::EnableMoveButtons() {
    // The buttons are chosen before the pads appear, so a flying player gets the flying set as
    // soon as they show.
    if (const PlayerClient* player = Player()) OnFly(player->Movement().IsFlying());
    FindControls();
    SetActive(_movementButtons, true);
    SetActive(_jumpButtons, true);
}

// Flying trades the jump and sneak buttons for up, down and fly; landing trades them back.
void PlayerHUD::OnFly(bool flying) {
    FindControls();
    for (engine::ui::Element* button : _flyButtons) SetActive(button, flying);
    SetActive(_jumpButton, !flying);
    SetActive(_sneakingButton, !flying);
}

void PlayerHUD::DisableMoveButtons() {
    FindControls();
    SetActive(_movementButtons, false);
    SetActive(_jumpButtons, false);
}

void PlayerHUD::EnableAim(bool enable) {
    FindControls();
    // Acts only on a real change, so repeated calls do not switch the element again.
    if (_aim && _aim->ActiveSelf() != enable) _aim->SetActive(enable);
}

void PlayerHUD::LayOutControls(bool leftHanded) {
    // Both groups hang from a bottom corner by their centres: the move pad under the thumb of the hand
    // the setting names, the jump, fly and sneak buttons under the other.
    auto place = [](engine::ui::Element* group, glm::vec2 corner, glm::vec2 position) {
        if (!group) return;
        group->SetAnchors(corner, corner);
        group->SetAnchoredPosition(position);
    };
    if (engine::ui::Element* pad = MovementButtons()) {
        // For a pad of 200 by 200 the half is (100, 100). Right-handed, its centre stands at (110,
        // 110) from the bottom left corner, so the pad covers 10 to 210 on both axes. Left-handed,
        // the centre is at (-110, 110) from the bottom right corner.
        const glm::vec2 half = pad->SizeDelta() * 0.5f;
        // Ten units clear of both edges in either hand: ten below the bottom would cut the pad's lowest
        // row off the screen.
        if (leftHanded) {
            place(pad, {1, 0}, {-10 - half.x, half.y + 10});
        } else {
            place(pad, {0, 0}, {half.x + 10, half.y + 10});
        }
    }
    if (engine::ui::Element* jumps = JumpButtons()) {
        // This group goes to the corner opposite the pad and touches both edges: one 160 wide has
        // its centre 80 from the side.
        const glm::vec2 half = jumps->SizeDelta() * 0.5f;
        place(jumps, leftHanded ? glm::vec2(0, 0) : glm::vec2(1, 0),
              leftHanded ? glm::vec2(half.x, half.y) : glm::vec2(-half.x, half.y));
    }
    // The inventory button goes to the other end of the hotbar, clear of the move pad.
    engine::ui::Element* bag = _root ? _root->Find("InventoryButton") : nullptr;
    if (!bag) return;
    // Taken once, from the layout as loaded, before anything is mirrored. Later changes of hand
    // start from this copy, so switching back and forth cannot mirror a placement that is already
    // mirrored.
    if (!_bagRightHanded)
        _bagRightHanded =
            Placement{bag->AnchorMin(), bag->AnchorMax(), bag->Pivot(), bag->AnchoredPosition()};
    const Placement& right = *_bagRightHanded;
    // Anchors and pivots are fractions, so they mirror around the middle: x 0.25 becomes 0.75 and
    // 0 becomes 1. The position is a distance and changes sign instead, 30 to -30. Heights stay as
    // they are.
    auto mirror = [leftHanded](glm::vec2 v) { return leftHanded ? glm::vec2(1 - v.x, v.y) : v; };
    bag->SetAnchors(mirror(right.anchorMin), mirror(right.anchorMax));
    bag->SetPivot(mirror(right.pivot));
    bag->SetAnchoredPosition(leftHanded ? glm::vec2(-right.position.x, right.position.y) : right.position);
}

void PlayerHUD::SetStatBarsShown(bool shown) {
    PlayerClient* player = Player();
    StatsViewer* bars = player ? player->GetStatsViewer() : nullptr;
    // Does nothing while there is no player or the player has no bars, so callers need not check.
    if (bars == nullptr) return;
    if (shown) {
        bars->Show();
    } else {
        bars->Hide();
    }
}

// Asks only about the blueprints window, the coins panel and the shop; an open chest, for example,
// does not count.
bool PlayerHUD::IsOtherWindowOpened() const {
    if (_blueprintsWindow && _blueprintsWindow->IsOpen()) return true;
    return _coinsHud && ((_coinsHud->Panel() && _coinsHud->Panel()->IsOpen()) ||
                         (_coinsHud->Shop() && _coinsHud->Shop()->IsOpen()));
}

bool PlayerHUD::IsCreative() const {
    const PlayerClient* player = Player();
    return player && player->IsCreative();
}

// Needs a creative player, the High performance setting, a world that is not multiplayer and a
// dimension other than the Nether. If the player, the services or the settings are missing, the
// answer is no.
bool PlayerHUD::IsWeatherEnabled() const {
    const PlayerClient* player = Player();
    if (!player || !player->IsCreative()) return false;
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) return false;
    GameSettings* settings = services->GameSettings();
    if (!settings || settings->Performance() != DevicePerformance::High) return false;
    return !services->GameData().WorldData.IsMultiplayer &&
           player->PlayerData().DimensionType != DimensionType::Nether;
}

bool PlayerHUD::IsBlueprintsEnabled() const {
    const PlayerClient* player = Player();
    if (!player || !player->IsCreative() || !player->IsCanWriteBase()) return false;
    IServiceLocator* services = ServiceLocator::Instance();
    // Missing services count as a single-player world here, whereas IsWeatherEnabled answers no
    // without them.
    return !(services && services->GameData().WorldData.IsMultiplayer);
}

void PlayerHUD::UpdateBlueprintButton() {
    engine::ui::Element* button = _blueprintsButton;
    if (!button) return;
    const PlayerClient* player = Player();
    // The blueprint camera is no window and so is not in _windows; it has to be asked about
    // separately.
    const bool camera = player && player->GetBlueprintCamera() && player->GetBlueprintCamera()->IsActive();
    const bool shown = IsBlueprintsEnabled() && _windows.empty() && !_toolbarsHidden && !camera;
    if (button->ActiveSelf() != shown) button->SetActive(shown);
}

void PlayerHUD::ShowBuyCoinsPanel() {
    if (_coinsHud) _coinsHud->ShowBuyCoinsPanel();
}

void PlayerHUD::CloseItemsShop() {
    if (_coinsHud) _coinsHud->CloseItemsShop();
}

void PlayerHUD::OpenBlueprintsWindow() {
    // The right to use blueprints is asked for again, so a caller other than the button is held to
    // the same rule.
    if (!_blueprintsWindow || !IsBlueprintsEnabled()) return;
    HideToolbars(true);
    _blueprintsWindow->Show();
}

// A plain switch with no count of its callers: the last call decides, whichever window it was made
// for. The blueprint button is worked out again right after the flag changes, because the flag is
// one of its conditions.
void PlayerHUD::HideToolbars(bool hide) {
    _toolbarsHidden = hide;
    UpdateBlueprintButton();
    ShowHotbar(!hide);
    SetStatBarsShown(!hide);
    if (_root) {
        if (auto* pause = _optionsButton) pause->SetActive(!hide);
        if (auto* bag = _root->Find("InventoryButton")) bag->SetActive(!hide);
        if (auto* topRight = _topRightButtonsContainer) topRight->SetActive(!hide);
        // The weather group needs more than visible toolbars. Its conditions are asked for at each
        // call, so a change of dimension takes effect the next time the toolbars are shown.
        if (auto* weather = _weatherGroup) weather->SetActive(IsWeatherEnabled() && !hide);
    }
    if (_compassViewer) _compassViewer->Activate(!hide);
    EnableInput(!hide);
    if (_adverts) _adverts->ActivateRewardedVideoButton();
}

void PlayerHUD::TrackContainerWindow(BaseWindow& window) {
    Track(window);
    // The list holds bare pointers to windows owned elsewhere in the HUD, so OnDestroy clears it
    // before they go.
    _containerWindows.push_back(&window);
}

void PlayerHUD::SetBlockUse(ItemId block, BlockUse use) {
    // One handler per block: a second for the same block replaces the first, and an empty function
    // removes it.
    if (use) {
        _blockUses[block] = std::move(use);
    } else {
        _blockUses.erase(block);
    }
}

// Takes down whatever is open, for damage, death or a lost connection. The toolbars come back
// first, then windows that are open are hidden in turn; those already closed are not touched and
// raise nothing.
void PlayerHUD::CloseWindows() {
    HideToolbars(false);
    auto close = [](BaseWindow* window) {
        if (window && window->IsOpen()) window->Hide();
    };
    for (BaseWindow* window : std::initializer_list<BaseWindow*>{_chestWindow.get(), _furnaceWindow.get(),
                                                                 _anvilWindow.get(), _enchantWindow.get()})
        close(window);
    if (_coinsHud) close(_coinsHud->Shop());
    // The settings go before the pause menu: closing them opens the menu, which then closes too.
    close(_gameSettingsWindow.get());
    close(_inGameMenu.get());
    // This call toggles, so the test for being open is essential: on a closed inventory it would
    // open it.
    if (_inventoryWindow && _inventoryWindow->IsOpen()) _inventoryWindow->OpenCloseInventory();
    if (_adverts) {
        close(_adverts->Starting());
        close(_adverts->Finishing());
    }
    close(_blueprintsWindow.get());
    if (_blueprintHud && _blueprintHud->IsOpen()) _blueprintHud->Close();
    if (_coinsHud) close(_coinsHud->Panel());
    close(_signWindow.get());
    close(_chatWindow);
    // Leaving the bed is more than hiding its panel: this call also raises CancelSleeping, so that
    // whoever holds the sleep ends it.
    if (_bedPanel && _bedPanel->IsOpen()) _bedPanel->OnCancelSleeping();
    if (_notificationManager) close(_notificationManager->GetNotificationWindow());
    // Raised even when nothing was open, which leaves listeners at "no window" whatever they heard
    // last. OpenDeathMenu relies on the order and raises true only after this.
    WindowOpenedEvent.Raise(false);
}

// The amount plays no part, only the kind. Lava closes an open chest in survival; a kind that is
// not in the table leaves it open, and in a creative world nothing is closed.
void PlayerHUD::OnDamageRecieved(int /*damage*/, DamageType type) {
    if (!Player() || IsCreative()) return;
    if (std::find(std::begin(kWindowClosingDamage), std::end(kWindowClosingDamage), type) !=
        std::end(kWindowClosingDamage))
        CloseWindows();
}

void PlayerHUD::OpenCloseOptions() {
    if (!_inGameMenu) return;
    // Read before Trigger flips the menu: a closed menu is about to open, so the toolbars go, and
    // an open one is about to close, so they return.
    HideToolbars(!_inGameMenu->IsOpen());
    _inGameMenu->Trigger();
}

// Gives the advert window that is open, with the starting one tried first, or null when neither is
// or the adverts have not been made yet.
BaseWindow* PlayerHUD::OpenRewardedVideoWindow() const {
    if (!_adverts) return nullptr;
    for (BaseWindow* window :
         std::initializer_list<BaseWindow*>{_adverts->Starting(), _adverts->Finishing()}) {
        if (window && window->IsOpen()) return window;
    }
    return nullptr;
}

// One press is answered once, by the first match, so the order of the tests is the order of
// priority. With no match the last branch toggles the pause menu, which opens it over the game and
// also closes it when it is open itself.
void PlayerHUD::OnBackKey() {
    if (!_root || (_deathViewer && _deathViewer->IsOpen())) return;
    if (_coinsHud && _coinsHud->OnBackKey()) return;
    // An open notification list takes the back key first, as in the menu.
    if (NotificationWindow* list =
            _notificationManager ? _notificationManager->GetNotificationWindow() : nullptr;
        list && list->IsOpen()) {
        list->Hide();
        return;
    }
    // The windows over the world, the topmost kind first.
    for (BaseWindow* window :
         std::initializer_list<BaseWindow*>{_furnaceWindow.get(), _anvilWindow.get(), _enchantWindow.get(),
                                            _chestWindow.get(), _signWindow.get()}) {
        if (window && window->IsOpen()) {
            // Both steps are needed for these windows: hiding one updates the set of open windows,
            // but the hotbar, the stat bars and the inventory button follow only HideToolbars.
            HideToolbars(false);
            window->Hide();
            return;
        }
    }
    if (_inventoryWindow && _inventoryWindow->IsOpen()) {
        _inventoryWindow->OpenCloseInventory();
    } else if (_gameSettingsWindow && _gameSettingsWindow->IsOpen()) {
        _gameSettingsWindow->Hide();  // back to the pause menu
    } else if (_bedPanel->IsOpen()) {
        _bedPanel->OnCancelSleeping();
    } else if (BaseWindow* offer = OpenRewardedVideoWindow()) {
        HideToolbars(false);
        offer->Hide();
    } else if (_chatWindow->IsOpen()) {
        HideToolbars(false);
        _chatWindow->Hide();
    } else if (_blueprintsWindow && _blueprintsWindow->IsOpen()) {
        _blueprintsWindow->Hide();
    } else if (_blueprintHud && _blueprintHud->IsOpen()) {
        _blueprintHud->Close();
    } else {
        OpenCloseOptions();
    }
}

// ---- blocks in use ----

bool PlayerHUD::UseBlock(const Vector3i& cell, ItemId block) {
    // A crafting table is a workbench in survival only; in a creative world a tap builds against it. A
    // joined device opens it when the host answers the tap.
    const NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    const bool joined = network.IsJoinedClient();
    if (block == ItemId::Crafting_Table && Player() && !IsCreative() && !joined) {
        OpenCraftTable(cell);
        return true;
    }
    // For other blocks the handler decides: its result is passed on, and a block without a handler
    // gives false, as if it had not been used.
    auto use = _blockUses.find(block);
    return use != _blockUses.end() && use->second(cell);
}

void PlayerHUD::ShowEnchantmentTable(Vector3i position) {
    IServiceLocator* services = ServiceLocator::Instance();
    TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr;
    PlayerClient* player = Player();
    // The ways out come before the lock and before the toolbars are hidden, so a table that cannot
    // be shown leaves the HUD as it was. The other blocks' windows are opened in the same manner.
    if (!tiles || !player || !_enchantWindow) return;
    auto table = tiles->GetEnchantmentTable(position);
    if (!table) return;
    engine::LogInfo("Showing window");
    table->Lock(player);
    HideToolbars(true);
    _enchantWindow->Show(table, *player);
    // A table dug or unloaded while open closes its window, which drops what lay on it.
    _enchantWatch = table->Retired.Subscribe([this] {
        HideToolbars(false);
        if (_enchantWindow && _enchantWindow->IsOpen()) _enchantWindow->Hide();
    });
}

void PlayerHUD::ShowAnvil(Vector3i position) {
    IServiceLocator* services = ServiceLocator::Instance();
    TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr;
    PlayerClient* player = Player();
    if (!tiles || !player || !_anvilWindow) return;
    auto anvil = tiles->GetAnvil(position);
    if (!anvil) return;
    anvil->Lock(player);
    HideToolbars(true);
    _anvilWindow->Show(*player, anvil);
    // Losing the anvil closes the window the same way as a finished change to it does, through
    // HideAnvil.
    _anvilWatch = anvil->Retired.Subscribe([this] { HideAnvil(); });
}

// Reached from the window's AnvilChanged and from the anvil's Retired. The watch is cut first, and
// the test for being open keeps a second call from hiding the window again.
void PlayerHUD::HideAnvil() {
    _anvilWatch.Disconnect();
    HideToolbars(false);
    if (_anvilWindow && _anvilWindow->IsOpen()) _anvilWindow->Hide();
}

void PlayerHUD::OpenCraftTable(Vector3i position) {
    IServiceLocator* services = ServiceLocator::Instance();
    TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr;
    PlayerClient* player = Player();
    if (!tiles || !player || !_inventoryWindow) return;
    auto table = tiles->GetCraftingTable(position);
    if (!table) return;
    // The table never refuses: it only notes who works at it until the inventory closes.
    table->Lock(player);
    // The crafting table has no window of its own: the inventory opens in its crafting table form.
    _inventoryWindow->OpenCraftTable();
}

// ---- chests and furnaces ----

void PlayerHUD::ShowChest(Vector3i chestPos) {
    IServiceLocator* services = ServiceLocator::Instance();
    TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr;
    PlayerClient* player = Player();
    if (!tiles || !player || !_chestWindow) return;
    std::shared_ptr<Chest> chest = tiles->GetChest(chestPos);
    if (!chest) return;
    if (services->Sounds()) services->Sounds()->PlayChestOpen();
    HideToolbars(true);
    _chestWindow->Show(chest, player, player->Backpack());
    // Watches from a chest shown earlier are dropped before the new ones are added; otherwise the
    // loss of the old chest would close the window of this one.
    _chestWatch.clear();
    // Items put into a chest that is gone would be lost: the window goes with either half.
    for (const std::shared_ptr<Chest>& half : {chest, chest->DupleNeighbor()}) {
        // The neighbour may be null, which leaves one watch. A double chest gets two, and the loss
        // of either half closes the window.
        if (half) _chestWatch.push_back(half->Retired.Subscribe([this] { HideChest(); }));
    }
}

void PlayerHUD::HideChest() {
    _chestWatch.clear();
    if (_chestWindow && _chestWindow->IsOpen()) _chestWindow->HideChestWindow(false);
    HideToolbars(false);
}

void PlayerHUD::ShowFurnace(Vector3i furnacePos) {
    IServiceLocator* services = ServiceLocator::Instance();
    TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr;
    PlayerClient* player = Player();
    if (!tiles || !player || !_furnaceWindow) return;
    std::shared_ptr<Furnace> furnace = tiles->GetFurnace(furnacePos);
    if (!furnace) return;
    HideToolbars(true);
    FurnaceUser user;
    user.Player = player;
    user.Bag = &player->Backpack();
    // The window is the HUD's own; the player may go before it.
    user.ThrowOut = [this](const ItemPtr& item) {
        PlayerClient* owner = Player();
        if (item && owner) owner->ThrowItem(*item, 0);
    };
    user.GainExperience = [this](int points) {
        PlayerClient* owner = Player();
        // Zero and negative amounts are ignored, so this path can only add experience.
        if (points > 0 && owner) owner->PlayerStats().ChangeExperience(points);
    };
    _furnaceWindow->Show(furnace, user);
    _furnaceWatch.clear();
    _furnaceWatch.push_back(furnace->Retired.Subscribe([this] { HideFurnace(); }));
}

void PlayerHUD::HideFurnace() {
    _furnaceWatch.clear();
    if (_furnaceWindow && _furnaceWindow->IsOpen()) _furnaceWindow->Hide();
    HideToolbars(false);
}

void PlayerHUD::UpdateFurnaceSlots() {
    if (_furnaceWindow) _furnaceWindow->UpdateSlots();
}

// When the shop has just opened, a closed inventory is opened along with it; the test matters
// because the call toggles. When the shop has closed, the inventory stays as it is. The stat bars
// are hidden in both cases.
void PlayerHUD::OnItemShopOpenClose() {
    SetStatBarsShown(false);
    const ItemShopView* shop = _coinsHud ? _coinsHud->Shop() : nullptr;
    if (shop && shop->IsOpen() && _inventoryWindow && !_inventoryWindow->IsOpen())
        _inventoryWindow->OpenCloseInventory();
}

void PlayerHUD::UpdateFurnaceSlot(const ItemPtr& item, int slot) {
    if (_furnaceWindow) _furnaceWindow->UpdateSlotInfo(item, slot);
}

// ---- signs and beds ----

void PlayerHUD::ShowSignWindow(Vector3i worldPos) {
    HideToolbars(true);
    // The cell is set before the window shows, because it is what the window reports together with
    // the typed text.
    _signWindow->Init(worldPos);
    _signWindow->Show();
}

void PlayerHUD::HideSignWindow() {
    HideToolbars(false);
    _signWindow->Hide();
}

// None means the player is asleep and gets the get-up button. It has to be kept away from
// ShowMessage, which throws std::out_of_range for it.
void PlayerHUD::ShowBed(SleepingFail result) {
    if (result == SleepingFail::None) {
        _bedPanel->ShowBed();
    } else {
        _bedPanel->ShowMessage(result);
    }
}

void PlayerHUD::ShowBedEmptyWindow() {
    _bedPanel->ShowEmptyWindow();
}

// ---- death and leaving ----

void PlayerHUD::OpenDeathMenu(DamageType cause, const std::string& enemyName) {
    {
        IServiceLocator* services = ServiceLocator::Instance();
        const vm::StageEvents* relay = services ? services->StageEvents() : nullptr;
        GameAnalyticsController::Instance().SetPlayerDeath(relay ? relay->Time() : 0);
    }
    // First, because it ends with the toolbars shown and WindowOpenedEvent at false; what the
    // death window needs is set after it.
    CloseWindows();
    _deathViewer->Show();
    engine::LogInfo("ENEMY {}", enemyName);
    _deathViewer->Init(CauseOfDeathText(cause, enemyName));
    HideToolbars(false);
    // Nothing stays over the death window: a message still shown goes.
    IServiceLocator* services = ServiceLocator::Instance();
    if (DialogMessageHandler* dialogs = services ? services->DialogMessageHandler() : nullptr;
        dialogs && dialogs->IsOpen())
        dialogs->Close();
    // Has to follow HideToolbars(false), which switches the movement pads on again.
    EnableInput(false);
    WindowOpenedEvent.Raise(true);
    EnableAim(false);
}

void PlayerHUD::NameCauseOfDeath(DamageType cause, const std::string& enemyName) {
    // Corrects the text of a death window that is already up. A cause that arrives after the
    // window has closed is dropped.
    if (_deathViewer->IsOpen()) _deathViewer->Init(CauseOfDeathText(cause, enemyName));
}

// Takes back by hand what OpenDeathMenu set by hand: the movement pads, the aim and the event.
void PlayerHUD::CloseDeathMenu() {
    _deathViewer->Hide();
    EnableInput(true);
    EnableAim(true);
    WindowOpenedEvent.Raise(false);
}

void PlayerHUD::Respawn() {
    GameAnalyticsController::Instance().SetPlayAfterDeath();
    // The player closes the death window once it stands at its respawn point. Creatures stop spawning
    // only while the world is taken down and built again there; a world that stays keeps them going.
    if (PlayerClient* player = Player()) player->Resurrect(player->Position());
}

// Runs `leave` at once when saving has no trouble or there is no dialog to ask with. Otherwise the
// dialog keeps it and runs it only if the player chooses to go, so it may run much later or not at
// all and must not count on what was true at the call.
void PlayerHUD::ConfirmLeave(std::function<void()> leave) {
    IServiceLocator* services = ServiceLocator::Instance();
    const SaveManager* saves = services ? services->SaveManager() : nullptr;
    const SaveTrouble::State trouble = saves ? saves->Trouble().Now() : SaveTrouble::State{};
    DialogMessageHandler* dialogs = services ? services->DialogMessageHandler() : nullptr;
    if (!trouble || dialogs == nullptr) {
        leave();
        return;
    }
    dialogs->Show(
        SaveTroubleViewer::Text("SaveLeaveUnsaved", trouble), UiText("StayButton"), [] {},
        UiText("LeaveUnsavedButton"), std::move(leave));
}

void PlayerHUD::Quit() {
    engine::Stage& stage = GetStage();
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) {
        stage.LoadScene("menu");
        return;
    }
    ConfirmLeave([this, &stage] {
        // Fetched again, because the player's answer may come long after the question and the
        // services may have gone by then.
        IServiceLocator* services = ServiceLocator::Instance();
        if (!services) return;
        // Done only once leaving is certain; a player who chooses to stay goes on receiving
        // notices.
        StopNotifications();
        services->UnloadComponents(false, [&stage] {
            GameAnalyticsController::Instance().SetPureEndGameTime();
            stage.LoadScene("menu");
        });
    });
}

void PlayerHUD::QuitOnDeath() {
    GameAnalyticsController::Instance().SetPureEndGameTime();
    // Left dead, the player comes back at the respawn point of the upper world, wherever it fell.
    if (PlayerClient* player = Player()) {
        // Changed before UnloadComponents, the unload that also saves, so the record holds the new
        // place by then. Someone who died in the Nether is written down as standing in the upper
        // world at the respawn position.
        PlayerData& record = player->PlayerData();
        record.DimensionType = DimensionType::Upper;
        record.SpawnPosition = record.RespawnPosition;
    }
    engine::Stage& stage = GetStage();
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) {
        stage.LoadScene("menu");
        return;
    }
    StopNotifications();
    services->UnloadComponents(true, [&stage] { stage.LoadScene("menu"); });
}

// ---- eating ----

engine::Routine PlayerHUD::EatingRoutine(float seconds, std::function<void()> action) {
    auto eat = [] {
        if (IServiceLocator* services = ServiceLocator::Instance(); services && services->Sounds())
            services->Sounds()->PlayEat();
    };
    float remaining = seconds;
    bool secondBite = false;
    eat();
    // With 1.6 seconds the first bite sounds at once and the second after about 0.6, when less
    // than one second is left. With 0.5 both sound in the first pass. With zero or less the loop
    // is skipped: one bite, and the action follows without a wait.
    while (remaining > 0) {
        if (remaining < 1 && !secondBite) {
            secondBite = true;
            eat();
        }
        co_await engine::NextFrame{};
        remaining -= GetStage().Time().delta;
    }
    // Cleared before the action runs, so an action that starts another meal keeps the flag that
    // ShowEating sets for it.
    _eating = false;
    if (action) action();
}

// A new meal replaces the one in progress, whose action then never runs. The flag is set before
// the routine starts, because the routine clears it at its end and must have the last word.
void PlayerHUD::ShowEating(float eatTime, std::function<void()> onEat) {
    StopEating();
    _eating = true;
    _eatingTask = StartRoutine(EatingRoutine(eatTime, std::move(onEat)));
}

void PlayerHUD::StopEating() {
    // A stopped routine does not reach its last lines, so the flag is cleared here instead and the
    // action is left out.
    if (_eatingTask) StopRoutine(_eatingTask);
    _eatingTask = {};
    _eating = false;
}

// ---- alerts ----

engine::Routine PlayerHUD::AlertRoutine(std::string text) {
    // The text is a parameter by value, since the routine goes on after the caller's string may be
    // gone.
    if (_alertText) _alertText->SetText(std::move(text));
    // The backdrop belongs to the HUD's own alert line; a field passed in by a caller is shown
    // without it.
    const bool backdrop = _alertText == _alertTextField;
    if (_alertTextFieldBackground) _alertTextFieldBackground->SetActive(backdrop);
    co_await engine::Seconds{kAlertSeconds};
    if (_alertText) _alertText->SetText("");
    if (_alertTextFieldBackground) _alertTextFieldBackground->SetActive(false);
    // Null means that no alert is up, so the next ShowAlert has no old line to empty.
    _alertText = nullptr;
}

void PlayerHUD::ShowAlert(engine::ui::Text* textField, const std::string& text) {
    // The old alert's routine is stopped below and never reaches its own clean-up, so its line is
    // emptied here, and the backdrop further down. This matters when the new alert goes to another
    // field, where nothing would overwrite the old text.
    if (_alertText) _alertText->SetText("");
    if (!textField) textField = _alertTextField;
    if (!textField) return;
    _alertText = textField;
    if (_alertCor) StopRoutine(_alertCor);
    if (_alertTextFieldBackground) _alertTextFieldBackground->SetActive(false);
    _alertCor = StartRoutine(AlertRoutine(text));
}

void PlayerHUD::ShowAlert(engine::ui::Text* textField, const Item& item) {
    ShowAlert(textField, AlertText(item));
}

// A name given to the item wins; a missing or empty one falls back to the localized description.
// Each enchantment adds a line of its own with its level: an item named "Biter" with one
// enchantment of level 2 gives "Biter" and, below it, the enchantment's description followed by 2.
std::string PlayerHUD::AlertText(const Item& item) {
    std::string text;
    if (item.ItemName() && !item.ItemName()->empty()) {
        text = *item.ItemName();
    } else {
        text = LocalizationController::Instance().GetItemDescription(ToString(item.ItemId()), item.DecorId());
    }
    for (const EnchantElement& enchantment : item.ItemProperties().Enchantment().Enchantments)
        text += "\n" +
                LocalizationController::Instance().GetEnchantmentDescription(
                    ToString(enchantment.EnchantmentType)) +
                " " + std::to_string(enchantment.Level);
    return text;
}

}  // namespace vm
