#pragma once

#include "engine/ui/Component.h"
#include "engine/ui/Signal.h"

#include <string>

namespace vm {

/// Keeps a fixed label in the player's language: fills its element's text from the interface table
/// and fills it again after every change of language. A text the table lacks shows as "![Key]" in
/// red, so a missing translation is seen rather than hidden. Main thread only.
class ButtonLocalization final : public engine::ui::Cloneable<ButtonLocalization> {
  public:
    explicit ButtonLocalization(std::string uiElement) : _uiElement(std::move(uiElement)) {}

    const std::string& UiElement() const { return _uiElement; }
    void Init();

    void OnAttach() override;

  private:
    std::string _uiElement;
    engine::ui::WidgetConnection _languageChanged;
};

/// Puts a ButtonLocalization on every text under `root` written as "@Key" in its layout, so layouts
/// name their texts by key; the texts are filled at once.
void LocalizeTree(engine::ui::Element& root);

}  // namespace vm
