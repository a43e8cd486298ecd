#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Stage;
}

namespace vm {

/// What the folders below the interface tell the player; the interface answers. Main thread.
/// The message dialog shows the text named `key`; nothing without a registry or a dialog.
void ShowDialogText(std::string_view key);
/// The message dialog asks the text named `key` with two buttons named `leftKey` and `rightKey`: the
/// left one only closes it, the right one runs `right`. Nothing without a registry or a dialog.
void AskDialogText(std::string_view key, std::string_view leftKey, std::string_view rightKey,
                   std::function<void()> right);
/// The HUD of `stage` shows `text` as an alert; nothing where the stage has no HUD.
void ShowHudAlert(engine::Stage& stage, const std::string& text);

}  // namespace vm
