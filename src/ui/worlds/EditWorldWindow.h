#pragma once

#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "persistence/world/GameData.h"
#include "ui/windows/BaseWindow.h"

#include <string>
#include <vector>

namespace vm {

class DeleteWorldWindow;

/// What the edit windows share: the name field and its rules, the shown seed, the game-type toggles,
/// the random name and the way to delete. Main thread only.
class EditWorldBaseWindow : public BaseWindow {
  public:
    EditWorldBaseWindow(engine::ui::Element* root, DeleteWorldWindow* deleteWindow);

    /// The world to edit when the window next opens.
    void Init(const GameData& data) { _gameData = data; }
    void Show() override;
    /// Applies the pending name and game type of a local world, then closes.
    void Hide() override;
    const GameData& Data() const { return _gameData; }

    /// Trims and cuts `name` in place; false, with the reason under the field, when it may not be used.
    bool CheckName(std::string& name);

    engine::Event<const GameData&> WorldDeleted;
    engine::Event<> DeleteButtonClicked;

  protected:
    virtual void OnWorldNameEdited(const std::string& text);
    virtual void OnWorldDeleteRequested();
    void OnSurviveTypeSelected(bool on);
    void OnCreativeTypeSelected(bool on);
    void SetRandomName();
    void SetError(const std::string& key);
    void TrySaveWorld();
    void RenameWorld();

    GameData _gameData;
    DeleteWorldWindow* _deleteWindow;
    std::string _previousWorldName;  // lower case, as the window opened
    std::string _newWorldName;
    GameType _newGameType = GameType::Survival;
    bool _askedDelete = false;  // this window filled the delete window
    std::vector<engine::Connection> _hooks;
};

/// Edits a saved local world: a new name renames its folder and a new game type is written into its
/// header, both as the window closes.
class EditSingleplayerWorldWindow final : public EditWorldBaseWindow {
  public:
    using EditWorldBaseWindow::EditWorldBaseWindow;
};

}  // namespace vm
