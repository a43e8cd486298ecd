/*
 * Passes a drag on to the nearest handler above: the beginning picks the receiver for the moves,
 * and the end looks it up again before forgetting it.
 */
#include "ui/widgets/DragForwarder.h"

#include "engine/ui/Element.h"

namespace vm {

engine::ui::Component* DragForwarder::HandlerAbove() const {
    // Begins at the parent, because this component answers HandlesDrag with true and would
    // otherwise find itself.
    for (engine::ui::Element* e = GetElement().Parent(); e; e = e->Parent())
        for (const auto& component : e->Components())
            if (component->HandlesDrag()) return component.get();
    return nullptr;
}

void DragForwarder::OnBeginDrag(const engine::ui::PointerEvent& e) {
    _dragHandler = HandlerAbove();
    if (_dragHandler) _dragHandler->OnBeginDrag(e);
}

void DragForwarder::OnDrag(const engine::ui::PointerEvent& e) {
    if (_dragHandler) _dragHandler->OnDrag(e);
}

void DragForwarder::OnEndDrag(const engine::ui::PointerEvent& e) {
    if (engine::ui::Component* handler = HandlerAbove()) handler->OnEndDrag(e);
    _dragHandler = nullptr;
}

}  // namespace vm
