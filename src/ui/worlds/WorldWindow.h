#pragma once

#include "engine/base/Event.h"
#include "persistence/world/GameData.h"
#include "ui/windows/BaseWindow.h"
#include "ui/worlds/WorldBanerView.h"
#include "ui/worlds/WorldEntry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Toggle;
}

namespace vm {

class EditWorldBaseWindow;
class MultiplayerWorldWindow;

/// What both world lists share: their rows in a vertical list, their edit window and the last
/// listing. Main thread only.
class WorldWindowBase : public BaseWindow {
  public:
    WorldWindowBase(engine::ui::Element* root, EditWorldBaseWindow* editWindow);
    ~WorldWindowBase() override;

    /// Opens, and listens to the edit window until the world window's back (at most once).
    void Show() override;
    void OnBackClicked();
    bool IsEditWindowOpened() const;
    /// The edit window closed; the list has nothing to redo then.
    void OnEditWindowClosed() {}

    std::vector<GameData> Worlds;

  protected:
    /// A row for the world at the end of the list, wired to this list; null without a row.
    virtual WorldBanerView* InitBanner(const GameData& data);
    void ShowWorlds(const std::vector<GameData>& worlds);
    /// Returns every row of `rows` to the pool and empties it.
    void Clear(std::map<std::string, WorldBanerView*>& rows);

    virtual void OnWorldClicked(const GameData&) {}
    /// Hands the world, and the access list of an online one, to the edit window.
    virtual void OnWorldEditRequested(const GameData& data, const WorldAccessList& accesses = {});
    virtual void WorldDeleted(const GameData&, const WorldAccessList&) {}

    EditWorldBaseWindow* _editWorldBaseWindow;
    std::shared_ptr<WorldBannerPool> _pool;

  private:
    engine::Connection _deletedConnection;
    engine::Connection _closedConnection;
};

/// The player's saved single-player worlds of one game type, newest first. A tap opens the world;
/// the end button edits it; a confirmed deletion removes its folder.
class SingleplayerWorldWindow final : public WorldWindowBase {
  public:
    SingleplayerWorldWindow(engine::ui::Element* root, EditWorldBaseWindow* editWindow);

    /// Lists the worlds of that game type afresh from the disk.
    void Show(GameTypeFilter filter);
    using WorldWindowBase::Show;

    engine::Event<const std::string&> OnSavedWorldClick;
    /// The edit window is wanted (false: the local one).
    engine::Event<bool> EditWindowOpened;

  protected:
    WorldBanerView* InitBanner(const GameData& data) override;
    void OnWorldClicked(const GameData& data) override;
    void OnWorldEditRequested(const GameData& data, const WorldAccessList& accesses = {}) override;
    void WorldDeleted(const GameData& data, const WorldAccessList& accesses) override;

  private:
    std::map<std::string, WorldBanerView*> _worldBanerViews;
};

/// The world window: the single-player list, the multiplayer list (a local-network host's worlds, or
/// word that the online service is out of reach) and the new-world button. It stays open while an edit
/// window of its lists is open.
class WorldWindow final : public BaseWindow {
  public:
    /// `editWindow` edits the saved worlds, `onlineEditWindow` shows the online ones.
    WorldWindow(engine::ui::Element* root, EditWorldBaseWindow* editWindow,
                EditWorldBaseWindow* onlineEditWindow = nullptr);
    ~WorldWindow() override;

    void Show(GameTypeFilter filter, bool isMultiplayer, bool friends);
    /// Again with the last filter, mode and friends flag.
    void Show() override;
    void Hide() override;

    vm::SingleplayerWorldWindow& SingleplayerWorldWindow() { return *_singleplayerWorldWindow; }
    vm::MultiplayerWorldWindow& MultiplayerWorldWindow() { return *_multiplayerWorldWindow; }

    engine::Event<GameTypeFilter, bool> OnNewWorldClick;
    /// The search for online worlds is wanted.
    engine::Event<> SearchWorldsClicked;
    engine::Event<> OnHidden;

  private:
    void OnSingleplayermodeSelected(bool on);
    void OnMultiplayermodeSelected(bool on);
    void ShowSearchButton(bool on);

    std::unique_ptr<vm::SingleplayerWorldWindow> _singleplayerWorldWindow;
    std::unique_ptr<vm::MultiplayerWorldWindow> _multiplayerWorldWindow;
    engine::ui::Element* _newWorldButton = nullptr;
    engine::ui::Element* _searchWorldButton = nullptr;
    engine::ui::Toggle* _singleplayerModeToggle = nullptr;
    engine::ui::Toggle* _multiplayerModeToggle = nullptr;
    GameTypeFilter _gameType = GameTypeFilter::Survival;
    bool _isMultiplayer = false;
    bool _friends = false;
    std::vector<engine::Connection> _toggles;
};

}  // namespace vm
