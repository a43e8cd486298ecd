/*
 * Ties the player's sign-in to all that depends on it, through one controller and one set of local
 * services per process. Configure points both at a settings store and a file and puts a driver on
 * the stage; the services' events then reach OnPlayerConnected or OnPlayerDisconnected, which
 * start or reset the achievements and leaderboards. A first sign-in takes a longer path:
 * connecting raises a waiting flag, Frame watches it until the online service has authorized the
 * player, and only then is the sign-in stored.
 */
#include "meta/gameservices/GooglePlayController.h"

#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "meta/gameservices/AchievementsController.h"
#include "meta/gameservices/GameServicesDriver.h"
#include "meta/gameservices/LeaderboardController.h"
#include "meta/gameservices/LocalGameServices.h"
#include "meta/notifications/NotificationController.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"

namespace vm {

namespace {
struct ProcessServices {
    engine::SettingsStore* settings = nullptr;
    std::filesystem::path folder;
    LocalGameServices services;
    GooglePlayController* controller = nullptr;
};

ProcessServices& Process() {
    static auto* process = new ProcessServices();  // lives to the process's end, used by every scene
    return *process;
}
}  // namespace

// A controller made here takes the store known at that moment. Before Configure that is null, so
// PlayerSigned reads false and no automatic sign-in happens.
GooglePlayController& GooglePlayController::Instance() {
    ProcessServices& process = Process();
    if (!process.controller)
        process.controller = new GooglePlayController(process.services, process.settings);
    return *process.controller;
}

LocalGameServices& GooglePlayController::LocalServices() {
    return Process().services;
}

void GooglePlayController::Configure(engine::SettingsStore* settings, const std::filesystem::path& dataFolder,
                                     engine::Stage* stage) {
    ProcessServices& process = Process();
    const std::filesystem::path file =
        dataFolder.empty() ? std::filesystem::path{} : dataFolder / LocalGameServices::kFileName;
    // Compared before the store is overwritten below. Configuring again with the same store and
    // file leaves the records and the connection as they are.
    const bool moved = settings != process.settings || file != process.services.File();
    process.settings = settings;
    if (moved) {
        // The file changes before Rebind, since Rebind may sign in at once and should meet the new
        // records. A controller not yet made needs no Rebind: Instance builds it with the new
        // store.
        process.services.SetFile(file);
        if (process.controller) process.controller->Rebind(settings);
    }
    GooglePlayController& controller = Instance();
    // One driver per stage, however often the menu registers; a null stage, as Release passes,
    // gets none.
    if (stage && stage->FindByType<GameServicesDriver>() == nullptr) {
        auto& object = stage->CreateObject("GameServices");
        object.AddComponent<GameServicesDriver>(controller, process.services, settings);
        stage->KeepAcrossScenes(object);
    }
}

void GooglePlayController::Release(engine::SettingsStore* settings) {
    // A store that is no longer the current one is ignored: if B was configured after A, the end
    // of A's stage does not take B away.
    if (settings && settings == Process().settings) Configure(nullptr, {}, nullptr);
}

GooglePlayController::GooglePlayController(IGameServicesPlugin& services, engine::SettingsStore* settings,
                                           Backend backend, ILocalNotifications* notifications)
    : _services(services), _settings(settings), _backend(std::move(backend)) {
    // Each half of the backend is filled in by itself, so a caller can replace one and keep the
    // other.
    if (!_backend.IsAuthorized)
        _backend.IsAuthorized = [] { return NetworkServiceLocator::I().JavaAdapterClient().IsAuthorized(); };
    if (!_backend.SendUpdateCredentials)
        _backend.SendUpdateCredentials = [](const std::string& playerId) {
            NetworkServiceLocator::I().JavaAdapterClient().SendUpdateCredentials(playerId, false,
                                                                                 SyncAction::Keep);
        };
    _connections.push_back(_services.ConnectionResultReceived.Subscribe([this](bool success, int result) {
        if (success)
            engine::LogInfo("Connected. Player id {0}", PlayerId());
        else
            engine::LogInfo("Failed. Result {0}", result);
    }));
    _connections.push_back(_services.PlayerConnected.Subscribe([this] { OnPlayerConnected(); }));
    _connections.push_back(_services.PlayerDisconnected.Subscribe([this] { OnPlayerDisconnected(); }));
    // Comes after the subscriptions, so that the answer is heard. It relies on that answer
    // arriving later, as OnPlayerConnected uses the achievements and leaderboards made just below.
    if (PlayerSigned()) _services.Connect();
    _achievements = std::make_unique<vm::AchievementsController>(_services);
    _leaderboards = std::make_unique<vm::LeaderboardController>(_services, _settings);
    if (!notifications) {
        // Held in a member declared before _notifications, so it is destroyed after the controller
        // built on it.
        _ownNotifications = std::make_unique<LoggedNotifications>();
        notifications = _ownNotifications.get();
    }
    _notifications = std::make_unique<vm::NotificationController>(*notifications);
}

// Defined here, where the owned types are complete; the header only declares them, and unique_ptr
// needs the full type to delete.
GooglePlayController::~GooglePlayController() = default;

void GooglePlayController::Rebind(engine::SettingsStore* settings) {
    _settings = settings;
    // Starts afresh without raising OnConnect or touching the stored flag: the old store keeps its
    // sign-in for the next time it is used.
    _waitingForAuthorization = _connected = false;
    _achievements->Reset();
    _leaderboards->Reset();
    _leaderboards->SetSettings(settings);
    if (PlayerSigned()) _services.Connect();
}

void GooglePlayController::Connect() {
    _services.Connect();
}

void GooglePlayController::Disconnect() {
    _services.SignOut();
}

bool GooglePlayController::PlayerSigned() const {
    // A missing store or key counts as not signed in, so the next connection is treated as a first
    // one.
    return _settings && _settings->HasKey(kIsSigned) && _settings->GetInt(kIsSigned) == 1;
}

void GooglePlayController::SetPlayerSigned(bool value) {
    if (!_settings) return;
    _settings->SetInt(kIsSigned, value ? 1 : 0);
    _settings->Flush();
}

std::string GooglePlayController::PlayerId() const {
    return _services.PlayerId();
}

void GooglePlayController::OnPlayerConnected() {
    // Set before the event, so that a listener asking Connected() already sees true.
    _connected = true;
    OnConnect.Raise(true);
    _achievements->Init();
    _leaderboards->Init();
    // A first sign-in binds the online service's account to this one once the service lets the
    // player in; nothing times out.
    if (!PlayerSigned()) _waitingForAuthorization = true;
    _leaderboards->UpdateChangedScores();
}

void GooglePlayController::Frame() {
    if (!_waitingForAuthorization || !_backend.IsAuthorized()) return;
    // Cleared before the call, so the credentials are sent once per wait and not on every frame.
    _waitingForAuthorization = false;
    _backend.SendUpdateCredentials(PlayerId());
    // Stored only now: a run that ends before authorization leaves the flag unset, and the next
    // connection waits again.
    SetPlayerSigned(true);
}

void GooglePlayController::OnPlayerDisconnected() {
    // Has to run before the Reset below, because UpdateChangedScores does nothing once the boards
    // are no longer initialized.
    _leaderboards->UpdateChangedScores();
    _connected = false;
    OnConnect.Raise(false);
    // A sign-out before the online service let the player in binds nothing.
    _waitingForAuthorization = false;
    SetPlayerSigned(false);
    _achievements->Reset();
    _leaderboards->Reset();
}

}  // namespace vm
