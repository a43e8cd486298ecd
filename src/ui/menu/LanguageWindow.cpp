#include "ui/menu/LanguageWindow.h"

#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "ui/localization/ButtonLocalization.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <string>

namespace vm {

LanguageBanner::LanguageBanner(engine::ui::Element& element, engine::ui::Element* container)
    : _element(element), _container(container) {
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

void LanguageBanner::OnGetFromPool() {
    _element.SetActive(true);
}

void LanguageBanner::OnPutToPool() {
    _element.SetActive(false);
    if (_container) _element.SetParent(*_container);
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
    _languageBannerContainer = &root->CreateChild("LanguageBannerContainer");
    _languageBannerContainer->SetActive(false);
}

LanguageWindow::~LanguageWindow() {
    _clicks.clear();
}

void LanguageWindow::Show() {
    BaseWindow::Show();
    _clicks.clear();
    for (auto& [language, banner] : _languageBanners) PutLanguageBanner(banner);
    _languageBanners.clear();
    for (const auto& language : LocalizationController::AvailableLanguages()) {
        LanguageBanner* banner = GetLanguageBanner();
        if (!banner) continue;
        _languageBanners[language.code] = banner;
        if (!_grid) continue;
        banner->GetElement().SetParent(*_grid);
        const auto caption = LocalizationMapping().find(language.code);
        banner->SetWorldData(language.code,
                             caption != LocalizationMapping().end() ? caption->second : UIElement::English);
        _clicks.push_back(
            banner->OnLanguageClick.Subscribe([this](LanguageBanner& b) { OnLanguageClick(b); }));
    }
}

LanguageBanner* LanguageWindow::GetLanguageBanner() {
    LanguageBanner* banner = nullptr;
    if (!_idle.empty()) {
        banner = _idle.back();
        _idle.pop_back();
    } else if (_template && _languageBannerContainer) {
        _made.push_back(std::make_unique<LanguageBanner>(_template->Clone(*_languageBannerContainer),
                                                         _languageBannerContainer));
        banner = _made.back().get();
    }
    if (banner) {
        banner->IsCached = false;
        banner->OnGetFromPool();
    }
    return banner;
}

void LanguageWindow::PutLanguageBanner(LanguageBanner* banner) {
    if (!banner) return;
    banner->OnPutToPool();
    if (_idle.size() < kMaxIdleBanners) {
        banner->IsCached = true;
        _idle.push_back(banner);
        return;
    }
    banner->GetElement().Destroy();
    std::erase_if(_made, [banner](const auto& owned) { return owned.get() == banner; });
}

void LanguageWindow::OnLanguageClick(LanguageBanner& banner) {
    LocalizationController::Instance().ChangeLanguage(banner.Language());
    for (auto& [language, shown] : _languageBanners) shown->UpdateMark();
}

}  // namespace vm
