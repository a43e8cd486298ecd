#include "ui/menu/QuitWindow.h"

#include "engine/ui/Element.h"
#include "services/GameAnalyticsController.h"

namespace vm {

QuitWindow::QuitWindow(engine::ui::Element* root, std::function<void()> quit) : BaseWindow(root) {
    if (!root) return;
    // The run's summary goes before the game ends.
    Wire(root->Find("Frame/Buttons/QuitButton"), [quit = std::move(quit)] {
        GameAnalyticsController::Instance().SendSummary();
        quit();
    });
    Wire(root->Find("Frame/Buttons/CancelButton"), [this] { RaiseSystemBackButtonClicked(); });
}

}  // namespace vm
