#pragma once

#include "core/records/ServiceRecords.h"
#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "persistence/world/GameData.h"
#include "ui/windows/BaseWindow.h"
#include "ui/worlds/WorldEntry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vm {

class MenuTierController;

/// The menu's root window: one tap on a big button puts the player into the most recently played
/// world of that game type, or a new one; beside them the per-mode world lists, the settings and
/// the language. The multiplayer button swaps the single-player level for the multiplayer one, with
/// the public and friends roads and its own big buttons and world lists. Those big buttons need the
/// online service: the window keeps one candidate world per road from the service's answers (the
/// world last played, the open world of each game type, the player's own world, the friends'
/// worlds) and hands the chosen one to the network registry; without the service they answer "not
/// connected". Its events are handled by the main menu, which moves to the next window. Main thread
/// only.
class PlayWindow final : public BaseWindow {
  public:
    explicit PlayWindow(engine::ui::Element* root);
    ~PlayWindow() override;

    engine::Event<> SettingsClicked;
    engine::Event<> LanguageButtonClicked;
    engine::Event<GameTypeFilter, bool /*multiplayer*/, bool /*friends*/> GameTypeSettingsClicked;
    /// A multiplayer road taken before the player chose a nickname: the action joins the world once one is.
    engine::Event<std::function<void()>> MultiplayerClicked;
    /// The rewarded-video button, tapped while the service is connected.
    engine::Event<> RewardedVideoButtonClicked;
    /// The daily reward's button beside the play window, tapped.
    engine::Event<> DailyRewardClicked;

    /// The online world whose server the player last reached; -1 for none. Kept in the stored settings.
    static std::int32_t LastPlayedId();
    static void SetLastPlayedId(std::int32_t worldId);
    /// The player has chosen a nickname.
    static bool NickNameEntered();

    /// Opens, and asks the service for the candidate worlds when signed in.
    void Show() override;

    /// The single-player big button of that game type.
    void PlaySingleplayer(GameType gameType);
    /// The multiplayer big button of that game type, on the road chosen.
    void PlayMultiplayer(GameType gameType);
    /// The friends road (true) or the public one.
    bool Friends() const { return _friends; }
    /// The multiplayer big buttons take the public road, or the friends road.
    void OnPublicMultiplayerClicked() { _friends = false; }
    void OnFriendMultiplayerClicked() { _friends = true; }

    /// The game-services buttons' group.
    engine::ui::Element* SocialButtonsContainer() const { return _socialButtonsContainer; }

    /// The service's list of the worlds the player may see.
    void OnWorldsFound(const std::vector<InitWorldData>& worlds);
    /// The worlds heard advertised on the local network lately.
    void OnNearbyWorldsFound(const std::vector<InitWorldData>& worlds);
    /// Worlds in which friends play; they add to those heard before.
    void OnWorldsWithFriendsFound(const std::vector<InitWorldData>& worlds);
    /// The list of every game type, after the service agrees that this version may play online.
    void OnPublicMultuplayerSettingsButtonClicked();

    const std::optional<GameData>& LastPlayedWorld() const { return _lastPlayedWorldData; }
    const std::optional<GameData>& PublicWorld(GameType gameType) const {
        return gameType == GameType::Creative ? _publicCreativeWorldData : _publicSurvivalWorldData;
    }
    const std::optional<GameData>& PrivateWorld() const { return _privateWorldData; }
    const std::optional<GameData>& NearbyWorld() const { return _nearbyWorldData; }
    const std::vector<GameData>& FriendsWorlds() const { return _friendsWorldData; }

  private:
    /// The sign-in button while signed out, the other three while signed in.
    void ShowGameServicesButtons(bool signedIn);
    void ShowNotConnected();
    void OnRewardedVideoButtonClicked();
    void FindWorlds();
    void ShowRoads();
    void PublicRoad(GameType gameType);
    void FriendsRoad(GameType gameType);
    /// Makes the world the current one and asks the network registry to join it.
    void Join(const GameData& world);

    engine::ui::Element* _settingsButton = nullptr;
    engine::ui::Element* _languageButton = nullptr;
    engine::ui::Element* _gpAchievementsButton = nullptr;
    engine::ui::Element* _gpLeaderbordButton = nullptr;
    engine::ui::Element* _gpConnectButton = nullptr;
    engine::ui::Element* _gpDisconnectButton = nullptr;
    engine::ui::Element* _creativeSingleplayerButton = nullptr;
    engine::ui::Element* _survivalSingleplayerButton = nullptr;
    engine::ui::Element* _creativeMultiplayerButton = nullptr;
    engine::ui::Element* _survivalMultiplayerButton = nullptr;
    engine::ui::Element* _publicMultiplayerButton = nullptr;
    engine::ui::Element* _friendMultiplayerButton = nullptr;
    engine::ui::Element* _publicMultiplayerSettingsButton = nullptr;
    engine::ui::Element* _friendMultiplayerSettingsButton = nullptr;
    engine::ui::Element* _creativeSingleplayerSettingsButton = nullptr;
    engine::ui::Element* _survivalSingleplayerSettingsButton = nullptr;
    engine::ui::Element* _creativeMultiplayerSettingsButton = nullptr;
    engine::ui::Element* _survivalMultiplayerSettingsButton = nullptr;
    engine::ui::Element* _singleplayerContainer = nullptr;
    engine::ui::Element* _multiplayerContainer = nullptr;
    engine::ui::Element* _socialButtonsContainer = nullptr;  // the game-services buttons
    engine::ui::Element* _rewardedVideoButton = nullptr;

    bool _friends = false;
    std::optional<GameData> _lastPlayedWorldData;
    std::optional<GameData> _publicCreativeWorldData;
    std::optional<GameData> _publicSurvivalWorldData;
    std::optional<GameData> _nearbyWorldData;
    std::vector<GameData> _friendsWorldData;
    std::optional<GameData> _privateWorldData;
    std::vector<engine::Connection> _answers;
    std::unique_ptr<MenuTierController> _singleplayerLevel;
    std::unique_ptr<MenuTierController> _multiplayerLevel;
    std::vector<engine::Connection> _roads;
};

}  // namespace vm
