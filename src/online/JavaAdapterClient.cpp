#include "online/JavaAdapterClient.h"

#include "core/config/Constants.h"
#include "core/records/WorldData.h"
#include "core/services/ServiceLocator.h"
#include "core/services/Texts.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/platform/System.h"
#include "online/JavaPlayerData.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"

#include <utility>

namespace vm {
namespace {

using online_json::Json;

void ShowDialog(std::string_view element) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (auto* dialog = services ? services->DialogMessageHandler() : nullptr) dialog->ShowElement(element);
}

JavaPlayer PlayerWithKey(const std::string& publicKey) {
    JavaPlayer player;
    player.PublicKey = publicKey;
    return player;
}

std::vector<InitWorldData> WorldsOf(const FindWorldsData& found) {
    return found.WorldsData.value_or(std::vector<InitWorldData>{});
}

}  // namespace

bool JavaAdapterClient::Check(Offline kind) const {
    if (kind == Offline::Go || IsConnected()) return true;
    if (kind == Offline::Stop) return false;
    ShowDialog("NotConnectedMessage");
    return kind == Offline::DialogGo;
}

AuthData JavaAdapterClient::GetAuthData(Actions /*action*/) const {
    AuthData auth;
    if (_identity) {
        auth.PublicKey = _identity->PlayerPublicKey();
        auth.PrivateKey = _identity->PlayerPrivateKey();
        auth.Name = _identity->NickName();
    }
    auth.Version = std::string(kVersion);
    auth.GameType = CloneId::Vellmark;
    auth.Provider = GetProvider();
    return auth;
}

void JavaAdapterClient::SendRegistrationRequest() {
    SendMessage(Actions::Registration, GetAuthData(Actions::Registration));
}

void JavaAdapterClient::SendAuthorizationRequest() {
    SendMessage(Actions::Authorization, GetAuthData(Actions::Authorization));
}

void JavaAdapterClient::SendRenamePlayer(const std::string& name) {
    if (!Check(Offline::DialogStop)) return;
    AuthData auth;
    if (_identity) {
        auth.PublicKey = _identity->PlayerPublicKey();
        auth.PrivateKey = _identity->PlayerPrivateKey();
    }
    auth.Name = name;
    SendMessage(Actions::Rename, auth);
}

void JavaAdapterClient::SendGetNickName() {
    if (Check(Offline::Stop)) SendMessage(BaseData{Actions::GetNickName, {}, {}});
}

void JavaAdapterClient::SendUpdateCredentials(const std::string& id, bool forced, SyncAction syncAction) {
    Check(Offline::DialogGo);
    _accountId = id;
    AuthData auth = GetAuthData(Actions::AuthorizationUpdate);
    auth.PrivateKey = id;  // the account's id takes the place of the stored key in this request
    auth.Forced = forced;
    if (syncAction != SyncAction::Keep) auth.SyncAction = syncAction;
    SendMessage(Actions::AuthorizationUpdate, auth);
    if (syncAction == SyncAction::Upload) GameAnalyticsController::Instance().SendAuthorizationUpdateUpload();
    if (syncAction == SyncAction::Download)
        GameAnalyticsController::Instance().SendAuthorizationUpdateDownload();
}

void JavaAdapterClient::AskHowToLink(const AuthData& answer) {
    if (!answer.CloudData) {
        engine::LogWarning(
            "[JavaAdapterClient] - an account link answer without the account's progress is "
            "ignored");
        return;
    }
    IServiceLocator* services = ServiceLocator::Instance();
    DialogMessageHandler* dialog = services ? services->DialogMessageHandler() : nullptr;
    if (!dialog) return;
    const auto fill = [&](const char* key, const std::string& value) {
        std::string text = UiText(key);
        if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
        return text;
    };
    const CloudData& kept = *answer.CloudData;
    std::string message = UiText("AuthorizationUpdate") + "\n";
    message += fill("AuthorizationUpdateName", kept.Name) + "\n";
    message += fill("AuthorizationUpdateCoins", std::to_string(kept.Coins)) + "\n";
    message += (kept.WorldId ? fill("AuthorizationUpdateWorldId", std::to_string(*kept.WorldId))
                             : UiText("AuthorizationUpdateNoWorlds")) +
               "\n";
    message += UiText("AuthorizationUpdateAction") + "\n";
    // The account is the one this link was asked for, whatever a later request names.
    const auto choice = [this, account = _accountId, life = std::weak_ptr<int>(_life)](SyncAction keep) {
        return [this, account, life, keep] {
            if (!life.expired()) SendUpdateCredentials(account, true, keep);
        };
    };
    dialog->Show(message, UiText("Download"), choice(SyncAction::Download), UiText("Upload"),
                 choice(SyncAction::Upload), UiText("CancelButton"),
                 [] { GameAnalyticsController::Instance().SendAuthorizationUpdateReject(); });
}

void JavaAdapterClient::SendWorldRequest() {
    if (Check(Offline::DialogGo)) SendMessage(BaseData{Actions::FindAllWorlds, {}, {}});
}

InitWorldData JavaAdapterClient::WorldRecord(Actions action, const WorldData& worldData) const {
    InitWorldData record;
    record.WorldName = worldData.WorldName;
    record.DataVersion = worldData.DataVersion;
    record.BiomeMapVersion = worldData.BiomeMapVersion;
    record.GameType = worldData.GameType;
    record.WorldType = worldData.WorldType;
    record.LevelDifficulty = worldData.LevelDifficulty;
    record.Seed = worldData.RandomSeed;
    record.WorldAccessLevel = WorldAccessLevel::Private;
    if (action != Actions::ShareWorld) record.IsNew = true;
    return record;
}

void JavaAdapterClient::SendCreateWorld(const WorldData& worldData) {
    if (!Check(Offline::DialogStop)) return;
    InitWorldData record = WorldRecord(Actions::CreateNewWorld, worldData);
    JavaPlayer owner;
    if (_identity) {
        owner.PublicKey = _identity->PlayerPublicKey();
        owner.Name = _identity->NickName();
    }
    record.Owner = owner;
    _sendedNewWorld = record;
    SendMessage(Actions::CreateNewWorld, record);
    GameAnalyticsController::Instance().SendWorldCreated(worldData.GameType);
}

void JavaAdapterClient::SendLoadWorld(std::int32_t worldId, GameType gameType) {
    if (!Check(Offline::DialogGo)) return;
    InitWorldData record;
    record.WorldId = worldId;
    record.GameType = gameType;
    _joinAwaitsAccess = _accessAskedFor == worldId;
    _accessAskedFor.reset();
    SendMessage(Actions::LoadWorld, record);
}

void JavaAdapterClient::SendDeleteWorld(std::int32_t worldId) {
    if (!Check(Offline::DialogGo)) return;
    InitWorldData record;
    record.WorldId = worldId;
    SendMessage(Actions::DeleteWorld, record);
}

void JavaAdapterClient::SendShareWorld(const WorldData& worldData) {
    if (Check(Offline::DialogStop))
        SendMessage(Actions::ShareWorld, WorldRecord(Actions::ShareWorld, worldData));
}

void JavaAdapterClient::SendVerifySharedWorld(const WorldData& worldData) {
    if (!Check(Offline::DialogStop)) return;
    SendMessage(Actions::VerifySharedWorld, WorldRecord(Actions::VerifySharedWorld, worldData));
    GameAnalyticsController::Instance().SendWorldShared(worldData.GameType);
}

void JavaAdapterClient::SendBinaryData(std::span<const std::uint8_t> data) {
    SendBytes(data);
}

void JavaAdapterClient::SendChangeWorldData(const WorldData& worldData) {
    if (!Check(Offline::Stop)) return;
    InitWorldData record;
    record.WorldId = worldData.WorldId;
    record.LevelDifficulty = worldData.LevelDifficulty;
    SendMessage(Actions::ChangeWorldData, record);
}

void JavaAdapterClient::SendFindWorldById(std::int32_t worldId) {
    if (!Check(Offline::DialogStop)) return;
    FindWorldsData find;
    find.WorldId = worldId;
    SendMessage(Actions::FindWorldById, find);
    GameAnalyticsController::Instance().SendFindWorldById();
}

void JavaAdapterClient::SendFindWorldsByName(const std::string& worldName) {
    if (!Check(Offline::DialogStop)) return;
    FindWorldsData find;
    find.WorldName = worldName;
    SendMessage(Actions::FindWorldsByName, find);
    GameAnalyticsController::Instance().SendFindWorldByName();
}

void JavaAdapterClient::SendKillServer() {
    SendMessage(BaseData{Actions::KillServer, {}, {}});
}

void JavaAdapterClient::SendCheckMultiplayerVersion() {
    SendMessage(BaseData{Actions::CheckMultiplayerVersion, {}, {}});
}

void JavaAdapterClient::SendPermissions(Actions action, std::int32_t worldId,
                                        const std::string& playerPublicKey, AccessMode accessMode) {
    if (!Check(Offline::DialogStop)) return;
    PermissionsData permissions;
    permissions.WorldId = worldId;
    permissions.Player = PlayerWithKey(playerPublicKey);
    permissions.AccessMode = action == Actions::RemovePermission ? AccessMode::None : accessMode;
    SendMessage(action, permissions);
}

void JavaAdapterClient::SendRequestPermission(std::int32_t worldId, bool local, AccessMode accessMode) {
    if (!Check(Offline::DialogGo)) return;
    PermissionsData permissions;
    permissions.WorldId = worldId;
    permissions.IsLocal = local;
    permissions.AccessMode = accessMode;
    _accessAskedFor = worldId;
    // Handed over as text, like the ping: sealed, it travels as a JSON string.
    SendText(SerializerToString(Actions::RequestPermission, permissions));
}

void JavaAdapterClient::SearchPlayers(const std::string& query) {
    if (!Check(Offline::DialogStop)) return;
    SearchData search;
    search.Entry = query;
    SendMessage(Actions::SearchPlayer, search);
    GameAnalyticsController::Instance().SendFindPlayer();
}

void JavaAdapterClient::SendAddFriend(const std::string& playerId) {
    if (!Check(Offline::Stop)) return;
    FriendData request;
    request.PlayerData = PlayerWithKey(playerId);
    SendMessage(Actions::AddFriend, request);
}

void JavaAdapterClient::SendRemoveFriend(const std::string& playerId) {
    if (!Check(Offline::Stop)) return;
    FriendData request;
    request.PlayerData = PlayerWithKey(playerId);
    SendMessage(Actions::RemoveFriend, request);
}

void JavaAdapterClient::SendGetFriendInfo(const std::string& playerId) {
    if (!Check(Offline::Stop)) return;
    FriendData request;
    request.PlayerData = PlayerWithKey(playerId);
    SendMessage(Actions::GetFriendInfo, request);
}

void JavaAdapterClient::SendAproveFriendRequest(const std::string& playerId, FriendStatus status) {
    if (!Check(Offline::Stop)) return;
    FriendData request;
    request.PlayerData = PlayerWithKey(playerId);
    request.FriendStatus = status;
    SendMessage(Actions::AproveFriendRequest, request);
}

void JavaAdapterClient::SendGetFriends() {
    if (Check(Offline::Stop)) SendMessage(BaseData{Actions::GetFriends, {}, {}});
}

void JavaAdapterClient::SendGetWorldsWithFriends() {
    if (Check(Offline::Stop)) SendMessage(BaseData{Actions::GetWorldsWithFriends, {}, {}});
}

void JavaAdapterClient::SendGetNews(std::int64_t key) {
    if (!Check(Offline::Stop)) return;
    NewsData news;
    news.Key = key;
    news.Language = std::string(LanguageName(engine::SystemLanguage()));
    SendMessage(Actions::News, news);
}

std::string_view JavaAdapterClient::LanguageName(std::string_view code) {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"af", "Afrikaans"},
        {"ar", "Arabic"},
        {"be", "Belarusian"},
        {"bg", "Bulgarian"},
        {"ca", "Catalan"},
        {"cs", "Czech"},
        {"da", "Danish"},
        {"de", "German"},
        {"el", "Greek"},
        {"en", "English"},
        {"es", "Spanish"},
        {"et", "Estonian"},
        {"eu", "Basque"},
        {"fi", "Finnish"},
        {"fo", "Faroese"},
        {"fr", "French"},
        {"he", "Hebrew"},
        {"hu", "Hungarian"},
        {"id", "Indonesian"},
        {"is", "Icelandic"},
        {"it", "Italian"},
        {"ja", "Japanese"},
        {"ko", "Korean"},
        {"lt", "Lithuanian"},
        {"lv", "Latvian"},
        {"nb", "Norwegian"},
        {"nl", "Dutch"},
        {"no", "Norwegian"},
        {"pl", "Polish"},
        {"pt", "Portuguese"},
        {"ro", "Romanian"},
        {"ru", "Russian"},
        {"sk", "Slovak"},
        {"sl", "Slovenian"},
        {"sr", "Serbian"},
        {"sv", "Swedish"},
        {"th", "Thai"},
        {"tr", "Turkish"},
        {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},
        {"zh", "ChineseSimplified"},
    };
    for (const auto& [known, name] : kNames)
        if (known == code) return name;
    return "Unknown";
}

void JavaAdapterClient::SendGetAdvertisingProvider() {
    if (!Check(Offline::Stop)) return;
    CloneData clone;
    clone.GameType = Constants::CLONE;
    IServiceLocator* services = ServiceLocator::Instance();
    if (vm::GameSettings* settings = services ? services->GameSettings() : nullptr)
        clone.Performance = static_cast<std::int32_t>(settings->Performance());
    SendMessage(Actions::GetAdvertisingProvider, clone);
}

void JavaAdapterClient::SendRequestCoinsForVideoAds() {
    SendMessage(BaseData{Actions::RequestCoinsForVideoAds, {}, {}});
}

void JavaAdapterClient::SendGetPromo(std::int32_t version) {
    if (!Check(Offline::Stop)) return;
    NewPromoData request;
    request.Version = version;
    SendMessage(Actions::GetPromo, request);
}

void JavaAdapterClient::RaiseNotificationReceived(const NotificationData& notification) {
    Notify(notification);
}

void JavaAdapterClient::Notify(const NotificationData& notification) {
    if (_notificationLists <= 0) {
        if (_keptNotifications.size() >= kKeptNotifications)
            _keptNotifications.erase(_keptNotifications.begin());
        _keptNotifications.push_back(notification);
    }
    OnNotificationReceive.Raise(notification);
}

void JavaAdapterClient::StoreIdentity(const AuthData& auth) {
    if (!_identity) return;
    _identity->SetNickName(auth.Name);
    _identity->SetPlayerPublicKey(auth.PublicKey);
    _identity->SetPlayerPrivateKey(auth.PrivateKey);
}

void JavaAdapterClient::OnGame(const ServerGameData& game) {
    if (game.WorldStatus != WorldStatus::Online) return;
    engine::LogInfo("ON SERVER CONNECTED {}", game.WorldAddress.Host);
    _joinTicket = game.JoinTicket.value_or(std::string());
    OnServerConnected.Raise(game.WorldId, game.WorldAddress);
    if (_identity) _identity->SetLastPlayedId(game.WorldId);
    if (_isWorldCreated && _sendedNewWorld) {
        _sendedNewWorld->WorldId = game.WorldId;
        _isWorldCreated = false;
        OnWorldCreated.Raise(*_sendedNewWorld);
    }
}

void JavaAdapterClient::SendRequestForCoinsData() {
    SendMessage(BaseData{Actions::CoinsAmount, {}, {}});
}

bool JavaAdapterClient::SendBuyItem(const PurchaseData& purchase) {
    if (!Check(Offline::DialogStop)) return false;
    SendMessage(Actions::BuyProduct, purchase);
    return true;
}

bool JavaAdapterClient::SendBuyBlueprint(const PurchaseBlueprintData& purchase) {
    if (!Check(Offline::DialogStop)) return false;
    SendMessage(Actions::BuyBlueprint, purchase);
    return true;
}

bool JavaAdapterClient::SendBuyBlueprintInstantBuild(const PurchaseBlueprintData& purchase) {
    if (!Check(Offline::DialogStop)) return false;
    SendMessage(Actions::BuyBlueprintInstantBuild, purchase);
    return true;
}

void JavaAdapterClient::SendRequestDailyReward() {
    SendMessage(BaseData{Actions::RequestDailyReward2, {}, {}});
}

void JavaAdapterClient::SendTimeLeftToDailyRewardRequest() {
    SendRequestDailyReward();
}

void JavaAdapterClient::SendBoughtSkinsRequest() {
    SendMessage(BaseData{Actions::BoughtSkins, {}, {}});
}

void JavaAdapterClient::SendClaimRewardRequest() {
    SendMessage(BaseData{Actions::ClaimDailyReward, {}, {}});
}

void JavaAdapterClient::SendGetAvailableSkinRequest(std::int32_t shopVersion) {
    AvailableProductData request;
    request.ShopVersion = shopVersion;
    SendMessage(Actions::GetAvailableSkins, request);
}

void JavaAdapterClient::SendGetAvailableItemsRequest(std::int32_t shopVersion) {
    AvailableProductData request;
    request.ShopVersion = shopVersion;
    SendMessage(Actions::GetAvailableItems, request);
}

void JavaAdapterClient::HandleAction(Actions action, const Json& message) {
    switch (action) {
        case Actions::Registration: {
            const auto auth = Cast<AuthData>(message);
            StoreIdentity(auth);
            _isAuthorized = true;
            OnPlayerRegister.Raise(auth.PublicKey, auth.PrivateKey);
            break;
        }
        case Actions::Authorization: {
            const auto auth = Cast<AuthData>(message);
            StoreIdentity(auth);
            _isAuthorized = true;
            OnPlayerAuthorization.Raise(auth.PublicKey, auth.PrivateKey);
            break;
        }
        case Actions::AuthorizationUpdate: {
            // Linking a store account: only a forced answer changes the identity; any other asks first.
            const auto auth = Cast<AuthData>(message);
            if (!auth.Forced) {
                AskHowToLink(auth);
                break;
            }
            StoreIdentity(auth);
            _isAuthorized = true;
            OnPlayerAuthorization.Raise(auth.PublicKey, auth.PrivateKey);
            break;
        }
        case Actions::CreateNewWorld:
            _isWorldCreated = true;
            break;
        case Actions::FindAllWorlds:
            OnAllWorldsFind.Raise(WorldsOf(Cast<FindWorldsData>(message)));
            break;
        case Actions::Game:
            OnGame(Cast<ServerGameData>(message));
            break;
        case Actions::ServerReady:
            OnServerInitialize.Raise();
            break;
        case Actions::DeleteWorld: {
            const auto deleted = Cast<DeleteWorldData>(message);
            if (_identity && deleted.PublicKey == _identity->PlayerPublicKey()) break;
            NotificationData notification;
            notification.NotificationAction = NotificationAction::WorldDeleted;
            notification.WorldId = deleted.WorldId;
            notification.WorldName = deleted.WorldName;
            notification.PlayerPublicKey = deleted.PublicKey;
            Notify(notification);
            break;
        }
        case Actions::ShareWorld:
            OnShareWorld.Raise();
            break;
        case Actions::VerifySharedWorld:
            ShareWorldVerified.Raise();
            ShowDialog("VerifySuccess");
            break;
        case Actions::ChangePermission:
        case Actions::AddPermission:
        case Actions::RemovePermission: {
            const auto permissions = Cast<PermissionsData>(message);
            OnPermissionsChanged.Raise(action, permissions.WorldId, permissions.Player.value_or(JavaPlayer{}),
                                       permissions.AccessMode);
            break;
        }
        case Actions::SearchPlayer:
            OnSearchPlayerResultReceived.Raise(
                Cast<SearchData>(message).Players.value_or(std::vector<JavaPlayer>{}));
            break;
        case Actions::Rename:
            if (_identity) _identity->SetNickName(Cast<AuthData>(message).Name);
            break;
        case Actions::Notification:
            Notify(Cast<NotificationData>(message));
            break;
        case Actions::RequestPermission:
            if (Cast<PermissionsData>(message).AccessMode == AccessMode::Request)
                ShowDialog("RequestPermissionToWorld");
            break;
        case Actions::FindWorldsByName:
            OnNameWorldsFind.Raise(WorldsOf(Cast<FindWorldsData>(message)));
            break;
        case Actions::FindWorldById:
            OnIdWorldsFind.Raise(WorldsOf(Cast<FindWorldsData>(message)));
            break;
        case Actions::Notify:
            SendWorldRequest();
            break;
        case Actions::News:
            OnNewsReceive.Raise(Cast<NewsData>(message));
            break;
        case Actions::CheckMultiplayerVersion:
            // Only an answer with no error member at all passes; "None" spelt out does not.
            CheckMultiplayerVersionReceived.Raise(!message.contains("Error"));
            break;
        case Actions::GetNickName:
            NickNameReceived.Raise(Cast<NickNameData>(message));
            break;
        case Actions::AddFriend: {
            const auto friends = Cast<FriendsData>(message);
            FriendAdded.Raise();
            FriendsListReceived.Raise(friends);
            break;
        }
        case Actions::RemoveFriend:
        case Actions::GetFriends:
        case Actions::AproveFriendRequest:
            FriendsListReceived.Raise(Cast<FriendsData>(message));
            break;
        case Actions::GetWorldsWithFriends:
            WorldsWithFriendFound.Raise(WorldsOf(Cast<FindWorldsData>(message)));
            break;
        case Actions::GetFriendInfo:
            FriendInfoReceived.Raise(Cast<FriendData>(message));
            break;
        case Actions::CoinsAmount:
            OnCoinsAmountReceived.Raise(Cast<CoinsData>(message));
            break;
        case Actions::BuyProduct:
            OnProductBought.Raise(Cast<PurchaseData>(message));
            break;
        case Actions::BuyBlueprint:
            OnBlueprintBought.Raise(Cast<PurchaseBlueprintData>(message));
            break;
        case Actions::BuyBlueprintInstantBuild:
            OnBlueprintInstantBuildBought.Raise(Cast<PurchaseBlueprintData>(message));
            break;
        case Actions::RequestDailyReward2:
            OnDailyRewardReceived.Raise(Cast<DailyRewardData>(message));
            break;
        case Actions::ClaimDailyReward:
            OnDailyRewardClaimed.Raise();
            break;
        case Actions::GetAvailableSkins:
            OnGetAvailableSkins.Raise(Cast<AvailableProductData>(message));
            break;
        case Actions::GetAvailableItems:
            OnGetAvailableItems.Raise(Cast<AvailableProductData>(message));
            break;
        case Actions::GetAdvertisingProvider:
            OnGetAdvertisingData.Raise(Cast<AdvertisingData>(message));
            break;
        case Actions::RequestCoinsForVideoAds:
            OnCoinsForVideoAds.Raise();
            break;
        case Actions::GetPromo:
            PromoDataReceived.Raise(Cast<NewPromoData>(message).PromoDatas);
            break;
        default:
            break;
    }
}

}  // namespace vm
