#include "ui/localization/ButtonLocalization.h"

#include "engine/ui/Graphics.h"
#include "ui/localization/LocalizationController.h"

namespace vm {

void ButtonLocalization::OnAttach() {
    _languageChanged = LocalizationController::Instance().LanguageChanged.Subscribe([this] { Init(); });
    Init();
}

void ButtonLocalization::Init() {
    auto* label = GetElement().GetComponent<engine::ui::Text>();
    if (!label) return;
    std::string text = LocalizationController::Instance().GetDescription(_uiElement);
    if (text.empty()) {
        label->SetText("![" + _uiElement + "]");
        label->SetColor(engine::Color32{255, 0, 0, 255});
        return;
    }
    label->SetText(std::move(text));
}

void LocalizeTree(engine::ui::Element& root) {
    if (auto* label = root.GetComponent<engine::ui::Text>(); label && label->GetText().size() > 1 &&
                                                             label->GetText()[0] == '@' &&
                                                             !root.GetComponent<ButtonLocalization>()) {
        root.AddComponent<ButtonLocalization>(label->GetText().substr(1));
    }
    for (const auto& child : root.Children()) LocalizeTree(*child);
}

}  // namespace vm
