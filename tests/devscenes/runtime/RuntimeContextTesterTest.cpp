#include "devscenes/runtime/RuntimeContextTester.h"

#include "devscenes/DevSceneRun.h"

#include <gtest/gtest.h>

#include <regex>

namespace vm::dev {
namespace {

TEST(RuntimeContextTesterTest, TheChecksLogWhatTheRuntimeAnswers) {
    test::DevSceneRun run("runtime-tester",
                          {"TestRoundToInt", "TestSerializer", "TestJson", "TestTypes", "TestMathf"});
    ASSERT_TRUE(run.RunToEnd());
    ASSERT_EQ(run.ExitCode(), 0) << run.log.All();
    const std::string log = run.log.All();
    // Floors agree, negative halves included.
    for (const char* line : {"u=-1, c=-1\n", "u=-2, c=-2\n", "u=0, c=0\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(run.log.Count("u=-1, c=-1"), 3);  // -1, -0.9 and -0.1
    // The serializer's int comes back as it went.
    EXPECT_TRUE(std::regex_search(log, std::regex("\n[0-9]+\n9\n"))) << log;
    EXPECT_TRUE(run.log.Has("{\"x\":1.0,\"y\":2.0,\"z\":3.0}")) << log;
    // The replicated class is found by its full name, not by its bare one.
    EXPECT_TRUE(run.log.Has("VMark.Multiplayer.Orvik.TickNetworkBehaviour"));
    EXPECT_TRUE(run.log.Has("3.141592741, 3.141592741"));
    EXPECT_TRUE(run.log.Has("1.414213538, 1.414213538"));
    // The square root of -1 and the arc cosine of every input past 1 either way: 1 + 8 + 8.
    const std::regex nan("-?nan, -?nan\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), nan), std::sregex_iterator()), 17)
        << log;
}

TEST(RuntimeContextTesterTest, TheLockCheckNeverSeesAPartListEvenRunTwice) {
    test::DevSceneRun run("runtime-tester", {"TestLock", "TestLock"});
    ASSERT_TRUE(run.RunToEnd(5000));
    const std::string log = run.log.All();
    const std::regex report("Thread 2: count = ([0-9]+), sum = ([0-9]+)");
    int reports = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), report); it != std::sregex_iterator(); ++it) {
        ++reports;
        EXPECT_EQ((*it)[1], (*it)[2]);
        EXPECT_TRUE((*it)[1] == "0" || (*it)[1] == "100000" || (*it)[1] == "200000") << (*it)[0];
    }
    EXPECT_EQ(reports, 2) << log;
    EXPECT_EQ(run.log.Count("end 1"), 2);
    // After the wait the list is whole: no filling, one or two (on the manual clock the wait may end
    // before a filling thread has run).
    const std::regex whole("\n(0|100000|200000)\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), whole), std::sregex_iterator()), 2)
        << log;
}

// No player may stop a host, so the panel offers no control that asks one to: a press of it is a
// press no button answers.
TEST(RuntimeContextTesterTest, ThePanelHasNoButtonThatAsksAHostToStop) {
    test::DevSceneRun run("runtime-tester", {"KillServer"});
    ASSERT_TRUE(run.RunToEnd());
    EXPECT_NE(run.ExitCode(), 0);
    EXPECT_TRUE(run.log.Has("no button \"KillServer\"")) << run.log.All();
}

TEST(RuntimeContextTesterTest, FloorToIntIsTheStandardFloor) {
    EXPECT_EQ(RuntimeContextTester::FloorToInt(-1.1f), -2);
    EXPECT_EQ(RuntimeContextTester::FloorToInt(-0.1f), -1);
    EXPECT_EQ(RuntimeContextTester::FloorToInt(0.1f), 0);
}

}  // namespace
}  // namespace vm::dev
