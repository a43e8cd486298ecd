#pragma once

#include "core/Enum.h"
#include "core/ItemId.h"
#include "core/types/DimensionType.h"
#include "core/types/GameEnums.h"
#include "engine/base/Event.h"

#include <cstdint>
#include <string>

namespace vm {

struct WorldData;

/// The analytics service: each operation sends one design event, a text naming what the player did.
/// No analytics back end is part of this build: each event is logged and raised on DesignEventSent,
/// where a back end would take it. One per process, made on first use. Main thread.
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

    static GameAnalyticsController& Instance();

    void SengBigButtonClicked(BigButtonType type);
    /// The multiplayer big buttons' ways into a world.
    void SendBigButtonLoadNearbyMultiplayerWorld();
    void SendBigButtonLoadPrivateMultiplayerWorld();
    void SendBigButtonLoadPublicMultiplayerWorld();
    void SendBigButtonLoadFriendMultiplayerWorld();
    void SendBigButtonLoadPrivateFriendMultiplayerWorld();
    void SendAccessRequestAfterFind();
    void SendFindWorldById();
    void SendFindWorldByName();
    /// A saved world opened or deleted from the world list, with its kinds and size.
    void SendWorldLoaded(const WorldData& world);
    void SendWorldDeleted(const WorldData& world);
    void GenderChanged(bool isMale);
    /// One item of a kind and variant crafted.
    void SendItemIsCrafted(ItemId itemId, std::int32_t variant);
    /// The player chose a difficulty (0 peaceful to 3 hard).
    void SetDifficulty(int difficulty);
    /// The world tick, once a tick, for the play-time summary (daylight is judged by it). No play-time
    /// tracker is part of this build: the last tick is kept for it.
    void SetGameTick(std::int64_t tick) {
        _gameTick = tick;
    }
    std::int64_t GameTick() const {
        return _gameTick;
    }
    /// An ore dug out in a survival world.
    void SendOreIsMined(ItemId itemId);
    /// The player changed its render distance to `worldSize` columns a side.
    void SendWorldSize(int worldSize);
    /// The chat sent its first line.
    void SendChatUsed();
    /// The player died; `reason` names the kind of the last hit.
    void SendPlayerDead(const std::string& reason);
    /// The player suffocated inside a block, named by its item id.
    void SendPlayerDeadSuffocation(const std::string& reason, const std::string& headBlock);
    /// The player stepped into a portal to `dimension`, and arrived there.
    void SendPortalEntered(DimensionType dimension, GameType gameType);
    void SendSuccessfullyTeleported(DimensionType dimension, GameType gameType);
    /// The periodic play-time report: `time` intervals played so far in a world of this game type.
    void SendTimeSpentByPlayerInGame(GameType gameType, int time);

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

    /// Every design event, as its text.
    engine::Event<const std::string&> DesignEventSent;

  private:
    std::int64_t _gameTick = 0;
    void Send(const std::string& text);
    /// "Blueprints: <scope>: " followed by `what`, for all games and then for this one.
    void SendBlueprintMetric(const std::string& what);
    static std::string GameTypeStr();
};

}  // namespace vm
