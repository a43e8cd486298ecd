/*
 * Fills grids of item views from a container and keeps them in step with it while shown. A derived
 * Show() sets the flags, then the base Show() clears the grid, follows the container's events,
 * lays out empty views if asked and adds the stacks; taps and holds on a view are passed on
 * through the base's own events. A grid either keeps a fixed number of cells that stacks move in
 * and out of, or takes one pooled view per stack and gives it back when the stack goes.
 */
#include "ui/windows/BackpackViewers.h"

#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/Scroll.h"
#include "environment/sound/SoundManager.h"
#include "gameplay/tileentities/Chest.h"
#include "players/model/Backpack.h"
#include "players/model/Hotbar.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"

#include <algorithm>

namespace vm {

// ---- BaseBackpackViewer ----

BaseBackpackViewer::BaseBackpackViewer(engine::ui::Element* grid, ItemViewerPool& pool)
    : _grid(grid), _pool(pool) {
    if (_grid) _scrollRect = _grid->GetComponentInParent<engine::ui::ScrollRect>();
}

BaseBackpackViewer::~BaseBackpackViewer() {
    _containerEvents.clear();
    _handlers.clear();
}

// The order matters: Clear() also drops the subscriptions and _backpack, so it must precede both,
// and the empty views must exist before the first OnItemAdded(), which with fixed cells only looks
// for a free one.
void BaseBackpackViewer::Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items) {
    _player = player;
    if (_grid) _grid->SetActive(true);
    if (_scrollRect) _scrollRect->GetElement().SetActive(true);
    Clear();
    _backpack = &backpack;
    Follow(backpack);
    if (PregenerateViewers) GenerateViewers();
    // A copy: a handler may change the container's own list while the grid fills.
    const std::vector<ItemPtr> shown = items;
    for (const ItemPtr& item : shown) OnItemAdded(item);
}

// Adds to the connections already held, which lets ChestViewer follow two containers in one grid;
// Clear() drops them all together.
void BaseBackpackViewer::Follow(Backpack& backpack) {
    _containerEvents.push_back(
        backpack.ItemAdded.Subscribe([this](const ItemPtr& item) { OnItemAdded(item); }));
    _containerEvents.push_back(
        backpack.ItemUpdated.Subscribe([this](const ItemPtr& item) { OnItemStacked(item); }));
    _containerEvents.push_back(
        backpack.ItemRemoved.Subscribe([this](const ItemPtr& item) { OnItemRemoved(item); }));
}

void BaseBackpackViewer::Hide() {
    PregenerateViewers = false;
    Clear();
    if (_scrollRect) {
        _scrollRect->GetElement().SetActive(false);
    } else if (_grid) {
        _grid->SetActive(false);
    }
    _backpack = nullptr;
    _player = nullptr;
}

bool BaseBackpackViewer::EnableScroll() const {
    return _scrollRect ? _scrollRect->Enabled() : _enableScroll;
}

void BaseBackpackViewer::SetEnableScroll(bool enable) {
    _enableScroll = enable;
    if (!_scrollRect) return;
    _scrollRect->SetEnabled(enable);
    _scrollRect->SetVerticalNormalizedPosition(1);  // back to the start
}

void BaseBackpackViewer::Clear() {
    // Every view goes back, also in pregenerated mode, so a grid shown again starts from nothing.
    while (!ItemsViewers.empty()) {
        // Taken off the list and out of _handlers before Dispose(), so a view that has gone back
        // can no longer call into this grid.
        ItemViewer* view = ItemsViewers.back();
        ItemsViewers.pop_back();
        _handlers.erase(view);
        view->Dispose();
    }
    _containerEvents.clear();
    _backpack = nullptr;
}

ItemViewer& BaseBackpackViewer::TakeViewer() {
    ItemViewer& view = _pool.Take(*_grid);
    ItemsViewers.push_back(&view);
    view.SetFilledPossibility(IsViewerFilled);
    view.EnableBackground(IsBackgroundEnabled);
    ListenToClick(view);
    return view;
}

void BaseBackpackViewer::GenerateViewers() {
    for (int i = 0; i < ViewerSize; ++i) TakeViewer();
}

// One click connection is kept per view: a view is subscribed in TakeViewer() and again in
// OnItemAdded(), and the second connection replaces the first in the map, so a tap is reported
// once.
void BaseBackpackViewer::ListenToClick(ItemViewer& view) {
    _handlers[&view].click = view.OnItemClick.Subscribe([this](ItemViewer& v) { OnItemClicked(v); });
}

void BaseBackpackViewer::ListenToHold(ItemViewer& view) {
    _handlers[&view].hold = view.OnHoldFinished.Subscribe(
        [this](ItemViewer& v, float fraction) { OnItemHoldFinished(v, fraction); });
}

void BaseBackpackViewer::StopListeningToHold(ItemViewer& view) {
    if (auto found = _handlers.find(&view); found != _handlers.end()) found->second.hold.Disconnect();
}

void BaseBackpackViewer::OnItemAdded(const ItemPtr& item) {
    if (!item || !_grid) return;
    ItemViewer* view = AddItemWithViewer ? &TakeViewer() : GetEmptyViewer();
    if (!view) return;  // a full pregenerated grid: the stack is not shown
    view->SetFilledPossibility(IsViewerFilled);
    view->EnableBackground(IsBackgroundEnabled);
    view->Init(item);
    ListenToHold(*view);
    ListenToClick(*view);
}

void BaseBackpackViewer::OnItemStacked(const ItemPtr&) {
    // The slot view follows its stack's count itself.
}

void BaseBackpackViewer::OnItemRemoved(const ItemPtr& item) {
    if (!item) return;
    // Matched by slot number, not by identity: the container may hand over a copy.
    auto found = std::find_if(ItemsViewers.begin(), ItemsViewers.end(), [&](ItemViewer* view) {
        return view->Item() && view->Item()->BackpackId() == item->BackpackId();
    });
    if (found != ItemsViewers.end()) RemoveViewer(*found);
}

// The pointer comes by value, which matters: OnItemRemoved() passes an element of ItemsViewers,
// and std::erase below removes that element while `view` is still needed for Dispose().
void BaseBackpackViewer::RemoveViewer(ItemViewer* view) {
    if (!view) return;
    view->Remove();
    if (PregenerateViewers) return;  // the empty view stays, still listening
    _handlers.erase(view);
    std::erase(ItemsViewers, view);
    view->Dispose();
}

ItemViewer* BaseBackpackViewer::GetEmptyViewer() const {
    for (ItemViewer* view : ItemsViewers) {
        if (!view->Item()) return view;
    }
    return nullptr;
}

int BaseBackpackViewer::GetViewerIndex(const ItemViewer* view) const {
    auto found = std::find(ItemsViewers.begin(), ItemsViewers.end(), view);
    return found == ItemsViewers.end() ? -1 : static_cast<int>(found - ItemsViewers.begin());
}

void BaseBackpackViewer::OnItemClicked(ItemViewer& view) {
    RaiseOnItemClickEvent(view);
}

void BaseBackpackViewer::OnItemHoldFinished(ItemViewer& view, float fraction) {
    RaiseOnHoldFinishedEvent(view, fraction);
}

// ---- BackpackViewer ----

BackpackViewer::BackpackViewer(engine::ui::Element* grid, ItemViewerPool& pool, Hotbar& hotbar, bool creative)
    : BaseBackpackViewer(grid, pool), _hotbar(hotbar), _creative(creative) {}

// The flags are set before the base call, because GenerateViewers() reads ViewerSize and
// TakeViewer() hands the look flags to each view.
void BackpackViewer::Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items) {
    IsViewerFilled = false;
    IsBackgroundEnabled = true;
    AddItemWithViewer = false;
    PregenerateViewers = true;
    ViewerSize = Backpack::kSurvivalSize;
    BaseBackpackViewer::Show(player, backpack, items);
    SetEnableScroll(true);
    if (_creative) {
        _hotbar.RaiseOnShowStackCounts(true);
        for (ItemViewer* view : ItemsViewers) {
            if (view->Item()) view->ShowCount(true);
        }
    }
}

void BackpackViewer::Hide() {
    // _player is read before the base Hide() sets it to null; the check also keeps a repeated
    // Hide() from raising the event again.
    if (_creative && _player) _hotbar.RaiseOnShowStackCounts(false);
    BaseBackpackViewer::Hide();
}

// Listeners hear of the tap before the hotbar changes. What follows depends on whether the tapped
// cell holds a stack, whether the hotbar already has that stack and whether something is selected.
void BackpackViewer::OnItemClicked(ItemViewer& view) {
    RaiseOnItemClickEvent(view);
    const ItemPtr item = view.Item();
    const ItemPtr selected = _hotbar.GetSelected();
    if (item) {
        // Looked up by slot number; GetSlot() is then given the hotbar's own pointer, since the
        // view may hold another object for the same stack.
        if (const ItemPtr referenced = _hotbar.ContainsItem(item->BackpackId())) {
            const int from = _hotbar.GetSlot(referenced.get());
            if (selected) {
                if (from == _hotbar.SelectedSlot()) return;  // already in hand
                // Example: the tapped stack sits in hotbar slot 2 while slot 5 is selected. The
                // tapped one is set with -1 in place of a slot number and the selected one goes to
                // `from`, 2, so it stays on the hotbar.
                _hotbar.SetItem(*referenced, -1, true);
                _hotbar.SetItem(*selected, from, true);
            } else {
                // The old slot is emptied first, so that the stack does not stand in two hotbar
                // slots.
                _hotbar.RemoveItem(from, true);
                _hotbar.SetItem(*item, -1, true);
            }
            return;
        }
        _hotbar.SetItem(*item, -1, true);
    } else if (selected) {
        _hotbar.RemoveItem(*selected, true);
    }
}

// ---- ChestBackpackViewer ----

void ChestBackpackViewer::Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items) {
    IsViewerFilled = true;
    AddItemWithViewer = false;
    PregenerateViewers = true;
    ViewerSize = Backpack::kSurvivalSize;
    BaseBackpackViewer::Show(player, backpack, items);
    SetEnableScroll(true);
}

// ---- ChestViewer ----

void ChestViewer::Show(const std::shared_ptr<Chest>& chest, const std::shared_ptr<Chest>& neighbor) {
    if (!chest) return;
    IsViewerFilled = true;
    IsBackgroundEnabled = true;
    AddItemWithViewer = false;
    PregenerateViewers = true;
    // A double chest is one grid: two chests of size 27 would give 54 cells.
    ViewerSize = chest->Size() + (neighbor ? neighbor->Size() : 0);
    BaseBackpackViewer::Show(nullptr, *chest, chest->AllChestItems());
    _neighborChest = neighbor;
    // Only now, since the base Show() starts with Clear(), which would have cut this subscription.
    if (neighbor) Follow(*neighbor);
    SetEnableScroll(true);
}

void ChestViewer::Hide() {
    // Asked before the base Hide() resets the grid, so that the closing sound is played only for a
    // chest that was on show.
    const bool shown = IsShown();
    BaseBackpackViewer::Hide();
    _neighborChest.reset();
    if (!shown) return;
    if (IServiceLocator* services = ServiceLocator::Instance(); services && services->Sounds())
        services->Sounds()->PlayChestClose();
}

// Brings one cell in line with a stack, found by slot number. A stack already on show is set anew,
// or its cell emptied at count 0; a new one takes the first free cell, and is not shown if its
// count is 0 or the grid is full.
void ChestViewer::UpdateView(const ItemPtr& item) {
    if (!item) return;
    auto found = std::find_if(ItemsViewers.begin(), ItemsViewers.end(), [&](ItemViewer* view) {
        return view->Item() && view->Item()->BackpackId() == item->BackpackId();
    });
    if (found != ItemsViewers.end()) {
        if (item->StackCount() == 0) {
            StopListeningToHold(**found);
            (*found)->Remove();
        } else {
            (*found)->Init(item);
        }
        return;
    }
    if (item->StackCount() == 0) return;
    if (ItemViewer* empty = GetEmptyViewer()) {
        ListenToHold(*empty);
        empty->Init(item);
    }
}

// ---- CreativeBackpackViewer ----

CreativeBackpackViewer::CreativeBackpackViewer(engine::ui::Element* grid, ItemViewerPool& pool,
                                               Select onSelect)
    : BaseBackpackViewer(grid, pool), _onSelect(std::move(onSelect)) {}

void CreativeBackpackViewer::Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items) {
    IsViewerFilled = false;
    IsBackgroundEnabled = true;
    AddItemWithViewer = true;
    PregenerateViewers = false;
    ViewerSize = static_cast<int>(items.size());
    // The catalogue does not change while shown: no container is followed.
    BaseBackpackViewer::Show(player, backpack, {});
    // Cuts the subscriptions that the base Show() has just made to `backpack` and sets _backpack
    // to null, which is why it is assigned again at the end.
    Clear();
    for (const ItemPtr& item : items) OnItemAdded(item);
    SetEnableScroll(true);
    _backpack = &backpack;
}

void CreativeBackpackViewer::OnItemClicked(ItemViewer& view) {
    RaiseOnItemClickEvent(view);
    if (_onSelect) _onSelect(view.Item());
}

// ---- ArmorViewer ----

bool ArmorViewer::IsArmor(const Item& item) {
    return item.ItemProperties().Armor().ArmorType != ArmorType::None;
}

void ArmorViewer::Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items) {
    IsBackgroundEnabled = true;
    AddItemWithViewer = true;
    PregenerateViewers = false;
    BaseBackpackViewer::Show(player, backpack, items);
}

// The followed events cover the whole backpack, so the filter has to sit here: a stack of blocks
// picked up while the grid is shown gets no view.
void ArmorViewer::OnItemAdded(const ItemPtr& item) {
    if (item && IsArmor(*item)) BaseBackpackViewer::OnItemAdded(item);
}

void ArmorViewer::OnItemStacked(const ItemPtr& item) {
    if (item && IsArmor(*item)) BaseBackpackViewer::OnItemStacked(item);
}

void ArmorViewer::OnItemRemoved(const ItemPtr& item) {
    if (item && IsArmor(*item)) BaseBackpackViewer::OnItemRemoved(item);
}

// ---- AnvilViewer, FurnaceViewer, EnchantViewer ----

void AnvilViewer::Show(IPlayer* player, Backpack& backpack, const std::vector<ItemPtr>& items) {
    IsViewerFilled = true;
    BaseBackpackViewer::Show(player, backpack, items);
    SetEnableScroll(true);
}

void FurnaceViewer::OnItemAdded(const ItemPtr& item) {
    // Set ahead of the base call, which hands both flags to the view that receives the item.
    IsViewerFilled = true;
    IsBackgroundEnabled = true;
    BaseBackpackViewer::OnItemAdded(item);
}

void EnchantViewer::OnItemAdded(const ItemPtr& item) {
    IsViewerFilled = true;
    IsBackgroundEnabled = true;
    BaseBackpackViewer::OnItemAdded(item);
}

}  // namespace vm
