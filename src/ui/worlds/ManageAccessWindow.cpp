/*
 * Shows who may enter an online world and lets a manager change it, with a second window that
 * finds players to add. A click in a row becomes an event carrying the player's key, the window
 * holding the row sends a permission request through the client, and the answer comes back as an
 * event of that client. OnPermissionsChanged then edits the access list and UpdateRows brings the
 * rows in line with it. Both windows clone a hidden template for their rows and keep the row
 * subscriptions beside them. Init comes before Show, which reads the world and the list that Init
 * stored.
 */
#include "ui/worlds/ManageAccessWindow.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Element.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"
#include "ui/worlds/OwnPublicKey.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace vm {

namespace {
// Write, Read, Request and None all give false, so a player missing from the list, whose LocalMode
// is None, gets no manager controls.
bool IsManager(AccessMode mode) {
    return mode == AccessMode::Owner || mode == AccessMode::Admin;
}

/// The caption of a mode in the rows; empty for a mode that has none.
std::string ModeLabel(AccessMode mode) {
    switch (mode) {
        case AccessMode::Owner:
            return UiText("Owner");
        case AccessMode::Admin:
            return UiText("Admin");
        case AccessMode::Write:
            return UiText("Write");
        case AccessMode::Read:
            return UiText("Read");
        case AccessMode::Request:
            return UiText("Request");
        // None ends here; the empty label makes the row's Init give the dropdown no options at
        // all.
        default:
            return {};
    }
}

/// The scroll list's content, stacking its rows.
engine::ui::Element* ListOf(engine::ui::Element* root, std::string_view path) {
    // Without the scroll part or its content the result is null. The windows keep that as a null
    // grid and then build no rows.
    auto* scroll = FindPart<engine::ui::ScrollRect>(root, path);
    engine::ui::Element* content = scroll ? scroll->Content() : nullptr;
    if (auto* column = content ? content->GetComponent<engine::ui::LinearLayout>() : nullptr) {
        column->spacing = 10;
        column->Apply();
    }
    return content;
}

// Null when there is no service locator, so callers test the result before they show a dialog.
DialogMessageHandler* Dialogs() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->DialogMessageHandler() : nullptr;
}
}  // namespace

// --- PlayerAccessBannerView ---

PlayerAccessBannerView::PlayerAccessBannerView(engine::ui::Element& row) : _row(row) {
    // Any of these parts may be null when the template lacks it. Init tests each one before use,
    // so the rest of the row still works.
    _playerName = FindPart<engine::ui::Text>(&_row, "PlayerName");
    _deleteButton = FindPart<engine::ui::Button>(&_row, "DeleteButton");
    _grantAccessButton = _row.Find("GrantAccessButton");
    _accessPanel = _row.Find("AccessPanel");
    _dropdown = FindPart<engine::ui::Dropdown>(&_row, "AccessPanel/Dropdown");
    _arrow = _dropdown ? _dropdown->GetElement().Find("Arrow") : nullptr;
}

// Runs again on the same row after each confirmed change, not just once. That is why visibility
// and interactability are set in both directions here: a row that was editable a moment ago may
// have to be locked now.
void PlayerAccessBannerView::Init(const JavaPlayer& player, AccessMode access, AccessMode localAccessMode) {
    // Unhooked first, so that setting the dropdown while the row is built changes nothing.
    _controls.clear();
    _key = player.PublicKey;
    _name = player.Name;
    const bool manager = IsManager(localAccessMode);
    // The panel is hidden only for a waiting request seen by someone who is not waiting too. With
    // access Request and an Admin looking, the grant button takes its place; with a Write player
    // looking, neither is shown; when both are Request, the panel stays and reads "Request".
    if (_accessPanel)
        _accessPanel->SetActive(!(access == AccessMode::Request && localAccessMode != AccessMode::Request));
    if (_grantAccessButton) {
        const bool canGrant = access == AccessMode::Request && manager;
        _grantAccessButton->SetActive(canGrant);
        if (auto* button = _grantAccessButton->GetComponent<engine::ui::Button>())
            button->SetInteractable(canGrant);
    }
    if (_playerName) _playerName->SetText(fmt::format("{} ({})", player.Name, player.PublicKey));

    engine::ui::Dropdown* dropdown = _dropdown;
    // An empty key is not taken as the local player's, or a row without a key would match whenever
    // the local key is unknown.
    const bool own = !_key.empty() && _key == OwnPublicKey();
    if (dropdown) {
        engine::ui::Element* arrow = _arrow;
        // Editing needs a manager, a row that is not the owner's and a row that is not the
        // manager's own. An admin can therefore change another admin but not their own mode.
        if (!own && access != AccessMode::Owner && manager) {
            // The order of these options is a contract with OnAccessChanged, which turns the index
            // back into a mode. Reorder them only together with that switch and the three indices
            // below.
            dropdown->SetOptions(
                {ModeLabel(AccessMode::Admin), ModeLabel(AccessMode::Write), ModeLabel(AccessMode::Read)});
            if (arrow) arrow->SetActive(true);
            dropdown->SetInteractable(true);
            // A waiting request matches none of the three values. That does not show, since the
            // panel is hidden whenever a manager looks at a request.
            if (access == AccessMode::Admin) dropdown->SetValueWithoutNotify(0);
            if (access == AccessMode::Write) dropdown->SetValueWithoutNotify(1);
            if (access == AccessMode::Read) dropdown->SetValueWithoutNotify(2);
        } else {
            // A row that cannot be edited gets its current mode as the single option, so the
            // dropdown serves as a plain label.
            const std::string label = ModeLabel(access);
            dropdown->SetOptions(label.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{label});
            if (arrow) arrow->SetActive(false);
            dropdown->SetValueWithoutNotify(0);
            dropdown->SetInteractable(false);
        }
    }
    if (_deleteButton) {
        // There is no test for the own row here, unlike the dropdown: an admin may remove
        // themselves, and OnPlayerDeleted then asks a different question. The owner's row cannot
        // be removed.
        _deleteButton->SetInteractable(access != AccessMode::Owner && manager);
        _controls.push_back(_deleteButton->Clicked.Subscribe([this] { OnPlayerDelete.Raise(_key); }));
    }
    if (dropdown)
        _controls.push_back(dropdown->ValueChanged.Subscribe([this](int index) { OnAccessChanged(index); }));
    // Granting a request is the same as choosing index 2, so the waiting player gets Read.
    if (auto* grant = _grantAccessButton ? _grantAccessButton->GetComponent<engine::ui::Button>() : nullptr)
        _controls.push_back(grant->Clicked.Subscribe([this] { OnAccessChanged(2); }));
}

void PlayerAccessBannerView::OnAccessChanged(int index) {
    engine::LogInfo("CHANGE {}", index);
    AccessMode mode = AccessMode::None;
    switch (index) {
        case 0:
            mode = AccessMode::Admin;
            break;
        case 1:
            mode = AccessMode::Write;
            break;
        case 2:
            mode = AccessMode::Read;
            break;
        default:
            // An index outside 0 to 2 raises nothing, so None is not sent as a new mode.
            return;
    }
    OnPlayerAccessChange.Raise(_key, mode);
}

void PlayerAccessBannerView::CloseDropDown() {
    if (_dropdown) _dropdown->Close();
}

// --- ManageAccessWindow ---

ManageAccessWindow::ManageAccessWindow(engine::ui::Element* root, JavaAdapterClient& client,
                                       AddPlayerWindow* addPlayerWindow)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr),
      _client(client),
      _addPlayerWindow(addPlayerWindow) {
    // Subscribed before the root is tested and kept while the window is hidden, so the list
    // follows the service between two calls of Show.
    _permissions = _client.OnPermissionsChanged.Subscribe(
        [this](Actions action, std::int32_t worldId, const JavaPlayer& player, AccessMode mode) {
            OnPermissionsChanged(action, worldId, player, mode);
        });
    if (!root) return;
    _addPlayerButton = root->Find("Frame/AddPlayerButton");
    _worldNameInputField = FindPart<engine::ui::InputField>(root, "Frame/WorldNameField");
    _grid = ListOf(root, "Frame/Players");
    _playerAccessBannerView = root->Find("PlayerAccessBanner");
    // The template itself stays hidden; UpdateRows switches each clone on.
    if (_playerAccessBannerView) _playerAccessBannerView->SetActive(false);
    // The add window gets its world before the event is raised, so whoever opens it in answer
    // finds it emptied and aimed at this world. The world is read at the click, not when the
    // button is wired.
    Wire(_addPlayerButton, [this] {
        if (_addPlayerWindow) _addPlayerWindow->Init(_gameData);
        SearchPlayersClicked.Raise();
    });
}

// The client's hook and the row hooks capture this window, so they are cut before its rows and
// list go away.
ManageAccessWindow::~ManageAccessWindow() {
    _permissions.Disconnect();
    _rowHooks.clear();
}

// The list is shared with the caller, not copied: changes confirmed later show up for other
// holders of the same pointer. A null list becomes an empty one, so that a later AddPermission has
// somewhere to go.
void ManageAccessWindow::Init(const GameData& gameData, WorldAccessList worldDataAccesses) {
    _gameData = gameData;
    _worldDataAccesses =
        worldDataAccesses ? std::move(worldDataAccesses) : std::make_shared<std::vector<WorldDataAccess>>();
}

// An unknown local key and a key that is not listed both give None, which counts as no manager.
// The first matching entry decides.
AccessMode ManageAccessWindow::LocalMode() const {
    const std::string me = OwnPublicKey();
    if (!_worldDataAccesses || me.empty()) return AccessMode::None;
    for (const WorldDataAccess& access : *_worldDataAccesses)
        if (access.Player.PublicKey == me) return access.AccessMode;
    return AccessMode::None;
}

void ManageAccessWindow::ShowAddButton() {
    if (_addPlayerButton) _addPlayerButton->SetActive(IsManager(LocalMode()));
}

void ManageAccessWindow::Show() {
    ShowAddButton();
    if (_worldNameInputField) _worldNameInputField->SetTextWithoutNotify(_gameData.WorldData.WorldName);
    // Rows are brought up to date before the base class shows the window, so it opens with the
    // current list.
    UpdateRows();
    BaseWindow::Show();
    CloseDropDowns();
}

void ManageAccessWindow::Hide() {
    CloseDropDowns();
    BaseWindow::Hide();
}

void ManageAccessWindow::CloseDropDowns() {
    for (auto& row : _playerBanners) row->CloseDropDown();
}

// Works in two passes: rows whose key left the list go first, then each entry finds its row or
// gets a new one at the end. With rows A, B, C and a list of A, C, D, row B is destroyed, A and C
// are refilled and D is cloned.
void ManageAccessWindow::UpdateRows() {
    const std::vector<WorldDataAccess> none;
    const std::vector<WorldDataAccess>& list = _worldDataAccesses ? *_worldDataAccesses : none;
    auto listed = [&](const std::string& key) {
        return std::any_of(list.begin(), list.end(),
                           [&](const WorldDataAccess& access) { return access.Player.PublicKey == key; });
    };
    // The index stays put after an erase because the next row slides into its place: when B at 1
    // goes, C is at 1 and is tested next.
    for (std::size_t i = 0; i < _playerBanners.size();) {
        if (listed(_playerBanners[i]->Key())) {
            ++i;
            continue;
        }
        // The hooks go first, then the element, which the row object only refers to, and then the
        // object. Both vectors lose the same index, or later rows would be paired with the wrong
        // hooks.
        _rowHooks[i].clear();
        _playerBanners[i]->Element().Destroy();
        _playerBanners.erase(_playerBanners.begin() + static_cast<std::ptrdiff_t>(i));
        _rowHooks.erase(_rowHooks.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The change may have promoted, demoted or removed the local player, so the add button is
    // decided anew along with the rows.
    ShowAddButton();
    const AccessMode local = LocalMode();
    for (const WorldDataAccess& access : list) {
        PlayerAccessBannerView* row = nullptr;
        // A key listed twice finds the row made for its first entry, so the two share one row and
        // the later entry's mode is what it shows.
        for (auto& existing : _playerBanners)
            if (existing->Key() == access.Player.PublicKey) {
                row = existing.get();
                break;
            }
        if (!row && _playerAccessBannerView && _grid) {
            engine::ui::Element& copy = _playerAccessBannerView->Clone(*_grid);
            copy.SetActive(true);
            copy.SetAnchoredPosition({0, 0});
            // Rows live behind unique_ptr because their control hooks capture the row's address,
            // which must not move when the vector grows.
            _playerBanners.push_back(std::make_unique<PlayerAccessBannerView>(copy));
            row = _playerBanners.back().get();
            std::vector<engine::Connection> hooks;
            hooks.push_back(
                row->OnPlayerDelete.Subscribe([this](const std::string& key) { OnPlayerDeleted(key); }));
            hooks.push_back(row->OnPlayerAccessChange.Subscribe(
                [this](const std::string& key, AccessMode mode) { OnPlayerAccessChanged(key, mode); }));
            _rowHooks.push_back(std::move(hooks));
        }
        if (row) row->Init(access.Player, access.AccessMode, local);
    }
}

// Serves both the dropdown and the grant button, since both end in the row's access event.
void ManageAccessWindow::OnPlayerAccessChanged(const std::string& key, AccessMode mode) {
    GameAnalyticsController::Instance().SendGrantAccessEditWindow(mode);
    _client.SendPermissions(Actions::ChangePermission, _gameData.WorldData.WorldId, key, mode);
}

void ManageAccessWindow::OnPlayerDeleted(const std::string& key) {
    const bool self = !key.empty() && key == OwnPublicKey();
    DialogMessageHandler* dialog = Dialogs();
    // Without a dialog nobody can confirm, so nothing is removed.
    if (!dialog) return;
    // The world id and the key are copied into the answer, so "Yes" removes the player from the
    // world the question was about even if Init has since given the window another one.
    const std::int32_t worldId = _gameData.WorldData.WorldId;
    dialog->Show(
        UiText(self ? "RemoveYourself" : "RemovePlayer"), UiText("No"), [] {}, UiText("Yes"),
        [this, self, key, worldId] {
            if (self)
                GameAnalyticsController::Instance().SendRemoveYourself();
            else
                GameAnalyticsController::Instance().SendRemovePlayer();
            _client.SendPermissions(Actions::RemovePermission, worldId, key, AccessMode::None);
        });
}

void ManageAccessWindow::OnPermissionsChanged(Actions action, std::int32_t worldId, const JavaPlayer& player,
                                              AccessMode mode) {
    // The client reports changes for other worlds too; only those of the world on display touch
    // this list.
    if (!_worldDataAccesses || worldId != _gameData.WorldData.WorldId) return;
    std::vector<WorldDataAccess>& list = *_worldDataAccesses;
    auto same = [&](const WorldDataAccess& access) { return access.Player.PublicKey == player.PublicKey; };
    switch (action) {
        case Actions::RemovePermission:
            std::erase_if(list, same);
            break;
        case Actions::AddPermission: {
            auto it = std::find_if(list.begin(), list.end(), same);
            // A player not yet listed is appended, while one already there, such as one waiting
            // with Request, just takes the new mode.
            if (it == list.end()) {
                list.push_back({player, mode});
            } else if (it->AccessMode != AccessMode::Admin) {
                it->AccessMode = mode;  // an admin stays an admin
            }
            break;
        }
        case Actions::ChangePermission:
            // A change for a player who is not listed is dropped rather than added.
            if (auto it = std::find_if(list.begin(), list.end(), same); it != list.end())
                it->AccessMode = mode;
            break;
        default:
            // Leaves before UpdateRows, so neither the list nor the rows have changed.
            throw std::out_of_range("action");
    }
    UpdateRows();
}

// --- PlayerBannerView ---

PlayerBannerView::PlayerBannerView(engine::ui::Element& row) : _row(row) {
    _playerName = FindPart<engine::ui::Text>(&_row, "PlayerName");
    _addButton = FindPart<engine::ui::Button>(&_row, "AddButton");
    // Hooked once for the row's life. The key is read at the click, so Init may fill it in
    // afterwards.
    if (_addButton) _add = _addButton->Clicked.Subscribe([this] { OnPlayerAdd.Raise(_key); });
}

void PlayerBannerView::Init(const std::string& playerName, const std::string& playerKey) {
    _name = playerName;
    _key = playerKey;
    if (_playerName) _playerName->SetText(fmt::format("{} ({})", playerName, playerKey));
}

// --- AddPlayerWindow ---

AddPlayerWindow::AddPlayerWindow(engine::ui::Element* root, JavaAdapterClient& client)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr), _client(client) {
    _results = _client.OnSearchPlayerResultReceived.Subscribe(
        [this](const std::vector<JavaPlayer>& players) { OnSearchResults(players); });
    if (!root) return;
    _searchButton = root->Find("Frame/SearchRow/SearchButton");
    _worldNameInputField = FindPart<engine::ui::InputField>(root, "Frame/SearchRow/SearchField");
    _grid = ListOf(root, "Frame/Players");
    _playerBannerView = root->Find("PlayerBanner");
    if (_playerBannerView) _playerBannerView->SetActive(false);
    Wire(_searchButton, [this] { Search(); });
}

AddPlayerWindow::~AddPlayerWindow() {
    _results.Disconnect();
    _rowHooks.clear();
}

void AddPlayerWindow::Init(const GameData& gameData) {
    // Rows left from an earlier search would otherwise add their players to the new world.
    ClearBanners();
    _gameData = gameData;
}

void AddPlayerWindow::ClearBanners() {
    // Hooks are dropped while the rows they belong to still exist, and the elements are destroyed
    // while the row objects can still name them.
    _rowHooks.clear();
    for (auto& row : _playerBanners) row->Element().Destroy();
    _playerBanners.clear();
}

void AddPlayerWindow::Search() {
    const std::string text = _worldNameInputField ? _worldNameInputField->GetText() : std::string();
    // An empty text, or a window without the field, sends no search.
    if (text.empty()) return;
    _client.SearchPlayers(text);
}

void AddPlayerWindow::OnSearchResults(const std::vector<JavaPlayer>& players) {
    // Old rows go even when the template or the grid is missing. Unlike UpdateRows nothing is
    // reused: each result builds its rows from scratch.
    ClearBanners();
    if (!_playerBannerView || !_grid) return;
    for (const JavaPlayer& player : players) {
        engine::ui::Element& copy = _playerBannerView->Clone(*_grid);
        copy.SetActive(true);
        copy.SetAnchoredPosition({0, 0});
        _playerBanners.push_back(std::make_unique<PlayerBannerView>(copy));
        PlayerBannerView& row = *_playerBanners.back();
        row.Init(player.Name, player.PublicKey);
        _rowHooks.push_back(
            row.OnPlayerAdd.Subscribe([this](const std::string& key) { OnPlayerAdded(key); }));
    }
}

void AddPlayerWindow::OnPlayerAdded(const std::string& playerId) {
    // While offline the player is told so, and neither the analytics event nor the request is
    // sent.
    if (!_client.IsConnected()) {
        if (DialogMessageHandler* dialog = Dialogs()) dialog->Show(UIElement::NotConnectedMessage);
        return;
    }
    GameAnalyticsController::Instance().SendAddPlayer();
    // New players start with Read; a manager can raise that in the access window once the service
    // confirms the addition.
    _client.SendPermissions(Actions::AddPermission, _gameData.WorldData.WorldId, playerId, AccessMode::Read);
}

}  // namespace vm
