#pragma once

#include "engine/ui/Component.h"

namespace vm {

/// Put on a control inside a scrolling list, it takes the control's drags and hands them to the
/// nearest drag handler above the control (the list), so the list scrolls under a finger that starts
/// on the control. A drag with no handler above goes nowhere. Main thread only.
class DragForwarder final : public engine::ui::Cloneable<DragForwarder> {
  public:
    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(const engine::ui::PointerEvent& e) override;
    void OnDrag(const engine::ui::PointerEvent& e) override;
    void OnEndDrag(const engine::ui::PointerEvent& e) override;

    void Remap(const std::unordered_map<const engine::ui::Element*, engine::ui::Element*>&) override {
        _dragHandler = nullptr;  // a copy finds its own at its next drag
    }

  private:
    /// The first drag handler of the control's parent or the parent's ancestors.
    engine::ui::Component* HandlerAbove() const;

    /// The handler found when the drag began.
    engine::ui::Component* _dragHandler = nullptr;
};

}  // namespace vm
