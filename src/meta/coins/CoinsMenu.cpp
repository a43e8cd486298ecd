/*
 * Runs the main menu's coin button, coin panel, daily reward and skins window, and the routes
 * between them and the host's own windows. Opening a window hides the active one, and OnBack picks
 * the window to return to. The daily reward works as a loop: a request goes to the server, the
 * received state either opens the reward window or starts a countdown, and the countdown's end
 * sends the next request. A ticker on the bar drives the countdown and, once a frame, fits the
 * bar's buttons to the active window.
 */
#include "meta/coins/CoinsMenu.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "meta/coins/BuyCoinsPanel.h"
#include "meta/coins/CoinViews.h"
#include "meta/coins/ShopController.h"
#include "meta/daily/DailyRewardWindow.h"
#include "meta/gameservices/GooglePlayController.h"
#include "meta/notifications/NotificationController.h"
#include "meta/skins/SkinsWindow.h"
#include "online/JavaAdapterClient.h"
#include "services/CoinsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"

namespace vm {
namespace {

// Without a registry or a message handler the dialog is silently left out.
void ShowDialog(std::string_view key) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (auto* dialogs = services ? services->DialogMessageHandler() : nullptr) dialogs->ShowElement(key);
}

}  // namespace

// Everything is built and hidden first, then the events are connected, and the first request goes
// out last, when all that an answer touches exists. Parts of the host may be absent, so its
// windows, callbacks and stage are checked before use.
CoinsMenu::CoinsMenu(Host host, CoinsController* coins, JavaAdapterClient& client, RandomManager* random)
    : _host(std::move(host)), _coins(coins), _client(client) {
    engine::ui::Element* panelRoot = _host.load("buy_coins_panel.json");
    engine::ui::Element* dailyRoot = _host.load("daily_reward_window.json");
    engine::ui::Element* skinsRoot = _host.load("skins_window.json");
    // The balance stands over every window, the coin panel's and the daily reward's too.
    _bar = _host.load("coins_bar.json");
    _buyCoinsPanel = std::make_unique<BuyCoinsPanel>(panelRoot, ShopController::Instance());
    _coinsButton = std::make_unique<CoinsButtonViewMainMenu>(
        _bar ? _bar->Find("CoinsButton") : nullptr, _coins,
        [this] {
            if (_client.IsConnected()) return true;
            ShowDialog("NotConnectedMessage");
            return false;
        },
        _host.mainMenu);
    // The landing point is asked for at the time of need, not stored, so it follows the coin
    // button's current place.
    _dailyRewardWindow = std::make_unique<DailyRewardWindow>(
        dailyRoot, &_client, random, [this] { return _coinsButton ? _coinsButton->Target() : glm::vec2(0); });
    _dailyrewardButton =
        std::make_unique<DailyRewardButtonView>(_bar ? _bar->Find("DailyRewardButton") : nullptr);
    // The skins window needs a stage; without one the pointer stays null, and the code below
    // checks for that.
    if (_host.stage)
        _skinsWindow = std::make_unique<SkinsWindow>(skinsRoot, *_host.stage, _host.models, _coins, &_client,
                                                     _host.settings, _host.gameSettings);
    _buyCoinsPanel->Hide();
    _dailyRewardWindow->Hide();
    if (_skinsWindow) {
        _skinsWindow->Hide();
        // The avatars wear their looks before the window is ever opened.
        _skinsWindow->SetSkins();
        if (_host.track) _host.track(*_skinsWindow);
        _connections.push_back(_skinsWindow->BackClicked.Subscribe([this](BaseWindow& w) { OnBack(w); }));
    }
    _dailyrewardButton->Show();
    _coinsButton->Enable();
    for (BaseWindow* window : {static_cast<BaseWindow*>(_buyCoinsPanel.get()),
                               static_cast<BaseWindow*>(_dailyRewardWindow.get())}) {
        if (_host.track) _host.track(*window);
        _connections.push_back(window->BackClicked.Subscribe([this](BaseWindow& w) { OnBack(w); }));
    }
    // A press is passed on to the host's event and the window opens from that event, so raising
    // the event elsewhere has the same effect as the button.
    if (engine::Event<>* clicked = _host.dailyRewardClicked) {
        _connections.push_back(_dailyrewardButton->Clicked.Subscribe([clicked] { clicked->Raise(); }));
        _connections.push_back(clicked->Subscribe([this] { OnDailyRewardClicked(); }));
    }
    _connections.push_back(_client.OnDailyRewardReceived.Subscribe(
        [this](const DailyRewardData& state) { OnDailyRewardReceived(state); }));
    // Shared by sign-in and registration: whichever comes first asks for the reward state, and the
    // flag keeps the other, or a later sign-in, from asking again.
    const auto signedIn = [this](const std::string&, const std::string&) {
        if (_askedAtSignIn) return;
        _askedAtSignIn = true;
        RequestDailyReward();
    };
    _connections.push_back(_client.OnPlayerAuthorization.Subscribe(signedIn));
    _connections.push_back(_client.OnPlayerRegister.Subscribe(signedIn));
    // The window named by the event is not used, because ShowBuyCoinsPanel finds the active window
    // itself.
    if (_coins)
        _connections.push_back(
            _coins->OpenCoinsShopFromOtherWindow.Subscribe([this](BackWindow) { ShowBuyCoinsPanel(); }));
    // The ticker lives on the bar but runs only while _life is held, so it stops with this object
    // even if the bar's element stays longer.
    if (_bar) FrameTicker::Attach(*_bar, _life, [this](float seconds) { Tick(seconds); });
    // Back from the background (on a desktop: the window in front again), the state may have moved on.
    if (_host.stage)
        _connections.push_back(_host.stage->FocusChanged.Subscribe([this](bool front) {
            if (front) RequestDailyReward();
        }));
    // The countdown writes its time every second; the word for "now" is written again in a new language.
    _connections.push_back(LocalizationController::Instance().LanguageChanged.Subscribe([this] {
        if (!_updateTimeLeft)
            SetTimeText(LocalizationController::Instance().GetDescription("DailyRewardNow"));
    }));
    // The text stands until the first state arrives. If the client is not connected yet, the
    // request below does nothing and the sign-in handler asks later.
    SetTimeText(LocalizationController::Instance().GetDescription("DailyRewardNow"));
    FollowActiveWindow();
    RequestDailyReward();
}

CoinsMenu::~CoinsMenu() {
    // The handlers capture this and reach into the windows, so they are dropped before anything is
    // taken down.
    _connections.clear();
    if (_coinsButton) _coinsButton->Disable();
}

// A request made offline is dropped, not queued; sign-in, a return to the front or the countdown's
// end may ask again.
void CoinsMenu::RequestDailyReward() {
    if (_client.IsConnected()) _client.SendRequestDailyReward();
}

void CoinsMenu::ShowBuyCoinsPanel() {
    // A second call while the panel is open must not overwrite the remembered window, or back
    // would lose its way.
    if (_buyCoinsPanel->IsOpen()) return;
    BaseWindow* active = _host.activeWindow ? _host.activeWindow() : nullptr;
    // A borrowed pointer, kept until OnBack clears it. It is null when no other window was open.
    _beforePanel = active && active->IsOpen() && active != _buyCoinsPanel.get() ? active : nullptr;
    if (_beforePanel) _beforePanel->Hide();
    _buyCoinsPanel->Show();
    if (_host.setNotificationButton) _host.setNotificationButton(false);
}

// Serves the back event of all three windows and tells them apart by address. The notification
// button returns only together with the play window, or when leaving the skins.
void CoinsMenu::OnBack(BaseWindow& window) {
    if (&window == _buyCoinsPanel.get()) {
        // The reward window is not reopened from the coin panel: back then leads to the play
        // window, just as when nothing was covered.
        BaseWindow* back =
            _beforePanel == _dailyRewardWindow.get() || !_beforePanel ? _host.playWindow : _beforePanel;
        _beforePanel = nullptr;
        if (back) back->Show();
        _buyCoinsPanel->Hide();
        if (back == _host.playWindow && _host.setNotificationButton) _host.setNotificationButton(true);
        return;
    }
    if (_skinsWindow && &window == _skinsWindow.get()) {
        _skinsWindow->Hide();
        if (_host.skinsBack) _host.skinsBack->Show();
        if (_host.setNotificationButton) _host.setNotificationButton(true);
        return;
    }
    if (&window == _dailyRewardWindow.get()) {
        // Back to the window it covered: the one it hid as it opened.
        BaseWindow* back = _host.previousWindow ? _host.previousWindow() : nullptr;
        // With no earlier window, or with the reward window itself named as the earlier one, the
        // play window takes its place; otherwise the window would be shown and then hidden at
        // once.
        if (!back || back == _dailyRewardWindow.get()) back = _host.playWindow;
        if (back) back->Show();
        _dailyRewardWindow->Hide();
        if (back == _host.playWindow && _host.setNotificationButton) _host.setNotificationButton(true);
    }
}

// The counterpart of the skins part of OnBack: the window hidden here is the one shown again
// there.
void CoinsMenu::ShowSkins() {
    if (!_skinsWindow) return;
    if (_host.skinsBack) _host.skinsBack->Hide();
    _skinsWindow->Show();
    if (_host.setNotificationButton) _host.setNotificationButton(false);
}

void CoinsMenu::OnDailyRewardClicked() {
    // The button stands over every menu window: the one open under it makes way, as the play window does.
    BaseWindow* active = _host.activeWindow ? _host.activeWindow() : nullptr;
    // Read before the reward window opens, since afterwards the active window may be the reward
    // window itself.
    if (!active || !active->IsOpen()) active = _host.playWindow;
    _dailyRewardWindow->Show();
    // If the window did not open, the one below stays, so the menu is not left empty.
    if (!_dailyRewardWindow->IsOpen()) return;
    if (active && active != _dailyRewardWindow.get() && active->IsOpen()) active->Hide();
    if (_host.setNotificationButton) _host.setNotificationButton(false);
}

// Handles each state the server sends, whether asked for at start, at sign-in, on return to the
// front or by the countdown. A claimable state opens the window unasked, over whatever was open;
// any other only restarts the countdown.
void CoinsMenu::OnDailyRewardReceived(const DailyRewardData& state) {
    // A state that names no day would index no reward: it is dropped.
    if (!TodayIndex(state)) {
        engine::LogWarning("[DailyReward] - a state of day {} with {} rewards is ignored", state.CurrentDay,
                           state.Rewards.size());
        return;
    }
    // The device reminds the player of the next reward, also while the game is closed.
    GooglePlayController::Instance().NotificationController().ScheduleNotification(
        NotificationType::DailyReward, state.TimeLeft,
        state.CanClaim ? state.CurrentDay : state.CurrentDay + 1);
    _dailyRewardWindow->Init(state);
    if (!state.CanClaim) {
        RestartCountdown(state.TimeLeft);
        // The window is not opened for a state without a claim; one already open is shown again
        // after Init gave it the new state.
        if (_dailyRewardWindow->IsOpen()) _dailyRewardWindow->Show();
        return;
    }
    // Stops a countdown still running from an earlier state, which would otherwise write its time
    // over the word set next.
    _updateTimeLeft = false;
    SetTimeText(LocalizationController::Instance().GetDescription("DailyRewardNow"));
    BaseWindow* active = _host.activeWindow ? _host.activeWindow() : nullptr;
    if (active && active->IsOpen() && active != _dailyRewardWindow.get()) active->Hide();
    _dailyRewardWindow->Show();
    if (_host.setNotificationButton) _host.setNotificationButton(false);
}

// The first time is written at once, not a second later. From 2 the text shows 2, then 1 after a
// second, and the countdown ends after two. Zero or less ends it immediately and sends a request.
void CoinsMenu::RestartCountdown(std::int64_t seconds) {
    _secondsLeft = seconds;
    _updateTimeLeft = true;
    _sinceTick = 0;
    UpdateTimeLeft();
}

void CoinsMenu::FollowActiveWindow() {
    if (!_bar) return;
    BaseWindow* active = _host.activeWindow ? _host.activeWindow() : nullptr;
    // The reward button is shown only over the play window, or when no window is open. The coin
    // button also stays over the coin panel, the reward window and the skins.
    const bool overPlay = !active || !active->IsOpen() || active == _host.playWindow;
    const bool overCoins = overPlay || active == _buyCoinsPanel.get() || active == _dailyRewardWindow.get() ||
                           (_skinsWindow && active == _skinsWindow.get());
    // This runs every frame, so the button is touched only on a change; enabling it each time
    // would keep setting it back to the balance.
    if (overCoins != _coinsShown) {
        _coinsShown = overCoins;
        if (engine::ui::Element* button = _bar->Find("CoinsButton")) button->SetActive(overCoins);
        // A hidden counter stops counting; shown again it starts from the balance.
        if (overCoins) {
            _coinsButton->Enable();
        } else {
            _coinsButton->Disable();
        }
    }
    if (engine::ui::Element* daily = _bar->Find("DailyRewardButton");
        daily && daily->ActiveSelf() != overPlay)
        daily->SetActive(overPlay);
}

void CoinsMenu::Tick(float seconds) {
    // Comes before the early return, because the bar has to follow the windows also when no
    // countdown runs.
    FollowActiveWindow();
    if (!_updateTimeLeft) return;
    _sinceTick += seconds;
    // A long frame is caught up in whole seconds: 2.5 gathered seconds make two updates and leave
    // 0.5 for later. The flag is checked again each round, so the loop stops once the countdown
    // has ended and does not send a request for each second left over.
    while (_updateTimeLeft && _sinceTick >= 1) {
        _sinceTick -= 1;
        UpdateTimeLeft();
    }
}

// Writes the remaining time and then lowers it, so the number kept is the one for the next update.
void CoinsMenu::UpdateTimeLeft() {
    if (_secondsLeft > 0) {
        SetTimeText(FormatTimeSpan(_secondsLeft));
        --_secondsLeft;
        return;
    }
    // Cleared before the request: the answer may start a new countdown, and clearing the flag
    // afterwards could switch that one off.
    _updateTimeLeft = false;
    SetTimeText(LocalizationController::Instance().GetDescription("DailyRewardNow"));
    FollowActiveWindow();
    RequestDailyReward();
}

// The button and the window get the same text from here, so the two do not drift apart.
void CoinsMenu::SetTimeText(const std::string& text) {
    if (_dailyrewardButton) _dailyrewardButton->UpdateTime(text);
    if (_dailyRewardWindow) _dailyRewardWindow->SetDailyRewardTime(text);
}

}  // namespace vm
