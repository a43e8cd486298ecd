/*
 * Turns pointer events into widget state and signals, for buttons, toggles and their groups,
 * sliders and a general event relay. Selectable holds the enabled and pressed state, which Refresh
 * shows; Button, Toggle and Slider build on it and check _interactable before they act on input.
 * Toggles and groups know each other by element id, resolved through the canvas at each use, so
 * either may go first. After a copy, Remap moves references from the source elements to their
 * copies.
 */
#include "engine/ui/Widgets.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Skin.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// ---- Selectable ----

void Selectable::SetInteractable(bool on) {
    if (_interactable == on) return;
    _interactable = on;
    // Otherwise a widget disabled in mid-press would look pressed when enabled again.
    if (!on) _pressed = false;
    Refresh();
}

void Selectable::SetTargetGraphic(Image* image, std::string normal, std::string pressed,
                                  std::string disabled) {
    _target = image;
    _normal = std::move(normal);
    _pressedSprite = std::move(pressed);
    _disabled = std::move(disabled);
    Refresh();
}

void Selectable::Refresh() {
    if (_target) {
        // Disabled wins over pressed. An empty name leaves the image's current sprite in place.
        const std::string& sprite = !_interactable ? _disabled : _pressed ? _pressedSprite : _normal;
        if (!sprite.empty()) _target->SetSprite(sprite);
    }
    if (_label) _label->SetColor(_interactable ? Palette::kText : Palette::kTextDisabled);
    Redraw();
}

void Selectable::PlayClick() const {
    const auto& hook = GetElement().GetCanvas().GetHooks().playClick;
    if (hook) hook();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!_interactable) return;
    _pressed = true;
    Refresh();
}

void Selectable::OnPointerUp(const PointerEvent&) {
    _pressed = false;
    Refresh();
}

// Drops the pressed look and raises nothing, so a Slider sends no PointerReleased here.
void Selectable::OnDragStolen() {
    _pressed = false;
    Refresh();
}

void Selectable::Remap(const std::unordered_map<const Element*, Element*>& copies) {
    RemapPointer(_target, copies);
    RemapPointer(_label, copies);
}

// ---- Button ----

void Button::OnClick(const PointerEvent&) {
    if (!_interactable) return;
    PlayClick();
    Clicked.Raise();
}

// ---- Toggle ----

Toggle::~Toggle() {
    if (ToggleGroup* group = Group()) group->Leave(*this);
}

ToggleGroup* Toggle::Group() const {
    if (!_group || !Attached()) return nullptr;
    Element* e = GetElement().GetCanvas().Resolve(_group);
    return e ? e->GetComponent<ToggleGroup>() : nullptr;
}

// Leaves the old group before joining the new one. A toggle that is already on switches the new
// group's others off; null only leaves.
void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = Group()) old->Leave(*this);
    _group = group ? group->GetElement().Id() : 0;
    if (group) {
        group->Join(*this);
        if (_on) group->TurnedOn(*this);
    }
}

void Toggle::ShowState() {
    if (_checkmark) _checkmark->SetActive(_on);
    Redraw();
}

// Quiet for this toggle only: the others in its group are switched off through SetIsOn and do
// raise ValueChanged.
void Toggle::SetIsOnWithoutNotify(bool on) {
    if (_on == on) return;
    _on = on;
    ShowState();
    if (on) {
        if (ToggleGroup* group = Group()) group->TurnedOn(*this);
    }
}

// The group acts first: with A on, turning B on raises A's false before B's true.
void Toggle::SetIsOn(bool on) {
    if (_on == on) return;
    SetIsOnWithoutNotify(on);
    ValueChanged.Raise(on);
}

void Toggle::OnClick(const PointerEvent&) {
    if (!_interactable) return;
    ToggleGroup* group = Group();
    // This holds for clicks only; SetIsOn and SetAllTogglesOff can still turn the last one off.
    if (_on && group && !group->AllowSwitchOff()) return;  // one of the group stays on
    PlayClick();
    SetIsOn(!_on);
}

void Toggle::Remap(const std::unordered_map<const Element*, Element*>& copies) {
    Selectable::Remap(copies);
    RemapPointer(_checkmark, copies);
    if (_group) {
        // A copy inside a copied group joins the copy; otherwise it joins the same group.
        for (const auto& [source, target] : copies) {
            if (source->Id() == _group) _group = target->Id();
        }
        std::uint64_t id = _group;
        // Cleared so that SetGroup finds no old group to leave, and so that it stays 0 if the id
        // leads to no ToggleGroup.
        _group = 0;
        Element* e = GetElement().GetCanvas().Resolve(id);
        if (e && e->GetComponent<ToggleGroup>()) SetGroup(e->GetComponent<ToggleGroup>());
    }
}

// ---- ToggleGroup ----

std::vector<Toggle*> ToggleGroup::Toggles() const {
    // A new list in joining order, without ids that no longer resolve. Handlers that join or leave
    // while a caller loops over it change _members, not this list.
    std::vector<Toggle*> toggles;
    for (std::uint64_t id : _members) {
        if (Element* e = GetElement().GetCanvas().Resolve(id)) {
            if (Toggle* t = e->GetComponent<Toggle>()) toggles.push_back(t);
        }
    }
    return toggles;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : Toggles()) {
        if (t->IsOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    for (Toggle* t : Toggles()) t->SetIsOn(false);
}

// Records the toggle once, but does not set the toggle's own group id; Toggle::SetGroup does both.
void ToggleGroup::Join(Toggle& toggle) {
    std::uint64_t id = toggle.GetElement().Id();
    if (std::find(_members.begin(), _members.end(), id) == _members.end()) _members.push_back(id);
}

void ToggleGroup::Leave(const Toggle& toggle) {
    std::erase(_members, toggle.GetElement().Id());
}

void ToggleGroup::TurnedOn(Toggle& toggle) {
    for (Toggle* other : Toggles()) {
        if (other != &toggle && other->IsOn()) other->SetIsOn(false);
    }
}

// ---- Slider ----

float Slider::Clean(float value) const {
    // Ordering the ends first allows a reversed range, since std::clamp needs low before high.
    value = std::clamp(value, std::min(_min, _max), std::max(_min, _max));
    return _whole ? std::round(value) : value;
}

void Slider::SetValueWithoutNotify(float value) {
    _value = Clean(value);
    ShowValue();
}

void Slider::SetValue(float value) {
    float cleaned = Clean(value);
    // Compared after cleaning, so a whole-number slider at 3 that is dragged to 3.4 raises
    // nothing.
    if (cleaned == _value) return;
    _value = cleaned;
    ShowValue();
    ValueChanged.Raise(_value);
}

void Slider::SetRange(float min, float max) {
    _min = min, _max = max;
    SetValue(_value);
}

void Slider::SetWholeNumbers(bool on) {
    _whole = on;
    SetValue(_value);
}

void Slider::ShowValue() {
    // For 2.5 in a range of 0 to 10, t is 0.25: the fill spans the left quarter and the handle
    // sits at its end.
    float t = NormalizedValue();
    if (_fill) _fill->SetAnchors({0, 0}, {t, 1});
    if (_handle) _handle->SetAnchors({t, 0}, {t, 1});
    Redraw();
}

void Slider::SetFromPointer(glm::vec2 position) {
    Rect r = GetElement().ScreenRect();
    // Avoids dividing by a zero width. On a track from x 100 to 300, a pointer at 150 gives t =
    // 0.25, which is 2 in a range of 0 to 8.
    if (r.Size().x <= 0) return;
    float t = std::clamp((position.x - r.min.x) / r.Size().x, 0.0f, 1.0f);
    SetValue(_min + (_max - _min) * t);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (_interactable) SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEvent& event) {
    if (_interactable) SetFromPointer(event.position);
}

void Slider::OnPointerUp(const PointerEvent& event) {
    Selectable::OnPointerUp(event);
    if (_interactable) PointerReleased.Raise(_value);
}

void Slider::Remap(const std::unordered_map<const Element*, Element*>& copies) {
    Selectable::Remap(copies);
    RemapPointer(_fill, copies);
    RemapPointer(_handle, copies);
}

// ---- EventTrigger ----

Component* EventTrigger::ScrollAbove() const {
    if (!_forward) return nullptr;
    Element* parent = GetElement().Parent();
    return parent ? parent->GetComponentInParent<ScrollRect>() : nullptr;
}

void EventTrigger::OnPointerDown(const PointerEvent& e) {
    _down = true;
    _holdFired = false;
    _held = 0;
    _last = e;
    PointerDown.Raise(e);
}

void EventTrigger::OnPointerUp(const PointerEvent& e) {
    _down = false;
    PointerUp.Raise(e);
}

void EventTrigger::OnBeginDrag(const PointerEvent& e) {
    _holdFired = true;  // a drag is no hold
    BeginDrag.Raise(e);
    // Begin, drag and end are each handed on after the own signal, so the scroll view gets the
    // whole gesture.
    if (Component* scroll = ScrollAbove()) scroll->OnBeginDrag(e);
}

void EventTrigger::OnDrag(const PointerEvent& e) {
    Drag.Raise(e);
    if (Component* scroll = ScrollAbove()) scroll->OnDrag(e);
}

void EventTrigger::OnEndDrag(const PointerEvent& e) {
    EndDrag.Raise(e);
    if (Component* scroll = ScrollAbove()) scroll->OnEndDrag(e);
}

void EventTrigger::Update(float seconds) {
    if (!_down || _holdFired) return;
    _held += seconds;
    if (_held >= _holdSeconds) {
        // Set before raising, so Held comes once per press. It does not hold back a later Clicked.
        _holdFired = true;
        Held.Raise();
    }
}

}  // namespace engine::ui
