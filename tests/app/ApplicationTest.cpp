#include "app/Application.h"

#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/platform/Paths.h"
#include "environment/sky/CloudController.h"
#include "environment/sky/EnvironmentManager.h"
#include "net/multiplayer/NetworkServiceLocator.h"

#include "support/LoopbackPort.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace app {
namespace {

/// The game as the play tests and the server run it: no window, the manual clock at 30 frames a second.
class ApplicationTest : public testing::Test {
  protected:
    ApplicationTest() : application(MakeOptions(dataDir.Path()), engine::Backends::Null()) {
        application.Start();
    }
    static Options MakeOptions(const std::filesystem::path& folder) {
        Options options;
        options.dataDir = folder;
        return options;
    }
    /// A data folder of this test's own, as other runs share the temporary directory; it goes after the
    /// game has shut down and saved.
    /// Runs frames until the condition holds. Scene changes wait on real worker threads, which the manual
    /// clock does not slow down, so the bound is generous wall time rather than a frame count.
    bool StepUntil(const std::function<bool()>& condition) {
        return vm::test::WaitFor(
            [&] {
                if (condition()) return true;
                application.GetEngine().RunFrame();
                application.GetEngine().Pace();
                return false;
            },
            std::chrono::seconds(60));
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            application.GetEngine().RunFrame();
            application.GetEngine().Pace();
        }
    }
    /// The scene's objects but the clouds, whose number follows the sky's rolls.
    std::size_t ObjectsButClouds() const {
        const auto* sky = stage.FindByType<vm::EnvironmentManager>();
        const vm::CloudController* clouds = sky ? sky->Clouds() : nullptr;
        return stage.ObjectCount() - (clouds ? clouds->Clouds().size() + clouds->PoolCount() : 0);
    }

    vm::test::TempFolder dataDir{"vellmark-app"};
    Application application;
    engine::Stage& stage = application.GetStage();
};

TEST(ApplicationAssetsTest, AMissingAssetIsNamedAndTheBuiltOnesAreThere) {
    EXPECT_EQ(Application::CheckAssets(engine::ExecutableDirectory() / "assets"), "");
    const std::string reason = Application::CheckAssets(testing::TempDir() + "/no-assets-here");
    EXPECT_NE(reason.find("missing asset textures/blocks.png"), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos);
}

TEST_F(ApplicationTest, ScenesChangeBackAndForthThroughTheSavingExitWithoutGrowing) {
    ASSERT_EQ(stage.SceneName(), "menu");
    ASSERT_TRUE(StepUntil([] { return vm::ServiceLocator::Instance() != nullptr; }));
    const std::size_t menuObjects = stage.ObjectCount();

    std::size_t worldObjects = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        stage.LoadScene("world");
        ASSERT_TRUE(StepUntil([&] { return stage.SceneIndex() == 1 && stage.FindByName("StageEvents"); }));
        Step(3);
        // The first visit makes the world, finding its spawn first, so a slowed machine has less of it
        // in three frames; every later visit loads the same world and holds the same.
        if (round == 1) worldObjects = ObjectsButClouds();
        if (round >= 1) {
            EXPECT_EQ(ObjectsButClouds(), worldObjects);
        }

        bool left = false;
        vm::ServiceLocator::Instance()->UnloadComponents(false, [&] {
            left = true;
            stage.LoadScene("menu");
        });
        ASSERT_TRUE(
            StepUntil([&] { return left && stage.SceneIndex() == 0 && vm::ServiceLocator::Instance(); }));
        EXPECT_EQ(stage.ObjectCount(), menuObjects);
    }
}

TEST_F(ApplicationTest, TheWorldTicksTwentyTimesASecondAtSixtyThirtyAndTwelveFrames) {
    stage.LoadScene("world");
    ASSERT_TRUE(StepUntil([&] { return stage.FindByType<vm::StageEvents>() != nullptr; }));
    // At twelve frames a second each frame owes one tick or two.
    for (int framesPerSecond : {30, 60, 12}) {
        SCOPED_TRACE(framesPerSecond);
        application.GetEngine().SetTargetFrameRate(framesPerSecond);
        auto* events = stage.FindByType<vm::StageEvents>();
        const std::int64_t start = events->Time();
        // Two minutes of play, with no window.
        for (int frame = 0; frame < 120 * framesPerSecond; ++frame) {
            application.GetEngine().RunFrame();
            application.GetEngine().Pace();
        }
        EXPECT_NEAR(static_cast<double>(events->Time() - start), 2400.0, 3.0);
    }
}

TEST_F(ApplicationTest, AQuitRequestInTheWorldLeavesThroughTheSavingExitAndShutsDown) {
    stage.LoadScene("world");
    ASSERT_TRUE(StepUntil([&] { return stage.FindByName("StageEvents") != nullptr; }));
    stage.RequestQuit();  // the exit waits for idle workers, then quits
    ASSERT_TRUE(StepUntil([&] { return !application.GetEngine().RunFrame(); }));
    EXPECT_EQ(stage.ObjectCount(), 0u);
    EXPECT_EQ(vm::ServiceLocator::Instance(), nullptr);
}

/// A socket bound to a loopback port, as another program holding it; closed at the end of the scope.
struct HeldPort {
    HeldPort(int type, int port) : socket(::socket(AF_INET, type, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        held = socket >= 0 && bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               (type != SOCK_STREAM || listen(socket, 1) == 0);
    }
    ~HeldPort() {
        if (socket >= 0) close(socket);
    }
    int socket;
    bool held = false;
};

TEST(ApplicationLanTest, AHostWhosePortsAreHeldSaysWhichAndDoesNotStart) {
    struct Case {
        const char* name;
        bool holdCommand, holdService;
        std::vector<std::string> named;  // what the error must name; none: the host starts
    };
    const Case cases[] = {
        {"free ports", false, false, {}},
        {"the command port held", true, false, {"the game ports", "-server_port"}},
        {"the world service port held", false, true, {"the world service port", "--service-port"}},
        {"both held", true, true, {"the game ports", " or the world service port"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vm::test::TempFolder folder("vellmark-app-host");
        const int command = vm::test::FreeLoopbackPort(), chunk = vm::test::FreeLoopbackPort(),
                  spare = vm::test::FreeLoopbackPort(), service = vm::test::FreeLoopbackPort();
        ASSERT_TRUE(command > 0 && chunk > 0 && spare > 0 && service > 0);
        std::optional<HeldPort> commandHolder, serviceHolder;
        if (c.holdCommand) {
            ASSERT_TRUE(commandHolder.emplace(SOCK_DGRAM, command).held);
        }
        if (c.holdService) {
            ASSERT_TRUE(serviceHolder.emplace(SOCK_STREAM, service).held);
        }
        Options options;
        options.mode = Mode::LanHost;
        options.dataDir = folder.Path();
        options.servicePort = service;
        const std::string ports =
            std::to_string(command) + "_" + std::to_string(chunk) + "_" + std::to_string(spare);
        options.arguments = {"vellmark", "-server_ip", "127.0.0.1", "-server_port", ports};
        vm::NetworkServiceLocator::ResetForTest();
        std::string error;
        {
            auto host = Application::Launch(options, error);
            EXPECT_EQ(host == nullptr, !c.named.empty()) << error;
        }
        for (const std::string& part : c.named) EXPECT_NE(error.find(part), std::string::npos) << error;
        if (c.holdCommand) {
            EXPECT_NE(error.find(std::to_string(command)), std::string::npos) << error;
        }
        if (c.holdService) {
            EXPECT_NE(error.find(std::to_string(service)), std::string::npos) << error;
        }
        if (c.named.empty()) {
            EXPECT_EQ(error, "");
        }
    }
    vm::NetworkServiceLocator::ResetForTest();
}

TEST(ApplicationLanTest, APlayerOnAHostKeepsOneUserIdAcrossRuns) {
    vm::test::TempFolder folder("vellmark-app-lan");
    Options options;
    options.dataDir = folder.Path();
    options.mode = Mode::LanClient;
    options.lanAddress = "127.0.0.1";
    options.servicePort = 1;  // nothing listens there: the world list stays unreachable
    std::string first;
    for (int run = 0; run < 2; ++run) {
        vm::NetworkServiceLocator::ResetForTest();
        Application application(options, engine::Backends::Null());
        const std::string id = vm::NetworkServiceLocator::I().OwnPlayerId();
        ASSERT_TRUE(vm::IsUserIdText(id)) << id;
        if (run == 0) first = id;
        EXPECT_EQ(id, first) << "a restarted game is the same player to its host";
        application.GetEngine().GetSettings()->Flush();
    }
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace app
