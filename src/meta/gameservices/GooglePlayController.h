#pragma once

#include "engine/base/Event.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SettingsStore;
class Stage;
}  // namespace engine

namespace vm {

class AchievementsController;
class IGameServicesPlugin;
class ILocalNotifications;
class LeaderboardController;
class LocalGameServices;
class NotificationController;

/// The player's link to the game services: sign-in and sign-out, remembered across starts (a player
/// who signed in once is signed in again at every start), the connection's comings and goings for
/// the interface, and on the first sign-in the account handed to the online service once it has
/// let the player in. It owns the leaderboards, the achievements and the local notifications, through
/// which the rest of the game reaches them. One per process (Instance), made on first use and kept
/// for the whole run. Main thread only.
class GooglePlayController {
  public:
    static constexpr const char* kIsSigned = "IsSigned";

    /// What the controller needs of the online service's client.
    struct Backend {
        std::function<bool()> IsAuthorized;
        std::function<void(const std::string& playerId)> SendUpdateCredentials;
    };

    /// The process's controller over this build's local game services.
    static GooglePlayController& Instance();
    /// The process's local game services (their records and their screens).
    static LocalGameServices& LocalServices();
    /// Where the process's services keep their records and their sign-in flag, and the stage whose
    /// frames drive them; called at every registration of the menu, before anything asks for the
    /// controller. A run keeps one data folder; a new one (each test's) starts the services afresh.
    static void Configure(engine::SettingsStore* settings, const std::filesystem::path& dataFolder,
                          engine::Stage* stage);
    /// These settings are going: the services keep nothing more until the next Configure.
    static void Release(engine::SettingsStore* settings);

    /// Subscribes to the services, signs in at once when the player signed in before, and makes the
    /// achievements, the leaderboards and the notifications, in that order. An empty backend talks
    /// to the network registry's client of the online service.
    GooglePlayController(IGameServicesPlugin& services, engine::SettingsStore* settings, Backend backend = {},
                         ILocalNotifications* notifications = nullptr);
    ~GooglePlayController();
    GooglePlayController(const GooglePlayController&) = delete;
    GooglePlayController& operator=(const GooglePlayController&) = delete;

    /// Sign-in (the play window's sign-in button).
    void Connect();
    /// Sign-out: the services forget the default account, then the disconnection runs.
    void Disconnect();

    /// Stored as "IsSigned" 1 or 0 and saved at once; anything but 1 reads as false.
    bool PlayerSigned() const;
    void SetPlayerSigned(bool value);
    /// The signed-in player's id as the services report it.
    std::string PlayerId() const;

    vm::AchievementsController& AchievementsController() const { return *_achievements; }
    vm::LeaderboardController& LeaderboardController() const { return *_leaderboards; }
    vm::NotificationController& NotificationController() const { return *_notifications; }

    /// Once a frame: the wait for the online service to let the player in after a first sign-in.
    void Frame();
    bool WaitingForAuthorization() const { return _waitingForAuthorization; }
    /// Between the services' connected and disconnected reports.
    bool Connected() const { return _connected; }

    /// True when connected, false when disconnected.
    engine::Event<bool> OnConnect;

  private:
    /// Another store for the sign-in flag and the kept scores; the services were pointed elsewhere.
    void Rebind(engine::SettingsStore* settings);
    void OnPlayerConnected();
    void OnPlayerDisconnected();

    IGameServicesPlugin& _services;
    engine::SettingsStore* _settings;
    Backend _backend;
    std::unique_ptr<ILocalNotifications> _ownNotifications;
    std::vector<engine::Connection> _connections;
    std::unique_ptr<vm::AchievementsController> _achievements;
    std::unique_ptr<vm::LeaderboardController> _leaderboards;
    std::unique_ptr<vm::NotificationController> _notifications;
    bool _waitingForAuthorization = false;
    bool _connected = false;
};

}  // namespace vm
