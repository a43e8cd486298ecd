/*
 * Binds the play window's buttons to actions and chooses which world a tap leads into. The
 * constructor looks up the elements and subscribes to the online service and the local-network
 * list; showing the window, or signing in later, sends the requests, and the answers come back
 * through those subscriptions to fill the candidate worlds. A multiplayer tap does not wait for
 * fresh answers: it runs the public or the friends road over the candidates held at that moment,
 * and Join makes the chosen one current before the network registry loads it. Single-player taps
 * bypass the candidates and work from the saved worlds on the device.
 */
#include "ui/menu/PlayWindow.h"

#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "gameplay/items/DataMapper.h"
#include "meta/gameservices/AchievementsController.h"
#include "meta/gameservices/GooglePlayController.h"
#include "meta/gameservices/LeaderboardController.h"
#include "net/lan/JavaClient.h"
#include "net/lan/WorldHolder.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldHelper.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/menu/LanguageWindow.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuParts.h"
#include "ui/widgets/MenuTierController.h"
#include "ui/worlds/AddWorldWindow.h"
#include "ui/worlds/OwnPublicKey.h"

namespace vm {

using BigButtonType = GameAnalyticsController::BigButtonType;

namespace {
// Both conditions are needed: a client can be connected before its player is authorized, and
// FindWorlds must not ask for worlds in between.
bool SignedIn() {
    const vm::JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    return client.IsConnected() && client.IsAuthorized();
}

// Does nothing when the service locator or the loading screen is absent, so callers need no check
// of their own.
void ShowLoading() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (ILoadingScreen* loading = services ? services->LoadingScreen() : nullptr)
        loading->Show(1, "", ExitButton::Off, FirstWorldTip::Off);
}
}  // namespace

std::int32_t PlayWindow::LastPlayedId() {
    JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData();
    // With no player data the answer is -1, the same value OnWorldsFound treats as "no world to
    // look for".
    return identity ? identity->LastPlayedId() : -1;
}

void PlayWindow::SetLastPlayedId(std::int32_t worldId) {
    if (JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData())
        identity->SetLastPlayedId(worldId);
}

bool PlayWindow::NickNameEntered() {
    JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData();
    // Missing player data counts as no nickname, which sends PlayMultiplayer down its
    // MultiplayerClicked branch instead of straight to a world.
    return identity && identity->NickNameEntered();
}

PlayWindow::PlayWindow(engine::ui::Element* root) : BaseWindow(root) {
    // The body dereferences root throughout, so a null root ends construction here: the element
    // pointers stay null and nothing is subscribed.
    if (!root) return;
    _settingsButton = root->Find("SettingsButton");
    _languageButton = root->Find("LanguageButton");
    if (_languageButton) _languageButton->AddComponent<LanguageButton>();
    _singleplayerContainer = root->Find("SingleplayerLevel/SingleplayerContainer");
    _multiplayerContainer = root->Find("MultiplayerLevel/MultiplayerContainer");
    // The paths below are relative to the container. If it is missing, its four button pointers
    // keep their null defaults.
    if (_singleplayerContainer) {
        _creativeSingleplayerButton =
            _singleplayerContainer->Find("CreativeColumn/CreativeSingleplayerButton");
        _survivalSingleplayerButton =
            _singleplayerContainer->Find("SurvivalColumn/SurvivalSingleplayerButton");
        _creativeSingleplayerSettingsButton =
            _singleplayerContainer->Find("CreativeColumn/CreativeSingleplayerSettingsButton");
        _survivalSingleplayerSettingsButton =
            _singleplayerContainer->Find("SurvivalColumn/SurvivalSingleplayerSettingsButton");
    }
    if (_multiplayerContainer) {
        _creativeMultiplayerButton = _multiplayerContainer->Find("CreativeColumn/CreativeMultiplayerButton");
        _survivalMultiplayerButton = _multiplayerContainer->Find("SurvivalColumn/SurvivalMultiplayerButton");
        _creativeMultiplayerSettingsButton =
            _multiplayerContainer->Find("CreativeColumn/CreativeMultiplayerSettingsButton");
        _survivalMultiplayerSettingsButton =
            _multiplayerContainer->Find("SurvivalColumn/SurvivalMultiplayerSettingsButton");
    }
    _publicMultiplayerButton = root->Find("MultiplayerLevel/RoadsPanel/Roads/PublicMultiplayerButton");
    _friendMultiplayerButton = root->Find("MultiplayerLevel/RoadsPanel/Roads/FriendMultiplayerButton");
    // Each road may carry a settings button of its own; the public one checks the version first.
    _publicMultiplayerSettingsButton =
        root->Find("MultiplayerLevel/RoadsPanel/Roads/PublicMultiplayerSettingsButton");
    _friendMultiplayerSettingsButton =
        root->Find("MultiplayerLevel/RoadsPanel/Roads/FriendMultiplayerSettingsButton");
    _rewardedVideoButton = root->Find("FreeCoinsButton");
    _socialButtonsContainer = root->Find("GameServices");
    if (_socialButtonsContainer) {
        _gpConnectButton = _socialButtonsContainer->Find("SignInButton");
        _gpDisconnectButton = _socialButtonsContainer->Find("SignOutButton");
        _gpAchievementsButton = _socialButtonsContainer->Find("AchievementsButton");
        _gpLeaderbordButton = _socialButtonsContainer->Find("LeaderboardsButton");
    }

    Wire(_settingsButton, [this] { SettingsClicked.Raise(); });
    Wire(_languageButton, [this] { LanguageButtonClicked.Raise(); });
    Wire(_survivalSingleplayerButton, [this] { PlaySingleplayer(GameType::Survival); });
    Wire(_creativeSingleplayerButton, [this] { PlaySingleplayer(GameType::Creative); });
    // The arguments are the game type, then multiplayer, then friends; a single-player list has no
    // road, so both flags are false.
    Wire(_survivalSingleplayerSettingsButton,
         [this] { GameTypeSettingsClicked.Raise(GameTypeFilter::Survival, false, false); });
    Wire(_creativeSingleplayerSettingsButton,
         [this] { GameTypeSettingsClicked.Raise(GameTypeFilter::Creative, false, false); });
    Wire(_survivalMultiplayerButton, [this] { PlayMultiplayer(GameType::Survival); });
    Wire(_creativeMultiplayerButton, [this] { PlayMultiplayer(GameType::Creative); });
    // The lambda reads _friends when the button is tapped, not when it is wired, so the list that
    // opens belongs to the road selected at that time.
    Wire(_survivalMultiplayerSettingsButton,
         [this] { GameTypeSettingsClicked.Raise(GameTypeFilter::Survival, true, _friends); });
    Wire(_creativeMultiplayerSettingsButton,
         [this] { GameTypeSettingsClicked.Raise(GameTypeFilter::Creative, true, _friends); });
    // Unlike the other list buttons this one does not raise GameTypeSettingsClicked directly; it
    // goes through the version check, whose answer is handled further down.
    Wire(_publicMultiplayerSettingsButton, [this] { OnPublicMultuplayerSettingsButtonClicked(); });
    Wire(_rewardedVideoButton, [this] { OnRewardedVideoButtonClicked(); });
    Wire(_gpConnectButton, [] { GooglePlayController::Instance().Connect(); });
    Wire(_gpDisconnectButton, [] { GooglePlayController::Instance().Disconnect(); });
    Wire(_gpAchievementsButton, [] { GooglePlayController::Instance().AchievementsController().Show(); });
    Wire(_gpLeaderbordButton, [] { GooglePlayController::Instance().LeaderboardController().Show(); });
    GooglePlayController& gameServices = GooglePlayController::Instance();
    // The handler covers later changes of the sign-in state only; the state at construction is
    // applied separately by the direct call below.
    _answers.push_back(
        gameServices.OnConnect.Subscribe([this](bool signedIn) { ShowGameServicesButtons(signedIn); }));
    // A player signed in on an earlier menu, whose account the online service has not taken yet, is
    // still signed in.
    ShowGameServicesButtons(gameServices.PlayerSigned() || gameServices.Connected());
    // The two roads are the two sides of one switch.
    if (auto* pub =
            _publicMultiplayerButton ? _publicMultiplayerButton->GetComponent<engine::ui::Toggle>() : nullptr)
        _roads.push_back(pub->ValueChanged.Subscribe([this](bool on) {
            // A toggle also reports being switched off. Only the side going on sets _friends, so
            // the order in which the two toggles report a switch does not matter.
            if (on) OnPublicMultiplayerClicked();
        }));
    if (auto* friends =
            _friendMultiplayerButton ? _friendMultiplayerButton->GetComponent<engine::ui::Toggle>() : nullptr)
        _roads.push_back(friends->ValueChanged.Subscribe([this](bool on) {
            // The mirror of the public toggle's handler. Until one of the two reports on, _friends
            // keeps its default of false, the public road.
            if (on) OnFriendMultiplayerClicked();
        }));

    vm::JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    // Authorization and registration both end in a signed-in player. FindWorlds gives up quietly
    // when called too early, for example by a Show before sign-in, so these events are what repeat
    // the request.
    for (auto* signedIn : {&client.OnPlayerAuthorization, &client.OnPlayerRegister})
        _answers.push_back(
            signedIn->Subscribe([this](const std::string&, const std::string&) { FindWorlds(); }));
    _answers.push_back(client.OnAllWorldsFind.Subscribe(
        [this](const std::vector<InitWorldData>& worlds) { OnWorldsFound(worlds); }));
    _answers.push_back(client.WorldsWithFriendFound.Subscribe(
        [this](const std::vector<InitWorldData>& worlds) { OnWorldsWithFriendsFound(worlds); }));
    // This list comes from the local network, not from the online client, and fills a candidate of
    // its own.
    _answers.push_back(NetworkServiceLocator::I().LanWorlds().LanWorldsUpdated.Subscribe(
        [this](const std::vector<InitWorldData>& worlds) { OnNearbyWorldsFound(worlds); }));
    // Completes OnPublicMultuplayerSettingsButtonClicked. The answer arrives later, when the
    // player may already have left this window, so without the IsOpen test it could pull them into
    // a world list from elsewhere.
    _answers.push_back(client.CheckMultiplayerVersionReceived.Subscribe([this](bool allowed) {
        if (allowed && IsOpen()) GameTypeSettingsClicked.Raise(GameTypeFilter::Both, true, _friends);
    }));

    ShowRoads();

    // The two levels of big buttons: each one's switch hides it and shows the other.
    engine::ui::Element* single = root->Find("SingleplayerLevel");
    engine::ui::Element* multi = root->Find("MultiplayerLevel");
    // Each controller takes its own level by reference and names the other as the one to switch
    // to, so neither is built unless both levels exist.
    if (single && multi) {
        _singleplayerLevel = std::make_unique<MenuTierController>(
            *single, nullptr,
            std::vector<TiereLement>{{single->Find("MultiplayerButton"), multi, BigButtonType::Multiplayer}});
        _multiplayerLevel = std::make_unique<MenuTierController>(
            *multi, nullptr,
            std::vector<TiereLement>{
                {multi->Find("SingleplayerButton"), single, BigButtonType::Singleplayer}});
    }
}

// Defined here and not in the header because MenuTierController is only forward declared there,
// and destroying the two unique_ptr members needs the complete type.
PlayWindow::~PlayWindow() = default;

void PlayWindow::ShowGameServicesButtons(bool signedIn) {
    // Each pair holds a button and whether it should be visible. With signedIn false the pairs
    // read true, false, false, false, leaving just the sign-in button. The pointers are tested
    // because they are null when the GameServices group is absent.
    for (const auto& [button, shown] :
         {std::pair{_gpConnectButton, !signedIn}, std::pair{_gpDisconnectButton, signedIn},
          std::pair{_gpAchievementsButton, signedIn}, std::pair{_gpLeaderbordButton, signedIn}})
        if (button) button->SetActive(shown);
}

// The roads are set again, although the constructor did so, because the network mode may have
// changed since. Asking for worlds on each opening refreshes the candidates before the player
// taps.
void PlayWindow::Show() {
    BaseWindow::Show();
    ShowRoads();
    FindWorlds();
}

void PlayWindow::ShowRoads() {
    // Public worlds and friends are the online service's: a game that plays on a local-network host,
    // or alone, has neither road.
    const bool online = NetworkServiceLocator::I().IsOnlineClient();
    // Root() is tested because a window built on a null root can still reach this point through
    // Show.
    if (engine::ui::Element* roads = Root() ? Root()->Find("MultiplayerLevel/RoadsPanel") : nullptr)
        roads->SetActive(online);
    // Without the roads the two levels would look alike but for their bottom button: say which one this is.
    if (engine::ui::Element* banner = Root() ? Root()->Find("MultiplayerLevel/ModeBanner") : nullptr)
        banner->SetActive(!online);
}

void PlayWindow::FindWorlds() {
    if (!NetworkServiceLocator::I().IsOnlineClient()) {
        // A local-network player's worlds come from the host's list in the world windows.
        if (vm::JavaClient* lan = NetworkServiceLocator::I().JavaClient();
            lan && NetworkServiceLocator::I().IsLanClient()) {
            // On a connected client the list is requested at once. Otherwise this call only starts
            // a connection and sends no request itself.
            if (lan->IsConnected()) {
                lan->SendWorldRequest();
            } else {
                lan->Connect({});  // a host that was not up a moment ago is tried again
            }
        }
        // Leaves for every mode other than online, including playing alone, so the online client
        // is not used below.
        return;
    }
    // Not an error: the sign-in subscriptions made in the constructor call this method again once
    // the player is authorized.
    if (!SignedIn()) return;
    vm::JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    // Two separate requests with separate answers: the first is handled by OnWorldsFound, the
    // second by OnWorldsWithFriendsFound. Neither result is available when this method returns.
    client.SendWorldRequest();
    client.SendGetWorldsWithFriends();
}

void PlayWindow::OnNearbyWorldsFound(const std::vector<InitWorldData>& worlds) {
    // The first world heard nearby is the public road's first choice.
    if (!worlds.empty()) _nearbyWorldData = DataMapper::Convert(worlds.front());
}

void PlayWindow::OnWorldsFound(const std::vector<InitWorldData>& worlds) {
    // The last played world has to be confirmed by each new list, so it is dropped first. The
    // public and private candidates are instead overwritten when a matching world turns up.
    _lastPlayedWorldData.reset();
    const std::string me = OwnPublicKey();
    const std::int32_t lastPlayed = LastPlayedId();
    for (const InitWorldData& world : worlds) {
        // An id of -1 means there is nothing to look for. The access list may be absent, so it is
        // tested before it is dereferenced.
        if (lastPlayed != -1 && world.WorldId == lastPlayed && world.WorldAccesses) {
            for (const WorldDataAccess& access : *world.WorldAccesses) {
                if (access.Player.PublicKey != me) continue;
                // A pending request alone, or no right at all, does not let the player in.
                const auto mode = static_cast<std::int32_t>(access.AccessMode);
                // The comparison holds only when mode has a bit outside Request. Mode 0 gives 0 |
                // Request, which equals Request and is refused; Request alone is refused as well;
                // Request together with another right differs from Request and is accepted.
                if ((mode | static_cast<std::int32_t>(AccessMode::Request)) !=
                    static_cast<std::int32_t>(AccessMode::Request))
                    _lastPlayedWorldData = DataMapper::Convert(world);
                // The player's first entry settles the matter, whether it granted access or not;
                // later entries are not read.
                break;
            }
        }
        // Worlds with this access level are the ones the public road offers as open worlds. One is
        // kept per game type, and a later match in the list replaces an earlier one.
        if (world.WorldAccessLevel == WorldAccessLevel::BadWorld) {
            // std::move is only a cast, so open is still intact when its game type selects the
            // slot; its contents move in the assignment itself. Whatever is not Creative goes to
            // the survival slot.
            GameData open = DataMapper::Convert(world);
            (open.WorldData.GameType == GameType::Creative ? _publicCreativeWorldData
                                                           : _publicSurvivalWorldData) = std::move(open);
        }
        // A world may fill several candidates at once, so this is a separate test and not an else.
        // The check on me stops a player without a key from matching an owner without one.
        if (world.Owner && !me.empty() && world.Owner->PublicKey == me)
            _privateWorldData = DataMapper::Convert(world);
    }
    // Forgets a world that the list no longer confirms. If the stored id is 42 and world 42 is
    // missing, or holds only a pending request for this player, the id becomes -1 and the next
    // list is not searched for it.
    if (!_lastPlayedWorldData && lastPlayed != -1) SetLastPlayedId(-1);
}

void PlayWindow::OnWorldsWithFriendsFound(const std::vector<InitWorldData>& worlds) {
    for (const InitWorldData& world : worlds) _friendsWorldData.push_back(DataMapper::Convert(world));
}

void PlayWindow::OnPublicMultuplayerSettingsButtonClicked() {
    // The version check is a question to the online service, so outside online mode the list opens
    // without it.
    if (!NetworkServiceLocator::I().IsOnlineClient()) {
        GameTypeSettingsClicked.Raise(GameTypeFilter::Both, true, _friends);
        return;
    }
    vm::JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    if (!client.IsConnected()) {
        ShowNotConnected();
        return;
    }
    // Nothing opens here. The constructor's CheckMultiplayerVersionReceived handler raises
    // GameTypeSettingsClicked if the answer allows it and the window is still open.
    client.SendCheckMultiplayerVersion();
}

void PlayWindow::PlayMultiplayer(GameType gameType) {
    const bool creative = gameType == GameType::Creative;
    const bool named = NickNameEntered();
    // Raised only for a player with a nickname, who goes straight on to a world. Without one the
    // main menu still has to handle MultiplayerClicked, and a loading screen with no exit would be
    // in the way.
    if (named) ShowLoading();
    GameAnalyticsController& analytics = GameAnalyticsController::Instance();
    if (_friends) {
        analytics.SengBigButtonClicked(creative ? BigButtonType::MultiplayerFriendsCreative
                                                : BigButtonType::MultiplayerFriendsSurvival);
    } else {
        analytics.SengBigButtonClicked(creative ? BigButtonType::MultiplayerPublicCreative
                                                : BigButtonType::MultiplayerPublicSurvival);
    }
    // Both roads start at the online service; its worlds and the friends' are chosen from its answers.
    if (!NetworkServiceLocator::I().JavaAdapterClient().IsConnected()) {
        // Also takes down the loading screen that may have been raised above.
        ShowNotConnected();
        return;
    }
    // A second event, sent only when connected; the one above counts the tap whether or not the
    // service can be reached.
    analytics.SengBigButtonClicked(_friends ? BigButtonType::MultiplayerFriendsWorld
                                            : BigButtonType::MultiplayerPublicWorlds);
    // The road is fixed now, from _friends, but its candidate is chosen only when the function
    // runs, so answers that arrive while the player enters a name still count. Both branches are
    // wrapped in std::function because two different lambdas have no common type for the
    // conditional. The function captures this, so it must not run after the window is gone.
    std::function<void()> road = _friends ? std::function<void()>([this, gameType] { FriendsRoad(gameType); })
                                          : std::function<void()>([this, gameType] { PublicRoad(gameType); });
    if (named) {
        road();
    } else {
        MultiplayerClicked.Raise(std::move(road));
    }
}

// Tries the nearby world, then the last played one, then the open world of the requested type. The
// first two are taken as they are; gameType matters only for the third.
void PlayWindow::PublicRoad(GameType gameType) {
    GameAnalyticsController& analytics = GameAnalyticsController::Instance();
    if (_nearbyWorldData) {
        // The request for access goes out before Join starts loading the world.
        NetworkServiceLocator::I().JavaAdapterClient().SendRequestPermission(
            _nearbyWorldData->WorldData.WorldId, true, AccessMode::Request);
        analytics.SendBigButtonLoadNearbyMultiplayerWorld();
        Join(*_nearbyWorldData);
        return;
    }
    if (_lastPlayedWorldData) {
        analytics.SendBigButtonLoadPrivateMultiplayerWorld();
        Join(*_lastPlayedWorldData);
        return;
    }
    // A reference to the window's own slot, not a copy. Join takes its copy before doing anything
    // that could change the slot.
    const std::optional<GameData>& open = PublicWorld(gameType);
    if (!open) {
        ShowNotConnected();
        return;
    }
    analytics.SendBigButtonLoadPublicMultiplayerWorld();
    Join(*open);
}

void PlayWindow::FriendsRoad(GameType gameType) {
    GameAnalyticsController& analytics = GameAnalyticsController::Instance();
    // Points into _friendsWorldData, which must not grow or shrink until Join has copied the
    // world.
    const GameData* best = nullptr;
    for (const GameData& world : _friendsWorldData) {
        const WorldData& header = world.WorldData;
        // Empty and full worlds are skipped along with the wrong type. Of worlds with 0, 3, 5 and
        // 8 players and room for 8, only those with 3 and 5 remain, and the one with 5 is chosen.
        if (header.GameType != gameType || header.OnlineCount <= 0 ||
            header.OnlineCount >= header.MaxOnlineCount)
            continue;
        // The comparison is strict, so of two equally busy worlds the one heard first is kept.
        if (!best || header.OnlineCount > best->WorldData.OnlineCount) best = &world;
    }
    if (best) {
        analytics.SendBigButtonLoadFriendMultiplayerWorld();
        Join(*best);
        return;
    }
    // The player's own world is the fallback whatever its game type; gameType filters only the
    // friends' worlds above.
    if (_privateWorldData) {
        analytics.SendBigButtonLoadPrivateFriendMultiplayerWorld();
        Join(*_privateWorldData);
        return;
    }
    // Nothing to join: a new world of the player's own, always creative, which friends can join.
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) return;
    // The current game data is emptied first so that nothing from a previously loaded world
    // carries over into the new one.
    services->GameData() = GameData{};
    // Both calls take true here, where PlaySingleplayer passes false.
    GameData& fresh = WorldHelper::CreateRandomWorld(GameType::Creative, true);
    NetworkServiceLocator::I().CreateWorld(fresh, true);
}

void PlayWindow::Join(const GameData& world) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) return;
    const GameData chosen = world;  // the candidate may be replaced by an answer before this returns
    // The world becomes the current one before LoadWorld is called. Both steps use the local copy,
    // so they agree even if the candidate changes in between.
    services->GameData() = chosen;
    NetworkServiceLocator::I().LoadWorld(chosen.WorldData);
}

// Needs no connection and no nickname, and ignores the candidate worlds. Without a service locator
// the tap does nothing.
void PlayWindow::PlaySingleplayer(GameType gameType) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) return;
    if (ILoadingScreen* loading = services->LoadingScreen())
        loading->Show(1, "", ExitButton::Off, FirstWorldTip::Off);
    GameAnalyticsController::Instance().SengBigButtonClicked(gameType == GameType::Creative
                                                                 ? BigButtonType::SingleplayerCreative
                                                                 : BigButtonType::SingleplayerSurvival);
    // The two flags select survival and creative worlds. For either of those types exactly one is
    // true: Survival gives true, false and Creative gives false, true.
    std::vector<GameData> worlds = WorldHelper::GetSavedWorlds(
        gameType == GameType::Survival, gameType == GameType::Creative, SavedWorldFilter::kSinglePlayer);
    // The first play of a type creates a world. Returning here also guarantees that front() below
    // has an element to read.
    if (worlds.empty()) {
        services->GameData() = GameData{};
        GameData& fresh = WorldHelper::CreateRandomWorld(gameType, false);
        GameAnalyticsController::Instance().SendBigButtonCreateWorld(gameType);
        NetworkServiceLocator::I().CreateWorld(fresh, false);
        return;
    }
    // The sort has to come before front(), which is then taken as the most recently played world.
    WorldHelper::SortWorldsByLastPlayedTime(worlds);
    const WorldData last = worlds.front().WorldData;
    // The load events are sent only after EnterSavedWorld reports success, so a world that could
    // not be entered is not counted as loaded.
    if (!EnterSavedWorld(last.WorldName)) return;
    GameAnalyticsController& analytics = GameAnalyticsController::Instance();
    analytics.SendWorldLoaded(last);
    analytics.SendBigButtonLoadWorld(gameType);
}

void PlayWindow::OnRewardedVideoButtonClicked() {
    if (NetworkServiceLocator::I().JavaAdapterClient().IsConnected()) {
        RewardedVideoButtonClicked.Raise();
    } else {
        ShowNotConnected();
    }
}

void PlayWindow::ShowNotConnected() {
    IServiceLocator* services = ServiceLocator::Instance();
    // The dialog and the loading screen are looked up independently, so a missing dialog handler
    // does not leave the loading screen up.
    if (auto* dialog = services ? services->DialogMessageHandler() : nullptr)
        dialog->Show(UIElement::NotConnectedMessage);
    // The road ends here: a loading screen the big button raised has no exit of its own.
    if (ILoadingScreen* loading = services ? services->LoadingScreen() : nullptr) loading->Hide();
}

}  // namespace vm
