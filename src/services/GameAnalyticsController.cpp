/*
 * Turns moments of the game into design events: a text of parts set apart by colons, sometimes
 * with a number. The texts are handed to Send, which writes them to the game log, records them in
 * the event log and raises DesignEventSent. Play time takes a longer path: the Set methods feed
 * the time manager during the run, and SendSummary reads it at the end, with each metric sent at
 * most once per run. The one instance is made on first use and shared by the whole process. The
 * texts are the recorded data, so a reworded text counts as a different event.
 */
#include "services/GameAnalyticsController.h"

#include "core/records/ServiceRecords.h"
#include "core/records/WorldData.h"
#include "core/services/Analytics.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "meta/analytics/AnalyticsEventLog.h"
#include "meta/analytics/GATimeManager.h"
#include "persistence/world/GameData.h"

#include <fmt/format.h>

namespace vm {

// A plain function with a plain int, so a caller needs neither the class nor the enum. The number
// is cast as it is and has to be a value of LevelDifficulty. A first call also creates the
// controller.
void ReportDifficultyChosen(int difficulty) {
    GameAnalyticsController::Instance().SetDifficulty(static_cast<LevelDifficulty>(difficulty));
}

void ReportGameTick(long long tick) {
    GameAnalyticsController::Instance().SetGameTick(tick);
}

namespace {

/// An item kind by its name, or its number when it has none.
std::string ItemName(ItemId id) {
    const std::string_view name = ToString(id);
    return name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name);
}

/// An access mode as its set flags' names, lowest first ("Write, Read"); "None" for no flag.
std::string AccessText(AccessMode access) {
    const auto bits = static_cast<std::int32_t>(access);
    if (bits == 0) return "None";
    std::string text;
    std::int32_t named = 0;
    for (const auto& row : AllValues<AccessMode>()) {
        const auto flag = static_cast<std::int32_t>(row.value);
        // A zero row would match every mode, and a row of several bits counts only when all of
        // them are set.
        if (flag == 0 || (bits & flag) != flag) continue;
        if (!text.empty()) text += ", ";
        text += row.name;
        named |= flag;
    }
    // A bit that no row names turns the whole text into the number, so that no flag is dropped
    // silently. With names for 1 and 2 only, 3 gives both names, while 5 gives "5" and not just
    // the name of 1.
    return named == bits ? text : std::to_string(bits);
}

// fmt writes a bool as "true" or "false"; the texts use the capitalised words.
const char* Bool(bool value) {
    return value ? "True" : "False";
}

}  // namespace

GameAnalyticsController& GameAnalyticsController::Instance() {
    // The initialiser runs once, on the first call, and C++ makes other threads wait for it. Init
    // must therefore not call Instance(), directly or through a helper such as ReportGameTick:
    // that would enter the same initialisation again.
    static GameAnalyticsController* instance = [] {
        auto* made = new GameAnalyticsController();  // lives to the process's end, used by every scene
        made->Init();
        return made;
    }();
    return *instance;
}

GameAnalyticsController::GameAnalyticsController()
    : _gaTimeManager(std::make_unique<GATimeManager>()), _log(std::make_unique<AnalyticsEventLog>()) {}

GameAnalyticsController::~GameAnalyticsController() = default;

const GAkeys& GameAnalyticsController::GameKeys() {
    // The pair a published build reports with comes with that build; this one has none.
    static const GAkeys _gameKeys{
#ifdef VELLMARK_ANALYTICS_GAME_KEY
        VELLMARK_ANALYTICS_GAME_KEY,
#else
        "",
#endif
#ifdef VELLMARK_ANALYTICS_SECRET_KEY
        VELLMARK_ANALYTICS_SECRET_KEY,
#else
        "",
#endif
    };
    return _gameKeys;
}

void GameAnalyticsController::Init() {
    // The events stay on this machine: the log file is the service. The keys are read but, like any
    // secret, never written out.
    engine::LogInfo("Analytics: events are kept in the data folder ({})",
                    GameKeys().GameKey.empty() ? "no game key" : "game key set");
}

void GameAnalyticsController::SetEventFile(std::optional<std::filesystem::path> file) {
    _log->SetFile(std::move(file));
}

const std::optional<std::filesystem::path>& GameAnalyticsController::EventFile() const {
    return _log->File();
}

// An absent value and a value of 0 are different: the first stands for an event without a number.
// Listeners are told last, after both logs were given the event, and they get the text without the
// value.
void GameAnalyticsController::Send(const std::string& text, std::optional<float> value) {
    engine::LogInfo("Design event: {}", text);
    _log->Design(text, value);
    DesignEventSent.Raise(text);
}

void GameAnalyticsController::SendEvent(const std::string& eventName) {
    Send(eventName);
}

void GameAnalyticsController::SendEvent(const std::string& eventName, float val) {
    Send(eventName, val);
}

// ---- World, death and play

void GameAnalyticsController::SendWorldCreated(const WorldData& worldData) {
    Send(fmt::format("World (actions) : World created: World type - {0} : Game type - {1} : Seed - {2}",
                     vm::ToString(worldData.WorldType), vm::ToString(worldData.GameType),
                     worldData.RandomSeed));
}

namespace {
/// World type, game type and size in megabytes (up to 15 significant digits).
std::string WorldAction(std::string_view action, const WorldData& world) {
    // The g format drops trailing zeros: a size of 12.5 is written "12.5" and 12 is written "12",
    // where a fixed format would give "12.500000".
    return fmt::format("World (actions) : {}: World type - {} : Game type - {} : World size - {:.15g}",
                       action, vm::ToString(world.WorldType), vm::ToString(world.GameType), world.Size);
}
}  // namespace

void GameAnalyticsController::SendWorldLoaded(const WorldData& worldData) {
    Send(WorldAction("World loaded", worldData));
}

void GameAnalyticsController::SendWorldDeleted(const WorldData& worldData) {
    Send(WorldAction("World deleted", worldData));
}

void GameAnalyticsController::SendWorldSize(int worldSize) {
    Send(fmt::format("World (actions) : World size : {0}", worldSize));
}

void GameAnalyticsController::SendGameTypeCahnged(bool wasCreative, GameType currentType) {
    // The first value tells whether the mode was ever creative, not what the mode was before the
    // change.
    Send(fmt::format("Game type changed : ever was creative - {0} : Current - {1}", Bool(wasCreative),
                     vm::ToString(currentType)));
}

void GameAnalyticsController::SendPlayerDead(const std::string& reason) {
    Send(fmt::format("Death info : Player dead : Death reason - {0}", reason));
}

void GameAnalyticsController::SendPlayerDeadSuffocation(const std::string& reason,
                                                        const std::string& headBlock) {
    // The opening parts equal those of SendPlayerDead, so both kinds of death can be counted
    // together; the head block comes as one more part.
    Send(fmt::format("Death info : Player dead : Death reason - {0} : Suffocation block - {1}", reason,
                     headBlock));
}

void GameAnalyticsController::SendPortalEntered(DimensionType dimension, GameType gameType) {
    Send(fmt::format("Portal into {0} entered : game type - {1}", vm::ToString(dimension),
                     vm::ToString(gameType)));
}

void GameAnalyticsController::SendSuccessfullyTeleported(DimensionType dimension, GameType gameType) {
    Send(fmt::format("Successfully teleported into {0} : game type - {1}", vm::ToString(dimension),
                     vm::ToString(gameType)));
}

void GameAnalyticsController::SendReloadWorld(const std::string& from) {
    Send(fmt::format("Multiplayer: Reload world :{0}", from));
}

void GameAnalyticsController::SendItemIsCrafted(ItemId itemId, std::int32_t decorId) {
    // An item without a name appears by its number, so it keeps a text of its own; the decor id in
    // brackets sets apart variants of one item.
    Send(fmt::format("Crafted item : {0} ({1})", ItemName(itemId), decorId));
}

void GameAnalyticsController::SendOreIsMined(ItemId itemId) {
    Send(fmt::format("Mined Ore : {0}", ItemName(itemId)));
}

void GameAnalyticsController::SendTimeSpentByPlayerInGame(GameType gameType, int time) {
    Send(fmt::format("Player game time : {0} : {1}", vm::ToString(gameType), time));
}

void GameAnalyticsController::SendChatUsed() {
    Send("Chat: Send first message");
}

// ---- Menu buttons and front-end choices

void GameAnalyticsController::SendBigButtonCreateWorld(GameType currentType) {
    Send(fmt::format("Big button : Create world: Game type - {0}", vm::ToString(currentType)));
}

void GameAnalyticsController::SendBigButtonLoadWorld(GameType currentType) {
    Send(fmt::format("Big button : Load world: Singleplayer : {0}", vm::ToString(currentType)));
}

void GameAnalyticsController::SendBigButtonLoadNearbyMultiplayerWorld() {
    Send("Big button : Load world: Multiplayer: Nearby");
}

void GameAnalyticsController::SendBigButtonLoadPrivateMultiplayerWorld() {
    Send("Big button : Load world: Multiplayer: Private: Public worlds");
}

void GameAnalyticsController::SendBigButtonLoadPublicMultiplayerWorld() {
    Send("Big button : Load world: Multiplayer: Public");
}

void GameAnalyticsController::SendBigButtonLoadFriendMultiplayerWorld() {
    Send("Big button : Load world: Multiplayer: Friend");
}

void GameAnalyticsController::SendBigButtonLoadPrivateFriendMultiplayerWorld() {
    Send("Big button : Load world: Multiplayer: Private: Friend worlds");
}

void GameAnalyticsController::SengBigButtonClicked(BigButtonType type) {
    Send(fmt::format("Big button : Clicked: {}", ToString(type)));
}

void GameAnalyticsController::SendGameModeSettingsClicked(std::string_view gameTypeFilter, bool isMultiplayer,
                                                          bool friends) {
    // Each branch uses one of the other two arguments: friends counts only in multiplayer, the
    // type filter only in single player.
    if (isMultiplayer) {
        Send(fmt::format("Game settings button : Multiplayer: {0}", friends ? "Friends" : "Public"));
    } else {
        Send(fmt::format("Game settings button : Singleplayer : {0}", gameTypeFilter));
    }
}

void GameAnalyticsController::SendWatchComics(bool automatic) {
    Send(fmt::format("Comics: Start watching: {0}", automatic ? "Auto" : "Watch button"));
}

void GameAnalyticsController::SendComicsWatched(bool full) {
    Send(fmt::format("Comics: Stop watching: {0}", full ? "Finished" : "Skip"));
}

void GameAnalyticsController::GenderChanged(bool isMale) {
    Send(fmt::format("Gender changed : {}", isMale ? "male" : "female"));
}

void GameAnalyticsController::SendPromoIconClicked(const std::string& promoName) {
    Send("Promo info : Promo icon clicked : " + promoName);
}

void GameAnalyticsController::SendPromoClicked(const std::string& promoName) {
    Send("Promo info : Promo clicked : " + promoName);
}

void GameAnalyticsController::SendPromoClosed(const std::string& promoName) {
    Send("Promo info : Promo closed : " + promoName);
}

void GameAnalyticsController::SendRateUs(const std::string& result) {
    Send(fmt::format("RateUs : Result - {0}", result));
}

// ---- Online worlds, access rights and friends

void GameAnalyticsController::SendWorldCreated(GameType currentType) {
    // An overload of the WorldData method of the same name: the argument type alone decides
    // between the "World (actions)" text and this "Multiplayer" one. The mode is all that is
    // passed, so no seed or size appears. The same holds for the two forms of SendWorldDeleted.
    Send(fmt::format("Multiplayer: World created : Game type - {0}", vm::ToString(currentType)));
}

void GameAnalyticsController::SendWorldShared(GameType currentType) {
    Send(fmt::format("Multiplayer: World shared : Game type - {0}", vm::ToString(currentType)));
}

void GameAnalyticsController::SendWorldDeleted(GameType currentType) {
    Send(fmt::format("Multiplayer: World deleted : Game type - {0}", vm::ToString(currentType)));
}

void GameAnalyticsController::SendFindWorldByName() {
    Send("Multiplayer: Find world :  by name");
}

void GameAnalyticsController::SendFindWorldById() {
    Send("Multiplayer: Find world : by id");
}

void GameAnalyticsController::SendFindPlayer() {
    Send("Multiplayer: Find player");
}

void GameAnalyticsController::SendAddPlayer() {
    Send("Multiplayer: Add player");
}

void GameAnalyticsController::SendAccessRequestAfterFind() {
    Send("Multiplayer: Access request : Find world window");
}

void GameAnalyticsController::SendAccessRequestNearby() {
    Send("Multiplayer: Access request : Nearby window");
}

void GameAnalyticsController::SendGrantAccessNotification(AccessMode access) {
    Send(fmt::format("Multiplayer: Grant access : Notification : Access type {0}", AccessText(access)));
}

void GameAnalyticsController::SendGrantAccessEditWindow(AccessMode access) {
    Send(fmt::format("Multiplayer: Grant access : Edit window : Access type {0}", AccessText(access)));
}

void GameAnalyticsController::SendRejectAccessNotification() {
    Send("Multiplayer: Reject access : Notification");
}

void GameAnalyticsController::SendGrantWriteAccessNotification(bool grant) {
    Send(fmt::format("Multiplayer: Grant write access : Notification : {0}", grant ? "Accept" : "Reject"));
}

void GameAnalyticsController::SendRemovePlayer() {
    Send("Multiplayer: Remove player : Other");
}

void GameAnalyticsController::SendRemoveYourself() {
    Send("Multiplayer: Remove player : Yourself");
}

void GameAnalyticsController::SendAuthorizationUpdateDownload() {
    Send("Multiplayer: Authorization update : Download");
}

void GameAnalyticsController::SendAuthorizationUpdateUpload() {
    Send("Multiplayer: Authorization update : Upload");
}

void GameAnalyticsController::SendAuthorizationUpdateReject() {
    Send("Multiplayer: Authorization update : Reject");
}

void GameAnalyticsController::SendEnteredOpenWorld() {
    Send("Multiplayer: Open world : Entered");
}

void GameAnalyticsController::SendAddFriend() {
    Send("Friends: Add friend");
}

void GameAnalyticsController::SendRemoveFriend() {
    Send("Friends: Remove friend");
}

void GameAnalyticsController::SendAcceptFriend(bool notification) {
    Send(
        fmt::format("Friends: Accept friend : {0}", notification ? "Notification window" : "Friends window"));
}

void GameAnalyticsController::SendRejectFriend(bool notification) {
    Send(
        fmt::format("Friends: Reject friend : {0}", notification ? "Notification window" : "Friends window"));
}

void GameAnalyticsController::SendClickFriend() {
    Send("Friends: Friend info clicked");
}

void GameAnalyticsController::SendClickFriendWorld(bool online) {
    Send(fmt::format("Friends: Friend world clicked: {0}", online ? "Online" : "Offline"));
}

// ---- Blueprints

std::string GameAnalyticsController::GameTypeStr() {
    // Without a registry there is no world to ask, and the event is filed under single-player
    // survival. Online worlds share the one prefix "MP_" whatever their game type; in single
    // player the type's name follows "SP_".
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) return "SP_" + std::string(vm::ToString(GameType::Survival));
    const WorldData& world = services->GameData().WorldData;
    if (world.IsMultiplayer) return "MP_";
    return "SP_" + std::string(vm::ToString(world.GameType));
}

// Each blueprint action becomes two events, one under "All" and one under the current kind of
// game. Totals are read from the "All" texts; adding the two sets together would count an action
// double.
void GameAnalyticsController::SendBlueprintTexts(const std::string& allText, const std::string& gameText) {
    Send(allText);
    Send(gameText);
}

// Buying in the shop in a single-player survival world gives "Blueprints: All: Shop: Buy" and
// "Blueprints: SP_Survival: Shop: Buy".
void GameAnalyticsController::SendBlueprintMetric(BpCategory category, BpEvent event) {
    // Both calls share the pattern, so the two texts differ in their second part alone. It stays
    // constexpr because fmt, where it checks formats at compile time, refuses a run-time string.
    constexpr std::string_view kText = "Blueprints: {0}: {1}: {2}";
    SendBlueprintTexts(fmt::format(kText, "All", ToString(category), ToString(event)),
                       fmt::format(kText, GameTypeStr(), ToString(category), ToString(event)));
}

// The fourth part keeps a detail under its event: cancelling the snapshot is filed as Snapshot,
// then Cancel, beside the plain Snapshot event sent when it is opened.
void GameAnalyticsController::SendBlueprintMetric(BpCategory category, BpEvent event, BpSubEvent subEvent) {
    constexpr std::string_view kText = "Blueprints: {0}: {1}: {2}: {3}";
    SendBlueprintTexts(
        fmt::format(kText, "All", ToString(category), ToString(event), ToString(subEvent)),
        fmt::format(kText, GameTypeStr(), ToString(category), ToString(event), ToString(subEvent)));
}

// The id takes the fourth part, so each blueprint has its own text, and a manual build can be
// followed from its start to its finish or destruction by the same id.
void GameAnalyticsController::SendBlueprintMetric(BpCategory category, BpEvent event, const std::string& id) {
    constexpr std::string_view kText = "Blueprints: {0}: {1}: {2}: {3}";
    SendBlueprintTexts(fmt::format(kText, "All", ToString(category), ToString(event), id),
                       fmt::format(kText, GameTypeStr(), ToString(category), ToString(event), id));
}

// Opening the window belongs to no category, so the text is built here and not by
// SendBlueprintMetric; it still goes out in both forms.
void GameAnalyticsController::SendBlueprintOpenBlueprints() {
    SendBlueprintTexts("Blueprints: All: Open", fmt::format("Blueprints: {0}: Open", GameTypeStr()));
}
void GameAnalyticsController::SendBlueprintOpenShop() {
    SendBlueprintMetric(BpCategory::Shop, BpEvent::Enter);
}
void GameAnalyticsController::SendBlueprintShopBuy() {
    SendBlueprintMetric(BpCategory::Shop, BpEvent::Buy);
}
void GameAnalyticsController::SendBlueprintOpenLibrary() {
    SendBlueprintMetric(BpCategory::Library, BpEvent::Enter);
}
void GameAnalyticsController::SendBlueprintOpenUserLibrary() {
    SendBlueprintMetric(BpCategory::UserLibrary, BpEvent::Enter);
}
void GameAnalyticsController::SendBlueprintDeleteBlueprint() {
    SendBlueprintMetric(BpCategory::UserLibrary, BpEvent::Delete);
}
void GameAnalyticsController::SendBlueprintEnterPlaceMode() {
    SendBlueprintMetric(BpCategory::Place, BpEvent::Enter);
}
void GameAnalyticsController::SendBlueprintCancelPlaceMode() {
    SendBlueprintMetric(BpCategory::Place, BpEvent::Exit);
}
void GameAnalyticsController::SendBlueprintBuildManual(const std::string& id) {
    SendBlueprintMetric(BpCategory::Place, BpEvent::BuildManual, id);
}
void GameAnalyticsController::SendBlueprintBuildInstant(const std::string& id) {
    SendBlueprintMetric(BpCategory::Place, BpEvent::BuildInstant, id);
}
void GameAnalyticsController::SendBlueprintBuildManualFinish(const std::string& id) {
    SendBlueprintMetric(BpCategory::Place, BpEvent::BuildManualDone, id);
}
void GameAnalyticsController::SendBlueprintBuildManualDestroy(const std::string& id) {
    SendBlueprintMetric(BpCategory::Place, BpEvent::BuildManualDestroy, id);
}
void GameAnalyticsController::SendBlueprintEnterCreateMode() {
    SendBlueprintMetric(BpCategory::Create, BpEvent::Enter);
}
void GameAnalyticsController::SendBlueprintCancelCreateMode() {
    SendBlueprintMetric(BpCategory::Create, BpEvent::Exit);
}
void GameAnalyticsController::SendBlueprintOpenSnapshot() {
    SendBlueprintMetric(BpCategory::Create, BpEvent::Snapshot);
}
// Leaving the snapshot is not leaving create mode: that has its own event,
// SendBlueprintCancelCreateMode, and a caller that does both sends both.
void GameAnalyticsController::SendBlueprintCancelSnapshot() {
    SendBlueprintMetric(BpCategory::Create, BpEvent::Snapshot, BpSubEvent::Cancel);
}
void GameAnalyticsController::SendBlueprintOpenSetName() {
    SendBlueprintMetric(BpCategory::Create, BpEvent::SetName);
}
void GameAnalyticsController::SendBlueprintCancelSetName() {
    SendBlueprintMetric(BpCategory::Create, BpEvent::SetName, BpSubEvent::Cancel);
}
void GameAnalyticsController::SendBlueprintEnterIncorrectName() {
    SendBlueprintMetric(BpCategory::Create, BpEvent::SetName, BpSubEvent::InvalidName);
}
void GameAnalyticsController::SendBlueprintSaveCustom() {
    SendBlueprintMetric(BpCategory::Create, BpEvent::Done);
}

// ---- Coins, purchases, rewards and advertising

void GameAnalyticsController::SendRewardedVideoWatchButtonClicked() {
    Send("Rewarded video: Started rewarded video watching");
}

void GameAnalyticsController::SendRewardedVideoBackButtonClicked() {
    Send("Rewarded video: Refused to watch rewarded video");
}

void GameAnalyticsController::SendRewardedVideoWatched() {
    Send("Rewarded video: watched rewarded video");
}

void GameAnalyticsController::SendRewardedVideoClosed() {
    Send("Rewarded video: closed rewarded video");
}

void GameAnalyticsController::SendRewardedVideoRewardCollected() {
    Send("Rewarded video: collected reward");
}

// ---- Play time

void GameAnalyticsController::SetStartTime() {
    _gaTimeManager->SetStartTime();
}
void GameAnalyticsController::SetEndTime() {
    _gaTimeManager->SetDestroyTime();
}
// The difficulty goes with the start, since the summary splits play time by difficulty; with no
// registry or no settings it counts as Normal. Later changes come through SetDifficulty.
void GameAnalyticsController::SetStartGameTime() {
    IServiceLocator* services = ServiceLocator::Instance();
    vm::GameSettings* settings = services ? services->GameSettings() : nullptr;
    _gaTimeManager->SetStartGameTime(settings ? settings->Difficulty() : LevelDifficulty::Normal);
}
void GameAnalyticsController::SetEndGameTime() {
    _gaTimeManager->SetEndGameTime();
}
void GameAnalyticsController::SetPureStartGameTime() {
    _gaTimeManager->SetPureStartGameTime();
}
void GameAnalyticsController::SetPureEndGameTime() {
    _gaTimeManager->SetPureEndGameTime();
}
// The tick is kept here as well as in the time manager, and both are set together so that they do
// not drift apart. A manager made by ResetRunForTesting is given no tick until the next call.
void GameAnalyticsController::SetGameTick(std::int64_t tick) {
    _gameTick = tick;
    _gaTimeManager->SetGameTick(tick);
}
void GameAnalyticsController::SetPlayerDeath(std::int64_t tick) {
    _gaTimeManager->SetDeath(tick);
}
void GameAnalyticsController::SetPlayAfterDeath() {
    _gaTimeManager->SetPlayAfterDeath();
}
void GameAnalyticsController::SetDifficulty(LevelDifficulty difficulty) {
    _gaTimeManager->SetLevelDifficulty(difficulty);
}
// Starts a new run for a test: a time manager with the given clock and no metric marked as sent,
// so SendSummary works again. The first-session mark goes off, which removes the doubled texts.
// The event log, its file, the listeners of DesignEventSent and _gameTick stay as they were.
void GameAnalyticsController::ResetRunForTesting(std::function<std::int64_t()> clock) {
    _gaTimeManager = std::make_unique<GATimeManager>(std::move(clock));
    _sendFlags = 0;
    _isFirstSession = false;
}
void GameAnalyticsController::OnAdShowed() {
    _gaTimeManager->SetAdShowed();
}

// ---- End-of-run summary and retention

bool GameAnalyticsController::TakeSendFlag(int bit) {
    if ((_sendFlags & bit) != 0) return false;
    _sendFlags |= bit;
    return true;
}

// In a first session the metric goes out twice, plain and with the prefix, so the plain texts
// cover all sessions and the prefixed ones only first sessions.
void GameAnalyticsController::SendSummaryEvent(const std::string& text, std::optional<float> value) {
    Send(text, value);
    if (_isFirstSession) Send("First session : " + text, value);
}

void GameAnalyticsController::SendAdInSessions() {
    if (!TakeSendFlag(1)) return;
    SendSummaryEvent(
        fmt::format("Session metrics : Session time : {0} : AdShowsCount", _gaTimeManager->GetSessionTime()),
        static_cast<float>(_gaTimeManager->GetAdInSessions()));
}

void GameAnalyticsController::SendTimeInMenu() {
    if (!TakeSendFlag(2)) return;
    SendSummaryEvent(fmt::format("Session time: {0} : MenuTimePercent", _gaTimeManager->GetSessionTime()),
                     _gaTimeManager->GetMenuTimePercent());
}

void GameAnalyticsController::SendDayTimeInGame() {
    // The bit is taken before the data is asked for: when the manager has no day time to give, the
    // metric is spent for this run all the same and a later call sends nothing. The two death
    // metrics below work likewise.
    if (!TakeSendFlag(4)) return;
    float percent = 0;
    if (!_gaTimeManager->GetDayTimeInGame(percent)) return;
    SendSummaryEvent(fmt::format("Session metrics : Session game time: {0} : DayTimePercent",
                                 _gaTimeManager->GetGameSessionTime()),
                     percent);
}

void GameAnalyticsController::SendPlayAfterDeath() {
    if (!TakeSendFlag(8)) return;
    int notResumed = 0;
    int plays = 0;
    if (!_gaTimeManager->GetPlayAfterDeath(notResumed, plays)) return;
    // Deaths followed by play are reported only when there were any; the other count goes out even
    // at 0. Three resumed and one not gives "Yes" with 3 and "No" with 1; none resumed and one not
    // gives "No" with 1 alone.
    if (plays > 0) SendSummaryEvent("Death info : Play after death: Yes", static_cast<float>(plays));
    SendSummaryEvent("Death info : Play after death: No", static_cast<float>(notResumed));
}

void GameAnalyticsController::SendSessionsDifficulty() {
    if (!TakeSendFlag(16)) return;
    // Goes through all difficulties, since one session may have been played on several; each gets
    // its own event without a value, and one with an empty band is passed over.
    for (const auto& row : AllValues<LevelDifficulty>()) {
        const std::string band = _gaTimeManager->GetSessionTimeByDifficulty(row.value);
        if (band.empty()) continue;
        SendSummaryEvent(
            fmt::format("Session metrics : Session game time : {0} : Difficulty - {1}", band, row.name));
    }
}

void GameAnalyticsController::SendPureGameTime() {
    if (!TakeSendFlag(32)) return;
    SendSummaryEvent(
        fmt::format("Session metrics : Session pure game time : {0}", _gaTimeManager->GetPureGameTime()));
}

void GameAnalyticsController::SendDeathTime() {
    if (!TakeSendFlag(64)) return;
    std::string band;
    if (!_gaTimeManager->GetDeathTime(band)) return;
    SendSummaryEvent(fmt::format("Death info : Death time: {0}", band));
}

void GameAnalyticsController::SendSummary() {
    // Has to come first: the metrics below read session times from the same manager, so the end
    // must be known by then. A second call sets the end again but sends nothing, as the bits are
    // taken.
    SetEndTime();
    SendAdInSessions();
    SendTimeInMenu();
    SendDayTimeInGame();
    SendPlayAfterDeath();
    SendSessionsDifficulty();
    SendPureGameTime();
    SendDeathTime();
}

void GameAnalyticsController::SendRollingRetention(int day) {
    // Two digits keep the texts in day order when sorted by name: 3 becomes "03", 14 stays "14".
    Send(fmt::format("Rolling retention: Day - {0:02}", day));
}

void GameAnalyticsController::SendPurchase(const PurchaseData& purchaseData, bool successfull) {
    // An item comes before a skin when a record holds both. With neither, the name is empty and
    // the price 0, so that no empty optional is read below.
    const bool item = purchaseData.ShopItemData.has_value();
    const std::string name = item ? std::string(vm::ToString(purchaseData.ShopItemData->ItemId))
                             : purchaseData.ShopSkinData ? purchaseData.ShopSkinData->ProductName
                                                         : std::string();
    const int price = item                        ? purchaseData.ShopItemData->Price
                      : purchaseData.ShopSkinData ? purchaseData.ShopSkinData->Price
                                                  : 0;
    Send(fmt::format("Purchase - InGame : Result - {} : Type - {} : Name - {} : Amount - {}",
                     successfull ? "True" : "False", item ? "Item" : "Skin", name, price));
}

void GameAnalyticsController::SendPurchase(const std::string& currency, int amount,
                                           const std::string& itemType, const std::string& itemId,
                                           const std::string& cartType, const std::string& receipt,
                                           bool success) {
    // A failed purchase leaves this event too, so both results can be counted; only a successful
    // one goes on to the business event, which would otherwise record income that never came.
    Send(fmt::format("Purchase - Real : Result - {} : Product - {} : Currency - {} : Price - {}",
                     success ? "True" : "False", itemId, currency, amount));
    if (!success) return;
    // The store's business event: the receipt also stands in the place of the store signature.
    _log->Business({currency, std::to_string(amount), itemType, itemId, cartType, receipt, receipt});
}

void GameAnalyticsController::PurchasesDuringSession(const std::string& type, int cout) {
    Send(fmt::format("Purchases count per session : Type - {} : Count - {}", type, cout));
}

void GameAnalyticsController::SendCoinsCountIsChanged(int diff) {
    // With zero dropped here, the test for less than 1 below means negative. The sign stays in the
    // text: going from 150 to 100 gives "Spent : -50", from 100 to 130 "Obtained : 30".
    if (diff == 0) return;
    Send(fmt::format("Coins amount changed : {} : {}", diff < 1 ? "Spent" : "Obtained", diff));
}

void GameAnalyticsController::SendDailyReward(const DailyRewardData& dailyReward) {
    // A state without rewards or before the first day names no reward: it is not reported.
    if (dailyReward.Rewards.empty() || dailyReward.CurrentDay < 1) {
        engine::LogWarning("Daily reward: a state of day {} with {} rewards is not reported",
                           dailyReward.CurrentDay, dailyReward.Rewards.size());
        return;
    }
    // Days count from 1 and the rewards repeat after the last: with 7 rewards, day 1 takes index
    // 0, day 7 index 6 and day 8 index 0 again. This relies on the check above: an empty list
    // would mean a division by zero, and day 0 would turn into a huge unsigned number and pick an
    // unrelated reward.
    const RewardData& reward =
        dailyReward
            .Rewards[static_cast<std::size_t>(dailyReward.CurrentDay - 1) % dailyReward.Rewards.size()];
    Send(fmt::format("Daily Reward : Current Day - {} : Reward Type - {} : Amount - {}",
                     dailyReward.CurrentDay, vm::ToString(reward.ProductType), reward.Value));
}

void GameAnalyticsController::SkinSelected(const std::string& skinName, bool isMale) {
    // The gender comes before the name, so equal names for the two genders remain separate texts.
    Send(fmt::format("Skin selected : {} : Name - {}", isMale ? "male" : "female", skinName));
}

}  // namespace vm
