/*
 * Loads the HUD layout and routes the pause button, the pause window's buttons and the back key
 * into SetPaused or a scene change. The pause window's active flag is itself the paused state, so
 * IsPaused reads it and no second copy can drift.
 */
#include "ui/hud/Hud.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "ui/menu/MenuLayouts.h"

namespace vm {

void Hud::OnCreate() {
    _root = LoadMenuLayout(_canvas, "hud.json");
    if (!_root) return;
    WireButton("PauseButton", [this] { SetPaused(true); });
    WireButton("PauseWindow/Buttons/BackToGameButton", [this] { SetPaused(false); });
    WireButton("PauseWindow/Buttons/ToMainMenuButton", [this] { GetStage().LoadScene("menu"); });
    if (engine::Engine* owner = GetStage().GetEngine()) {
        // Back toggles: it opens the window when closed and closes it when open.
        _connections.emplace_back() =
            owner->GetInput().BackPressed.Subscribe([this] { SetPaused(!IsPaused()); });
    }
}

void Hud::OnDestroy() {
    // Handlers go first, since they capture `this` and use the root destroyed next.
    _connections.clear();
    if (_root) _root->Destroy();
    _root = nullptr;
}

bool Hud::IsPaused() const {
    const engine::ui::Element* window = _root ? _root->Find("PauseWindow") : nullptr;
    return window && window->ActiveSelf();
}

void Hud::SetPaused(bool paused) {
    engine::ui::Element* window = _root ? _root->Find("PauseWindow") : nullptr;
    if (!window) return;
    window->SetActive(paused);
    if (paused) _root->SetAsLastSibling();  // over the touch controls, which are laid after the HUD
}

void Hud::WireButton(const char* path, std::function<void()> action) {
    // Needs a loaded root, which OnCreate checks beforehand; a path missing from the layout is
    // skipped.
    engine::ui::Element* element = _root->Find(path);
    auto* button = element ? element->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) return;
    _connections.emplace_back() = button->Clicked.Subscribe(std::move(action));
}

}  // namespace vm
