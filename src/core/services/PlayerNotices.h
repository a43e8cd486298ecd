#pragma once

#include <string>
#include <string_view>

namespace engine {
class Stage;
}

namespace vm {

/// What the folders below the interface tell the player; the interface answers. Main thread.
/// The message dialog shows the text named `key`; nothing without a registry or a dialog.
void ShowDialogText(std::string_view key);
/// The HUD of `stage` shows `text` as an alert; nothing where the stage has no HUD.
void ShowHudAlert(engine::Stage& stage, const std::string& text);

}  // namespace vm
