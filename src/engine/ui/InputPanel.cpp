/*
 * Sorts each press into a tap, a long tap or a drag from its start time, start position and
 * whether it moved. Update promotes a still press to a long one, and OnPointerUp reads that flag
 * to decide whether the release counts as an action.
 */
#include "engine/ui/InputPanel.h"

#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine::ui {

void InputPanel::OnPointerDown(const PointerEvent& e) {
    _tapPos = _lastPos = e.position;
    _startPress = GetElement().GetCanvas().Time();
    _isPressed = true;
    _longPress = false;
    PointerDown.Raise(e.position);
}

void InputPanel::OnDrag(const PointerEvent& e) {
    const glm::vec2 step = e.position - _lastPos;
    _lastPos = e.position;
    _isDrag = true;
    Drag.Raise(e.position, step);
}

void InputPanel::Update(float /*seconds*/) {
    if (_isPressed && !_isDrag && GetElement().GetCanvas().Time() - _startPress > _pressTime)
        _longPress = true;
    // Dragging after the promotion doesn't cancel it: LongTap goes on, at the latest position.
    if (_longPress) LongTap.Raise(_lastPos);
}

void InputPanel::OnPointerUp(const PointerEvent& e) {
    _isPressed = _isDrag = false;
    PointerUpWithoutAction.Raise(e.position);
    if (_longPress) {
        _longPress = false;
        return;
    }
    const float dpi = GetElement().GetCanvas().Dpi();
    const float pixelsPerMillimetre = (dpi > 0 ? dpi : 160) / 25.4f;
    // Measured per axis between press and release only, so a drag that comes back still counts as
    // a tap. At 160 dpi, the fallback, 15 mm is about 94 pixels.
    const glm::vec2 moved = (e.position - _tapPos) / pixelsPerMillimetre;
    if (std::abs(moved.x) > kTapMillimetres || std::abs(moved.y) > kTapMillimetres) return;
    PointerUpWithAction.Raise(e.position);
}

void InputPanel::OnActiveChanged(bool active) {
    // A hidden panel hears no lift, so a press it held must not go on as a long tap when shown again.
    if (!active) _isPressed = _isDrag = _longPress = false;
}

}  // namespace engine::ui
