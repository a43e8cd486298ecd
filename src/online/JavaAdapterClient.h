#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "online/JavaAdapter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm {

struct WorldData;
class JavaPlayerData;

/// The player's client of the online service: one per process, made and held by the network
/// registry, alive across scenes. Each request is one message; an answer is matched to its request
/// only by its action. A request checks the connection first and, when there is none, does what its
/// kind does then: shows "not connected" and stops, shows it and still hands the request to the send
/// (which drops it with a log line), or stops silently. Every answer is read on the main thread,
/// updates the identity and raises its event there. Main thread, but for Connect (the "lo" worker).
class JavaAdapterClient final : public JavaAdapter {
  public:
    static constexpr std::string_view kVersion = "2.3";

    /// The identity the sign-in requests carry and the answers fill; none until it is loaded.
    void SetIdentity(JavaPlayerData* identity) { _identity = identity; }
    JavaPlayerData* Identity() const { return _identity; }
    /// The ticket the service handed for the world it last said is served; empty before.
    const std::string& JoinTicket() const { return _joinTicket; }

    // Sign-in and the player's name.
    AuthData GetAuthData(Actions action) const;
    /// The device's sign-in provider: always Google.
    static Provider GetProvider() { return Provider::Google; }
    void SendRegistrationRequest();
    void SendAuthorizationRequest();
    void SendRenamePlayer(const std::string& name);
    void SendGetNickName();
    /// Links the stored identity to the player's game-services account `id`. Sent also when the link
    /// is down, after the not-connected dialog (and then dropped with a log line). The account is
    /// remembered for the answer that asks which side's progress to keep.
    void SendUpdateCredentials(const std::string& id, bool forced, vm::SyncAction syncAction);

    // Worlds.
    void SendWorldRequest();
    void SendCreateWorld(const WorldData& worldData);
    void SendLoadWorld(std::int32_t worldId, GameType gameType);
    void SendDeleteWorld(std::int32_t worldId);
    void SendShareWorld(const WorldData& worldData);
    void SendVerifySharedWorld(const WorldData& worldData);
    /// One upload frame of a shared world's file.
    void SendBinaryData(std::span<const std::uint8_t> data);
    void SendChangeWorldData(const WorldData& worldData);
    void SendFindWorldById(std::int32_t worldId);
    void SendFindWorldsByName(const std::string& worldName);
    void SendKillServer();
    void SendCheckMultiplayerVersion();

    // Access rights and players.
    /// Change, add or remove (which always sends the mode None) a player's access to a world.
    void SendPermissions(Actions action, std::int32_t worldId, const std::string& playerPublicKey,
                         AccessMode accessMode);
    /// Asks for access to a world: of its owner (`local` false) or of a local-network host.
    void SendRequestPermission(std::int32_t worldId, bool local, AccessMode accessMode);
    void SearchPlayers(const std::string& query);

    // Friends.
    void SendAddFriend(const std::string& playerId);
    void SendRemoveFriend(const std::string& playerId);
    void SendGetFriendInfo(const std::string& playerId);
    void SendAproveFriendRequest(const std::string& playerId, FriendStatus status);
    void SendGetFriends();
    void SendGetWorldsWithFriends();

    /// News newer than `key`, in the device's language.
    void SendGetNews(std::int64_t key);
    /// The name the service knows a language by ("English", "Russian", "ChineseSimplified") from its
    /// two-letter code; "Unknown" for a code it has no name for.
    static std::string_view LanguageName(std::string_view code);

    void RaiseNotificationReceived(const NotificationData& notification);

    // The reachability probe. Nothing in the game asks it. The address it fetches is configuration,
    // empty unless set, so no request is made until one is.
    std::string ReachabilityProbeAddress;
    /// Whether the probe address answers with a web page; logs the outcome.
    bool CheckInternetReachability() const;
    /// The first 80 characters of the body of a GET of `resource` within 500 ms, in an 80-character
    /// text whose unread places stay NUL; empty for a status outside 200-298 and for a failure, which
    /// is logged as "Failed ping".
    static std::string GetHtmlFromUri(const std::string& resource);
    /// A routine that waits 5 s, then connects.
    engine::Routine ReconnectAfterPause();

    // Coins and what they buy. The balance request does not look at the link: its callers do.
    void SendRequestForCoinsData();
    /// A purchase for coins; without a link "not connected" is shown and nothing is sent. True when sent.
    bool SendBuyItem(const PurchaseData& purchase);
    bool SendBuyBlueprint(const PurchaseBlueprintData& purchase);
    bool SendBuyBlueprintInstantBuild(const PurchaseBlueprintData& purchase);
    /// The daily reward's state, and its claim.
    void SendRequestDailyReward();
    /// The same request as SendRequestDailyReward.
    void SendTimeLeftToDailyRewardRequest();
    void SendClaimRewardRequest();
    /// The skins the player has bought.
    void SendBoughtSkinsRequest();
    /// The skins still for sale, and the item shop's stock, each with the version the caller holds.
    void SendGetAvailableSkinRequest(std::int32_t shopVersion);
    void SendGetAvailableItemsRequest(std::int32_t shopVersion);
    // Adverts and promotions.
    /// The advertising settings for this edition and the device's performance; only while connected.
    void SendGetAdvertisingProvider();
    /// Asks the service to credit a watched rewarded video. Does not look at the link: its caller does.
    void SendRequestCoinsForVideoAds();
    /// The promotions newer than `version`; only while connected.
    void SendGetPromo(std::int32_t version);

    /// The last create request, which the new world's id completes.
    const std::optional<InitWorldData>& SendedNewWorld() const { return _sendedNewWorld; }
    /// True when the last join was of a world the player had just asked to be let into: its refusal
    /// only repeats what the request's own answer told the player.
    bool JoinAwaitsAccess() const { return _joinAwaitsAccess; }

    // Answers, each raised on the main thread.
    engine::Event<const std::string&, const std::string&> OnPlayerRegister;
    engine::Event<const std::string&, const std::string&> OnPlayerAuthorization;
    engine::Event<const std::vector<InitWorldData>&> OnAllWorldsFind;
    engine::Event<const std::vector<InitWorldData>&> OnNameWorldsFind;
    engine::Event<const std::vector<InitWorldData>&> OnIdWorldsFind;
    engine::Event<const InitWorldData&> OnWorldCreated;
    engine::Event<std::int32_t, const WorldAddress&> OnServerConnected;
    engine::Event<> OnServerInitialize;
    engine::Event<> OnShareWorld;
    engine::Event<Actions, std::int32_t, const JavaPlayer&, AccessMode> OnPermissionsChanged;
    engine::Event<const std::vector<JavaPlayer>&> OnSearchPlayerResultReceived;
    engine::Event<const NotificationData&> OnNotificationReceive;
    /// A list that shows notifications (the menu's) opens or closes. While none is open, as while the
    /// player is in a world, each notification is also kept, the oldest dropped past a bound, for the
    /// list that opens next. Main thread.
    void SetNotificationListOpen(bool open) { _notificationLists += open ? 1 : -1; }
    std::vector<NotificationData> TakeKeptNotifications() { return std::exchange(_keptNotifications, {}); }
    static constexpr std::size_t kKeptNotifications = 64;
    engine::Event<const PurchaseData&> OnProductBought;
    engine::Event<const PurchaseBlueprintData&> OnBlueprintBought;
    engine::Event<const PurchaseBlueprintData&> OnBlueprintInstantBuildBought;
    engine::Event<const CoinsData&> OnCoinsAmountReceived;
    engine::Event<const DailyRewardData&> OnDailyRewardReceived;
    engine::Event<> OnDailyRewardClaimed;
    engine::Event<const AvailableProductData&> OnGetAvailableSkins;
    engine::Event<const AvailableProductData&> OnGetAvailableItems;
    engine::Event<const AdvertisingData&> OnGetAdvertisingData;
    /// The service credited a watched video; its answer carries nothing the game reads.
    engine::Event<const BaseData&> OnCoinsForVideoAds;
    engine::Event<const NewsData&> OnNewsReceive;
    engine::Event<bool> CheckMultiplayerVersionReceived;
    engine::Event<> ShareWorldVerified;
    engine::Event<const FriendsData&> FriendsListReceived;
    engine::Event<const std::vector<InitWorldData>&> WorldsWithFriendFound;
    engine::Event<const FriendData&> FriendInfoReceived;
    /// The promotions of an answer; none when it carried no list.
    engine::Event<const std::optional<std::vector<ClientPromoData>>&> PromoDataReceived;
    engine::Event<const NickNameData&> NickNameReceived;
    engine::Event<> FriendAdded;

  protected:
    void HandleAction(Actions action, const online_json::Json& message) override;

  private:
    /// The table of the service's answers that `HandleAction` reads.
    struct ActionRows;
    /// Raises the notification, and keeps it when no list is open to show it.
    void Notify(const NotificationData& notification);
    enum class Offline { Go, DialogGo, DialogStop, Stop };
    /// True when the request may be built and sent.
    bool Check(Offline kind) const;
    InitWorldData WorldRecord(Actions action, const WorldData& worldData) const;
    void StoreIdentity(const AuthData& auth);
    void OnGame(const ServerGameData& game);
    std::string _joinTicket;
    /// The service keeps other progress for the account: the player chooses to take it (download),
    /// to put this device's in its place (upload), or to leave both as they are.
    void AskHowToLink(const AuthData& answer);

    JavaPlayerData* _identity = nullptr;
    std::string _accountId;  // the game-services account of the last link request
    std::shared_ptr<int> _life = std::make_shared<int>(0);  // for the dialog's answers
    std::optional<InitWorldData> _sendedNewWorld;
    bool _isWorldCreated = false;
    std::optional<std::int32_t> _accessAskedFor;  // the world of the last access request sent
    bool _joinAwaitsAccess = false;
    int _notificationLists = 0;
    std::vector<NotificationData> _keptNotifications;
};

}  // namespace vm
