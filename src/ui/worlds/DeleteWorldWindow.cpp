#include "ui/worlds/DeleteWorldWindow.h"

#include "engine/ui/Element.h"
#include "persistence/world/GameData.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <fmt/format.h>

namespace vm {

DeleteWorldWindow::DeleteWorldWindow(engine::ui::Element* root) : BaseWindow(root) {
    if (!root) return;
    Wire(root->Find("Frame/Buttons/CancelButton"), [this] { RaiseSystemBackButtonClicked(); });
    Wire(root->Find("Frame/Buttons/DeleteButton"), [this] { OnWorldDelete.Raise(); });
}

void DeleteWorldWindow::Init(const GameData& data) {
    auto& texts = LocalizationController::Instance();
    if (auto* text = FindPart<engine::ui::Text>(Root(), "Frame/Text")) {
        text->SetWrap(true);
        text->SetText(fmt::format("{} '{}' {}", texts.GetDescription("DeleteText"), data.WorldData.WorldName,
                                  texts.GetDescription("DeleteTextWorld")));
    }
}

}  // namespace vm
