/*
 * Lists the multiplayer worlds a player can reach and enters the chosen one. FindWorlds only asks,
 * either the online service or the local-network host; the answers arrive as events, whose
 * handlers check the open window and the chosen tab before ShowRows sorts the worlds and builds
 * the rows. A click on a row stores the world as the current game and loads it, after an access
 * request if the world is a nearby one. The list subscriptions run from Show to Hide, and
 * ShowState picks the offline and empty notices from the connection and the rows, so it runs after
 * either changes.
 */
#include "ui/worlds/MultiplayerWorldWindow.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "gameplay/items/DataMapper.h"
#include "net/lan/JavaClient.h"
#include "net/lan/WorldHolder.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuParts.h"
#include "ui/menu/PlayWindow.h"
#include "ui/worlds/AddWorldWindow.h"
#include "ui/worlds/OwnPublicKey.h"

#include <algorithm>
#include <string>

namespace vm {

// One flag for the class, not one per window; Show sets it each time, and it decides which request
// is sent and which answers are accepted.
bool MultiplayerWorldWindow::_friends = false;

namespace {
// False for a world without an owner and for an empty key, so no world counts as one's own while
// the local key is unknown.
bool Owns(const InitWorldData& world, const std::string& key) {
    return world.Owner && !key.empty() && world.Owner->PublicKey == key;
}
}  // namespace

MultiplayerWorldWindow::MultiplayerWorldWindow(engine::ui::Element* root, JavaClient* lan,
                                               EditWorldBaseWindow* editWindow)
    : WorldWindowBase(root, editWindow), _lan(lan) {
    // These hooks last as long as the window, unlike those made in Subscribe, so each handler
    // first checks that the window is open.
    if (_lan) {
        // The host came up, or went: the list says so at once.
        _lanHooks.push_back(_lan->OnConnect.Subscribe([this] {
            if (!IsOpen()) return;
            FindWorlds();
            ShowState();
        }));
        // A host that went takes its rows with it: none of them can be entered now.
        _lanHooks.push_back(_lan->JavaClientDisconnected.Subscribe([this](const JavaConnection&) {
            if (!IsOpen()) return;
            Clear(_worldBanerViews);
            Worlds.clear();
            ShowState();
        }));
        _lanHooks.push_back(
            _lan->OnRefused.Subscribe([this](const BaseData& answer) { OnHostRefused(answer); }));
    }
    _allWorldsToggle = FindPart<engine::ui::Toggle>(root, "Tabs/AllWorldsToggle");
    _broadcastWorldsToggle = FindPart<engine::ui::Toggle>(root, "Tabs/BroadcastWorldsToggle");
    _scrollBar = FindPart<engine::ui::ScrollRect>(root, "Worlds");
    if (_allWorldsToggle)
        _tabs.push_back(
            _allWorldsToggle->ValueChanged.Subscribe([this](bool on) { OnAllWorldBookmarkChanged(on); }));
    if (_broadcastWorldsToggle)
        _tabs.push_back(_broadcastWorldsToggle->ValueChanged.Subscribe(
            [this](bool on) { OnBroadcastWorldBookmarkChanged(on); }));
}

MultiplayerWorldWindow::~MultiplayerWorldWindow() {
    // The list hooks capture this window, and it may be destroyed while still open, without a
    // Hide.
    Unsubscribe();
}

void MultiplayerWorldWindow::Subscribe() {
    // A second Show without a Hide between them keeps the hooks already made.
    if (_subscribed) return;
    _subscribed = true;
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    // The sources are chosen here, once per opening. If the device changes between online and
    // local play, a Hide and a new Show are needed to listen to the other side.
    if (!network.IsOnlineClient()) {
        if (_lan)
            _found = _lan->OnWorldsFind.Subscribe(
                [this](const std::vector<InitWorldData>& worlds) { OnWorldsFound(worlds); });
        return;
    }
    vm::JavaAdapterClient& online = network.JavaAdapterClient();
    _onlineFound = online.OnAllWorldsFind.Subscribe(
        [this](const std::vector<InitWorldData>& worlds) { OnWorldsFound(worlds); });
    _friendsFound = online.WorldsWithFriendFound.Subscribe(
        [this](const std::vector<InitWorldData>& worlds) { OnWorldsWithFriendFound(worlds); });
    _nearbyFound = network.LanWorlds().LanWorldsUpdated.Subscribe(
        [this](const std::vector<InitWorldData>& worlds) { OnBroadcastWorldFound(worlds); });
}

// Cuts the local and the online hooks alike without asking which set was made, then resets the
// flag so that the next Show can choose again.
void MultiplayerWorldWindow::Unsubscribe() {
    _found.Disconnect();
    _onlineFound.Disconnect();
    _friendsFound.Disconnect();
    _nearbyFound.Disconnect();
    _subscribed = false;
}

void MultiplayerWorldWindow::Show(GameTypeFilter filter, bool friends) {
    _friends = friends;
    WorldWindowBase::Show();
    // Listening starts before FindWorlds asks, so an answer that comes at once is not lost.
    Subscribe();
    _filter = filter;
    Clear(_worldBanerViews);
    Worlds.clear();
    // The tabs choose among the player's own sources; friends' worlds come from the service alone.
    ShowTabs(!friends);
    // Set without notice, because the handler of the tab would send a second request. In friends
    // mode both tabs end up off, which is what lets the click handlers tell it from the online
    // tab.
    if (_allWorldsToggle) _allWorldsToggle->SetIsOnWithoutNotify(!friends);
    if (_broadcastWorldsToggle) _broadcastWorldsToggle->SetIsOnWithoutNotify(false);
    FindWorlds();
    // Does not wait for the answer; ShowRows calls it again once the worlds are there.
    ShowState();
}

void MultiplayerWorldWindow::Hide() {
    // Unhooked first, so that a late list does not fill a window that is closing.
    Unsubscribe();
    ShowTabs(false);
    WorldWindowBase::Hide();
}

// A window without this toggle counts as being on the online tab, so its found worlds are still
// listed.
bool MultiplayerWorldWindow::OnlineTabOn() const {
    return !_allWorldsToggle || _allWorldsToggle->IsOn();
}

// The opposite default to OnlineTabOn: with no toggle there is no nearby tab, so the answer is
// false.
bool MultiplayerWorldWindow::NearbyTabOn() const {
    return _broadcastWorldsToggle && _broadcastWorldsToggle->IsOn();
}

void MultiplayerWorldWindow::ShowTabs(bool shown) {
    if (engine::ui::Element* tabs = Root() ? Root()->Find("Tabs") : nullptr) tabs->SetActive(shown);
}

void MultiplayerWorldWindow::OnAllWorldBookmarkChanged(bool on) {
    // A toggle also reports being switched off. That half is ignored, since the tab coming on does
    // the emptying and filling.
    if (!on) return;
    Clear(_worldBanerViews);
    Worlds.clear();
    FindWorlds();
    ShowState();
}

void MultiplayerWorldWindow::OnBroadcastWorldBookmarkChanged(bool on) {
    if (!on) return;
    Clear(_worldBanerViews);
    Worlds.clear();
    // The online handler drops a list while its tab is off: the nearby worlds come with the next advert.
    OnWorldsFound(NetworkServiceLocator::I().LanWorlds().GetLanWorlds());
    ShowState();
}

void MultiplayerWorldWindow::OnBroadcastWorldFound(const std::vector<InitWorldData>& worlds) {
    // Nearby lists come in on their own schedule, so one is dropped while another tab is on or
    // while ShowRows is still building rows.
    if (!IsOpen() || !NearbyTabOn() || _lock) return;
    ShowRows(worlds);
}

void MultiplayerWorldWindow::FindWorlds() {
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    if (network.IsOnlineClient()) {
        vm::JavaAdapterClient& online = network.JavaAdapterClient();
        // Nothing is sent while offline; ShowState then shows the Offline notice.
        if (!online.IsConnected()) return;
        if (_friends) {
            online.SendGetWorldsWithFriends();
        } else {
            online.SendWorldRequest();
        }
        return;
    }
    vm::JavaClient* lan = network.JavaClient();
    // A device that is neither an online nor a local-network client has no one to ask.
    if (!lan || !network.IsLanClient()) return;
    if (lan->IsConnected()) {
        lan->SendWorldRequest();
    } else {
        // Only the connection is opened here. Once it stands, the constructor's OnConnect hook
        // calls FindWorlds again, and this time the request itself goes out.
        lan->Connect({});
    }
}

void MultiplayerWorldWindow::OnHostRefused(const BaseData& answer) {
    // Only a refused load concerns this window; refusals of other actions are passed over.
    if (!IsOpen() || answer.Action != Actions::LoadWorld) return;
    engine::LogInfo("The host runs no such world: {}", answer.Description);
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) return;
    // OnWorldClicked put the loading screen up, and after a refusal no world will load to replace
    // it.
    if (ILoadingScreen* loading = services->LoadingScreen()) loading->Hide();
    // A busy host gets its own message; any other error is told as a world the host does not have.
    if (auto* dialog = services->DialogMessageHandler())
        dialog->ShowElement(answer.Error == Error::ServerIsBusy ? "HostRunsAnotherWorld" : "WorldNotOnHost");
    // The refusal shows that the listed rows may be out of date, so they are dropped and the host
    // is asked afresh.
    Clear(_worldBanerViews);
    Worlds.clear();
    FindWorlds();
    ShowState();
}

void MultiplayerWorldWindow::ShowState() {
    // A device that plays on a local-network host lists that host's worlds, one that plays through the
    // online service the player's worlds there; a single-player game reaches neither.
    const bool lan = NetworkServiceLocator::I().IsLanClient();
    const bool online = NetworkServiceLocator::I().IsOnlineClient();
    // Worked through: a local client whose host is down has connected false, so HostOffline shows
    // and Offline does not. A single-player game has both modes false, so Offline shows. An online
    // client that is connected but has no rows shows EmptyOnline.
    const bool connected = (lan && _lan && _lan->IsConnected()) ||
                           (online && NetworkServiceLocator::I().JavaAdapterClient().IsConnected());
    if (engine::ui::Element* offline = Root() ? Root()->Find("Offline") : nullptr)
        offline->SetActive(!lan && !connected);
    if (engine::ui::Element* host = Root() ? Root()->Find("HostOffline") : nullptr)
        host->SetActive(lan && !connected);
    if (engine::ui::Element* empty = Root() ? Root()->Find("Empty") : nullptr)
        empty->SetActive(lan && connected && _worldBanerViews.empty());
    // An empty nearby tab shows no notice, as that list fills by itself when a world is
    // advertised.
    if (engine::ui::Element* empty = Root() ? Root()->Find("EmptyOnline") : nullptr)
        empty->SetActive(online && connected && _worldBanerViews.empty() && !NearbyTabOn());
}

// Takes the list by value, so the caller's records keep their order. An example with own key K:
// given world 7 (another's, status 1), world 9 (owned by K, no status) and world 3 (another's,
// status 1), the result is 9, 3, 7.
std::vector<InitWorldData> MultiplayerWorldWindow::SortWorlds(std::vector<InitWorldData> worlds,
                                                              GameTypeFilter filter,
                                                              const std::string& ownKey) {
    std::erase_if(worlds, [filter](const InitWorldData& world) {
        if (!world.GameType) return false;  // a world of no known kind is always listed
        // Only the opposite kind is dropped: the Creative filter removes Survival worlds and the
        // reverse. Any other filter value removes nothing.
        return (filter == GameTypeFilter::Creative && *world.GameType == GameType::Survival) ||
               (filter == GameTypeFilter::Survival && *world.GameType == GameType::Creative);
    });
    // Own worlds first; within each group the running servers first, then by id.
    auto status = [](const InitWorldData& world) {
        // The status is compared as a number, higher first; a world that reports none is ranked as
        // -1.
        return world.WorldStatus ? static_cast<int>(*world.WorldStatus) : -1;
    };
    std::stable_sort(worlds.begin(), worlds.end(), [&](const InitWorldData& a, const InitWorldData& b) {
        const bool ownA = Owns(a, ownKey), ownB = Owns(b, ownKey);
        // Where just one of the two is owned, that one comes first; status and id are compared
        // only within the same group.
        if (ownA != ownB) return ownA;
        if (status(a) != status(b)) return status(a) > status(b);
        return a.WorldId < b.WorldId;
    });
    return worlds;
}

void MultiplayerWorldWindow::OnWorldsFound(const std::vector<InitWorldData>& worlds) {
    // In friends mode an online client ignores this list, since only OnWorldsWithFriendFound may
    // fill the rows then. The lock drops a list that arrives while another is being shown.
    if (!IsOpen() || (_friends && NetworkServiceLocator::I().IsOnlineClient()) || !OnlineTabOn() || _lock)
        return;
    if (NetworkServiceLocator::I().IsOnlineClient() && !_fillNotificationOff) {
        // Requests that waited while the player was away: once per window, as notifications.
        _fillNotificationOff = true;
        const std::string me = OwnPublicKey();
        vm::JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
        for (const InitWorldData& world : worlds) {
            // Requests are reported for worlds the local player owns; being an admin of a world is
            // not enough here.
            if (!Owns(world, me) || !world.WorldAccesses) continue;
            for (const WorldDataAccess& access : *world.WorldAccesses) {
                if (access.AccessMode != AccessMode::Request) continue;
                NotificationData notice;
                notice.WorldId = world.WorldId;
                notice.WorldName = world.WorldName;
                notice.AccessMode = access.AccessMode;
                notice.NotificationAction = NotificationAction::AccessRequest;
                notice.PlayerName = access.Player.Name;
                notice.PlayerPublicKey = access.Player.PublicKey;
                client.RaiseNotificationReceived(notice);
            }
        }
    }
    ShowRows(worlds);
}

void MultiplayerWorldWindow::OnWorldsWithFriendFound(const std::vector<InitWorldData>& worlds) {
    // No tab is tested, because Show switches both off in friends mode.
    if (!IsOpen() || !_friends) return;
    ShowRows(worlds);
}

void MultiplayerWorldWindow::ShowRows(const std::vector<InitWorldData>& worlds) {
    // Held until the rows are complete, so that OnWorldsFound and OnBroadcastWorldFound do not
    // start a second build inside this one.
    _lock = true;
    Clear(_worldBanerViews);
    Worlds.clear();
    const bool online = NetworkServiceLocator::I().IsOnlineClient();
    const std::string me = OwnPublicKey();
    _accessList.clear();
    // A local-network list is sorted with an empty key, so it has no group of own worlds and
    // begins with the status. Worlds and _accessList are filled side by side, and index i means
    // the same world in both.
    for (const InitWorldData& record : SortWorlds(worlds, _filter, online ? me : std::string())) {
        Worlds.push_back(DataMapper::Convert(record));
        // The accesses are copied into a shared list of their own, which outlives the received
        // records. A world without any keeps a null list, and InitOnlineBanner tests for that.
        _accessList.push_back(record.WorldAccesses
                                  ? std::make_shared<std::vector<WorldDataAccess>>(*record.WorldAccesses)
                                  : WorldAccessList());
    }
    if (_scrollBar) _scrollBar->SetVerticalNormalizedPosition(1);
    // Rows are built only after both lists are complete, so Worlds does not grow, and move its
    // elements, while a row is being filled from it.
    for (std::size_t i = 0; i < Worlds.size(); ++i) {
        if (online) {
            InitOnlineBanner(Worlds[i], _accessList[i]);
        } else {
            InitBanner(Worlds[i]);
        }
    }
    _lock = false;
    ShowState();
}

// Builds a row for a world of a local-network host. Editing is switched off and its callback is
// empty, and the rows are kept by world name, whereas online rows are kept by id.
WorldBanerView* MultiplayerWorldWindow::InitBanner(const GameData& data) {
    WorldBanerView* row = WorldWindowBase::InitBanner(data);
    if (!row) return nullptr;
    row->DisableEditButton();
    row->HookList([this](const GameData& world) { OnWorldClicked(world); }, [](const GameData&) {});
    if (auto it = _worldBanerViews.find(data.WorldData.WorldName); it != _worldBanerViews.end())
        _pool->Return(it->second);
    _worldBanerViews[data.WorldData.WorldName] = row;
    return row;
}

WorldBanerView* MultiplayerWorldWindow::InitOnlineBanner(const GameData& data, WorldAccessList accesses) {
    WorldBanerView* row = WorldWindowBase::InitBanner(data);
    if (!row) return nullptr;
    // The edit callback asks the row for its accesses at the click, so it is fine that they are
    // set only after this line.
    row->HookList([this](const GameData& world) { OnWorldClicked(world); },
                  [this, row](const GameData& world) { OnWorldEditRequested(world, row->WorldAccesses()); });
    row->SetWorldAccesses(accesses);
    // Rows are kept by world id: a repeated id replaces its row.
    const std::string key = std::to_string(data.WorldData.WorldId);
    if (auto it = _worldBanerViews.find(key); it != _worldBanerViews.end()) _pool->Return(it->second);
    _worldBanerViews[key] = row;
    if (accesses) {
        // How many play there is told on the online tab (and in friends mode, below), not nearby.
        if (OnlineTabOn()) row->SetOnlineCount(data.WorldData.OnlineCount, data.WorldData.MaxOnlineCount);
        const std::string me = OwnPublicKey();
        const WorldDataAccess* owner = nullptr;
        const WorldDataAccess* own = nullptr;
        // Takes the first owner entry and the first entry of the local player; for one's own world
        // both point to the same entry.
        for (const WorldDataAccess& access : *accesses) {
            if (!owner && access.AccessMode == AccessMode::Owner) owner = &access;
            if (!own && !me.empty() && access.Player.PublicKey == me) own = &access;
        }
        // The end button edits a world the player manages and tells of any other.
        if (owner) {
            row->SetOwner(data.WorldData.WorldId, owner->Player.Name, owner->Player.PublicKey);
            // A Write player therefore gets the info button on the online tab and the add button
            // on the nearby tab, while an admin gets the edit button on both.
            if (own && (own->AccessMode == AccessMode::Owner || own->AccessMode == AccessMode::Admin))
                row->SetAsCanEdit();
            else if (NearbyTabOn())
                row->SetAsCannAdd();
            else
                row->SetAsCanShowInfo();
        } else {
            // With no owner entry there is nobody to name or to ask, so the button only offers
            // information. A world with a null list skips this whole block and keeps the button as
            // the base class made it.
            row->SetAsCanShowInfo();
        }
    }
    if (_friends) row->SetOnlineCount(data.WorldData.OnlineCount, data.WorldData.MaxOnlineCount);
    return row;
}

void MultiplayerWorldWindow::OnWorldEditRequested(const GameData& data, const WorldAccessList& accesses) {
    GameData chosen = data;  // the row may be reused before this returns
    const WorldAccessList list = accesses;
    // Friends mode is tested on its own because both tabs are off there, and without it a friend's
    // world would be handled as a nearby one.
    if (OnlineTabOn() || _friends) {
        WorldWindowBase::OnWorldEditRequested(chosen, list);
        // Raised after the base class has handled the request, so listeners hear of it once that
        // call has returned.
        EditWindowOpened.Raise(true);
        return;
    }
    // A nearby world: ask its owner to let the player in, and go there.
    vm::JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    IServiceLocator* services = ServiceLocator::Instance();
    // Checked before anything is sent or stored, so the current game stays as it was when the
    // player is offline.
    if (!client.IsConnected()) {
        if (auto* dialog = services ? services->DialogMessageHandler() : nullptr)
            dialog->ShowElement("NotConnectedMessage");
        return;
    }
    GameAnalyticsController::Instance().SendAccessRequestNearby();
    client.SendRequestPermission(chosen.WorldData.WorldId, true, AccessMode::Request);
    chosen.WorldData.IsMultiplayer = true;
    // The current game is stored before LoadWorld starts, so the load finds the chosen world
    // there, marked as multiplayer.
    if (services) services->GameData() = chosen;
    NetworkServiceLocator::I().LoadWorld(chosen.WorldData);
}

void MultiplayerWorldWindow::WorldDeleted(const GameData& data, const WorldAccessList& accesses) {
    vm::JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    // Deleting needs the service; while offline the player gets the message and the list stays as
    // it is.
    if (!client.IsConnected()) {
        if (IServiceLocator* services = ServiceLocator::Instance())
            if (auto* dialog = services->DialogMessageHandler()) dialog->ShowElement("NotConnectedMessage");
        return;
    }
    const std::string me = OwnPublicKey();
    const WorldDataAccess* owner = nullptr;
    if (accesses)
        for (const WorldDataAccess& access : *accesses)
            if (access.AccessMode == AccessMode::Owner) {
                owner = &access;
                break;
            }
    const std::int32_t worldId = data.WorldData.WorldId;
    // Only the owner deletes the world itself. Anyone else gives up their own permission, and the
    // world goes on for the other players.
    if (owner && !me.empty() && owner->Player.PublicKey == me) {
        GameAnalyticsController::Instance().SendWorldDeleted(data.WorldData.GameType);
        client.SendDeleteWorld(worldId);
    } else {
        client.SendPermissions(Actions::RemovePermission, worldId, me, AccessMode::None);
    }
    // Asks for a new list straight away; the old rows stay until the answer reaches ShowRows.
    FindWorlds();
}

void MultiplayerWorldWindow::OnWorldClicked(const GameData& data) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) return;
    GameData chosen = data;  // the row may be reused before this returns
    // The screen keeps its exit: a server that never answers must not hold the player.
    ILoadingScreen* loading = services->LoadingScreen();
    // An online player who has not entered a nickname gets no loading screen here; a local-network
    // player gets it in either case.
    if (!NetworkServiceLocator::I().IsOnlineClient() || PlayWindow::NickNameEntered())
        if (loading) loading->Show(1, "", ExitButton::On, FirstWorldTip::Off);
    // True for an online client in friends mode or on the nearby tab. From the online tab, or on a
    // local network, the world is loaded directly with its data as listed.
    if (NetworkServiceLocator::I().IsOnlineClient() && !OnlineTabOn()) {
        vm::JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
        if (!client.IsConnected()) {
            // Nothing is sent, so nothing would ever take the screen away.
            if (loading) loading->Hide();
            if (auto* dialog = services->DialogMessageHandler()) dialog->ShowElement("NotConnectedMessage");
            return;
        }
        // A friend's world is entered without an access request; only a nearby one asks its owner
        // first.
        if (!_friends) {
            GameAnalyticsController::Instance().SendAccessRequestNearby();
            client.SendRequestPermission(chosen.WorldData.WorldId, true, AccessMode::Request);
        }
        chosen.WorldData.IsMultiplayer = true;
    }
    // Replaced only after the connection check, so a click that fails while offline leaves the
    // current game untouched.
    services->GameData() = chosen;
    NetworkServiceLocator::I().LoadWorld(chosen.WorldData);
}

}  // namespace vm
