/*
 * Moves world folders found in a legacy folder into the save root and remembers in a stored flag
 * whether the offer is settled. Show decides whether the window opens, from the two paths, the
 * number of legacy subfolders and that flag. The later button just hides the window, never sets
 * the flag, and restore does the copying and then sets it. A failed restore clears the flag, so
 * the offer can come back. Both outcomes of a restore raise WorldsRestored and hide the window.
 */
#include "ui/worlds/RestoreWorldsWindow.h"

#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Element.h"
#include "persistence/PathHelper.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/LoadingScreen.h"

#include <exception>
#include <system_error>
#include <vector>

namespace vm {

namespace fs = std::filesystem;

namespace {
// Looks one level deep, each direct subfolder counting as one world; loose files are passed over.
// Throws when the folder cannot be read, so both callers run it inside a try.
std::vector<fs::path> Subfolders(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_directory()) found.push_back(entry.path());
    return found;
}
}  // namespace

RestoreWorldsWindow::RestoreWorldsWindow(engine::ui::Element* root, engine::SettingsStore* settings,
                                         ILoadingScreen* loading, fs::path legacyFolder)
    : BaseWindow(root),
      _laterButton(root ? root->Find("Frame/Buttons/LaterButton") : nullptr),
      _restoreButton(root ? root->Find("Frame/Buttons/RestoreButton") : nullptr),
      _neverButton(root ? root->Find("Frame/Buttons/NeverButton") : nullptr),
      _settings(settings),
      _loading(loading),
      _legacyFolder(std::move(legacyFolder)) {
    Wire(_laterButton, [this] { Hide(); });
    Wire(_restoreButton, [this] { Restore(); });
    Wire(_neverButton, [this] { Never(); });
}

bool RestoreWorldsWindow::IsRestored() const {
    // A stored value wins over the field: a stored 0 gives false whatever the field holds. The
    // field decides only without settings or before the key was first written.
    if (_settings && _settings->HasKey(kRestoredKey)) return _settings->GetInt(kRestoredKey) == 1;
    return _restroed;
}

void RestoreWorldsWindow::SetRestored(bool value) {
    _restroed = value;
    if (!_settings) return;
    _settings->SetInt(kRestoredKey, value ? 1 : 0);
    _settings->Flush();
}

void RestoreWorldsWindow::Show() {
    const std::string persistent = PathHelper::SavePath().string();
    const bool samePath = persistent == _legacyFolder.string();
    std::size_t count = 0;
    std::error_code ec;
    // The error code overload answers false for a path that cannot be examined instead of
    // throwing, as this check stands outside the try. If the listing itself fails, the count stays
    // 0 and the window does not open.
    if (!_legacyFolder.empty() && fs::is_directory(_legacyFolder, ec)) {
        try {
            count = Subfolders(_legacyFolder).size();
        } catch (const std::exception& e) {
            engine::LogWarning("The legacy worlds could not be listed: {}", e.what());
        }
    }
    engine::LogInfo("Persistant {}", persistent);
    engine::LogInfo("Path equals {}", samePath);
    engine::LogInfo("Directory lenght {}", count);
    if (samePath || count == 0 || IsRestored()) return;
    engine::LogInfo("SHOW RESTORE");
    BaseWindow::Show();
}

void RestoreWorldsWindow::Never() {
    SetRestored(true);
    Hide();
}

std::string RestoreWorldsWindow::ClashSuffix() {
    std::string suffix = LocalizationController::Instance().GetDescription("RestoredWorldName");
    // An empty suffix would never free a taken name.
    return suffix.empty() ? std::string("Restored") : suffix;
}

void RestoreWorldsWindow::Restore() {
    try {
        const std::vector<fs::path> worlds = Subfolders(_legacyFolder);
        // The total is the number of worlds, and each finished world reports 1, so three worlds
        // make three steps however many files they hold.
        if (_loading)
            _loading->Show(static_cast<int>(worlds.size()),
                           LocalizationController::Instance().GetDescription("RestoreWorldLoading"), false,
                           false);
        const std::string suffix = ClashSuffix();
        for (const fs::path& world : worlds) {
            engine::LogInfo(" {}", world.string());
            // The suffix is added until the name is free: with "Restored", a taken "5" becomes
            // "5Restored", then "5RestoredRestored". The target folder is therefore new, and
            // copy_file, which throws on an existing file, meets none from another world.
            std::string name = world.filename().string();
            while (fs::exists(PathHelper::SavePath() / name)) name += suffix;
            const fs::path target = PathHelper::SavePath() / name;
            fs::create_directories(target);
            // Only the world's own files are carried over; whatever else the folder holds stays
            // where it is, so nothing is removed that was not copied.
            std::vector<fs::path> copied;
            for (const fs::directory_entry& entry : fs::directory_iterator(world)) {
                if (!entry.is_regular_file()) continue;
                fs::copy_file(entry.path(), target / entry.path().filename());
                copied.push_back(entry.path());
            }
            // Removal waits until all files of this world are copied. A copy that throws leaves
            // the loop before this line, with the world's originals still in place.
            for (const fs::path& file : copied) fs::remove(file);
            // A folder that still holds something, such as a subfolder, stays; remove would throw
            // on it and turn the whole restore into a failure.
            if (fs::is_empty(world)) fs::remove(world);
            if (_loading) _loading->OnAmountChanged(1, {});
        }
        // The flag is stored before the event goes out, so a listener that asks IsRestored already
        // gets the new answer.
        SetRestored(true);
        WorldsRestored.Raise(true);
        Hide();
    } catch (const std::exception& e) {
        engine::LogError("The legacy worlds could not be restored: {}", e.what());
        if (_loading) _loading->Hide();
        // Worlds moved before the failure stay in the save root; the cleared flag lets a later
        // Show offer those still in the legacy folder.
        SetRestored(false);
        WorldsRestored.Raise(false);
        Hide();
    }
}

}  // namespace vm
