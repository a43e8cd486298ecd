/*
 * Feeds the analytics controller over one run. Creation starts the clock, settles the
 * first-session question, sends retention days and subscribes to scene loads; those loads then
 * open or close the world stay, and quitting asks for the summary. Only the main copy does any of
 * this, since a later one leaves OnCreate before reaching the controller.
 */
#include "meta/analytics/GameAnalyticsGO.h"

#include "engine/platform/SettingsStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "meta/analytics/RollingRetention.h"
#include "persistence/world/WorldHelper.h"
#include "services/GameAnalyticsController.h"

namespace vm {

GameAnalyticsGO::GameAnalyticsGO(engine::SettingsStore* settings, SavedWorlds savedWorlds)
    : _settings(settings), _savedWorlds(std::move(savedWorlds)) {
    if (!_savedWorlds)
        _savedWorlds = [] {
            return !WorldHelper::GetSavedWorlds(SavedWorldFilter::kSurvival, SavedWorldFilter::kCreative,
                                                SavedWorldFilter::kSinglePlayer)
                        .empty();
        };
}

void GameAnalyticsGO::OnCreate() {
    engine::Stage& stage = GetStage();
    // The limit of two allows for this copy being among those found. Returning here keeps a later
    // copy from restarting the run's clock, and its _isMain stays false, so its OnQuit sends
    // nothing.
    if (!_isMain && stage.FindAllByType<GameAnalyticsGO>().size() >= 2) {
        stage.Destroy(Object());
        return;
    }
    _isMain = true;
    stage.KeepAcrossScenes(Object());
    GameAnalyticsController& analytics = GameAnalyticsController::Instance();
    analytics.SetStartTime();
    if (IsFirstSession()) analytics.SetFirstSession(true);
    SendRollingRetention();
    // Noted before subscribing, so that OnSceneLoaded compares the first load with the scene the
    // run began in.
    _currentLevel = stage.SceneIndex();
    _sceneLoaded =
        stage.SceneLoaded.Subscribe([this](int index, const std::string&) { OnSceneLoaded(index); });
}

bool GameAnalyticsGO::IsFirstSession() {
    // The key is written on the first check whatever the saved worlds then answer, so later runs
    // stop here.
    if (!_settings || _settings->HasKey(FirstSession)) return false;
    _settings->SetInt(FirstSession, 1);
    _settings->Flush();
    // A player who reinstalls and still has worlds on the device is not new.
    return !_savedWorlds();
}

void GameAnalyticsGO::SendRollingRetention() {
    if (!_settings) return;
    RollingRetention::Advance(*_settings, LocalDate::Today(),
                              [](int day) { GameAnalyticsController::Instance().SendRollingRetention(day); });
}

void GameAnalyticsGO::OnSceneLoaded(int index) {
    // Loading the same scene again neither closes nor reopens the stay.
    if (index == _currentLevel) return;
    _currentLevel = index;
    GameAnalyticsController& analytics = GameAnalyticsController::Instance();
    if (index == kWorldSceneIndex) {
        analytics.SetStartGameTime();
    } else {
        analytics.SetEndGameTime();
    }
}

void GameAnalyticsGO::OnQuit() {
    if (_isMain) OnGameAnalitycsDestroy();
}

void GameAnalyticsGO::OnGameAnalitycsDestroy() {
    // After the quit window has sent the summary this sends nothing more.
    GameAnalyticsController::Instance().SendSummary();
}

}  // namespace vm
