#include "ui/menu/LoadingScreen.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutFile.h"
#include "ui/localization/ButtonLocalization.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuLayouts.h"

namespace vm {

namespace {
constexpr const char* kName = "LoadingScreen";
}

void LoadingScreen::Show(engine::ui::Canvas& canvas) {
    if (IsShown(canvas)) return;
    engine::ui::Element* screen = LoadMenuLayout(canvas, "loading_screen.json");
    if (!screen) return;
    screen->SetAsLastSibling();
    if (auto* tip = screen->Find("Tip")) {
        if (auto* text = tip->GetComponent<engine::ui::Text>()) {
            text->SetWrap(true);
            text->SetText(LocalizationController::Instance().GetTip());
        }
    }
}

void LoadingScreen::Hide(engine::ui::Canvas& canvas) {
    for (const auto& child : canvas.Root().Children()) {
        if (child->Name() == kName && !child->IsDestroyed()) child->Destroy();
    }
}

bool LoadingScreen::IsShown(const engine::ui::Canvas& canvas) {
    for (const auto& child : const_cast<engine::ui::Canvas&>(canvas).Root().Children()) {
        if (child->Name() == kName && !child->IsDestroyed()) return true;
    }
    return false;
}

}  // namespace vm
