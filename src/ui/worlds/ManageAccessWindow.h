#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "online/ServiceMessages.h"
#include "persistence/world/GameData.h"
#include "ui/windows/BaseWindow.h"
#include "ui/worlds/WorldBanerView.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Dropdown;
class Element;
class InputField;
class Text;
}  // namespace engine::ui

namespace vm {

class JavaAdapterClient;

/// One player of an online world's access list: name and key, the player's mode in a dropdown that
/// a manager may change, a grant button for a waiting request and a delete button. The row's element
/// belongs to the canvas; the window that made it destroys it. Main thread only.
class PlayerAccessBannerView {
  public:
    explicit PlayerAccessBannerView(engine::ui::Element& row);
    PlayerAccessBannerView(const PlayerAccessBannerView&) = delete;
    PlayerAccessBannerView& operator=(const PlayerAccessBannerView&) = delete;

    /// Fills the row for `player` holding `access`, as a player holding `localAccessMode` sees it.
    void Init(const JavaPlayer& player, AccessMode access, AccessMode localAccessMode);
    void CloseDropDown();
    const std::string& Key() const { return _key; }
    engine::ui::Element& Element() const { return _row; }

    engine::Event<const std::string&> OnPlayerDelete;
    engine::Event<const std::string&, AccessMode> OnPlayerAccessChange;

  private:
    /// The dropdown's index as a mode: 0 Admin, 1 Write, 2 Read.
    void OnAccessChanged(int index);

    engine::ui::Element& _row;
    engine::ui::Text* _playerName = nullptr;
    engine::ui::Button* _deleteButton = nullptr;
    engine::ui::Element* _grantAccessButton = nullptr;
    engine::ui::Element* _accessPanel = nullptr;
    engine::ui::Dropdown* _dropdown = nullptr;
    engine::ui::Element* _arrow = nullptr;
    std::string _key;
    std::string _name;
    std::vector<engine::Connection> _controls;
};

class AddPlayerWindow;

/// The access list of an online world: a row per player in the order they first appeared. Managers
/// (the owner and admins) change modes, grant requests, remove players and add new ones through the
/// add-player window. Every change is a request; the list changes only when the service confirms it.
/// Main thread only.
class ManageAccessWindow final : public BaseWindow {
  public:
    ManageAccessWindow(engine::ui::Element* root, JavaAdapterClient& client,
                       AddPlayerWindow* addPlayerWindow);
    ~ManageAccessWindow() override;

    void Init(const GameData& gameData, WorldAccessList worldDataAccesses);
    void Show() override;
    void Hide() override;

    const std::vector<std::unique_ptr<PlayerAccessBannerView>>& Rows() const { return _playerBanners; }

    /// The add button was pressed and the add-player window is ready.
    engine::Event<> SearchPlayersClicked;

    /// A confirmed change of the list from the service.
    void OnPermissionsChanged(Actions action, std::int32_t worldId, const JavaPlayer& player,
                              AccessMode mode);

  private:
    void UpdateRows();
    AccessMode LocalMode() const;
    void ShowAddButton();
    void OnPlayerAccessChanged(const std::string& key, AccessMode mode);
    void OnPlayerDeleted(const std::string& key);
    void CloseDropDowns();

    JavaAdapterClient& _client;
    engine::ui::Element* _addPlayerButton = nullptr;  // shown to a manager only
    engine::ui::InputField* _worldNameInputField = nullptr;
    AddPlayerWindow* _addPlayerWindow;
    engine::ui::Element* _grid = nullptr;
    engine::ui::Element* _playerAccessBannerView = nullptr;  // the hidden row template
    std::vector<std::unique_ptr<PlayerAccessBannerView>> _playerBanners;
    std::vector<std::vector<engine::Connection>> _rowHooks;  // parallel to the rows
    GameData _gameData;
    WorldAccessList _worldDataAccesses;
    engine::Connection _permissions;
};

/// One player found by a search, with a button that adds the player.
class PlayerBannerView {
  public:
    explicit PlayerBannerView(engine::ui::Element& row);
    PlayerBannerView(const PlayerBannerView&) = delete;
    PlayerBannerView& operator=(const PlayerBannerView&) = delete;

    void Init(const std::string& playerName, const std::string& playerKey);
    const std::string& Key() const { return _key; }
    engine::ui::Element& Element() const { return _row; }

    engine::Event<const std::string&> OnPlayerAdd;

  private:
    engine::ui::Element& _row;
    engine::ui::Text* _playerName = nullptr;
    engine::ui::Button* _addButton = nullptr;
    std::string _key;
    std::string _name;
    engine::Connection _add;
};

/// Searches the service's players by text and lists the hits; adding one gives the player read
/// access to the world. Every search result refills the rows, whichever window asked.
/// Main thread only.
class AddPlayerWindow : public BaseWindow {
  public:
    AddPlayerWindow(engine::ui::Element* root, JavaAdapterClient& client);
    ~AddPlayerWindow() override;

    /// Empties the results and keeps the world players are added to.
    void Init(const GameData& gameData);
    void OnSearchResults(const std::vector<JavaPlayer>& players);
    const std::vector<std::unique_ptr<PlayerBannerView>>& Rows() const { return _playerBanners; }

  protected:
    virtual void OnPlayerAdded(const std::string& playerId);
    void Search();
    void ClearBanners();

    JavaAdapterClient& _client;
    GameData _gameData;
    engine::ui::InputField* _worldNameInputField = nullptr;  // the search text

  private:
    engine::ui::Element* _searchButton = nullptr;
    engine::ui::Element* _grid = nullptr;
    engine::ui::Element* _playerBannerView = nullptr;  // the hidden row template
    std::vector<std::unique_ptr<PlayerBannerView>> _playerBanners;
    std::vector<engine::Connection> _rowHooks;
    engine::Connection _results;
};

}  // namespace vm
