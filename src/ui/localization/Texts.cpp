// The localization's answers to the texts that the folders below the interface ask for through core.
#include "core/services/Texts.h"

#include "ui/localization/LocalizationController.h"

namespace vm {

std::string UiText(std::string_view key) {
    return LocalizationController::Instance().GetDescription(key);
}

std::string RandomWorldName() {
    return LocalizationController::Instance().GetRandomWorldName();
}

}  // namespace vm
