#include "meta/promo/PromoWindows.h"

#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "meta/promo/PromoController.h"
#include "ui/menu/MenuParts.h"

namespace vm {

namespace {
/// Leaves the icon's picture filled whenever the icon goes inactive, so that a fill cut short never
/// shows part way.
class FillWhenInactive final : public engine::ui::Cloneable<FillWhenInactive> {
  public:
    void OnActiveChanged(bool active) override {
        if (active) return;
        if (auto* image = FindPart<engine::ui::RawImage>(&GetElement(), "Picture")) image->SetFillAmount(1);
    }
};
}  // namespace

PromoIcon::PromoIcon(engine::ui::Element* root)
    : BaseWindow(root), _image(FindPart<engine::ui::RawImage>(root, "Picture")) {
    if (root) root->AddComponent<FillWhenInactive>();
    EnablePromoIcon(false);
}

void PromoIcon::SetButton(std::shared_ptr<engine::Texture> picture) {
    if (_image) _image->SetTexture(std::move(picture));
}

void PromoIcon::EnablePromoIcon(bool enable) {
    engine::ui::Element* picture = Root() ? Root()->Find("Picture") : nullptr;
    if (_imageShown == enable && picture && picture->ActiveSelf() == enable) return;
    _imageShown = enable;
    if (picture) picture->SetActive(enable);
    if (Root()) Root()->SetActive(enable && IsOpen());
    if (enable && Root() && Root()->ActiveInHierarchy()) {
        _animationInProgress = true;
        _fill = 0;
        ApplyFill();
    }
}

void PromoIcon::Animate() {
    if (!_animationInProgress) return;
    if (_fill >= 1) {  // the frame after the last step
        _isPromoShown = true;
        _animationInProgress = false;
        return;
    }
    _fill = std::min(1.0f, _fill + 0.1f);
    ApplyFill();
}

float PromoIcon::FillAmount() const {
    return _image ? _image->FillAmount() : _fill;
}

void PromoIcon::ApplyFill() {
    if (_image) _image->SetFillAmount(_fill);
}

void PromoIcon::Show() {
    BaseWindow::Show();
    // Without a picture there is nothing to show yet.
    if (!_imageShown && Root()) Root()->SetActive(false);
}

void PromoIcon::Hide() {
    if (_animationInProgress) {
        _fill = 1;
        ApplyFill();
        _animationInProgress = false;
        _isPromoShown = true;
    }
    BaseWindow::Hide();
}

PromoWindow::PromoWindow(engine::ui::Element* root, std::function<PromoController*()> promoController)
    : BaseWindow(root),
      _promoIcon(root ? root->Find("Frame/PromoImage") : nullptr),
      _tryButton(root ? root->Find("Frame/Buttons/TryButton") : nullptr),
      _closeButton(root ? root->Find("Frame/Buttons/CloseButton") : nullptr),
      _promoController(std::move(promoController)) {
    Wire(_closeButton, [this] { RaiseSystemBackButtonClicked(); });
    Wire(_tryButton, [this] { OnTryButton(); });
    Wire(_promoIcon, [this] { OnTryButton(); });
}

void PromoWindow::Init(std::shared_ptr<engine::Texture> picture) {
    if (auto* image = FindPart<engine::ui::RawImage>(_promoIcon, "Picture"))
        image->SetTexture(std::move(picture));
}

void PromoWindow::OnTryButton() {
    RaiseSystemBackButtonClicked();  // the host hides the window, which reports it closed
    if (PromoController* promo = _promoController ? _promoController() : nullptr)
        promo->ShowPromoPageAndClose();
}

void PromoWindow::Hide() {
    const bool wasOpen = IsOpen();
    BaseWindow::Hide();
    // A window that was not open was not closed: hiding it at the menu's start reports nothing.
    if (!wasOpen) return;
    if (PromoController* promo = _promoController ? _promoController() : nullptr) promo->PromoClosed();
}

}  // namespace vm
