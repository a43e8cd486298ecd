#pragma once

#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"
#include "ui/worlds/WorldEntry.h"

#include <functional>

namespace vm {

/// The menu's root window: one tap on a big button puts the player into the most recently played
/// world of that game type, or a new one; beside them the per-mode world lists, the settings and
/// the language. The way online answers "not connected": there is no online service to reach. Its
/// events are handled by the main menu, which moves to the next window. Main thread only.
class PlayWindow final : public BaseWindow {
  public:
    explicit PlayWindow(engine::ui::Element* root);

    engine::Event<> SettingsClicked;
    engine::Event<> LanguageButtonClicked;
    engine::Event<GameTypeFilter, bool /*multiplayer*/, bool /*friends*/> GameTypeSettingsClicked;

    /// The single-player big button of that game type.
    void PlaySingleplayer(GameType gameType);

  private:
    void ShowNotConnected();
};

}  // namespace vm
