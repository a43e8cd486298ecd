#pragma once

#include "engine/base/Event.h"
#include "engine/input/WidgetLocator.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Component.h"
#include "engine/ui/Element.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class FontLibrary;
class TextureAtlas;
}  // namespace engine

namespace engine::ui {

class Skin;

/// What the toolkit asks of the platform: a click sound, the clipboard, the on-screen keyboard. Any
/// may be empty.
struct Hooks {
    std::function<void()> playClick;
    std::function<std::string()> getClipboard;
    std::function<void(const std::string&)> setClipboard;
    std::function<void(bool shown)> showKeyboard;
};

/// The root of an interface: scales a reference layout of 1280 x 800 canvas units to the screen (by
/// the smaller of the two ratios, so the reference area always fits from 4:3 to 21:9 and the canvas
/// grows along the longer side), owns the element tree, lays it out when something moved, routes
/// pointers and text entry, and batches everything into a draw list, mostly one draw.
/// One per application; main thread only.
class Canvas final : public WidgetLocator {
  public:
    static constexpr glm::vec2 kReferenceSize{1280, 800};
    /// Canvas units a pointer must move before a press becomes a drag.
    static constexpr float kDragThreshold = 12;

    /// `skinDirectory` may hold skin.png and skin.json; without them the skin is painted.
    explicit Canvas(const std::string& skinDirectory = {});
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Element& Root() { return *_root; }
    Skin& GetSkin() { return *_skin; }
    FontLibrary& Fonts() { return *_fonts; }
    Hooks& GetHooks() { return _hooks; }

    void SetScreenSize(glm::ivec2 pixels);
    glm::ivec2 ScreenSize() const { return _screen; }
    /// Screen pixels per canvas unit.
    float ScaleFactor() const { return _scale; }
    /// The canvas in canvas units: 1280 x 800 or more along one side.
    glm::vec2 CanvasSize() const { return glm::vec2(_screen) / _scale; }
    /// The screen's dots per inch, for widgets that measure a finger's travel in millimetres.
    void SetDpi(float dpi) { _dpi = dpi; }
    float Dpi() const { return _dpi; }
    /// Seconds of interface time: the sum of every Update's frame time.
    double Time() const { return _time; }

    /// Once a frame: removes destroyed elements, runs components' Update, times holds.
    void Update(float seconds);
    /// Lays out if needed and fills the draw list for the renderer; an unchanged interface keeps last
    /// frame's list.
    const DrawList2D& Build();

    // Pointers, in screen pixels from the bottom left. True when the interface took the press.
    bool PointerDown(int pointer, glm::vec2 position);
    void PointerMove(int pointer, glm::vec2 position);
    void PointerUp(int pointer, glm::vec2 position);
    /// Text typed while a field has focus, and editing keys.
    void TextInput(std::string_view utf8);
    void EditKeyPressed(EditKey key);
    Component* Focused() const;
    void SetFocus(Component* component);

    /// The topmost active element under a point that catches pointers; null when none does.
    Element* HitTest(glm::vec2 position) const;
    // WidgetLocator.
    std::vector<std::string> ActiveNamesAt(glm::vec2 point) const override;
    std::optional<glm::vec2> CenterOf(std::string_view name) const override;
    /// An active element by name, anywhere in the tree; the topmost when several share it.
    Element* FindActive(std::string_view name) const;

    /// Raised when the focused component changes (null for none).
    Event<Component*> FocusChanged;

    // For elements.
    std::uint64_t Register(Element* element);
    void Unregister(std::uint64_t id);
    Element* Resolve(std::uint64_t id) const;
    void MarkDirty() {
        if (!_layingOut) _dirty = true;
        _drawDirty = true;
    }
    void MarkDrawDirty() { _drawDirty = true; }
    void EnsureLayout();
    void QueueDestroy(Element* element) { _destroyQueue.push_back(element->Id()); }

  private:
    struct Press {
        std::uint64_t hit = 0;       // what was under the pointer
        std::uint64_t pressed = 0;   // the element whose component took the press
        std::uint64_t dragging = 0;  // the element whose component took the drag
        glm::vec2 pressPosition{0};
        glm::vec2 lastPosition{0};
        float held = 0;
        bool dragged = false;
    };
    PointerEvent MakeEvent(int pointer, const Press& press, glm::vec2 position) const;
    void Draw(Element& element, DrawContext& context);
    Element* HitTestIn(Element& element, glm::vec2 position, const Rect& clip) const;
    void CollectNames(const Element& element, glm::vec2 position, const Rect& clip,
                      std::vector<std::string>& names) const;
    void UpdateTree(Element& element, float seconds);

    Hooks _hooks;
    std::unique_ptr<TextureAtlas> _atlas;
    std::unique_ptr<FontLibrary> _fonts;
    std::unique_ptr<Skin> _skin;
    std::unordered_map<std::uint64_t, Element*> _elements;
    std::uint64_t _nextId = 1;
    std::unique_ptr<Element> _root;
    glm::ivec2 _screen{1280, 800};
    float _scale = 1;
    float _dpi = 160;
    double _time = 0;
    bool _dirty = true;
    bool _drawDirty = true;
    int _builtGeneration = -1;
    bool _layingOut = false;
    DrawList2D _drawList;
    std::vector<std::uint64_t> _destroyQueue;
    std::unordered_map<int, Press> _presses;
    std::uint64_t _focused = 0;
    Component* _focusedComponent = nullptr;
};

}  // namespace engine::ui
