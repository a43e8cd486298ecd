#include "services/GameAnalyticsController.h"

#include "core/services/Analytics.h"
#include "core/services/ServiceLocator.h"
#include "core/types/GameEnums.h"
#include "engine/base/Log.h"
#include "persistence/world/GameData.h"

#include <fmt/format.h>

namespace vm {

void ReportDifficultyChosen(int difficulty) {
    GameAnalyticsController::Instance().SetDifficulty(difficulty);
}

void ReportGameTick(long long tick) {
    GameAnalyticsController::Instance().SetGameTick(tick);
}

GameAnalyticsController& GameAnalyticsController::Instance() {
    static GameAnalyticsController instance;
    return instance;
}

void GameAnalyticsController::Send(const std::string& text) {
    engine::LogInfo("Design event: {}", text);
    DesignEventSent.Raise(text);
}

void GameAnalyticsController::SengBigButtonClicked(BigButtonType type) {
    Send(fmt::format("Big button : Clicked: {}", ToString(type)));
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

void GameAnalyticsController::SendAccessRequestAfterFind() {
    Send("Multiplayer: Access request : Find world window");
}

void GameAnalyticsController::SendFindWorldById() {
    Send("Multiplayer: Find world : by id");
}

void GameAnalyticsController::SendFindWorldByName() {
    Send("Multiplayer: Find world :  by name");
}

namespace {
/// World type, game type and size in megabytes (up to 15 significant digits).
std::string WorldAction(std::string_view action, const WorldData& world) {
    return fmt::format("World (actions) : {}: World type - {} : Game type - {} : World size - {:.15g}",
                       action, ToString(world.WorldType), ToString(world.GameType), world.Size);
}
}  // namespace

void GameAnalyticsController::SendWorldLoaded(const WorldData& world) {
    Send(WorldAction("World loaded", world));
}

void GameAnalyticsController::SendWorldDeleted(const WorldData& world) {
    Send(WorldAction("World deleted", world));
}

void GameAnalyticsController::GenderChanged(bool isMale) {
    Send(fmt::format("Gender changed : {}", isMale ? "male" : "female"));
}

void GameAnalyticsController::SendItemIsCrafted(ItemId itemId, std::int32_t variant) {
    Send(fmt::format("Crafting : Item crafted : {} : {}", vm::ToString(itemId), variant));
}

void GameAnalyticsController::SetDifficulty(int difficulty) {
    const std::string_view name = vm::ToString(static_cast<LevelDifficulty>(difficulty));
    Send(fmt::format("Difficulty : {0}", name.empty() ? std::to_string(difficulty) : std::string(name)));
}

void GameAnalyticsController::SendOreIsMined(ItemId itemId) {
    Send(fmt::format("Mined Ore : {0}", vm::ToString(itemId)));
}

void GameAnalyticsController::SendWorldSize(int worldSize) {
    Send(fmt::format("World (actions) : World size : {0}", worldSize));
}

void GameAnalyticsController::SendChatUsed() {
    Send("Chat: Send first message");
}

void GameAnalyticsController::SendPlayerDead(const std::string& reason) {
    Send(fmt::format("Death info : Player dead : Death reason - {0}", reason));
}

void GameAnalyticsController::SendPlayerDeadSuffocation(const std::string& reason,
                                                        const std::string& headBlock) {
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

void GameAnalyticsController::SendTimeSpentByPlayerInGame(GameType gameType, int time) {
    Send(fmt::format("Player game time : {0} : {1}", vm::ToString(gameType), time));
}

std::string GameAnalyticsController::GameTypeStr() {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (!services) return "SP_" + std::string(vm::ToString(GameType::Survival));
    const WorldData& world = services->GameData().WorldData;
    if (world.IsMultiplayer) return "MP_";
    return "SP_" + std::string(vm::ToString(world.GameType));
}

void GameAnalyticsController::SendBlueprintMetric(const std::string& what) {
    Send(fmt::format("Blueprints: All: {}", what));
    Send(fmt::format("Blueprints: {}: {}", GameTypeStr(), what));
}

void GameAnalyticsController::SendBlueprintOpenBlueprints() {
    SendBlueprintMetric("Open");
}
void GameAnalyticsController::SendBlueprintOpenShop() {
    SendBlueprintMetric("Shop: Enter");
}
void GameAnalyticsController::SendBlueprintShopBuy() {
    SendBlueprintMetric("Shop: Buy");
}
void GameAnalyticsController::SendBlueprintOpenLibrary() {
    SendBlueprintMetric("Library: Enter");
}
void GameAnalyticsController::SendBlueprintOpenUserLibrary() {
    SendBlueprintMetric("UserLibrary: Enter");
}
void GameAnalyticsController::SendBlueprintDeleteBlueprint() {
    SendBlueprintMetric("UserLibrary: Delete");
}
void GameAnalyticsController::SendBlueprintEnterPlaceMode() {
    SendBlueprintMetric("Place: Enter");
}
void GameAnalyticsController::SendBlueprintCancelPlaceMode() {
    SendBlueprintMetric("Place: Exit");
}
void GameAnalyticsController::SendBlueprintBuildManual(const std::string& id) {
    SendBlueprintMetric("Place: BuildManual: " + id);
}
void GameAnalyticsController::SendBlueprintBuildInstant(const std::string& id) {
    SendBlueprintMetric("Place: BuildInstant: " + id);
}
void GameAnalyticsController::SendBlueprintBuildManualFinish(const std::string& id) {
    SendBlueprintMetric("Place: BuildManualDone: " + id);
}
void GameAnalyticsController::SendBlueprintBuildManualDestroy(const std::string& id) {
    SendBlueprintMetric("Place: BuildManualDestroy: " + id);
}
void GameAnalyticsController::SendBlueprintEnterCreateMode() {
    SendBlueprintMetric("Create: Enter");
}
void GameAnalyticsController::SendBlueprintCancelCreateMode() {
    SendBlueprintMetric("Create: Exit");
}
void GameAnalyticsController::SendBlueprintOpenSnapshot() {
    SendBlueprintMetric("Create: Snapshot");
}
void GameAnalyticsController::SendBlueprintCancelSnapshot() {
    SendBlueprintMetric("Create: Snapshot: Cancel");
}
void GameAnalyticsController::SendBlueprintOpenSetName() {
    SendBlueprintMetric("Create: SetName");
}
void GameAnalyticsController::SendBlueprintCancelSetName() {
    SendBlueprintMetric("Create: SetName: Cancel");
}
void GameAnalyticsController::SendBlueprintEnterIncorrectName() {
    SendBlueprintMetric("Create: SetName: InvalidName");
}
void GameAnalyticsController::SendBlueprintSaveCustom() {
    SendBlueprintMetric("Create: Done");
}

}  // namespace vm
