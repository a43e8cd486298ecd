#pragma once

#include "core/records/ServiceRecords.h"
#include "online/ServiceMessages.h"
#include "ui/worlds/WorldWindow.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace engine::ui {
class ScrollRect;
class Toggle;
}  // namespace engine::ui

namespace vm {

class JavaClient;

/// The multiplayer half of the world window: the worlds of the local-network host, or the worlds the
/// online service lets the player see (in friends mode, those in which friends play), asked for each
/// time the list opens. The player's own worlds come first, then by whether their server runs, then
/// by id. A tap joins the world. The first online list also turns the requests waiting on the
/// player's own worlds into notifications. Says so when the host or the service cannot be reached.
/// Main thread only.
class MultiplayerWorldWindow final : public WorldWindowBase {
  public:
    MultiplayerWorldWindow(engine::ui::Element* root, JavaClient* lan,
                           EditWorldBaseWindow* editWindow = nullptr);
    ~MultiplayerWorldWindow() override;

    void Show(GameTypeFilter filter, bool friends = false);
    using WorldWindowBase::Show;
    void Hide() override;

    /// The tabs: the service's (or the host's) worlds, and the worlds nearby devices advertise.
    void OnAllWorldBookmarkChanged(bool on);
    void OnBroadcastWorldBookmarkChanged(bool on);
    /// The worlds nearby devices advertise now: rows while the nearby tab is on.
    void OnBroadcastWorldFound(const std::vector<InitWorldData>& worlds);

    /// Asks the current source for a fresh list. Without a connection to a local-network host, tries
    /// that host again: the list follows once it answers.
    static void FindWorlds();

    /// A list of worlds: rows for those of the chosen game type.
    void OnWorldsFound(const std::vector<InitWorldData>& worlds);
    void OnWorldsWithFriendFound(const std::vector<InitWorldData>& worlds);

    /// The order the online rows are shown in, own worlds first; a filtered copy.
    static std::vector<InitWorldData> SortWorlds(std::vector<InitWorldData> worlds, GameTypeFilter filter,
                                                 const std::string& ownKey);

    /// The edit window is wanted for a listed world (true: the online one).
    engine::Event<bool> EditWindowOpened;

  protected:
    WorldBanerView* InitBanner(const GameData& data) override;
    void OnWorldClicked(const GameData& data) override;
    void OnWorldEditRequested(const GameData& data, const WorldAccessList& accesses) override;
    /// The player confirmed deleting a listed world: the owner deletes it at the service, anyone
    /// else leaves its access list; then the list is asked for again.
    void WorldDeleted(const GameData& data, const WorldAccessList& accesses) override;

  private:
    void ShowState();
    bool OnlineTabOn() const;
    bool NearbyTabOn() const;
    void ShowTabs(bool shown);
    /// The host turned down the world tapped: the list comes back, fresh, with the reason.
    void OnHostRefused(const BaseData& answer);
    void ShowRows(const std::vector<InitWorldData>& worlds);
    /// Takes the lists of the source the game plays through while the window shows.
    void Subscribe();
    void Unsubscribe();
    WorldBanerView* InitOnlineBanner(const GameData& data, WorldAccessList accesses);

    static bool _friends;
    JavaClient* _lan;
    engine::ui::Toggle* _allWorldsToggle = nullptr;        // the service's (or the host's) worlds
    engine::ui::Toggle* _broadcastWorldsToggle = nullptr;  // the worlds nearby devices advertise
    engine::ui::ScrollRect* _scrollBar = nullptr;
    /// The access list of each row of Worlds, in the same order; null where the record had none.
    std::vector<WorldAccessList> _accessList;
    bool _subscribed = false;
    GameTypeFilter _filter = GameTypeFilter::Both;
    bool _fillNotificationOff = false;
    std::map<std::string, WorldBanerView*> _worldBanerViews;
    engine::Connection _found;
    std::vector<engine::Connection> _lanHooks;
    engine::Connection _onlineFound;
    engine::Connection _friendsFound;
    engine::Connection _nearbyFound;
    std::vector<engine::Connection> _tabs;
    bool _lock = false;  // rows are being rebuilt
};

}  // namespace vm
