#include "ui/menu/LanguageWindow.h"

#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "ui/localization/ButtonLocalization.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <string>

namespace vm {

namespace {
struct Mapping {
    int language;
    std::string_view caption;
};
constexpr Mapping kLocalizationMapping[] = {
    {LocalizationController::kEnglish, "English"},
    {LocalizationController::kRussian, "Russian"},
    {LocalizationController::kSpanish, "Spanish"},
    {LocalizationController::kPortuguese, "Portuguese"},
    {LocalizationController::kTurkish, "Turkish"},
    {LocalizationController::kChineseSimplified, "ChineseSimplified"},
};
}  // namespace

std::string_view LanguageWindow::Caption(int language) {
    for (const Mapping& m : kLocalizationMapping) {
        if (m.language == language) return m.caption;
    }
    return "English";
}

LanguageWindow::LanguageWindow(engine::ui::Element* root)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr) {
    if (!root) return;
    _grid = root->Find("Frame/Grid");
    _template = root->Find("LanguageBanner");
    if (_template) _template->SetActive(false);
}

void LanguageWindow::Show() {
    BaseWindow::Show();
    for (Banner& banner : _banners) {
        if (banner.element) banner.element->Destroy();
    }
    _banners.clear();
    if (!_grid || !_template) return;
    for (const auto& language : LocalizationController::AvailableLanguages()) {
        Banner& banner = _banners.emplace_back();
        banner.language = language.code;
        banner.element = &_template->Clone(*_grid);
        banner.element->SetName("Language" + std::string(Caption(language.code)));
        banner.element->SetActive(true);
        if (engine::ui::Element* button = banner.element->Find("Button")) {
            if (auto* label = button->GetComponentInChildren<engine::ui::Text>())
                label->GetElement().AddComponent<ButtonLocalization>(std::string(Caption(language.code)));
        }
        const int code = language.code;
        for (const char* part : {"Button", "CheckmarkButton"}) {
            if (auto* tap = FindPart<engine::ui::Button>(banner.element, part)) {
                banner.taps.push_back(tap->Clicked.Subscribe([this, code] {
                    LocalizationController::Instance().ChangeLanguage(code);
                    UpdateMarks();
                }));
            }
        }
    }
    UpdateMarks();
}

void LanguageWindow::UpdateMarks() {
    const int current = LocalizationController::Instance().SystemLanguage();
    for (Banner& banner : _banners) {
        if (engine::ui::Element* mark =
                banner.element ? banner.element->Find("CheckmarkButton/Checkmark") : nullptr)
            mark->SetActive(banner.language == current);
    }
}

}  // namespace vm
