#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class Canvas;
class Element;
}  // namespace engine::ui

namespace engine {
class SettingsStore;
class Stage;
}  // namespace engine

namespace vm {

class BaseWindow;
class GameSettings;
class SkinsWindow;
class BuyCoinsPanel;
class CoinsButtonViewMainMenu;
class CoinsController;
class DailyRewardButtonView;
class DailyRewardWindow;
class JavaAdapterClient;
class MainMenu;
class RandomManager;

/// The coins of the main menu: the balance over the windows, the coin panel, and the daily reward
/// with its button, its window and its countdown. The menu hands it the few things of its own that it
/// needs. Main thread only.
class CoinsMenu {
  public:
    struct Host {
        /// The menu whose coin panel the coin button opens.
        MainMenu* mainMenu = nullptr;
        std::function<BaseWindow*()> activeWindow;
        /// The window hidden last; the daily reward goes back to it.
        std::function<BaseWindow*()> previousWindow;
        BaseWindow* playWindow = nullptr;
        /// The play window's event that the daily reward's button raises; the menu answers it.
        engine::Event<>* dailyRewardClicked = nullptr;
        /// Makes the menu follow the window's state as it follows its own windows.
        std::function<void(BaseWindow&)> track;
        std::function<void(bool)> setNotificationButton;
        /// Loads a layout onto the menu's canvas; the menu destroys it with its own.
        std::function<engine::ui::Element*(const char*)> load;
        /// For the skins window: the menu's stage, the avatar models, the stored settings, and the
        /// window it is opened from and goes back to.
        engine::Stage* stage = nullptr;
        std::filesystem::path models;
        engine::SettingsStore* settings = nullptr;
        GameSettings* gameSettings = nullptr;
        BaseWindow* skinsBack = nullptr;
    };

    CoinsMenu(Host host, CoinsController* coins, JavaAdapterClient& client, RandomManager* random);
    ~CoinsMenu();
    CoinsMenu(const CoinsMenu&) = delete;
    CoinsMenu& operator=(const CoinsMenu&) = delete;

    /// Hides the active window and opens the coin panel; nothing while it is open.
    void ShowBuyCoinsPanel();
    /// Opens the skins window from the window it goes back to.
    void ShowSkins();
    /// The daily reward's button.
    void OnDailyRewardClicked();
    /// The service's state of the daily reward.
    void OnDailyRewardReceived(const DailyRewardData& state);
    /// Asks for the state when the link is up: at the start, at the first sign-in, whenever the game
    /// comes back to the front and when the countdown runs out.
    void RequestDailyReward();
    /// Once a second while the countdown runs.
    void UpdateTimeLeft();

    BuyCoinsPanel* Panel() const { return _buyCoinsPanel.get(); }
    DailyRewardWindow* DailyWindow() const { return _dailyRewardWindow.get(); }
    SkinsWindow* Skins() const { return _skinsWindow.get(); }
    std::int64_t SecondsLeft() const { return _secondsLeft; }
    bool CountdownRunning() const { return _updateTimeLeft; }

  private:
    void OnBack(BaseWindow& window);
    void Tick(float seconds);
    void RestartCountdown(std::int64_t seconds);
    void SetTimeText(const std::string& text);
    /// The balance over the play window and the windows where coins are won or spent, the daily
    /// reward's button over the play window alone: elsewhere they would cover the wide windows' corner.
    void FollowActiveWindow();

    Host _host;
    CoinsController* _coins;
    JavaAdapterClient& _client;
    engine::ui::Element* _bar = nullptr;
    std::unique_ptr<CoinsButtonViewMainMenu> _coinsButton;
    std::unique_ptr<BuyCoinsPanel> _buyCoinsPanel;
    std::unique_ptr<DailyRewardWindow> _dailyRewardWindow;
    std::unique_ptr<DailyRewardButtonView> _dailyrewardButton;
    std::unique_ptr<SkinsWindow> _skinsWindow;
    BaseWindow* _beforePanel = nullptr;
    bool _updateTimeLeft = false;  // the countdown to the next reward runs
    std::int64_t _secondsLeft = 0;
    float _sinceTick = 0;
    bool _askedAtSignIn = false;
    bool _coinsShown = true;
    std::vector<engine::Connection> _connections;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace vm
