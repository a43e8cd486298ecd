#include "play/ChildGame.h"
#include "play/PlayDriver.h"

#include "engine/platform/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace play {
namespace {

std::string Program() {
    return (engine::ExecutableDirectory() / "vellmark").string();
}

/// The options that put a host on loopback ports of its own, so cases run side by side.
struct HostPorts {
    int service = FreeLoopbackPort();
    int command = FreeLoopbackPort();
    int chunk = FreeLoopbackPort();

    std::vector<std::string> Arguments() const {
        return {"-server_port", std::to_string(command) + "_" + std::to_string(chunk) + "_0",
                "--service-port", std::to_string(service)};
    }
};

TEST(LanPlayTest, AHeadlessHostRunsWithNoDisplayAndEndsCleanlyOnTerm) {
    KeptFolder data;
    const HostPorts ports;
    std::vector<std::string> arguments = {"--lan-host", "--data-dir", data.Path().string()};
    for (auto& word : ports.Arguments()) arguments.push_back(word);
    ChildGame host(Program(), arguments, data.Path() / "host.err", {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(host.WaitForOutput("Hosting on the local network")) << host.Output();
    const std::string output = host.Output();
    EXPECT_NE(output.find("game ports " + std::to_string(ports.command) + " " + std::to_string(ports.chunk)),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("127.0.0.1"), std::string::npos) << "the addresses a player can type are logged";
    host.Terminate();
    EXPECT_EQ(host.Wait(), 0) << host.Output();
    EXPECT_NE(host.Output().find("goodbye"), std::string::npos);
}

}  // namespace
}  // namespace play
