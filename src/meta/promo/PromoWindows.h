#pragma once

#include "ui/windows/BaseWindow.h"

#include <functional>
#include <memory>

namespace engine {
class Texture;
namespace ui {
class RawImage;
}
}  // namespace engine

namespace vm {

class PromoController;

/// The promotion's icon on the play window. It starts hidden and, once given a picture and shown,
/// fills in over ten frames; after that it counts as shown for the rest of the menu. Hiding it while
/// it fills in completes the filling. Its button is the menu's to wire. Main thread.
class PromoIcon final : public BaseWindow {
  public:
    explicit PromoIcon(engine::ui::Element* root);

    engine::ui::Element* Button() const { return Root(); }
    void SetButton(std::shared_ptr<engine::Texture> picture);
    /// Shows or hides the icon's picture; showing it starts the filling in.
    void EnablePromoIcon(bool enable);
    /// One frame of the filling in: 0.1 more each frame, shown after it has reached 1.
    void Animate();
    void Show() override;
    void Hide() override;
    bool IsPromoShown() const { return _isPromoShown; }
    bool AnimationInProgress() const { return _animationInProgress; }
    float FillAmount() const;

  private:
    void ApplyFill();

    /// The icon's picture, drawn filled from 0 to 1; it stands filled whenever the icon is inactive.
    engine::ui::RawImage* _image = nullptr;
    bool _imageShown = false;
    bool _animationInProgress = false;
    bool _isPromoShown = false;
    float _fill = 1;
};

/// The promotion's page: its picture, a button to try it (the picture itself does the same) and one
/// to close. Both ask the host to close the window (BackClicked); trying then opens the store link.
/// Closing and trying are the promotion controller's to report. Main thread.
class PromoWindow final : public BaseWindow {
  public:
    /// `promoController` gives the controller while it lives, and none once it has gone with its scene.
    PromoWindow(engine::ui::Element* root, std::function<PromoController*()> promoController);
    /// Puts the page picture on the window.
    void Init(std::shared_ptr<engine::Texture> picture);
    void Hide() override;
    void OnTryButton();

  private:
    /// The button that shows the page picture; a tap on it tries the promotion too.
    engine::ui::Element* _promoIcon;
    engine::ui::Element* _tryButton;
    engine::ui::Element* _closeButton;
    std::function<PromoController*()> _promoController;
};

}  // namespace vm
