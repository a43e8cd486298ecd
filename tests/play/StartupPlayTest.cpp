#include "engine/input/TouchManager.h"
#include "play/PlayDriver.h"
#include "players/PlayerClient.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace play {
namespace {

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

TEST(StartupPlayTest, TheGameStartsInTheMenuDrawsAndQuitsOnRequest) {
    PlayDriver driver;
    EXPECT_EQ(driver.Stage().SceneName(), "menu");
    driver.Step(10);
    const auto shot = driver.Screenshot("startup-menu");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(std::filesystem::exists(*shot));

    // The scene's own touch source sees the fingers the platform reports.
    std::vector<int> landed, lifted;
    engine::Connection down = engine::TouchManager::OnFingerDown.Subscribe(
        [&](int finger, glm::vec2) { landed.push_back(finger); });
    engine::Connection up = engine::TouchManager::OnFingerUp.Subscribe(
        [&](int finger, glm::vec2, float) { lifted.push_back(finger); });
    const int finger = driver.Press({640, 20});
    driver.Step(2);
    driver.Release(finger);
    driver.Step();
    EXPECT_EQ(landed, std::vector<int>{finger});
    EXPECT_EQ(lifted, std::vector<int>{finger});

    driver.Stage().RequestQuit();
    driver.Step();
    EXPECT_TRUE(driver.Stage().IsQuitting());
    EXPECT_EQ(driver.Stage().ObjectCount(), 0u);
}

// The manual clock never waits, so frames come as fast as the main thread makes them, and the offscreen
// surface's swap waits for nothing: the renderer must keep the frames in flight few, or the software
// rasteriser's queue of frames holds gigabytes.
TEST(StartupPlayTest, AWorldPlayedAsFastAsFramesComeHoldsWellUnderAGigabyte) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own memory outweighs the game's";
#endif
    PlayDriver driver;
    ASSERT_NE(driver.EnterWorld(), nullptr);
    driver.Step(90);
    EXPECT_LT(ResidentMegabytes(), 1024.0);
}

}  // namespace
}  // namespace play
