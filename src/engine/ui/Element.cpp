/*
 * Keeps the tree of interface nodes and works out where each sits on the screen. Edits store
 * canvas-unit values and mark the canvas dirty; Size, ScreenRect and ScreenScale have it lay out
 * first, with LayOut running from parent to child. Moving an element passes its unique_ptr between
 * child lists, so its address holds. Components are told when SetActive, SetParent or Destroy
 * changes whether their element is active.
 */
#include "engine/ui/Element.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"

#include <algorithm>

namespace engine::ui {

Element::Element(Canvas& canvas, std::string name)
    : _canvas(&canvas), _id(canvas.Register(this)), _name(std::move(name)) {}

// Cleared by hand so that children go before components, and both while the id is still
// registered; member destruction would come after Unregister.
Element::~Element() {
    _children.clear();
    _components.clear();
    _canvas->Unregister(_id);
}

void Element::Changed() const {
    _canvas->MarkDirty();
}
void Element::Redrawn() const {
    _canvas->MarkDrawDirty();
}

Element& Element::CreateChild(std::string name) {
    auto child = std::make_unique<Element>(*_canvas, std::move(name));
    child->_parent = this;
    Element& ref = *child;
    _children.push_back(std::move(child));
    Changed();
    return ref;
}

// The walk up the chain refuses a parent inside this element, which would close the tree into a
// loop. The current parent is accepted without touching the sibling order.
bool Element::SetParent(Element& parent, bool keepScreenPosition) {
    if (&parent == _parent) return true;
    for (const Element* e = &parent; e; e = e->_parent) {
        if (e == this) return false;
    }
    if (!_parent) return false;  // the root and detached trees are not moved
    Rect before = ScreenRect();
    bool wasActive = ActiveInHierarchy();
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    // Ownership is taken out before the slot is erased, or erasing would delete this element.
    std::unique_ptr<Element> self = std::move(*it);
    siblings.erase(it);
    _parent = &parent;
    parent._children.push_back(std::move(self));
    if (keepScreenPosition) {
        // Keep the rectangle where it was: fixed anchors at the parent's lower left, and the size as it was.
        Rect p = parent.ScreenRect();
        glm::vec2 scale = parent.ScreenScale();
        // Inverts LayOut: at parent scale 2, own scale 1 and pivot 0.5, a rectangle 200 pixels
        // wide and 40 from the parent's left gets size 100 and position 20 + 50 = 70.
        glm::vec2 size = before.Size() / (scale * _scale);
        _anchorMin = _anchorMax = glm::vec2(0);
        _sizeDelta = size;
        _anchoredPosition = (before.min - p.min) / scale + size * _pivot * _scale;
    }
    if (bool nowActive = ActiveInHierarchy(); nowActive != wasActive) NotifyActive(nowActive);
    Changed();
    return true;
}

int Element::SiblingIndex() const {
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return int(i);
    }
    return 0;
}

// The index is the final place: in A B C D, moving A to 2 gives B C A D. SetAsLastSibling relies
// on the clamp, as it passes the sibling count.
void Element::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    int current = SiblingIndex();
    index = std::clamp(index, 0, int(siblings.size()) - 1);
    if (index == current) return;
    auto self = std::move(siblings[std::size_t(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(self));
    Changed();
}

// A plain name matches direct children before deeper ones. In a path only the last part may lie at
// any depth; the parts before it name direct children, and the next child of the same name is
// tried when one has no match.
Element* Element::Find(std::string_view path) const {
    auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& child : _children) {
            if (child->_name == path && !child->_destroyed) return child.get();
        }
        for (const auto& child : _children) {
            if (Element* found = child->Find(path)) return found;
        }
        return nullptr;
    }
    std::string_view head = path.substr(0, slash);
    for (const auto& child : _children) {
        if (child->_name == head && !child->_destroyed) {
            if (Element* found = child->Find(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

void Element::CloneInto(Element& copy, std::unordered_map<const Element*, Element*>& map) const {
    map[this] = &copy;
    copy._activeSelf = _activeSelf;
    copy._hidesScene = _hidesScene;
    copy._anchorMin = _anchorMin;
    copy._anchorMax = _anchorMax;
    copy._pivot = _pivot;
    copy._anchoredPosition = _anchoredPosition;
    copy._sizeDelta = _sizeDelta;
    copy._scale = _scale;
    for (const auto& component : _components) {
        auto c = component->Clone();
        c->_element = &copy;
        copy._components.push_back(std::move(c));
    }
    for (const auto& child : _children) {
        if (child->_destroyed) continue;
        child->CloneInto(copy.CreateChild(child->_name), map);
    }
}

Element& Element::Clone(Element& parent) const {
    Element& copy = parent.CreateChild(_name);
    std::unordered_map<const Element*, Element*> map;
    CloneInto(copy, map);
    // All pointers are remapped before the first OnAttach, which might otherwise act on the source
    // through an old pointer. The map is unordered, so parents need not come first.
    for (const auto& [source, target] : map) {
        for (const auto& component : target->_components) component->Remap(map);
    }
    for (const auto& [source, target] : map) {
        for (const auto& component : target->_components) component->OnAttach();
    }
    return copy;
}

void Element::Destroy() {
    if (_destroyed) return;
    // Comes before the flag, which would make ActiveInHierarchy false and leave the components
    // untold.
    if (ActiveInHierarchy()) NotifyActive(false);
    _destroyed = true;
    _canvas->QueueDestroy(this);
    Changed();
}

bool Element::ActiveInHierarchy() const {
    for (const Element* e = this; e; e = e->_parent) {
        if (!e->_activeSelf || e->_destroyed) return false;
    }
    return true;
}

void Element::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Under an inactive parent only the flag changes; components hear of it once the parent turns
    // active and NotifyActive reaches children whose flag is set.
    bool parentActive = !_parent || _parent->ActiveInHierarchy();
    _activeSelf = active;
    if (parentActive && !_destroyed) NotifyActive(active);
    Changed();
}

void Element::NotifyActive(bool active) {
    for (const auto& component : _components) component->OnActiveChanged(active);
    for (const auto& child : _children) {
        if (child->_activeSelf) child->NotifyActive(active);
    }
}

void Element::SetOffsetMin(glm::vec2 v) {
    // Read first, since both fields it is derived from are overwritten; this holds the opposite
    // corner still.
    glm::vec2 max = OffsetMax();
    _sizeDelta = max - v;
    _anchoredPosition = v + _sizeDelta * _pivot;
    Changed();
}

void Element::SetOffsetMax(glm::vec2 v) {
    glm::vec2 min = OffsetMin();
    _sizeDelta = v - min;
    _anchoredPosition = min + _sizeDelta * _pivot;
    Changed();
}

void Element::Fill(float inset) {
    _anchorMin = glm::vec2(0);
    _anchorMax = glm::vec2(1);
    _pivot = glm::vec2(0.5f);
    _sizeDelta = glm::vec2(-2 * inset);
    _anchoredPosition = glm::vec2(0);
    Changed();
}

glm::vec2 Element::Size() const {
    _canvas->EnsureLayout();
    return _size;
}

void Element::SetSize(glm::vec2 size) {
    // The size less its delta is the anchors' span: with a span of 400, a size of 300 stores -100.
    glm::vec2 span = Size() - _sizeDelta;
    _sizeDelta = size - span;
    Changed();
}

Rect Element::ScreenRect() const {
    _canvas->EnsureLayout();
    return _screenRect;
}

glm::vec2 Element::ScreenScale() const {
    _canvas->EnsureLayout();
    return _screenScale;
}

void Element::Attach(std::unique_ptr<Component> component) {
    component->_element = this;
    Component& ref = *component;
    _components.push_back(std::move(component));
    ref.OnAttach();
    Changed();
}

void Element::LayOut(glm::vec2 parentSize, glm::vec2 parentOrigin, glm::vec2 parentScale) {
    // FitSelf runs before the size is computed and PlaceChildren after, so children are placed
    // within a known size.
    for (const auto& component : _components) component->FitSelf();
    glm::vec2 span = parentSize * (_anchorMax - _anchorMin);
    _size = span + _sizeDelta;
    glm::vec2 pivotPoint = parentSize * (_anchorMin + (_anchorMax - _anchorMin) * _pivot) + _anchoredPosition;
    _screenScale = parentScale * _scale;
    // Scaling keeps the pivot still: parent 800 wide at scale 1, centre anchors and pivot, size
    // 100 and own scale 2 give an origin of 400 - 100 * 0.5 * 2 = 300 and a width of 200, still
    // centred on 400.
    _screenOrigin = parentOrigin + parentScale * (pivotPoint - _size * _pivot * _scale);
    _screenRect = {_screenOrigin, _screenOrigin + _size * _screenScale};
    for (const auto& component : _components) {
        if (component->PlacesChildren()) component->PlaceChildren();
    }
    for (const auto& child : _children) child->LayOut(_size, _screenOrigin, _screenScale);
}

}  // namespace engine::ui
