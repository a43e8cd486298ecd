#include "play/LanGames.h"
#include "play/PlayDriver.h"

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Stage.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "roles/Role.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace play {
namespace {

/// The error lines logged from any thread while it lives; every line still goes to standard error.
class ErrorLog {
  public:
    ErrorLog() {
        engine::SetLogSink([this](engine::LogLevel level, std::string_view line) {
            constexpr const char* kLevels[] = {"info", "warning", "error"};
            std::fprintf(stderr, "[%s] %.*s\n", kLevels[static_cast<int>(level)],
                         static_cast<int>(line.size()), line.data());
            if (level != engine::LogLevel::Error) return;
            // A message handed to a link in the moment between its end and the next connect is dropped,
            // and the transport says so as an error: random touches meet that moment, play does not stop.
            if (line == "Socket isn't connected!") return;
            std::lock_guard lock(_mutex);
            _lines.emplace_back(line);
        });
    }
    ~ErrorLog() { engine::SetLogSink(nullptr); }
    std::vector<std::string> Lines() {
        std::lock_guard lock(_mutex);
        return _lines;
    }

  private:
    std::mutex _mutex;
    std::vector<std::string> _lines;
};

/// Buttons on the roads between the menu and the worlds, tapped now and then so that the random walk
/// reaches the windows deep inside both and comes back.
constexpr const char* kRoads[] = {"SurvivalSingleplayerButton",
                                  "CreativeSingleplayerButton",
                                  "SurvivalSingleplayerSettingsButton",
                                  "MyWorldsButton",
                                  "CreateWorldButton",
                                  "NewWorldButton",
                                  "CreateButton",
                                  "PauseButton",
                                  "ToMainMenuButton",
                                  "InventoryButton",
                                  "CraftTab",
                                  "ArmorTab",
                                  "SettingsButton",
                                  "RespawnButton",
                                  "BackButton",
                                  "LanguageButton",
                                  "ForwardButton",
                                  "JumpButton"};

/// The roads of a player's game on a host: into the host's lists and worlds, and out when it goes.
constexpr const char* kHostRoads[] = {"MultiplayerButton",
                                      "CreativeMultiplayerSettingsButton",
                                      "SurvivalMultiplayerSettingsButton",
                                      "MyWorldsButton",
                                      "WorldName",
                                      "DisconnectMenuButton",
                                      "PauseButton",
                                      "ToMainMenuButton",
                                      "InventoryButton",
                                      "CraftTab",
                                      "SettingsButton",
                                      "RespawnButton",
                                      "BackButton",
                                      "LanguageButton",
                                      "ForwardButton",
                                      "JumpButton"};

/// Frames of random touches and back keys on one game, restarted whenever a quit the touches confirm
/// ends it, counted as they go: where each frame was spent and the longest one.
class RandomFingers {
  public:
    using Start = std::function<std::unique_ptr<PlayDriver>()>;

    RandomFingers(Start start, glm::ivec2 size, std::span<const char* const> roads, std::uint32_t seed)
        : _start(std::move(start)), _size(size), _roads(roads), _random(seed), _driver(_start()) {}

    PlayDriver& Driver() { return *_driver; }
    int frames = 0, worldFrames = 0, menuFrames = 0, starts = 1;
    double slowest = 0;

    /// Random acts until `count` more frames have run.
    void Play(int count) {
        const int until = frames + count;
        while (frames < until) Act();
    }
    /// Ends the game (with its saving exit, as a closed window does).
    void End() { _driver.reset(); }
    std::string Summary() const {
        std::ostringstream line;
        line << frames << " frames: " << worldFrames << " in worlds, " << menuFrames << " in the menu, "
             << starts << " starts, slowest frame " << slowest << " s";
        return line.str();
    }

  private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }
    glm::vec2 Anywhere() {
        return glm::vec2(std::uniform_real_distribution<float>(0, static_cast<float>(_size.x))(_random),
                         std::uniform_real_distribution<float>(0, static_cast<float>(_size.y))(_random));
    }
    void Step(int n) {
        for (int i = 0; i < n && _driver->Running(); ++i) {
            const auto begun = std::chrono::steady_clock::now();
            _driver->Step();
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
            slowest = std::max(slowest, took);
            ++frames;
            (_driver->Stage().SceneName() == "world" ? worldFrames : menuFrames) += 1;
        }
    }
    /// One act: a back key, a tap on a road's button, a tap, a hold, a drag, or two fingers at once.
    void Act() {
        if (!_driver->Running()) {
            _driver.reset();
            _driver = _start();
            ++starts;
        }
        PlayDriver& driver = *_driver;
        const int kind = Pick(20);
        if (kind < 2) {
            driver.Engine().GetInput().BackPressed.Raise();
            Step(1 + Pick(3));
        } else if (kind < 4) {
            std::vector<glm::vec2> shown;
            for (const char* road : _roads) {
                if (const auto at = driver.WidgetCenter(road)) shown.push_back(*at);
            }
            if (!shown.empty()) {
                const int finger =
                    driver.Press(shown[static_cast<std::size_t>(Pick(static_cast<int>(shown.size())))]);
                Step(1);
                driver.Release(finger);
            }
            Step(1 + Pick(4));
        } else if (kind < 12) {
            const int finger = driver.Press(Anywhere());
            Step(1);
            driver.Release(finger);
            Step(1 + Pick(3));
        } else if (kind < 15) {
            const int finger = driver.Press(Anywhere());
            Step(1 + Pick(60));  // a hold: digs, eats, drops from the hotbar, repeats a button
            driver.Release(finger);
            Step(1);
        } else if (kind < 18) {
            glm::vec2 at = Anywhere();
            const glm::vec2 to = Anywhere();
            const int finger = driver.Press(at);
            const int moves = 2 + Pick(20);
            for (int i = 0; i < moves; ++i) {
                at += (to - at) / static_cast<float>(moves - i);
                driver.MoveTo(finger, at);
                Step(1);
            }
            driver.Release(finger);
            Step(1);
        } else {
            // Two fingers at once: a held pad or button and a tap or drag elsewhere.
            const int first = driver.Press(Anywhere());
            Step(1 + Pick(5));
            const int second = driver.Press(Anywhere());
            Step(1 + Pick(10));
            driver.MoveTo(second, Anywhere());
            Step(1);
            driver.Release(second);
            Step(1 + Pick(5));
            driver.Release(first);
            Step(1);
        }
    }

    Start _start;
    glm::ivec2 _size;
    std::span<const char* const> _roads;
    std::mt19937 _random;
    std::unique_ptr<PlayDriver> _driver;
};

/// A small screen: many frames, little drawing.
constexpr glm::ivec2 kSmallScreen{640, 400};

/// Random taps, holds, drags, two-finger touches and back keys for 20,000 frames, across the menu's
/// windows and the worlds it makes and enters: the game neither crashes nor hangs, and logs no error.
/// A quit the taps confirm starts the game again on the same folder.
TEST(RandomPlayTest, TwentyThousandFramesOfRandomTouchesAndBackKeysAcrossMenusAndWorlds) {
    const KeptFolder folder;
    ErrorLog errors;
    RandomFingers fingers([&] { return std::make_unique<PlayDriver>(folder.Path(), kSmallScreen); },
                          kSmallScreen, kRoads, 20261229);
    constexpr int kFrames = 20000;
    fingers.Play(kFrames);
    // A frame that never ends is a hang; a busy machine may stretch one that waits on workers a long way.
    EXPECT_LT(fingers.slowest, 180.0) << "a frame took " << fingers.slowest << " s";
    EXPECT_GT(fingers.worldFrames, kFrames / 10) << "the touches hardly entered a world";
    EXPECT_GT(fingers.menuFrames, kFrames / 10) << "the touches hardly saw the menu";
    const std::vector<std::string> logged = errors.Lines();
    EXPECT_TRUE(logged.empty()) << logged.size() << " errors, the first: " << logged.front();
    std::printf("%s\n", fingers.Summary().c_str());
    fingers.End();
}

/// The variable that makes this program the second player's game of the two-player case.
constexpr const char* kOtherPlayerVariable = "VELLMARK_RANDOM_PLAYER";
/// Frames of random touches on each of the two players' games, which play side by side.
constexpr int kFramesEach = 10000;

/// The error lines of a game's or host's output ("[error] ..." at the start of a line).
std::vector<std::string> ErrorLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[error] ", 0) == 0) lines.push_back(line);
    return lines;
}

/// Two players' games joined to one headless host, each process of its own, take random touches and
/// back keys side by side, into the host's world and out to the menu and back: none of the three
/// crashes or hangs, and none logs an error. The first makes the world on the host; the second enters
/// it from the host's list; then the touches decide.
TEST(LanRandomPlayTest, TwoPlayersOnOneHostTakeRandomTouchesAndBackKeysAcrossMenusAndTheWorld) {
    const auto begun = std::chrono::steady_clock::now();
    KeptFolder hostData, otherData;
    const KeptFolder ownData;
    const LanPorts ports;
    std::unique_ptr<ChildGame> host = StartLanHost(ports, hostData.Path());
    ASSERT_TRUE(host);
    ErrorLog errors;
    vm::NetworkServiceLocator::ResetForTest();
    RandomFingers fingers(
        [&] {
            vm::NetworkServiceLocator::ResetForTest();
            return std::make_unique<PlayDriver>(ownData.Path(), PlayerOptions(ports), kSmallScreen);
        },
        kSmallScreen, kHostRoads, 20261230);
    OpenHostWorlds(fingers.Driver(), true);
    CreateHostWorld(fingers.Driver(), false, true);
    ASSERT_FALSE(HasFatalFailure()) << host->Output();

    const std::string spec = std::to_string(ports.service) + " " + ports.GamePorts() + " " +
                             otherData.Path().string() + " " + std::to_string(kFramesEach);
    ChildGame other(RoleProgram(), std::vector<std::string>{"--role=LanRandomSecondPlayer"},
                    otherData.Path() / "player.err", std::vector<std::string>{},
                    std::vector<std::string>{std::string(kOtherPlayerVariable) + "=" + spec});
    ASSERT_TRUE(WaitInRealTime(
        fingers.Driver(),
        [&] {
            return other.Output().find("stands") != std::string::npos || other.Wait(std::chrono::seconds(0));
        },
        std::chrono::seconds(240)));
    ASSERT_NE(other.Output().find("stands"), std::string::npos) << other.Output();

    fingers.Play(kFramesEach);
    // The other game plays on at its own pace; this one stays on the host meanwhile.
    const bool ended = WaitInRealTime(
        fingers.Driver(), [&] { return other.Wait(std::chrono::seconds(0)).has_value(); },
        std::chrono::seconds(900));
    EXPECT_TRUE(ended) << "the second player's game hangs";
    if (!ended) other.Kill();
    EXPECT_EQ(other.Wait(), 0) << other.Output();
    fingers.End();
    vm::NetworkServiceLocator::ResetForTest();

    EXPECT_LT(fingers.slowest, 180.0) << "a frame took " << fingers.slowest << " s";
    // The host answers in real time while frames come as fast as the machine draws them: on a quick
    // machine more of this game's frames pass in the menu waiting for the host's list, so the share
    // spent in a world only shows that the touches entered it for a stretch.
    EXPECT_GT(fingers.worldFrames, kFramesEach / 50) << "the touches hardly entered a world";
    EXPECT_GT(fingers.menuFrames, kFramesEach / 20) << "the touches hardly saw the menu";
    const std::vector<std::string> logged = errors.Lines();
    EXPECT_TRUE(logged.empty()) << logged.size() << " errors, the first: " << logged.front();
    // The host is still up and well after both, and stops cleanly.
    ASSERT_FALSE(host->Wait(std::chrono::seconds(0)).has_value()) << host->Output();
    const std::vector<std::string> hostErrors = ErrorLines(host->Output());
    EXPECT_TRUE(hostErrors.empty()) << hostErrors.size()
                                    << " errors on the host, the first: " << hostErrors.front();
    host->Terminate();
    EXPECT_EQ(host->Wait(), 0) << host->Output();
    const std::string said = other.Output();
    const std::string otherSummary = said.find("random: ") == std::string::npos
                                         ? std::string("no summary\n")
                                         : said.substr(said.rfind("random: ") + 8);
    std::printf("this game: %s\nthe other: %s%.0f s in all\n", fingers.Summary().c_str(),
                otherSummary.c_str(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
}

/// The second player's game of the case above, started by it only: enters the host's world from the
/// list, says "stands", takes its own random touches and reports "random: " and its counts.
VELLMARK_ROLE(LanRandomSecondPlayer) {
    const char* spec = std::getenv(kOtherPlayerVariable);
    ASSERT_NE(spec, nullptr) << "the second player of the two-player case, started by it";
    std::istringstream words(spec);
    LanPorts ports;
    std::string gamePorts, folder;
    int frames = 0;
    words >> ports.service >> gamePorts >> folder >> frames;
    std::sscanf(gamePorts.c_str(), "%d_%d_%d", &ports.command, &ports.chunk, &ports.spare);
    ErrorLog errors;
    RandomFingers fingers(
        [&] {
            vm::NetworkServiceLocator::ResetForTest();
            return std::make_unique<PlayDriver>(std::filesystem::path(folder), PlayerOptions(ports),
                                                kSmallScreen);
        },
        kSmallScreen, kHostRoads, 20261231);
    PlayDriver& driver = fingers.Driver();
    OpenHostWorlds(driver, true);
    ASSERT_TRUE(WaitInRealTime(
        driver, [&] { return driver.WidgetCenter("WorldName").has_value(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(driver.TapWidget("WorldName"));
    ASSERT_TRUE(WaitInRealTime(
        driver, [&] { return StandsInTheWorld(driver); }, std::chrono::seconds(240)));
    std::cerr << "stands" << std::endl;
    fingers.Play(frames);
    EXPECT_LT(fingers.slowest, 180.0) << "a frame took " << fingers.slowest << " s";
    const std::vector<std::string> logged = errors.Lines();
    EXPECT_TRUE(logged.empty()) << logged.size() << " errors, the first: " << logged.front();
    fingers.End();
    vm::NetworkServiceLocator::ResetForTest();
    std::cerr << "random: " << fingers.Summary() << std::endl;
}

}  // namespace
}  // namespace play
