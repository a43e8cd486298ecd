/*
 * Binds the switch buttons to their entries in the list; a click reports the entry's type, hides
 * the level and shows the next tier. Destruction drops these bindings first and then clears the
 * buttons' listeners.
 */
#include "ui/widgets/MenuTierController.h"

#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"

namespace vm {

MenuTierController::MenuTierController(engine::ui::Element& level, engine::ui::Element* backButton,
                                       std::vector<TiereLement> tiereLements)
    : _level(level), _backButton(backButton), _tiereLements(std::move(tiereLements)) {
    for (const TiereLement& element : _tiereLements) {
        auto* button =
            element.TierSwitchButton ? element.TierSwitchButton->GetComponent<engine::ui::Button>() : nullptr;
        if (!button) continue;
        // The handler keeps a reference into _tiereLements, so the vector must not be resized or
        // replaced while the bindings live. The loop walks the member because the parameter has
        // already been moved from.
        _clicks.push_back(button->Clicked.Subscribe([this, &element] { OnClick(element); }));
    }
}

MenuTierController::~MenuTierController() {
    _clicks.clear();
    auto clear = [](engine::ui::Element* element) {
        if (auto* button = element ? element->GetComponent<engine::ui::Button>() : nullptr)
            button->Clicked.Clear();
    };
    clear(_backButton);
    for (const TiereLement& element : _tiereLements) clear(element.TierSwitchButton);
}

void MenuTierController::OnClick(const TiereLement& element) {
    GameAnalyticsController::Instance().SengBigButtonClicked(element.ButtonType);
    _level.SetActive(false);
    if (element.TierElement) element.TierElement->SetActive(true);
}

}  // namespace vm
