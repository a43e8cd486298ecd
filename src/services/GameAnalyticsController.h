#pragma once

#include "core/Enum.h"
#include "core/ItemId.h"
#include "core/types/DimensionType.h"
#include "core/types/GameEnums.h"
#include "engine/base/Event.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

struct WorldData;
struct PurchaseData;
struct DailyRewardData;
enum class AccessMode : std::int32_t;
class AnalyticsEventLog;
class GATimeManager;

/// The credentials the analytics service is set up with. They are build configuration: a build that
/// reports to a service is given them; this one is given none.
struct GAkeys {
    std::string GameKey;
    std::string SecretKey;
};

/// The analytics service: each report operation sends fixed event texts naming what the player did,
/// filled with its values, as design events (a name, optionally with a number); a store purchase also
/// sends a business event. The events are written to the event log in the data folder, one a line,
/// and raised on DesignEventSent; nothing leaves the machine. The controller also owns the run's
/// play-time tracker and sends the end-of-run summary and the rolling-retention days.
/// One per process, made on first use, never replaced. Main thread.
class GameAnalyticsController {
  public:
    /// The big buttons of the menu, as analytics names them.
#define VM_BIG_BUTTON_TYPES(X)       \
    X(Singleplayer, 0)               \
    X(Multiplayer, 1)                \
    X(SingleplayerCreative, 2)       \
    X(SingleplayerSurvival, 3)       \
    X(MultiplayerPublicWorlds, 4)    \
    X(MultiplayerFriendsWorld, 5)    \
    X(MultiplayerPublicCreative, 6)  \
    X(MultiplayerPublicSurvival, 7)  \
    X(MultiplayerFriendsCreative, 8) \
    X(MultiplayerFriendsSurvival, 9)
    VM_ENUM(BigButtonType, std::int32_t, VM_BIG_BUTTON_TYPES)

    /// Where in the blueprints a report happened, what happened, and how it ended.
#define VM_BP_CATEGORIES(X) \
    X(Open, 0)              \
    X(Shop, 1)              \
    X(Library, 2)           \
    X(UserLibrary, 3)       \
    X(Place, 4)             \
    X(Create, 5)
    VM_ENUM(BpCategory, std::int32_t, VM_BP_CATEGORIES)
#define VM_BP_EVENTS(X)      \
    X(Enter, 0)              \
    X(Exit, 1)               \
    X(Buy, 2)                \
    X(Delete, 3)             \
    X(BuildInstant, 4)       \
    X(BuildManual, 5)        \
    X(BuildManualDone, 6)    \
    X(BuildManualDestroy, 7) \
    X(Snapshot, 8)           \
    X(SetName, 9)            \
    X(Done, 10)
    VM_ENUM(BpEvent, std::int32_t, VM_BP_EVENTS)
#define VM_BP_SUB_EVENTS(X) \
    X(None, 0)              \
    X(Cancel, 1)            \
    X(InvalidName, 2)
    VM_ENUM(BpSubEvent, std::int32_t, VM_BP_SUB_EVENTS)

    static GameAnalyticsController& Instance();
    /// The build's credentials, read once.
    static const GAkeys& GameKeys();

    ~GameAnalyticsController();
    GameAnalyticsController(const GameAnalyticsController&) = delete;
    GameAnalyticsController& operator=(const GameAnalyticsController&) = delete;

    /// Where the events go from now on: the event log file in the data folder. Events reported
    /// while no file is set are kept (the first thousand) and written when one is.
    void SetEventFile(std::optional<std::filesystem::path> file);
    const std::optional<std::filesystem::path>& EventFile() const;

    // Raw senders.
    void SendEvent(const std::string& eventName);
    void SendEvent(const std::string& eventName, float val);
    void PrintGA(const std::string& /*text*/, float /*value*/) {}
    void PrintGA(const std::string& /*text*/) {}

    // World, death and play.
    void SendWorldCreated(const WorldData& worldData);
    /// A saved world opened or deleted from the world list, with its kinds and size.
    void SendWorldLoaded(const WorldData& worldData);
    void SendWorldDeleted(const WorldData& worldData);
    /// The player changed its render distance to `worldSize` columns a side.
    void SendWorldSize(int worldSize);
    void SendGameTypeCahnged(bool wasCreative, GameType currentType);
    /// The player died; `reason` names the kind of the last hit.
    void SendPlayerDead(const std::string& reason);
    /// The player suffocated inside a block, named by its item id.
    void SendPlayerDeadSuffocation(const std::string& reason, const std::string& headBlock);
    /// The player stepped into a portal to `dimension`, and arrived there.
    void SendPortalEntered(DimensionType dimension, GameType gameType);
    void SendSuccessfullyTeleported(DimensionType dimension, GameType gameType);
    /// "From menu", "From singleplayer" or "From multiplayer".
    void SendReloadWorld(const std::string& from);
    /// One item of a kind and variant crafted.
    void SendItemIsCrafted(ItemId itemId, std::int32_t decorId);
    /// An ore dug out.
    void SendOreIsMined(ItemId itemId);
    /// The periodic play-time report: `time` intervals played so far in a world of this game type.
    void SendTimeSpentByPlayerInGame(GameType gameType, int time);
    void SendChatUsed();

    // Menu buttons and front-end choices.
    void SendBigButtonCreateWorld(GameType currentType);
    void SendBigButtonLoadWorld(GameType currentType);
    void SendBigButtonLoadNearbyMultiplayerWorld();
    void SendBigButtonLoadPrivateMultiplayerWorld();
    void SendBigButtonLoadPublicMultiplayerWorld();
    void SendBigButtonLoadFriendMultiplayerWorld();
    void SendBigButtonLoadPrivateFriendMultiplayerWorld();
    void SengBigButtonClicked(BigButtonType type);
    /// `gameTypeFilter` is the name of the world list's filter (single player only).
    void SendGameModeSettingsClicked(std::string_view gameTypeFilter, bool isMultiplayer, bool friends);
    void SendWatchComics(bool automatic);
    void SendComicsWatched(bool full);
    void GenderChanged(bool isMale);
    void SendPromoIconClicked(const std::string& promoName);
    void SendPromoClicked(const std::string& promoName);
    void SendPromoClosed(const std::string& promoName);
    /// "Rate us clicked", "Later clicked" or "Never clicked".
    void SendRateUs(const std::string& result);

    // Online worlds, access rights and friends.
    void SendWorldCreated(GameType currentType);
    void SendWorldShared(GameType currentType);
    void SendWorldDeleted(GameType currentType);
    void SendFindWorldByName();
    void SendFindWorldById();
    void SendFindPlayer();
    void SendAddPlayer();
    void SendAccessRequestAfterFind();
    void SendAccessRequestNearby();
    void SendGrantAccessNotification(AccessMode access);
    void SendGrantAccessEditWindow(AccessMode access);
    void SendRejectAccessNotification();
    void SendGrantWriteAccessNotification(bool grant);
    void SendRemovePlayer();
    void SendRemoveYourself();
    void SendAuthorizationUpdateDownload();
    void SendAuthorizationUpdateUpload();
    void SendAuthorizationUpdateReject();
    void SendEnteredOpenWorld();
    void SendAddFriend();
    void SendRemoveFriend();
    void SendAcceptFriend(bool notification);
    void SendRejectFriend(bool notification);
    void SendClickFriend();
    void SendClickFriendWorld(bool online);

    // Blueprints. Each is sent twice: for all games, then for the kind of game being played
    // ("SP_Creative", "SP_Survival" or "MP_").
    void SendBlueprintOpenBlueprints();
    void SendBlueprintOpenShop();
    void SendBlueprintShopBuy();
    void SendBlueprintOpenLibrary();
    void SendBlueprintOpenUserLibrary();
    void SendBlueprintDeleteBlueprint();
    void SendBlueprintEnterPlaceMode();
    void SendBlueprintCancelPlaceMode();
    void SendBlueprintBuildManual(const std::string& id);
    void SendBlueprintBuildInstant(const std::string& id);
    void SendBlueprintBuildManualFinish(const std::string& id);
    void SendBlueprintBuildManualDestroy(const std::string& id);
    void SendBlueprintEnterCreateMode();
    void SendBlueprintCancelCreateMode();
    void SendBlueprintOpenSnapshot();
    void SendBlueprintCancelSnapshot();
    void SendBlueprintOpenSetName();
    void SendBlueprintCancelSetName();
    void SendBlueprintEnterIncorrectName();
    void SendBlueprintSaveCustom();

    // Coins, purchases and rewards.
    /// A coin purchase answered: the goods it named and whether it went through.
    void SendPurchase(const PurchaseData& purchaseData, bool successfull);
    /// A store purchase, succeeded or failed; the price in hundredths of the currency.
    void SendPurchase(const std::string& currency, int amount, const std::string& itemType,
                      const std::string& itemId, const std::string& cartType, const std::string& receipt,
                      bool success);
    void PurchasesDuringSession(const std::string& type, int cout);
    /// The balance moved by `diff`; nothing for 0.
    void SendCoinsCountIsChanged(int diff);
    void SendDailyReward(const DailyRewardData& dailyReward);
    void SkinSelected(const std::string& skinName, bool isMale);
    // Coins, purchases, rewards and advertising.
    void SendRewardedVideoWatchButtonClicked();
    void SendRewardedVideoBackButtonClicked();
    void SendRewardedVideoWatched();
    void SendRewardedVideoClosed();
    void SendRewardedVideoRewardCollected();

    // The run's play time, forwarded to its tracker.
    void SetStartTime();
    void SetEndTime();
    void SetStartGameTime();
    void SetEndGameTime();
    void SetPureStartGameTime();
    void SetPureEndGameTime();
    /// The world tick, once a tick: daylight is judged by it.
    void SetGameTick(std::int64_t tick);
    /// The last tick handed over.
    std::int64_t GameTick() const {
        return _gameTick;
    }
    void SetPlayerDeath(std::int64_t tick);
    void SetPlayAfterDeath();
    void SetDifficulty(LevelDifficulty difficulty);
    /// One advert (a banner or an interstitial) shown.
    void OnAdShowed();
    void SetFirstSession(bool first) {
        _isFirstSession = first;
    }
    /// Forgets the run so far, as a new process would start it: a fresh tracker on `clock`, no summary
    /// sent, not a first run. For tests, which share the one controller.
    void ResetRunForTesting(std::function<std::int64_t()> clock);
    bool IsFirstSession() const {
        return _isFirstSession;
    }
    const GATimeManager& TimeManager() const {
        return *_gaTimeManager;
    }
    GATimeManager& TimeManager() {
        return *_gaTimeManager;
    }

    // The end-of-run summary, each sent at most once a run, in this order; and the retention days.
    void SendAdInSessions();
    void SendTimeInMenu();
    void SendDayTimeInGame();
    void SendPlayAfterDeath();
    void SendSessionsDifficulty();
    void SendPureGameTime();
    void SendDeathTime();
    /// The run's end: its time is closed, then the whole summary is sent.
    void SendSummary();
    void SendRollingRetention(int day);

    /// Every design event, as its text.
    engine::Event<const std::string&> DesignEventSent;

  private:
    GameAnalyticsController();
    void Init();
    void Send(const std::string& text, std::optional<float> value = std::nullopt);
    /// A summary event, and its copy for a player's first run.
    void SendSummaryEvent(const std::string& text, std::optional<float> value = std::nullopt);
    /// False when the summary of this bit was sent already; marks it sent.
    bool TakeSendFlag(int bit);
    void SendBlueprintMetric(BpCategory category, BpEvent event);
    void SendBlueprintMetric(BpCategory category, BpEvent event, BpSubEvent subEvent);
    void SendBlueprintMetric(BpCategory category, BpEvent event, const std::string& id);
    void SendBlueprintTexts(const std::string& allText, const std::string& gameText);
    static std::string GameTypeStr();

    std::unique_ptr<GATimeManager> _gaTimeManager;
    std::unique_ptr<AnalyticsEventLog> _log;
    std::int64_t _gameTick = 0;
    std::int32_t _sendFlags = 0;
    bool _isFirstSession = false;
};

}  // namespace vm
