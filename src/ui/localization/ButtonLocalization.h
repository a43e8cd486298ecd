#pragma once

#include "engine/ui/Component.h"
#include "engine/ui/Signal.h"
#include "ui/localization/UIElement.h"

#include <string>

namespace vm {

/// Keeps a fixed label in the player's language: fills its element's text from the interface table
/// and fills it again after every change of language. A text the table lacks shows as "![Key]" in
/// red, so a missing translation is seen rather than hidden. Main thread only.
class ButtonLocalization final : public engine::ui::Cloneable<ButtonLocalization> {
  public:
    explicit ButtonLocalization(vm::UIElement uiElement) : _uiElement(uiElement) {}

    vm::UIElement UiElement() const { return _uiElement; }
    /// Names another text and fills the label with it.
    void SetUiElement(vm::UIElement uiElement);
    void Init();

    void OnAttach() override;

  private:
    vm::UIElement _uiElement;
    engine::ui::WidgetConnection _languageChanged;
};

/// Puts a ButtonLocalization on every text under `root` written as "@Key" in its layout, so layouts
/// name their texts by key; the texts are filled at once. A key that names no text shows as "![Key]"
/// in red.
void LocalizeTree(engine::ui::Element& root);

}  // namespace vm
