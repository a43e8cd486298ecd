#pragma once

#include "engine/base/Event.h"

#include <memory>
#include <vector>

namespace engine {
class Stage;
}
namespace engine::ui {
class Canvas;
class Element;
}  // namespace engine::ui

namespace vm {

class BaseWindow;
class PromoController;
class PromoIcon;
class PromoWindow;

/// The menu's side of the promotions: the icon on the play window, the promotion window, and the
/// controller that fills them. A tap on the icon opens the page over the play window; its back
/// request leads back. Owned by the main menu; main thread.
class MenuPromotions {
  public:
    /// `worldListHidden` is raised when the world list closes, after which the icon stands again.
    MenuPromotions(engine::Stage& stage, engine::ui::Canvas& canvas, BaseWindow& play,
                   engine::ui::Element* playRoot, engine::Event<>* worldListHidden);
    ~MenuPromotions();

    PromoWindow& Window() const { return *_promoWindow; }
    PromoIcon& Icon() const { return *_icon; }
    /// The controller while it lives; none without a data folder, and none once the scene goes.
    PromoController* Controller() const;

  private:
    void OnIconClicked();

    engine::Stage& _stage;
    BaseWindow& _play;
    std::unique_ptr<PromoIcon> _icon;
    std::unique_ptr<PromoWindow> _promoWindow;
    engine::ui::Element* _windowRoot = nullptr;
    std::uint64_t _controllerSerial = 0;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
