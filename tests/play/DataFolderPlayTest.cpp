#include "play/ChildGame.h"
#include "play/LanGames.h"
#include "play/PlayDriver.h"

#include "app/DataFolderLock.h"
#include "engine/platform/Paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace play {
namespace {

namespace fs = std::filesystem;

std::string Program() {
    return (engine::ExecutableDirectory() / "vellmark").string();
}

/// A host's command line on its own loopback ports, with the data folder given.
std::vector<std::string> HostLine(const LanPorts& ports, const std::string& data) {
    return {"--lan-host",
            "--data-dir",
            data,
            "-server_port",
            ports.GamePorts(),
            "--service-port",
            std::to_string(ports.service)};
}

/// The files and folders under `folder`.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    // A write of the holder under way has a temporary name of its own for a moment.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.path().filename().string().starts_with(".vmwrite.")) names.insert(entry.path().string());
    }
    return names;
}

std::string HolderId(const fs::path& data) {
    std::ifstream in(data / "vellmark.pid");
    std::string id;
    in >> id;
    return id;
}

TEST(DataFolderPlayTest, AnEmptyOrUnusableDataFolderIsRefusedWithExitTwoAndOneLine) {
    KeptFolder scratch;
    const fs::path file = scratch.Path() / "a-file";
    std::ofstream(file) << "not a folder\n";
    // A folder the system makes, whose game files would pass the longest path it takes.
    fs::path longFolder = scratch.Path();
    while (longFolder.string().size() + 202 < 4070) longFolder /= std::string(200, 'd');
    longFolder /= std::string(4070 - longFolder.string().size() - 1, 'e');
    ASSERT_EQ(longFolder.string().size(), 4070u);
    fs::create_directories(longFolder);
    ASSERT_TRUE(fs::is_directory(longFolder));

    struct Case {
        const char* name;
        std::string folder;
        std::string said;
    };
    const Case cases[] = {
        {"empty", "", "vellmark: --data-dir wants a folder, not an empty value"},
        {"a file", file.string(), "vellmark: cannot write to the data folder " + file.string()},
        {"too long for its files", longFolder.string(),
         "eeeeeeee: credentials/PrivateKey.sealed: File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LanPorts ports;
        ChildGame game(Program(), HostLine(ports, c.folder), scratch.Path() / "game.err",
                       {"DISPLAY", "WAYLAND_DISPLAY"});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(), 2) << game.Output();
        // The refusal is the program's last word; nothing aborts.
        std::string output = game.Output();
        while (!output.empty() && output.back() == '\n') output.pop_back();
        const std::string last = output.substr(output.rfind('\n') + 1);
        EXPECT_NE(last.find(c.said), std::string::npos) << output;
    }
}

TEST(DataFolderPlayTest, ASecondGameOnAHeldDataFolderNamesTheHolderAndStopsAndAKilledHolderBlocksNothing) {
    KeptFolder data;
    KeptFolder logs;
    const LanPorts ports;
    const auto second = [&](const char* log) {
        return std::make_unique<ChildGame>(Program(), HostLine(ports, data.Path().string()),
                                           logs.Path() / log,
                                           std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY"});
    };
    {
        // Held by this process, the folder lies still: a game that finds it held ends having written
        // nothing, not even its log.
        std::string error;
        auto held = app::DataFolderLock::Take(data.Path(), error);
        ASSERT_TRUE(held) << error;
        const std::set<std::string> before = Names(data.Path());
        auto refused = second("refused.err");
        EXPECT_EQ(refused->Wait(), 1) << refused->Output();
        EXPECT_NE(refused->Output().find("in use by process " + std::to_string(::getpid())),
                  std::string::npos)
            << refused->Output();
        EXPECT_EQ(Names(data.Path()), before);
        EXPECT_EQ(HolderId(data.Path()), std::to_string(::getpid()));
    }

    // Held by a game, the game is named.
    const LanPorts firstPorts;
    ChildGame first(Program(), HostLine(firstPorts, data.Path().string()), logs.Path() / "first.err",
                    {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(first.WaitForOutput("The java server is running.")) << first.Output();
    EXPECT_EQ(HolderId(data.Path()), std::to_string(first.Pid()));
    auto refused = second("second.err");
    EXPECT_EQ(refused->Wait(), 1) << refused->Output();
    EXPECT_NE(refused->Output().find("in use by process " + std::to_string(first.Pid()) + " (vellmark)"),
              std::string::npos)
        << refused->Output();

    // Killed, the first leaves its id behind and the folder free: the next game takes it.
    first.Kill();
    ASSERT_TRUE(first.Wait());
    auto third = second("third.err");
    ASSERT_TRUE(third->WaitForOutput("The java server is running.")) << third->Output();
    EXPECT_EQ(HolderId(data.Path()), std::to_string(third->Pid()));
    third->Terminate();
    EXPECT_EQ(third->Wait(), 0) << third->Output();
}

}  // namespace
}  // namespace play
