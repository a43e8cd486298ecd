/*
 * Shows one of a list of options and opens a pop-up to choose another. Open builds a blocker that
 * fills the canvas root and holds the panel, scroll view and rows; its id in _list is the record
 * of an open list. A row's click sets the value and closes the list, and a press that reaches the
 * blocker closes it too. The rows and the blocker find their dropdown by id, as it may be gone by
 * then.
 */
#include "engine/ui/Dropdown.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Skin.h"

#include <algorithm>

namespace engine::ui {
namespace {

/// Closes the list when the finger lands anywhere outside it.
class DropdownBlocker : public Cloneable<DropdownBlocker> {
  public:
    explicit DropdownBlocker(std::uint64_t owner) : _owner(owner) {}
    bool IsRaycastTarget() const override { return true; }
    bool HandlesPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override {
        Canvas& canvas = GetElement().GetCanvas();
        if (Element* owner = canvas.Resolve(_owner)) {
            if (auto* dropdown = owner->GetComponent<Dropdown>()) dropdown->Close();
        }
        GetElement().Destroy();
    }

  private:
    std::uint64_t _owner;
};

}  // namespace

// The list hangs under the canvas root, not under this element, so it would outlive the dropdown.
// Close needs the element, hence the check.
Dropdown::~Dropdown() {
    if (Attached()) Close();
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    _options = std::move(options);
    // ValueChanged is not raised here even when the value moves: with value 5 and three new
    // options it becomes 2. With no options it is 0, and ShowValue sets an empty caption.
    _value = std::clamp(_value, 0, std::max(0, int(_options.size()) - 1));
    ShowValue();
}

void Dropdown::SetValueWithoutNotify(int index) {
    _value = std::clamp(index, 0, std::max(0, int(_options.size()) - 1));
    ShowValue();
}

void Dropdown::SetValue(int index) {
    int before = _value;
    SetValueWithoutNotify(index);
    if (_value != before) ValueChanged.Raise(_value);
}

void Dropdown::ShowValue() {
    if (_caption)
        _caption->SetText(_value < int(_options.size()) ? _options[std::size_t(_value)] : std::string());
}

void Dropdown::Remap(const std::unordered_map<const Element*, Element*>& copies) {
    Selectable::Remap(copies);
    RemapPointer(_caption, copies);
    // The copied id names the source's open list, which the clone would otherwise close.
    _list = 0;
}

bool Dropdown::IsOpen() const {
    return _list && GetElement().GetCanvas().Resolve(_list);
}

void Dropdown::Close() {
    if (!_list) return;
    if (Element* list = GetElement().GetCanvas().Resolve(_list)) list->Destroy();
    _list = 0;
}

void Dropdown::OnClick(const PointerEvent&) {
    if (!_interactable) return;
    PlayClick();
    IsOpen() ? Close() : Open();
}

void Dropdown::Open() {
    Close();
    Canvas& canvas = GetElement().GetCanvas();
    Element& blocker = canvas.Root().CreateChild(GetElement().Name() + "List");
    blocker.Fill();
    blocker.AddComponent<DropdownBlocker>(GetElement().Id());
    _list = blocker.Id();

    // Place the list under the dropdown, or above it when the screen ends first.
    Rect rect = GetElement().ScreenRect();
    float scale = canvas.ScaleFactor();
    // Here y grows upwards, so this is the dropdown's lower left corner, the list's top left when
    // it opens downwards.
    glm::vec2 topLeft = glm::vec2(rect.min.x, rect.min.y) / scale;
    float width = rect.Size().x / scale;
    float rows = float(std::min<std::size_t>(_options.size(), 6));
    float height = rows * kRowHeight + std::max(0.0f, rows - 1) * kRowSpacing + 16;
    // Below when it fits or when there is more room there. On a canvas 800 high, a dropdown from y
    // 100 to 140 has 100 units below and 660 above, so a list of 300 opens upwards.
    bool below = topLeft.y - height >= 0 || topLeft.y > canvas.CanvasSize().y - rect.max.y / scale;
    Element& panel = CreatePanel(blocker, "Options", "panel");
    panel.SetAnchors({0, 0}, {0, 0});
    panel.SetPivot({0, below ? 1.0f : 0.0f});
    panel.SetSizeDelta({width, height});
    panel.SetAnchoredPosition({topLeft.x, below ? topLeft.y : rect.max.y / scale});
    ScrollRect& scroll = CreateScrollView(panel, "Scroll");
    scroll.GetElement().Fill(8);
    Element* content = scroll.Content();
    for (std::size_t i = 0; i < _options.size(); ++i) {
        Button& row = CreateButton(*content, "Option" + std::to_string(i), _options[i]);
        row.GetElement().SetSizeDelta({0, kRowHeight});
        if (int(i) == _value) row.GetElement().GetComponent<Image>()->SetSprite("tab_selected");
        row.SetTargetGraphic(row.GetElement().GetComponent<Image>(),
                             int(i) == _value ? "tab_selected" : "tab", "button_pressed", "");
        std::uint64_t self = GetElement().Id();
        int index = int(i);
        // The connection lives in the row: rows die with the list.
        row.GetElement().AddComponent<ConnectionHolder>(row.Clicked.Subscribe([&canvas, self, index] {
            if (Element* owner = canvas.Resolve(self)) {
                if (auto* dropdown = owner->GetComponent<Dropdown>()) {
                    // SetValue comes first, so ValueChanged handlers run while the list is still
                    // open. Picking the current option raises nothing but still closes it.
                    dropdown->SetValue(index);
                    dropdown->Close();
                }
            }
        }));
    }
    scroll.SetVerticalNormalizedPosition(1);
}

}  // namespace engine::ui
