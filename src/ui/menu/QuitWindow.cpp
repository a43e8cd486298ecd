#include "ui/menu/QuitWindow.h"

#include "engine/ui/Element.h"

namespace vm {

QuitWindow::QuitWindow(engine::ui::Element* root, std::function<void()> quit) : BaseWindow(root) {
    if (!root) return;
    Wire(root->Find("Frame/Buttons/QuitButton"), std::move(quit));
    Wire(root->Find("Frame/Buttons/CancelButton"), [this] { RaiseSystemBackButtonClicked(); });
}

}  // namespace vm
