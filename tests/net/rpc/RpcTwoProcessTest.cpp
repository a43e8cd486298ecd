#include "net/rpc/RpcTestSupport.h"
#include "roles/Role.h"
#include "support/TempFolder.h"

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
    const vm::test::TempFolder folder("vellmark-rpc-host");
    const auto file = folder.Path() / "ports";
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

    // Once the join's traffic is over (the raw player's latest word is a tick's empty batch), the next
    // twenty batches are empty ones, and the game client hears as many. The host's pace is the loopback
    // case's to check: here its batches wait in a socket while a busy machine holds this process back.
    const auto quiet = [&] {
        return !raw.packets.empty() && raw.packets.back().Command == RpcCommands::RpcUnreliableMessages &&
               raw.packets.back().Data.empty();
    };
    ASSERT_TRUE(RunUntil(quiet, {&game}, {&raw}));
    raw.packets.clear();
    const int before = game.Client().ReceivedMessagesCount();
    ASSERT_TRUE(RunUntil(
        [&] { return raw.packets.size() >= 20 && game.Client().ReceivedMessagesCount() - before >= 20; },
        {&game}, {&raw}));
    EXPECT_NEAR(static_cast<double>(game.Client().ReceivedMessagesCount() - before),
                static_cast<double>(raw.packets.size()), 2.0);
    for (const auto& p : raw.packets) {
        EXPECT_EQ(p.Command, RpcCommands::RpcUnreliableMessages);
        EXPECT_TRUE(p.Data.empty());
    }
}

}  // namespace
}  // namespace vm::rpc::test
