#include "engine/input/TouchManager.h"
#include "play/PlayDriver.h"

#include <gtest/gtest.h>

namespace play {
namespace {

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

}  // namespace
}  // namespace play
