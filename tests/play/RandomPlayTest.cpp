#include "play/PlayDriver.h"

#include "engine/base/Log.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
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

/// Random taps, holds, drags, two-finger touches and back keys for 20,000 frames, across the menu's
/// windows and the worlds it makes and enters: the game neither crashes nor hangs, and logs no error.
/// A quit the taps confirm starts the game again on the same folder.
TEST(RandomPlayTest, TwentyThousandFramesOfRandomTouchesAndBackKeysAcrossMenusAndWorlds) {
    const KeptFolder folder;
    const glm::ivec2 size{640, 400};  // a small screen: many frames, little drawing
    ErrorLog errors;
    auto driver = std::make_unique<PlayDriver>(folder.Path(), size);
    std::mt19937 random(20261229);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto anywhere = [&] {
        return glm::vec2(std::uniform_real_distribution<float>(0, size.x)(random),
                         std::uniform_real_distribution<float>(0, size.y)(random));
    };

    constexpr int kFrames = 20000;
    int frames = 0, worldFrames = 0, menuFrames = 0, starts = 1;
    double slowest = 0;
    auto step = [&](int n) {
        for (int i = 0; i < n && driver->Running(); ++i) {
            const auto begun = std::chrono::steady_clock::now();
            driver->Step();
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
            slowest = std::max(slowest, took);
            ++frames;
            (driver->Stage().SceneName() == "world" ? worldFrames : menuFrames) += 1;
        }
    };
    while (frames < kFrames) {
        if (!driver->Running()) {
            driver.reset();
            driver = std::make_unique<PlayDriver>(folder.Path(), size);
            ++starts;
        }
        const int kind = pick(20);
        if (kind < 2) {
            driver->Engine().GetInput().BackPressed.Raise();
            step(1 + pick(3));
        } else if (kind < 4) {
            std::vector<glm::vec2> shown;
            for (const char* road : kRoads) {
                if (const auto at = driver->WidgetCenter(road)) shown.push_back(*at);
            }
            if (!shown.empty()) {
                const int finger =
                    driver->Press(shown[static_cast<std::size_t>(pick(static_cast<int>(shown.size())))]);
                step(1);
                driver->Release(finger);
            }
            step(1 + pick(4));
        } else if (kind < 12) {
            const int finger = driver->Press(anywhere());
            step(1);
            driver->Release(finger);
            step(1 + pick(3));
        } else if (kind < 15) {
            const int finger = driver->Press(anywhere());
            step(1 + pick(60));  // a hold: digs, eats, drops from the hotbar, repeats a button
            driver->Release(finger);
            step(1);
        } else if (kind < 18) {
            glm::vec2 at = anywhere();
            const glm::vec2 to = anywhere();
            const int finger = driver->Press(at);
            const int moves = 2 + pick(20);
            for (int i = 0; i < moves; ++i) {
                at += (to - at) / static_cast<float>(moves - i);
                driver->MoveTo(finger, at);
                step(1);
            }
            driver->Release(finger);
            step(1);
        } else {
            // Two fingers at once: a held pad or button and a tap or drag elsewhere.
            const int first = driver->Press(anywhere());
            step(1 + pick(5));
            const int second = driver->Press(anywhere());
            step(1 + pick(10));
            driver->MoveTo(second, anywhere());
            step(1);
            driver->Release(second);
            step(1 + pick(5));
            driver->Release(first);
            step(1);
        }
    }
    // A frame that never ends is a hang; a busy machine may stretch one that waits on workers a long way.
    EXPECT_LT(slowest, 180.0) << "a frame took " << slowest << " s";
    EXPECT_GT(worldFrames, kFrames / 10) << "the touches hardly entered a world";
    EXPECT_GT(menuFrames, kFrames / 10) << "the touches hardly saw the menu";
    const std::vector<std::string> logged = errors.Lines();
    EXPECT_TRUE(logged.empty()) << logged.size() << " errors, the first: " << logged.front();
    std::printf("%d frames: %d in worlds, %d in the menu, %d starts, slowest frame %.2f s\n", frames,
                worldFrames, menuFrames, starts, slowest);
    driver.reset();
}

}  // namespace
}  // namespace play
