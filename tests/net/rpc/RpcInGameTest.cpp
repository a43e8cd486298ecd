#include "app/Application.h"
#include "net/rpc/RpcTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace vm::rpc::test {
namespace {

/// The network manager in the game's own process with no window, as a host runs: it serves from the
/// menu, keeps serving when the world loads, and a player on another stage joins it.
TEST(RpcInGameTest, TheHeadlessGameHostsAcrossASceneLoad) {
    vm::test::TempFolder data("vellmark-rpc-game");
    app::Options options;
    options.dataDir = data.Path();
    app::Application application(options, engine::Backends::Null());
    application.Start();
    engine::Stage& stage = application.GetStage();
    auto frame = [&] {
        application.GetEngine().RunFrame();
        application.GetEngine().Pace();
    };

    auto& manager = stage.CreateObject("NetworkManager").AddComponent<TestManager>();
    manager.SetConnectionSettings("127.0.0.1", {0, 0});
    manager.StartServer();
    auto& server = *dynamic_cast<RpcServer*>(manager.ServerRpc());

    Side player;
    player.manager->SetConnectionSettings("127.0.0.1", {server.CommandPort(), server.ChunkPort()});
    player.manager->StartClient("900001");
    auto step = [&] {
        frame();
        player.Frame();
    };
    ASSERT_TRUE(vm::test::WaitFor([&] {
        step();
        return server.LinkedClients().size() == 1 && player.manager->IsStarted();
    }));

    stage.LoadScene("world");
    ASSERT_TRUE(vm::test::WaitFor([&] {
        step();
        return stage.SceneIndex() == 1;
    }));
    const auto ticks = server.TickCount();
    const int heard = player.Client().ReceivedMessagesCount();
    ASSERT_TRUE(vm::test::WaitFor([&] {
        step();
        return server.TickCount() > ticks + 5 && player.Client().ReceivedMessagesCount() > heard + 5;
    }));
    EXPECT_EQ(stage.FindByType<TestManager>(), &manager);
    EXPECT_TRUE(player.Client().IsConnected());
    manager.StopServer();
}

}  // namespace
}  // namespace vm::rpc::test
