#pragma once

#include "persistence/SaveTrouble.h"

#include <cstdint>
#include <string>

namespace engine::ui {
class Element;
class Text;
}  // namespace engine::ui

namespace vm {

/// The line over the world that says, for as long as it holds, that the world is not being saved and
/// why. It follows the save manager's trouble, polled each frame. Owned by the HUD; main thread.
class SaveTroubleViewer {
  public:
    /// `banner` is the HUD's "SaveTrouble" panel with its "Text" label; none shows nothing.
    explicit SaveTroubleViewer(engine::ui::Element* banner);

    /// Shows or hides the line for the trouble now (none: no world is saved here). True on the frame
    /// the world is saved again after it was not.
    bool Update(const SaveTrouble* trouble);
    bool IsShown() const { return _shown; }

    /// Why the world is not saved, in the player's language ("the disk is full").
    static std::string CauseText(const SaveTrouble::State& state);
    /// The interface text `key` with its "{0}" filled by the cause of `state`.
    static std::string Text(std::string_view key, const SaveTrouble::State& state);

  private:
    engine::ui::Element* _banner = nullptr;
    engine::ui::Text* _text = nullptr;
    std::uint64_t _seen = 0;
    bool _shown = false;
};

}  // namespace vm
