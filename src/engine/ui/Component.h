#pragma once

#include "engine/ui/Element.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace engine::ui {

class DrawContext;

/// What a pointer (a finger, or the mouse standing in for one) is doing, in screen pixels.
struct PointerEvent {
    int pointer = 0;
    glm::vec2 position{0};
    glm::vec2 pressPosition{0};
    glm::vec2 delta{0};     // since the last event of this pointer
    float heldSeconds = 0;  // since it went down
    bool dragged = false;   // it moved past the drag threshold since going down
};

/// Keys a focused text field acts on; the platform layer maps its own keys to these.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Enter, Escape, SelectAll, Copy, Cut, Paste };

/// A behaviour or a drawing attached to an element. The hooks run on the main thread, from the
/// canvas: drawing and layout each time the canvas is built, pointer events as they arrive, Update
/// once a frame while the element is active in the hierarchy.
class Component {
  public:
    virtual ~Component() = default;
    Element& GetElement() const { return *_element; }

    /// A copy for a cloned element; references into the source subtree are fixed by Remap.
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void Remap(const std::unordered_map<const Element*, Element*>& /*copies*/) {}

    virtual void OnAttach() {}
    virtual void OnActiveChanged(bool /*active*/) {}
    virtual void Update(float /*seconds*/) {}
    virtual void Draw(DrawContext& /*context*/) {}
    /// True for graphics that catch pointers (images and texts marked so).
    virtual bool IsRaycastTarget() const { return false; }
    /// Children drawn through this component are clipped to the element's rectangle.
    virtual bool ClipsChildren() const { return false; }

    // Layout: a component that places its element's children (a layout group) does it here, after
    // the element's own rectangle is known and before the children lay out.
    virtual bool PlacesChildren() const { return false; }
    virtual void PlaceChildren() {}
    /// The size the element wants along each axis, for a parent that fits its content; <0 for none.
    virtual glm::vec2 PreferredSize() const { return {-1, -1}; }
    /// Called before the element's own rectangle is computed: a layout that fits its content sets the
    /// size here.
    virtual void FitSelf() {}

    // Pointers. Each event goes to the nearest element, from the one hit upwards, whose component
    // handles it.
    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    /// Up over the element it went down on, with no drag between.
    virtual void OnClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    /// The press this component took became a drag that went elsewhere (to a scroll view).
    virtual void OnDragStolen() {}

    // Text entry, for the focused component.
    virtual bool TakesFocus() const { return false; }
    virtual void OnFocus(bool /*focused*/) {}
    virtual void OnTextInput(std::string_view /*utf8*/) {}
    virtual void OnEditKey(EditKey) {}

  protected:
    Component() = default;
    bool Attached() const { return _element != nullptr; }
    /// Asks the canvas to lay out and draw again, once attached.
    void Redraw() const {
        if (_element) _element->Redrawn();
    }
    /// Asks for layout as well: the component's preferred size may have changed.
    void Relayout() const {
        if (_element) _element->Changed();
    }
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;

  private:
    friend class Element;
    Element* _element = nullptr;
};

/// Copy-constructs the derived component: `class Button : public Cloneable<Button>`.
template <class Derived, class Base = Component>
class Cloneable : public Base {
  public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

/// Points a reference at the copy of what it pointed to, or leaves it when it lay outside the copy.
template <class T>
void RemapPointer(T*& pointer, const std::unordered_map<const Element*, Element*>& copies) {
    if (!pointer) return;
    if constexpr (std::is_same_v<T, Element>) {
        auto it = copies.find(pointer);
        if (it != copies.end()) pointer = it->second;
    } else {
        auto it = copies.find(&pointer->GetElement());
        if (it != copies.end()) pointer = it->second->template GetComponent<T>();
    }
}

}  // namespace engine::ui
