/*
 * Shows the saved worlds as rows, and opens, edits or deletes the one the player picks.
 * WorldWindow owns a single-player and a multiplayer list and shows one at a time, by the mode
 * toggles or by the arguments of Show. Each list takes its rows from its own banner pool and
 * returns them before listing again. Showing a list subscribes it to its edit window, whose
 * deletion event leads to WorldDeleted; the world window's back button ends that subscription.
 */
#include "ui/worlds/WorldWindow.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "meta/ads/AdvertisingController.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "persistence/PathHelper.h"
#include "persistence/world/WorldHelper.h"
#include "services/GameAnalyticsController.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuParts.h"
#include "ui/worlds/EditWorldWindow.h"
#include "ui/worlds/MultiplayerWorldWindow.h"

#include <filesystem>
#include <system_error>

namespace vm {

namespace {
engine::ui::Element* WorldListContent(engine::ui::Element* list) {
    // Without a scroll area the content is null, and the pool is built with that.
    auto* scroll = FindPart<engine::ui::ScrollRect>(list, "Worlds");
    engine::ui::Element* content = scroll ? scroll->Content() : nullptr;
    if (auto* column = content ? content->GetComponent<engine::ui::LinearLayout>() : nullptr) {
        column->spacing = 12;
        column->Apply();
    }
    return content;
}
}  // namespace

// The row template is looked up two levels above the list: for Frame/SingleplayerWorldWindow that
// is the world window's own root, where WorldBanner is a direct child.
WorldWindowBase::WorldWindowBase(engine::ui::Element* root, EditWorldBaseWindow* editWindow)
    : BaseWindow(root),
      _editWorldBaseWindow(editWindow),
      _pool(std::make_shared<WorldBannerPool>(root && root->Parent() && root->Parent()->Parent()
                                                  ? root->Parent()->Parent()->Find("WorldBanner")
                                                  : nullptr,
                                              WorldListContent(root))) {}

WorldWindowBase::~WorldWindowBase() {
    _pool->Release();
}

void WorldWindowBase::Show() {
    BaseWindow::Show();
    // One subscription at a time. One in place is kept rather than made anew: the menu reopens this
    // list from inside the edit window's deletion event, and a subscription replaced during that
    // event would miss the very deletion being announced.
    if (_editWorldBaseWindow && !_deletedConnection.Connected()) {
        _deletedConnection = _editWorldBaseWindow->WorldDeleted.Subscribe(
            [this](const GameData& data, const WorldAccessList& accesses) { WorldDeleted(data, accesses); });
        _closedConnection = _editWorldBaseWindow->OnClose.Subscribe([this] { OnEditWindowClosed(); });
    }
}

// Once both connections are dropped, the next Show finds none in place and subscribes again.
void WorldWindowBase::OnBackClicked() {
    _deletedConnection.Disconnect();
    _closedConnection.Disconnect();
}

bool WorldWindowBase::IsEditWindowOpened() const {
    return _editWorldBaseWindow && _editWorldBaseWindow->IsOpen();
}

WorldBanerView* WorldWindowBase::InitBanner(const GameData& data) {
    WorldBanerView* row = _pool->Take();
    if (!row) return nullptr;
    row->SetWorldData(data);
    return row;
}

// InitBanner is virtual, so a derived list wires and records its rows here. Rows appear in the
// order of the vector, which has to be sorted beforehand.
void WorldWindowBase::ShowWorlds(const std::vector<GameData>& worlds) {
    for (const GameData& world : worlds) InitBanner(world);
}

// The map only points at rows that belong to the pool. It is emptied afterwards so that no row is
// reached through it once the pool may hand that row out again.
void WorldWindowBase::Clear(std::map<std::string, WorldBanerView*>& rows) {
    for (auto& [name, row] : rows) {
        row->Clear();
        _pool->Return(row);
    }
    rows.clear();
}

void WorldWindowBase::OnWorldEditRequested(const GameData& data, const WorldAccessList& accesses) {
    if (_editWorldBaseWindow) _editWorldBaseWindow->Init(data, accesses);
}

SingleplayerWorldWindow::SingleplayerWorldWindow(engine::ui::Element* root, EditWorldBaseWindow* editWindow)
    : WorldWindowBase(root, editWindow) {
    Worlds = WorldHelper::GetSavedWorlds(SavedWorldFilter::kSurvival, SavedWorldFilter::kCreative,
                                         SavedWorldFilter::kSinglePlayer);
}

// The old rows go back to the pool before new ones are taken, and the sort comes before the rows
// are made because their order is fixed then.
void SingleplayerWorldWindow::Show(GameTypeFilter filter) {
    WorldWindowBase::Show();
    Clear(_worldBanerViews);
    Worlds = WorldHelper::GetSavedWorlds(filter == GameTypeFilter::Survival,
                                         filter == GameTypeFilter::Creative, SavedWorldFilter::kSinglePlayer);
    WorldHelper::SortWorldsByLastPlayedTime(Worlds);
    ShowWorlds(Worlds);
    if (engine::ui::Element* empty = Root() ? Root()->Find("Empty") : nullptr)
        empty->SetActive(Worlds.empty());
    if (auto* scroll = FindPart<engine::ui::ScrollRect>(Root(), "Worlds"))
        scroll->SetVerticalNormalizedPosition(1);
}

// The base makes and fills the row; here it gets its tap and edit handlers and is filed under the
// world's name, the key WorldDeleted looks it up by.
WorldBanerView* SingleplayerWorldWindow::InitBanner(const GameData& data) {
    WorldBanerView* row = WorldWindowBase::InitBanner(data);
    if (!row) return nullptr;
    row->HookList([this](const GameData& world) { OnWorldClicked(world); },
                  [this](const GameData& world) { OnWorldEditRequested(world); });
    _worldBanerViews[data.WorldData.WorldName] = row;
    return row;
}

// The loading screen goes up before the header is read, and EnterSavedWorld takes it down again if
// the reading fails. The load is reported only after it succeeded.
void SingleplayerWorldWindow::OnWorldClicked(const GameData& data) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (ILoadingScreen* loading = services ? services->LoadingScreen() : nullptr)
        loading->Show(1, "", ExitButton::Off, FirstWorldTip::Off);
    const WorldData world = data.WorldData;  // the row may be reused before this returns
    OnSavedWorldClick.Raise(world.WorldName);
    if (EnterSavedWorld(world.WorldName)) GameAnalyticsController::Instance().SendWorldLoaded(world);
}

void SingleplayerWorldWindow::OnWorldEditRequested(const GameData& data, const WorldAccessList& accesses) {
    WorldWindowBase::OnWorldEditRequested(data, accesses);
    EditWindowOpened.Raise(false);
}

// Works by name alone: the folder is removed first, then the row, then the entry in Worlds. A
// folder that cannot be removed is logged, and its row still leaves the list.
void SingleplayerWorldWindow::WorldDeleted(const GameData& data, const WorldAccessList&) {
    // A copy, since the erase_if below moves the entries of Worlds about, and a reference into
    // them could change in the middle of the comparison.
    const std::string name = data.WorldData.WorldName;
    GameAnalyticsController::Instance().SendWorldDeleted(data.WorldData);
    // The folder goes whether or not a row shows it: the edit window may have renamed or retyped the
    // world so that no row of this listing matches.
    try {
        std::error_code ec;
        // With an error code, a failed removal is reported in ec; the catch is left for what else
        // may throw, such as building the path.
        std::filesystem::remove_all(PathHelper::WorldPath(name, -1, false), ec);
        if (ec) engine::LogError("The world {} could not be deleted: {}", name, ec.message());
    } catch (const std::exception& e) {
        engine::LogError("The world {} could not be deleted: {}", name, e.what());
    }
    auto it = _worldBanerViews.find(name);
    if (it == _worldBanerViews.end()) return;
    it->second->Clear();
    _pool->Return(it->second);
    _worldBanerViews.erase(it);
    std::erase_if(Worlds, [&](const GameData& world) { return world.WorldData.WorldName == name; });
    if (engine::ui::Element* empty = Root() ? Root()->Find("Empty") : nullptr)
        empty->SetActive(_worldBanerViews.empty());
}

// Defined here because the header only declares MultiplayerWorldWindow, and its unique_ptr needs
// the complete type to destroy it.
WorldWindow::~WorldWindow() = default;

WorldWindow::WorldWindow(engine::ui::Element* root, EditWorldBaseWindow* editWindow,
                         EditWorldBaseWindow* onlineEditWindow)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr) {
    // Both lists are made before the test for a null root, since Hide, Show and the accessors
    // dereference them without a check. The vm:: prefix is needed because accessors of the same
    // names hide the classes inside this one.
    _singleplayerWorldWindow = std::make_unique<vm::SingleplayerWorldWindow>(
        root ? root->Find("Frame/SingleplayerWorldWindow") : nullptr, editWindow);
    _multiplayerWorldWindow = std::make_unique<vm::MultiplayerWorldWindow>(
        root ? root->Find("Frame/MultiplayerWorldWindow") : nullptr, NetworkServiceLocator::I().JavaClient(),
        onlineEditWindow);
    if (!root) return;
    _newWorldButton = root->Find("Frame/NewWorldButton");
    Wire(_newWorldButton, [this] { OnNewWorldClick.Raise(_gameType, _isMultiplayer); });
    _searchWorldButton = root->Find("Frame/SearchWorldButton");
    Wire(_searchWorldButton, [this] { SearchWorldsClicked.Raise(); });
    ShowSearchButton(false);
    _singleplayerModeToggle = FindPart<engine::ui::Toggle>(root, "Frame/Modes/SingleplayerModeToggle");
    _multiplayerModeToggle = FindPart<engine::ui::Toggle>(root, "Frame/Modes/MultiplayerModeToggle");
    if (_singleplayerModeToggle)
        _toggles.push_back(_singleplayerModeToggle->ValueChanged.Subscribe(
            [this](bool on) { OnSingleplayermodeSelected(on); }));
    if (_multiplayerModeToggle)
        _toggles.push_back(_multiplayerModeToggle->ValueChanged.Subscribe(
            [this](bool on) { OnMultiplayermodeSelected(on); }));
    _toggles.push_back(BackClicked.Subscribe([this](BaseWindow&) {
        _singleplayerWorldWindow->OnBackClicked();
        _multiplayerWorldWindow->OnBackClicked();
    }));
}

void WorldWindow::Show(GameTypeFilter filter, bool isMultiplayer, bool friends) {
    BaseWindow::Show();
    AdvertisingController::Instance().ShowWithTimeCheckInterstitial();
    _gameType = filter;
    _isMultiplayer = isMultiplayer;
    _friends = friends;
    // The toggle is set without notice so that its handler does not open the list as well; the
    // branches below show one list and hide the other.
    if (engine::ui::Toggle* toggle = isMultiplayer ? _multiplayerModeToggle : _singleplayerModeToggle)
        toggle->SetIsOnWithoutNotify(true);
    if (isMultiplayer) {
        _singleplayerWorldWindow->Hide();
        _multiplayerWorldWindow->Show(filter, friends);
        ShowSearchButton(!friends);
    } else {
        _multiplayerWorldWindow->Hide();
        _singleplayerWorldWindow->Show(filter);
        ShowSearchButton(false);
    }
}

void WorldWindow::ShowSearchButton(bool on) {
    if (_searchWorldButton) _searchWorldButton->SetActive(on);
}

void WorldWindow::Show() {
    Show(_gameType, _isMultiplayer, _friends);
}

// While either list has its edit window open this does nothing, and OnHidden is not raised, so a
// listener hears of real closings only.
void WorldWindow::Hide() {
    if (_singleplayerWorldWindow->IsEditWindowOpened() || _multiplayerWorldWindow->IsEditWindowOpened())
        return;
    BaseWindow::Hide();
    OnHidden.Raise();
}

// Runs for both directions of the toggle: going off hides this list, going on shows it. The list
// already open is not shown a second time.
void WorldWindow::OnSingleplayermodeSelected(bool on) {
    if (!on) {
        _singleplayerWorldWindow->Hide();
        return;
    }
    _isMultiplayer = false;
    // The last listing again, without reading the disk.
    if (!_singleplayerWorldWindow->IsOpen()) _singleplayerWorldWindow->WorldWindowBase::Show();
    ShowSearchButton(false);
}

void WorldWindow::OnMultiplayermodeSelected(bool on) {
    if (!on) {
        _multiplayerWorldWindow->Hide();
        return;
    }
    // Unlike the single-player side, this asks for a new listing, with the stored game type and
    // friends flag.
    if (!_multiplayerWorldWindow->IsOpen()) _multiplayerWorldWindow->Show(_gameType, _friends);
    _isMultiplayer = true;
    ShowSearchButton(true);  // also for friends' worlds
}

}  // namespace vm
