#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::ui {

class Canvas;
class Component;

/// A rectangle in the screen space of a canvas, in pixels from the bottom left.
struct Rect {
    glm::vec2 min{0};
    glm::vec2 max{0};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Centre() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    /// The overlap; an empty rectangle (max never below min) when there is none.
    Rect Intersect(const Rect& o) const {
        return {glm::max(min, o.min), glm::max(glm::max(min, o.min), glm::min(max, o.max))};
    }
    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
};

/// One node of the interface: an anchored rectangle with its children and components (an image, a
/// text, a button...). Its place follows the usual anchor model, in canvas units (1280 x 800 at the
/// reference size): the anchors are fractions of the parent's rectangle, the pivot a fraction of its
/// own; the size delta adds to the anchors' span and the anchored position moves the pivot from the
/// anchors' pivot point. Scale applies round the pivot, to the children too. Children draw after
/// their parent, in sibling order.
///
/// Its canvas owns the tree; a parent owns its children, and a component belongs to its element.
/// Components may point to their own element and its descendants only. Destroying is deferred to the
/// canvas's next update, so a handler may destroy the window it sits in. Main thread only.
class Element {
  public:
    Element(Canvas& canvas, std::string name);
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    Canvas& GetCanvas() const { return *_canvas; }
    /// Unique for the canvas's life: what anything remembering this element across frames keeps.
    std::uint64_t Id() const { return _id; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // The tree.
    Element* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<Element>>& Children() const { return _children; }
    std::size_t ChildCount() const { return _children.size(); }
    Element* Child(std::size_t index) const {
        return index < _children.size() ? _children[index].get() : nullptr;
    }
    Element& CreateChild(std::string name);
    /// Moves this element under `parent` (at the end); with keepScreenPosition its rectangle stays put
    /// on the screen. Refused (false) when `parent` lies inside this element.
    bool SetParent(Element& parent, bool keepScreenPosition = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(int(_parent ? _parent->_children.size() : 0)); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// A descendant by name, or by a path of names ("Panel/OkButton"); null when absent.
    Element* Find(std::string_view path) const;
    /// A copy of this element and its subtree under `parent`, with components copied and their
    /// references into the subtree pointed at the copies.
    Element& Clone(Element& parent) const;
    /// Removed with its subtree at the canvas's next update; inactive from now on.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }

    // Activity.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    /// The element is opaque over the whole screen (a loading screen's backdrop): while it is drawn at
    /// full strength, the scene under the interface is not drawn at all.
    bool HidesScene() const { return _hidesScene; }
    void SetHidesScene(bool hides) {
        if (_hidesScene == hides) return;
        _hidesScene = hides;
        Redrawn();
    }

    // Placement, in canvas units.
    glm::vec2 AnchorMin() const { return _anchorMin; }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    glm::vec2 Pivot() const { return _pivot; }
    glm::vec2 AnchoredPosition() const { return _anchoredPosition; }
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    glm::vec2 Scale() const { return _scale; }
    void SetAnchorMin(glm::vec2 v) { Assign(_anchorMin, v); }
    void SetAnchorMax(glm::vec2 v) { Assign(_anchorMax, v); }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        Assign(_anchorMin, min);
        Assign(_anchorMax, max);
    }
    void SetPivot(glm::vec2 v) { Assign(_pivot, v); }
    void SetAnchoredPosition(glm::vec2 v) { Assign(_anchoredPosition, v); }
    void SetSizeDelta(glm::vec2 v) { Assign(_sizeDelta, v); }
    void SetScale(glm::vec2 v) { Assign(_scale, v); }
    /// The lower-left and upper-right corners' distances from their anchors.
    glm::vec2 OffsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
    glm::vec2 OffsetMax() const { return _anchoredPosition + _sizeDelta * (glm::vec2(1) - _pivot); }
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    /// Stretches over the whole parent, less `inset` canvas units on each side.
    void Fill(float inset = 0);
    /// Size in canvas units (the anchors' span plus the size delta), laid out now.
    glm::vec2 Size() const;
    /// Sets the size delta so that the size is `size`.
    void SetSize(glm::vec2 size);

    /// Where it is on the screen now, in pixels from the bottom left; lays the canvas out first if
    /// anything moved.
    Rect ScreenRect() const;
    /// Screen pixels per canvas unit here (canvas scale times every scale above).
    glm::vec2 ScreenScale() const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Element* e = this; e; e = e->_parent) {
            if (T* t = e->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : _children) {
            if (T* t = child->GetComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    /// For the canvas's layout pass.
    void LayOut(glm::vec2 parentSize, glm::vec2 offset, glm::vec2 scale);
    const Rect& CachedScreenRect() const { return _screenRect; }
    glm::vec2 CachedSize() const { return _size; }
    glm::vec2 CachedScreenScale() const { return _screenScale; }
    /// Marks the canvas for layout and redraw.
    void Changed() const;
    /// Marks the canvas for redraw only.
    void Redrawn() const;

  private:
    friend class Canvas;
    /// Setting what is already there costs no layout: game code may set a value every frame.
    void Assign(glm::vec2& field, glm::vec2 value) {
        if (field == value) return;
        field = value;
        Changed();
    }
    void Attach(std::unique_ptr<Component> component);
    void CloneInto(Element& copy, std::unordered_map<const Element*, Element*>& map) const;
    void NotifyActive(bool active);

    Canvas* _canvas;
    std::uint64_t _id;
    std::string _name;
    Element* _parent = nullptr;
    std::vector<std::unique_ptr<Element>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _destroyed = false;
    bool _hidesScene = false;

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0};
    glm::vec2 _sizeDelta{100};
    glm::vec2 _scale{1};

    // Laid out: size in canvas units, and the mapping of this element's space to the screen.
    glm::vec2 _size{0};
    glm::vec2 _screenOrigin{0};
    glm::vec2 _screenScale{1};
    Rect _screenRect;
};

}  // namespace engine::ui
