/*
 * Runs the smaller tool scenes headless, each with a list of button presses, and checks what they
 * log or write. Most run on the manual clock until the scene leaves. The world map scene instead
 * has its frames paced in real time, because its map is built on another thread.
 */
#include "devscenes/DevSceneRun.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace vm::dev {
namespace {

TEST(ToolScenes, TheRedstoneSceneNotifiesOncePerChange) {
    test::DevSceneRun run("redstone-test", {"PutTorch", "PutTorch", "RemoveDoor", "PutDust", "PrintState"});
    ASSERT_TRUE(run.RunToEnd());
    EXPECT_EQ(run.ExitCode(), 0) << run.log.All();
    // Five presses may log only two creations, so a press that changes nothing must stay silent.
    EXPECT_EQ(run.log.Count("redstone component created"), 2) << run.log.All();
    EXPECT_EQ(run.log.Count("state info"), 2);
}

TEST(ToolScenes, TheSerializerSceneComparesBothEncoders) {
    test::DevSceneRun run("serializer-test", {"RunTest"});
    ASSERT_TRUE(run.RunToEnd());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(run.log.Count("2 -> 2 / "), 4) << run.log.All();
    for (const char* timing :
         {"TestSerializeBinary ", "TestSerializeCustom ", "TestDeserializeBinary ", "TestDeserializeCustom "})
        EXPECT_EQ(run.log.Count(timing), 1) << timing;
}

TEST(ToolScenes, TheMaperSceneAppendsALineToItsFolder) {
    test::TempFolder out("maper-scene");
    test::DevSceneRun run("maper", {"Convert", "Convert"}, {"item=Stone", "order=1"}, out.Path());
    ASSERT_TRUE(run.RunToEnd());
    EXPECT_EQ(run.ExitCode(), 0);
    std::ifstream in(out.Path() / "Map.txt");
    int lines = 0;
    // rfind from position 0 matches only at the start of the line, and the true result adds 1 to
    // the count. Two presses must leave two such lines, so the second appends instead of
    // overwriting.
    for (std::string line; std::getline(in, line);)
        lines += line.rfind("private static readonly Vector2i[] StoneHigh ={", 0) == 0;
    EXPECT_EQ(lines, 2);
}

TEST(ToolScenes, TheTreeTesterDrawsItsTreeAndPrintsTheMergedOne) {
    test::DevSceneRun run("tree-tester", {"MergeAndPrintTreeArrays", "Turn"});
    ASSERT_TRUE(run.RunToEnd());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_TRUE(run.log.Has("[9,14,9]")) << run.log.All();
    EXPECT_TRUE(run.log.Has("4|4"));
    EXPECT_EQ(run.log.Count("2|2"), 2);  // the test tree, drawn at the start and turned once
}

TEST(ToolScenes, TheWorldMapScenePaintsItsFourPictures) {
    test::DevSceneRun run("world-map", {"Generate Textures", "Humidity"});
    // The map is built on a thread of its own in real time: the frames wait for it.
    const bool left = vm::test::WaitFor(
        [&] {
            // RunFrame gives false once the scene has left, which is the condition waited for, so
            // the result is turned round.
            if (!run.application.GetEngine().RunFrame()) return true;
            run.application.GetEngine().Pace();
            return false;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(2));
    ASSERT_TRUE(left);
    EXPECT_EQ(run.ExitCode(), 0) << run.log.All();
    EXPECT_TRUE(run.log.Has("World map 1882716624 painted")) << run.log.All();
    EXPECT_FALSE(run.log.Has("No world map"));
}

}  // namespace
}  // namespace vm::dev
