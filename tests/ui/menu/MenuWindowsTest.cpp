/*
 * Checks the menu's windows, loading screen, dialog and comics by driving them in code and reading
 * the result back from the element tree, the settings store and the disk. A shared fixture points
 * the process-wide save path at a temporary folder, so the worlds a test creates, renames or
 * restores are real folders. Windows come from JSON layouts, and input mostly arrives by raising
 * the events of buttons and fields directly. Animations and timeouts advance by explicit time
 * steps. LocalizationController is one instance for the process, so a test that hands it a local
 * settings store must detach it before returning.
 */
#include "core/io/FileWrite.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Skin.h"
#include "engine/ui/VideoPlayer.h"
#include "engine/ui/Widgets.h"
#include "meta/skins/SkinsWindow.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldSerializer.h"
#include "support/AnalyticsFile.h"
#include "support/TempFolder.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/menu/ComicsController.h"
#include "ui/menu/LanguageWindow.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"
#include "ui/settings/AdvancedSlider.h"
#include "ui/windows/WindowFixture.h"
#include "ui/worlds/AdditionalSettingsWindow.h"
#include "ui/worlds/CreateWindow.h"
#include "ui/worlds/DeleteWorldWindow.h"
#include "ui/worlds/EditWorldWindow.h"
#include "ui/worlds/RestoreWorldsWindow.h"
#include "ui/worlds/WorldOptionsWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace vm {
namespace {

namespace fs = std::filesystem;

// The save path is static state of PathHelper and outlives a test, so the fixture remembers the
// path it found and puts it back. Without that, a later test in the same process would look for
// worlds in a folder that is already deleted.
class MenuWindowsTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The folder is made here and not in the constructor, so its life is bounded by SetUp and
        // TearDown. The old save path has to be read before the new one is set, or TearDown would
        // restore the temporary one.
        _root = _temp.emplace("vellmark-menu").Path();
        _previous = PathHelper::SavePath();
        PathHelper::SetSavePath(_root);
    }
    void TearDown() override {
        // The path goes back first, so at no moment does the save path name a folder that has been
        // removed.
        PathHelper::SetSavePath(_previous);
        _temp.reset();
    }
    // Raises Clicked on the button itself, so neither visibility, position nor anything lying on
    // top of it matters. The ASSERT leaves this helper alone: when the button is missing the test
    // records a failure but carries on after the call.
    void Tap(engine::ui::Element* root, const char* path) {
        auto* button = FindPart<engine::ui::Button>(root, path);
        ASSERT_NE(button, nullptr) << path;
        button->Clicked.Raise();
    }
    std::string Label(engine::ui::Element* root, const char* path) {
        auto* text = FindPart<engine::ui::Text>(root, path);
        return text ? text->GetText() : "<none>";
    }

    // Optional, because a folder is wanted per test and must be removable in TearDown while the
    // fixture object still lives.
    std::optional<test::TempFolder> _temp;
    fs::path _root;
    fs::path _previous;
};

TEST_F(MenuWindowsTest, TheCreateWindowRefusesReservedAndTakenNamesAndReadsTheSeedWithItsSign) {
    // This folder is what makes a name taken. It is written with a capital while the test asks for
    // "world", so the comparison has to ignore case.
    fs::create_directories(_root / "World");
    CreateWindow window(LoadMenuLayout(canvas, "create_window.json"));
    window.Show(GameTypeFilter::Survival, false);
    const std::string taken = LocalizationController::Instance().GetDescription("WorldNameError");
    const std::string stage = LocalizationController::Instance().GetDescription("WorldNameErrorStage");
    struct Case {
        const char* name;
        // A reference to one of the two strings above, which outlive the loop. The texts are
        // looked up and not spelled out, so the test holds in whatever language is in use.
        const std::string& error;
    };
    // Four refusals with two reasons: "world" collides with the folder, while "Stage" with blanks
    // around it, a name with a dot and a name starting with an underscore share the stage error.
    // The blanks show that the name is trimmed before it is compared.
    for (const Case& c :
         {Case{"world", taken}, Case{"  Stage ", stage}, Case{"a.b", stage}, Case{"_secret", stage}}) {
        EXPECT_FALSE(window.CreateWorld(c.name)) << c.name;
        EXPECT_EQ(Label(window.Root(), "Frame/WrongWorldName"), c.error) << c.name;
    }
    // Editing the name clears the reason.
    FindPart<engine::ui::InputField>(window.Root(), "Frame/NameRow/InputField")->SetText("Other");
    EXPECT_EQ(Label(window.Root(), "Frame/WrongWorldName"), "");

    // Eleven characters but ten digits, and the value fits into 32 bits. The calls below share one
    // window, so a rejected text can be told by the seed of the previous step still being there.
    window.OnSeedEdited("-1234567890");
    EXPECT_EQ(window.RandomSeed(), -1234567890) << "the sign does not count against the ten digits";
    window.OnSeedEdited("-42");
    EXPECT_EQ(window.RandomSeed(), -42);
    // Ten digits pass the length limit, but 9999999999 is above 2147483647, the largest 32-bit
    // value. The seed stays at -42 and does not wrap or clamp.
    window.OnSeedEdited("9999999999");
    EXPECT_EQ(window.RandomSeed(), -42) << "out of range keeps the seed";
    // Cutting happens before the range check: the first ten digits of 12345678901 give 1234567890,
    // which fits, so this text is accepted where the one before was not.
    window.OnSeedEdited("12345678901");
    EXPECT_EQ(window.RandomSeed(), 1234567890) << "eleven digits are cut to ten";
    window.OnSeedEdited("seed");
    EXPECT_EQ(window.RandomSeed(), 1234567890);
}

// The extra-settings panel on its own: endless from the start, a type told on each choice, and a
// typed seed taken as the sum of its bytes, whatever the text.
TEST_F(MenuWindowsTest, TheExtraSettingsPanelStartsEndlessAndSumsTheBytesOfATypedSeed) {
    engine::ui::Element* panel =
        LoadMenuLayout(canvas, "create_window.json")->Find("Frame/AdditionalSettingsWindow");
    ASSERT_NE(panel, nullptr);
    auto* flat = FindPart<engine::ui::Toggle>(panel, "WorldTypes/FlatType");
    // Both toggles are set to the opposite of the expected start, silently, so that the panel's
    // constructor has to put them right. With the layout's own state the check below could pass
    // without the constructor doing anything.
    flat->SetIsOnWithoutNotify(true);  // a layout that left flat chosen
    FindPart<engine::ui::Toggle>(panel, "WorldTypes/EndlessType")->SetIsOnWithoutNotify(false);
    AdditionalSettingsWindow window(panel);
    EXPECT_EQ(window.GetWorldType(), WorldType::Endless);
    // The value is random, so the test can compare it with nothing but a second reading. Two equal
    // readings show that the seed is drawn and then kept, not drawn on each call.
    const std::int32_t drawn = window.RandomSeed();
    EXPECT_EQ(window.RandomSeed(), drawn) << "drawn once";

    std::vector<WorldType> told;
    auto hook = window.OnWorldTypeChange.Subscribe([&](WorldType type) { told.push_back(type); });
    // Choosing flat also switches endless off, which means two toggles change. The listener must
    // hear of the one that went on, or a single choice would be told twice.
    flat->SetIsOn(true);
    EXPECT_EQ(window.GetWorldType(), WorldType::Flat);
    EXPECT_EQ(told, std::vector<WorldType>{WorldType::Flat}) << "switching endless off tells nothing";

    struct Case {
        std::string text;
        std::int32_t seed;
    };
    // Bytes count as unsigned values from 0 to 255, not as characters: "ab" is 97 + 98 = 195, and
    // the two bytes of one accented letter give 195 + 169 = 364. Ten million bytes of 255 add up
    // to 2550000000, which passes the 32-bit limit and wraps to 2550000000 - 4294967296 =
    // -1744967296. An empty text gives 0 and not a new random seed.
    for (const Case& c : {Case{"ab", 195}, Case{"", 0}, Case{"\xc3\xa9", 0xc3 + 0xa9},
                          Case{std::string(10000000, '\xff'), static_cast<std::int32_t>(2550000000u)}}) {
        // Raises the end of editing with the text as its argument. The field itself is not filled,
        // so the ten million bytes reach the window without the field having to hold or draw them.
        FindPart<engine::ui::InputField>(panel, "SeedRow/SeedField")->EndEdit.Raise(c.text);
        EXPECT_EQ(window.RandomSeed(), c.seed) << c.text.size();
    }
}

// Snap turns a position into an odd whole number inside the range, and the slider object applies
// it when the pointer is lifted. The plain function is checked first, then the path through the
// events.
TEST_F(MenuWindowsTest, TheOddSliderReportsOnceOnLiftWithAnOddWholeNumber) {
    // The result is the odd number nearest to the position: 6.2 lies 0.8 below 7 but 1.2 above 5,
    // so it gives 7, and 12.5 reaches the upper end, 13. A number that is already odd, such as 9,
    // stays.
    EXPECT_EQ(AdvancedSlider::Snap(4.7f, 3, 13), 5);
    EXPECT_EQ(AdvancedSlider::Snap(6.2f, 3, 13), 7);
    EXPECT_EQ(AdvancedSlider::Snap(9, 3, 13), 9);
    EXPECT_EQ(AdvancedSlider::Snap(12.5f, 3, 13), 13);
    engine::ui::Element* root = LoadMenuLayout(canvas, "settings_window.json");
    auto* slider =
        FindPart<engine::ui::Slider>(root, "Frame/GraphicSettingsPanel/RenderDistanceRow/RenderDistance");
    ASSERT_NE(slider, nullptr);
    slider->SetRange(3, 13);
    // Range and value are set before AdvancedSlider is attached, so 5 is the value it starts from
    // and lifting the pointer at 5 is no change.
    slider->SetValue(5);
    AdvancedSlider odd(*slider);
    int reports = 0;
    float last = 0;
    auto connection = odd.OnAdvancedValueChanged.Subscribe([&](float v) { ++reports, last = v; });
    slider->PointerReleased.Raise(5);
    EXPECT_EQ(reports, 0) << "no change, no report";
    // 6 lies halfway between 5 and 7 and goes up. The value is also written back to the slider,
    // and that write must not count as another change: the report count stays at 1.
    slider->SetValue(6);
    slider->PointerReleased.Raise(6);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(slider->Value(), 7);
}

// Follows one showing from start to end: a step before Show is ignored, three steps of one fill a
// bar of three, and reaching the total hides the screen without a call to Hide.
TEST_F(MenuWindowsTest, TheLoadingScreenCountsItsStepsAndGoesAtTheLast) {
    LoadingScreenController& screen = LoadingScreenController::On(canvas);
    EXPECT_EQ(&LoadingScreenController::On(canvas), &screen) << "one screen a canvas";
    // The screen is not shown yet, so this step must not add to the progress. Otherwise the next
    // job would start with a part of its bar already full.
    screen.OnAmountChanged(1, "Hidden");
    EXPECT_EQ(screen.CurrentProgress(), 0) << "a hidden screen only takes the caption";
    screen.Show(3, "Building", false, true);
    EXPECT_EQ(Label(&screen.GetElement(), "Tip"),
              LocalizationController::Instance().GetDescription("LoadingFirstTip"));
    auto* fill = FindPart<engine::ui::Image>(&screen.GetElement(), "Progressbar/Fill");
    ASSERT_NE(fill, nullptr);
    // One of three steps fills a third of the bar. The comparison allows a small difference
    // because the fill is a float.
    screen.OnAmountChanged(1, "");
    EXPECT_NEAR(fill->FillAmount(), 1.0f / 3, 1e-5);
    screen.OnAmountChanged(1, "Saving");
    EXPECT_EQ(Label(&screen.GetElement(), "Caption"), "Saving");
    EXPECT_TRUE(screen.IsShown());
    // The third step brings the count to the announced total of 3, and that alone takes the screen
    // away.
    screen.OnAmountChanged(1, "");
    EXPECT_FALSE(screen.IsShown());
    EXPECT_FALSE(screen.GetElement().ActiveSelf());
    // An overshoot hides it like an exact count.
    screen.Show(1, "", false, false);
    // Five steps against a total of one. If the end were tested for equality, the count would jump
    // over it and the screen would stay up.
    screen.OnAmountChanged(5, "");
    EXPECT_FALSE(screen.IsShown());
}

TEST_F(MenuWindowsTest, TheLoadingCubeTurnsThroughEveryPictureOfItsFolderInTheSheetInNameOrder) {
    // A canvas of its own over the assets beside the executable, because the cube's pictures have
    // to come from the real skin and not from whatever the fixture's canvas holds.
    engine::ui::Canvas built((engine::ExecutableDirectory() / "assets" / "ui").string());
    const std::vector<std::string> pictures = built.GetSkin().LoadAll("LoadingCube/Oskelmark");
    ASSERT_EQ(pictures.size(), 12u);
    EXPECT_TRUE(std::is_sorted(pictures.begin(), pictures.end()));
    EXPECT_EQ(built.GetSkin().LoadAll("LoadingCube"), pictures) << "the folders below count too";
    // The folder name is cut by one letter. A lookup that merely compared the beginnings of names
    // would still find the pictures here.
    EXPECT_TRUE(built.GetSkin().LoadAll("LoadingCub").empty()) << "a folder is a whole name";
    LoadingScreenController& screen = LoadingScreenController::On(built);
    auto* cube = FindPart<engine::ui::Image>(&screen.GetElement(), "Cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->SpriteName(), pictures.front());
    screen.Show(2, "", false, false);
    std::set<std::string> shown;
    // Twenty-four frames of 1/30 s, 0.8 s in all, have to bring up the whole dozen. The names go
    // into a set, so this proves that no picture is left out but says nothing of the order they
    // come in.
    for (int frame = 0; frame < 2 * 12; ++frame) {
        screen.Update(1.0f / 30);
        shown.insert(cube->SpriteName());
    }
    EXPECT_EQ(shown, std::set<std::string>(pictures.begin(), pictures.end()));
    // Hiding rewinds the cube, so the next showing begins with the first picture and not wherever
    // this one stopped.
    screen.Hide();
    EXPECT_EQ(cube->SpriteName(), pictures.front());
}

TEST_F(MenuWindowsTest, AJobThatCannotFinishKeepsTheScreenWithItsCaptionAndWayOut) {
    LoadingScreenController& screen = LoadingScreenController::On(canvas);
    // The exit button is not asked for here, and none of the 79 steps will arrive. That makes
    // OfferExit the one call that can bring the button up.
    screen.Show(79, "Building", false, true);
    screen.OfferExit("This world cannot be read.");
    EXPECT_TRUE(screen.IsShown());
    EXPECT_EQ(Label(&screen.GetElement(), "Caption"), "This world cannot be read.");
    engine::ui::Element* exit = screen.GetElement().Find("ExitButton");
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->ActiveSelf());
    // No step comes any more; the screen stands until the player takes the way out.
    for (int i = 0; i < 40; ++i) screen.Update(1.0f);
    // Forty seconds have gone by without a step, well past the fifteen after which a join is tried
    // again. The message and the exit must survive such a wait.
    EXPECT_TRUE(screen.IsShown());
    EXPECT_TRUE(exit->ActiveSelf());
    screen.Hide();
}

TEST_F(MenuWindowsTest, AJoinIsAskedForAgainOnlyOnceFifteenSecondsPassWithNoStepAndNoSignOfTheJobMoving) {
    std::string log;
    // The retry is observed through its log line. The sink holds a reference to the local string,
    // so it has to be removed before the test returns, or a later log line would write into a
    // string that is gone.
    engine::SetLogSink([&log](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    auto retried = [&log] { return log.find("Retry load world") != std::string::npos; };
    LoadingScreenController& screen = LoadingScreenController::On(canvas);
    // The menu's last step lies long back when the join begins.
    for (int i = 0; i < 30; ++i) screen.Update(1.0f);
    // Thirty idle seconds lie behind the screen at this point. Show has to start the quiet time
    // afresh, or the join would look overdue at its first update.
    screen.Show(55, "Building", true, false);
    // A slow host: its columns come every ten seconds and none is drawn yet. A minute passes.
    for (int second = 0; second < 60; ++second) {
        // Signs of life come at seconds 0, 10, 20 and so on up to 50. The longest gap is ten
        // seconds, under the limit of fifteen, although a minute passes without one real step.
        if (second % 10 == 0) screen.KeepWaiting();
        screen.Update(1.0f);
    }
    EXPECT_FALSE(retried()) << log;
    EXPECT_EQ(screen.CurrentProgress(), 0) << "a sign of the job moving is no step";
    EXPECT_TRUE(screen.IsShown());
    // Then the host falls silent: the check after fifteen quiet seconds asks for the world again.
    for (int second = 0; second < 30 && !retried(); ++second) screen.Update(1.0f);
    // The last sign came at second 50, so ten quiet seconds had already passed when the second
    // loop began. Its bound of thirty leaves the check ample time, and the loop ends as soon as
    // the line appears in the log.
    EXPECT_TRUE(retried());
    engine::SetLogSink(nullptr);
    screen.Hide();
}

TEST_F(MenuWindowsTest, TheLanguageWindowMarksTheLanguageInUseAndSwitchesOnATap) {
    const auto assets = engine::ExecutableDirectory() / "assets";
    engine::SettingsStore settings(_root / "settings.json", [](const fs::path& path, std::string_view text) {
        return WriteFileAtomically(path, text).error;
    });
    // The controller is given a pointer to a store that lives on this test's stack. The call with
    // nullptr at the end detaches it before the store is destroyed.
    LocalizationController::Instance().Configure(assets, &settings);
    LanguageWindow window(LoadMenuLayout(canvas, "language_window.json"));
    engine::ui::Element* grid = window.Root()->Find("Frame/Grid");
    ASSERT_NE(grid, nullptr);
    auto banners = [&] {
        int live = 0;
        // A destroyed child can still be listed under its parent, so it has to be left out of the
        // count.
        for (const auto& child : grid->Children()) live += child->IsDestroyed() ? 0 : 1;
        return live;
    };
    // A missing banner reads as not marked. The positive checks below therefore also prove that
    // the banner is there, while the negative one does not.
    auto marked = [&](const char* banner) {
        engine::ui::Element* mark = grid->Find(std::string(banner) + "/CheckmarkButton/Checkmark");
        return mark && mark->ActiveSelf();
    };
    auto caption = [&](const char* banner) {
        engine::ui::Element* button = grid->Find(std::string(banner) + "/Button");
        auto* text = button ? button->GetComponentInChildren<engine::ui::Text>() : nullptr;
        return text ? text->GetText() : "<none>";
    };
    // Collects the addresses of the visible banners, not their names. Two equal sets mean that the
    // very same elements are in use again, where new banners with equal names would give a
    // different set.
    auto shown = [&] {
        std::set<const engine::ui::Element*> elements;
        for (const auto& child : grid->Children())
            if (!child->IsDestroyed() && child->ActiveSelf()) elements.insert(child.get());
        return elements;
    };
    window.Show();
    const auto first = shown();
    // Shown again without being hidden in between, which is how a window could end up with its
    // banners twice: twelve in place of six.
    window.Show();
    canvas.Update(0);
    EXPECT_EQ(banners(), 6) << "a second show replaces the banners";
    // The banners of the first showing went back to the pool and were taken out again.
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(window.Root()->Find("LanguageBannerContainer")->ChildCount(), 0u);
    EXPECT_TRUE(marked("LanguageEnglish"));
    // A language is captioned in its own script whatever the interface speaks, so that a player
    // can find it again. The check for "English" after the switch to Russian is the other half of
    // this rule.
    EXPECT_EQ(caption("LanguageRussian"), "Русский");

    Tap(grid, "LanguageEnglish/CheckmarkButton");  // the language in use: nothing moves
    EXPECT_TRUE(marked("LanguageEnglish"));
    Tap(grid, "LanguageRussian/Button");
    EXPECT_EQ(LocalizationController::Instance().SystemLanguage(), LocalizationController::kRussian);
    EXPECT_TRUE(marked("LanguageRussian"));
    EXPECT_FALSE(marked("LanguageEnglish"));
    EXPECT_EQ(caption("LanguageEnglish"), "English");
    // The choice must reach the settings store and not just the controller in memory, as the store
    // is what a later start can read.
    EXPECT_EQ(settings.GetInt(LocalizationController::LANG_KEY), LocalizationController::kRussian);
    LocalizationController::Instance().Configure(assets, nullptr);
}

TEST_F(MenuWindowsTest, TheDialogRunsAButtonsActionThenClosesUnlessTheActionOpenedAnother) {
    DialogMessageHandler dialog(canvas);
    std::vector<bool> states;
    // Records the opening and closing in order. The list compared further down shows that one
    // showing reports exactly one true and one false.
    auto tracked = dialog.StateChangedEvent.Subscribe([&](bool open) { states.push_back(open); });
    engine::ui::Element* root = canvas.Root().Find("Dialog");
    ASSERT_NE(root, nullptr);

    int left = 0;
    // Two captions fill the left and right buttons and leave the middle one hidden. A dialog with
    // a single caption, as in "First" below, uses the middle button.
    dialog.Show(
        "Two", "Yes", [&] { ++left; }, "No", [] {});
    EXPECT_FALSE(root->Find("AdvancedDialogWindow/Buttons/MiddleButton")->ActiveSelf()) << "no middle button";
    // The backdrop fades in from clear toward its own shade as the dialog comes up.
    auto* backdrop = FindPart<engine::ui::Image>(root, "PanelButton");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->GetColor().a, 0);
    // The panel grows into place with it.
    engine::ui::Element* panel = root->Find("AdvancedDialogWindow");
    EXPECT_FLOAT_EQ(panel->Scale().x, 0.9f);
    // Half a second is enough for both animations to finish: the backdrop goes from alpha 0 to
    // 200, not to full, and the panel from 0.9 to its own size.
    Run(0.5f);
    EXPECT_EQ(backdrop->GetColor().a, 200);
    EXPECT_FLOAT_EQ(panel->Scale().x, 1);
    // Taps on the message or beside the dialog leave it up: only its buttons end it.
    for (const glm::vec2 at : {panel->Find("Message")->ScreenRect().Centre(), glm::vec2(4, 4)}) {
        // Goes through the canvas with real positions, unlike Tap, because the question here is
        // which element catches the pointer. One point is the middle of the message, the other a
        // corner of the screen outside the panel.
        canvas.PointerDown(0, at);
        canvas.PointerUp(0, at);
        EXPECT_TRUE(dialog.IsOpen()) << at.x << "," << at.y;
    }
    EXPECT_EQ(left, 0);
    Tap(root, "AdvancedDialogWindow/Buttons/LeftButton");
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(states, (std::vector<bool>{true, false}));

    // A button whose action shows a new message leaves that message up.
    dialog.Show("First", "Next", [&] { dialog.Show("Second"); });
    // The action calls Show while the tap on "First" is still being handled. Closing without a
    // look at what the action did would take "Second" away before the player sees it.
    Tap(root, "AdvancedDialogWindow/Buttons/MiddleButton");
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(Label(root, "AdvancedDialogWindow/Message"), "Second");

    // The back key answers a question with its back action.
    bool backed = false;
    dialog.Show(
        "Sure?", "Continue", [] {}, "Back", [&] { backed = true; });
    dialog.SetBackAction([&] { backed = true; });
    // No button is tapped here, so the flag can have been set by nothing but the action that Back
    // runs. The dialog has to close along with it.
    dialog.Back();
    EXPECT_TRUE(backed);
    EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(MenuWindowsTest, EditingAWorldRenamesItsFolderAsTheWindowClosesAndTheDeleteWindowNamesIt) {
    GameData data;
    data.WorldData.WorldName = "Home";
    fs::create_directories(_root / "Home");
    WorldSerializer writer;
    // A real world is written first, since the window renames a folder on disk and the test reads
    // the header back from its new place.
    ASSERT_TRUE(writer.Serialize(_root / "Home", data, std::nullopt));
    fs::create_directories(_root / "Taken");

    DeleteWorldWindow confirm(LoadMenuLayout(canvas, "delete_world_window.json"));
    EditSingleplayerWorldWindow edit(LoadMenuLayout(canvas, "edit_world_window.json"), &confirm);
    auto* name = FindPart<engine::ui::InputField>(edit.Root(), "Frame/NameRow/WorldNameField");
    ASSERT_NE(name, nullptr);

    edit.Init(data);
    edit.Show();
    EXPECT_EQ(name->GetText(), "Home");
    // "Taken" exists as a folder, so the name is refused whatever its case. The refusal shows at
    // once, but the folder is touched no earlier than Hide.
    name->EndEdit.Raise("taken");
    EXPECT_EQ(Label(edit.Root(), "Frame/WrongWorldName"),
              LocalizationController::Instance().GetDescription("WorldNameError"));
    edit.Hide();
    EXPECT_TRUE(fs::exists(_root / "Home")) << "a refused name renames nothing";

    edit.Show();
    // The blanks around the name are dropped, so the folder becomes "Farm". Had they been kept,
    // the lookups below would find nothing.
    name->EndEdit.Raise("  Farm  ");
    edit.Hide();
    EXPECT_FALSE(fs::exists(_root / "Home"));
    ASSERT_TRUE(fs::exists(_root / "Farm" / "level"));
    GameData moved;
    ASSERT_EQ(writer.Deserialize(_root / "Farm", "Farm", moved).status, HeaderRead::Status::Read);

    bool deleted = false;
    // Init ran once, with the name "Home". Receiving "Farm" here shows that the window updates its
    // own copy of the world after renaming it, so a deletion aims at the folder that exists now.
    auto connection = edit.WorldDeleted.Subscribe([&](const GameData& world, const WorldAccessList&) {
        deleted = world.WorldData.WorldName == "Farm";
    });
    edit.Show();
    Tap(edit.Root(), "Frame/DeleteWorldButton");
    EXPECT_NE(Label(confirm.Root(), "Frame/Text").find("'Farm'"), std::string::npos);
    // Stands for the player's confirmation. The edit window listens to the confirm window and
    // passes the deletion on with its world through WorldDeleted; the tap on the delete button
    // alone does not do so.
    confirm.OnWorldDelete.Raise();
    EXPECT_TRUE(deleted);

    // A new interface language offers a new random name, and the refusal of the old one goes.
    name->EndEdit.Raise("taken");
    ASSERT_FALSE(Label(edit.Root(), "Frame/WrongWorldName").empty());
    const auto assets = engine::ExecutableDirectory() / "assets";
    engine::SettingsStore settings(_root / "settings.json", [](const fs::path& path, std::string_view text) {
        return WriteFileAtomically(path, text).error;
    });
    LocalizationController::Instance().Configure(assets, &settings);
    // The new name is random and cannot be compared with a fixed text. The test asks that it is
    // not empty, is not the refused one, and has cleared the error line.
    LocalizationController::Instance().ChangeLanguage(LocalizationController::kRussian);
    EXPECT_FALSE(name->GetText().empty());
    EXPECT_NE(name->GetText(), "taken");
    EXPECT_TRUE(Label(edit.Root(), "Frame/WrongWorldName").empty());
    LocalizationController::Instance().Configure(assets, nullptr);
}

// Plays three openings of the edit window on one world, reading the header from disk before and
// after, so that what counts is the saved file and not the window's memory.
TEST_F(MenuWindowsTest, AChangedGameTypeIsSavedAndReportedWithWhetherTheWorldWasEverCreative) {
    GameData data;
    data.WorldData.WorldName = "Home";
    data.WorldData.GameType = GameType::Survival;
    fs::create_directories(_root / "Home");
    WorldSerializer writer;
    ASSERT_TRUE(writer.Serialize(_root / "Home", data, std::nullopt));
    DeleteWorldWindow confirm(LoadMenuLayout(canvas, "delete_world_window.json"));
    EditSingleplayerWorldWindow edit(LoadMenuLayout(canvas, "edit_world_window.json"), &confirm);
    const test::AnalyticsFile analytics;

    // The event tells the state before the change. Going to Creative reports False although the
    // flag is stored as true by the same closing; going back to Survival then reports True, and
    // the flag stays set for good.
    const struct {
        const char* toggle;
        GameType stored;
        const char* event;
    } steps[] = {
        {"Frame/GameTypes/CreativeType", GameType::Creative,
         "Game type changed : ever was creative - False : Current - Creative"},
        {"Frame/GameTypes/SurviveType", GameType::Survival,
         "Game type changed : ever was creative - True : Current - Survival"},
        {nullptr, GameType::Survival, nullptr},  // closed unchanged: nothing written, nothing told
    };
    // Grows by one text per reported change and is compared as a whole. An extra event in the
    // third, unchanged round would make the lists differ.
    std::vector<std::string> expected;
    for (const auto& step : steps) {
        GameData header;
        ASSERT_EQ(writer.Deserialize(_root / "Home", "Home", header).status, HeaderRead::Status::Read);
        edit.Init(header);
        edit.Show();
        if (step.toggle) {
            auto* toggle = FindPart<engine::ui::Toggle>(edit.Root(), step.toggle);
            ASSERT_NE(toggle, nullptr) << step.toggle;
            toggle->SetIsOn(true);
        }
        edit.Hide();
        if (step.event) expected.push_back(step.event);
        EXPECT_EQ(analytics.DesignEvents(), expected);
        GameData saved;
        ASSERT_EQ(writer.Deserialize(_root / "Home", "Home", saved).status, HeaderRead::Status::Read);
        EXPECT_EQ(saved.WorldData.GameType, step.stored);
        EXPECT_TRUE(saved.WorldData.WasCreative);
    }
}

// Stands in for the loading screen and records what the window asks of it. It does not hide itself
// when the steps reach the maximum, so shown goes back to false through Hide alone and the totals
// stay readable after the job.
class CountingLoadingScreen final : public ILoadingScreen {
  public:
    void Show(int maxProgress, const std::string&, bool exitButton, bool) override {
        max = maxProgress;
        steps = 0;
        shown = true;
        exitOffered = exitButton;
    }
    void Hide() override { shown = false; }
    // Adds up the sizes of the steps, not the number of calls, so a job that reports one step of 2
    // counts the same as one that reports two of 1.
    void OnAmountChanged(int count, const std::string&) override { steps += count; }
    bool IsShown() const override { return shown; }
    void OfferExit(const std::string&) override { exitOffered = true; }
    int max = 0, steps = 0;
    bool shown = false, exitOffered = false;
};

// Opening a stream does not create missing folders, so the parents are made first. The stream is a
// temporary, so the text is written and the file closed when the statement ends.
void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST_F(MenuWindowsTest,
       RestoringLegacyWorldsMovesOnlyTheirFilesIntoFreeNamesAndIsOfferedUntilDoneOrDeclined) {
    const fs::path legacy = _root / "legacy";
    const fs::path saves = _root / "saves";
    // An empty "Home" in the save folder forces the legacy "Home" to find another name, while
    // "Lake" is free and keeps its own. It must also still be empty afterwards.
    fs::create_directories(saves / "Home");
    WriteFile(legacy / "Home" / "level", "old home");
    WriteFile(legacy / "Home" / "region" / "r.0.0", "kept");  // not a file of the world's own
    WriteFile(legacy / "Lake" / "level", "lake");
    // Replaces the root that SetUp chose, so legacy worlds and saves lie side by side and neither
    // folder contains the other. TearDown still restores the path from before the test.
    PathHelper::SetSavePath(saves);
    engine::SettingsStore settings(_root / "settings.json", [](const fs::path& file, std::string_view text) {
        std::ofstream(file) << text;
        return std::string();
    });
    CountingLoadingScreen loading;
    RestoreWorldsWindow window(LoadMenuLayout(canvas, "restore_worlds_window.json"), &settings, &loading,
                               legacy);
    std::vector<bool> outcomes;
    auto connection = window.WorldsRestored.Subscribe([&](bool ok) { outcomes.push_back(ok); });

    window.Show();
    ASSERT_TRUE(window.IsOpen());
    // Putting the question off closes the window without storing anything. The missing key is what
    // lets the next Show offer the restore again.
    Tap(window.Root(), "Frame/Buttons/LaterButton");
    EXPECT_FALSE(window.IsOpen());
    EXPECT_FALSE(settings.HasKey(RestoreWorldsWindow::kRestoredKey)) << "later writes nothing";
    window.Show();
    ASSERT_TRUE(window.IsOpen()) << "later offers again";

    Tap(window.Root(), "Frame/Buttons/RestoreButton");
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(settings.GetInt(RestoreWorldsWindow::kRestoredKey), 1);
    // Two worlds with one file each to move make two steps. Announced and reported steps must
    // match, because a loading screen that ends on its count would otherwise stay up or leave
    // early.
    EXPECT_EQ(loading.max, 2);
    EXPECT_EQ(loading.steps, 2);
    EXPECT_FALSE(loading.exitOffered);

    const std::string suffix = LocalizationController::Instance().GetDescription("RestoredWorldName");
    // If the suffix were empty, the renamed world would share the path of the existing "Home", and
    // the checks below could not tell the two apart.
    ASSERT_FALSE(suffix.empty());
    EXPECT_TRUE(fs::is_empty(saves / "Home")) << "the world already there is untouched";
    EXPECT_TRUE(fs::exists(saves / ("Home" + suffix) / "level")) << "the suffix follows the name directly";
    EXPECT_TRUE(fs::exists(saves / "Lake" / "level"));
    // Lake held nothing but the moved file, so its folder goes too. Home keeps its folder because
    // of the region file that was left where it lay.
    EXPECT_FALSE(fs::exists(legacy / "Lake"));
    EXPECT_FALSE(fs::exists(legacy / "Home" / "level"));
    EXPECT_TRUE(fs::exists(legacy / "Home" / "region" / "r.0.0")) << "what was not copied is not deleted";

    window.Show();
    EXPECT_FALSE(window.IsOpen()) << "done once, never offered again";
    // The value decides, not the presence of the key: 0 counts as not done. That is the value a
    // failed restore leaves behind.
    settings.SetInt(RestoreWorldsWindow::kRestoredKey, 0);
    window.Show();
    EXPECT_TRUE(window.IsOpen()) << "a stored 0 offers again";
    // Declining stores the same 1 as a finished restore, so the two cannot be told apart
    // afterwards and both end the offer.
    Tap(window.Root(), "Frame/Buttons/NeverButton");
    EXPECT_EQ(settings.GetInt(RestoreWorldsWindow::kRestoredKey), 1);
    window.Show();
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(MenuWindowsTest, TheOptionsWindowTurnsOnTheStoredGenderAndShowsThePreviewInItsContainer) {
    engine::SettingsStore store(_root / "settings.json", [](const fs::path& file, std::string_view text) {
        std::ofstream(file) << text;
        return std::string();
    });
    GameSettings settings(store);
    // Gender 0 belongs to the female toggle and 1 to the male one. Starting from 0 and later
    // choosing male covers both directions, from the store to the toggles and back.
    settings.SetGender(0);
    engine::Stage stage;
    SkinModelSelector selector(stage, _root);
    WorldOptionsWindow window(LoadMenuLayout(canvas, "world_options_window.json"), &settings);
    window.SetSkinModelSelector(&selector);
    auto* male = FindPart<engine::ui::Toggle>(window.Root(), "Frame/Character/Genders/MaleToggle");
    auto* female = FindPart<engine::ui::Toggle>(window.Root(), "Frame/Character/Genders/FemaleToggle");
    ASSERT_TRUE(male && female);

    window.Show(GameTypeFilter::Creative, false, false);
    EXPECT_TRUE(female->IsOn());
    EXPECT_FALSE(male->IsOn());
    // Setting the toggles on opening must not write to the settings as if the player had tapped
    // one. The stored value has to be the same as before Show.
    EXPECT_EQ(settings.Gender(), 0);
    engine::ui::Element* container = window.Root()->Find("Frame/ModelContainer");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(selector.Container(), container);
    EXPECT_NE(container->GetComponent<engine::ui::RawImage>(), nullptr);

    male->SetIsOn(true);
    EXPECT_EQ(settings.Gender(), 1);
    // The skins window takes the preview and gives it back on the next showing.
    engine::ui::Element& elsewhere = canvas.Root().CreateChild("Elsewhere");
    selector.ParentTo(&elsewhere);
    // While the window is hidden the preview hangs under another element. Show has to claim it
    // again, since one selector is shared and its container is wherever it was put last.
    window.Hide();
    window.Show();
    EXPECT_EQ(selector.Container(), container);
    EXPECT_TRUE(male->IsOn());
}

TEST_F(MenuWindowsTest, AFailedRestoreKeepsTheLegacyWorldClosesTheLoadingScreenAndStoresNotDone) {
    const fs::path legacy = _root / "legacy";
    WriteFile(legacy / "Home" / "level", "old home");
    // An ordinary file stands at the path of the save root, so no folder can be created under it
    // and copying fails without any need to change access rights.
    WriteFile(_root / "saves", "a file where the save root should be");
    PathHelper::SetSavePath(_root / "saves");
    engine::SettingsStore settings(_root / "settings.json", [](const fs::path& file, std::string_view text) {
        std::ofstream(file) << text;
        return std::string();
    });
    CountingLoadingScreen loading;
    RestoreWorldsWindow window(LoadMenuLayout(canvas, "restore_worlds_window.json"), &settings, &loading,
                               legacy);
    std::vector<bool> outcomes;
    auto connection = window.WorldsRestored.Subscribe([&](bool ok) { outcomes.push_back(ok); });

    window.Show();
    ASSERT_TRUE(window.IsOpen());
    // Calls the restore directly instead of tapping its button. A failure has to clean up like a
    // success: one outcome reported, the loading screen hidden and the window closed.
    window.Restore();
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_FALSE(loading.shown);
    EXPECT_FALSE(window.IsOpen());
    // The default of -1 separates a stored 0 from a key that was not written. The stored 0 lets
    // the restore be offered again.
    EXPECT_EQ(settings.GetInt(RestoreWorldsWindow::kRestoredKey, -1), 0);
    // Nothing was copied, so nothing may be deleted. The old file is the one copy of that world.
    EXPECT_TRUE(fs::exists(legacy / "Home" / "level"));
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

// Follows one showing to its end and skips a second one. The times passed to Run add up over the
// first showing, so a changed step shifts the checks after it.
TEST_F(MenuWindowsTest, TheComicsPlayTheirPicturesInTurnAndEndOnceOrAreSkipped) {
    const auto folder = engine::ExecutableDirectory() / "assets" / "ui" / "comics";
    int watched = 0, skipped = 0;
    // With 1280 by 720 the expected scale is 2 * 1280 / 720 = 3.556 on both axes. Another screen
    // size would need other numbers below.
    canvas.SetScreenSize({1280, 720});
    ComicsController* comics = ComicsController::Play(canvas, folder.string());
    ASSERT_NE(comics, nullptr);
    auto w = comics->ComicsWatched.Subscribe([&] { ++watched; });
    engine::ui::Element* surface = canvas.Root().Find("Comics/Surface");
    auto* player = surface->GetComponent<engine::ui::VideoPlayer>();
    ASSERT_NE(player, nullptr);
    // The surface is scaled by twice the screen's width over its height, and so covers the screen.
    EXPECT_NEAR(surface->Scale().x, 3.556f, 1e-3f);
    EXPECT_NEAR(surface->Scale().y, 3.556f, 1e-3f);
    const engine::ui::Rect shown = surface->ScreenRect();
    EXPECT_NEAR(shown.min.x, 0, 0.5f);
    EXPECT_NEAR(shown.min.y, 0, 0.5f);
    EXPECT_NEAR(shown.max.x, 1280, 0.5f);
    EXPECT_NEAR(shown.max.y, 720, 0.5f);
    EXPECT_TRUE(player->IsPlaying());
    // The skip button's picture and caption fade in together after a second, keeping their colours.
    engine::ui::Element* skip = canvas.Root().Find("Comics/SkipButton");
    ASSERT_NE(skip, nullptr);
    auto* picture = skip->GetComponent<engine::ui::Image>();
    auto* caption = skip->GetComponentInChildren<engine::ui::Text>();
    ASSERT_TRUE(picture && caption);
    // Taken while the caption is still invisible, to show later that the fade changes alpha and
    // leaves red, green and blue as they were.
    const engine::Color32 shade = caption->GetColor();
    EXPECT_EQ(picture->GetColor().a, 0);
    EXPECT_EQ(caption->GetColor().a, 0);
    // At 1.2 s the fade, which begins after one second, is under way, so alpha lies strictly
    // between 0 and 255. At 1.7 s it is complete.
    Run(1.2f);
    EXPECT_GT(picture->GetColor().a, 0);
    EXPECT_LT(picture->GetColor().a, 255);
    EXPECT_EQ(picture->GetColor().a, caption->GetColor().a);
    Run(0.5f);
    EXPECT_EQ(picture->GetColor().a, 255);
    EXPECT_EQ(caption->GetColor(), (engine::Color32{shade.r, shade.g, shade.b, 255}));
    // This brings the time to 3.4 s, just before the first picture's 3.5 s are over. The next 0.2
    // s pass that mark, and the second picture, frame 1, stands.
    Run(1.7f);
    EXPECT_EQ(player->CurrentFrame(), 0) << "the first picture stands 3.5 s";
    Run(0.2f);
    EXPECT_EQ(player->CurrentFrame(), 1);
    // Long enough for the remaining pictures. The elements found under "Comics" go away with it,
    // so surface, player, picture and caption must not be used from here on.
    Run(30);
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(canvas.Root().Find("Comics"), nullptr) << "the comics go with their end";

    ComicsController* again = ComicsController::Play(canvas, folder.string());
    ASSERT_NE(again, nullptr);
    auto s = again->ComicsSkiped.Subscribe([&] { ++skipped; });
    auto w2 = again->ComicsWatched.Subscribe([&] { ++watched; });
    Tap(&again->GetElement(), "SkipButton");  // also while it is still invisible
    // The first showing ended within such a stretch. Waiting as long again gives a skipped showing
    // the time to report its end by mistake, and watched must stay at the 1 from before.
    Run(30);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(watched, 1) << "a skipped showing never reports its end";
}

}  // namespace
}  // namespace vm
