/*
 * Turns the game's requests into action-tagged records for the online service, and the service's
 * answers back into stored state and events. Many requests first pass through Check, which weighs
 * the link state against the request's kind; the record is then filled from the arguments and the
 * stored identity and handed to the send calls of the base class. Answers enter through
 * HandleAction, which finds the row for their action in a table, and the row decodes the JSON and
 * acts on it. Three flows span several messages and keep members between them: creating a world,
 * linking an account, and asking for access before a join. Their steps rely on those members being
 * set before the message that leads to the answer goes out.
 */
#include "online/JavaAdapterClient.h"

#include "core/config/Constants.h"
#include "core/records/WorldData.h"
#include "core/services/ServiceLocator.h"
#include "core/services/Texts.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/platform/System.h"
#include "online/HttpFetch.h"
#include "online/JavaPlayerData.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <utility>

namespace vm {
namespace {

using online_json::Json;

// Does nothing when the locator or the dialog handler is absent, so requests and answer rows can
// call it without first asking whether a user interface exists.
void ShowDialog(std::string_view element) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (auto* dialog = services ? services->DialogMessageHandler() : nullptr) dialog->ShowElement(element);
}

// A player named by key alone, the other fields at their defaults. The permission and friend
// requests point at the other player this way.
JavaPlayer PlayerWithKey(const std::string& publicKey) {
    JavaPlayer player;
    player.PublicKey = publicKey;
    return player;
}

// An answer that carried no list becomes an empty one, so listeners of the world-list events need
// not tell "no list" from "no worlds".
std::vector<InitWorldData> WorldsOf(const FindWorldsData& found) {
    return found.WorldsData.value_or(std::vector<InitWorldData>{});
}

}  // namespace

// The order of the tests carries the meaning. Go, or a live link, passes before a dialog can
// appear, and Stop leaves before the dialog too. Example: with the link down, SendLoadWorld asks
// with DialogGo, the message is shown and the result is true, while SendFindWorldById asks with
// DialogStop, shows the same message and gets false.
bool JavaAdapterClient::Check(Offline kind) const {
    if (kind == Offline::Go || IsConnected()) return true;
    if (kind == Offline::Stop) return false;
    ShowDialog("NotConnectedMessage");
    // Just the two dialog kinds get this far, so the comparison is enough to part them.
    return kind == Offline::DialogGo;
}

// The action does not influence the result. Without an identity the keys and the name keep their
// defaults, while version, game type and provider are still filled in, so a sign-in record can be
// built before an identity is set.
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

// Goes out without Check, as the authorization request does, so no dialog can come from here. The
// answer's row stores the keys and name it brings and marks the client as authorized.
void JavaAdapterClient::SendRegistrationRequest() {
    SendMessage(Actions::Registration, GetAuthData(Actions::Registration));
}

void JavaAdapterClient::SendAuthorizationRequest() {
    SendMessage(Actions::Authorization, GetAuthData(Actions::Authorization));
}

// Fills the record by hand instead of through GetAuthData: Name has to be the wanted name rather
// than the stored one, and version, game type and provider stay at their defaults. The stored
// nickname is not touched here; it changes when the Rename answer arrives, and then to the name in
// that answer.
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

// A request without arguments of its own travels as a bare BaseData holding its action.
void JavaAdapterClient::SendGetNickName() {
    if (Check(Offline::Stop)) SendMessage(BaseData{Actions::GetNickName, {}, {}});
}

// Linking can take two rounds. An unforced answer leads to AskHowToLink, whose buttons call this
// method again with `forced` true and Download or Upload; a forced answer then replaces the stored
// identity.
void JavaAdapterClient::SendUpdateCredentials(const std::string& id, bool forced, SyncAction syncAction) {
    // Called for its dialog alone: DialogGo yields true whatever the link state, so there is no
    // result to act on.
    Check(Offline::DialogGo);
    // Has to be set before the request goes out, because AskHowToLink copies it when the answer
    // comes.
    _accountId = id;
    AuthData auth = GetAuthData(Actions::AuthorizationUpdate);
    auth.PrivateKey = id;  // the account's id takes the place of the stored key in this request
    auth.Forced = forced;
    // Keep leaves the field as the record was built, so a first request names no side to prefer.
    if (syncAction != SyncAction::Keep) auth.SyncAction = syncAction;
    SendMessage(Actions::AuthorizationUpdate, auth);
    // Reports the player's choice at the time of sending, not its outcome. Keep, which stands for
    // no choice yet, reports neither event.
    if (syncAction == SyncAction::Upload) GameAnalyticsController::Instance().SendAuthorizationUpdateUpload();
    if (syncAction == SyncAction::Download)
        GameAnalyticsController::Instance().SendAuthorizationUpdateDownload();
}

// Shows the progress the service holds for the account and lets the player choose. The identity
// stays as it is here; it changes when a forced answer follows one of the two sync buttons.
void JavaAdapterClient::AskHowToLink(const AuthData& answer) {
    if (!answer.CloudData) {
        engine::LogWarning(
            "[JavaAdapterClient] - an account link answer without the account's progress is "
            "ignored");
        return;
    }
    IServiceLocator* services = ServiceLocator::Instance();
    DialogMessageHandler* dialog = services ? services->DialogMessageHandler() : nullptr;
    // With nobody to ask, the link simply stays undecided and nothing is sent.
    if (!dialog) return;
    // Replaces the first "{0}" of a localized text; the 3 is the length of that placeholder. With
    // the value "250", a text "Coins: {0}" becomes "Coins: 250". A text without the placeholder
    // comes back unchanged, so a translation lacking it still shows.
    const auto fill = [&](const char* key, const std::string& value) {
        std::string text = UiText(key);
        if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
        return text;
    };
    // Refers into `answer`, which is enough because the message is fully built before this method
    // returns; the button callbacks hold nothing of it.
    const CloudData& kept = *answer.CloudData;
    std::string message = UiText("AuthorizationUpdate") + "\n";
    message += fill("AuthorizationUpdateName", kept.Name) + "\n";
    message += fill("AuthorizationUpdateCoins", std::to_string(kept.Coins)) + "\n";
    // The world id is optional: an account without a world gets its own sentence instead of a
    // number.
    message += (kept.WorldId ? fill("AuthorizationUpdateWorldId", std::to_string(*kept.WorldId))
                             : UiText("AuthorizationUpdateNoWorlds")) +
               "\n";
    message += UiText("AuthorizationUpdateAction") + "\n";
    // The account is the one this link was asked for, whatever a later request names.
    const auto choice = [this, account = _accountId, life = std::weak_ptr<int>(_life)](SyncAction keep) {
        // The dialog may outlive the client. `_life` is owned by the client alone and the callback
        // holds just a weak reference, so it must test that reference before touching `this`.
        return [this, account, life, keep] {
            if (!life.expired()) SendUpdateCredentials(account, true, keep);
        };
    };
    // The cancel callback captures nothing and therefore needs no life test. It sends no request,
    // only the analytics event.
    dialog->Show(message, UiText("Download"), choice(SyncAction::Download), UiText("Upload"),
                 choice(SyncAction::Upload), UiText("CancelButton"),
                 [] { GameAnalyticsController::Instance().SendAuthorizationUpdateReject(); });
}

// Also called by the row for Notify, so a notice from the service ends in a fresh world list. With
// the link down, that path shows the dialog as well.
void JavaAdapterClient::SendWorldRequest() {
    if (Check(Offline::DialogGo)) SendMessage(BaseData{Actions::FindAllWorlds, {}, {}});
}

// The description shared by the create, share and verify requests. The world's id is not copied
// and the access level is Private whatever the world data says. IsNew is set for create and verify
// but left alone for share.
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

// First of three steps. The answer to CreateNewWorld merely sets `_isWorldCreated`; the later Game
// answer brings the id, and OnGame then completes the record kept here and raises OnWorldCreated.
void JavaAdapterClient::SendCreateWorld(const WorldData& worldData) {
    if (!Check(Offline::DialogStop)) return;
    InitWorldData record = WorldRecord(Actions::CreateNewWorld, worldData);
    JavaPlayer owner;
    if (_identity) {
        // The owner carries the public key and the name; the private key stays out of the world
        // record.
        owner.PublicKey = _identity->PlayerPublicKey();
        owner.Name = _identity->NickName();
    }
    record.Owner = owner;
    // Kept before sending, since OnGame needs the whole record and the Game answer is used for its
    // id alone. A second create request replaces it.
    _sendedNewWorld = record;
    SendMessage(Actions::CreateNewWorld, record);
    GameAnalyticsController::Instance().SendWorldCreated(worldData.GameType);
}

void JavaAdapterClient::SendLoadWorld(std::int32_t worldId, GameType gameType) {
    if (!Check(Offline::DialogGo)) return;
    InitWorldData record;
    record.WorldId = worldId;
    record.GameType = gameType;
    // An empty optional equals no id. After SendRequestPermission for world 42, loading 42 gives
    // true, while loading 7 gives false.
    _joinAwaitsAccess = _accessAskedFor == worldId;
    // One access request counts for one join. Loading 42 a second time gives false unless access
    // was asked for again, and loading some other world in between also uses the request up.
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

// The analytics event marks the sending. The service's own verdict arrives later through the
// VerifySharedWorld row, which raises ShareWorldVerified and shows the success dialog.
void JavaAdapterClient::SendVerifySharedWorld(const WorldData& worldData) {
    if (!Check(Offline::DialogStop)) return;
    SendMessage(Actions::VerifySharedWorld, WorldRecord(Actions::VerifySharedWorld, worldData));
    GameAnalyticsController::Instance().SendWorldShared(worldData.GameType);
}

// Skips both Check and the action record: the bytes go to the base class as they are, so a caller
// that cares about the link has to look at it first.
void JavaAdapterClient::SendBinaryData(std::span<const std::uint8_t> data) {
    SendBytes(data);
}

// Just the id and the difficulty are filled in, so other edits to the world data do not travel
// with this request.
void JavaAdapterClient::SendChangeWorldData(const WorldData& worldData) {
    if (!Check(Offline::Stop)) return;
    InitWorldData record;
    record.WorldId = worldData.WorldId;
    record.LevelDifficulty = worldData.LevelDifficulty;
    SendMessage(Actions::ChangeWorldData, record);
}

// Analytics comes after the check, so a search stopped for want of a link is not counted. The
// search by name follows the same order.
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

// One method serves several actions, since the action given is also the one sent. The answers to
// change, add and remove meet again in PermissionsChanged.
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
    // Read and cleared by the next SendLoadWorld, which uses it to set `_joinAwaitsAccess`. A
    // newer access request overwrites it, so just the latest world is remembered.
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

// The friend requests use Stop, so without a link they end without a dialog and the caller gets no
// sign of it.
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
    // The service is given a language name, not a code: "de" is sent as "German". A code outside
    // the table is sent as "Unknown" rather than holding the request back.
    news.Language = std::string(LanguageName(engine::SystemLanguage()));
    SendMessage(Actions::News, news);
}

// The match is exact and case-sensitive, so "EN" or "en-US" yields "Unknown". The views returned
// point at string literals and stay valid for the whole run.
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
    // A linear scan over a short table. Two codes may share a name, as "nb" and "no" both give
    // "Norwegian", but a code must not appear twice, because the first match wins.
    for (const auto& [known, name] : kNames)
        if (known == code) return name;
    return "Unknown";
}

void JavaAdapterClient::SendGetAdvertisingProvider() {
    if (!Check(Offline::Stop)) return;
    CloneData clone;
    clone.GameType = Constants::CLONE;
    IServiceLocator* services = ServiceLocator::Instance();
    // Without settings the request still goes out, with the performance field at its default.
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

// Lets other code put in a notification of its own, which then follows the same keeping rule as
// one from the service.
void JavaAdapterClient::RaiseNotificationReceived(const NotificationData& notification) {
    Notify(notification);
}

std::string JavaAdapterClient::GetHtmlFromUri(const std::string& resource) {
    constexpr std::size_t kRead = 80;
    // The answer is the return value, so the caller waits for it; the 500 ms bound the wait.
    const devtools::HttpAnswer answer = devtools::FetchHttp(resource, std::chrono::milliseconds(500));
    const bool answered = answer.status >= 200 && answer.status < 300;
    // No answer, or one whose body did not come whole within the time.
    if (!answer.ok && (answer.status == 0 || answered)) {
        engine::LogWarning("Failed ping: {}", answer.error);
        return {};
    }
    // A status such as 404 comes here without the warning above, because the server did answer;
    // the result is empty all the same.
    if (!answered || answer.status == 299) return {};
    std::string buffer(kRead, '\0');
    // The smaller of the two lengths guards against short bodies: one of 30 bytes fills 30 places
    // and leaves 50 as NUL.
    std::copy_n(answer.body.begin(), std::min(kRead, answer.body.size()), buffer.begin());
    return buffer;
}

bool JavaAdapterClient::CheckInternetReachability() const {
    // A web page says what it is at its start.
    std::string start =
        ReachabilityProbeAddress.empty() ? std::string() : GetHtmlFromUri(ReachabilityProbeAddress);
    // Lower-casing lets "<!DOCTYPE html>" match the marker below. The parameter is unsigned char
    // because std::tolower is undefined for negative values other than EOF, which a plain char may
    // hold for non-ASCII bytes.
    std::transform(start.begin(), start.end(), start.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The marker has 14 characters and the text at most 80, so it must begin at index 66 or
    // earlier to be found. An empty text, from an unset address or a failed fetch, counts as not
    // reachable.
    const bool reachable = start.find("<!doctype html") != std::string::npos;
    engine::LogInfo("CheckInternetReachability: {}", reachable ? "true" : "false");
    return reachable;
}

// A coroutine that uses `this` again after the pause, so the client has to outlive it. The link
// state is not looked at here before Connect is called.
engine::Routine JavaAdapterClient::ReconnectAfterPause() {
    co_await engine::Seconds{5};
    Connect();
}

// Keeping comes before raising, so a listener that calls TakeKeptNotifications during the event
// already finds this notification in the list.
void JavaAdapterClient::Notify(const NotificationData& notification) {
    if (_notificationLists <= 0) {
        // Makes room before adding, so the list never grows past its bound: with 64 kept, the 65th
        // pushes out the first and 64 remain, still oldest first.
        if (_keptNotifications.size() >= kKeptNotifications)
            _keptNotifications.erase(_keptNotifications.begin());
        _keptNotifications.push_back(notification);
    }
    OnNotificationReceive.Raise(notification);
}

// Overwrites the name and both keys together. Without an identity the answer's values are not
// stored, though the rows calling this still raise their events.
void JavaAdapterClient::StoreIdentity(const AuthData& auth) {
    if (!_identity) return;
    _identity->SetNickName(auth.Name);
    _identity->SetPlayerPublicKey(auth.PublicKey);
    _identity->SetPlayerPrivateKey(auth.PrivateKey);
}

void JavaAdapterClient::OnGame(const ServerGameData& game) {
    // Any other status leaves the ticket, the last played world and a pending creation untouched,
    // so a later Online answer can still finish them.
    if (game.WorldStatus != WorldStatus::Online) return;
    engine::LogInfo("ON SERVER CONNECTED {}", game.WorldAddress.Host);
    // Set before OnServerConnected is raised, so that its listeners can already read the new
    // ticket. An answer without one clears the ticket of the previous world.
    _joinTicket = game.JoinTicket.value_or(std::string());
    OnServerConnected.Raise(game.WorldId, game.WorldAddress);
    if (_identity) _identity->SetLastPlayedId(game.WorldId);
    // Needs both the create answer and the record sent. Joining an existing world leaves the flag
    // false, so that join raises no OnWorldCreated.
    if (_isWorldCreated && _sendedNewWorld) {
        _sendedNewWorld->WorldId = game.WorldId;
        OnWorldCreated.Raise(*_sendedNewWorld);
        // Cleared so that the next join is not taken for the same creation. The completed record
        // stays readable through SendedNewWorld.
        _isWorldCreated = false;
    }
}

void JavaAdapterClient::SendRequestForCoinsData() {
    SendMessage(BaseData{Actions::CoinsAmount, {}, {}});
}

// True means the link check passed and the message was handed over, not that the item was bought;
// the outcome comes with OnProductBought. The two blueprint purchases report in the same way.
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

// Uses the same record as the plain blueprint purchase. The action alone tells them apart, and
// each answer has its own event.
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

/// The answers of the service, one row an action: each decodes its record and raises its event.
/// An action with no row is ignored.
struct JavaAdapterClient::ActionRows {
    using Handler = void (*)(JavaAdapterClient& self, Actions action, const Json& message);
    // The handler is a plain function pointer, so the lambdas in the table cannot capture and get
    // the client as `self`. That keeps one static table usable for whatever client is passed in.
    struct Row {
        Actions action;
        Handler handle;
    };
    static const Row kRows[];

    // Passes the action on, so listeners can tell a changed right from an added or removed one. An
    // answer without a player gives them a default JavaPlayer instead of nothing.
    static void PermissionsChanged(JavaAdapterClient& self, Actions action, const Json& message) {
        const auto permissions = self.Cast<PermissionsData>(message);
        self.OnPermissionsChanged.Raise(action, permissions.WorldId,
                                        permissions.Player.value_or(JavaPlayer{}), permissions.AccessMode);
    }
    // Shared by the rows whose answer is the friends list itself; listeners receive the decoded
    // list without learning which request led to it.
    static void FriendsList(JavaAdapterClient& self, Actions, const Json& message) {
        self.FriendsListReceived.Raise(self.Cast<FriendsData>(message));
    }
};

// Lookup stops at the first match, so an action should have a single row; the order of the rows
// has no other effect. To support a new answer, add its row here.
const JavaAdapterClient::ActionRows::Row JavaAdapterClient::ActionRows::kRows[] = {
    {Actions::Registration, [](JavaAdapterClient& self, Actions, const Json& message) {
            const auto auth = self.Cast<AuthData>(message);
            // A new identity keeps its secret first, so that whoever hears of the name finds it whole.
            if (self._identity) self._identity->SetPlayerPrivateKey(auth.PrivateKey);
            self.StoreIdentity(auth);
            // Flag and identity are both up to date before the event, so its listeners see a
            // signed-in client.
            self._isAuthorized = true;
            self.OnPlayerRegister.Raise(auth.PublicKey, auth.PrivateKey);
    }},
    {Actions::Authorization, [](JavaAdapterClient& self, Actions, const Json& message) {
            const auto auth = self.Cast<AuthData>(message);
            self.StoreIdentity(auth);
            self._isAuthorized = true;
            self.OnPlayerAuthorization.Raise(auth.PublicKey, auth.PrivateKey);
    }},
    {Actions::AuthorizationUpdate, [](JavaAdapterClient& self, Actions, const Json& message) {
            // Linking a store account: only a forced answer changes the identity; any other asks first.
            const auto auth = self.Cast<AuthData>(message);
            // An unforced answer leaves the identity and the authorized flag as they were; the
            // player's choice decides what follows.
            if (!auth.Forced) {
                self.AskHowToLink(auth);
                return;
            }
            self.StoreIdentity(auth);
            self._isAuthorized = true;
            self.OnPlayerAuthorization.Raise(auth.PublicKey, auth.PrivateKey);
    }},
    {Actions::CreateNewWorld, [](JavaAdapterClient& self, Actions, const Json&) {
            // Just a mark: the world's id is not known yet and arrives with the Game answer.
            self._isWorldCreated = true;
    }},
    {Actions::FindAllWorlds, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnAllWorldsFind.Raise(WorldsOf(self.Cast<FindWorldsData>(message)));
    }},
    {Actions::Game, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnGame(self.Cast<ServerGameData>(message));
    }},
    {Actions::ServerReady, [](JavaAdapterClient& self, Actions, const Json&) {
            self.OnServerInitialize.Raise();
    }},
    {Actions::DeleteWorld, [](JavaAdapterClient& self, Actions, const Json& message) {
            const auto deleted = self.Cast<DeleteWorldData>(message);
            // The player who deleted the world needs no notice of it, so an answer bearing their
            // own key ends here. Without an identity there is nothing to compare and the
            // notification is raised.
            if (self._identity && deleted.PublicKey == self._identity->PlayerPublicKey()) return;
            NotificationData notification;
            notification.NotificationAction = NotificationAction::WorldDeleted;
            notification.WorldId = deleted.WorldId;
            notification.WorldName = deleted.WorldName;
            notification.PlayerPublicKey = deleted.PublicKey;
            self.Notify(notification);
    }},
    {Actions::ShareWorld, [](JavaAdapterClient& self, Actions, const Json&) {
            self.OnShareWorld.Raise();
    }},
    {Actions::VerifySharedWorld, [](JavaAdapterClient& self, Actions, const Json&) {
            self.ShareWorldVerified.Raise();
            ShowDialog("VerifySuccess");
    }},
    {Actions::ChangePermission, &PermissionsChanged},
    {Actions::AddPermission, &PermissionsChanged},
    {Actions::RemovePermission, &PermissionsChanged},
    {Actions::SearchPlayer, [](JavaAdapterClient& self, Actions, const Json& message) {
            // An answer without a player list is raised as an empty result, so a search screen
            // still hears that its search ended.
            self.OnSearchPlayerResultReceived.Raise(
                self.Cast<SearchData>(message).Players.value_or(std::vector<JavaPlayer>{}));
    }},
    {Actions::Rename, [](JavaAdapterClient& self, Actions, const Json& message) {
            // No event is raised: the new name is to be read from the identity. Without an
            // identity the answer is not even decoded.
            if (self._identity) self._identity->SetNickName(self.Cast<AuthData>(message).Name);
    }},
    {Actions::Notification, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.Notify(self.Cast<NotificationData>(message));
    }},
    {Actions::RequestPermission, [](JavaAdapterClient& self, Actions, const Json& message) {
            // Other access modes in this answer pass without any reaction.
            if (self.Cast<PermissionsData>(message).AccessMode == AccessMode::Request)
                ShowDialog("RequestPermissionToWorld");
    }},
    {Actions::FindWorldsByName, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnNameWorldsFind.Raise(WorldsOf(self.Cast<FindWorldsData>(message)));
    }},
    {Actions::FindWorldById, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnIdWorldsFind.Raise(WorldsOf(self.Cast<FindWorldsData>(message)));
    }},
    {Actions::Notify, [](JavaAdapterClient& self, Actions, const Json&) {
            // The message's content is not read; it merely prompts a new request, whose list then
            // comes through the FindAllWorlds row.
            self.SendWorldRequest();
    }},
    {Actions::News, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnNewsReceive.Raise(self.Cast<NewsData>(message));
    }},
    {Actions::CheckMultiplayerVersion, [](JavaAdapterClient& self, Actions, const Json& message) {
            // Only an answer with no error member at all passes; "None" spelt out does not.
            self.CheckMultiplayerVersionReceived.Raise(!message.contains("Error"));
    }},
    {Actions::GetNickName, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.NickNameReceived.Raise(self.Cast<NickNameData>(message));
    }},
    {Actions::AddFriend, [](JavaAdapterClient& self, Actions, const Json& message) {
            const auto friends = self.Cast<FriendsData>(message);
            // One answer raises two events, the addition first and then the new list, so a
            // FriendAdded listener runs before the list is delivered.
            self.FriendAdded.Raise();
            self.FriendsListReceived.Raise(friends);
    }},
    {Actions::RemoveFriend, &FriendsList},
    {Actions::GetFriends, &FriendsList},
    {Actions::AproveFriendRequest, &FriendsList},
    {Actions::GetWorldsWithFriends, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.WorldsWithFriendFound.Raise(WorldsOf(self.Cast<FindWorldsData>(message)));
    }},
    {Actions::GetFriendInfo, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.FriendInfoReceived.Raise(self.Cast<FriendData>(message));
    }},
    {Actions::CoinsAmount, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnCoinsAmountReceived.Raise(self.Cast<CoinsData>(message));
    }},
    {Actions::BuyProduct, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnProductBought.Raise(self.Cast<PurchaseData>(message));
    }},
    {Actions::BuyBlueprint, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnBlueprintBought.Raise(self.Cast<PurchaseBlueprintData>(message));
    }},
    {Actions::BuyBlueprintInstantBuild, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnBlueprintInstantBuildBought.Raise(self.Cast<PurchaseBlueprintData>(message));
    }},
    {Actions::RequestDailyReward2, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnDailyRewardReceived.Raise(self.Cast<DailyRewardData>(message));
    }},
    {Actions::ClaimDailyReward, [](JavaAdapterClient& self, Actions, const Json&) {
            self.OnDailyRewardClaimed.Raise();
    }},
    {Actions::GetAvailableSkins, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnGetAvailableSkins.Raise(self.Cast<AvailableProductData>(message));
    }},
    {Actions::GetAvailableItems, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnGetAvailableItems.Raise(self.Cast<AvailableProductData>(message));
    }},
    {Actions::GetAdvertisingProvider, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnGetAdvertisingData.Raise(self.Cast<AdvertisingData>(message));
    }},
    {Actions::RequestCoinsForVideoAds, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.OnCoinsForVideoAds.Raise(self.Cast<BaseData>(message));
    }},
    {Actions::GetPromo, [](JavaAdapterClient& self, Actions, const Json& message) {
            self.PromoDataReceived.Raise(self.Cast<NewPromoData>(message).PromoDatas);
    }},
};

// A linear search that stops at the first matching row. The action is handed on because some
// handlers, such as PermissionsChanged, serve more than one.
void JavaAdapterClient::HandleAction(Actions action, const Json& message) {
    for (const ActionRows::Row& row : ActionRows::kRows) {
        if (row.action != action) continue;
        row.handle(*this, action, message);
        return;
    }
}

}  // namespace vm
