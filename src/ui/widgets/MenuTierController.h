#pragma once

#include "engine/base/Event.h"
#include "services/GameAnalyticsController.h"

#include <vector>

namespace engine::ui {
class Element;
}

namespace vm {

/// One big button of a menu level and the level it opens.
struct TiereLement {
    engine::ui::Element* TierSwitchButton = nullptr;  // none: the element is not bound
    engine::ui::Element* TierElement = nullptr;       // the next level; none: the button only hides this one
    GameAnalyticsController::BigButtonType ButtonType = GameAnalyticsController::BigButtonType::Singleplayer;
};

/// A menu level made of big buttons: a press reports which big button it was, hides this level and
/// shows the element's next one. The back button's action, when there is one, is the layout's to
/// wire. The level and the buttons belong to the canvas and must outlive this; when this goes, the
/// back button and the switch buttons lose every listener. Main thread only.
class MenuTierController {
  public:
    MenuTierController(engine::ui::Element& level, engine::ui::Element* backButton,
                       std::vector<TiereLement> tiereLements);
    ~MenuTierController();
    MenuTierController(const MenuTierController&) = delete;
    MenuTierController& operator=(const MenuTierController&) = delete;

    engine::ui::Element& Level() const { return _level; }
    engine::ui::Element* BackButton() const { return _backButton; }

  private:
    void OnClick(const TiereLement& element);

    engine::ui::Element& _level;
    engine::ui::Element* _backButton;
    std::vector<TiereLement> _tiereLements;
    std::vector<engine::Connection> _clicks;
};

}  // namespace vm
