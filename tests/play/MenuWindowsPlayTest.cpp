/*
 * Opens the menu's windows one after another in each language, takes their pictures, and checks
 * the ways out of them by button and by back key. A helper class owns the data folder, the saved
 * world and the driver, and turns a tap plus a wait into one call; the single test is a long walk
 * built from those calls. All languages share one running menu, so each pass has to start and end
 * on the play window at its single-player level. Where a tap cannot show the result, the test
 * reads the window's elements by path or listens to the analytics events.
 */
#include "play/PlayDriver.h"
#include "play/ShotLanguages.h"

#include "engine/input/Input.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldSerializer.h"
#include "services/GameAnalyticsController.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MainMenu.h"
#include "ui/menu/MenuParts.h"
#include "ui/menu/PlayWindow.h"
#include "ui/windows/BaseWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace play {
namespace MenuWindowsPlayCases {
namespace {

/// The menu on a data folder with one saved survival world, so that the lists and the edit window
/// have a row to show.
class Menu {
  public:
    // The world is written before the driver is made, so it is already in the folder when the menu
    // starts. Its survival type matters later: choosing creative for it is what brings up the
    // warning.
    explicit Menu(glm::ivec2 size) : _size(size) {
        vm::GameData world;
        world.WorldData.WorldName = "Green hill";
        world.WorldData.GameType = vm::GameType::Survival;
        std::filesystem::create_directories(_data / "saves" / "Green hill");
        // A constructor cannot use GoogleTest's ASSERT macros, which return from a void function,
        // so a failed save is reported by throwing.
        if (!vm::WorldSerializer().Serialize(_data / "saves" / "Green hill", world, std::nullopt))
            throw std::runtime_error("the world could not be saved");
        driver = std::make_unique<PlayDriver>(_data, size);
        driver->Step(3);
    }
    // Members are destroyed in reverse order of declaration, so `_kept` would go before `driver`.
    // Resetting the driver here ends the game while its folder still exists.
    ~Menu() { driver.reset(); }

    // The lookup takes a name and no window, so a check says as much as the name does:
    // "WorldOptionsWindow", for one, serves both the single-player and the online road.
    bool Shown(const char* name) const { return driver->WidgetCenter(name).has_value(); }
    /// Taps a widget and waits for another to show.
    void Open(const char* button, const char* shows) {
        // A failed ASSERT returns from this helper and not from the calling test, so the test
        // records the failure and runs on. The names are streamed so that the message tells which
        // step of the long walk it was.
        ASSERT_TRUE(driver->TapWidget(button)) << button;
        ASSERT_TRUE(driver->StepUntil([&] { return Shown(shows); })) << shows << " after " << button;
    }
    void BackKey() {
        driver->Engine().GetInput().BackPressed.Raise();
        // The steps let the window change settle, so callers can check what is shown, or press the
        // key again, straight after this call.
        driver->Step(2);
    }
    /// Leaves the window named `window` by its `button`, back to `to`; opens it again by `again`;
    /// then leaves it by the back key, back to `to` again.
    void LeaveBothWays(const char* window, const char* button, const char* to, const char* again) {
        // The window has to be open on entry and is closed on return, so a caller that still needs
        // it opens it once more. `again` must be a widget that is on screen once `to` shows. For
        // the delete question this means: Cancel to the edit window, "DeleteWorldButton" to reopen
        // it, then the back key to the edit window.
        ASSERT_TRUE(Shown(window)) << window;
        Open(button, to);
        EXPECT_FALSE(Shown(window)) << window << " left by " << button;
        Open(again, window);
        BackKey();
        ASSERT_TRUE(driver->StepUntil([&] { return Shown(to); }))
            << to << " after the back key on " << window;
        EXPECT_FALSE(Shown(window)) << window << " left by the back key";
    }
    /// Whether the toggle at `path` under the open window is on.
    bool Ticked(const char* path) const {
        // The answer is also false when there is no menu, no open window or no toggle at the path.
        // An expected false therefore means little unless a toggle beside it is found to be on.
        auto* menu = driver->Stage().FindByType<vm::MainMenu>();
        vm::BaseWindow* window = menu ? menu->ActiveWindow() : nullptr;
        auto* toggle = window ? vm::FindPart<engine::ui::Toggle>(window->Root(), path) : nullptr;
        return toggle && toggle->IsOn();
    }
    void Shot(const std::string& name, const Language& language) {
        // A few steps let the window settle before its picture. The quit question at 1280 by 800
        // gives "menuwin-quit-", the language's name and "-1280x800".
        driver->Step(3);
        driver->Screenshot("menuwin-" + name + "-" + language.name + "-" + std::to_string(_size.x) + "x" +
                           std::to_string(_size.y));
    }

    // Held by pointer because it can be made only once the constructor's body has saved the world.
    std::unique_ptr<PlayDriver> driver;

  private:
    // Has to stay above `_data`, which is initialised from it.
    KeptFolder _kept;
    std::filesystem::path _data = _kept.Path();
    glm::ivec2 _size;
};

class MenuWindowsPlayTest : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(MenuWindowsPlayTest, EveryMenuWindowInEveryLanguageLeftByItsButtonAndTheBackKey) {
    Menu menu(GetParam());
    auto& texts = vm::LocalizationController::Instance();
    for (const Language& language : kLanguages) {
        // The language is set on the controller while the menu is running, not through the
        // language window, so texts already on screen have to follow the change.
        texts.ChangeLanguage(language.code);
        menu.driver->Step(2);
        // Holds at the top of each pass and is restored by its end; a pass that stops elsewhere
        // shows up here in the next language.
        ASSERT_TRUE(menu.Shown("PlayWindow"));
        menu.Shot("play", language);

        // Single player: the world options, the list, the edit window and its questions.
        menu.Open("SurvivalSingleplayerSettingsButton", "WorldOptionsWindow");
        menu.Shot("world-options", language);
        menu.LeaveBothWays("WorldOptionsWindow", "BackButton", "PlayWindow",
                           "SurvivalSingleplayerSettingsButton");
        // LeaveBothWays ended on the play window, so the options are opened once more to go
        // deeper. The same pattern repeats below for the lists and the edit window.
        menu.Open("SurvivalSingleplayerSettingsButton", "WorldOptionsWindow");
        menu.Open("CreateWorldButton", "CreateWindow");
        menu.Shot("create", language);
        // The additional settings may already be open when the window comes up, so the button is
        // tapped only when they are not shown.
        if (!menu.Shown("AdditionalSettingsWindow"))
            menu.Open("AdditionalSettings", "AdditionalSettingsWindow");
        menu.Shot("create-more", language);
        menu.LeaveBothWays("CreateWindow", "BackButton", "WorldOptionsWindow", "CreateWorldButton");
        menu.Open("MyWorldsButton", "WorldWindow");
        ASSERT_TRUE(menu.Shown("EditWorld")) << "the saved world has a row";
        EXPECT_FALSE(menu.Shown("SearchWorldButton")) << "no online search for local worlds";
        menu.Shot("worlds", language);
        menu.LeaveBothWays("WorldWindow", "BackButton", "WorldOptionsWindow", "MyWorldsButton");
        menu.Open("MyWorldsButton", "WorldWindow");
        menu.Open("EditWorld", "EditSingleplayerWorldWindow");
        menu.Shot("edit", language);
        menu.LeaveBothWays("EditSingleplayerWorldWindow", "BackButton", "WorldWindow", "EditWorld");
        menu.Open("EditWorld", "EditSingleplayerWorldWindow");
        // Creative on a survival world asks first; the back key answers no.
        menu.Open("CreativeType", "AdvancedDialogWindow");
        menu.Shot("creative-warning", language);
        menu.BackKey();
        EXPECT_FALSE(menu.Shown("AdvancedDialogWindow"));
        ASSERT_TRUE(menu.Shown("EditSingleplayerWorldWindow")) << "the back key closed only the question";
        // This check also proves that the path and the open window are right, which gives the
        // expected false for creative its meaning.
        EXPECT_TRUE(menu.Ticked("Frame/GameTypes/SurviveType"))
            << "and answered no: the world stays survival";
        EXPECT_FALSE(menu.Ticked("Frame/GameTypes/CreativeType"));
        menu.Open("DeleteWorldButton", "DeleteWorldWindow");
        menu.Shot("delete", language);
        menu.LeaveBothWays("DeleteWorldWindow", "CancelButton", "EditSingleplayerWorldWindow",
                           "DeleteWorldButton");
        // Unwinds the edit window, the list and the options one key at a time. Waiting for each
        // window in turn catches a key press that closes two at once.
        menu.BackKey();
        ASSERT_TRUE(menu.driver->StepUntil([&] { return menu.Shown("WorldWindow"); }));
        EXPECT_FALSE(menu.Shown("QuitWindow")) << "one back key closes one window";
        menu.BackKey();
        ASSERT_TRUE(menu.driver->StepUntil([&] { return menu.Shown("WorldOptionsWindow"); }));
        menu.BackKey();
        ASSERT_TRUE(menu.driver->StepUntil([&] { return menu.Shown("PlayWindow"); }));

        // Multiplayer: its level, the online list and the search for online worlds.
        menu.Open("MultiplayerButton", "SurvivalMultiplayerButton");
        menu.Open("SurvivalMultiplayerSettingsButton", "WorldOptionsWindow");
        // A world made for the service also asks for its difficulty.
        menu.Open("CreateWorldButton", "CreateWindow");
        if (!menu.Shown("AdditionalSettingsWindow"))
            menu.Open("AdditionalSettings", "AdditionalSettingsWindow");
        EXPECT_TRUE(menu.Shown("Difficulty"));
        menu.Shot("create-online", language);
        // Made for the service, which cannot be reached: the player is told so and stays here.
        ASSERT_TRUE(menu.driver->TapWidget("CreateButton"));
        ASSERT_TRUE(menu.driver->StepUntil([&] { return menu.Shown("AdvancedDialogWindow"); }));
        // The extra steps give a loading screen that comes late the time to show itself before its
        // absence is checked.
        menu.driver->Step(3);
        EXPECT_FALSE(menu.Shown("LoadingScreen")) << "no request went out, so nothing is loading";
        menu.BackKey();
        EXPECT_FALSE(menu.Shown("AdvancedDialogWindow"));
        EXPECT_TRUE(menu.Shown("CreateWindow"));
        menu.BackKey();
        ASSERT_TRUE(menu.driver->StepUntil([&] { return menu.Shown("WorldOptionsWindow"); }));
        menu.Open("MyWorldsButton", "WorldWindow");
        ASSERT_TRUE(menu.Shown("SearchWorldButton"));
        menu.Shot("worlds-online", language);
        menu.Open("SearchWorldButton", "AddWorldWindow");
        EXPECT_TRUE(menu.Shown("Offline")) << "the search says why it cannot run";
        menu.Shot("add-world", language);
        menu.LeaveBothWays("AddWorldWindow", "BackButton", "WorldWindow", "SearchWorldButton");
        menu.BackKey();
        ASSERT_TRUE(menu.driver->StepUntil([&] { return menu.Shown("WorldOptionsWindow"); }));
        menu.BackKey();
        ASSERT_TRUE(menu.driver->StepUntil([&] { return menu.Shown("PlayWindow"); }));
        // The public and friends roads are the online service's: a game that plays alone offers neither.
        EXPECT_FALSE(menu.Shown("PublicMultiplayerButton"));
        EXPECT_FALSE(menu.Shown("FriendMultiplayerButton"));
        {
            // On the friends road, as a game that plays through the service takes it, the online list
            // offers no search.
            auto* main = menu.driver->Stage().FindByType<vm::MainMenu>();
            auto* play = main ? dynamic_cast<vm::PlayWindow*>(main->ActiveWindow()) : nullptr;
            // The cast gives null when the active window is not the play window, so this also
            // confirms where the walk stands before the event is raised.
            ASSERT_NE(play, nullptr);
            // The friends button is not shown here, as checked just above, so no tap can reach
            // this road; raising the play window's own event takes it instead.
            play->GameTypeSettingsClicked.Raise(vm::GameTypeFilter::Creative, true, true);
            ASSERT_TRUE(menu.driver->StepUntil([&] { return menu.Shown("WorldOptionsWindow"); }));
        }
        menu.Open("MyWorldsButton", "WorldWindow");
        EXPECT_FALSE(menu.Shown("SearchWorldButton"));
        menu.BackKey();
        // The first key closes the list and the second the options. The steps inside BackKey keep
        // the two presses in separate frames.
        menu.BackKey();
        ASSERT_TRUE(menu.driver->StepUntil([&] { return menu.Shown("PlayWindow"); }));
        // The play window is still at its multiplayer level. Going back to the single-player one
        // lets the next language find "SurvivalSingleplayerSettingsButton".
        menu.Open("SingleplayerButton", "SurvivalSingleplayerButton");

        // The settings, each panel, and the quit question.
        menu.Open("SettingsButton", "GameSettingsWindow");
        for (const char* tab : {"GameSettings", "ControlSettings", "GraphicSettings", "NetworkSettings"}) {
            ASSERT_TRUE(menu.driver->TapWidget(tab)) << tab;
            menu.Shot(std::string("settings-") + tab, language);
        }
        {
            // The graphics quality names its level in the language chosen.
            auto* main = menu.driver->Stage().FindByType<vm::MainMenu>();
            vm::BaseWindow* window = main ? main->ActiveWindow() : nullptr;
            auto* level =
                window ? vm::FindPart<engine::ui::Text>(
                             window->Root(), "Frame/GraphicSettingsPanel/PerformanceRow/PerformanceName")
                       : nullptr;
            // `level` is null when there is no window, so passing this check also makes `window`
            // usable for the lookups below.
            ASSERT_NE(level, nullptr);
            const std::string name = level->GetText();
            // The test does not fix the quality, so any of the three levels will do. The expected
            // words are taken from the controller in the current language, so a label left over
            // from the previous one fails wherever the words differ.
            EXPECT_TRUE(name == texts.GetDescription("Low") || name == texts.GetDescription("Medium") ||
                        name == texts.GetDescription("High"))
                << language.name << " \"" << name << "\"";
            // So does the camera slider, for the position it stands at.
            auto* camera = vm::FindPart<engine::ui::Text>(window->Root(),
                                                          "Frame/ControlSettingsPanel/CameraRow/CamTypeName");
            ASSERT_NE(camera, nullptr);
            EXPECT_EQ(camera->GetText(), texts.GetDescription("CamFirstPerson")) << language.name;
            // Under the render distance stands the one scale that fits the slider's maximum.
            auto* distance = vm::FindPart<engine::ui::Slider>(
                window->Root(), "Frame/GraphicSettingsPanel/RenderDistanceRow/RenderDistance");
            ASSERT_NE(distance, nullptr);
            const int maximum = static_cast<int>(distance->Max());
            // The three conditions exclude one another, so exactly one scale may be active: a
            // maximum of 9 wants "Max9" on and the others off, while 12 wants only "MaxOther".
            for (const auto& [name, fits] : {std::pair{"Max7", maximum == 7}, std::pair{"Max9", maximum == 9},
                                             std::pair{"MaxOther", maximum != 7 && maximum != 9}}) {
                const engine::ui::Element* marks = window->Root()->Find(
                    std::string("Frame/GraphicSettingsPanel/RenderDistanceMarks/Scale/") + name);
                ASSERT_NE(marks, nullptr) << name;
                EXPECT_EQ(marks->ActiveSelf(), fits) << name;
            }
        }
        // The comics, left by their skip button and by the back key, back to the settings. Each playing
        // is reported as started from the button and as skipped.
        std::vector<std::string> comicsEvents;
        // The handler writes to the vector by reference, and `reported` is declared after it, so
        // it is destroyed first. Both are made anew for each language, which keeps the expected
        // list at four entries.
        auto reported =
            vm::GameAnalyticsController::Instance().DesignEventSent.Subscribe([&](const std::string& text) {
                // Other events, such as those of the big buttons, are design events too, so the
                // prefix keeps the list to the comics.
                if (text.starts_with("Comics: ")) comicsEvents.push_back(text);
            });
        // The loop over the tabs ended on the network settings, so the tab is changed before the
        // comics button is tapped.
        ASSERT_TRUE(menu.driver->TapWidget("GameSettings"));
        menu.Open("ComicsButton", "SkipButton");
        menu.Shot("comics", language);
        ASSERT_TRUE(menu.driver->TapWidget("SkipButton"));
        ASSERT_TRUE(menu.driver->StepUntil([&] { return !menu.Shown("SkipButton"); }));
        menu.Open("ComicsButton", "SkipButton");
        menu.BackKey();
        ASSERT_TRUE(menu.driver->StepUntil([&] { return !menu.Shown("SkipButton"); }));
        const std::vector<std::string> played{"Comics: Start watching: Watch button",
                                              "Comics: Stop watching: Skip"};
        // Compares order and number as well as text: a back key that went unreported, or one that
        // was reported twice, would fail.
        EXPECT_EQ(comicsEvents, (std::vector<std::string>{played[0], played[1], played[0], played[1]}))
            << language.name;
        EXPECT_TRUE(menu.Shown("GameSettingsWindow")) << "the back key skipped only the comics";
        if (auto* main = menu.driver->Stage().FindByType<vm::MainMenu>()) {
            // Skipping must not count as having watched, so the two flags are checked together.
            EXPECT_FALSE(main->IsComicsWatched());
            EXPECT_TRUE(main->IsComicsSkiped()) << "a skip is kept in the settings";
        }
        menu.LeaveBothWays("GameSettingsWindow", "BackButton", "PlayWindow", "SettingsButton");
        menu.Open("LanguageButton", "LanguageWindow");
        menu.Shot("language", language);
        menu.LeaveBothWays("LanguageWindow", "BackButton", "PlayWindow", "LanguageButton");
        // On the play window there is nothing left to go back to, so the key brings up the quit
        // question.
        menu.BackKey();
        ASSERT_TRUE(menu.Shown("QuitWindow"));
        menu.Shot("quit", language);
        ASSERT_TRUE(menu.driver->TapWidget("CancelButton"));
        ASSERT_TRUE(menu.driver->StepUntil([&] { return menu.Shown("PlayWindow"); }));
        menu.BackKey();
        ASSERT_TRUE(menu.Shown("QuitWindow"));
        // Inside the question the same key answers no, and the play window must come back just as
        // it does after Cancel.
        menu.BackKey();
        ASSERT_TRUE(menu.driver->StepUntil([&] { return menu.Shown("PlayWindow"); }));
        EXPECT_FALSE(menu.Shown("QuitWindow"));
    }
    // The controller is reached through Instance() and outlives this test's menu, so its language
    // would carry over into tests run later in the same process.
    texts.ChangeLanguage(vm::LocalizationController::kEnglish);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuWindowsPlayTest,
                         ::testing::Values(glm::ivec2{1280, 800}, glm::ivec2{1920, 900}),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace MenuWindowsPlayCases
}  // namespace play
