#pragma once

#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Element;
class InputField;
class Slider;
class Text;
class Toggle;
}  // namespace engine::ui

namespace vm {

class AdvancedSlider;
class GameSettings;

/// The player's settings in four tabs (game, controls, graphics, online). Each control writes its
/// setting at once through GameSettings, which stores it and tells the game; there is no apply or
/// cancel. The render distance is applied when the finger lifts. The same window serves the menu and
/// the game; the settings must outlive it. Main thread only.
class GameSettingsWindow final : public BaseWindow {
  public:
    /// The highest render distance while the world is a multiplayer one.
    static constexpr int MAX_MULTIPLAYER_RENDER_VALUE = 9;

    GameSettingsWindow(engine::ui::Element* root, GameSettings& settings);
    ~GameSettingsWindow() override;

    /// Opens on the game tab, with the gender read afresh.
    void Show() override;

    /// Sets a slider's range and whether it snaps to whole numbers.
    static void InitializeSlider(engine::ui::Slider& slider, float min, float max, bool wholeNumbers);

    /// The intro comics were asked for; the menu plays them.
    engine::Event<> WatchComicsClick;

  private:
    void SetUpControls();
    static void OnTab(engine::ui::Element* panel, bool on);
    void OnGameTab(bool on);
    void OnNetworkTab(bool on);
    void OnNickNameEdited(const std::string& text);
    void ShowDifficultyName(float value);
    void ShowPerformanceName(float value);
    void ShowCamTypeName(float value);
    void ShowValue(const char* label, int value);

    GameSettings& _settings;
    engine::ui::Toggle* _gameSettings = nullptr;
    engine::ui::Element* _gameSettingsPanel = nullptr;
    engine::ui::Toggle* _controlSettings = nullptr;
    engine::ui::Element* _controlSettingsPanel = nullptr;
    engine::ui::Toggle* _graphicSettings = nullptr;
    engine::ui::Element* _graphicSettingsPanel = nullptr;
    engine::ui::Toggle* _networkSettings = nullptr;
    engine::ui::Element* _networkSettingsPanel = nullptr;
    engine::ui::Slider* _camType = nullptr;
    engine::ui::Toggle* _gender = nullptr;
    std::unique_ptr<AdvancedSlider> _renderDistance;
    /// The scales under the render distance for a maximum of 7, of 9 and of any other value.
    engine::ui::Element* _renderDistanceMarks[3] = {};
    engine::ui::Slider* _performance = nullptr;
    engine::ui::Slider* _levelsDifficulty = nullptr;
    engine::ui::InputField* _nickName = nullptr;
    engine::ui::Text* _publicKey = nullptr;
    engine::ui::Element* _comicsButton = nullptr;
    std::string _oldName;
    std::vector<engine::Connection> _hooks;
};

}  // namespace vm
