#pragma once

#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"
#include "ui/worlds/WorldEntry.h"

#include <memory>
#include <vector>

namespace engine::ui {
class Toggle;
}

namespace vm {

class GameSettings;
class SkinModelSelector;

/// Between the play window and the worlds of one game type: the character's gender with a preview of
/// the avatar, my worlds, a new world and the looks. Main thread only.
class WorldOptionsWindow final : public BaseWindow {
  public:
    /// `settings` may be null (no stored settings); it must outlive the window.
    WorldOptionsWindow(engine::ui::Element* root, GameSettings* settings);

    /// The avatar preview, shared with the skins window; may be null (no preview). It must outlive
    /// the window.
    void SetSkinModelSelector(SkinModelSelector* selector) { _skinModelSelector = selector; }

    void Show(GameTypeFilter filter, bool isMultiplayer, bool friends);
    void Show() override;

    engine::Event<GameTypeFilter, bool, bool> MyWorldsClicked;
    engine::Event<GameTypeFilter, bool> CreateWorldClicked;
    engine::Event<> SkinsClicked;

  private:
    void OnMaleChanged(bool on);
    void OnFemaleChanged(bool on);

    GameSettings* _settings;
    engine::ui::Element* _myWorldsButton = nullptr;
    engine::ui::Element* _createWorldButton = nullptr;
    engine::ui::Element* _skinsButton = nullptr;
    engine::ui::Toggle* _maleToggle = nullptr;
    engine::ui::Toggle* _femaleToggle = nullptr;
    SkinModelSelector* _skinModelSelector = nullptr;
    /// Where the preview shows.
    engine::ui::Element* _modelContainer = nullptr;
    /// The preview camera's orthographic size here.
    float _camSize = 0.32f;
    GameTypeFilter _gameTypeFilter = GameTypeFilter::Survival;
    bool _isMultiplayer = false;
    bool _friends = false;
    std::vector<engine::Connection> _hooks;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace vm
