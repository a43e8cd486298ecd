/*
 * Connects the promotion icon, the promotion window and the controller component that lives in the
 * stage. The controller is created here but looked up again through Controller() whenever it is
 * needed, so users of it must accept null.
 */
#include "meta/promo/MenuPromotions.h"

#include "core/services/ServiceLocator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "meta/promo/PromoController.h"
#include "meta/promo/PromoWindows.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "services/GameAnalyticsController.h"
#include "ui/menu/MenuLayouts.h"

namespace vm {

MenuPromotions::MenuPromotions(engine::Stage& stage, engine::ui::Canvas& canvas, BaseWindow& play,
                               engine::ui::Element* playRoot, engine::Event<>* worldListHidden)
    : _stage(stage), _play(play) {
    _icon = std::make_unique<PromoIcon>(playRoot ? playRoot->Find("PromoIcon") : nullptr);
    _windowRoot = LoadMenuLayout(canvas, "promo_window.json");
    if (_windowRoot) _windowRoot->SetActive(false);
    // The window receives a lookup instead of a pointer, so it finds the controller as it stands
    // at the time of use.
    _promoWindow = std::make_unique<PromoWindow>(_windowRoot, [this] { return Controller(); });
    IServiceLocator* services = ServiceLocator::Instance();
    if (services && !services->ApplicationDataPath().empty()) {
        auto& object = stage.CreateObject("PromoController");
        auto& controller = object.AddComponent<PromoController>(
            NetworkServiceLocator::I().JavaAdapterClient(), *_icon, services->ApplicationDataPath());
        // The component belongs to the stage's object, which may go before this menu does. Its
        // serial is kept in place of a pointer that could dangle.
        _controllerSerial = controller.Serial();
    }
    if (auto* button = _icon->Button() ? _icon->Button()->GetComponent<engine::ui::Button>() : nullptr)
        _connections.push_back(button->Clicked.Subscribe([this] { OnIconClicked(); }));
    _connections.push_back(_promoWindow->BackClicked.Subscribe([this](BaseWindow& w) {
        w.Hide();
        _play.Show();
    }));
    // Each opening of the play window, including the return from the promotion page, has the
    // controller check the promotion.
    _connections.push_back(_play.OnOpen.Subscribe([this] {
        if (PromoController* promo = Controller()) promo->CheckPromo();
    }));
    if (worldListHidden) _connections.push_back(worldListHidden->Subscribe([this] { _icon->Show(); }));
    _icon->Show();
}

MenuPromotions::~MenuPromotions() {
    // Handlers that capture this object go first, then the window's elements they could touch.
    _connections.clear();
    if (_windowRoot) _windowRoot->Destroy();
}

PromoController* MenuPromotions::Controller() const {
    // A serial of 0 means no controller was made, and the search is skipped. A controller found
    // with another serial is not the one created here and counts as none.
    PromoController* found = _controllerSerial != 0 ? _stage.FindByType<PromoController>() : nullptr;
    return found && found->Serial() == _controllerSerial ? found : nullptr;
}

void MenuPromotions::OnIconClicked() {
    PromoController* promo = Controller();
    // Without a controller or an active promotion the tap does nothing, and the play window stays
    // open.
    if (!promo || !promo->ActivePromo()) return;
    // The page gets its picture before it is shown.
    _promoWindow->Init(promo->ActivePromo()->Sprite);
    _play.Hide();
    _promoWindow->Show();
    GameAnalyticsController::Instance().SendPromoIconClicked(promo->ActivePromo()->PromoName);
}

}  // namespace vm
