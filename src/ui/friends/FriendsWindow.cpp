/*
 * Shows the player's friends and friend requests in tabs, one friend with their worlds, and the
 * form for adding a friend. Requests go out through the JavaAdapterClient and the answers come
 * back later as its events, which fill the rows. In the list, the service's friends are split by
 * relation among the tabs, and the chosen tab's entries become rows cloned from a hidden template.
 * Clicks on those rows travel up as events, some handled by the window and some raised again for
 * its owner. Handlers that capture `this` are disconnected before the rows and windows they serve
 * go away.
 */
#include "ui/friends/FriendsWindow.h"

#include "core/helpers/Helper.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "gameplay/items/DataMapper.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/TickNetworkBehaviour.h"
#include "online/JavaAdapterClient.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"
#include "ui/worlds/AddWorldWindow.h"

#include <fmt/format.h>

#include <algorithm>

namespace vm {

namespace {
DialogMessageHandler* Dialogs() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->DialogMessageHandler() : nullptr;
}

/// The scroll list's content, stacking its rows.
engine::ui::Element* ListOf(engine::ui::Element* root, std::string_view path) {
    auto* scroll = FindPart<engine::ui::ScrollRect>(root, path);
    engine::ui::Element* content = scroll ? scroll->Content() : nullptr;
    if (auto* column = content ? content->GetComponent<engine::ui::LinearLayout>() : nullptr) {
        column->spacing = 10;
        column->Apply();
    }
    return content;
}

void SetShown(engine::ui::Element* root, std::string_view path, bool shown) {
    if (engine::ui::Element* part = root ? root->Find(path) : nullptr) part->SetActive(shown);
}

/// Every "{0}" of the text becomes "{0} ({1})", filled with the name and the key.
std::string NameAndKey(std::string text, const std::string& name, const std::string& key) {
    // With "Remove {0}?", Ann and K7 this gives "Remove Ann (K7)?". The search resumes behind the
    // inserted tag, so a name that itself holds "{0}" is not filled again, which would never end.
    const std::string tag = fmt::format("{} ({})", name, key);
    for (std::size_t at = 0; (at = text.find("{0}", at)) != std::string::npos; at += tag.size())
        text.replace(at, 3, tag);
    return text;
}
}  // namespace

// --- FriendToggle ---

FriendToggle::FriendToggle(engine::ui::Element& root, FriendStatus status)
    : _root(root), _friendStatus(status) {
    _toggle = root.GetComponent<engine::ui::Toggle>();
    _countText = FindPart<engine::ui::Text>(&root, "Count");
    if (_toggle)
        _changed = _toggle->ValueChanged.Subscribe([this](bool on) {
            // Only a tab that turns on reports; one that goes off stays silent, so a change of tab
            // builds the rows once.
            if (on) FriendToggleSelected.Raise(_friendStatus, _friendsDatas);
        });
}

// Raises nothing: whoever hands in the lists must show the current tab again itself, as
// OnFriendsListReceived does.
void FriendToggle::Init(std::vector<FriendData> friends) {
    _friendsDatas = std::move(friends);
    if (_countText) _countText->SetText(std::to_string(_friendsDatas.size()));
}

void FriendToggle::Select() {
    if (_toggle == nullptr) return;
    // A tab that is already on has no change to report, so its event is raised directly; otherwise
    // SetIsOn leads to it through ValueChanged. Either way the listeners get the tab's stored
    // list.
    if (_toggle->IsOn()) {
        FriendToggleSelected.Raise(_friendStatus, _friendsDatas);
        return;
    }
    _toggle->SetIsOn(true);
}

// --- FriendBannerView ---

FriendBannerView::FriendBannerView(engine::ui::Element& row, JavaAdapterClient& client)
    : _row(row), _client(client) {
    _playerName = FindPart<engine::ui::Text>(&_row, "PlayerButton/PlayerName");
    _lastOnline = FindPart<engine::ui::Text>(&_row, "LastOnline");
    _removeButton = _row.Find("RemoveButton");
    _playerButton = _row.Find("PlayerButton");
    _onlineImage = FindPart<engine::ui::Image>(&_row, "OnlineImage");
    _acceptButton = _row.Find("AcceptButton");
    _rejectButton = _row.Find("RejectButton");
    // A row's layout may lack any of its buttons.
    auto wire = [this](engine::ui::Element* element, std::function<void()> action) {
        if (auto* button = element ? element->GetComponent<engine::ui::Button>() : nullptr)
            _buttons.push_back(button->Clicked.Subscribe(std::move(action)));
    };
    // The handlers read _key and _name at the click, so a row filled anew by Init reports its
    // present player without new wiring.
    wire(_removeButton, [this] { PlayerRemoved.Raise(_key, _name); });
    wire(_playerButton, [this] { PlayerClicked.Raise(_key); });
    wire(_acceptButton, [this] { Answer(FriendStatus::Accepted); });
    wire(_rejectButton, [this] { Answer(FriendStatus::Rejected); });
}

void FriendBannerView::Init(const std::string& playerName, const std::string& playerKey, bool online,
                            std::int64_t lastOnline, std::optional<FriendStatus> status) {
    _key = playerKey;
    _name = playerName;
    if (_playerName) _playerName->SetText(fmt::format("{} ({})", playerName, playerKey));
    if (_lastOnline)
        _lastOnline->SetText(lastOnline > 0 ? Helper::GetLastPlayingTime(
                                                  lastOnline, TickNetworkBehaviour::UtcTicksNow(), UiText)
                                            : std::string());
    if (_onlineImage) _onlineImage->SetSprite(online ? _onlineSprite : _offlineSprite);
    // An empty `status` equals neither value, so a player without a relation gets none of the
    // three buttons; Request shows Accept and Reject, Accepted shows Remove.
    if (_removeButton) _removeButton->SetActive(status == FriendStatus::Accepted);
    if (_acceptButton) _acceptButton->SetActive(status == FriendStatus::Request);
    if (_rejectButton) _rejectButton->SetActive(status == FriendStatus::Request);
}

// Listeners are told before the answer is sent. They must leave this row alive, as _key and
// _client are still needed after the event. The world id is 0 because a friend request concerns no
// world.
void FriendBannerView::Answer(FriendStatus answer) {
    FriendButtonClicked.Raise(NotificationAction::FriendRequest, 0, _key);
    _client.SendAproveFriendRequest(_key, answer);
    if (answer == FriendStatus::Accepted) {
        GameAnalyticsController::Instance().SendAcceptFriend(false);
    } else {
        GameAnalyticsController::Instance().SendRejectFriend(false);
    }
}

// --- FriendsWindow ---

FriendsWindow::FriendsWindow(engine::ui::Element* root, JavaAdapterClient& client)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr), _client(client) {
    if (!root) return;
    _addFriendButton = root->Find("Frame/AddFriendButton");
    Wire(_addFriendButton, [this] { AddFriendsClicked.Raise(); });
    _grid = ListOf(root, "Frame/Friends");
    _friendBannerView = root->Find("FriendBanner");
    // The template stays hidden in the layout; InitBanner clones it and switches each copy on.
    if (_friendBannerView) _friendBannerView->SetActive(false);
    // The tabs in layout order; each is named after the relation it lists.
    if (engine::ui::Element* tabs = root->Find("Frame/Tabs"))
        for (const auto& tab : tabs->Children())
            if (FriendStatus status{}; ParseName(tab->Name(), status))
                _friendToggles.push_back(std::make_unique<FriendToggle>(*tab, status));
}

FriendsWindow::~FriendsWindow() {
    // Both sets of handlers capture `this`, so they go first, before the toggles and rows whose
    // events they listen to are destroyed.
    _hooks.clear();
    _rowHooks.clear();
}

void FriendsWindow::Show() {
    BaseWindow::Show();
    // Old rows go at once, while the answer to SendGetFriends arrives later. On a second opening
    // Select reaches OnFriendToggleSelected, which shows the tab's last known friends until then.
    ClearBanners();
    _client.SendGetFriends();
    for (auto& toggle : _friendToggles)
        if (toggle->Status() == FriendStatus::Accepted) {
            toggle->Select();
            break;
        }
    if (!_started) Start();
}

void FriendsWindow::Start() {
    // Bound once the window has first been shown: its first tab choice reaches no handler, and the
    // rows come with the service's list.
    _started = true;
    _hooks.push_back(_client.FriendsListReceived.Subscribe(
        [this](const FriendsData& data) { OnFriendsListReceived(data); }));
    for (auto& toggle : _friendToggles)
        _hooks.push_back(toggle->FriendToggleSelected.Subscribe(
            [this](FriendStatus status, const std::vector<FriendData>& friends) {
                OnFriendToggleSelected(status, friends);
            }));
}

void FriendsWindow::OnFriendsListReceived(const FriendsData& data) {
    for (auto& toggle : _friendToggles) {
        // Entries Ann (online), Bob (offline) and Cid (online) of this tab's relation end up as
        // Bob, Ann, Cid. An entry whose relation has no tab is left out.
        std::vector<FriendData> tab;
        for (const FriendData& entry : data.Friends)
            if (entry.FriendStatus == toggle->Status()) tab.push_back(entry);
        // Offline friends first, online ones last; each in the order the service gave.
        std::stable_partition(tab.begin(), tab.end(), [](const FriendData& f) { return !f.IsOnline; });
        toggle->Init(std::move(tab));
    }
    // Every tab has its new list and count by now, but only the one in _sortOption has rows to
    // rebuild. If no tab has that relation, the list is left empty.
    for (auto& toggle : _friendToggles)
        if (toggle->Status() == _sortOption) {
            ShowBanners(toggle->FriendsDatas());
            return;
        }
    ClearBanners();
}

void FriendsWindow::ClearBanners() {
    // Listeners go first, then the elements, and the views last: the loop reaches each element
    // through its view, so the views must still exist for Destroy.
    _rowHooks.clear();
    for (auto& row : _playerBanners) row->Element().Destroy();
    _playerBanners.clear();
}

void FriendsWindow::ShowBanners(const std::vector<FriendData>& friends) {
    ClearBanners();
    for (const FriendData& entry : friends) InitBanner(entry);
}

void FriendsWindow::InitBanner(const FriendData& data) {
    if (!_friendBannerView || !_grid) return;
    engine::ui::Element& copy = _friendBannerView->Clone(*_grid);
    copy.SetActive(true);
    copy.SetAnchoredPosition({0, 0});
    // The view is held by unique_ptr, so growth of the vector moves the pointer and not the view,
    // and the `this` inside its button handlers stays valid.
    _playerBanners.push_back(std::make_unique<FriendBannerView>(copy, _client));
    FriendBannerView& row = *_playerBanners.back();
    row.Init(data.PlayerData.Name, data.PlayerData.PublicKey, data.IsOnline, data.LastOnline,
             data.FriendStatus);
    _rowHooks.push_back(row.PlayerRemoved.Subscribe(
        [this](const std::string& key, const std::string& name) { OnPlayerRemoved(key, name); }));
    _rowHooks.push_back(
        row.PlayerClicked.Subscribe([this](const std::string& key) { OnPlayerClicked(key); }));
    _rowHooks.push_back(row.FriendButtonClicked.Subscribe(
        [this](NotificationAction action, std::int32_t worldId, const std::string& key) {
            OnFriendButtonClicked(action, worldId, key);
        }));
}

void FriendsWindow::OnFriendButtonClicked(NotificationAction action, std::int32_t worldId,
                                          const std::string& key) {
    FriendButtonClicked.Raise(action, worldId, key);
}

void FriendsWindow::OnFriendToggleSelected(FriendStatus status, const std::vector<FriendData>& friends) {
    // Remembered so that the next list from the service rebuilds the same tab.
    _sortOption = status;
    const std::vector<FriendData> shown = friends;  // the tab's list may change while rows are made
    ShowBanners(shown);
}

void FriendsWindow::OnPlayerRemoved(const std::string& playerId, const std::string& name) {
    DialogMessageHandler* dialog = Dialogs();
    // Checked before asking, so the player isn't led through a question whose answer can't be
    // sent.
    if (!_client.IsConnected()) {
        if (dialog) dialog->ShowElement("NotConnectedMessage");
        return;
    }
    if (!dialog) return;
    // The answer may come after the row or the window is gone, so the action holds the client and
    // a copy of the key, and not `this`. The client itself must outlive the open dialog. Nothing
    // is taken off the list here; a fresh list from the service does that.
    JavaAdapterClient& client = _client;
    dialog->Show(
        NameAndKey(UiText("RemoveFriend"), name, playerId), UiText("No"), [] {}, UiText("Yes"),
        [&client, playerId] {
            GameAnalyticsController::Instance().SendRemoveFriend();
            client.SendRemoveFriend(playerId);
        });
}

void FriendsWindow::OnPlayerClicked(const std::string& key) {
    GameAnalyticsController::Instance().SendClickFriend();
    FriendClicked.Raise(key);
}

// --- FriendInfoWindow ---

FriendInfoWindow::FriendInfoWindow(engine::ui::Element* root, JavaAdapterClient& client)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr), _client(client) {
    _info =
        _client.FriendInfoReceived.Subscribe([this](const FriendData& data) { OnFriendInfoReceived(data); });
    if (!root) return;
    if (engine::ui::Element* friendRow = root->Find("Frame/Body/FriendBanner"))
        _friendBanner = std::make_unique<FriendBannerView>(*friendRow, _client);
    if (engine::ui::Element* online = root->Find("Frame/Body/OnlineWorld"))
        _onlineWorldBanner = std::make_unique<WorldBanerView>(*online);
    _container = root->Find("Frame/Body/Worlds");
    _worldsGrid = ListOf(root, "Frame/Body/Worlds");
    _pool = std::make_shared<WorldBannerPool>(root->Find("WorldBanner"), _worldsGrid);
}

FriendInfoWindow::~FriendInfoWindow() {
    // Connections first, so neither event can call into the window while its parts are torn down.
    _info.Disconnect();
    _onlineClick.Disconnect();
    if (_pool) _pool->Release();
}

void FriendInfoWindow::Show(const std::string& publicKey) {
    BaseWindow::Show();
    // Hides what the last friend left behind; OnFriendInfoReceived switches the parts on again
    // once the answer is in.
    if (_onlineWorldBanner) _onlineWorldBanner->Element().SetActive(false);
    if (_friendBanner) _friendBanner->Element().SetActive(false);
    if (_container) _container->SetActive(false);
    _client.SendGetFriendInfo(publicKey);
}

// The rows are borrowed from the pool: each is emptied and handed back, and the pointers are then
// forgotten so that none is returned twice. Without a pool the loop has nothing to visit, since
// InitBanner adds a row only after taking it from there.
void FriendInfoWindow::Clear() {
    for (WorldBanerView* row : _worldBanners) {
        row->Clear();
        _pool->Return(row);  // unhooks its click
    }
    _worldBanners.clear();
}

void FriendInfoWindow::OnFriendInfoReceived(const FriendData& data) {
    if (!Root()) return;
    Clear();
    if (_friendBanner) {
        _friendBanner->Element().SetActive(true);
        _friendBanner->Init(data.PlayerData.Name, data.PlayerData.PublicKey, data.IsOnline, data.LastOnline,
                            data.FriendStatus);
        // A friend is removed from the list, not here: the button would do nothing.
        SetShown(&_friendBanner->Element(), "RemoveButton", false);
    }
    if (_container) _container->SetActive(true);
    if (data.OnlineWorld && _onlineWorldBanner) {
        const InitWorldData& world = *data.OnlineWorld;
        // Bound once for the window's life: a second opening must not load the world twice.
        if (!_onlineClick.Connected())
            _onlineClick = _onlineWorldBanner->OnWorldClick.Subscribe(
                [this](const GameData& game) { OnOnlineWorldClicked(game); });
        _onlineWorldBanner->Element().SetActive(true);
        _onlineWorldBanner->SetWorldData(DataMapper::Convert(world));
        _onlineWorldBanner->SetOnlineCount(world.OnlineCount.value_or(0), world.MaxOnlineCount.value_or(0));
        if (world.Owner)
            _onlineWorldBanner->SetOwner(world.WorldId, world.Owner->Name, world.Owner->PublicKey);
        _onlineWorldBanner->DisableEditButton();  // the friend's world is joined, not edited, from here
        // Both branches place the list, because the window is used for one friend after another
        // and would otherwise keep the other case's offset and size.
        if (_container) {
            _container->SetAnchoredPosition({0, -100});
            _container->SetSizeDelta({0, -200});
        }
    } else {
        if (_onlineWorldBanner) _onlineWorldBanner->Element().SetActive(false);
        if (_container) {
            _container->SetAnchoredPosition({0, -50});
            _container->SetSizeDelta({0, -100});
        }
    }
    if (data.WorldsData)
        for (const InitWorldData& world : *data.WorldsData) InitBanner(world);
}

void FriendInfoWindow::InitBanner(const InitWorldData& world) {
    if (!_pool || !_worldsGrid) return;
    WorldBanerView* row = _pool->Take();
    if (!row) return;
    row->SetWorldData(DataMapper::Convert(world));
    // The hook is set each time a row is taken, since returning it to the pool removes the click;
    // the second handler is left empty.
    row->HookList([this](const GameData& game) { OnOfflineWorldClicked(game); }, [](const GameData&) {});
    row->SetOnlineCount(world.OnlineCount.value_or(0), world.MaxOnlineCount.value_or(0));
    row->DisableEditButton();
    _worldBanners.push_back(row);
}

void FriendInfoWindow::OnOnlineWorldClicked(const GameData& data) {
    GameAnalyticsController::Instance().SendClickFriendWorld(true);
    OnWorldClicked(data);
}

void FriendInfoWindow::OnOfflineWorldClicked(const GameData& data) {
    GameAnalyticsController::Instance().SendClickFriendWorld(false);
    OnWorldClicked(data);
}

void FriendInfoWindow::OnWorldClicked(const GameData& data) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) return;
    const GameData chosen = data;  // the row may be reused before this returns
    // The choice is stored in the shared services before LoadWorld starts, so whatever the load
    // sets off finds it there.
    services->GameData() = chosen;
    NetworkServiceLocator::I().LoadWorld(chosen.WorldData);
}

// --- AddFriendWindow ---

AddFriendWindow::AddFriendWindow(engine::ui::Element* root, JavaAdapterClient& client)
    : AddPlayerWindow(root, client) {
    // Listens for the object's whole life and captures nothing, so the notice appears whether or
    // not this window is open.
    _added = _client.FriendAdded.Subscribe([] { OnFriendAdded(); });
}

void AddFriendWindow::OnFriendAdded() {
    if (DialogMessageHandler* dialog = Dialogs()) dialog->Show(UIElement::SendFriendRequest);
}

AddFriendWindow::~AddFriendWindow() {
    _added.Disconnect();
}

// Each opening starts blank: the typed text and the rows of the last visit are dropped.
void AddFriendWindow::Show() {
    BaseWindow::Show();
    if (_worldNameInputField) _worldNameInputField->SetText("");
    ClearBanners();
}

// Sending is only the first half: the dialog that confirms it comes from OnFriendAdded, once the
// client raises FriendAdded. Offline, nothing is sent and the player is told so.
void AddFriendWindow::OnPlayerAdded(const std::string& playerId) {
    if (!_client.IsConnected()) {
        if (DialogMessageHandler* dialog = Dialogs()) dialog->Show(UIElement::NotConnectedMessage);
        return;
    }
    _client.SendAddFriend(playerId);
}

}  // namespace vm
