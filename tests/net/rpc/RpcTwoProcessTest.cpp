#include "net/rpc/RpcTestSupport.h"
#include "roles/Role.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vm::rpc::test {
namespace {

constexpr const char* kHostFileVariable = "VELLMARK_RPC_HOST_FILE";

TEST(RpcTwoProcessTest, AClientOfAnotherProcessJoinsAndHearsOnlyEmptyBatches) {
    const auto file =
        std::filesystem::temp_directory_path() / ("vellmark-rpc-host-" + std::to_string(getpid()));
    std::filesystem::remove(file);
    const std::string variable = std::string(kHostFileVariable) + "=" + file.string();
    std::vector<char*> env;
    // Not the test runner's shard or output settings.
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).substr(0, 6) != "GTEST_") env.push_back(*e);
    }
    env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);
    // The host is a role of the tests' role program, beside this one.
    std::string program =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / vm::test::kRoleProgram).string();
    std::string role = "--role=RpcHost";
    char* argv[] = {program.data(), role.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    struct Ender {
        pid_t pid;
        ~Ender() {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    } ender{pid};

    ASSERT_TRUE(vm::test::WaitFor([&] { return std::filesystem::exists(file); }));
    int commandPort = 0, chunkPort = 0;
    std::ifstream(file) >> commandPort >> chunkPort;
    std::filesystem::remove(file);
    ASSERT_NE(commandPort, 0);

    // A game client and a raw one; the raw one checks the wire.
    Side game;
    game.manager->SetConnectionSettings("127.0.0.1", {commandPort, chunkPort});
    game.manager->StartClient("700001");
    RawPlayer raw(TransportLayerProviderType::Udp, "700002");
    raw.rpc->Connect("127.0.0.1", commandPort);
    raw.chunk->Connect("127.0.0.1", chunkPort);
    ASSERT_TRUE(RunUntil([&] { return raw.Greeted(); }, {&game}, {&raw}));
    raw.SendHandshake(raw.own, 7000002);
    ASSERT_TRUE(RunUntil(
        [&] {
            return game.All<TestPlayer>().size() == 3 && raw.Count(RpcCommands::RpcCreateClientPlayer) > 0;
        },
        {&game}, {&raw}));

    RunUntil([] { return false; }, {&game}, {&raw}, std::chrono::milliseconds(200));
    raw.packets.clear();
    const int before = game.Client().ReceivedMessagesCount();
    const auto start = std::chrono::steady_clock::now();
    RunUntil([] { return false; }, {&game}, {&raw}, std::chrono::milliseconds(1000));
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Every 50 ms one empty unreliable batch, and nothing else; a tick may fall either side of the ends.
    // A host stalled by a busy machine ticks less often, never more.
    const double expected = elapsed / 50.0;
    EXPECT_LE(static_cast<double>(raw.packets.size()), expected + 2);
    EXPECT_GE(static_cast<double>(raw.packets.size()), expected * 0.75 - 2);
    EXPECT_NEAR(static_cast<double>(game.Client().ReceivedMessagesCount() - before),
                static_cast<double>(raw.packets.size()), 2.0);
    for (const auto& p : raw.packets) {
        EXPECT_EQ(p.Command, RpcCommands::RpcUnreliableMessages);
        EXPECT_TRUE(p.Data.empty());
    }
}

}  // namespace
}  // namespace vm::rpc::test
