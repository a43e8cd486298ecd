#pragma once

#include "engine/ui/Component.h"
#include "engine/ui/Signal.h"

namespace engine::ui {

class Scrollbar;

/// A bar whose handle shows and sets how far a view is scrolled: value 0..1, 1 at the top for a
/// vertical bar (at the right for a horizontal one); size is the handle's share of the track.
class Scrollbar : public Cloneable<Scrollbar> {
  public:
    float Value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float HandleSize() const { return _size; }
    void SetHandleSize(float size);
    bool Vertical() const { return _vertical; }
    void SetVertical(bool on) { _vertical = on, ShowValue(); }
    void SetHandle(Element* handle) { _handle = handle, ShowValue(); }

    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override { SetFromPointer(e.position); }
    void OnBeginDrag(const PointerEvent& e) override { SetFromPointer(e.position); }
    void OnDrag(const PointerEvent& e) override { SetFromPointer(e.position); }
    void Remap(const std::unordered_map<const Element*, Element*>& copies) override {
        RemapPointer(_handle, copies);
    }
    void OnAttach() override { ShowValue(); }

    Signal<float> ValueChanged;

  private:
    void SetFromPointer(glm::vec2 position);
    void ShowValue();
    float _value = 1;
    float _size = 1;
    bool _vertical = true;
    Element* _handle = nullptr;
};

/// A view that a finger drags over content larger than itself, with a little glide after release.
/// The content is anchored at the viewport's top left; the viewport clips it. The normalised
/// position is 0..1, 1 at the top (and at the right). It can be switched off, and a scrollbar
/// follows and drives it.
class ScrollRect : public Cloneable<ScrollRect> {
  public:
    /// The bar follows and drives the vertical position, or the horizontal one when the view scrolls
    /// only sideways; set the directions first.
    void SetParts(Element* viewport, Element* content, Scrollbar* verticalBar = nullptr);
    Element* Content() const { return _content; }
    Element* Viewport() const { return _viewport; }
    Scrollbar* VerticalBar() const { return _bar; }
    void SetVertical(bool on) { _vertical = on; }
    void SetHorizontal(bool on) { _horizontal = on; }
    /// Scrolls along x only: the content then spans the viewport's height.
    bool Sideways() const { return _horizontal && !_vertical; }
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool on) { _enabled = on, _velocity = glm::vec2(0); }

    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    void StopMovement() { _velocity = glm::vec2(0); }

    bool HandlesDrag() const override { return _enabled; }
    bool IsRaycastTarget() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void Update(float seconds) override;
    void Remap(const std::unordered_map<const Element*, Element*>& copies) override;
    void OnAttach() override;

    Signal<glm::vec2> ValueChanged;

  private:
    glm::vec2 Range() const;  // how far the content can move, canvas units
    void MoveTo(glm::vec2 position);
    void SyncBar();

    Element* _viewport = nullptr;
    Element* _content = nullptr;
    Scrollbar* _bar = nullptr;
    WidgetConnection _barConnection;
    bool _vertical = true;
    bool _horizontal = false;
    bool _enabled = true;
    bool _dragging = false;
    glm::vec2 _velocity{0};
    glm::vec2 _lastRange{-1};
};

}  // namespace engine::ui
