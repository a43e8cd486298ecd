/*
 * Connects the two buttons of the confirmation to their effects and builds its question;
 * cancelling goes through the system back button, deleting just raises an event for whoever
 * subscribed.
 */
#include "ui/worlds/DeleteWorldWindow.h"

#include "engine/ui/Element.h"
#include "persistence/world/GameData.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <fmt/format.h>

namespace vm {

DeleteWorldWindow::DeleteWorldWindow(engine::ui::Element* root)
    : BaseWindow(root),
      _deleteButton(root ? root->Find("Frame/Buttons/DeleteButton") : nullptr),
      _cancelButton(root ? root->Find("Frame/Buttons/CancelButton") : nullptr),
      _text(FindPart<engine::ui::Text>(root, "Frame/Text")) {
    Wire(_cancelButton, [this] { RaiseSystemBackButtonClicked(); });
    Wire(_deleteButton, [this] { OnWorldDelete.Raise(); });
}

void DeleteWorldWindow::Init(const GameData& data) {
    // FindPart can come back empty. The question reads as DeleteText, the world's name in single
    // quotes, then DeleteTextWorld.
    if (!_text) return;
    auto& texts = LocalizationController::Instance();
    _text->SetWrap(true);
    _text->SetText(fmt::format("{} '{}' {}", texts.GetDescription("DeleteText"), data.WorldData.WorldName,
                               texts.GetDescription("DeleteTextWorld")));
}

}  // namespace vm
