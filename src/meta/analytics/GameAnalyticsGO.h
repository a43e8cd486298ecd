#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"

#include <functional>
#include <string_view>

namespace engine {
class SettingsStore;
}

namespace vm {

/// Tracks the run for analytics: the first copy of the process becomes the main one and lives
/// across scenes; every later copy (the menu makes one each time it is set up) removes itself. The
/// main copy starts the run's clock, decides whether this is the player's first run, sends the
/// rolling-retention days, follows the world scene in and out, and sends the end-of-run summary when
/// the game quits. Main thread.
class GameAnalyticsGO final : public engine::Component {
  public:
    static constexpr std::string_view FirstSession = "FIRST_SESSION";
    static constexpr int kWorldSceneIndex = 1;

    /// Whether single-player worlds are saved on the device; the save folder is asked unless a test
    /// gives its own answer.
    using SavedWorlds = std::function<bool()>;
    explicit GameAnalyticsGO(engine::SettingsStore* settings, SavedWorlds savedWorlds = {});

    bool IsMain() const { return _isMain; }

  protected:
    void OnCreate() override;
    void OnQuit() override;

  private:
    bool IsFirstSession();
    void SendRollingRetention();
    void OnSceneLoaded(int index);
    void OnGameAnalitycsDestroy();

    engine::SettingsStore* _settings;
    SavedWorlds _savedWorlds;
    bool _isMain = false;
    int _currentLevel = 0;
    engine::Connection _sceneLoaded;
};

}  // namespace vm
