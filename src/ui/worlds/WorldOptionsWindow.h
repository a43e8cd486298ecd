#pragma once

#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"
#include "ui/worlds/WorldEntry.h"

#include <vector>

namespace vm {

class GameSettings;

/// Between the play window and the worlds of one game type: the character's gender, my worlds, a
/// new world and the looks. Main thread only.
class WorldOptionsWindow final : public BaseWindow {
  public:
    /// `settings` may be null (no stored settings); it must outlive the window.
    WorldOptionsWindow(engine::ui::Element* root, GameSettings* settings);

    void Show(GameTypeFilter filter, bool isMultiplayer, bool friends);
    void Show() override;

    engine::Event<GameTypeFilter, bool, bool> MyWorldsClicked;
    engine::Event<GameTypeFilter, bool> CreateWorldClicked;
    engine::Event<> SkinsClicked;

  private:
    GameSettings* _settings;
    GameTypeFilter _gameTypeFilter = GameTypeFilter::Survival;
    bool _isMultiplayer = false;
    bool _friends = false;
    std::vector<engine::Connection> _hooks;
};

}  // namespace vm
