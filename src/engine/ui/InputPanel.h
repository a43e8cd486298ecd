#pragma once

#include "engine/ui/Component.h"
#include "engine/ui/Signal.h"

#include <glm/vec2.hpp>

namespace engine::ui {

/// Makes taps, long taps and drags of the presses on its own element. A press held past the long-press
/// time without dragging is long and raises LongTap every frame until it lifts; a release raises
/// PointerUpWithoutAction always and, after a short press that stayed within 15 mm of where it went
/// down, PointerUpWithAction as well. Positions are screen pixels from the bottom left.
/// Main thread only.
class InputPanel : public Cloneable<InputPanel> {
  public:
    static constexpr float _pressTime = 0.25f;
    static constexpr float kTapMillimetres = 15;

    Signal<glm::vec2> PointerDown;
    Signal<glm::vec2> PointerUpWithAction;
    Signal<glm::vec2> PointerUpWithoutAction;
    Signal<glm::vec2, glm::vec2> Drag;  // position, step since the last report
    Signal<glm::vec2> LongTap;

    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    bool IsRaycastTarget() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Update(float seconds) override;
    void OnActiveChanged(bool active) override;

  private:
    glm::vec2 _lastPos{0};
    glm::vec2 _tapPos{0};
    bool _longPress = false;
    double _startPress = 0;
    bool _isPressed = false;
    bool _isDrag = false;
};

}  // namespace engine::ui
