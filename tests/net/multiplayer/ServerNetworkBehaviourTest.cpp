/*
 * Runs a host and a client as two stages in one process, joined over loopback, and follows the
 * host's behaviour from its creation through replication and a broadcast to its removal. The
 * stages advance only when a test steps their frames, which RunUntil does for the sides it is
 * given. The fixture collects the log of the whole process, and the broadcast is recognised by its
 * line there. It also resets the shared service locator before and after each test.
 */
#include "net/multiplayer/ServerNetworkBehaviour.h"

#include "engine/base/Log.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/rpc/RpcTestSupport.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

namespace vm {
namespace {

/// The tests' player class beside the game's own host behaviour.
class HostBehaviourManager : public rpc::OrvikNetworkManager {
  public:
    bool IsPlayerTypeInstalled() const override { return true; }

  protected:
    rpc::OrvikNetworkBehaviour* AddPlayer(engine::SceneObject& object) override {
        return &object.AddComponent<rpc::test::TestPlayer>();
    }
    rpc::OrvikNetworkBehaviour* AddServerBehaviour(engine::SceneObject& object) override {
        return &object.AddComponent<ServerNetworkBehaviour>();
    }
};

struct Side {
    // Declared before `manager`, whose initializer creates an object on this stage.
    engine::Stage stage;
    HostBehaviourManager* manager =
        &stage.CreateObject("NetworkManager").AddComponent<HostBehaviourManager>();
    std::uint64_t frame = 0;

    ~Side() { stage.Shutdown(); }
    // The braces evaluate from left to right, so the time uses the frame number already raised:
    // the first frame is number 1 at 0.005 seconds.
    void Frame() { stage.RunFrame({++frame, 0.005f, frame * 0.005}); }
    ServerNetworkBehaviour* Behaviour() const { return stage.FindByType<ServerNetworkBehaviour>(); }
};

class ServerBehaviourTest : public ::testing::Test {
  protected:
    ServerBehaviourTest() {
        NetworkServiceLocator::ResetForTest();
        engine::SetLogSink([this](engine::LogLevel, std::string_view line) {
            // The test reads the text while a line may arrive from another thread, so both sides
            // take the lock.
            std::lock_guard lock(_logLock);
            _log += std::string(line) + "\n";
        });
    }
    ~ServerBehaviourTest() override {
        // The sink captures this fixture, so it is removed before the log and its lock are
        // destroyed.
        engine::SetLogSink(nullptr);
        NetworkServiceLocator::ResetForTest();
    }
    std::string Log() {
        std::lock_guard lock(_logLock);
        return _log;
    }
    bool RunUntil(const std::function<bool()>& condition, std::vector<Side*> sides) {
        return vm::test::WaitFor(
            [&] {
                // Every listed side runs one frame before each check; a side left out of the list
                // stands still.
                for (auto* side : sides) side->Frame();
                return condition();
            },
            std::chrono::seconds(20), std::chrono::milliseconds(1));
    }

  private:
    std::mutex _logLock;
    std::string _log;
};

TEST_F(ServerBehaviourTest, TheHostMakesItsOwnBehaviourAndEveryClientLogsWhatItBroadcasts) {
    Side host;
    // Port 0 lets the system pick free ports; the client below is given the real ones, read back
    // from the running server.
    host.manager->SetConnectionSettings("127.0.0.1", {0, 0});
    host.manager->StartServer();
    ServerNetworkBehaviour* own = host.Behaviour();
    ASSERT_NE(own, nullptr) << "made when the host's service starts";
    EXPECT_TRUE(own->IsServer());
    EXPECT_EQ(own->Connection().UserId, "ServerId");
    EXPECT_EQ(NetworkServiceLocator::I().ServerNetworkBehaviour(), own);

    Side client;
    auto* server = dynamic_cast<rpc::RpcServer*>(host.manager->ServerRpc());
    client.manager->SetConnectionSettings("127.0.0.1", {server->CommandPort(), server->ChunkPort()});
    client.manager->StartClient("400401");
    ASSERT_TRUE(RunUntil([&] { return client.Behaviour() != nullptr; }, {&host, &client}))
        << "the client holds a replica of the host's behaviour";
    EXPECT_FALSE(client.Behaviour()->IsServer());
    EXPECT_EQ(client.Behaviour()->NetworkId(), own->NetworkId());

    own->SendMessageToAllClient("the night is long");
    ASSERT_TRUE(RunUntil(
        [&] {
            return Log().find("Message from ServerNetworkBehaviour: the night is long") != std::string::npos;
        },
        {&host, &client}));

    // The host's service stops: its behaviour goes, and the registry forgets it.
    host.manager->StopServer();
    host.Frame();
    // Looked up through the stage and not through `own`, which may no longer point to a live
    // object.
    EXPECT_EQ(host.Behaviour(), nullptr);
}

}  // namespace
}  // namespace vm
