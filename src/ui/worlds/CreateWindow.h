#pragma once

#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "ui/localization/UIElement.h"
#include "ui/windows/BaseWindow.h"
#include "ui/worlds/WorldEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class InputField;
class Slider;
class Text;
class Toggle;
}  // namespace engine::ui

namespace vm {

class JavaClient;
struct BaseData;

/// A new world: its name, game type and, behind the extra settings, world type, seed and (for a
/// multiplayer world) difficulty. An accepted name makes the world and hands it to the network
/// registry, which saves it and enters it. A world asked of a local-network host waits for its
/// answer behind the loading screen; a refusal, or the host going, brings the window back with the
/// reason under the name. Main thread only.
class CreateWindow final : public BaseWindow {
  public:
    explicit CreateWindow(engine::ui::Element* root, JavaClient* lan = nullptr);

    void Show(GameTypeFilter filter, bool isMultiplayer);
    /// Checks the name and, when it passes, makes the world; false with the reason shown otherwise.
    bool CreateWorld(const std::string& typedName);

    GameType GetGameType() const { return _gameType; }
    WorldType GetWorldType() const { return _worldType; }
    /// The seed typed, or one drawn once for this window.
    std::int32_t RandomSeed();

    /// The seed field's rule: the first 10 digits, not counting a sign, as a decimal int; anything
    /// else (out of range, not a number) keeps the seed and logs "Wrong seed".
    void OnSeedEdited(const std::string& text);

    engine::Event<const std::string&> OnWorldCreate;

    /// Whether a multiplayer world was asked for by the road's toggle; only recorded.
    bool IsMultiplayerEnabled() const { return _isMultiplayerEnabled; }
    void OnMultiplayerSelected(bool on) { _isMultiplayerEnabled = on; }

  private:
    void OnSurvivalChosen(bool on);
    void OnCreativeChosen(bool on);
    void OnAdditionalSettings(bool on);
    void OnEndless(bool on);
    void OnFlat(bool on);
    void SetRandomName();
    void ShowDifficulty(float value);
    void SetDescription(GameType type);
    /// The reason a name is refused, under the name; None clears it.
    void SetError(UIElement reason);
    void OnHostRefused(const BaseData& answer);
    /// The host's answer will not come: the loading screen goes and the reason shows.
    void StopWaiting(UIElement reason);

    engine::ui::Element* _createButton = nullptr;
    engine::ui::InputField* _inputField = nullptr;
    engine::ui::Text* _gameTypeDescription = nullptr;
    engine::ui::Text* _wrongWorldName = nullptr;
    engine::ui::Toggle* _additionalSettings = nullptr;
    engine::ui::Toggle* _surviveType = nullptr;
    engine::ui::Toggle* _creativeType = nullptr;
    engine::ui::Element* _randomWorldName = nullptr;
    engine::ui::Element* _additionalSettingsWindow = nullptr;
    engine::ui::Toggle* _endlessType = nullptr;
    engine::ui::Toggle* _flatType = nullptr;
    engine::ui::InputField* _seedField = nullptr;
    engine::ui::Element* _difficultyContainer = nullptr;
    engine::ui::Text* _difficultyText = nullptr;
    engine::ui::Slider* _difficulty = nullptr;

    GameType _gameType = GameType::Survival;
    WorldType _worldType = WorldType::Endless;
    bool _isMultiplayer = false;
    bool _isMultiplayerEnabled = false;
    bool _waitingForHost = false;
    bool _creativeWarningShowed = false;
    bool _seedGenerated = false;
    std::int32_t _seed = 0;
    std::vector<engine::Connection> _hooks;
};

}  // namespace vm
