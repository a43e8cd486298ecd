/*
 * Shows one item in a slot and turns presses on it into clicks or timed holds. Init subscribes to
 * the item's count and durability, and those callbacks redraw the slot until DetachEvents cuts
 * them. The pointer handlers and the per-frame Update share one clock and one hold state, which
 * ResetHold clears when a hold completes, is released, becomes a drag or loses its item.
 * SelectedItemViewer sits on the same element and routes clicks through a toggle, so a repeated
 * tap also raises OnSelect. Two helpers at the end work out how many items a move may take.
 */
#include "ui/windows/ItemViewer.h"

#include "core/services/ServiceLocator.h"
#include "core/sprites/SpriteManager.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "ui/windows/ItemViewerPool.h"

#include <algorithm>
#include <string>

namespace vm {

namespace {
// Null stands for a missing child as well as for a child without the component. A layout may
// therefore leave parts out, and each use of a part below tests it first.
template <class T>
T* PartOf(engine::ui::Element& root, std::string_view path) {
    engine::ui::Element* element = root.Find(path);
    return element ? element->GetComponent<T>() : nullptr;
}
}  // namespace

// ---- ItemViewer ----

void ItemViewer::OnAttach() {
    engine::ui::Element& root = GetElement();
    _background = root.Find("Background");
    _icon = PartOf<engine::ui::RawImage>(root, "Icon");
    _countText = PartOf<engine::ui::Text>(root, "Count");
    _durability = root.Find("Durability");
    _durabilityBar = PartOf<engine::ui::Image>(root, "Durability/Bar");
    _filledBack = PartOf<engine::ui::Image>(root, "Fill");
}

// The copied pointers still refer to the source slot's parts; the map swaps them for the copy's
// own, so the copy does not draw on the source.
void ItemViewer::Remap(const std::unordered_map<const engine::ui::Element*, engine::ui::Element*>& copies) {
    engine::ui::RemapPointer(_background, copies);
    engine::ui::RemapPointer(_icon, copies);
    engine::ui::RemapPointer(_countText, copies);
    engine::ui::RemapPointer(_durability, copies);
    engine::ui::RemapPointer(_durabilityBar, copies);
    engine::ui::RemapPointer(_filledBack, copies);
    // A copy shows nothing until it is given an item of its own.
    _item.reset();
    // ItemViewerPool sets itself again on the clones it makes. A view without a pool is hidden by
    // Dispose instead of being parked.
    _pool = nullptr;
    IsCached = false;
}

// With no item this drops the old subscriptions but leaves the held item and the picture as they
// are; Remove is the call that empties a slot.
void ItemViewer::Init(ItemPtr item) {
    DetachEvents();
    if (item) {
        _item = std::move(item);
        const IServiceLocator* services = ServiceLocator::Instance();
        const SpriteManager* icons = services ? services->SpriteManager() : nullptr;
        const Sprite* sprite = icons ? icons->GetItemIcon(_item->ItemId(), _item->DecorId()) : nullptr;
        if (_icon) {
            if (sprite) {
                _icon->SetTexture(sprite->Texture);
                _icon->SetUvRect(sprite->UvMin, sprite->UvMax);
            }
            // Hiding the icon when no sprite is found keeps an earlier item's picture from staying
            // on show.
            _icon->GetElement().SetActive(sprite != nullptr);
        }
        // The type is written vm::Item because the member function Item() hides the plain name
        // inside this class.
        _durabilityChanged =
            _item->OnDurabilityChange.Subscribe([this](vm::Item&) { UpdateDurability(true); });
        _countChanged = _item->OnStackCountChanged.Subscribe(
            [this](vm::Item& stack) { SetCount(stack.StackCount(), false); });
        SetCount(_item->StackCount(), false);
        if (_item->ItemProperties().Durability() > 0) {
            UpdateDurability(true);
        } else if (_durability) {
            _durability->SetActive(false);
        }
    }
    if (_enableBackground && _background) _background->SetActive(true);
    _isDragging = false;
    // This overrides an earlier DisableLongClick, so a slot meant for taps alone needs that call
    // again after each Init with or without an item.
    _longClickEnabled = true;
}

void ItemViewer::Remove() {
    if (_icon) {
        _icon->GetElement().SetActive(false);
        _icon->SetColor({255, 255, 255, 255});
    }
    // The text is blanked directly because SetCount(0, false) would print "0".
    if (_countText) _countText->SetText("");
    _count = 0;
    _isEmpty = true;
    DetachEvents();
    _item.reset();
    if (_durability) _durability->SetActive(false);
    if (_filledBack) _filledBack->SetFillAmount(0);
    // The hold ends with the item: a release after this reports nothing for the empty slot.
    ResetHold();
}

// A count of 5 prints "5", 1 prints nothing unless showOne is set, and 0 prints "0" and marks the
// slot empty. While _showCount is off the text stays blank, but the count is still kept.
void ItemViewer::SetCount(int count, bool showOne) {
    _count = count;
    _isEmpty = count == 0;
    if (_countText) _countText->SetText((count != 1 || showOne) && _showCount ? std::to_string(count) : "");
}

void ItemViewer::ShowCount(bool show) {
    _showCount = show;
    if (_item) SetCount(_item->StackCount(), false);
}

void ItemViewer::UpdateDurability(bool display) {
    if (!_durability) return;
    if (!_item || !display) {
        _durability->SetActive(false);
        return;
    }
    const float durability = _item->ItemProperties().Durability();
    const float maximum = _item->ItemProperties().MaxDurability();
    // The bar appears for a worn item only: 30 of 120 fills it to 0.25, while 120 of 120 hides it.
    const bool worn = durability < maximum;
    _durability->SetActive(worn);
    if (worn && _durabilityBar) _durabilityBar->SetFillAmount(maximum > 0 ? durability / maximum : 0);
}

void ItemViewer::SetIconAlpha(float alpha) {
    if (!_icon) return;
    auto colour = _icon->GetColor();
    // Adding 0.5 rounds to the nearest step: an alpha of 0.5 is stored as 128, which IconAlpha
    // reads back as about 0.502.
    colour.a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    _icon->SetColor(colour);
}

float ItemViewer::IconAlpha() const {
    return _icon ? static_cast<float>(_icon->GetColor().a) / 255.0f : 1.0f;
}

void ItemViewer::EnableBackground(bool enable) {
    _enableBackground = enable;
    if (_background) _background->SetActive(enable);
}

void ItemViewer::DetachEvents() {
    _countChanged.Disconnect();
    _durabilityChanged.Disconnect();
}

void ItemViewer::OnGetFromPool() {
    GetElement().SetActive(true);
}

void ItemViewer::Dispose() {
    _showCount = true;
    DetachEvents();
    _canBeFilled = false;
    if (_icon) _icon->SetColor({255, 255, 255, 255});
    if (_background) _background->SetActive(false);
    // Listeners go before the view returns to its pool, or the next user of the slot would still
    // trigger the previous user's handlers.
    OnItemClick.Clear();
    OnHoldFinished.Clear();
    if (_pool) {
        _pool->Return(*this);
    } else {
        GetElement().SetActive(false);
    }
}

// ---- touches ----

void ItemViewer::OnPointerDown(const engine::ui::PointerEvent&) {
    // The press is timed even when no hold can start. On an empty slot a quick release is thus
    // still a click, while a late one finds _holdTime at 0 and reports nothing.
    _pressTime = _now;
    if (_longClickEnabled && !_holdCor && _item) {
        _holdCor = true;
        _holdTime = 0;
    }
}

void ItemViewer::Update(float seconds) {
    // The clock runs outside holds too, since OnPointerUp needs it to tell a tap from a late
    // release.
    _now += seconds;
    if (!_holdCor) return;
    // With frames of 0.25 s, the first frame after a press only reaches the limit and adds
    // nothing; the next two bring _holdTime to 0.5, and a release then reports 0.5.
    if (_now - _pressTime <= HOLD_DURATION) return;
    _holdTime += seconds;
    if (_canBeFilled && _filledBack) _filledBack->SetFillAmount(_holdTime);
    if (_holdTime >= 1) {
        // Resetting before the event stops the timer, so this hold cannot complete a second time
        // on the next frame.
        ResetHold();
        OnHoldFinished.Raise(*this, 1.0f);
    }
}

void ItemViewer::OnPointerUp(const engine::ui::PointerEvent&) {
    if (_isDragging) return;
    // After a completed hold the press time is reset, so its release lands here and reports nothing.
    if (_longClickEnabled && _now - _pressTime > HOLD_DURATION) {
        if (_holdTime == 0) return;
        // The value is saved first because ResetHold sets _holdTime to zero.
        const float fraction = _holdTime;
        ResetHold();
        OnHoldFinished.Raise(*this, fraction);
        return;
    }
    ResetHold();
    OnItemClick.Raise(*this);
}

void ItemViewer::OnBeginDrag(const engine::ui::PointerEvent& e) {
    _isDragging = true;
    ResetHold();
    // The slot handles drags itself, so it passes them on by hand; otherwise a list could not be
    // scrolled by a finger that lands on a slot.
    if (engine::ui::Component* scroll = ScrollAbove()) scroll->OnBeginDrag(e);
}

void ItemViewer::OnDrag(const engine::ui::PointerEvent& e) {
    if (engine::ui::Component* scroll = ScrollAbove()) scroll->OnDrag(e);
}

void ItemViewer::OnEndDrag(const engine::ui::PointerEvent& e) {
    _isDragging = false;
    if (engine::ui::Component* scroll = ScrollAbove()) scroll->OnEndDrag(e);
}

void ItemViewer::ResetHold() {
    // Cleared even when no hold runs: the clock starts at 1000, so a press time of 0 makes a later
    // release count as long past HOLD_DURATION.
    _pressTime = 0;
    if (!_holdCor) return;
    _holdCor = false;
    _holdTime = 0;
    if (_filledBack) _filledBack->SetFillAmount(0);
}

engine::ui::Component* ItemViewer::ScrollAbove() const {
    engine::ui::Element* parent = GetElement().Parent();
    auto* scroll = parent ? parent->GetComponentInParent<engine::ui::ScrollRect>() : nullptr;
    return scroll && scroll->Enabled() ? scroll : nullptr;
}

// ---- SelectedItemViewer ----

void SelectedItemViewer::OnAttach() {
    _item = GetElement().GetComponent<ItemViewer>();
    engine::ui::Element* selection = GetElement().Find("Selection");
    _toggle = selection ? selection->GetComponent<engine::ui::Toggle>() : nullptr;
    Connect();
}

void SelectedItemViewer::Remap(
    const std::unordered_map<const engine::ui::Element*, engine::ui::Element*>& copies) {
    engine::ui::RemapPointer(_item, copies);
    engine::ui::RemapPointer(_toggle, copies);
}

void SelectedItemViewer::Connect() {
    if (_item) {
        _clicked = _item->OnItemClick.Subscribe([this](ItemViewer&) {
            if (!_toggle) return;
            // A toggle that is already on has no change to report, so the selection is raised
            // here; otherwise switching it on raises it through ValueChanged below.
            if (_toggle->IsOn()) {
                RaiseItemSelected();  // tapped again
            } else {
                _toggle->SetIsOn(true);
            }
        });
    }
    if (_toggle) {
        _toggled = _toggle->ValueChanged.Subscribe([this](bool on) {
            if (on) {
                RaiseItemSelected();
                return;
            }
            engine::ui::ToggleGroup* group = _toggle->Group();
            // If the group would be left with nothing active, this toggle goes back on. A toggle
            // without a group may stay off.
            if (!AllowDeselection && group && !group->ActiveToggle()) _toggle->SetIsOn(true);
        });
    }
}

void SelectedItemViewer::Init(ItemPtr item) {
    if (_item) _item->Init(std::move(item));
}

void SelectedItemViewer::Remove() {
    if (_item) _item->Remove();
}

void SelectedItemViewer::EnableLongClick() {
    if (_item) _item->EnableLongClick();
}

void SelectedItemViewer::DisableLongClick() {
    if (_item) _item->DisableLongClick();
}

// The share is cut down to a whole number: 10 at 0.25 gives 2, 3 at 0.1 is lifted to 1, and 64 at
// 1 with a maximum of 16 gives 16. A count of 0 also gives 1, so callers need a stack that holds
// something. The inner max keeps the upper bound from falling below the lower one, which
// std::clamp requires.
int HoldCount(int count, float fraction, int maxStack) {
    const float share =
        std::clamp(static_cast<float>(count) * fraction, 1.0f, static_cast<float>(std::max(1, maxStack)));
    return static_cast<int>(share);
}

// The result is also limited by what the incoming stack holds: with 60 of 64 in the slot, 10
// incoming gives 4 and 3 incoming gives 3. An overfull slot gives 0.
int StackRoom(const Item& incoming, const Item& slot) {
    if (incoming.ItemId() != slot.ItemId() || incoming.DecorId() != slot.DecorId()) return 0;
    return std::max(0, std::min(incoming.StackCount(), slot.MaxStackCount() - slot.StackCount()));
}

}  // namespace vm
