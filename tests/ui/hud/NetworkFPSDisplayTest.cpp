/*
 * Checks the network counters and the debug overlay that prints the network state. The counters
 * are fed from several threads and read back as a difference. The overlay's text comes from the
 * network registry, a process-wide object, so the overlay tests reset it before they read it. The
 * overlay itself runs as a component on a stage whose frames the test steps by hand, switching
 * between collapsed and expanded.
 */
#include "ui/hud/NetworkFPSDisplay.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "net/multiplayer/NetStats.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace vm {
namespace {

TEST(NetStatsTest, CountersAddWhatEveryThreadReportsAndMessagesCountOncePerCall) {
    // The counters belong to the process and are not reset here, so only differences from this
    // reading are compared.
    const NetStatsInfo before = NetStats::GetReceivedBytes();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                NetStats::ReceivedGenericMessage(10);
                NetStats::ReceivedChunkMessage(3);
                NetStats::ReceivedSyncVarMessage(5, 2, 1);
            }
        });
    for (std::thread& thread : threads) thread.join();
    NetStats::ReceivedRpcMessage(7);
    NetStats::ReceivedSyncVarStats(1, 2, 3);
    const NetStatsInfo after = NetStats::GetReceivedBytes();
    EXPECT_EQ(after.GenericMessagesReceived - before.GenericMessagesReceived, 40000);
    EXPECT_EQ(after.GenericMessagesReceivedCount - before.GenericMessagesReceivedCount, 4000);
    EXPECT_EQ(after.ChunkMessagesReceived - before.ChunkMessagesReceived, 12000);
    // Generic and chunk bytes together: 4000 * 10 + 4000 * 3 = 52000. The 7 given to
    // ReceivedRpcMessage is not part of this sum.
    EXPECT_EQ(after.RpcClientReceived - before.RpcClientReceived, 52000) << "both channels";
    EXPECT_EQ(after.SyncVarRawMessageBytes - before.SyncVarRawMessageBytes, 20000);
    // 4000 calls with 1 as the third value; ReceivedSyncVarStats adds nothing here.
    EXPECT_EQ(after.SyncVarObjectsCount - before.SyncVarObjectsCount, 4000);
    EXPECT_EQ(after.SyncVarMessagesCount - before.SyncVarMessagesCount, 0)
        << "the three-value form counts no message";
    EXPECT_EQ(after.RpcMessagesCount - before.RpcMessagesCount, 1);
    EXPECT_EQ(after.SyncVarMultiLength - before.SyncVarMultiLength, 3);
}

TEST(NetworkFPSDisplayTest, TheStateHasFourLinesAndOneMoreForEachNetworkedPlayer) {
    NetworkServiceLocator::ResetForTest();
    const std::string state = NetworkFPSDisplay::GetNetworkState();
    EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), 3);
    EXPECT_EQ(state, "NetworkManager: 0\nMessages received: 0\nBig messages received: 0\nRpc buffers: 0, 0");
    // A record without a networked player (the local player of a game alone) adds nothing.
    NetPlayer alone;
    alone.Id = "alone";
    NetworkServiceLocator::I().PlayerManager().AddPlayer(alone);
    EXPECT_EQ(NetworkFPSDisplay::GetNetworkState(), state);
    NetworkServiceLocator::ResetForTest();
}

TEST(NetworkFPSDisplayTest, CollapsedTheButtonShowsDotsAndATapShowsTheStateEveryFrame) {
    NetworkServiceLocator::ResetForTest();
    engine::ui::Canvas canvas;
    engine::Stage stage;
    auto& overlay = stage.CreateObject("Overlay").AddComponent<NetworkFPSDisplay>(&canvas);
    std::uint64_t frame = 0;
    // Braced values are evaluated left to right, so the first frame is number 1 at time 0.1.
    auto run = [&] { stage.RunFrame({++frame, 0.1f, frame * 0.1}); };
    run();
    ASSERT_NE(overlay.Button(), nullptr);
    EXPECT_EQ(overlay.Button()->SizeDelta(), glm::vec2(60, 30));
    EXPECT_EQ(overlay.ShownText(), "...");
    run();
    EXPECT_EQ(overlay.ShownText(), "...") << "not refreshed while collapsed";
    overlay.Switch();
    run();
    EXPECT_EQ(overlay.Button()->SizeDelta(), glm::vec2(500, 200));
    EXPECT_EQ(overlay.ShownText(), NetworkFPSDisplay::GetNetworkState());
    // Collapsing takes effect within the call: no frame runs before the checks below.
    overlay.Switch();
    EXPECT_EQ(overlay.ShownText(), "...");
    EXPECT_EQ(overlay.Button()->SizeDelta(), glm::vec2(60, 30));
    stage.Shutdown();
}

}  // namespace
}  // namespace vm
