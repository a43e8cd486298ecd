// The HUD's answer to the alerts that the folders below the interface raise through core.
#include "core/services/PlayerNotices.h"
#include "engine/scene/Stage.h"
#include "ui/hud/PlayerHUD.h"

namespace vm {

void ShowHudAlert(engine::Stage& stage, const std::string& text) {
    if (PlayerHUD* hud = stage.FindByType<PlayerHUD>()) hud->ShowAlert(nullptr, text);
}

}  // namespace vm
