#include "ui/menu/LanguageWindow.h"

#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "ui/localization/ButtonLocalization.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <string>

namespace vm {

LanguageBanner::LanguageBanner(engine::ui::Element& element) : _element(element) {
    _button = element.Find("Button");
    _checkmarkButton = element.Find("CheckmarkButton");
    _checkmarkImage = _checkmarkButton ? _checkmarkButton->Find("Checkmark") : nullptr;
    for (engine::ui::Element* button : {_button, _checkmarkButton}) {
        if (auto* tap = button ? button->GetComponent<engine::ui::Button>() : nullptr)
            _taps.push_back(tap->Clicked.Subscribe([this] { OnLanguageClick.Raise(*this); }));
    }
}

void LanguageBanner::SetWorldData(int language, UIElement caption) {
    _language = language;
    _element.SetName("Language" + std::string(ToString(caption)));
    if (_localization) {
        _localization->SetUiElement(caption);
    } else if (auto* label = _button ? _button->GetComponentInChildren<engine::ui::Text>() : nullptr) {
        _localization = &label->GetElement().AddComponent<ButtonLocalization>(caption);
    }
    UpdateMark();
}

void LanguageBanner::UpdateMark() {
    if (_checkmarkImage)
        _checkmarkImage->SetActive(_language == LocalizationController::Instance().SystemLanguage());
}

const std::map<int, UIElement>& LanguageWindow::LocalizationMapping() {
    static const std::map<int, UIElement> mapping = {
        {LocalizationController::kEnglish, UIElement::English},
        {LocalizationController::kRussian, UIElement::Russian},
        {LocalizationController::kSpanish, UIElement::Spanish},
        {LocalizationController::kPortuguese, UIElement::Portuguese},
        {LocalizationController::kTurkish, UIElement::Turkish},
        {LocalizationController::kChineseSimplified, UIElement::ChineseSimplified},
    };
    return mapping;
}

LanguageWindow::LanguageWindow(engine::ui::Element* root)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr) {
    if (!root) return;
    _grid = root->Find("Frame/Grid");
    _template = root->Find(LanguageBanner::ResPath);
    if (_template) _template->SetActive(false);
}

LanguageWindow::~LanguageWindow() {
    _clicks.clear();
}

void LanguageWindow::Show() {
    BaseWindow::Show();
    _clicks.clear();
    for (auto& [language, banner] : _languageBanners) banner->GetElement().Destroy();
    _languageBanners.clear();
    if (!_grid || !_template) return;
    for (const auto& language : LocalizationController::AvailableLanguages()) {
        engine::ui::Element& element = _template->Clone(*_grid);
        element.SetActive(true);
        auto banner = std::make_unique<LanguageBanner>(element);
        const auto caption = LocalizationMapping().find(language.code);
        banner->SetWorldData(language.code,
                             caption != LocalizationMapping().end() ? caption->second : UIElement::English);
        _clicks.push_back(
            banner->OnLanguageClick.Subscribe([this](LanguageBanner& b) { OnLanguageClick(b); }));
        _languageBanners[language.code] = std::move(banner);
    }
}

void LanguageWindow::OnLanguageClick(LanguageBanner& banner) {
    LocalizationController::Instance().ChangeLanguage(banner.Language());
    for (auto& [language, shown] : _languageBanners) shown->UpdateMark();
}

}  // namespace vm
