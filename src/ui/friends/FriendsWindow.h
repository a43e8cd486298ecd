#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "persistence/world/GameData.h"
#include "ui/windows/BaseWindow.h"
#include "ui/worlds/ManageAccessWindow.h"
#include "ui/worlds/WorldBanerView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Element;
class Image;
class Text;
class Toggle;
}  // namespace engine::ui

namespace vm {

class JavaAdapterClient;

/// One tab of the friends window: the friends of one relation and how many there are. The tab's
/// relation is the name of its element ("Accepted", "Request", "Pending", "Rejected", "Banned").
/// Main thread only.
class FriendToggle {
  public:
    FriendToggle(engine::ui::Element& root, FriendStatus status);
    FriendToggle(const FriendToggle&) = delete;
    FriendToggle& operator=(const FriendToggle&) = delete;

    /// Keeps the list and shows its size.
    void Init(std::vector<FriendData> friends);
    /// Turns the tab on; a tab already on tells its list again.
    void Select();

    FriendStatus Status() const { return _friendStatus; }
    const std::vector<FriendData>& FriendsDatas() const { return _friendsDatas; }
    engine::ui::Element& Element() const { return _root; }

    engine::Event<FriendStatus, const std::vector<FriendData>&> FriendToggleSelected;

  private:
    engine::ui::Element& _root;
    engine::ui::Toggle* _toggle = nullptr;
    engine::ui::Text* _countText = nullptr;
    FriendStatus _friendStatus;
    std::vector<FriendData> _friendsDatas;
    engine::Connection _changed;
};

/// One friend's row: "name (key)", an online mark, when the friend was last online, and the buttons
/// that fit the relation: remove for a friend, accept and reject for a request to this player. The
/// row answers requests itself, so they work wherever it stands. Main thread only.
class FriendBannerView {
  public:
    FriendBannerView(engine::ui::Element& row, JavaAdapterClient& client);
    FriendBannerView(const FriendBannerView&) = delete;
    FriendBannerView& operator=(const FriendBannerView&) = delete;

    void Init(const std::string& playerName, const std::string& playerKey, bool online,
              std::int64_t lastOnline, std::optional<FriendStatus> status);
    const std::string& Key() const { return _key; }
    engine::ui::Element& Element() const { return _row; }

    engine::Event<const std::string&, const std::string&> PlayerRemoved;  // key, name
    engine::Event<const std::string&> PlayerClicked;
    engine::Event<NotificationAction, std::int32_t, const std::string&> FriendButtonClicked;

  private:
    void Answer(FriendStatus answer);

    engine::ui::Element& _row;
    JavaAdapterClient& _client;
    engine::ui::Text* _playerName = nullptr;
    engine::ui::Text* _lastOnline = nullptr;
    engine::ui::Element* _removeButton = nullptr;
    engine::ui::Element* _playerButton = nullptr;
    engine::ui::Image* _onlineImage = nullptr;
    std::string _onlineSprite = "friend_online";
    std::string _offlineSprite = "friend_offline";
    engine::ui::Element* _acceptButton = nullptr;
    engine::ui::Element* _rejectButton = nullptr;
    std::string _key;
    std::string _name;
    std::vector<engine::Connection> _buttons;
};

/// The player's friend relations as the service tells them, a tab per relation and a row per friend
/// of the chosen tab. Every opening asks the service again; every answer rebuilds the tabs and rows.
/// Main thread only.
class FriendsWindow final : public BaseWindow {
  public:
    FriendsWindow(engine::ui::Element* root, JavaAdapterClient& client);
    ~FriendsWindow() override;

    void Show() override;
    void OnFriendsListReceived(const FriendsData& data);

    const std::vector<std::unique_ptr<FriendToggle>>& Toggles() const { return _friendToggles; }
    const std::vector<std::unique_ptr<FriendBannerView>>& Rows() const { return _playerBanners; }
    FriendStatus SortOption() const { return _sortOption; }

    engine::Event<> AddFriendsClicked;
    engine::Event<const std::string&> FriendClicked;
    engine::Event<NotificationAction, std::int32_t, const std::string&> FriendButtonClicked;

  private:
    void Start();
    void ShowBanners(const std::vector<FriendData>& friends);
    void ClearBanners();
    void InitBanner(const FriendData& data);
    void OnFriendToggleSelected(FriendStatus status, const std::vector<FriendData>& friends);
    void OnPlayerRemoved(const std::string& playerId, const std::string& name);
    void OnPlayerClicked(const std::string& key);
    void OnFriendButtonClicked(NotificationAction action, std::int32_t worldId, const std::string& key);

    JavaAdapterClient& _client;
    engine::ui::Element* _addFriendButton = nullptr;
    engine::ui::Element* _grid = nullptr;
    engine::ui::Element* _friendBannerView = nullptr;  // the hidden row template
    std::vector<std::unique_ptr<FriendToggle>> _friendToggles;
    FriendStatus _sortOption = FriendStatus::Accepted;
    std::vector<std::unique_ptr<FriendBannerView>> _playerBanners;
    std::vector<engine::Connection> _rowHooks;
    bool _started = false;
    std::vector<engine::Connection> _hooks;
};

/// One friend again, with the world the friend plays in now and the friend's other worlds; a tap on
/// a world joins it. Main thread only.
class FriendInfoWindow final : public BaseWindow {
  public:
    FriendInfoWindow(engine::ui::Element* root, JavaAdapterClient& client);
    ~FriendInfoWindow() override;

    /// Opens the window for the friend with this key and asks the service about the friend.
    void Show(const std::string& publicKey);
    void OnFriendInfoReceived(const FriendData& data);

    std::size_t WorldRows() const { return _worldBanners.size(); }

  private:
    using BaseWindow::Show;
    void Clear();
    void InitBanner(const InitWorldData& world);
    void OnOnlineWorldClicked(const GameData& data);
    void OnOfflineWorldClicked(const GameData& data);
    static void OnWorldClicked(const GameData& data);

    JavaAdapterClient& _client;
    std::unique_ptr<FriendBannerView> _friendBanner;
    std::unique_ptr<WorldBanerView> _onlineWorldBanner;
    engine::ui::Element* _worldsGrid = nullptr;
    engine::ui::Element* _container = nullptr;
    std::shared_ptr<WorldBannerPool> _pool;
    std::vector<WorldBanerView*> _worldBanners;
    engine::Connection _info;
    engine::Connection _onlineClick;
};

/// The player search of the add-player window, whose rows send friend requests.
class AddFriendWindow final : public AddPlayerWindow {
  public:
    AddFriendWindow(engine::ui::Element* root, JavaAdapterClient& client);
    ~AddFriendWindow() override;

    void Show() override;

  protected:
    void OnPlayerAdded(const std::string& playerId) override;

  private:
    /// The service took the friend request.
    static void OnFriendAdded();

    engine::Connection _added;
};

}  // namespace vm
