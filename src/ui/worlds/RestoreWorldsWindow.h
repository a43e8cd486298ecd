#pragma once

#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"

#include <filesystem>
#include <string>

namespace engine {
class SettingsStore;
}

namespace vm {

class ILoadingScreen;

/// Offers, once, to move the worlds an older installation left in its legacy data folder into the
/// save root, with restore, later and never buttons. Show opens the window only when there is
/// something to move and the offer was neither taken nor declined for good. A restore copies each
/// world's files into a free folder of the save root and removes from the legacy folder only what it
/// copied. Main thread only; the whole restore runs within one call.
class RestoreWorldsWindow final : public BaseWindow {
  public:
    /// Where older installations kept their worlds, inside the game's data folder.
    static constexpr const char* kLegacyFolder = "files";
    /// The stored setting: 1 once the restore was done or declined for good.
    static constexpr const char* kRestoredKey = "Restored";

    /// `settings` and `loading` may be null (the flag is then only kept here; no progress is shown).
    /// An empty `legacyFolder` (no data folder) never offers anything.
    RestoreWorldsWindow(engine::ui::Element* root, engine::SettingsStore* settings, ILoadingScreen* loading,
                        std::filesystem::path legacyFolder);

    void Show() override;
    bool IsRestored() const;
    void SetRestored(bool value);

    /// Declines for good.
    void Never();
    void Restore();

    /// Raised with the outcome of a restore.
    engine::Event<bool> WorldsRestored;

  private:
    /// The name appended to a world whose name is taken in the save root; never empty.
    static std::string ClashSuffix();

    engine::ui::Element* _laterButton;
    engine::ui::Element* _restoreButton;
    engine::ui::Element* _neverButton;
    engine::SettingsStore* _settings;
    ILoadingScreen* _loading;
    std::filesystem::path _legacyFolder;
    bool _restroed = false;
};

}  // namespace vm
