#include "ui/menu/QuitWindow.h"

#include "engine/ui/Element.h"
#include "meshing/buffers/MeshBuilder.h"
#include "services/GameAnalyticsController.h"

namespace vm {

QuitWindow::QuitWindow(engine::ui::Element* root, std::function<void()> quit) : BaseWindow(root) {
    if (!root) return;
    _quitButton = root->Find("Frame/Buttons/QuitButton");
    _cancelButton = root->Find("Frame/Buttons/CancelButton");
    // The mesher stops first; the run's summary goes before the game ends.
    Wire(_quitButton, [quit = std::move(quit)] {
        MeshBuilder::Finalize();
        GameAnalyticsController::Instance().SendSummary();
        quit();
    });
    Wire(_cancelButton, [this] { RaiseSystemBackButtonClicked(); });
}

}  // namespace vm
