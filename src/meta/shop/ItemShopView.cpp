/*
 * Lists the products the client reports, filters them by tab and buys the chosen one. Show only
 * sends a request; the answer arrives through UpdateAvaliableItems in Init, which renews the
 * stored list when the version changed, rebuilds the rows and opens the window. Rows are pooled
 * entries, taken in AddItem and given back by ClearAllItems through their Dispose.
 * _currentSelectedItem points into such a row, so it is reset whenever the rows go back. The
 * product list and its version outlast closing.
 */
#include "meta/shop/ItemShopView.h"

#include "core/helpers/Conversions.h"
#include "core/helpers/Helper.h"
#include "core/pool/IPoolManager.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSet.h"
#include "online/JavaAdapterClient.h"
#include "players/PlayerClient.h"
#include "services/CoinsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"

namespace vm {
namespace {

// Without a registry or a dialog handler the message is dropped silently.
void ShowDialog(std::string_view key) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (auto* dialogs = services ? services->DialogMessageHandler() : nullptr) dialogs->ShowElement(key);
}

// Gives null for a missing root, path or component alike, so one test at the place of use covers
// them all.
template <class T>
T* PartOf(engine::ui::Element* root, const char* path) {
    engine::ui::Element* e = root ? root->Find(path) : nullptr;
    return e ? e->GetComponent<T>() : nullptr;
}

/// Entries made ahead on a player's device, and at most this many waiting; every one put back is kept.
constexpr int kEntriesAhead = 50;
constexpr int kMostEntries = 200;

/// The pool service of the registry standing now, when it holds `entries`.
IPoolManager* ServiceOf(const ElementPool<SelectedShopItemViewer>* entries) {
    // Null also means that the service holds another window's entries; callers then use their own
    // pool directly, so entries of two windows don't mix.
    IServiceLocator* services = ServiceLocator::Instance();
    IPoolManager* pools = services ? services->PoolManager() : nullptr;
    return pools && entries && pools->ShopItemViewers() == entries ? pools : nullptr;
}

}  // namespace

// ---- an entry

void ShopItemViewer::Init(const ShopItemData& data) {
    _data = data;
    if (_price) _price->SetText(std::to_string(data.Price));
}

void ShopItemViewer::Clear() {
    if (_view) _view->Remove();
    _data = {};
}

SelectedShopItemViewer::SelectedShopItemViewer(engine::ui::Element* root, ItemViewer& view,
                                               engine::ui::Element* container, PutBack putBack)
    : _root(root),
      _container(container),
      _putBack(std::move(putBack)),
      _shopItemViewer(view, PartOf<engine::ui::Text>(root, "Price")) {}

// Handing the entry back comes last: from then on the pool may give it out again, so by that point
// it has no listeners or product, is hidden, and has left the list for the container.
void SelectedShopItemViewer::Dispose() {
    SetSelected(false);
    ClearViewerSelected();
    _shopItemViewer.Clear();
    if (_root) {
        _root->SetActive(false);
        if (_container) _root->SetParent(*_container);
    }
    if (_putBack) _putBack(this);
}

void SelectedShopItemViewer::SetSelected(bool on) {
    _selected = on;
    if (engine::ui::Element* mark = _root ? _root->Find("Chosen") : nullptr) mark->SetActive(on);
}

// Material decides first and price only within one material: of two entries of the same material
// at 30 and 50, the one at 30 comes first. A product whose item isn't in ItemSet counts as
// material None.
bool SelectedShopItemViewer::CheckIfLessThen(const SelectedShopItemViewer& other) const {
    const ConstItemPtr& mine =
        ItemSet::GetItem(_shopItemViewer.Data().ItemId, _shopItemViewer.Data().DecorId);
    const ConstItemPtr& theirs =
        ItemSet::GetItem(other._shopItemViewer.Data().ItemId, other._shopItemViewer.Data().DecorId);
    const ItemMaterial a = mine ? Utils::GetItemMaterial(*mine) : ItemMaterial::None;
    const ItemMaterial b = theirs ? Utils::GetItemMaterial(*theirs) : ItemMaterial::None;
    if (a == b) return _shopItemViewer.Data().Price < other._shopItemViewer.Data().Price;
    return Utils::CompareWith(a, b);
}

// ---- the window

ItemShopView::ItemShopView(engine::ui::Element* root, ItemViewerPool& pool, CoinsController* coins,
                           JavaAdapterClient* client)
    : BaseWindow(root), _pool(pool), _coins(coins), _client(client) {
    if (!root) return;
    _layout = root->Find("Frame/List/Viewport/Content");
    _template = root->Find("Frame/EntryTemplate");
    if (_template) _template->SetActive(false);
    // Entries wait under this inactive element, which keeps them out of sight whatever their own
    // state.
    _shopItemViewersContainer = &root->CreateChild("ShopItemViewersContainer");
    _shopItemViewersContainer->SetActive(false);
    _itemNameText = PartOf<engine::ui::Text>(root, "Frame/ItemName");
    _scrollbar = PartOf<engine::ui::ScrollRect>(root, "Frame/List");
    _buyButton = root->Find("Frame/BuyButton");
    _itemShopBackButton = root->Find("Frame/BackButton");
    Wire(_buyButton, [this] { OnItemPurchase(); });
    Wire(_itemShopBackButton, [this] { Hide(); });
    _topSellerToggle = PartOf<engine::ui::Toggle>(root, "Frame/Tabs/TopSellerToggle");
    _armorToggle = PartOf<engine::ui::Toggle>(root, "Frame/Tabs/ArmorToggle");
    _weaponToggle = PartOf<engine::ui::Toggle>(root, "Frame/Tabs/WeaponToggle");
    _miscToggle = PartOf<engine::ui::Toggle>(root, "Frame/Tabs/MiscToggle");
    _blockToggle = PartOf<engine::ui::Toggle>(root, "Frame/Tabs/BlockToggle");
    const std::pair<ShopViewType, engine::ui::Toggle*> tabs[] = {{ShopViewType::TopSeller, _topSellerToggle},
                                                                 {ShopViewType::Armor, _armorToggle},
                                                                 {ShopViewType::Weapon, _weaponToggle},
                                                                 {ShopViewType::Misc, _miscToggle},
                                                                 {ShopViewType::Block, _blockToggle}};
    for (const auto& [tab, toggle] : tabs) {
        if (!toggle) continue;
        _tabs.emplace_back(tab, toggle);
        // A lambda can't capture a structured binding before C++20, so the tab is copied into a
        // plain variable; held by value, it also outlives the local array.
        const ShopViewType kind = tab;
        _connections.push_back(
            toggle->ValueChanged.Subscribe([this, kind](bool on) { OnTrigger(kind, on); }));
    }
    if (_client)
        _connections.push_back(_client->OnGetAvailableItems.Subscribe(
            [this](const AvailableProductData& answer) { UpdateAvaliableItems(answer); }));
    // Comes after the template and container are set, because entries made ahead are cloned from
    // one into the other. Without a root this isn't reached, _entries stays null and no row can be
    // taken.
    MakeEntryPool();
}

void ItemShopView::MakeEntryPool() {
    // An entry is a copy of the template with a slot view in its "Slot", filling it.
    auto make = [this]() -> std::unique_ptr<SelectedShopItemViewer> {
        if (!_template || !_shopItemViewersContainer) return nullptr;
        engine::ui::Element& row = _template->Clone(*_shopItemViewersContainer);
        engine::ui::Element* slot = row.Find("Slot");
        // A template without a "Slot" gets the item view directly in the row.
        ItemViewer& view = _pool.Take(slot ? *slot : row);
        // A pooled view keeps the place a grid gave it: here it fills the entry's slot.
        engine::ui::Element& placed = view.GetElement();
        // Anchors on opposite corners with no extra size make the view as large as its parent: in
        // a slot 64 wide it is 64 wide.
        placed.SetAnchors({0, 0}, {1, 1});
        placed.SetPivot({0.5f, 0.5f});
        placed.SetSizeDelta({0, 0});
        placed.SetAnchoredPosition({0, 0});
        view.EnableBackground(true);
        view.DisableLongClick();
        row.SetActive(false);
        // The entry's way back runs through this window, so entries must not be disposed of after
        // the window is gone.
        return std::make_unique<SelectedShopItemViewer>(
            &row, view, _shopItemViewersContainer,
            [this](SelectedShopItemViewer* entry) { PutShopItemViewer(entry); });
    };
    // Without a template the maker returns null, so nothing is asked for ahead.
    const int ahead = _template && !NetworkRole().IsServer() ? kEntriesAhead : 0;
    _entries = std::make_shared<ElementPool<SelectedShopItemViewer>>(ahead, kMostEntries, make, true);
    IServiceLocator* services = ServiceLocator::Instance();
    if (IPoolManager* pools = services ? services->PoolManager() : nullptr)
        pools->SetShopItemViewers(_entries);
}

ItemShopView::~ItemShopView() {
    // The handlers capture this window, so they are disconnected before anything else is taken
    // down.
    _connections.clear();
    _entryConnections.clear();
    // The entries are copies inside this window: the service keeps none of them past it.
    if (IPoolManager* pools = ServiceOf(_entries.get())) pools->SetShopItemViewers(nullptr);
}

SelectedShopItemViewer* ItemShopView::GetShopItemViewer() {
    if (IPoolManager* pools = ServiceOf(_entries.get())) return pools->GetShopItemViewer();
    return _entries ? _entries->Get() : nullptr;
}

// Chooses the route by the same test as GetShopItemViewer, so an entry reaches the pool it came
// from even if the service has changed hands meanwhile.
void ItemShopView::PutShopItemViewer(SelectedShopItemViewer* entry) {
    if (IPoolManager* pools = ServiceOf(_entries.get())) {
        pools->Put(entry);
    } else if (_entries) {
        _entries->Put(entry);
    }
}

// Doesn't open the window: that happens in Init once the answer arrives. Without a connection the
// player gets a message instead and no request is sent.
void ItemShopView::Show(PlayerClient& player) {
    _player = &player;
    if (!_client || !_client->IsConnected()) {
        ShowDialog("NotConnectedMessage");
        return;
    }
    // The version held goes along; Init needs a list in the answer only when the answer's version
    // differs from it.
    _client->SendGetAvailableItemsRequest(_shopVersion);
}

void ItemShopView::UpdateAvaliableItems(const AvailableProductData& answer) {
    Init(answer.ResourcesData, answer.ShopVersion);
}

void ItemShopView::OnOpenItemsShop() {
    BaseWindow::Show();
}

void ItemShopView::Init(const std::optional<std::vector<ShopItemData>>& list,
                        std::optional<std::int32_t> version) {
    // With version 7 held, an answer of 7, or one with no version, rebuilds the rows from the
    // stored list and ignores a list sent with it. An 8 with a list replaces what is stored; an 8
    // without one returns before anything changes, and the window isn't opened.
    if (version && *version != _shopVersion) {
        if (!list) return;
        _availableItems = *list;
        _shopVersion = *version;
    }
    ClearAllItems();
    for (const ShopItemData& item : _availableItems) AddItem(item);
    if (!_shopItemViewers.empty()) OnViewerSelected(_shopItemViewers.front()->Viewer());
    BaseWindow::Show();
    SetTabOn(ShopViewType::TopSeller);
    // OnTrigger ignores a tab that is already active. Resetting to None makes the call below run
    // in full at each rebuild, whether or not SetTabOn has already led to it.
    _activeShopView = ShopViewType::None;
    OnTrigger(ShopViewType::TopSeller, true);
    // The backpack grid is made at the first opening that has a player and reused afterwards.
    if (_player && !_backpackViewer) {
        _backpackViewer =
            std::make_unique<BackpackViewer>(Root()->Find("BackpackGrid"), _pool, _player->Hotbar(), false);
    }
    if (_player && _backpackViewer) {
        // An answer can arrive while the window is open; hiding first lets Show start from a
        // closed grid with the backpack's present items.
        if (_backpackViewer->IsShown()) _backpackViewer->Hide();
        _backpackViewer->Show(_player, _player->Backpack(), _player->Backpack().GetItems());
    }
    if (_scrollbar) _scrollbar->SetVerticalNormalizedPosition(1);
}

void ItemShopView::AddItem(const ShopItemData& data) {
    if (!_layout) return;
    SelectedShopItemViewer* entry = GetShopItemViewer();
    if (!entry || !entry->Root() || !entry->Viewer().View()) return;
    engine::ui::Element& row = *entry->Root();
    row.SetParent(*_layout);
    ItemViewer& view = *entry->Viewer().View();
    entry->Viewer().Init(data);
    if (auto* name = PartOf<engine::ui::Text>(&row, "Name"))
        name->SetText(
            LocalizationController::Instance().GetItemDescription(ToString(data.ItemId), data.DecorId));
    if (ItemPtr item = ItemSet::GetItemClone(data.ItemId, data.DecorId)) {
        // The item's stack is held between 1 and its maximum, while the view is given the
        // product's full count. For a product of 500 with a maximum of 64, the stack is 64 and the
        // count passed on is 500.
        item->SetStackCount(std::max(1, std::min(data.Count, item->MaxStackCount())));
        view.Init(item);
        view.SetCount(data.Count, false);
    }
    view.DisableLongClick();
    SelectedShopItemViewer* raw = entry;
    // Entries are reused, so earlier listeners are removed first; otherwise one click could be
    // reported more than once.
    entry->ClearViewerSelected();
    _entryConnections.push_back(
        entry->OnViewerSelected.Subscribe([this](ShopItemViewer& viewer) { OnViewerSelected(viewer); }));
    // A click on the item picture and one on the row's button end in the same event. The handlers
    // keep a plain pointer to the entry, which holds because ClearAllItems drops them before the
    // entry goes back.
    _entryConnections.push_back(view.OnItemClick.Subscribe([raw](ItemViewer&) { raw->RaiseItemSelected(); }));
    if (auto* button = row.GetComponent<engine::ui::Button>())
        _entryConnections.push_back(button->Clicked.Subscribe([raw] { raw->RaiseItemSelected(); }));
    row.SetActive(ApplyFilter(data));
    _shopItemViewers.push_back(entry);
    Sort();
}

// Rows take their place among their siblings from the sorted list, hidden ones included, so the
// first entry that passes a tab's filter is also the first visible row. Sorting moves pointers,
// not entries, so _currentSelectedItem stays good.
void ItemShopView::Sort() {
    Helper::ShellSort(_shopItemViewers, [](const SelectedShopItemViewer* a, const SelectedShopItemViewer* b) {
        return a->CheckIfLessThen(*b);
    });
    for (std::size_t i = 0; i < _shopItemViewers.size(); ++i)
        if (engine::ui::Element* row = _shopItemViewers[i]->Root()) row->SetSiblingIndex(static_cast<int>(i));
}

// Tabs may overlap. Tools count as weapons here, so an item with a tool type but no weapon type
// passes Weapon and fails Misc, which takes what is neither armor, weapon, tool nor block.
bool ItemShopView::CheckItemType(const ShopItemData& data, ShopViewType tab) {
    const ConstItemPtr& item = ItemSet::GetItem(data.ItemId, data.DecorId);
    if (!item) throw std::out_of_range("no such item");
    const ItemProperties& properties = item->ItemProperties();
    switch (tab) {
        case ShopViewType::Armor:
            return properties.Armor().ArmorType != ArmorType::None;
        case ShopViewType::Weapon:
            return properties.Weapon().WeaponType != WeaponType::None ||
                   properties.Tool().ToolType != ToolType::None;
        case ShopViewType::Misc:
            return properties.Armor().ArmorType == ArmorType::None &&
                   properties.Weapon().WeaponType == WeaponType::None &&
                   properties.Tool().ToolType == ToolType::None && !item->IsBlock();
        case ShopViewType::TopSeller:
            // The bow is listed here even when its product isn't marked as a top seller.
            return data.TopSeller || data.ItemId == ItemId::Bow;
        case ShopViewType::Block:
            return item->IsBlock();
        default:
            throw std::out_of_range("shopItemType");
    }
}

// An unknown item or a tab without a filter makes CheckItemType throw. The failure is logged and
// ends here, so one bad product doesn't stop the list; it shows under Misc and stays hidden
// elsewhere.
bool ItemShopView::ApplyFilter(const ShopItemData& data) const {
    try {
        return CheckItemType(data, _activeShopView);
    } catch (const std::exception& e) {
        engine::LogWarning("Item shop filter failed: {}", e.what());
        engine::LogError("{}", e.what());
        return _activeShopView == ShopViewType::Misc;
    }
}

void ItemShopView::SetTabOn(ShopViewType tab) {
    for (const auto& [kind, toggle] : _tabs)
        if (kind == tab && !toggle->IsOn()) toggle->SetIsOn(true);
}

void ItemShopView::OnTrigger(ShopViewType tab, bool on) {
    // Changing tabs can report one toggle going off and another going on; only the latter does any
    // work.
    if (!on || tab == _activeShopView) return;
    _activeShopView = tab;
    bool first = true;
    for (auto& entry : _shopItemViewers) {
        const bool passes = ApplyFilter(entry->Viewer().Data());
        // The mark is cleared before the entry may be chosen. OnViewerSelected marks the first
        // passing entry and unmarks the others, and later rounds clear only the entries after it,
        // so its mark survives the loop.
        entry->SetSelected(false);
        if (passes && first) {
            OnViewerSelected(entry->Viewer());
            first = false;
        }
        if (entry->Root()) entry->Root()->SetActive(passes);
    }
    // With no product on the tab the choice is dropped too; otherwise the buy button would still
    // act on a row that is now hidden.
    if (first) {
        _currentSelectedItem = nullptr;
        if (_itemNameText) _itemNameText->SetText("");
    }
    if (_scrollbar) _scrollbar->SetVerticalNormalizedPosition(1);
}

void ItemShopView::OnViewerSelected(ShopItemViewer& viewer) {
    const ShopItemData& data = viewer.Data();
    if (_itemNameText)
        _itemNameText->SetText(
            LocalizationController::Instance().GetItemDescription(ToString(data.ItemId), data.DecorId));
    _currentSelectedItem = &viewer;
    // Entries are compared by address, so of two rows with the same item only the chosen one is
    // marked.
    for (auto& entry : _shopItemViewers) entry->SetSelected(&entry->Viewer() == &viewer);
}

void ItemShopView::OnItemPurchase() {
    // A press while a purchase is under way is ignored, so pressing twice doesn't start a second
    // one.
    if (!_currentSelectedItem || !_coins || _coins->PurchaseInProgress()) return;
    _coins->BuyProduct(_currentSelectedItem->Data(), std::nullopt);
}

void ItemShopView::ClearAllItems() {
    if (_itemNameText) _itemNameText->SetText("");
    _currentSelectedItem = nullptr;
    // Connections go before the entries, so a row back in the pool can't call this window. Dispose
    // gives entries back without touching _shopItemViewers, which keeps the loop valid; the list
    // is emptied after it.
    _entryConnections.clear();
    for (SelectedShopItemViewer* entry : _shopItemViewers) entry->Dispose();
    _shopItemViewers.clear();
}

// Rows go back to the pool at closing, not at the next opening, while the backpack grid is just
// hidden and kept.
void ItemShopView::Hide() {
    ClearAllItems();
    if (_backpackViewer && _backpackViewer->IsShown()) _backpackViewer->Hide();
    BaseWindow::Hide();
}

}  // namespace vm
