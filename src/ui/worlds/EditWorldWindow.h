#pragma once

#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "persistence/world/GameData.h"
#include "ui/localization/UIElement.h"
#include "ui/windows/BaseWindow.h"
#include "ui/worlds/WorldBanerView.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class InputField;
class Slider;
class Text;
class Toggle;
}  // namespace engine::ui

namespace vm {

class DeleteWorldWindow;
class ManageAccessWindow;

/// What the edit windows share: the name field and its rules, the shown seed, the game-type toggles,
/// the random name and the way to delete. Main thread only.
class EditWorldBaseWindow : public BaseWindow {
  public:
    /// The world to edit when the window next opens, with its access list when it is an online world.
    void Init(const GameData& data, WorldAccessList accesses = {}) {
        _gameData = data;
        _worldDataAccesses = std::move(accesses);
    }
    void Show() override;
    /// Applies the pending name and game type of a local world, then closes.
    void Hide() override;
    const GameData& Data() const { return _gameData; }
    const WorldAccessList& WorldDataAccesses() const { return _worldDataAccesses; }
    bool IsMultiplayerWindow() const { return _isMultiplayerWindow; }

    /// Hides the window, which applies what was changed.
    virtual void Close() { Hide(); }
    /// Trims and cuts `name` in place; false, with the reason under the field, when it may not be used.
    bool CheckName(std::string& name);
    /// A folder of that name, in any letter case, stands under the save root.
    static bool IsWorldExist(const std::string& name);

    engine::Event<const GameData&, const WorldAccessList&> WorldDeleted;
    engine::Event<> DeleteButtonClicked;

  protected:
    EditWorldBaseWindow(engine::ui::Element* root, DeleteWorldWindow* deleteWindow, bool multiplayer);

    virtual void OnWorldNameEdited(const std::string& text);
    virtual void OnWorldDeleteRequested();
    void OnSurviveTypeSelected(bool on);
    void OnCreativeTypeSelected(bool on);
    void SetRandomName();
    /// The game type of an online world is shown, not chosen: the other type's toggle goes dead.
    void DisableGameTypeToggles();
    /// The delete window confirmed the deletion this window asked for.
    void OnWorldDeleted();
    /// The reason a name is refused, under the name; None clears it.
    void SetError(UIElement reason);
    void TrySaveWorld();
    void RenameWorld();

    engine::ui::InputField* WorldNameField = nullptr;
    engine::ui::InputField* _seedField = nullptr;
    engine::ui::Element* _randomWorldName = nullptr;
    engine::ui::Element* _deleteWorldButton = nullptr;
    engine::ui::Toggle* _surviveType = nullptr;
    engine::ui::Toggle* _creativeType = nullptr;
    engine::ui::Text* _gameTypeDescription = nullptr;
    engine::ui::Text* _wrongWorldName = nullptr;
    GameData _gameData;
    WorldAccessList _worldDataAccesses;
    DeleteWorldWindow* _deleteWorldWindow;
    bool _isMultiplayerWindow = false;
    std::string _previousWorldName;  // lower case, as the window opened
    std::string _newWorldName;
    GameType _newGameType = GameType::Survival;
    bool _askedDelete = false;  // this window filled the delete window
    std::vector<engine::Connection> _hooks;
    std::vector<engine::Connection> _typeHooks;  // the two game-type toggles
};

/// Edits a saved local world: a new name renames its folder and a new game type is written into its
/// header, both as the window closes. It can also share the world: to the online service when the
/// game plays through it, else to the local-network host. The service (or host) is asked first; once it
/// agrees, the header is written with the player as the owner of its first player record, every file
/// directly in the world's folder goes up as one upload frame under the loading screen, and the
/// service is asked to verify the world, which it then lists as the player's online world. The share
/// button stays hidden: nothing in the menu offers sharing yet.
class EditSingleplayerWorldWindow final : public EditWorldBaseWindow {
  public:
    EditSingleplayerWorldWindow(engine::ui::Element* root, DeleteWorldWindow* deleteWindow);
    ~EditSingleplayerWorldWindow() override;

    /// Applies the pending changes, then asks the service (or the host) to take the world.
    void ShareWorld();
    /// An upload was started and its world not yet verified; later share answers start nothing.
    bool IsSharing() const { return _isSharing->load(); }

  private:
    struct Upload;
    /// The service or host agreed to take the world: the owner goes into its header, then the upload.
    void OnShareStarted();
    void OnShareVerified();
    /// On the "hi" worker: frames every file of the world's folder, in the order the folder lists
    /// them; each is handed to the client on the main thread, which also moves the loading screen on.
    static void OnStartWorldSharing(const std::shared_ptr<Upload>& upload);

    /// Shared with the upload's worker tasks, which may outlive the window.
    engine::ui::Element* _shareWorld = nullptr;
    std::shared_ptr<std::atomic<bool>> _isSharing = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    std::vector<engine::Connection> _shareHooks;
};

/// Shows an online world: its name and id stay as the service has them (the id can be copied), its
/// owner and admins set its difficulty, which goes to the service as the window closes, and its
/// delete button deletes the world for the owner and takes everyone else off its access list.
class EditMultiplayerWorldWindow final : public EditWorldBaseWindow {
  public:
    EditMultiplayerWorldWindow(engine::ui::Element* root, DeleteWorldWindow* deleteWindow,
                               ManageAccessWindow* manageAccessWindow = nullptr);

    void Show() override;
    void Hide() override;

    /// The difficulty caption for a slider value.
    void OnDifficultyChanged(float value);
    /// The world id onto the clipboard.
    void OnCopyClicked();

    /// The access window is ready with this world's list and wanted.
    engine::Event<> ManageAccessesOpened;

  protected:
    void OnWorldNameEdited(const std::string& text) override;
    void OnWorldDeleteRequested() override;

  private:
    /// The local player's entry in the access list; null without one.
    const WorldDataAccess* OwnAccess() const;
    void OnWorldIdeEdited();

    engine::ui::Element* _manageAccess = nullptr;
    ManageAccessWindow* _manageAccessWindow;
    engine::ui::InputField* _worldIdField = nullptr;
    engine::ui::Text* _difficultyText = nullptr;
    engine::ui::Slider* _difficultySlider = nullptr;
    engine::Connection _sliderHook;
};

}  // namespace vm
