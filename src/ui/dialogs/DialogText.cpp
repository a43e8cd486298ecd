// The message dialog's answer to the texts that the folders below the interface show through core.
#include "core/services/PlayerNotices.h"
#include "core/services/ServiceLocator.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"

#include <utility>

namespace vm {

// Without a service registry, or without a dialog in it, the call does nothing and the text is
// dropped.
void ShowDialogText(std::string_view key) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (DialogMessageHandler* dialog = services ? services->DialogMessageHandler() : nullptr)
        dialog->ShowElement(key);
}

// Looks up all three texts by key and asks with two buttons; the left one reports nothing back to
// the caller.
void AskDialogText(std::string_view key, std::string_view leftKey, std::string_view rightKey,
                   std::function<void()> right) {
    IServiceLocator* services = ServiceLocator::Instance();
    DialogMessageHandler* dialog = services ? services->DialogMessageHandler() : nullptr;
    if (dialog == nullptr) return;
    const LocalizationController& texts = LocalizationController::Instance();
    // The left action is empty but not null: DialogWindow::Bind hides a button that has no action.
    dialog->Show(
        texts.GetDescription(key), texts.GetDescription(leftKey), [] {}, texts.GetDescription(rightKey),
        std::move(right));
}

}  // namespace vm
