#pragma once

#include "core/pool/ElementPool.h"
#include "core/pool/ObjectPool.h"
#include "engine/base/Event.h"
#include "engine/ui/Component.h"
#include "ui/localization/UIElement.h"
#include "ui/windows/BaseWindow.h"

#include <map>
#include <memory>
#include <vector>

namespace vm {

class ButtonLocalization;

/// One language's banner in the language window: its caption, a check mark while it is the language
/// in use, and two buttons (the banner and its mark) that both raise OnLanguageClick. Its element is
/// a copy of the window's template, which the window destroys when it puts the banner away. Main
/// thread only.
class LanguageBanner final : public IPoolable {
  public:
    /// Where the banner template stands in the language window's layout.
    static constexpr const char* ResPath = "LanguageBanner";

    /// Idle, the banner waits hidden under `container` (when there is one).
    LanguageBanner(engine::ui::Element& element, engine::ui::Element* container);
    LanguageBanner(const LanguageBanner&) = delete;
    LanguageBanner& operator=(const LanguageBanner&) = delete;

    engine::ui::Element& GetElement() const { return _element; }
    int Language() const { return _language; }
    /// The banner now stands for `language`, captioned with the text `caption`.
    void SetWorldData(int language, UIElement caption);
    /// The check mark shows exactly when the banner's language is the one in use.
    void UpdateMark();
    /// Taken from the window's pool: shown again.
    void OnGetFromPool() override;
    /// Put back: hidden, and kept under its container until it is taken again.
    void OnPutToPool() override;
    void OnPoolInitialize() override {}
    /// Nothing of its own to let go: its element is the canvas's.
    void Dispose() {}
    void Clear() {}

    engine::Event<LanguageBanner&> OnLanguageClick;

  private:
    engine::ui::Element& _element;
    engine::ui::Element* _container;
    engine::ui::Element* _button = nullptr;
    engine::ui::Element* _checkmarkButton = nullptr;
    engine::ui::Element* _checkmarkImage = nullptr;
    ButtonLocalization* _localization = nullptr;
    int _language = 0;
    std::vector<engine::Connection> _taps;
};

/// Marks the control that opens the language window; it does nothing of its own.
class LanguageButton final : public engine::ui::Cloneable<LanguageButton> {};

/// One banner per offered language; the current one carries the check mark, and a tap switches the
/// interface to that language at once. Main thread only.
class LanguageWindow final : public BaseWindow {
  public:
    explicit LanguageWindow(engine::ui::Element* root);
    ~LanguageWindow() override;

    /// Opens with the banners made afresh (one per language, never more).
    void Show() override;

    /// The caption of each offered language's banner, by its code.
    static const std::map<int, UIElement>& LocalizationMapping();

  private:
    void OnLanguageClick(LanguageBanner& banner);
    /// A banner from the pool service's banner pool (this window's own when no registry stands), made
    /// from the template when none waits; null without a template.
    LanguageBanner* GetLanguageBanner();
    void PutLanguageBanner(LanguageBanner* banner);

    engine::ui::Element* _grid = nullptr;
    engine::ui::Element* _template = nullptr;
    /// Where the banners wait, hidden, between two showings of the window.
    engine::ui::Element* _languageBannerContainer = nullptr;
    /// The banners, copies of the template; handed to the pool service while the window stands.
    std::shared_ptr<ElementPool<LanguageBanner>> _pool;
    std::map<int, LanguageBanner*> _languageBanners;
    std::vector<engine::Connection> _clicks;
};

}  // namespace vm
