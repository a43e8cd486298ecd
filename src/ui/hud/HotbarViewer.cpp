/*
 * Keeps eight slot views in step with a hotbar model and sends the player's choices back to it.
 * Init subscribes to the model first and then builds the views, since both the handlers and the
 * slot calls find a view by its index in one shared list. A tap travels from view to model, then
 * to the network when the slot differs; a change in the model travels the other way, through the
 * On... handlers. The long-click and count flags are stored as well as applied, so that stacks
 * arriving later obey them too. Detach cuts both sets of connections and may be called at any
 * time.
 */
#include "ui/hud/HotbarViewer.h"

#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"
#include "ui/localization/LocalizationController.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"

#include <algorithm>
#include <exception>

namespace vm {

namespace {
/// The hotbar's slots are a little smaller than a window's, so that eight fit under the thumbs.
constexpr float kSlotSize = 60;
}  // namespace

HotbarViewer::HotbarViewer(Hotbar& hotbar, std::function<engine::ui::Element*()> controls)
    : _hotbar(hotbar), _controls(std::move(controls)) {}

HotbarViewer::~HotbarViewer() {
    // The subscribed lambdas capture `this`, so they must be gone before the object is.
    Detach();
}

engine::ui::Element* HotbarViewer::HotbarElement() const {
    // Asked anew on each call, never cached, because the layout can be absent or replaced between
    // calls.
    engine::ui::Element* controls = _controls ? _controls() : nullptr;
    return controls ? controls->Find("Hotbar") : nullptr;
}

// Null for a slot outside the list: -1, 8, or any slot at all before Init has made the views or
// after Detach. Callers rely on this in place of range checks of their own.
SelectedItemViewer* HotbarViewer::SlotView(int slot) const {
    return slot >= 0 && slot < static_cast<int>(_hotbarItemViewers.size())
               ? _hotbarItemViewers[static_cast<std::size_t>(slot)]
               : nullptr;
}

void HotbarViewer::Init(bool survival, Alerts alerts) {
    // A second Init starts from nothing. Without this each event would be handled twice, and the
    // new views would land at indices 8 to 15 behind the old ones.
    Detach();
    _alerts = std::move(alerts);
    _connections.push_back(_hotbar.OnItemChange.Subscribe([this](int slot) { OnItemChange(slot); }));
    _connections.push_back(_hotbar.OnItemInitialize.Subscribe(
        [this](const ItemPtr& item, int slot, bool selected) { OnItemInitialize(item, slot, selected); }));
    _connections.push_back(_hotbar.OnItemRemove.Subscribe([this](int slot) { OnItemRemove(slot); }));
    _connections.push_back(_hotbar.ItemSelected.Subscribe(
        [this](const ItemPtr& item, int slot) { OnItemSelected(item, slot); }));
    _connections.push_back(
        _hotbar.OnShowStackCounts.Subscribe([this](bool show) { OnShowStackCounts(show); }));
    _connections.push_back(_hotbar.OnShowDurability.Subscribe([this](bool show) { OnShowDurability(show); }));

    engine::ui::Element* hotbar = HotbarElement();
    // With no layout the model's subscriptions stay, but SlotView answers null for every slot, so
    // changes to single stacks draw nothing until Init runs again.
    if (hotbar == nullptr) return;
    _toggleGroup = hotbar->GetComponent<engine::ui::ToggleGroup>();
    if (_toggleGroup == nullptr) _toggleGroup = &hotbar->AddComponent<engine::ui::ToggleGroup>();
    // Set before the loop, which passes it to each view.
    _showCount = survival;
    for (int slot = 0; slot < Hotbar::kSlots; ++slot) {
        SelectedItemViewer& view = CreateSelectableItemSlot(*hotbar, kSlotButtons[slot], _toggleGroup);
        view.GetElement().SetSizeDelta({kSlotSize, kSlotSize});
        _slotConnections.push_back(
            view.OnSelect.Subscribe([this](SelectedItemViewer& v) { OnItemSelect(v); }));
        if (ItemViewer* item = view.GetItemViewer()) {
            _slotConnections.push_back(
                item->OnHoldFinished.Subscribe([this](ItemViewer& held, float fraction) {
                    // A copy: the drop empties the view while the handlers still read the stack.
                    const ItemPtr stack = held.Item();
                    OnHoldFinish.Raise(stack, fraction);
                }));
            item->SetFilledPossibility(true);
            item->ShowCount(_showCount);
        }
        // Views are appended in slot order, so the index in the list, SlotId and the hotbar's slot
        // number are the same.
        view.SlotId = slot;
        _hotbarItemViewers.push_back(&view);
    }
    // Stacks the hotbar took before its slots were made are shown now.
    for (int slot = 0; slot < Hotbar::kSlots; ++slot) {
        // These stacks raised their events before anyone was subscribed here, so they are pulled
        // from the model once.
        if (const ItemPtr item = _hotbar.GetItemInSlot(slot)) {
            SlotView(slot)->Init(item);
            if (!_longClick) SlotView(slot)->DisableLongClick();
        }
    }
    // A negative selection means none yet and falls back to slot 0: -1 gives view 0, 3 gives view
    // 3.
    const int selected = _hotbar.SelectedSlot();
    SelectedItemViewer* first = SlotView(selected > 0 ? selected : 0);
    if (first && first->Toggle()) first->Toggle()->SetIsOn(true);
}

void HotbarViewer::Detach() {
    _connections.clear();
    _slotConnections.clear();
    _hotbarItemViewers.clear();
    _toggleGroup = nullptr;
}

void HotbarViewer::OnItemSelect(SelectedItemViewer& view) {
    // The slot number comes from the view's place in the list; a view that is no longer listed is
    // ignored.
    const auto it = std::find(_hotbarItemViewers.begin(), _hotbarItemViewers.end(), &view);
    if (it == _hotbarItemViewers.end()) return;
    const int slot = static_cast<int>(it - _hotbarItemViewers.begin());
    // Read before SelectItem, which changes it. Going from slot 2 to slot 5 sends 5; choosing 5
    // again sends nothing, though the model and the alert line are still told.
    const int previous = _hotbar.SelectedSlot();
    _hotbar.SelectItem(slot);
    if (slot != previous) {
        if (NetworkTransport* transport = NetworkServiceLocator::I().Transport())
            transport->SendSelectHotbarSlot(slot);
    }
    ItemViewer* shown = view.GetItemViewer();
    if (shown && shown->Item() && _alerts.Item) _alerts.Item(*shown->Item());
}

void HotbarViewer::OnItemChange(int slot) {
    // Only empties the view. Unlike OnItemRemove, it does not choose the slot again, even when it
    // is the one in hand.
    if (SelectedItemViewer* view = SlotView(slot)) view->Remove();
}

void HotbarViewer::OnItemInitialize(const ItemPtr& item, int slot, bool selected) {
    SelectedItemViewer* view = SlotView(slot);
    if (view == nullptr) return;
    view->Init(item);
    // A stack shown anew may be held again, unless holding is off while the inventory is open.
    if (!_longClick) view->DisableLongClick();
    if (selected) {
        // The view raised is the one the model names as selected, which is looked up afresh and
        // not assumed to be `slot`.
        if (SelectedItemViewer* chosen = SlotView(_hotbar.SelectedSlot())) chosen->RaiseItemSelected();
        if (item && _alerts.Text)
            _alerts.Text(LocalizationController::Instance().GetItemDescription(ToString(item->ItemId()),
                                                                               item->DecorId()));
    }
    // Applied after Init has put the new stack in the view, so that the stack follows the latest
    // count setting.
    if (ItemViewer* shown = view->GetItemViewer()) shown->ShowCount(_showCount);
}

void HotbarViewer::OnItemRemove(int slot) {
    SelectedItemViewer* view = SlotView(slot);
    if (view == nullptr) return;
    view->Remove();
    // The chosen slot emptied is chosen again, so the hand lets go of its stack.
    if (slot == _hotbar.SelectedSlot()) view->RaiseItemSelected();
}

void HotbarViewer::OnItemSelected(const ItemPtr& item, int slot) {
    // -1 is the model's way of saying that no slot is in hand. Any other slot without a view
    // changes no toggle, but its item is still announced.
    if (slot == -1) {
        DeselectAll();
    } else if (SelectedItemViewer* view = SlotView(slot); view && view->Toggle()) {
        view->Toggle()->SetIsOn(true);
    }
    if (item && _alerts.Item) _alerts.Item(*item);
}

void HotbarViewer::OnShowStackCounts(bool show) {
    // Kept for later stacks: empty views are skipped below and get the flag in OnItemInitialize
    // when they are filled.
    _showCount = show;
    for (SelectedItemViewer* view : _hotbarItemViewers) {
        ItemViewer* shown = view->GetItemViewer();
        if (shown && shown->Item()) shown->ShowCount(show);
    }
}

void HotbarViewer::OnShowDurability(bool show) {
    // Unlike the count flag this one is not stored, so it reaches only the stacks on show now.
    for (SelectedItemViewer* view : _hotbarItemViewers) {
        ItemViewer* shown = view->GetItemViewer();
        if (shown && shown->Item()) shown->UpdateDurability(show);
    }
}

void HotbarViewer::DeselectAll() {
    // The flag is static, shared by every slot view in the program, so it is raised only for the
    // length of this loop. The catch lets the reset below run even when a toggle's handler throws
    // a standard exception.
    SelectedItemViewer::AllowDeselection = true;
    try {
        for (SelectedItemViewer* view : _hotbarItemViewers) {
            if (view->Toggle()) view->Toggle()->SetIsOn(false);
        }
    } catch (const std::exception& e) {
        engine::LogError("{}", e.what());
    }
    SelectedItemViewer::AllowDeselection = false;
}

void HotbarViewer::Show() {
    SetState(true);
}

void HotbarViewer::Hide() {
    SetState(false);
}

void HotbarViewer::SetState(bool shown) {
    engine::ui::Element* hotbar = HotbarElement();
    // SetActive is called only on a real change, so repeated Show or Hide calls cost nothing more
    // than the lookup.
    if (hotbar != nullptr && hotbar->ActiveSelf() != shown) hotbar->SetActive(shown);
}

bool HotbarViewer::IsOpen() const {
    engine::ui::Element* hotbar = HotbarElement();
    // A missing hotbar counts as closed.
    return hotbar != nullptr && hotbar->ActiveSelf();
}

void HotbarViewer::EnableLongClick() {
    // Remembered apart from the views, because Init and OnItemInitialize consult it for each stack
    // they show.
    _longClick = true;
    for (SelectedItemViewer* view : _hotbarItemViewers) view->EnableLongClick();
}

void HotbarViewer::DisableLongClick() {
    _longClick = false;
    for (SelectedItemViewer* view : _hotbarItemViewers) view->DisableLongClick();
}

int HotbarViewer::GetSlotItem(int slot) const {
    return _hotbar.GetSlotItem(slot);
}

}  // namespace vm
