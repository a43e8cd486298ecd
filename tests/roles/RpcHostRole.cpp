// The host of the RPC case of two processes (tests/net/rpc/RpcTwoProcessTest.cpp).
#include "net/rpc/RpcTestSupport.h"
#include "roles/Role.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace vm::rpc::test {
namespace {

/// Serves on two free loopback ports, writes them to the file VELLMARK_RPC_HOST_FILE names and frames
/// until the case ends it (or has gone; a minute at most).
VELLMARK_ROLE(RpcHost) {
    const char* file = std::getenv("VELLMARK_RPC_HOST_FILE");
    ASSERT_NE(file, nullptr) << "the case names the file for the ports";
    const pid_t parent = getppid();
    Side host;
    host.manager->SetConnectionSettings("127.0.0.1", {0, 0});
    host.manager->StartServer();
    {
        std::ofstream out(std::string(file) + ".tmp");
        out << host.Server().CommandPort() << ' ' << host.Server().ChunkPort() << '\n';
    }
    std::filesystem::rename(std::string(file) + ".tmp", file);
    vm::test::WaitFor(
        [&] {
            host.Frame();
            return getppid() != parent;
        },
        std::chrono::minutes(1), std::chrono::milliseconds(2));
}

}  // namespace
}  // namespace vm::rpc::test
