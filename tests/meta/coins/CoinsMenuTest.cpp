/*
 * The fixture builds a CoinsMenu on a test canvas and stands in for the main menu through the
 * callbacks of its Host. Each tracked window reports its state to one handler, which keeps the
 * window last opened and the one last closed, and the menu reads both through the host. The tests
 * open and close windows and raise the back button, then check which window is shown, which tiles
 * and buttons stand and what they say. Only the last test signs in to the service, where it counts
 * the daily reward requests.
 */
#include "../../ui/windows/WindowFixture.h"

#include "core/io/FileWrite.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "meta/coins/BuyCoinsPanel.h"
#include "meta/coins/CoinsMenu.h"
#include "meta/daily/DailyRewardWindow.h"
#include "meta/skins/SkinsWindow.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "online/TestService.h"
#include "support/StoredIdentity.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "ui/windows/BaseWindow.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vm {
namespace {

using test::TestService;

/// The menu's coins and daily reward on a canvas of their own, with a play window and one more menu
/// window tracked as the menu tracks its windows, and a client signed in to the tests' service.
class CoinsMenuTest : public testing::WindowTest, protected test::StoredIdentity {
  protected:
    CoinsMenuTest() : StoredIdentity("vellmark-coins-menu"), threads(ThreadProcessor::Instance()) {}

    void SetUp() override {
        WindowTest::SetUp();
        threads.StarPool();
        // A language chosen is kept in the settings, as the game keeps it.
        LocalizationController::Instance().Configure(Assets(), settings.get());
        client.SetIdentity(identity.get());
        // Signing in is a chain: the connection event sends the registration request, and the
        // answer to it sets the flag that SignIn waits for.
        hooks.push_back(client.OnConnect.Subscribe([this] { client.SendRegistrationRequest(); }));
        hooks.push_back(client.OnPlayerRegister.Subscribe([this](auto&&...) { signedIn = true; }));
        play.emplace(&canvas.Root().CreateChild("PlayWindow"));
        other.emplace(&canvas.Root().CreateChild("ManageAccessWindow"));
        // The windows are tracked before the first Hide and Show, so that the handler can hear
        // those changes too.
        for (BaseWindow* window : {&*play, &*other}) Track(*window);
        other->Hide();
        play->Show();

        CoinsMenu::Host host;
        // The host gets functions and not values, so the menu sees the active and previous window
        // as they are at the moment it asks.
        host.activeWindow = [this] { return active; };
        host.previousWindow = [this] { return previous; };
        host.playWindow = &*play;
        // Windows handed over by the menu go through the same handler as the two above, so the
        // skins, the panel and the daily window can become active or previous as well.
        host.track = [this](BaseWindow& window) { Track(window); };
        host.load = [this](const char* file) { return LoadLayoutInto(canvas.Root(), file); };
        host.stage = &stage;
        host.models = Assets() / "models";
        host.skinsBack = &*other;
        host.setNotificationButton = [this](bool shown) { notificationButton = shown; };
        menu = std::make_unique<CoinsMenu>(std::move(host), nullptr, client, nullptr);
    }
    // The order matters. The menu goes first, while the windows, stage and client its host points
    // to still exist, and the hooks go before the client closes, so no late event reaches the
    // fixture. The localization controller outlives the test, so at the end it must let go of the
    // settings.
    void TearDown() override {
        menu.reset();
        hooks.clear();
        client.Close();
        // What the workers still had in hand has come back to the main thread and run.
        Pump([&] { return threads.AllThreadsIsClear() && threads.GetTaskCount(Priority::MainThread) == 0; });
        LocalizationController::Instance().Configure(Assets(), nullptr);
    }

    static std::filesystem::path Assets() { return engine::ExecutableDirectory() / "assets"; }

    // An opened window becomes active and a closed one previous; neither is ever set back to null.
    // After play->Hide() and other->Show(), previous is play and active is other.
    void Track(BaseWindow& window) {
        hooks.push_back(window.StateTriggered.Subscribe(
            [this](BaseWindow& w) { (w.IsOpen() ? active : previous) = &w; }));
    }
    // The connection is made on a worker, so the flag only changes while Pump runs. A failed
    // assertion here leaves this helper but not the test that called it.
    void SignIn() {
        client.Init(service.Url(), false, EncryptionMode::None);
        client.ConnectOnWorker();
        ASSERT_TRUE(Pump([&] { return signedIn; }));
    }
    // Runs the main thread's work and the client until the condition holds, and gives false when
    // the limit passes first, so a lost answer fails the test instead of hanging it.
    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return test::PumpClient(threads, client, done, limit);
    }
    // Counts over everything the service has received so far, so a test takes the count beforehand
    // and compares with that.
    std::size_t Asked() const {
        const auto actions = service.ReceivedActions();
        return static_cast<std::size_t>(std::count(actions.begin(), actions.end(), "RequestDailyReward2"));
    }
    // A missing button, child or text component gives a question mark, so a broken layout fails
    // the comparison instead of crashing on a null pointer.
    std::string ButtonTime() {
        engine::ui::Element* button = canvas.Root().Find("DailyRewardButton");
        auto* text = button ? button->Find("Time") : nullptr;
        auto* label = text ? text->GetComponent<engine::ui::Text>() : nullptr;
        return label ? label->GetText() : "?";
    }
    // CurrentDay counts from one: day 2 of two rewards makes the 75 coins today's reward and the
    // 50 coins yesterday's.
    static DailyRewardData Claimable() {
        DailyRewardData state;
        state.CanClaim = true;
        state.CurrentDay = 2;
        state.Rewards = {RewardData{ProductType::Coins, 50}, RewardData{ProductType::Coins, 75}};
        return state;
    }

    ThreadProcessor& threads;
    TestService service{TestService::Options{}};
    engine::Stage stage;
    JavaAdapterClient client;
    // Optional because a window needs an element of the canvas, which is first made in SetUp. Each
    // is filled once, so the plain pointers given to the host stay valid.
    std::optional<BaseWindow> play, other;
    BaseWindow* active = nullptr;
    BaseWindow* previous = nullptr;
    std::unique_ptr<CoinsMenu> menu;
    std::vector<engine::Connection> hooks;
    bool signedIn = false;
    // Empty until the menu first calls the host, so a comparison with false also proves that the
    // button was really switched off and not just left alone.
    std::optional<bool> notificationButton;
};

TEST_F(CoinsMenuTest, BackFromTheSkinsShowsTheWindowBeforeAndTheNotificationButton) {
    ASSERT_TRUE(menu->Skins());
    play->Hide();
    other->Show();
    // At this point the play window is the last one closed and the other window is open, so going
    // back must lead to the window the skins covered.
    menu->ShowSkins();
    ASSERT_TRUE(menu->Skins()->IsOpen());
    EXPECT_FALSE(other->IsOpen());
    // Opened from the skins, the coin panel goes back to them and leaves the button hidden.
    menu->ShowBuyCoinsPanel();
    EXPECT_EQ(notificationButton, false);
    menu->Panel()->RaiseSystemBackButtonClicked();
    ASSERT_TRUE(menu->Skins()->IsOpen());
    // Leaving the panel is not enough to bring the button back, as the skins hide it too. It
    // returns with the last step out of the skins.
    EXPECT_EQ(notificationButton, false);
    menu->Skins()->RaiseSystemBackButtonClicked();
    EXPECT_FALSE(menu->Skins()->IsOpen());
    EXPECT_TRUE(other->IsOpen());
    EXPECT_EQ(notificationButton, true);
}

TEST_F(CoinsMenuTest, TheDailyRewardGoesBackToTheWindowItCoveredWhetherOpenedByHandOrByTheService) {
    // Opened from its button over another menu window: that window makes way and comes back after.
    menu->OnDailyRewardReceived(Claimable());  // over the play window
    ASSERT_TRUE(menu->DailyWindow()->IsOpen());
    EXPECT_FALSE(play->IsOpen());
    menu->DailyWindow()->RaiseSystemBackButtonClicked();
    EXPECT_TRUE(play->IsOpen());
    EXPECT_FALSE(menu->DailyWindow()->IsOpen());

    play->Hide();
    other->Show();
    // The client is not signed in during this test, so the window has to open without waiting for
    // an answer from the service.
    menu->OnDailyRewardClicked();
    ASSERT_TRUE(menu->DailyWindow()->IsOpen());
    EXPECT_FALSE(other->IsOpen()) << "the window under the button makes way";
    menu->DailyWindow()->RaiseSystemBackButtonClicked();
    EXPECT_TRUE(other->IsOpen());
    EXPECT_FALSE(play->IsOpen()) << "the play window stays hidden behind the window it was under";
    EXPECT_FALSE(menu->DailyWindow()->IsOpen());

    // A claimable state that arrives over that window hides it and goes back to it too.
    menu->OnDailyRewardReceived(Claimable());
    EXPECT_FALSE(other->IsOpen());
    menu->DailyWindow()->RaiseSystemBackButtonClicked();
    EXPECT_TRUE(other->IsOpen());
    EXPECT_FALSE(play->IsOpen());
}

TEST_F(CoinsMenuTest, TheDayTilesNameTodayAsAHeadingAndTheOtherDaysByNumberInEachLanguage) {
    // Reads the labels of the active tiles in grid order, since a tile that is switched off may
    // still hold a text. Without a grid the list stays empty and the comparison fails.
    const auto dayNames = [&] {
        std::vector<std::string> names;
        engine::ui::Element* grid = menu->DailyWindow()->Root()->Find("Frame/Grid");
        for (std::size_t i = 0; grid && i < grid->ChildCount(); ++i) {
            auto* day = grid->Child(i)->Find("Day");
            auto* text = day ? day->GetComponent<engine::ui::Text>() : nullptr;
            if (text && grid->Child(i)->ActiveSelf()) names.push_back(text->GetText());
        }
        return names;
    };
    menu->OnDailyRewardReceived(Claimable());  // day 2 of two
    EXPECT_EQ(dayNames(), (std::vector<std::string>{"Day 1", "Today"}));
    LocalizationController::Instance().ChangeLanguage(LocalizationController::kChineseSimplified);
    // The same state is delivered again after the change of language, and the tiles are read after
    // that.
    menu->OnDailyRewardReceived(Claimable());
    EXPECT_EQ(dayNames(), (std::vector<std::string>{"第 1", "今天"}));
}

TEST_F(CoinsMenuTest, TheBalanceStandsWhereCoinsMatterAndTheDailyButtonOverThePlayWindowAlone) {
    // A missing element counts as not shown, which alone would let the negative checks pass. The
    // first two checks rule that out by finding both buttons.
    const auto shown = [&](const char* name) {
        engine::ui::Element* element = canvas.Root().Find(std::string("CoinsBar/") + name);
        return element != nullptr && element->ActiveSelf();
    };
    // The bar is checked after some frames have run, and the same is done after each change of
    // windows below.
    Run(0.1f);
    EXPECT_TRUE(shown("CoinsButton"));
    EXPECT_TRUE(shown("DailyRewardButton"));
    // Another wide window: neither covers its corner.
    play->Hide();
    other->Show();
    Run(0.1f);
    EXPECT_FALSE(shown("CoinsButton"));
    EXPECT_FALSE(shown("DailyRewardButton"));
    // The coin panel shows the balance it adds to, under which nothing else stands.
    other->Hide();
    menu->Panel()->Show();
    Run(0.1f);
    EXPECT_TRUE(shown("CoinsButton"));
    EXPECT_FALSE(shown("DailyRewardButton"));
    menu->Panel()->Hide();
    play->Show();
    Run(0.1f);
    EXPECT_TRUE(shown("CoinsButton"));
    EXPECT_TRUE(shown("DailyRewardButton"));
}

TEST_F(CoinsMenuTest, NowIsWrittenInTheNewLanguageAndTheStateIsAskedForAgainWhenTheGameIsInFrontAgain) {
    const std::string english = ButtonTime();
    // No state has arrived yet, and the button already carries the text for a reward that can be
    // had now.
    EXPECT_EQ(english, LocalizationController::Instance().GetDescription("DailyRewardNow"));
    LocalizationController::Instance().ChangeLanguage(LocalizationController::kChineseSimplified);
    const std::string chinese = LocalizationController::Instance().GetDescription("DailyRewardNow");
    // The two texts must differ, or the next check would pass even if the button had kept the old
    // language.
    EXPECT_NE(chinese, english);
    // No frame is run between the change of language and this check, so the button has to be
    // rewritten by the change itself.
    EXPECT_EQ(ButtonTime(), chinese);

    SignIn();
    ASSERT_TRUE(Pump([&] { return Asked() >= 1; })) << "the first sign-in asks";
    // Taken after the request made at sign-in has arrived, so that one is not mistaken for the
    // request caused by the focus.
    const std::size_t before = Asked();
    stage.FocusChanged.Raise(false);  // to the back: nothing
    stage.FocusChanged.Raise(true);
    ASSERT_TRUE(Pump([&] { return Asked() == before + 1; }));
    // Losing and regaining the focus together may add one request only; if both asked, the count
    // would go on to before + 2.
    EXPECT_EQ(Asked(), before + 1);
}

}  // namespace
}  // namespace vm
