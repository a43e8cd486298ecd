/*
 * Fills the language window with one banner per available language and switches the interface when
 * a banner is tapped. The window builds a pool whose factory clones the layout's template, and
 * registers it with the pool service. Each showing puts the old banners back, takes banners again
 * and subscribes to their clicks. A banner joins its two buttons into one event; the window
 * answers it by changing the language and refreshing the check marks of the banners it holds.
 */
#include "ui/menu/LanguageWindow.h"

#include "core/pool/IPoolManager.h"
#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "ui/localization/ButtonLocalization.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <string>

namespace vm {

namespace {

/// A language list offers a handful of languages; this many banners may wait between showings, and
/// every one put back is kept.
constexpr int kMaxBanners = 10;

/// The pools of the registry standing now.
IPoolManager* Pools() {
    // Asked on each call rather than kept; callers must be ready for null when no registry stands.
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->PoolManager() : nullptr;
}

}  // namespace

LanguageBanner::LanguageBanner(engine::ui::Element& element, engine::ui::Element* container)
    : _element(element), _container(container) {
    _button = element.Find("Button");
    _checkmarkButton = element.Find("CheckmarkButton");
    _checkmarkImage = _checkmarkButton ? _checkmarkButton->Find("Checkmark") : nullptr;
    // Either button may be missing from the layout; the one that is there still raises the event.
    for (engine::ui::Element* button : {_button, _checkmarkButton}) {
        if (auto* tap = button ? button->GetComponent<engine::ui::Button>() : nullptr)
            _taps.push_back(tap->Clicked.Subscribe([this] { OnLanguageClick.Raise(*this); }));
    }
}

void LanguageBanner::SetWorldData(int language, UIElement caption) {
    _language = language;
    _element.SetName("Language" + std::string(ToString(caption)));
    // The first call adds the localization component to the label under the button. Later calls
    // find it and only change its caption, so a banner reused from the pool does not gather a
    // second one.
    if (_localization) {
        _localization->SetUiElement(caption);
    } else if (auto* label = _button ? _button->GetComponentInChildren<engine::ui::Text>() : nullptr) {
        _localization = &label->GetElement().AddComponent<ButtonLocalization>(caption);
    }
    // Comes last because the mark is decided by the _language set above.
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
    // The factory captures this window and clones its template, so the pool must not be asked for
    // a new banner once the window is gone.
    _pool = std::make_shared<ElementPool<LanguageBanner>>(
        0, kMaxBanners,
        [this]() -> std::unique_ptr<LanguageBanner> {
            if (!_template || !_languageBannerContainer) return nullptr;
            return std::make_unique<LanguageBanner>(_template->Clone(*_languageBannerContainer),
                                                    _languageBannerContainer);
        },
        true);
    if (IPoolManager* pools = Pools()) pools->SetLanguageBanners(_pool);
}

LanguageWindow::~LanguageWindow() {
    _clicks.clear();
    // The banners are copies inside this window: the service keeps none of them past it.
    IPoolManager* pools = Pools();
    // Withdrawn only while the service still holds this very pool; one registered since by another
    // window stays.
    if (_pool && pools && pools->LanguageBanners() == _pool.get()) pools->SetLanguageBanners(nullptr);
}

void LanguageWindow::Show() {
    BaseWindow::Show();
    // Old subscriptions go before the banners are reused, or a banner taken again would call the
    // handler twice for one tap.
    _clicks.clear();
    for (auto& [language, banner] : _languageBanners) PutLanguageBanner(banner);
    _languageBanners.clear();
    for (const auto& language : LocalizationController::AvailableLanguages()) {
        LanguageBanner* banner = GetLanguageBanner();
        if (!banner) continue;
        // Recorded before the grid is checked, so a banner taken without a grid is still put back
        // at the next showing.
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
    if (!_pool) return nullptr;
    IPoolManager* pools = Pools();
    // Taking and putting back make the same test: the service is used only while it holds this
    // window's pool, otherwise the pool is used directly.
    return pools && pools->LanguageBanners() == _pool.get() ? pools->GetLanguageBanner() : _pool->Get();
}

void LanguageWindow::PutLanguageBanner(LanguageBanner* banner) {
    if (!banner || !_pool) return;
    IPoolManager* pools = Pools();
    if (pools && pools->LanguageBanners() == _pool.get()) {
        pools->Put(banner);
    } else {
        _pool->Put(banner);
    }
}

void LanguageWindow::OnLanguageClick(LanguageBanner& banner) {
    LocalizationController::Instance().ChangeLanguage(banner.Language());
    // Every banner is refreshed, not just the tapped one, since the former language has to lose
    // its mark.
    for (auto& [language, shown] : _languageBanners) shown->UpdateMark();
}

}  // namespace vm
