#pragma once

#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::ui {
class InputField;
class Toggle;
}  // namespace engine::ui

namespace vm {

/// A panel of a new world's extra settings on its own: the world type (endless or flat) and a seed
/// taken from any typed text. It starts endless, with a seed drawn once; a typed seed is the sum of
/// the text's bytes. What it chose is its own: nothing else reads it. Main thread only.
class AdditionalSettingsWindow final : public BaseWindow {
  public:
    /// Binds the two world-type toggles and the seed field under `root`, draws a seed and turns
    /// the endless toggle on, which tells OnWorldTypeChange.
    explicit AdditionalSettingsWindow(engine::ui::Element* root);

    WorldType GetWorldType() const { return _worldType; }
    /// The seed typed, or one drawn once for this panel.
    std::int32_t RandomSeed();
    void SetRandomSeed(std::int32_t seed);
    /// The sum of the text's UTF-8 bytes, each 0 to 255, wrapping as a 32-bit int; empty gives 0.
    void OnSeedEdited(const std::string& text);

    engine::Event<WorldType> OnWorldTypeChange;

  private:
    void OnEndless(bool on);
    void OnFlat(bool on);
    void SetWorldType(WorldType type);

    engine::ui::Toggle* _endlessType = nullptr;
    engine::ui::Toggle* _flatType = nullptr;
    engine::ui::InputField* _seedField = nullptr;
    WorldType _worldType = WorldType::Endless;
    bool _seedGenerated = false;
    std::int32_t _seed = 0;
    std::vector<engine::Connection> _hooks;
};

}  // namespace vm
