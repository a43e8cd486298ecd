#include "ui/hud/HotbarViewer.h"

#include "core/sprites/SpriteManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Element.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"

#include <string>

namespace vm {

HotbarViewer::HotbarViewer(Hotbar& hotbar, std::function<engine::ui::Element*()> controls, IconSource icons)
    : _hotbar(hotbar), _controls(std::move(controls)), _icons(std::move(icons)) {}

void HotbarViewer::Init(engine::Input& input, bool showCounts, std::function<void(const Item&)> alert) {
    _alert = std::move(alert);
    _showCount = showCounts;
    _connections.push_back(input.FingerDown.Subscribe([this, &input](int finger, glm::vec2 at) {
        const auto names = input.WidgetsAt(at);
        if (names.empty()) return;
        for (int slot = 0; slot < Hotbar::kSlots; ++slot) {
            if (names.front() == kSlotButtons[slot]) _slotFingers[finger] = SlotPress{slot, _now, false};
        }
    }));
    // A finger that slides off its mark drags: the press neither holds nor chooses the slot any more.
    _connections.push_back(input.FingerDragBegin.Subscribe(
        [this](int finger, glm::vec2, glm::vec2) { _slotFingers.erase(finger); }));
    _connections.push_back(input.FingerUp.Subscribe([this](int finger, glm::vec2, float held) {
        auto it = _slotFingers.find(finger);
        if (it == _slotFingers.end()) return;
        const SlotPress press = it->second;
        _slotFingers.erase(it);
        // A full hold has already dropped the whole stack; its lift does nothing more.
        if (press.done) return;
        if (_longClick && held > kSlotHoldDelay) {
            // A long press drops from the stack under the finger a share that grows with the time held
            // past the delay, and leaves the hand as it was; on an empty slot it does nothing.
            if (const ItemPtr item = _hotbar.GetItemInSlot(press.slot))
                OnHoldFinish.Raise(item, held - kSlotHoldDelay);
            return;
        }
        // A tap chooses the slot as the finger lifts; tapping the chosen slot names its stack again.
        _hotbar.SelectItem(press.slot);
    }));
    // Whatever puts a stack into the hand names it on the alert line: a tap on a slot, a new stack
    // landing in the chosen slot, a choice in the creative inventory.
    _connections.push_back(
        _hotbar.ItemSelected.Subscribe([this](const ItemPtr& item, int slot) { OnSelected(item, slot); }));
    // The chosen slot emptied by the hotbar itself is chosen again, so the hand lets go of its stack.
    _connections.push_back(_hotbar.OnItemRemove.Subscribe([this](int slot) {
        if (slot >= 0 && slot == _hotbar.SelectedSlot()) _hotbar.SelectItem(slot);
    }));
    _connections.push_back(_hotbar.OnShowStackCounts.Subscribe([this](bool show) {
        _showCount = show;
        Redraw();
    }));
    _connections.push_back(_hotbar.OnShowDurability.Subscribe([this](bool show) {
        _showWear = show;
        Redraw();
    }));
}

void HotbarViewer::OnSelected(const ItemPtr& item, int slot) {
    if (_alert && item && slot >= 0) _alert(*item);
    if (NetworkTransport* transport = NetworkServiceLocator::I().Transport())
        transport->SendSelectHotbarSlot(slot);
}

engine::ui::Element* HotbarViewer::SlotElement(int slot) const {
    engine::ui::Element* controls = _controls ? _controls() : nullptr;
    return controls ? controls->Find(std::string("Hotbar/") + kSlotButtons[slot]) : nullptr;
}

void HotbarViewer::Show() {
    SetState(true);
}

void HotbarViewer::Hide() {
    SetState(false);
}

void HotbarViewer::SetState(bool shown) {
    engine::ui::Element* controls = _controls ? _controls() : nullptr;
    engine::ui::Element* hotbar = controls ? controls->Find("Hotbar") : nullptr;
    if (hotbar != nullptr && hotbar->ActiveSelf() != shown) hotbar->SetActive(shown);
}

bool HotbarViewer::IsOpen() const {
    engine::ui::Element* controls = _controls ? _controls() : nullptr;
    engine::ui::Element* hotbar = controls ? controls->Find("Hotbar") : nullptr;
    return hotbar != nullptr && hotbar->ActiveSelf();
}

int HotbarViewer::GetSlotItem(int slot) const {
    return _hotbar.GetSlotItem(slot);
}

void HotbarViewer::Update(double now) {
    _now = now;
    if (_controls == nullptr || _controls() == nullptr) return;
    FollowHolds();
    ShowSlots();
}

void HotbarViewer::FollowHolds() {
    std::array<float, Hotbar::kSlots> fill{};
    for (auto& [finger, press] : _slotFingers) {
        const ItemPtr item = _hotbar.GetItemInSlot(press.slot);
        if (press.done || !_longClick || !item) continue;
        const float held = static_cast<float>(_now - press.pressedAt) - kSlotHoldDelay;
        if (held >= 1) {
            press.done = true;
            OnHoldFinish.Raise(item, 1);
        } else if (held > 0 && press.slot >= 0 && press.slot < Hotbar::kSlots) {
            fill[static_cast<std::size_t>(press.slot)] = held;
        }
    }
    for (int slot = 0; slot < Hotbar::kSlots; ++slot) {
        engine::ui::Element* element = SlotElement(slot);
        engine::ui::Element* hold = element ? element->Find("Fill") : nullptr;
        auto* image = hold ? hold->GetComponent<engine::ui::Image>() : nullptr;
        if (image && image->FillAmount() != fill[static_cast<std::size_t>(slot)])
            image->SetFillAmount(fill[static_cast<std::size_t>(slot)]);
    }
}

void HotbarViewer::ShowSlots() {
    const SpriteManager* icons = _icons ? _icons() : nullptr;
    for (int slot = 0; slot < Hotbar::kSlots; ++slot) {
        engine::ui::Element* element = SlotElement(slot);
        if (element == nullptr) continue;
        const ItemPtr stack = _hotbar.GetItemInSlot(slot);
        const std::uint64_t shown = stack ? (static_cast<std::uint64_t>(stack->ItemId()) << 40) |
                                                (static_cast<std::uint64_t>(stack->DecorId()) << 32) |
                                                static_cast<std::uint32_t>(stack->StackCount())
                                          : 0;
        const bool selected = slot == _hotbar.SelectedSlot();
        // A worn tool shows how much of it is left, in thousandths; -1 for a stack that wears not.
        int wear = -1;
        if (stack && _showWear) {
            const float durability = stack->ItemProperties().Durability();
            const float maximum = stack->ItemProperties().MaxDurability();
            if (durability > 0 && maximum > 0 && durability < maximum)
                wear = static_cast<int>(durability / maximum * 1000.0f);
        }
        if (_shownSlots[slot] == shown && _shownWear[slot] == wear && (_shownSlot == slot) == selected)
            continue;
        _shownSlots[slot] = shown;
        _shownWear[slot] = wear;
        // The frame is the slot button's look in every state, so a finger resting on the slot keeps it.
        const char* frame = selected ? "slot_selected" : "slot";
        if (auto* image = element->GetComponent<engine::ui::Image>()) {
            if (auto* button = element->GetComponent<engine::ui::Button>())
                button->SetTargetGraphic(image, frame, frame, frame);
            else
                image->SetSprite(frame);
        }

        // The item's icon fills the slot; the count sits in its corner when there is more than one.
        engine::ui::Element* icon = element->Find("Icon");
        if (icon == nullptr) {
            // A hold fills the slot from the foot, behind the icon.
            auto& hold = engine::ui::CreateImage(*element, "Fill", "white");
            hold.SetColor({244, 188, 82, 96});
            hold.SetRaycastTarget(false);
            hold.SetType(engine::ui::ImageType::Filled);
            hold.SetFillMethod(engine::ui::FillMethod::Vertical);
            hold.SetFillAmount(0);
            hold.GetElement().Fill(4);
            auto& raw = engine::ui::CreateRawImage(*element, "Icon");
            raw.SetRaycastTarget(false);
            raw.GetElement().Fill(8);
            icon = &raw.GetElement();
            auto& count = engine::ui::CreateLabel(*element, "Count", "", 20, engine::TextAlign::LowerRight);
            count.GetElement().Fill(4);
            // The wear bar, as the other slots draw it: a dark strip along the foot, filled from the left.
            auto& back = engine::ui::CreateImage(*element, "Durability", "white");
            back.SetColor({23, 21, 29, 224});
            back.SetRaycastTarget(false);
            engine::ui::Element& strip = back.GetElement();
            strip.SetAnchors({0, 0}, {1, 0});
            strip.SetPivot({0.5f, 0});
            strip.SetSizeDelta({-16, 7});
            strip.SetAnchoredPosition({0, 7});
            auto& bar = engine::ui::CreateImage(strip, "Bar", "white");
            bar.SetColor({124, 207, 90, 255});
            bar.SetRaycastTarget(false);
            bar.SetType(engine::ui::ImageType::Filled);
            bar.SetFillMethod(engine::ui::FillMethod::Horizontal);
            bar.GetElement().Fill(1);
            strip.SetActive(false);
        }
        if (engine::ui::Element* strip = element->Find("Durability")) {
            strip->SetActive(wear >= 0);
            if (auto* bar = wear >= 0 ? strip->Find("Bar") : nullptr)
                bar->GetComponent<engine::ui::Image>()->SetFillAmount(static_cast<float>(wear) / 1000.0f);
        }
        const Sprite* sprite =
            stack && icons ? icons->GetItemIcon(stack->ItemId(), stack->DecorId()) : nullptr;
        icon->SetActive(sprite != nullptr);
        if (sprite) {
            auto* raw = icon->GetComponent<engine::ui::RawImage>();
            raw->SetTexture(sprite->Texture);
            raw->SetUvRect(sprite->UvMin, sprite->UvMax);
        }
        if (auto* count = element->Find("Count")) {
            count->GetComponent<engine::ui::Text>()->SetText(
                _showCount && stack && stack->StackCount() > 1 ? std::to_string(stack->StackCount()) : "");
        }
    }
    _shownSlot = _hotbar.SelectedSlot();
}

}  // namespace vm
