#pragma once

#include "engine/ui/Component.h"
#include "engine/ui/Signal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine::ui {

class Image;
class Text;

/// Something that can be switched off: it then ignores presses and shows its disabled look.
class Selectable : public Component {
  public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    bool IsPressed() const { return _pressed; }
    bool HandlesPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnDragStolen() override;
    void Remap(const std::unordered_map<const Element*, Element*>& copies) override;

    /// The image that shows the state, and the sprites for each state (empty: the image's own).
    void SetTargetGraphic(Image* image, std::string normal, std::string pressed, std::string disabled);
    /// A text that greys out with the widget.
    void SetLabel(Text* label) { _label = label, Refresh(); }

  protected:
    void Refresh();
    void PlayClick() const;

    bool _interactable = true;
    bool _pressed = false;
    Image* _target = nullptr;
    Text* _label = nullptr;
    std::string _normal, _pressedSprite, _disabled;
};

/// Raises Clicked on a press and release over it, with the skin's click sound.
class Button : public Cloneable<Button, Selectable> {
  public:
    void OnClick(const PointerEvent&) override;
    Signal<> Clicked;
};

class ToggleGroup;

/// On or off; a group keeps at most one of its toggles on. Setting the value from code raises
/// ValueChanged only when the value changes.
class Toggle : public Cloneable<Toggle, Selectable> {
  public:
    ~Toggle() override;
    bool IsOn() const { return _on; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnClick(const PointerEvent&) override;
    /// The element shown while on (a check mark).
    void SetCheckmark(Element* checkmark) { _checkmark = checkmark, ShowState(); }
    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const;
    void Remap(const std::unordered_map<const Element*, Element*>& copies) override;
    void OnAttach() override { ShowState(); }

    Signal<bool> ValueChanged;

  private:
    void ShowState();
    bool _on = false;
    Element* _checkmark = nullptr;
    std::uint64_t _group = 0;  // the group's element; groups may die first
};

/// Keeps one toggle on among those that joined; with switch-off allowed, none may be on.
class ToggleGroup : public Cloneable<ToggleGroup> {
  public:
    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool on) { _allowSwitchOff = on; }
    std::vector<Toggle*> Toggles() const;
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff();
    /// Empties the group (the toggles keep their values).
    void Clear() { _members.clear(); }

    void Join(Toggle& toggle);
    void Leave(const Toggle& toggle);
    void TurnedOn(Toggle& toggle);

  private:
    bool _allowSwitchOff = false;
    std::vector<std::uint64_t> _members;  // toggles' elements
};

/// A value dragged along a track between Min and Max, whole numbers if asked. Setting it from code
/// raises ValueChanged only when it changes; PointerReleased comes when the finger lifts.
class Slider : public Cloneable<Slider, Selectable> {
  public:
    float Value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float Min() const { return _min; }
    float Max() const { return _max; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return _whole; }
    void SetWholeNumbers(bool on);
    float NormalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0; }

    void SetParts(Element* fill, Element* handle) { _fill = fill, _handle = handle, ShowValue(); }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override { OnDrag(event); }
    void OnDrag(const PointerEvent& event) override;
    void Remap(const std::unordered_map<const Element*, Element*>& copies) override;
    void OnAttach() override { ShowValue(); }

    Signal<float> ValueChanged;
    Signal<float> PointerReleased;

  private:
    float Clean(float value) const;
    void SetFromPointer(glm::vec2 position);
    void ShowValue();
    float _min = 0, _max = 1, _value = 0;
    bool _whole = false;
    Element* _fill = nullptr;
    Element* _handle = nullptr;
};

/// Per-widget pointer events for game code: down, up, click, drag begin, drag and drag end (up comes
/// before drag end), and Held once the press has rested `holdSeconds` without a drag. A drag is also
/// handed on to the scroll view above, so a grid of slots still scrolls; a drag cancels the hold.
class EventTrigger : public Cloneable<EventTrigger> {
  public:
    void SetHoldSeconds(float seconds) { _holdSeconds = seconds; }
    void SetForwardDrag(bool on) { _forward = on; }

    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnClick(const PointerEvent& e) override { Clicked.Raise(e); }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void Update(float seconds) override;
    bool IsRaycastTarget() const override { return true; }

    Signal<const PointerEvent&> PointerDown;
    Signal<const PointerEvent&> PointerUp;
    Signal<const PointerEvent&> Clicked;
    Signal<const PointerEvent&> BeginDrag;
    Signal<const PointerEvent&> Drag;
    Signal<const PointerEvent&> EndDrag;
    Signal<> Held;

  private:
    Component* ScrollAbove() const;
    float _holdSeconds = 1;
    bool _forward = true;
    bool _down = false;
    bool _holdFired = false;
    float _held = 0;
    PointerEvent _last;
};

/// Keeps a subscription alive exactly as long as its element: for handlers wired to widgets that
/// come and go.
class ConnectionHolder : public Component {
  public:
    explicit ConnectionHolder(Connection connection) : _connection(std::move(connection)) {}
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<ConnectionHolder>(Connection());
    }

  private:
    Connection _connection;
};

/// Clips its element's children to its rectangle (a scroll view's viewport).
class RectMask : public Cloneable<RectMask> {
  public:
    bool ClipsChildren() const override { return true; }
};

/// Fades its element and everything under it as one (a window fading in), and can let fingers pass
/// through it while it fades.
class CanvasGroup : public Cloneable<CanvasGroup> {
  public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) {
        alpha = std::clamp(alpha, 0.0f, 1.0f);
        if (alpha == _alpha) return;
        _alpha = alpha;
        Redraw();
    }
    bool BlocksPointers() const { return _blocks; }
    void SetBlocksPointers(bool on) { _blocks = on; }

  private:
    float _alpha = 1;
    bool _blocks = true;
};

}  // namespace engine::ui
