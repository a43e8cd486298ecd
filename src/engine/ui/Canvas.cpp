/*
 * Keeps a tree of elements and drives it frame by frame: Update destroys what was queued and ticks
 * the components, and Build lays the tree out and draws it into a list that is kept until
 * something marks it dirty. Pointer calls hit-test the same tree, then walk from the element hit
 * up through its parents to find who takes the press, drag or focus. Presses, focus and the
 * destroy queue refer to elements by id, because a handler may destroy elements between two calls.
 * Hit tests read rectangles cached by layout, so they run EnsureLayout first.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/TextureAtlas.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/ui/DrawContext.h"
#include "engine/ui/Skin.h"
#include "engine/ui/Widgets.h"

#include <algorithm>

namespace engine::ui {

// The fonts and the skin both build on the atlas, so _atlas has to stay declared before them. The
// size set at the end equals the default of _screen and gets past the early return only because
// _dirty starts true.
Canvas::Canvas(const std::string& skinDirectory)
    : _atlas(std::make_unique<TextureAtlas>("interface", 2048, 2048)),
      _fonts(std::make_unique<FontLibrary>(*_atlas, FontLibrary::DefaultFacePaths())),
      _skin(std::make_unique<Skin>(*_atlas, skinDirectory)) {
    _root = std::make_unique<Element>(*this, "Canvas");
    _root->Fill();
    SetScreenSize({1280, 800});
}

// The tree goes first, while the id map and the other members still exist: a Dropdown with an open
// list, for one, calls Resolve from its destructor.
Canvas::~Canvas() {
    _root.reset();
}

std::uint64_t Canvas::Register(Element* element) {
    // Ids start at 1 and are not reused, so 0 can stand for no element in Press and _focused, and
    // an old id cannot come to mean a newer element.
    std::uint64_t id = _nextId++;
    _elements[id] = element;
    return id;
}

void Canvas::Unregister(std::uint64_t id) {
    _elements.erase(id);
}

Element* Canvas::Resolve(std::uint64_t id) const {
    auto it = _elements.find(id);
    if (it == _elements.end() || it->second->IsDestroyed()) return nullptr;
    return it->second;
}

// For 1920 x 1080 the ratios are 1.5 and 1.35; the scale becomes 1.35 and the canvas about 1422 x
// 800 units.
void Canvas::SetScreenSize(glm::ivec2 pixels) {
    // At least one pixel each way, since CanvasSize divides by the scale.
    pixels = glm::max(pixels, glm::ivec2(1));
    if (pixels == _screen && !_dirty) return;
    _screen = pixels;
    // The smaller ratio: the reference area always fits, and the canvas grows along the longer side.
    _scale = std::min(float(pixels.x) / kReferenceSize.x, float(pixels.y) / kReferenceSize.y);
    MarkDirty();
}

void Canvas::EnsureLayout() {
    // While _layingOut is set, MarkDirty asks for a redraw only, so sizes changed by the passes
    // themselves do not start another layout, and a nested call returns here.
    if (!_dirty || _layingOut) return;
    _layingOut = true;
    // Twice: a group that fits its content reads sizes its children only know after a first pass.
    for (int pass = 0; pass < 2; ++pass) _root->LayOut(CanvasSize(), {0, 0}, glm::vec2(_scale));
    _layingOut = false;
    _dirty = false;
}

void Canvas::UpdateTree(Element& element, float seconds) {
    if (!element.ActiveSelf() || element.IsDestroyed()) return;
    for (std::size_t i = 0; i < element.Components().size(); ++i) element.Components()[i]->Update(seconds);
    for (std::size_t i = 0; i < element.ChildCount(); ++i) UpdateTree(*element.Child(i), seconds);
}

void Canvas::Update(float seconds) {
    _time += seconds;
    // Destroy what was marked: children first do not matter, the parent takes its subtree along.
    auto queue = std::move(_destroyQueue);
    _destroyQueue.clear();
    for (std::uint64_t id : queue) {
        // Looked up directly, as Resolve returns null for elements marked destroyed.
        auto it = _elements.find(id);
        if (it == _elements.end()) continue;
        Element* e = it->second;
        if (Element* parent = e->Parent()) {
            auto& siblings = parent->_children;
            // The parent's list owns the element, so erasing the entry is what deletes it; `e`
            // must not be used after this.
            siblings.erase(
                std::remove_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == e; }),
                siblings.end());
        }
        MarkDirty();
    }
    for (auto& [pointer, press] : _presses) press.held += seconds;
    UpdateTree(*_root, seconds);
}

// Components draw first, then the children in order, so later siblings cover earlier ones. Group
// alphas multiply on the way down: 0.5 inside 0.5 draws at 0.25. Alpha and clip are put back at
// the end for the siblings.
void Canvas::Draw(Element& element, DrawContext& context) {
    if (!element.ActiveSelf() || element.IsDestroyed()) return;
    float alpha = context.Alpha();
    if (const auto* group = element.GetComponent<CanvasGroup>()) {
        if (group->Alpha() <= 0) return;
        context.SetAlpha(alpha * group->Alpha());
    }
    if (element.HidesScene() && context.Alpha() >= 1) _drawList.hidesScene = true;
    for (const auto& component : element.Components()) component->Draw(context);
    bool clips = std::any_of(element.Components().begin(), element.Components().end(),
                             [](const auto& c) { return c->ClipsChildren(); });
    // Pushed after the element's own components have drawn, so the clip cuts the children only.
    Rect previous = clips ? context.PushClip(element.CachedScreenRect()) : context.Clip();
    if (!clips || !context.Clip().Empty()) {
        for (std::size_t i = 0; i < element.ChildCount(); ++i) Draw(*element.Child(i), context);
    }
    context.PopClip(previous);
    context.SetAlpha(alpha);
}

const DrawList2D& Canvas::Build() {
    // Besides the dirty flags, a new atlas generation forces a rebuild, because the kept list
    // still holds texture coordinates from before the restart.
    if (!_drawDirty && !_dirty && _builtGeneration == _fonts->Atlas().Generation()) return _drawList;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EnsureLayout();
        int generation = _fonts->Atlas().Generation();
        _drawList.Clear();
        DrawContext context(_drawList, *_skin, *_fonts, _screen);
        Draw(*_root, context);
        // Text set in this pass may have restarted a full glyph atlas: then draw once more.
        if (_fonts->Atlas().Generation() == generation) break;
    }
    // Cleared after drawing, so a MarkDrawDirty from a component's Draw does not last; a MarkDirty
    // from there leaves _dirty set and makes the next Build run again.
    _drawDirty = false;
    _builtGeneration = _fonts->Atlas().Generation();
    return _drawList;
}

// ---- hit testing ----

namespace {
bool PassesPointers(const Element& element) {
    const auto* group = element.GetComponent<CanvasGroup>();
    return group && !group->BlocksPointers();
}
}  // namespace

Element* Canvas::HitTestIn(Element& element, glm::vec2 position, const Rect& clip) const {
    // Alpha is not looked at: a group at 0 draws nothing yet still catches pointers unless it is
    // set to let them through.
    if (!element.ActiveSelf() || element.IsDestroyed() || PassesPointers(element)) return nullptr;
    const Rect& rect = element.CachedScreenRect();
    bool clips = std::any_of(element.Components().begin(), element.Components().end(),
                             [](const auto& c) { return c->ClipsChildren(); });
    Rect inner = clips ? clip.Intersect(rect) : clip;
    // Reverse of the drawing order, so the topmost child answers first. Children come before the
    // element's own rectangle because they may reach outside it.
    for (std::size_t i = element.ChildCount(); i-- > 0;) {
        if (Element* hit = HitTestIn(*element.Child(i), position, inner)) return hit;
    }
    if (!clip.Contains(position) || !rect.Contains(position)) return nullptr;
    for (const auto& c : element.Components()) {
        if (c->IsRaycastTarget()) return &element;
    }
    return nullptr;
}

Element* Canvas::HitTest(glm::vec2 position) const {
    const_cast<Canvas*>(this)->EnsureLayout();
    return HitTestIn(*_root, position, {{0, 0}, glm::vec2(_screen)});
}

// Follows HitTestIn but does not stop at the first hit: it gathers names from the top down,
// repeats included, and also counts components that handle presses without being raycast targets.
void Canvas::CollectNames(const Element& element, glm::vec2 position, const Rect& clip,
                          std::vector<std::string>& names) const {
    if (!element.ActiveSelf() || element.IsDestroyed() || PassesPointers(element)) return;
    const Rect& rect = element.CachedScreenRect();
    bool clips = std::any_of(element.Components().begin(), element.Components().end(),
                             [](const auto& c) { return c->ClipsChildren(); });
    Rect inner = clips ? clip.Intersect(rect) : clip;
    for (std::size_t i = element.ChildCount(); i-- > 0;)
        CollectNames(*element.Child(i), position, inner, names);
    if (&element == _root.get() || !clip.Contains(position) || !rect.Contains(position)) return;
    bool catches = std::any_of(element.Components().begin(), element.Components().end(),
                               [](const auto& c) { return c->IsRaycastTarget() || c->HandlesPress(); });
    if (catches && !element.Name().empty()) names.push_back(element.Name());
}

std::vector<std::string> Canvas::ActiveNamesAt(glm::vec2 point) const {
    const_cast<Canvas*>(this)->EnsureLayout();
    std::vector<std::string> names;
    CollectNames(*_root, point, {{0, 0}, glm::vec2(_screen)}, names);
    return names;
}

namespace {
/// The last match in drawing order: the one on top when two share a name.
Element* FindActiveIn(Element& element, std::string_view name) {
    if (!element.ActiveSelf() || element.IsDestroyed()) return nullptr;
    for (std::size_t i = element.ChildCount(); i-- > 0;) {
        if (Element* found = FindActiveIn(*element.Child(i), name)) return found;
    }
    return element.Name() == name ? &element : nullptr;
}
}  // namespace

Element* Canvas::FindActive(std::string_view name) const {
    return FindActiveIn(*_root, name);
}

std::optional<glm::vec2> Canvas::CenterOf(std::string_view name) const {
    const Element* e = FindActive(name);
    if (!e) return std::nullopt;
    return e->ScreenRect().Centre();
}

// ---- pointers ----

PointerEvent Canvas::MakeEvent(int pointer, const Press& press, glm::vec2 position) const {
    PointerEvent event;
    event.pointer = pointer;
    event.position = position;
    event.pressPosition = press.pressPosition;
    event.delta = position - press.lastPosition;
    event.heldSeconds = press.held;
    event.dragged = press.dragged;
    return event;
}

namespace {
template <class Predicate>
Component* FindHandler(Element* from, Predicate wants) {
    for (Element* e = from; e; e = e->Parent()) {
        for (const auto& c : e->Components()) {
            if (wants(*c)) return c.get();
        }
    }
    return nullptr;
}
/// Calls `action` on each component of `element` that takes presses; a handler may destroy the
/// element meanwhile, so the list is walked by index and the walk stops once the element is gone.
template <class Action>
void ForEachPressHandler(Element& element, Action action) {
    Canvas& canvas = element.GetCanvas();
    std::uint64_t id = element.Id();
    for (std::size_t i = 0; i < element.Components().size(); ++i) {
        Component& c = *element.Components()[i];
        if (c.HandlesPress()) action(c);
        // Checked before the loop condition reads `element` again, which may be a dangling
        // reference by now; the canvas and the id were taken up front for this.
        if (!canvas.Resolve(id)) return;
    }
}
}  // namespace

bool Canvas::PointerDown(int pointer, glm::vec2 position) {
    Element* hit = HitTest(position);
    if (!hit) {
        if (_focusedComponent) SetFocus(nullptr);
        return false;
    }
    Press press;
    press.hit = hit->Id();
    press.pressPosition = press.lastPosition = position;
    Component* handler = FindHandler(hit, [](const Component& c) { return c.HandlesPress(); });
    Component* focus = FindHandler(hit, [](const Component& c) { return c.TakesFocus(); });
    if (focus != _focusedComponent) SetFocus(focus);
    if (handler) {
        // Every component of that element that takes presses hears it: a slot's button and its triggers.
        press.pressed = handler->GetElement().Id();
        _presses[pointer] = press;
        PointerEvent event = MakeEvent(pointer, press, position);
        ForEachPressHandler(handler->GetElement(), [&](Component& c) { c.OnPointerDown(event); });
    } else {
        // Kept even though no component takes the press: a drag may still find a handler above the
        // element hit.
        _presses[pointer] = press;
    }
    return true;
}

void Canvas::PointerMove(int pointer, glm::vec2 position) {
    auto it = _presses.find(pointer);
    if (it == _presses.end()) return;
    Press& press = it->second;
    // The threshold is in canvas units: at a scale of 1.5 a pointer has to travel 18 pixels. Once
    // set, `dragged` rules out the click in PointerUp even if no component takes the drag.
    if (!press.dragged && glm::length(position - press.pressPosition) >= kDragThreshold * _scale) {
        press.dragged = true;
        // The drag goes to the nearest element, from the one hit upwards, that drags.
        if (Element* hit = Resolve(press.hit)) {
            if (Component* dragger = FindHandler(hit, [](const Component& c) { return c.HandlesDrag(); })) {
                press.dragging = dragger->GetElement().Id();
                if (press.pressed && press.pressed != press.dragging) {
                    if (Element* pressed = Resolve(press.pressed))
                        ForEachPressHandler(*pressed, [](Component& c) { c.OnDragStolen(); });
                }
                PointerEvent event = MakeEvent(pointer, press, position);
                // The first delta covers the whole way from the press; OnDrag follows in the same
                // call with just the last step. At scale 1, a press at x 100 moving to 106 and
                // then 115 begins with 15 and drags by 9.
                event.delta = position - press.pressPosition;
                for (const auto& c : dragger->GetElement().Components())
                    if (c->HandlesDrag()) c->OnBeginDrag(event);
            }
        }
    }
    if (press.dragging) {
        if (Element* e = Resolve(press.dragging)) {
            PointerEvent event = MakeEvent(pointer, press, position);
            for (const auto& c : e->Components())
                if (c->HandlesDrag()) c->OnDrag(event);
        }
    }
    press.lastPosition = position;
}

void Canvas::PointerUp(int pointer, glm::vec2 position) {
    auto it = _presses.find(pointer);
    if (it == _presses.end()) return;
    // Copied and erased first, so the press is over by the time handlers run and they cannot
    // invalidate it.
    Press press = it->second;
    _presses.erase(it);
    PointerEvent event = MakeEvent(pointer, press, position);
    // Up first, then the click, then the drag's end.
    if (Element* pressed = Resolve(press.pressed)) {
        ForEachPressHandler(*pressed, [&](Component& c) { c.OnPointerUp(event); });
        // OnPointerUp may have destroyed the element, so the id is resolved again.
        if (!press.dragged && Resolve(press.pressed)) {
            Element* over = HitTest(position);
            bool inside = false;
            // Releasing over a descendant counts, such as the label inside a button; releasing
            // where an unrelated element lies on top does not.
            for (Element* e = over; e; e = e->Parent()) inside = inside || e == pressed;
            if (inside) ForEachPressHandler(*pressed, [&](Component& c) { c.OnClick(event); });
        }
    }
    if (Element* dragging = Resolve(press.dragging)) {
        for (const auto& c : dragging->Components())
            if (c->HandlesDrag()) c->OnEndDrag(event);
    }
}

// ---- text entry ----

Component* Canvas::Focused() const {
    // The stored component may have been deleted, so it is only compared by address until it is
    // found on a live element. An inactive element yields null but keeps the focus for when it is
    // active again.
    Element* e = Resolve(_focused);
    if (!e || !e->ActiveInHierarchy()) return nullptr;
    for (const auto& c : e->Components()) {
        if (c.get() == _focusedComponent) return c.get();
    }
    return nullptr;
}

void Canvas::SetFocus(Component* component) {
    Component* current = Focused();
    if (current == component) return;
    // Cleared before OnFocus(false), so a handler that asks for Focused gets null, and one that
    // calls SetFocus(nullptr) returns at once instead of recursing.
    _focused = 0;
    _focusedComponent = nullptr;
    if (current) current->OnFocus(false);
    if (component) {
        _focused = component->GetElement().Id();
        _focusedComponent = component;
        component->OnFocus(true);
    }
    if (_hooks.showKeyboard) _hooks.showKeyboard(component != nullptr);
    FocusChanged.Raise(component);
    MarkDirty();
}

void Canvas::TextInput(std::string_view utf8) {
    if (Component* c = Focused()) c->OnTextInput(utf8);
}

void Canvas::EditKeyPressed(EditKey key) {
    if (Component* c = Focused()) c->OnEditKey(key);
}

}  // namespace engine::ui
