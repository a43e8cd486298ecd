/*
 * Plays the menu as a player would, by taps on named widgets and raised back key events, and
 * judges the result by which widgets are on screen. The steps mostly alternate a tap with a wait
 * for a widget that belongs to the next window, because later taps need that window to be there.
 * One test goes through the languages and the online road, one enters, pauses and saves a survival
 * world, and one restarts the game on a kept folder that holds an old world. In that last test the
 * data folder is the shared state: what one start stores, the next start reads.
 */
#include "play/PlayDriver.h"

#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/input/Input.h"
#include "engine/scene/CameraView.h"
#include "environment/sky/EnvironmentManager.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldSerializer.h"
#include "support/AnalyticsFile.h"
#include "ui/localization/LocalizationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace play {
namespace {

// Ties the widget name of a language's button to the short name used in picture files and to the
// code that both the controller and the "LANG_UI" setting must hold after the tap.
struct MenuLanguage {
    const char* button;
    const char* shotName;
    int code;
};
// The order matters. The restore test picks rows by index (0 Russian, 1 Chinese, 2 English) and
// pairs them with ways of closing the offer, and the first test ends on the last row, so it
// finishes in English.
constexpr MenuLanguage kMenuLanguages[] = {
    {"LanguageRussian", "ru", vm::LocalizationController::kRussian},
    {"LanguageChineseSimplified", "zh", vm::LocalizationController::kChineseSimplified},
    {"LanguageEnglish", "en", vm::LocalizationController::kEnglish},
};

// The parameter is the screen size handed to PlayDriver. It also ends the picture names, so runs
// at different sizes do not write over each other's pictures.
class MenuPlayTest : public ::testing::TestWithParam<glm::ivec2> {};

// One driver serves all three languages, so each pass has to end where it began: on the play
// window, at its single-player level, with no dialog open.
TEST_P(MenuPlayTest, EveryLanguageRelabelsTheMenuAndTheOnlineRoadSaysNotConnected) {
    const glm::ivec2 size = GetParam();
    PlayDriver driver(size);
    driver.Step(3);
    const std::string suffix = std::to_string(size.x) + "x" + std::to_string(size.y);
    for (const MenuLanguage& language : kMenuLanguages) {
        ASSERT_TRUE(driver.TapWidget("LanguageButton"));
        // The widget is looked up afresh after each step, since the language window need not be
        // there in the same frame as the tap.
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter(language.button).has_value(); }));
        EXPECT_FALSE(driver.WidgetCenter("MultiplayerButton").has_value()) << "the play window hides";
        ASSERT_TRUE(driver.TapWidget(language.button));
        driver.Step(2);
        // The choice is checked twice because it lives in two places: the running controller,
        // which supplies the texts, and the settings, which a later start reads.
        EXPECT_EQ(vm::LocalizationController::Instance().SystemLanguage(), language.code);
        EXPECT_EQ(driver.Engine().GetSettings()->GetInt("LANG_UI"), language.code);
        driver.Screenshot(std::string("menu-languages-") + language.shotName + "-" + suffix);
        // Its back button and the back key both return to the play window.
        if (language.code == vm::LocalizationController::kEnglish) {
            // The two ways out are shared among the languages: the English pass takes the back
            // key, the Russian and Chinese passes tap the button. Dropping a language from the
            // table can therefore drop a way out from the test.
            driver.Engine().GetInput().BackPressed.Raise();
        } else {
            ASSERT_TRUE(driver.TapWidget("BackButton"));
        }
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("MultiplayerButton").has_value(); }));
        driver.Screenshot(std::string("menu-") + language.shotName + "-" + suffix);

        // The multiplayer level takes the single-player one's place; its big buttons need the service.
        ASSERT_TRUE(driver.TapWidget("MultiplayerButton"));
        ASSERT_TRUE(
            driver.StepUntil([&] { return driver.WidgetCenter("SurvivalMultiplayerButton").has_value(); }));
        EXPECT_FALSE(driver.WidgetCenter("SurvivalSingleplayerButton").has_value());
        driver.Screenshot(std::string("menu-multiplayer-") + language.shotName + "-" + suffix);
        ASSERT_TRUE(driver.TapWidget("SurvivalMultiplayerButton"));
        ASSERT_TRUE(
            driver.StepUntil([&] { return driver.WidgetCenter("AdvancedDialogWindow").has_value(); }));
        driver.Step(10);  // the backdrop's fade
        driver.Screenshot(std::string("menu-not-connected-") + language.shotName + "-" + suffix);
        if (language.code == vm::LocalizationController::kEnglish) {
            driver.Engine().GetInput().BackPressed.Raise();  // the back key leaves it too
        } else {
            ASSERT_TRUE(driver.TapWidget("MiddleButton"));
        }
        ASSERT_TRUE(
            driver.StepUntil([&] { return !driver.WidgetCenter("AdvancedDialogWindow").has_value(); }));
        EXPECT_TRUE(driver.WidgetCenter("SurvivalMultiplayerButton").has_value())
            << "the dialog closes, nothing else";
        // The single-player level must come back before the next pass, which waits for
        // "MultiplayerButton" after its language window closes; on the multiplayer level
        // "SingleplayerButton" is the one to tap.
        ASSERT_TRUE(driver.TapWidget("SingleplayerButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("MultiplayerButton").has_value(); }));
    }
}

// Follows one world from the menu through loading, pause, settings and saving back to the menu.
// StepUntil is used for changes of windows, WaitUntil where a scene is loaded or left.
TEST_P(MenuPlayTest, SurvivalLoadsTheWorldBehindTheLoadingScreenAndThePauseWindowLeavesIt) {
    const glm::ivec2 size = GetParam();
    const std::string suffix = std::to_string(size.x) + "x" + std::to_string(size.y);
    PlayDriver driver(size);
    driver.Step(3);
    ASSERT_TRUE(driver.TapWidget("SurvivalSingleplayerButton"));
    // The wait is given a limit of 10, so a loading screen that comes up late fails here even if
    // the world itself loads well.
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("LoadingScreen").has_value(); }, 10));
    driver.Screenshot("loading-" + suffix);
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Stage().SceneName() == "world"; }));
    // The scene's name can already be "world" while the loading screen still covers it, so its
    // going away is a wait of its own; the checks and taps below need the uncovered world.
    ASSERT_TRUE(driver.WaitUntil([&] { return !driver.WidgetCenter("LoadingScreen").has_value(); }));
    EXPECT_FALSE(driver.WidgetCenter("PlayWindow").has_value());
    // With no survival world yet the button made one, and the event log in the data folder says so.
    const auto logged = vm::test::AnalyticsFile::DesignEventsIn(driver.DataFolder() / "analytics.log");
    const auto clicked =
        std::find(logged.begin(), logged.end(), "Big button : Clicked: SingleplayerSurvival");
    ASSERT_NE(clicked, logged.end());
    // The creation event has to follow the click directly. This check comes before clicked[1] is
    // read: with four entries and the click at index 2, clicked[1] is entry 3, but with the click
    // at index 3, clicked + 1 is the end and the test stops here.
    ASSERT_NE(clicked + 1, logged.end());
    EXPECT_EQ(clicked[1], "Big button : Create world: Game type - Survival");
    driver.Step(30);
    driver.Screenshot("hud-" + suffix);
    // The sky camera shows the sky of the clock's hour behind the world.
    auto* sky = driver.Stage().FindByType<vm::EnvironmentManager>();
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->IsStarted());
    ASSERT_NE(sky->SkyCamera(), nullptr);
    // Both colours are read with no step between them, so the clock cannot move on and make them
    // differ.
    EXPECT_EQ(sky->SkyCamera()->Background(), sky->SkyColor());

    ASSERT_TRUE(driver.TapWidget("PauseButton"));
    // "ToMainMenuButton" stands for the pause window throughout this test: found means open, not
    // found means closed or covered by another window.
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("ToMainMenuButton").has_value(); }));
    driver.Screenshot("pause-" + suffix);
    ASSERT_TRUE(driver.TapWidget("BackToGameButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return !driver.WidgetCenter("ToMainMenuButton").has_value(); }));
    // No step runs between either of these two raises and the check after it, so the window has to
    // open and close within Raise itself, not in a later frame.
    driver.Engine().GetInput().BackPressed.Raise();  // the back key opens the pause window and closes it
    EXPECT_TRUE(driver.WidgetCenter("ToMainMenuButton").has_value());
    driver.Engine().GetInput().BackPressed.Raise();
    EXPECT_FALSE(driver.WidgetCenter("ToMainMenuButton").has_value());

    // The pause window's settings open over the world and give the pause window back on leaving.
    ASSERT_TRUE(driver.TapWidget("PauseButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("SettingsButton").has_value(); }));
    ASSERT_TRUE(driver.TapWidget("SettingsButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("GameSettingsWindow").has_value(); }));
    EXPECT_FALSE(driver.WidgetCenter("ToMainMenuButton").has_value());
    EXPECT_FALSE(driver.WidgetCenter("Hotbar").has_value());
    EXPECT_FALSE(driver.WidgetCenter("ComicsButton").has_value()) << "the comics play from the menu only";
    ASSERT_TRUE(driver.TapWidget("GraphicSettings"));
    driver.Step(2);
    vm::GameSettings& settings = *vm::ServiceLocator::Instance()->GameSettings();
    // The starting value is kept so that the test works whether the counter is on or off at first:
    // from false, the tap must give true, and the old false is put back near the end.
    const bool counter = settings.FPS();
    ASSERT_TRUE(driver.TapWidget("Fps"));
    driver.Step(2);
    EXPECT_NE(settings.FPS(), counter) << "a setting changed in the world is stored at once";
    EXPECT_FALSE(driver.WidgetCenter("FpsCounter").has_value())
        << "the counter stands aside while a window is open";
    driver.Screenshot("settings-in-world-" + suffix);
    ASSERT_TRUE(driver.TapWidget("BackButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("ToMainMenuButton").has_value(); }));
    EXPECT_FALSE(driver.WidgetCenter("GameSettingsWindow").has_value());
    ASSERT_TRUE(driver.TapWidget("SettingsButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("GameSettingsWindow").has_value(); }));
    driver.Engine().GetInput().BackPressed.Raise();  // the back key leaves the settings for the pause window
    EXPECT_FALSE(driver.WidgetCenter("GameSettingsWindow").has_value());
    EXPECT_TRUE(driver.WidgetCenter("ToMainMenuButton").has_value());
    driver.Engine().GetInput().BackPressed.Raise();
    // The hotbar is hidden while the settings are open, so its return is the sign that the player
    // is back in the game and not merely out of one window.
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("Hotbar").has_value(); }));
    EXPECT_FALSE(driver.WidgetCenter("ToMainMenuButton").has_value());
    settings.SetFPS(counter);

    ASSERT_TRUE(driver.TapWidget("PauseButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("ToMainMenuButton").has_value(); }));
    // The world is saved under the loading screen, drawn before the save begins, and the menu takes it away.
    const int finger = driver.Press(*driver.WidgetCenter("ToMainMenuButton"));
    // Pressing and releasing by hand fixes the number of steps: one with the finger down and one
    // after it is lifted. The loading screen has to be up after that single step, while the scene
    // is still "world".
    driver.Step();
    driver.Release(finger);
    driver.Step();
    EXPECT_TRUE(driver.WidgetCenter("LoadingScreen").has_value());
    EXPECT_EQ(driver.Stage().SceneName(), "world");
    driver.Screenshot("saving-" + suffix);
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Stage().SceneName() == "menu"; }));
    ASSERT_TRUE(
        driver.StepUntil([&] { return driver.WidgetCenter("SurvivalSingleplayerButton").has_value(); }));
    EXPECT_FALSE(driver.WidgetCenter("PauseButton").has_value());
    EXPECT_FALSE(driver.WidgetCenter("LoadingScreen").has_value());
}

// Puts a world into "files", where old worlds are looked for, and starts the game on the same
// folder four times: closed by the button, closed by the back key, restored, and then checked for
// silence. `data` refers into `kept`, which therefore has to live until the end of the test.
TEST_P(MenuPlayTest, LegacyWorldsAreOfferedInEachLanguageUntilRestored) {
    const glm::ivec2 size = GetParam();
    const std::string suffix = std::to_string(size.x) + "x" + std::to_string(size.y);
    const KeptFolder kept;
    const std::filesystem::path& data = kept.Path();
    vm::GameData old;
    old.WorldData.WorldName = "Old valley";
    std::filesystem::create_directories(data / "files" / "Old valley");
    ASSERT_TRUE(vm::WorldSerializer().Serialize(data / "files" / "Old valley", old, std::nullopt));

    // Each start offers it again in the language chosen last: later, then the back key, then restore.
    for (const MenuLanguage& language : {kMenuLanguages[2], kMenuLanguages[0], kMenuLanguages[1]}) {
        // Each round is a fresh start on the same folder, and the driver is gone before the next
        // one is made. The first round picks no language itself, so its "en" label rests on the
        // game starting in English; the later labels rest on the choice made at the end of the
        // round before.
        PlayDriver driver(data, size);
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("RestoreButton").has_value(); }))
            << language.shotName;
        driver.Step(2);
        driver.Screenshot(std::string("menu-restore-") + language.shotName + "-" + suffix);
        if (language.code == vm::LocalizationController::kChineseSimplified) {
            ASSERT_TRUE(driver.TapWidget("RestoreButton"));
            ASSERT_TRUE(driver.StepUntil([&] { return !driver.WidgetCenter("RestoreButton").has_value(); }));
            // Restoring moves the world: it must be found under "saves", be gone from "files", and
            // be noted in the settings so that later starts do not ask again.
            EXPECT_EQ(driver.Engine().GetSettings()->GetInt("Restored"), 1);
            EXPECT_TRUE(std::filesystem::exists(data / "saves" / "Old valley" / "level"));
            EXPECT_FALSE(std::filesystem::exists(data / "files" / "Old valley"));
            break;
        }
        if (language.code == vm::LocalizationController::kEnglish) {
            ASSERT_TRUE(driver.TapWidget("LaterButton"));
        } else {
            driver.Engine().GetInput().BackPressed.Raise();
        }
        ASSERT_TRUE(driver.StepUntil([&] { return !driver.WidgetCenter("RestoreButton").has_value(); }));
        EXPECT_FALSE(driver.WidgetCenter("QuitWindow").has_value()) << "one back key closes one window";
        // Chooses the language of the next start: after English comes Russian, after Russian comes
        // Chinese. The Chinese round has left the loop before this point.
        const MenuLanguage& next =
            language.code == vm::LocalizationController::kEnglish ? kMenuLanguages[0] : kMenuLanguages[1];
        ASSERT_TRUE(driver.TapWidget("LanguageButton"));
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter(next.button).has_value(); }));
        ASSERT_TRUE(driver.TapWidget(next.button));
        driver.Step(2);
    }
    {
        PlayDriver driver(data, size);
        // An absence cannot be waited for, so the menu gets a fixed number of steps in which the
        // offer could still appear.
        driver.Step(5);
        EXPECT_FALSE(driver.WidgetCenter("RestoreButton").has_value()) << "done once, never offered again";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuPlayTest,
                         ::testing::Values(glm::ivec2{1280, 800}, glm::ivec2{1920, 900}),
                         [](const auto& info) {
                             // The size becomes the test's name, such as "1280x800". GoogleTest
                             // accepts letters, digits and underscores there, so the two numbers
                             // are joined by a letter.
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace play
