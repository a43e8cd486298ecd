/*
 * Checks the registry of developer scenes, the command-line options that pick and drive one, and
 * headless runs of real scenes. The first three tests call the registry, the parser and the option
 * values directly. The others go through DevSceneRun, which builds and starts an application with
 * the given presses and values. A run is then judged by its exit code, its captured log or the
 * state of components found on its stage. The typing test steps frames by hand, because injected
 * input has to be spread over several frames to act as a person's would.
 */
#include "devscenes/DevScenes.h"

#include "app/Options.h"

#include "devscenes/DevPanel.h"
#include "devtools/net/WorldDownloader.h"
#include "engine/input/Input.h"
#include "engine/scene/Stage.h"

#include "devscenes/DevSceneRun.h"

#include <gtest/gtest.h>

namespace vm::dev {
namespace {

TEST(DevScenesTest, TheListNamesEveryRegisteredSceneOnceAndRefusesASecondOfOneName) {
    const std::string list = DevSceneList();
    for (const DevSceneInfo* info : AllDevScenes()) {
        // The first and the last match fall on the same position only if the name is not listed
        // twice. The added space keeps a name from matching as the start of a longer one.
        EXPECT_EQ(list.find(info->name + " "), list.rfind(info->name + " ")) << info->name;
        EXPECT_NE(list.find(info->summary), std::string::npos) << info->name;
    }
    EXPECT_NE(list.find("runtime-tester"), std::string::npos) << list;
    EXPECT_FALSE(
        RegisterDevScene({"runtime-tester", "again", DevSceneDisplay::Headless, [](DevSceneContext&) {}}));
    EXPECT_FALSE(RegisterDevScene(
        {"list", "the word the command line keeps", DevSceneDisplay::Headless, [](DevSceneContext&) {}}));
    EXPECT_EQ(FindDevScene("no-such-scene"), nullptr);
}

TEST(DevScenesTest, TheCommandLineGivesTheSceneItsJob) {
    const char* argv[] = {"vellmark", "--scene", "runtime-tester", "--press", "TestJson", "--press",
                          "TestLock", "--set",   "id=3",           "--out",   "/tmp/x",   "--headless"};
    // The 12 must equal the number of entries in argv. --press may be repeated, and the presses
    // keep the order of the command line, since a scene works through them in that order.
    const app::ParsedOptions parsed = app::ParseOptions(12, argv);
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->scene, "runtime-tester");
    EXPECT_EQ(parsed.options->scenePresses, (std::vector<std::string>{"TestJson", "TestLock"}));
    EXPECT_EQ(parsed.options->sceneValues, (std::vector<std::string>{"id=3"}));
    EXPECT_EQ(parsed.options->sceneOut, "/tmp/x");
    EXPECT_TRUE(parsed.options->sceneHeadless);

    struct Case {
        std::vector<const char*> argv;
    };
    for (const Case& bad :
         {Case{{"vellmark", "--press", "TestJson"}},               // a press without a scene
          Case{{"vellmark", "--scene", "x", "--set", "novalue"}},  // not KEY=VALUE
          Case{{"vellmark", "--scene", "x", "--play"}}, Case{{"vellmark", "--scene", "x", "--lan-host"}}}) {
        // A refused command line comes back with no options. The message shows the last argument
        // to tell the cases apart.
        EXPECT_FALSE(app::ParseOptions(static_cast<int>(bad.argv.size()), bad.argv.data()).options)
            << bad.argv.back();
    }
}

TEST(DevScenesTest, AValueReadsAsTextOrNumberWithItsFallback) {
    DevSceneOptions options;
    options.values = {{"id", "3"}, {"name", "x7"}};
    EXPECT_EQ(options.IntValue("id", 1), 3);
    // "x7" is present but is not a number, so the fallback 1 is returned, just as -4 is for a
    // missing key.
    EXPECT_EQ(options.IntValue("name", 1), 1);
    EXPECT_EQ(options.IntValue("missing", -4), -4);
    EXPECT_EQ(options.Value("name"), "x7");
    EXPECT_EQ(options.Value("missing", "d"), "d");
}

TEST(DevScenesTest, AHeadlessScenePressesItsButtonsThenLeavesAndAPressNoButtonAnswersFailsTheRun) {
    {
        test::DevSceneRun run("runtime-tester", {"TestJson"});
        ASSERT_TRUE(run.RunToEnd());
        EXPECT_EQ(run.ExitCode(), 0);
        EXPECT_TRUE(run.log.Has("developer panel: pressing \"TestJson\"")) << run.log.All();
    }
    {
        // The unknown button comes first, so the valid press after it can show that the run stops
        // there instead of going on.
        test::DevSceneRun run("runtime-tester", {"NoSuchButton", "TestJson"});
        ASSERT_TRUE(run.RunToEnd());
        EXPECT_EQ(run.ExitCode(), 1);
        EXPECT_TRUE(run.log.Has("no button \"NoSuchButton\"")) << run.log.All();
        EXPECT_FALSE(run.log.Has("pressing \"TestJson\""));  // the job stops at the fault
    }
}

TEST(DevScenesTest, TypedTextAndEditingKeysReachAFocusedField) {
    test::DevSceneRun run("world-downloader", {}, {"folder=world"});
    auto& engine = run.application.GetEngine();
    auto* panel = run.application.GetStage().FindByType<DevPanel>();
    auto* tool = run.application.GetStage().FindByType<devtools::WorldDownloader>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(tool, nullptr);
    // The hold pairs with Release at the end; the typing below runs with the panel held.
    panel->Hold();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    };
    frames(3);
    // A tap on the folder field (its text at 20, 20 from the top left; fingers count from the bottom).
    engine::Input& input = engine.GetInput();
    // With a height of 800, y = 800 - 30 = 770 from the bottom is 30 from the top, and x = 60 lies
    // inside the text that starts at 20. Down and up go in separate frames, so the field sees both
    // edges of the tap.
    input.InjectTouch(0, engine::TouchEdge::Down, {60, 800 - 30});
    frames(1);
    input.InjectTouch(0, engine::TouchEdge::Up, {60, 800 - 30});
    frames(3);
    ASSERT_TRUE(input.TextInputActive());
    // The tap may have put the caret anywhere in the text. End moves it behind "world", so typing
    // gives "worlds2" and Backspace leaves "worlds".
    input.OnTextKey(engine::TextKey::End);
    frames(1);
    input.OnText("s2");
    frames(1);
    input.OnTextKey(engine::TextKey::Backspace);
    frames(2);
    EXPECT_EQ(tool->FolderText, "worlds");
    // Select all (a key with the control key down), then typing replaces the whole text.
    input.OnTextKey(engine::TextKey::SelectAll);
    frames(1);
    input.OnText("other");
    frames(2);
    EXPECT_EQ(tool->FolderText, "other");
    panel->Release();
    panel->Close();
    frames(2);
}

}  // namespace
}  // namespace vm::dev
