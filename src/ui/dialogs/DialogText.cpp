// The message dialog's answer to the texts that the folders below the interface show through core.
#include "core/services/PlayerNotices.h"
#include "core/services/ServiceLocator.h"
#include "ui/dialogs/DialogMessageHandler.h"

namespace vm {

void ShowDialogText(std::string_view key) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (DialogMessageHandler* dialog = services ? services->DialogMessageHandler() : nullptr)
        dialog->ShowElement(key);
}

}  // namespace vm
