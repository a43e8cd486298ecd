/*
 * Checks the network load scene and the parts it is made of. The first test runs the whole scene
 * on loopback and reads its figures back from the log line. The others use the start buttons'
 * functions and the list loader without a scene, to check repeated starts and the counting of
 * frames.
 */
#include "devscenes/net/SyncVarTest.h"
#include "devscenes/net/TestSyncVarLoader.h"

#include "devscenes/DevSceneRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

namespace vm::dev {
namespace {

TEST(NetLoadSceneTest, AThousandPositionsReachTheClientAndTheFrameTimeIsLogged) {
    test::DevSceneRun run("net-load", {"StartRecord"}, {"frames=20", "loader=1"});
    // Frames on the manual clock pass faster than the real network delivers, so the limit is far
    // above the default 3000.
    ASSERT_TRUE(run.RunToEnd(400000)) << run.log.All();
    EXPECT_EQ(run.ExitCode(), 0) << run.log.All();
    const std::string log = run.log.All();
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(
        log, figures,
        std::regex("1000 positions over the RPC layer on loopback: frame ([0-9.]+) ms mean.* "
                   "over 20 frames; the client holds 1000 copies, ([0-9.]+) m behind")))
        << log;
    EXPECT_GT(std::stod(figures[1]), 0.0);
    // Each copy stands on its own object's circle of 1 m (the manual clock runs frames faster than the
    // network carries them, so it may trail by up to the circle's width), not where it was made.
    EXPECT_LE(std::stod(figures[2]), 2.001);
}

TEST(NetLoadSceneTest, TheStartButtonsStartOnceAndTheUserIdHasSixDigits) {
    for (int i = 0; i < 200; ++i) {
        const std::string id = OrvikNetworkManagerHUD::NewUserId();
        ASSERT_EQ(id.size(), 6u) << id;
        ASSERT_NE(id.front(), '0');
    }
    engine::Stage stage;
    auto& manager = stage.CreateObject("NetworkManager").AddComponent<TestOrvikSyncVarNetManager>();
    OrvikNetworkManagerHUD::StartServer(manager);
    ASSERT_TRUE(manager.IsStarted());
    // Kept to show that neither a second server start nor a client start replaces the running
    // server.
    const rpc::IRpcServer* server = manager.ServerRpc();
    OrvikNetworkManagerHUD::StartServer(manager);
    OrvikNetworkManagerHUD::StartClient(manager);
    EXPECT_TRUE(manager.IsServer());
    EXPECT_EQ(manager.ServerRpc(), server);
    stage.Shutdown();
}

TEST(NetLoadSceneTest, TheLoaderChurnsItsListAndTimesOnlyRecordedFrames) {
    TestSyncVarLoader loader;
    // No frame has been recorded yet, so there is no mean to give and the result is NaN.
    EXPECT_TRUE(std::isnan(loader.AvgTime()));
    for (int i = 0; i < 5; ++i) loader.Churn();
    EXPECT_EQ(loader.Frames(), 0);
    loader.StartRecord();
    for (int i = 0; i < 3; ++i) loader.Churn();
    loader.StopRecord();
    loader.Churn();
    // Of nine calls to Churn, 5 came before the recording, 3 during it and 1 after, so 3 count.
    EXPECT_EQ(loader.Frames(), 3);
    EXPECT_FALSE(std::isnan(loader.AvgTime()));
    // The set drops duplicates. 10000 distinct integers with lowest 0 and highest 9999 must be
    // each number of that range once.
    const std::set<std::int32_t> values(loader.List().begin(), loader.List().end());
    EXPECT_EQ(loader.List().size(), 10000u);
    EXPECT_EQ(values.size(), 10000u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 9999);
}

}  // namespace
}  // namespace vm::dev
