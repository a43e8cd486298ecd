#pragma once

#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"
#include "ui/worlds/WorldEntry.h"

#include <functional>
#include <memory>
#include <vector>

namespace vm {

class MenuTierController;

/// The menu's root window: one tap on a big button puts the player into the most recently played
/// world of that game type, or a new one; beside them the per-mode world lists, the settings and
/// the language. The multiplayer button swaps the single-player level for the multiplayer one, with
/// the public and friends roads and its own big buttons and world lists; those big buttons need the
/// online service and answer "not connected" without it. Its events are handled by the main menu,
/// which moves to the next window. Main thread only.
class PlayWindow final : public BaseWindow {
  public:
    explicit PlayWindow(engine::ui::Element* root);
    ~PlayWindow() override;

    engine::Event<> SettingsClicked;
    engine::Event<> LanguageButtonClicked;
    engine::Event<GameTypeFilter, bool /*multiplayer*/, bool /*friends*/> GameTypeSettingsClicked;

    /// The single-player big button of that game type.
    void PlaySingleplayer(GameType gameType);
    /// The multiplayer big button of that game type, on the road chosen.
    void PlayMultiplayer(GameType gameType);
    /// The friends road (true) or the public one.
    bool Friends() const { return _friends; }

  private:
    void ShowNotConnected();

    bool _friends = false;
    std::unique_ptr<MenuTierController> _singleplayerLevel;
    std::unique_ptr<MenuTierController> _multiplayerLevel;
    std::vector<engine::Connection> _roads;
};

}  // namespace vm
