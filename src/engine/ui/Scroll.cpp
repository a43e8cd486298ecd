/*
 * Implements a scrollbar and a scrolling view that keep each other in step. Drags, glides, bar
 * moves and calls from code all reach MoveTo, which clamps the content's position, updates the bar
 * and raises ValueChanged. The bar is updated without notification, while a user's move of the bar
 * does notify; this keeps the two from calling each other in a loop.
 */
#include "engine/ui/Scroll.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// ---- Scrollbar ----

void Scrollbar::SetValueWithoutNotify(float value) {
    _value = std::clamp(value, 0.0f, 1.0f);
    ShowValue();
}

void Scrollbar::SetValue(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    // Compared after clamping, so dragging on past an end raises nothing more.
    if (value == _value) return;
    SetValueWithoutNotify(value);
    ValueChanged.Raise(_value);
}

void Scrollbar::SetHandleSize(float size) {
    // The lower limit keeps a handle visible however long the content is.
    _size = std::clamp(size, 0.05f, 1.0f);
    ShowValue();
}

void Scrollbar::ShowValue() {
    if (!_handle) return;
    // The handle travels over the part of the track it does not cover. With size 0.25, value 1
    // gives anchors 0.75 to 1 and value 0 gives 0 to 0.25.
    float free = 1 - _size;
    float start = _value * free;
    if (_vertical) {
        _handle->SetAnchors({0, start}, {1, start + _size});
    } else {
        _handle->SetAnchors({start, 0}, {start + _size, 1});
    }
    _handle->SetSizeDelta({0, 0});
    _handle->SetAnchoredPosition({0, 0});
}

void Scrollbar::SetFromPointer(glm::vec2 position) {
    Rect r = GetElement().ScreenRect();
    int axis = _vertical ? 1 : 0;
    // Centres the handle on the pointer. On a 200 long track with size 0.25 the travel is 150, so
    // a pointer at 100 gives (100 - 25) / 150 = 0.5. A handle that fills the track has no travel,
    // and returning avoids a division by zero.
    float length = r.Size()[axis] * (1 - _size);
    if (length <= 0) return;
    float t = (position[axis] - r.min[axis] - r.Size()[axis] * _size * 0.5f) / length;
    SetValue(t);
}

// ---- ScrollRect ----

void ScrollRect::OnAttach() {
    // A copied view starts without a subscription, so attaching wires it to its bar again.
    SetParts(_viewport, _content, _bar);
}

void ScrollRect::SetParts(Element* viewport, Element* content, Scrollbar* verticalBar) {
    _viewport = viewport;
    _content = content;
    _bar = verticalBar;
    // Done even when no new bar follows, so the old one stops driving this view.
    _barConnection.Disconnect();
    if (_content) {
        // Across the only way it scrolls, the content fills the viewport.
        if (Sideways()) {
            _content->SetAnchors({0, 0}, {0, 1});
        } else {
            _content->SetAnchors({0, 1}, {_horizontal ? 0.0f : 1.0f, 1});
        }
        _content->SetPivot({0, 1});
    }
    if (_bar) {
        _barConnection = _bar->ValueChanged.Subscribe([this](float v) {
            if (Sideways()) {
                SetHorizontalNormalizedPosition(v);
            } else {
                SetVerticalNormalizedPosition(v);
            }
            // Stops a glide from carrying the content away from where the bar put it.
            _velocity = glm::vec2(0);
        });
    }
}

void ScrollRect::Remap(const std::unordered_map<const Element*, Element*>& copies) {
    RemapPointer(_viewport, copies);
    RemapPointer(_content, copies);
    RemapPointer(_bar, copies);
}

glm::vec2 ScrollRect::Range() const {
    if (!_viewport || !_content) return {0, 0};
    // Content 1000 high in a viewport of 400 can move 600; smaller content gives 0.
    return glm::max(_content->Size() - _viewport->Size(), glm::vec2(0));
}

float ScrollRect::VerticalNormalizedPosition() const {
    float range = Range().y;
    if (range <= 0 || !_content) return 1;
    return 1 - std::clamp(_content->AnchoredPosition().y / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    if (!_content) return;
    glm::vec2 p = _content->AnchoredPosition();
    // With a range of 600, value 0.25 gives y = 450, as 1 is the top, where y is 0.
    p.y = (1 - std::clamp(value, 0.0f, 1.0f)) * Range().y;
    MoveTo(p);
}

float ScrollRect::HorizontalNormalizedPosition() const {
    float range = Range().x;
    if (range <= 0 || !_content) return 0;
    return std::clamp(-_content->AnchoredPosition().x / range, 0.0f, 1.0f);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    if (!_content) return;
    glm::vec2 p = _content->AnchoredPosition();
    p.x = -std::clamp(value, 0.0f, 1.0f) * Range().x;
    MoveTo(p);
}

void ScrollRect::MoveTo(glm::vec2 position) {
    if (!_content) return;
    glm::vec2 range = Range();
    // Content moves up (y grows) to show what lies below, and left (x falls) to show the right.
    position.y = _vertical ? std::clamp(position.y, 0.0f, range.y) : 0;
    position.x = _horizontal ? std::clamp(position.x, -range.x, 0.0f) : 0;
    // No signal when nothing moved, such as a drag against an edge.
    if (position == _content->AnchoredPosition()) return;
    _content->SetAnchoredPosition(position);
    SyncBar();
    ValueChanged.Raise({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
}

void ScrollRect::SyncBar() {
    if (!_bar || !_viewport || !_content) return;
    const int axis = Sideways() ? 0 : 1;
    float content = _content->Size()[axis];
    _bar->SetHandleSize(content > 0 ? _viewport->Size()[axis] / content : 1);
    _bar->SetValueWithoutNotify(Sideways() ? HorizontalNormalizedPosition() : VerticalNormalizedPosition());
}

void ScrollRect::OnBeginDrag(const PointerEvent&) {
    if (!_enabled) return;
    _dragging = true;
    _velocity = glm::vec2(0);
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!_enabled || !_content) return;
    glm::vec2 step = e.delta / GetElement().ScreenScale();
    MoveTo(_content->AnchoredPosition() + step);
    // A step of 10 from rest gives 150, and a second one 225.
    _velocity = glm::mix(_velocity, step * 30.0f, 0.5f);  // canvas units a second, smoothed, at about 30 fps
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    _dragging = false;
}

void ScrollRect::Update(float seconds) {
    if (!_content) return;
    glm::vec2 range = Range();
    // The last range starts at -1, which Range never returns, so the first update always sets up
    // the bar. SyncBar is called separately because MoveTo returns early if the position still
    // fits.
    if (range != _lastRange) {
        _lastRange = range;
        MoveTo(_content->AnchoredPosition());  // keep inside when the content shrank
        SyncBar();
    }
    if (_dragging || !_enabled || glm::length(_velocity) < 1) return;
    MoveTo(_content->AnchoredPosition() + _velocity * seconds);
    // Raising to the elapsed time makes the decay independent of frame rate: 600 falls to 12 after
    // one second.
    _velocity *= std::pow(0.02f, seconds);  // glide out in about a second
}

}  // namespace engine::ui
