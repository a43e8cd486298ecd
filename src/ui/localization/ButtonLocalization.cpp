/*
 * Fills labels from the LocalizationController and marks in red those it has no text for.
 * LocalizeTree turns "@Key" labels into ButtonLocalization components, whose OnAttach fills them
 * and listens for a change of language.
 */
#include "ui/localization/ButtonLocalization.h"

#include "engine/ui/Graphics.h"
#include "ui/localization/LocalizationController.h"

namespace vm {

void ButtonLocalization::OnAttach() {
    _languageChanged = LocalizationController::Instance().LanguageChanged.Subscribe([this] { Init(); });
    Init();
}

void ButtonLocalization::SetUiElement(vm::UIElement uiElement) {
    _uiElement = uiElement;
    Init();
}

namespace {
void ShowMissing(engine::ui::Text& label, std::string_view name) {
    label.SetText("![" + std::string(name) + "]");
    label.SetColor(engine::Color32{255, 0, 0, 255});
}
}  // namespace

void ButtonLocalization::Init() {
    auto* label = GetElement().GetComponent<engine::ui::Text>();
    if (!label) return;
    // An empty answer counts as missing, whatever the cause.
    std::string text = LocalizationController::Instance().GetDescription(_uiElement);
    if (text.empty()) {
        ShowMissing(*label, ToString(_uiElement));
        return;
    }
    label->SetText(std::move(text));
}

void LocalizeTree(engine::ui::Element& root) {
    // A lone "@" is left as plain text, since it names no key.
    if (auto* label = root.GetComponent<engine::ui::Text>(); label && label->GetText().size() > 1 &&
                                                             label->GetText()[0] == '@' &&
                                                             !root.GetComponent<ButtonLocalization>()) {
        UIElement uiElement{};
        if (ParseName(std::string_view(label->GetText()).substr(1), uiElement)) {
            root.AddComponent<ButtonLocalization>(uiElement);
        } else {
            // The name is a view into the label's own text; ShowMissing copies it into a new
            // string before SetText replaces that text.
            ShowMissing(*label, std::string_view(label->GetText()).substr(1));
        }
    }
    for (const auto& child : root.Children()) LocalizeTree(*child);
}

}  // namespace vm
