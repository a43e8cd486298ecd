/*
 * Drives a network manager through its frames, alone or as a host and client joined over loopback.
 * Work handed to Execute waits in a queue until a frame runs it, and only once the manager has
 * started. The tests cover how much of that queue a frame takes on each side, what a throwing
 * action does to the rest, which operations a side refuses, and the range and uniqueness of
 * network ids. Log lines are caught by a sink that refers to a local vector, so it is removed
 * before the test ends.
 */
#include "engine/base/Log.h"
#include "net/rpc/RpcTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace vm::rpc::test {
namespace {

TEST(OrvikNetworkManagerTest, TheHostRunsEveryQueuedActionInAFrameAndAClientOneAFrame) {
    Side host;
    int ran = 0;
    host.manager->Execute([&] { ++ran; });
    host.Frame();
    EXPECT_EQ(ran, 0);  // nothing runs before the stack starts
    // Port 0 lets the system pick free ports, so test runs do not collide; the client below asks
    // the host for the real numbers.
    host.manager->SetConnectionSettings("127.0.0.1", {0, 0});
    host.manager->StartServer();
    for (int i = 0; i < 9; ++i) host.manager->Execute([&] { ++ran; }, [&] { ran += 100; });
    host.Frame();
    // The early action was kept, not dropped, and adds 1. Each of the nine later ones adds 1 and
    // its callback 100, all in one frame: 910.
    EXPECT_EQ(ran, 1 + 9 * 101);

    Side client;
    client.manager->SetConnectionSettings("127.0.0.1",
                                          {host.Server().CommandPort(), host.Server().ChunkPort()});
    client.manager->StartClient("110001");
    // Both sides need frames for the connection to come up, so both are passed in.
    ASSERT_TRUE(RunUntil([&] { return client.manager->IsStarted() && client.Client().IsConnected(); },
                         {&host, &client}));
    int clientRan = 0;
    for (int i = 0; i < 10; ++i) client.manager->Execute([&] { ++clientRan; });
    client.Frame();
    // The client takes one action a frame, so ten need ten frames: one above and nine below.
    EXPECT_EQ(clientRan, 1);
    for (int i = 0; i < 9; ++i) client.Frame();
    EXPECT_EQ(clientRan, 10);
}

TEST(OrvikNetworkManagerTest, AFailingActionIsLoggedAndTheRestOfTheFrameStillRuns) {
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    Side host;
    host.manager->SetConnectionSettings("127.0.0.1", {0, 0});
    host.manager->StartServer();
    std::vector<std::string> ran;
    host.manager->Execute([] { throw std::runtime_error("spawn broke"); },
                          [&] { ran.push_back("lost callback"); });
    host.manager->Execute([&] { ran.push_back("next"); }, [&] { ran.push_back("next callback"); });
    host.Frame();
    engine::SetLogSink(nullptr);
    // The failed action's callback does not run; the action behind it and its callback do.
    EXPECT_EQ(ran, (std::vector<std::string>{"next", "next callback"}));
    // Counts matching lines instead of comparing the whole list, so other errors logged in the
    // frame do not matter.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) {
                                return line.find("Process all tasks") != std::string::npos &&
                                       line.find("spawn broke") != std::string::npos;
                            }),
              1);
}

TEST(OrvikNetworkManagerTest, EachSideRefusesTheOthersOperations) {
    Side idle;
    bool done = false;
    idle.manager->Disconnect([&] { done = true; });
    EXPECT_TRUE(done);  // never started: at once

    Side host;
    host.manager->SetConnectionSettings("127.0.0.1", {0, 0});
    host.manager->StartServer();
    done = false;
    host.manager->Disconnect([&] { done = true; });
    // A started manager puts the disconnect off, so the callback has not run when the call
    // returns, and the host can still spawn below.
    EXPECT_FALSE(done);
    EXPECT_THROW(host.manager->ClientSpawn(TestTicker::kTypeName, 1000000), std::logic_error);
    // An unknown type name gives null, while an operation of the other side throws; callers have
    // to handle both.
    EXPECT_EQ(host.manager->Spawn("VMark.Test.Unknown"), nullptr);
    EXPECT_NE(host.manager->Spawn<TestTicker>(), nullptr);

    Side client;
    client.manager->StartClient("110002");
    // The refusal depends on the role taken in StartClient, not on a connection: no frame has run
    // yet.
    EXPECT_THROW(client.manager->Spawn<TestTicker>(), std::logic_error);
    EXPECT_THROW(client.manager->SpawnServerNetworkBehaviour(), std::logic_error);
}

/// A manager set up wrongly: no player class, and a spawnable type with no way to make it.
class MisconfiguredManager : public OrvikNetworkManager {
  protected:
    std::span<const SpawnableType> SpawnableTypes() const override {
        // Static because the returned span only points at the array.
        static const SpawnableType kTypes[] = {{"VMark.Test.Broken", nullptr}};
        return kTypes;
    }
};

TEST(OrvikNetworkManagerTest, ABadSettingIsLoggedWhenTheManagerIsMadeAndNeverSpawned) {
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    engine::Stage stage;
    auto& manager = stage.CreateObject("NetworkManager").AddComponent<MisconfiguredManager>();
    // Both faults are reported from AddComponent, before any start, and neither stops the manager
    // from being made.
    EXPECT_EQ(errors, (std::vector<std::string>{"Player's type isn't set!",
                                                "Invalid spawnable type: VMark.Test.Broken!"}));
    manager.SetConnectionSettings("127.0.0.1", {0, 0});
    manager.StartServer();
    EXPECT_EQ(manager.Spawn("VMark.Test.Broken"), nullptr);
    EXPECT_EQ(errors.back(), "Can't find OrvikNetworkSpawnableObject!");
    // The stage goes down while the sink is still in place, so lines logged on the way out do not
    // reach the default output.
    stage.Shutdown();
    engine::SetLogSink(nullptr);
}

TEST(OrvikNetworkManagerTest, NetworkIdsStayInTheirRange) {
    Side side;
    // Starts at the largest value so that the first id replaces it.
    std::int32_t low = std::numeric_limits<std::int32_t>::max(), high = 0;
    for (int i = 0; i < 20000; ++i) {
        const auto id = side.manager->NewNetworkId();
        low = std::min(low, id);
        high = std::max(high, id);
    }
    EXPECT_GE(low, 1000000);
    EXPECT_LE(high, 9999998);
    // The window below 1100000 is about a ninetieth of the range, so 20000 even draws should land
    // there some 220 times; missing it by chance is out of the question. The upper check works the
    // same way.
    EXPECT_LT(low, 1100000);  // the whole range is drawn from
    EXPECT_GT(high, 9900000);
}

TEST(OrvikNetworkManagerTest, NoTwoLiveObjectsShareANetworkId) {
    // Drawn blindly, 12000 ids from nine million repeat one with a chance of all but one in three thousand.
    Side host;
    host.manager->SetConnectionSettings("127.0.0.1", {0, 0});
    host.manager->StartServer();
    std::set<std::int32_t> ids;
    for (int i = 0; i < 12000; ++i) {
        auto* object = host.manager->Spawn<TestTicker>();
        ASSERT_NE(object, nullptr);
        // The set swallows repeats, so its size falls below 12000 if an id is given twice. About
        // 72 million pairs over nine million ids would make some eight repeats likely.
        ids.insert(object->NetworkId());
    }
    EXPECT_EQ(ids.size(), 12000u);
}

}  // namespace
}  // namespace vm::rpc::test
